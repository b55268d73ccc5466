/*
 * Splits delimited text into rows of fields, fed in chunks of bytes or UTF-16 units, with a state
 * machine that lasts from one chunk to the next. parcourir scans each chunk with chercher and
 * keeps field text in m_texte and field end offsets in m_fins. Each finished row goes to the
 * m_rang callback with its field count and first line; in counting mode only characters and fields
 * are counted and no text is kept. The last chunk must be given with fin set, to flush a row
 * without a line end and to report a quote left open; after a refusal every call returns false.
 */
#include "DecoupeCsv.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first place from j on where p holds a, b or c; n when none does.
template<typename Car>
qsizetype chercher(const Car *p, qsizetype j, qsizetype n, char16_t a, char16_t b, char16_t c)
{
#if defined(__SSE2__)
    if constexpr (sizeof(Car) == 2) {
        // Eight UTF-16 units per step. The byte mask has two bits per unit, so the first set bit
        // halved is the unit's index.
        const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)), vc = _mm_set1_epi16(short(c));
        for (; j + 8 <= n; j += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + j));
            const __m128i t = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, va), _mm_cmpeq_epi16(x, vb)), _mm_cmpeq_epi16(x, vc));
            if (const unsigned m = unsigned(_mm_movemask_epi8(t))) return j + __builtin_ctz(m) / 2;
        }
    } else if (a <= 0xFF && b <= 0xFF && c <= 0xFF) {
        const __m128i va = _mm_set1_epi8(char(a)), vb = _mm_set1_epi8(char(b)), vc = _mm_set1_epi8(char(c));
        for (; j + 16 <= n; j += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + j));
            const __m128i t = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc));
            if (const unsigned m = unsigned(_mm_movemask_epi8(t))) return j + __builtin_ctz(m);
        }
    }
#endif
    for (; j < n; ++j) {
        // The value is made unsigned first, so a byte such as 0xE9 compares as U+00E9 rather than
        // as a negative value.
        const char16_t x = char16_t(std::make_unsigned_t<Car>(p[j]));
        if (x == a || x == b || x == c) return j;
    }
    return n;
}

} // namespace

DecoupeCsv::DecoupeCsv(char16_t delimiteur, bool compter, Rang rang)
    : m_delimiteur(delimiteur), m_compter(compter), m_rang(std::move(rang))
{
}

bool DecoupeCsv::refuser(Erreur e, qint64 ligne)
{
    m_erreur = e;
    m_ligneErreur = ligne;
    return false;
}

template<typename Car>
void DecoupeCsv::garder(const Car *debut, qsizetype n)
{
    // The row's length grows for either input type, but only UTF-16 input, outside counting mode
    // and within MaxCaracteresRang, adds to the text.
    m_caracteres += n;
    if constexpr (std::is_same_v<Car, char16_t>) {
        if (!m_compter && m_caracteres <= MaxCaracteresRang) m_texte.append(debut, size_t(n));
    }
}

void DecoupeCsv::garderCaractere(char16_t c)
{
    ++m_caracteres;
    if (!m_compter && m_caracteres <= MaxCaracteresRang) m_texte.push_back(c);
}

bool DecoupeCsv::finirChamp()
{
    // The limits are checked at each field's end, against the whole row's length and its field
    // count.
    if (m_caracteres > MaxCaracteresRang) return refuser(Erreur::RangTropLong, m_ligneRang);
    if (++m_nombre > MaxChamps) return refuser(Erreur::TropDeChamps, m_ligneRang);
    if (m_champMultiligne) ++m_multilignes;
    // m_fins holds each field's end offset in m_texte, and a field starts where the one before
    // ended.
    if (!m_compter) m_fins.push_back(qsizetype(m_texte.size()));
    m_champCite = false;
    m_champMultiligne = false;
    m_etat = Etat::DebutChamp;
    return true;
}

bool DecoupeCsv::finirRang()
{
    // A line with nothing on it, not even "", is no row.
    const bool vide = m_nombre == 0 && m_caracteres == 0 && !m_champCite;
    bool suite = true;
    if (!vide) {
        if (!finirChamp()) return false;
        const ChampsCsv champs{m_texte.data(), m_fins.data(), qsizetype(m_fins.size())};
        // The callback's answer is returned, and false stops the scan.
        suite = m_rang(champs, m_nombre, m_ligneRang);
    }
    m_texte.clear();
    m_fins.clear();
    m_nombre = 0;
    m_caracteres = 0;
    m_champCite = false;
    m_champMultiligne = false;
    m_etat = Etat::DebutChamp;
    // The line counter has already passed the line end, so the next row starts on the following
    // line.
    m_ligneRang = m_ligne;
    return suite;
}

template<typename Car>
bool DecoupeCsv::parcourir(const Car *p, qsizetype n, bool fin)
{
    if (m_erreur != Erreur::Aucune) return false;
    const char16_t d = m_delimiteur;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = char16_t(std::make_unsigned_t<Car>(p[i]));
        // An LF right after a CR, even at the start of the next chunk, belongs to the same line
        // end.
        if (m_apresCR) {
            m_apresCR = false;
            if (c == u'\n') {
                ++i;
                continue;
            }
        }
        switch (m_etat) {
        case Etat::DebutChamp:
            // Only a quote opening a field starts quoting; a quote anywhere else is plain text.
            if (c == u'"') {
                m_etat = Etat::Cite;
                m_champCite = true;
                m_ligneCitation = m_ligne;
                ++i;
                continue;
            }
            m_etat = Etat::NonCite;
            [[fallthrough]];
        case Etat::NonCite: {
            const qsizetype j = chercher(p, i, n, d, u'\r', u'\n');
            garder(p + i, j - i);
            // The chunk ended inside the field: its text is kept and the state carries on into the
            // next chunk.
            if (j == n) {
                i = j;
                break;
            }
            const char16_t x = char16_t(std::make_unsigned_t<Car>(p[j]));
            i = j + 1;
            if (x == d) {
                if (!finirChamp()) return false;
            } else {
                ++m_ligne;
                m_apresCR = x == u'\r';
                if (!finirRang()) return false;
            }
            break;
        }
        case Etat::Cite: {
            const qsizetype j = chercher(p, i, n, u'"', u'\r', u'\n');
            garder(p + i, j - i);
            // Checked here as well, since a quoted field may run on through many lines and chunks
            // before any field end.
            if (m_caracteres > MaxCaracteresRang) return refuser(Erreur::RangTropLong, m_ligneRang);
            if (j == n) {
                i = j;
                break;
            }
            const char16_t x = char16_t(std::make_unsigned_t<Car>(p[j]));
            i = j + 1;
            if (x == u'"') {
                m_etat = Etat::GuillemetDansCite;
            } else {
                // One space for each line break, CR LF counting as one.
                ++m_ligne;
                m_apresCR = x == u'\r';
                m_champMultiligne = true;
                garderCaractere(u' ');
            }
            break;
        }
        case Etat::GuillemetDansCite:
            // Two quotes in a row give one quote, and the state is kept when a chunk ends between
            // them.
            if (c == u'"') {
                garderCaractere(u'"');
                m_etat = Etat::Cite;
                ++i;
            } else {
                // The field's closing quote: what follows up to the delimiter is kept as text.
                m_etat = Etat::NonCite;
            }
            break;
        }
    }
    if (!fin) return true;
    // A field still quoted at the end is refused at the line where its quote opened.
    if (m_etat == Etat::Cite) return refuser(Erreur::GuillemetOuvert, m_ligneCitation);
    // A last row without a line end.
    return finirRang();
}

// The two input types: UTF-16 text and bytes.
template bool DecoupeCsv::parcourir<char16_t>(const char16_t *, qsizetype, bool);
template bool DecoupeCsv::parcourir<char>(const char *, qsizetype, bool);
