/*
 * Implements the text search over a list. The pattern and every cell are folded through one shared
 * table, then matched by plain unit comparison. All columns are searched as one "|"-joined line,
 * or chosen columns one by one. Trouver spreads rows over threads, each with its own
 * Correspondance, since a Correspondance reuses its buffer.
 */
#include "Recherche.h"

#include "CelluleSure.h"
#include "KvlListModel.h"
#include "TableFile.h"
#include "modLang.h"

#include <QChar>
#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace Recherche {

namespace {

// Simple case folding of every UTF-16 unit, after the table's value rule, made once: the folding
// itself costs more than the search when done per character through QChar.
struct Pliage
{
    // 65536 units, 128 KB. This is why it is allocated on the heap, not the stack.
    char16_t table[65536];
    Pliage()
    {
        for (int c = 0; c < 65536; ++c) table[c] = char16_t(QChar::toCaseFolded(char16_t(CaractereSur(char16_t(c)))));
    }
};

const char16_t *pliage()
{
    // A function-local static is built once, even when several search threads ask at the same
    // time.
    static const std::unique_ptr<Pliage> p = std::make_unique<Pliage>();
    return p->table;
}

// The Latin-1 part on its own stays in the nearest cache for the cells kept as Latin-1.
const char16_t *pliageLatin1()
{
    static const auto t = [] {
        std::array<char16_t, 256> a{};
        // Latin-1 units are the table's first 256 entries.
        std::copy(pliage(), pliage() + 256, a.begin());
        return a;
    }();
    return t.data();
}

template <class T>
void ajouterPlie(std::u16string &out, const T *d, qsizetype n)
{
    // Latin-1 units index 0 to 255, so the small table covers them.
    const char16_t *pl = sizeof(T) == 1 ? pliageLatin1() : pliage();
    const size_t debut = out.size();
    // One resize per cell, then the folded units are written in place.
    out.resize(debut + size_t(n));
    char16_t *p = out.data() + debut;
    for (qsizetype i = 0; i < n; ++i) p[i] = pl[char16_t(d[i])];
}

void ajouterPlie(std::u16string &out, QLatin1StringView s)
{
    ajouterPlie(out, reinterpret_cast<const uchar *>(s.data()), s.size());
}

void ajouterPlie(std::u16string &out, QStringView s)
{
    ajouterPlie(out, s.utf16(), s.size());
}

} // namespace

void Critere::toutes(int n)
{
    toutesColonnes = true;
    // A negative n gives no columns.
    colonnes.assign(size_t(qMax(0, n)), true);
}

void Critere::choisir(const std::vector<bool> &choix)
{
    colonnes = choix;
    // An empty choice counts as all columns, because all_of on nothing is true.
    toutesColonnes = std::all_of(choix.begin(), choix.end(), [](bool b) { return b; });
}

Correspondance::Correspondance(const Critere &critere, int nbColonnes)
    : m_critere(critere), m_nbColonnes(nbColonnes)
{
    // The text as typed: its own "|" stays a separator to look for, never made safe.
    const char16_t *pl = pliage();
    // A typed "|" therefore matches the separator between two columns in the all-columns line.
    for (QChar c : critere.texte) m_motif.push_back(c == u'|' ? u'|' : pl[c.unicode()]);
}

bool Correspondance::contient() const
{
    const size_t n = m_motif.size();
    if (n == 0 || m_tampon.size() < n) return false;
    const char16_t premier = m_motif[0];
    const char16_t *d = m_tampon.data();
    // fin is one past the last start where the whole pattern fits: a buffer of 5 units and a
    // pattern of 2 give starts 0 to 3.
    const char16_t *fin = d + (m_tampon.size() - n) + 1;
    for (const char16_t *p = std::find(d, fin, premier); p != fin; p = std::find(p + 1, fin, premier))
        if (std::memcmp(p + 1, m_motif.data() + 1, (n - 1) * sizeof(char16_t)) == 0) return true;
    return false;
}

bool Correspondance::trouve(const KvlListModel &liste, int pos)
{
    // An empty pattern finds nothing.
    if (m_motif.empty()) return false;
    if (m_critere.toutesColonnes) {
        m_tampon.clear();
        int suivante = 0;
        liste.forEachCell(pos, [&](int col, auto cell) {
            if (col >= m_nbColonnes) return;
            if (col > 0) m_tampon.push_back(u'|');
            ajouterPlie(m_tampon, cell);
            suivante = col + 1;
        });
        // Missing cells are empty; then the picture name closes the line.
        for (int j = qMax(suivante, 1); j < m_nbColonnes; ++j) m_tampon.push_back(u'|');
        m_tampon.push_back(u'|');
        ajouterPlie(m_tampon, QStringView(liste.tag(pos)));
        return contient();
    }
    bool ok = false;
    liste.forEachCell(pos, [&](int col, auto cell) {
        // Columns outside the choice vector, or beyond nbColonnes, are skipped. The first hit ends
        // the scan.
        if (ok || col >= m_nbColonnes || size_t(col) >= m_critere.colonnes.size() || !m_critere.colonnes[size_t(col)])
            return;
        m_tampon.clear();
        ajouterPlie(m_tampon, cell);
        ok = contient();
    });
    return ok;
}

size_t FilsPour(size_t travaux, size_t seuil)
{
    if (travaux < seuil) return 1;
    // A reported concurrency of 0 becomes 1, and any count is capped at 16.
    return size_t(qBound(1u, std::thread::hardware_concurrency(), 16u));
}

void Repartir(size_t parts, const std::function<void(size_t)> &travail)
{
    std::vector<std::thread> threads;
    // Part 0 runs on the calling thread, so parts = 1 starts no thread.
    for (size_t part = 1; part < parts; ++part) threads.emplace_back(travail, part);
    travail(0);
    for (std::thread &t : threads) t.join();
}

std::vector<char> Trouver(const KvlListModel &liste, const Critere &critere, int nbColonnes)
{
    const size_t n = size_t(liste.count());
    // char rather than vector<bool>: neighbouring rows written by different threads would
    // otherwise share packed bits.
    std::vector<char> trouves(n, 0);
    const size_t parts = FilsPour(n, 20000);
    Repartir(parts, [&](size_t part) {
        Correspondance corresp(critere, nbColonnes);
        // 25000 rows over 4 parts gives [0,6250), [6250,12500) and so on. Positions are 1-based,
        // hence i + 1.
        for (size_t i = n * part / parts; i < n * (part + 1) / parts; ++i)
            trouves[i] = corresp.trouve(liste, int(i + 1)) ? 1 : 0;
    });
    return trouves;
}

QString TexteTrouve(const QString &modele, const QString &texte, int nombre)
{
    return RemplirMessage(modele, {texte, QString::number(nombre)});
}

} // namespace Recherche
