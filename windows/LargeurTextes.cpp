#include "LargeurTextes.h"

#include "KvlListModel.h"
#include "Parallele.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

constexpr size_t kCandidats = 8;   // rows handed back per column
constexpr qint64 kEcart = 64;      // a pixel: the sums may miss the engine's own by a rounding

// The widest widths met in one column, with their entries.
struct Meilleurs
{
    qint64 best = -1;
    std::vector<std::pair<qint64, int>> rows;   // (width in 1/64 px, position)

    void offrir(qint64 w, int pos)
    {
        if (w < best - kEcart) return;
        if (w > best) {
            best = w;
            rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first < best - kEcart; }),
                       rows.end());
        }
        if (rows.size() < kCandidats) {
            rows.emplace_back(w, pos);
            return;
        }
        auto least = std::min_element(rows.begin(), rows.end());
        if (least->first < w) *least = {w, pos};
    }
    void fusionner(const Meilleurs &o)
    {
        for (const auto &r : o.rows) offrir(r.first, r.second);
    }
};

// Measures texts with one font on one thread: its own font (a font's shared data is not for
// two threads at once), its own tables.
class Mesureur
{
public:
    explicit Mesureur(const QString &police) : m_font(fontFrom(police)), m_fm(m_font)
    {
        m_avances.fill(INT_MIN);
        m_crenages.assign(size_t(1) << 16, INT_MIN);
    }

    // A cell's text as the list hands it: narrow (Latin-1 bytes) or wide.
    template <class Vue>
    qint64 largeur(Vue s)
    {
        qint64 sum = 0;
        int prev = -1;
        for (qsizetype i = 0, n = s.size(); i < n; ++i) {
            const char16_t c = s[i].unicode();
            const int b = KvlListModel::narrowByte(c);
            if (b < 0 || !sommable(c)) return entier(s.toString());
            sum += avance(b) + (prev >= 0 ? crenage(prev, b) : 0);
            prev = b;
        }
        return sum;
    }

private:
    static QFont fontFrom(const QString &police)
    {
        QFont f;
        f.fromString(police);
        return f;
    }
    // Characters the engine lays out one glyph after the other: no control, no soft hyphen.
    static bool sommable(char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c != 0xAD); }
    static qint64 en64(qreal px) { return qint64(std::llround(px * 64.0)); }

    int avance(int b)
    {
        int &a = m_avances[size_t(b)];
        if (a == INT_MIN) a = int(en64(m_fm.horizontalAdvance(QChar(KvlListModel::narrowChar(quint8(b))))));
        return a;
    }
    int crenage(int a, int b)
    {
        int &k = m_crenages[size_t(a) << 8 | size_t(b)];
        if (k == INT_MIN) {
            const QChar pair[2] = {QChar(KvlListModel::narrowChar(quint8(a))), QChar(KvlListModel::narrowChar(quint8(b)))};
            k = int(en64(m_fm.horizontalAdvance(QString(pair, 2)))) - avance(a) - avance(b);
        }
        return k;
    }
    qint64 entier(const QString &s)
    {
        auto it = m_entiers.constFind(s);
        if (it == m_entiers.constEnd()) it = m_entiers.insert(s, en64(m_fm.horizontalAdvance(s)));
        return *it;
    }

    QFont m_font;
    QFontMetricsF m_fm;
    std::array<int, 256> m_avances;
    std::vector<int> m_crenages;
    QHash<QString, qint64> m_entiers;
};

} // namespace

std::vector<std::vector<int>> TextesLesPlusLarges(const KvlListModel &list, const QFont &font,
                                                  const std::vector<int> &columns, int iconeColonne0)
{
    const int n = list.count();
    std::vector<std::vector<int>> out(columns.size());
    if (n == 0 || columns.empty()) return out;
    // Where each cell goes: its column's slot, -1 for a column not asked for.
    int last = 0;
    for (int c : columns) last = qMax(last, c);
    std::vector<int> slot(size_t(last) + 1, -1);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] >= 0) slot[size_t(columns[i])] = int(i);

    const QString police = font.toString();
    const qint64 icone = qint64(iconeColonne0) * 64;
    const size_t parts = threadsFor(size_t(n));
    std::vector<std::vector<Meilleurs>> found(parts, std::vector<Meilleurs>(columns.size()));
    runParts(parts, [&](size_t p) {
        Mesureur m(police);
        std::vector<Meilleurs> &mine = found[p];
        const int from = int(qint64(n) * qint64(p) / qint64(parts)) + 1;
        const int to = int(qint64(n) * qint64(p + 1) / qint64(parts));
        for (int pos = from; pos <= to; ++pos) {
            const qint64 extra = list.smallIcon(pos) == KvlIcon::None ? 0 : icone;
            list.forEachCell(pos, [&](int col, auto text) {
                if (col > last || slot[size_t(col)] < 0) return;
                const qint64 w = m.largeur(text) + (col == 0 ? extra : 0);
                mine[size_t(slot[size_t(col)])].offrir(w, pos);
            });
        }
    });
    for (size_t i = 0; i < columns.size(); ++i) {
        Meilleurs all;
        for (size_t p = 0; p < parts; ++p) all.fusionner(found[p][i]);
        std::sort(all.rows.begin(), all.rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &r : all.rows) out[i].push_back(r.second);
    }
    return out;
}
