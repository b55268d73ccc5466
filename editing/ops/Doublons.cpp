#include "Doublons.h"

#include "ClefDoublon.h"
#include "KvlListModel.h"
#include "Parallele.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

// The comparison form of an entry over the columns (rising, unique): each column's form closed
// by a U+0000, so that "ab" + "c" and "a" + "bc" differ. False when every column is empty.
bool former(const KvlListModel &lv, int pos, const std::vector<int> &colonnes, std::u16string &out)
{
    out.clear();
    size_t k = 0;
    bool plein = false;
    lv.forEachCell(pos, [&](int col, auto cell) {
        if (k >= colonnes.size() || col != colonnes[k]) return;
        plein = ClefDoublon::ajouter(cell, out) || plein;
        out.push_back(u'\0');
        ++k;
    });
    for (; k < colonnes.size(); ++k) out.push_back(u'\0');
    return plein;
}

// Two independent 64-bit hashes of the units (FNV-1a, and a multiply-rotate one): 128 bits,
// so that two different forms share them with a chance of about one in 10^38 a pair. h == 0 is
// kept for "nothing to compare".
struct Marque
{
    quint64 h;
    quint64 h2;
    int pos;
    bool operator<(const Marque &o) const
    {
        if (h != o.h) return h < o.h;
        if (h2 != o.h2) return h2 < o.h2;
        return pos < o.pos;
    }
    bool memeForme(const Marque &o) const { return h == o.h && h2 == o.h2; }
};

Marque marquer(const std::u16string &s, int pos)
{
    quint64 h = 1469598103934665603ull, h2 = 0x9E3779B97F4A7C15ull;
    for (char16_t c : s) {
        h ^= quint64(c);
        h *= 1099511628211ull;
        h2 = (h2 ^ quint64(c)) * 0xBF58476D1CE4E5B9ull;
        h2 ^= h2 >> 29;
    }
    return {h ? h : 1, h2, pos};
}

} // namespace

namespace Doublons {

std::vector<Groupe> Chercher(const KvlListModel &lv, std::vector<int> colonnes)
{
    std::sort(colonnes.begin(), colonnes.end());
    colonnes.erase(std::unique(colonnes.begin(), colonnes.end()), colonnes.end());
    colonnes.erase(std::remove_if(colonnes.begin(), colonnes.end(), [&](int c) { return c < 0 || c >= lv.columnCount(); }),
                   colonnes.end());
    const int n = lv.count();
    if (colonnes.empty() || n < 2) return {};

    std::vector<Marque> marques{size_t(n), Marque{0, 0, 0}};
    const size_t parts = threadsFor(size_t(n));
    // Each part makes its entries' forms and sorts its own share of the marks.
    runParts(parts, [&](size_t p) {
        const size_t debut = size_t(n) * p / parts, fin = size_t(n) * (p + 1) / parts;
        std::u16string forme;
        for (size_t i = debut; i < fin; ++i)
            marques[i] = former(lv, int(i) + 1, colonnes, forme) ? marquer(forme, int(i) + 1) : Marque{0, 0, int(i) + 1};
        std::sort(marques.begin() + qsizetype(debut), marques.begin() + qsizetype(fin));
    });
    // The sorted shares merged two by two, the pairs of a round side by side.
    for (size_t largeur = 1; largeur < parts; largeur *= 2) {
        const size_t paires = (parts + 2 * largeur - 1) / (2 * largeur);
        runParts(paires, [&](size_t k) {
            const size_t a = 2 * largeur * k, m = std::min(parts, a + largeur), b = std::min(parts, a + 2 * largeur);
            if (m >= b) return;
            const auto bord = [&](size_t q) { return marques.begin() + qsizetype(size_t(n) * q / parts); };
            std::inplace_merge(bord(a), bord(m), bord(b));
        });
    }

    // The runs of one mark, in the order of their first entries' marks.
    std::vector<Groupe> groupes;
    for (size_t i = 0; i < marques.size();) {
        size_t j = i + 1;
        while (j < marques.size() && marques[j].memeForme(marques[i])) ++j;
        if (j - i >= 2 && marques[i].h != 0) {
            Groupe g;
            g.reserve(j - i);
            for (size_t k = i; k < j; ++k) g.push_back(marques[k].pos);
            groupes.push_back(std::move(g));
        }
        i = j;
    }
    std::sort(groupes.begin(), groupes.end(), [](const Groupe &a, const Groupe &b) { return a.front() < b.front(); });
    return groupes;
}

int EntreeEgale(const KvlListModel &lv, const QStringList &valeurs)
{
    const int nc = lv.columnCount();
    std::vector<int> colonnes;
    std::u16string cherchee;
    bool plein = false;
    for (int c = 0; c < nc; ++c) {
        colonnes.push_back(c);
        plein = ClefDoublon::ajouter(QStringView(c < valeurs.size() ? valeurs.at(c) : QString()), cherchee) || plein;
        cherchee.push_back(u'\0');
    }
    const int n = lv.count();
    if (!plein || n == 0) return 0;

    // The first equal entry in list order: each part finds its own first, the lowest wins.
    std::atomic<int> trouvee{n + 1};
    const size_t parts = threadsFor(size_t(n));
    runParts(parts, [&](size_t p) {
        const int debut = int(size_t(n) * p / parts);
        const int fin = int(size_t(n) * (p + 1) / parts);
        std::u16string forme;
        for (int i = debut; i < fin && i + 1 < trouvee.load(std::memory_order_relaxed); ++i) {
            if (!former(lv, i + 1, colonnes, forme) || forme != cherchee) continue;
            int vue = trouvee.load();
            while (i + 1 < vue && !trouvee.compare_exchange_weak(vue, i + 1)) {}
            break;
        }
    });
    return trouvee.load() <= n ? trouvee.load() : 0;
}

std::vector<int> Copies(const std::vector<Groupe> &groupes)
{
    std::vector<int> out;
    for (const Groupe &g : groupes) out.insert(out.end(), g.begin() + 1, g.end());
    return out;
}

} // namespace Doublons
