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

// FNV-1a over the units; 0 is kept for "nothing to compare".
quint64 empreinte(const std::u16string &s)
{
    quint64 h = 1469598103934665603ull;
    for (char16_t c : s) {
        h ^= quint64(c);
        h *= 1099511628211ull;
    }
    return h ? h : 1;
}

struct Marque
{
    quint64 h;
    int pos;
    bool operator<(const Marque &o) const { return h != o.h ? h < o.h : pos < o.pos; }
};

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

    std::vector<Marque> marques{size_t(n), Marque{0, 0}};
    const size_t parts = threadsFor(size_t(n));
    runParts(parts, [&](size_t p) {
        const int debut = int(size_t(n) * p / parts);
        const int fin = int(size_t(n) * (p + 1) / parts);
        std::u16string forme;
        for (int i = debut; i < fin; ++i)
            marques[size_t(i)] = {former(lv, i + 1, colonnes, forme) ? empreinte(forme) : 0, i + 1};
    });
    marques.erase(std::remove_if(marques.begin(), marques.end(), [](const Marque &m) { return m.h == 0; }), marques.end());
    std::sort(marques.begin(), marques.end());

    std::vector<Groupe> groupes;
    std::vector<std::pair<std::u16string, int>> formes;
    for (size_t i = 0; i < marques.size();) {
        size_t j = i + 1;
        while (j < marques.size() && marques[j].h == marques[i].h) ++j;
        if (j - i >= 2) {
            // The same hash: the forms themselves decide (a collision splits here).
            formes.clear();
            for (size_t k = i; k < j; ++k) {
                std::u16string f;
                former(lv, marques[k].pos, colonnes, f);
                formes.emplace_back(std::move(f), marques[k].pos);
            }
            std::stable_sort(formes.begin(), formes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (size_t a = 0; a < formes.size();) {
                size_t b = a + 1;
                while (b < formes.size() && formes[b].first == formes[a].first) ++b;
                if (b - a >= 2) {
                    Groupe g;
                    for (size_t k = a; k < b; ++k) g.push_back(formes[k].second);
                    std::sort(g.begin(), g.end());
                    groupes.push_back(std::move(g));
                }
                a = b;
            }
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
