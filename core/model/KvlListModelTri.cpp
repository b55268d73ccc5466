// The list model's sorting: ICU collation keys made on every core, compared by their first
// bytes, a list already in order left as it is; the sort settings and the header's click.
#include "KvlListModel.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unicode/ucol.h>

namespace {

// One entry's place in a sort: the first 16 bytes of its collation key (as two big-endian
// numbers, so that comparing them compares the bytes), where the whole key lies in the key
// arena, and its position before the sort.
struct SortRecord
{
    quint64 prefix[2];
    quint32 offset;
    quint32 index;
};
constexpr int kPrefixBytes = 16;

// Collation keys are NUL-terminated byte strings without inner NUL: the prefixes decide nearly
// every comparison without touching the arena.
int compareKeys(const quint8 *arena, const SortRecord &a, const SortRecord &b)
{
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0] ? -1 : 1;
    if ((a.prefix[0] & 0xff) == 0) return 0;   // both keys ended inside the prefix
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1] ? -1 : 1;
    if ((a.prefix[1] & 0xff) == 0) return 0;
    return std::strcmp(reinterpret_cast<const char *>(arena + a.offset + kPrefixBytes),
                       reinterpret_cast<const char *>(arena + b.offset + kPrefixBytes));
}

// The list's text order: the user's collation (French when the locale has none), ignoring
// case. ICU sort keys are made once per entry, so that a sort compares bytes.
class TextOrder
{
public:
    TextOrder()
    {
        QLocale loc;
        if (loc.language() == QLocale::C) loc = QLocale(QLocale::French, QLocale::France);
        UErrorCode err = U_ZERO_ERROR;
        m_coll = ucol_open(loc.name().toLatin1().constData(), &err);
        if (U_FAILURE(err)) {
            err = U_ZERO_ERROR;
            m_coll = ucol_open("", &err);
        }
        if (m_coll) ucol_setStrength(m_coll, UCOL_SECONDARY);   // accents count, case does not
    }
    ~TextOrder()
    {
        if (m_coll) ucol_close(m_coll);
    }
    TextOrder(const TextOrder &) = delete;
    TextOrder &operator=(const TextOrder &) = delete;
    bool valid() const { return m_coll != nullptr; }

    // <0, 0 or >0 as a sorts before, with or after b.
    int compare(const std::u16string &a, const std::u16string &b) const
    {
        return int(ucol_strcoll(m_coll, reinterpret_cast<const UChar *>(a.data()), int32_t(a.size()),
                                reinterpret_cast<const UChar *>(b.data()), int32_t(b.size())));
    }

    // Appends the key of a text to the arena and returns its record.
    SortRecord append(const char16_t *text, qsizetype len, std::vector<quint8> &arena, quint32 index)
    {
        quint8 buf[256];
        const int32_t ulen = int32_t(len);
        int32_t need = ucol_getSortKey(m_coll, reinterpret_cast<const UChar *>(text), ulen, buf, int32_t(sizeof buf));
        SortRecord r{{0, 0}, quint32(arena.size()), index};
        if (need <= int32_t(sizeof buf)) {
            arena.insert(arena.end(), buf, buf + need);
        } else {
            arena.resize(arena.size() + size_t(need));
            ucol_getSortKey(m_coll, reinterpret_cast<const UChar *>(text), ulen, arena.data() + r.offset, need);
        }
        // Bytes after the terminating NUL read as 0, so a short key compares as it should.
        const quint8 *k = arena.data() + r.offset;
        bool ended = false;
        for (int i = 0; i < kPrefixBytes; ++i) {
            const quint8 b = ended ? 0 : k[i];
            ended = ended || b == 0;
            r.prefix[i / 8] = (r.prefix[i / 8] << 8) | b;
        }
        return r;
    }

private:
    UCollator *m_coll = nullptr;
};

// Runs f(0) .. f(parts - 1), each on its own thread but the first, which runs here.
template <class F>
void runParts(size_t parts, F &&f)
{
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p) threads.emplace_back([&f, p] { f(p); });
    f(0);
    for (std::thread &t : threads) t.join();
}

} // namespace

void KvlListModel::sortTexts(QStringList &texts)
{
    if (texts.size() < 2) return;
    const TextOrder order;
    const auto u16 = [](const QString &s) { return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), s.size()); };
    std::stable_sort(texts.begin(), texts.end(), [&](const QString &a, const QString &b) {
        if (!order.valid()) return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        return order.compare(u16(a), u16(b)) < 0;
    });
}

void KvlListModel::sortBy(int col0, int order)
{
    const size_t n = m_entries.size();
    if (n < 2) return;
    // Making the keys and sorting them is split over a few threads for big lists. They only
    // read the entries and write their own slices; the list changes afterwards, here.
    const size_t parts = n < 20000 ? 1 : size_t(qBound(1u, std::thread::hardware_concurrency(), 4u));
    const size_t chunk = (n + parts - 1) / parts;
    // A list already in order (a file as it was saved) stays as it is: a stable sort would not
    // move anything, and comparing neighbours costs far less than making every key.
    std::atomic<bool> ordered{true};
    runParts(parts, [&](size_t part) {
        TextOrder textOrder;
        const size_t first = part * chunk, last = std::min(n, first + chunk + 1);   // and the next part's first
        std::u16string a, b;
        if (!textOrder.valid() || first >= last) {
            if (!textOrder.valid()) ordered = false;
            return;
        }
        cellText(m_entries[first], col0, a);
        for (size_t i = first + 1; i < last && ordered; ++i) {
            cellText(m_entries[i], col0, b);
            const int c = textOrder.compare(a, b);
            if (order == 1 ? c < 0 : c > 0) ordered = false;
            a.swap(b);
        }
    });
    if (ordered) return;
    std::vector<SortRecord> recs(n);
    std::vector<std::vector<quint8>> arenas(parts);
    std::atomic<bool> valid{true};
    runParts(parts, [&](size_t part) {
        TextOrder textOrder;
        if (!textOrder.valid()) {
            valid = false;
            return;
        }
        std::vector<quint8> &keys = arenas[part];
        const size_t first = part * chunk, last = std::min(n, first + chunk);
        keys.reserve((last - first) * 32);
        std::u16string text;
        for (size_t i = first; i < last; ++i) {
            cellText(m_entries[i], col0, text);
            recs[i] = textOrder.append(text.data(), qsizetype(text.size()), keys, quint32(i));
        }
    });
    if (!valid) return;
    // One arena: each part's offsets move by the size of the parts before it.
    std::vector<quint8> keys;
    size_t total = 0;
    for (const auto &a : arenas) total += a.size();
    keys.reserve(total);
    for (size_t part = 0; part < parts; ++part) {
        const quint32 base = quint32(keys.size());
        keys.insert(keys.end(), arenas[part].begin(), arenas[part].end());
        std::vector<quint8>().swap(arenas[part]);
        for (size_t i = part * chunk; i < std::min(n, (part + 1) * chunk); ++i) recs[i].offset += base;
    }
    const bool descending = order == 1;
    const quint8 *arena = keys.data();
    // Ties (equal keys) keep their positions in both orders: the sort is stable.
    const auto before = [arena, descending](const SortRecord &a, const SortRecord &b) {
        const int c = descending ? compareKeys(arena, b, a) : compareKeys(arena, a, b);
        return c != 0 ? c < 0 : a.index < b.index;
    };
    runParts(parts, [&](size_t part) {
        const size_t first = part * chunk, last = std::min(n, first + chunk);
        std::sort(recs.begin() + qsizetype(first), recs.begin() + qsizetype(last), before);
    });
    for (size_t width = chunk; width < n; width *= 2)
        for (size_t first = 0; first + width < n; first += 2 * width)
            std::inplace_merge(recs.begin() + qsizetype(first), recs.begin() + qsizetype(first + width),
                               recs.begin() + qsizetype(std::min(n, first + 2 * width)), before);

    if (!m_bulk) emit aboutToReset();
    std::vector<Entry> sorted;
    sorted.reserve(n);
    const size_t current = size_t(m_current);
    for (size_t i = 0; i < n; ++i) {
        if (recs[i].index + 1 == current) m_current = int(i + 1);
        sorted.push_back(std::move(m_entries[recs[i].index]));
    }
    m_entries.swap(sorted);
    invalidateIndex();
    if (!m_bulk) emit resetDone();
}

void KvlListModel::setSorted(bool on)
{
    const bool was = Sorted;
    Sorted = on;
    if (on && !was) sortBy(SortKey, SortOrder);
    emit settingsChanged();
}

void KvlListModel::setSort(int col0, int order)
{
    SortKey = qint16(col0);
    SortOrder = order;
    applySort();
    emit settingsChanged();
}

void KvlListModel::applySort()
{
    if (Sorted) sortBy(SortKey, SortOrder);
}

void KvlListModel::sortByColumnClick(int pos)
{
    checkColumn(pos);
    const int col0 = pos - 1;
    const int order = (col0 == SortKey && SortOrder == 0) ? 1 : 0;
    for (int c = 1; c <= columnCount(); ++c) setColumnIcon(c, QString());
    setColumnIcon(pos, order == 0 ? QStringLiteral("down") : QStringLiteral("up"));
    Sorted = true;
    setSort(col0, order);
}
