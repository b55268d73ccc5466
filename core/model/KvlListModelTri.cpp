// The list model's sorting: ICU collation keys made on every core into one arena per thread
// (once per distinct text where texts repeat),
// sorted by their first bytes and refined sixteen bytes at a time where they tie, the ranges
// merged on every core and the entries moved to their places in one parallel pass; a list
// already in order is left as it is. Also the sort settings and the header's click.
#include "KvlListModel.h"
#include "BlocOctets.h"
#include "Parallele.h"

#include <QHashFunctions>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unicode/ucol.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// A vector of n default values whose memory was faulted in before being filled.
template <class T>
void makeRoom(std::vector<T> &v, size_t n)
{
    v.reserve(n);
    prefaultRoom(v.data(), n * sizeof(T));
    v.resize(n);
}

// One entry's place in a sort: sixteen bytes of its collation key (as two big-endian numbers,
// so that comparing them compares the bytes), where the whole key lies in its thread's arena,
// and its position before the sort. The sixteen bytes are the key's first ones, then the next
// ones wherever entries still tie on those.
struct SortRecord
{
    quint64 prefix[2];
    quint32 offset;
    quint32 index;
};
constexpr size_t kPrefixBytes = 16;

// Loads sixteen bytes of a key from `key` on. Collation keys are NUL-terminated byte strings
// without inner NUL: bytes after the end read as 0, so a shorter key compares first, and a last
// byte of 0 tells that the key has ended.
void loadPrefix(const quint8 *key, SortRecord &r)
{
    quint64 p[2] = {0, 0};
    bool ended = false;
    for (size_t i = 0; i < kPrefixBytes; ++i) {
        const quint8 b = ended ? 0 : key[i];
        ended = ended || b == 0;
        p[i / 8] = (p[i / 8] << 8) | b;
    }
    r.prefix[0] = p[0];
    r.prefix[1] = p[1];
}

bool samePrefix(const SortRecord &a, const SortRecord &b)
{
    return a.prefix[0] == b.prefix[0] && a.prefix[1] == b.prefix[1];
}

// Whether the key goes on past the bytes its record holds.
bool continues(const SortRecord &r)
{
    return (r.prefix[1] & 0xff) != 0;
}

// The order of records: by the bytes they hold, ascending or descending, then by their
// position before the sort in both orders, which makes the sort stable.
struct Before
{
    bool descending;
    bool operator()(const SortRecord &a, const SortRecord &b) const
    {
        if (a.prefix[0] != b.prefix[0]) return (a.prefix[0] < b.prefix[0]) != descending;
        if (a.prefix[1] != b.prefix[1]) return (a.prefix[1] < b.prefix[1]) != descending;
        return a.index < b.index;
    }
};

// The keys one thread makes, end to end, in a buffer that grows by doubling.
struct KeyArena
{
    std::unique_ptr<quint8[]> data;
    size_t size = 0;
    size_t capacity = 0;

    quint8 *end() { return data.get() + size; }
    size_t room() const { return capacity - size; }
    void reserveMore(size_t bytes)
    {
        if (room() >= bytes) return;
        const size_t grown = std::max(capacity * 2, size + bytes + 4096);
        auto bigger = std::make_unique_for_overwrite<quint8[]>(grown);
        adviseHugePages(bigger.get(), grown);
        if (size) std::memcpy(bigger.get(), data.get(), size);
        data = std::move(bigger);
        capacity = grown;
    }
};

// The list's text order: the user's collation (French when the locale has none), ignoring
// case, digit runs by their value. ICU sort keys are made once per entry, so that a sort compares bytes.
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
        if (!m_coll) return;
        ucol_setStrength(m_coll, UCOL_SECONDARY);   // accents count, case does not
        // Digit runs compare by their value, in the keys too: "CD 9" before "CD 10".
        err = U_ZERO_ERROR;
        ucol_setAttribute(m_coll, UCOL_NUMERIC_COLLATION, UCOL_ON, &err);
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
    SortRecord append(const char16_t *text, qsizetype len, KeyArena &arena, quint32 index)
    {
        const int32_t ulen = int32_t(len);
        // Most keys fit in the room left; a longer one is made again at its size.
        arena.reserveMore(256);
        int32_t need = ucol_getSortKey(m_coll, reinterpret_cast<const UChar *>(text), ulen, arena.end(),
                                       int32_t(arena.room()));
        if (size_t(need) > arena.room()) {
            arena.reserveMore(size_t(need));
            ucol_getSortKey(m_coll, reinterpret_cast<const UChar *>(text), ulen, arena.end(), need);
        }
        SortRecord r{{0, 0}, quint32(arena.size), index};
        loadPrefix(arena.end(), r);
        arena.size += size_t(need);
        return r;
    }

private:
    UCollator *m_coll = nullptr;
};

// The texts one thread has made keys for, so that a column of repeated values (an author, a
// genre, the loan column) costs one key per value. The table stays small: once it is 70% full,
// new texts are no longer added, and a part whose first few thousand texts rarely come again
// goes on without it.
class TextsMet
{
public:
    // Room for about as many texts as the part holds, 45 000 at most.
    explicit TextsMet(size_t texts)
        : m_slots(std::min(std::bit_ceil(texts * 2), size_t(1) << 16)), m_mask(m_slots.size() - 1)
    {
    }
    bool active() const { return m_active; }

    // The position of an earlier entry whose text has that hash and is the same (same(entry)
    // tells), or -1.
    template <class Same>
    qint64 find(quint64 hash, const Same &same) const
    {
        for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
            const Slot &slot = m_slots[s];
            if (slot.entry == 0) return -1;
            if (slot.tag == quint32(hash >> 32) && same(slot.entry - 1)) return qint64(slot.entry - 1);
        }
    }
    void add(quint64 hash, quint32 entry)
    {
        if (m_used * 10 >= m_slots.size() * 7) return;
        size_t s = hash & m_mask;
        while (m_slots[s].entry != 0) s = (s + 1) & m_mask;
        m_slots[s] = Slot{quint32(hash >> 32), entry + 1};
        ++m_used;
    }
    void counted(bool found)
    {
        m_found += found ? 1 : 0;
        if (++m_seen == 4096 && m_found < 410) m_active = false;
    }

private:
    struct Slot
    {
        quint32 tag = 0;     // the hash's high half
        quint32 entry = 0;   // position + 1, 0 for a free slot
    };
    std::vector<Slot> m_slots;
    size_t m_mask;
    size_t m_used = 0;
    size_t m_seen = 0;
    size_t m_found = 0;
    bool m_active = true;
};

// How many of a's first records come among the first k of the merge of a and b (both sorted,
// no two records equal).
size_t coRank(size_t k, const SortRecord *a, size_t na, const SortRecord *b, size_t nb, const Before &before)
{
    size_t lo = k > nb ? k - nb : 0, hi = std::min(k, na);
    while (lo < hi) {
        const size_t i = lo + (hi - lo) / 2;
        if (before(a[i], b[k - i - 1])) lo = i + 1;
        else hi = i;
    }
    return lo;
}

// Sorts recs[0, n) on `threads` threads: each sorts its own range, then pairs of ranges are
// merged level by level, every level's output shared out evenly among the threads.
void sortParallel(SortRecord *recs, size_t n, size_t threads, const Before &before)
{
    if (threads < 2 || n < 2 * 20000) {
        std::sort(recs, recs + n, before);
        return;
    }
    std::vector<size_t> bounds(threads + 1);
    for (size_t p = 0; p <= threads; ++p) bounds[p] = n * p / threads;
    runParts(threads, [&](size_t p) { std::sort(recs + bounds[p], recs + bounds[p + 1], before); });
    std::vector<SortRecord> spare;
    makeRoom(spare, n);
    SortRecord *from = recs, *to = spare.data();
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        for (size_t i = 0; i + 1 < bounds.size(); i += 2) merged.push_back(bounds[i]);
        merged.push_back(n);
        runParts(threads, [&](size_t p) {
            const size_t outFirst = n * p / threads, outLast = n * (p + 1) / threads;
            for (size_t m = 0; m + 1 < merged.size(); ++m) {
                const size_t first = std::max(outFirst, merged[m]), last = std::min(outLast, merged[m + 1]);
                if (first >= last) continue;
                // The pair of ranges merged into [merged[m], merged[m + 1]); an odd one out has no mate.
                const size_t a0 = merged[m];
                const size_t a1 = std::min(merged[m + 1], bounds[2 * m + 1]);
                const SortRecord *a = from + a0, *b = from + a1;
                const size_t na = a1 - a0, nb = merged[m + 1] - a1;
                const size_t i0 = coRank(first - a0, a, na, b, nb, before);
                const size_t i1 = coRank(last - a0, a, na, b, nb, before);
                std::merge(a + i0, a + i1, b + (first - a0 - i0), b + (last - a0 - i1), to + first, before);
            }
        });
        bounds.swap(merged);
        std::swap(from, to);
    }
    if (from != recs)
        runParts(threads, [&](size_t p) {
            const size_t first = n * p / threads, last = n * (p + 1) / threads;
            std::copy(from + first, from + last, recs + first);
        });
}

// The records are in order by the bytes they hold; where neighbours tie on those and their keys
// go on, the next sixteen bytes of each decide among them, and so on. A tied run is in its
// original order already, so its next bytes are read in the arena's order.
class Refinement
{
public:
    Refinement(const std::vector<KeyArena> &arenas, size_t chunk, const Before &before)
        : m_before(before), m_chunk(chunk)
    {
        for (const KeyArena &a : arenas) m_bases.push_back(a.data.get());
    }

    // The tied runs of recs[0, n), as [first, last) pairs.
    static std::vector<std::pair<size_t, size_t>> tiedRuns(const SortRecord *recs, size_t first, size_t last)
    {
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = first; i < last;) {
            size_t j = i + 1;
            while (j < last && samePrefix(recs[i], recs[j])) ++j;
            if (j - i > 1 && continues(recs[i])) runs.emplace_back(i, j);
            i = j;
        }
        return runs;
    }

    // Orders a tied run whose records hold their key's bytes up to depth * 16.
    void refine(SortRecord *recs, size_t n, size_t depth) const
    {
        for (;;) {
            for (size_t i = 0; i < n; ++i) load(recs[i], depth);
            if (!std::is_sorted(recs, recs + n, m_before)) std::sort(recs, recs + n, m_before);
            const auto runs = tiedRuns(recs, 0, n);
            ++depth;
            // The usual deep case is one run of equal texts: go on with it without recursing.
            if (runs.size() == 1 && runs[0].first == 0 && runs[0].second == n) continue;
            for (const auto &[first, last] : runs) refine(recs + first, last - first, depth);
            return;
        }
    }

    void load(SortRecord &r, size_t depth) const
    {
        loadPrefix(m_bases[r.index / m_chunk] + r.offset + depth * kPrefixBytes, r);
    }

private:
    Before m_before;
    size_t m_chunk;
    std::vector<const quint8 *> m_bases;
};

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
    // Making the keys, sorting them and moving the entries are split over every core for big
    // lists. The threads only read the entries and write their own slices until the last step,
    // where each moves entries into its own slice of the new vector.
    const size_t parts = threadsFor(n);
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
    std::vector<SortRecord> recs;
    makeRoom(recs, n);
    std::vector<KeyArena> arenas(parts);
    std::atomic<bool> valid{true};
    runParts(parts, [&](size_t part) {
        TextOrder textOrder;
        if (!textOrder.valid()) {
            valid = false;
            return;
        }
        KeyArena &keys = arenas[part];
        const size_t first = part * chunk, last = std::min(n, first + chunk);
        if (first >= last) return;
        keys.reserveMore((last - first) * 40);
        std::u16string text, other;
        TextsMet met(last - first);
        for (size_t i = first; i < last; ++i) {
            cellText(m_entries[i], col0, text);
            if (!met.active()) {
                recs[i] = textOrder.append(text.data(), qsizetype(text.size()), keys, quint32(i));
                continue;
            }
            // A text met before shares its key.
            const quint64 hash = qHash(QStringView(text.data(), qsizetype(text.size())), 0);
            const qint64 same = met.find(hash, [&](quint32 e) {
                cellText(m_entries[e], col0, other);
                return other == text;
            });
            met.counted(same >= 0);
            if (same >= 0) {
                recs[i] = recs[size_t(same)];
                recs[i].index = quint32(i);
            } else {
                recs[i] = textOrder.append(text.data(), qsizetype(text.size()), keys, quint32(i));
                met.add(hash, quint32(i));
            }
        }
    });
    if (!valid) return;

    const Before before{order == 1};
    sortParallel(recs.data(), n, parts, before);
    // Ties on the first sixteen bytes: runs shared out among the threads, the longest first.
    const Refinement refinement(arenas, chunk, before);
    std::vector<std::vector<std::pair<size_t, size_t>>> runsOf(parts);
    runParts(parts, [&](size_t p) {
        // A run is found by the part its first record lies in, and may go on past it.
        size_t first = n * p / parts, last = n * (p + 1) / parts;
        while (first > 0 && first < last && samePrefix(recs[first - 1], recs[first])) ++first;
        if (first >= last) return;
        while (last < n && samePrefix(recs[last - 1], recs[last])) ++last;
        runsOf[p] = Refinement::tiedRuns(recs.data(), first, last);
    });
    std::vector<std::pair<size_t, size_t>> runs;
    for (auto &r : runsOf) runs.insert(runs.end(), r.begin(), r.end());
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.second - a.first > b.second - b.first; });
    std::atomic<size_t> nextRun{0};
    runParts(std::min(parts, runs.size()), [&](size_t) {
        for (size_t r = nextRun++; r < runs.size(); r = nextRun++)
            refinement.refine(recs.data() + runs[r].first, runs[r].second - runs[r].first, 1);
    });
    arenas.clear();

    if (!m_bulk) emit aboutToReset();
    std::vector<Entry> sorted;
    makeRoom(sorted, n);
    const quint32 current = quint32(m_current);
    std::atomic<int> newCurrent{m_current};
    runParts(parts, [&](size_t p) {
        const size_t first = n * p / parts, last = n * (p + 1) / parts;
        for (size_t i = first; i < last; ++i) {
            const quint32 from = recs[i].index;
            if (from + 1 == current) newCurrent = int(i + 1);
            sorted[i] = std::move(m_entries[from]);
        }
    });
    m_current = newCurrent;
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
