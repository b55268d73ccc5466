/*
 * Splits CSV text into rows of fields with a state machine fed in chunks of UTF-16 or 8-bit
 * characters, so a field or row may run across calls and resume in the next one. Each finished row
 * goes to the callback m_rang as its kept text, the end offset of each field in it, the field
 * count and the line it began on. Rows over MaxCaracteresRang characters or MaxChamps fields are
 * refused; the first error and its line stay in m_erreur and m_ligneErreur, and every later call
 * then returns false at once. The last chunk must be passed with `fin` true so that an unfinished
 * row is handed over.
 */
#include "DecoupeCsv.h"

#include <type_traits>

DecoupeCsv::DecoupeCsv(char16_t delimiteur, bool compter, Rang rang)
    : m_delimiteur(delimiteur), m_compter(compter), m_rang(std::move(rang))
{
}

// Keeps the failure and the line it points to; returning false lets each caller stop with a single
// `return refuser(...)`.
bool DecoupeCsv::refuser(Erreur e, qint64 ligne)
{
    m_erreur = e;
    m_ligneErreur = ligne;
    return false;
}

// Every character is counted, but only UTF-16 runs are stored; 8-bit runs are counted and not
// kept. Storing stops once the count passes MaxCaracteresRang, and finirChamp then refuses the
// row.
template<typename Car>
void DecoupeCsv::garder(const Car *debut, qsizetype n)
{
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

// Stores the field's end offset in m_texte: fields "a" and "bc" give m_fins {1, 3}.
bool DecoupeCsv::finirChamp()
{
    if (m_caracteres > MaxCaracteresRang) return refuser(Erreur::RangTropLong, m_ligneRang);
    if (++m_nombre > MaxChamps) return refuser(Erreur::TropDeChamps, m_ligneRang);
    if (m_champMultiligne) ++m_multilignes;
    if (!m_compter) m_fins.push_back(qsizetype(m_texte.size()));
    m_champCite = false;
    m_champMultiligne = false;
    m_etat = Etat::DebutChamp;
    return true;
}

// Clears the row's state whether or not the callback accepted it. A false answer from m_rang stops
// parsing but sets no error, so a later call goes on with the next row.
bool DecoupeCsv::finirRang()
{
    // A line with nothing on it, not even "", is no row.
    const bool vide = m_nombre == 0 && m_caracteres == 0 && !m_champCite;
    bool suite = true;
    if (!vide) {
        if (!finirChamp()) return false;
        const ChampsCsv champs{m_texte.data(), m_fins.data(), qsizetype(m_fins.size())};
        suite = m_rang(champs, m_nombre, m_ligneRang);
    }
    m_texte.clear();
    m_fins.clear();
    m_nombre = 0;
    m_caracteres = 0;
    m_champCite = false;
    m_champMultiligne = false;
    m_etat = Etat::DebutChamp;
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
        // Goes through the unsigned type so that 8-bit bytes above 127 become 0x80 to 0xFF instead
        // of sign-extended values.
        const char16_t c = char16_t(std::make_unsigned_t<Car>(p[i]));
        // Skips an LF right after a CR, including across two chunks, since m_apresCR outlives the
        // call.
        if (m_apresCR) {
            m_apresCR = false;
            if (c == u'\n') {
                ++i;
                continue;
            }
        }
        switch (m_etat) {
        case Etat::DebutChamp:
            // Only a quote as a field's first character opens a quoted field; anywhere else it is
            // kept as text.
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
            qsizetype j = i;
            while (j < n) {
                const char16_t x = char16_t(std::make_unsigned_t<Car>(p[j]));
                if (x == d || x == u'\r' || x == u'\n') break;
                ++j;
            }
            garder(p + i, j - i);
            // The chunk ended inside the field: the state stays NonCite and the next call carries
            // on.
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
            qsizetype j = i;
            while (j < n) {
                const char16_t x = char16_t(std::make_unsigned_t<Car>(p[j]));
                if (x == u'"' || x == u'\r' || x == u'\n') break;
                ++j;
            }
            garder(p + i, j - i);
            // Checked on each run because a quote that never closes would otherwise let the count
            // grow until the input ends.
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
        // Two quotes in a row give one literal quote. Any other character is not consumed and is
        // read again as unquoted, so `"ab"cd,` yields the field abcd.
        case Etat::GuillemetDansCite:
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
    // The error points to the line where the open quote started.
    if (m_etat == Etat::Cite) return refuser(Erreur::GuillemetOuvert, m_ligneCitation);
    // A last row without a line end.
    return finirRang();
}

template bool DecoupeCsv::parcourir<char16_t>(const char16_t *, qsizetype, bool);
template bool DecoupeCsv::parcourir<char>(const char *, qsizetype, bool);
