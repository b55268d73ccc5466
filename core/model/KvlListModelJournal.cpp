// The list's side of the undo history: recording what a step changes (KvlListModel::Journal)
// and replaying it backwards or forwards. Entries are named by their numbers (entryId), never by
// their places, so a step replays right after the list was sorted; places only say where
// removed entries go back.
#include "KvlListModel.h"

#include <algorithm>

KvlListModel::Journal::Journal() = default;
KvlListModel::Journal::~Journal() = default;

int KvlListModel::Journal::added() const
{
    int n = 0;
    for (const Op &op : m_ops)
        if (op.added) n += op.added->count;
    return n;
}

int KvlListModel::Journal::removed() const
{
    int n = 0;
    for (const Op &op : m_ops)
        if (op.removed) n += int(op.removed->entries.size() + op.removed->ids.size());
    return n;
}

void KvlListModel::setJournal(Journal *journal)
{
    if (m_journal) {
        // Entries the journal holds may point into any store the list had meanwhile.
        adoptStores(*m_journal);
        for (const auto &st : m_stores)
            if (std::find(m_journal->m_stores.begin(), m_journal->m_stores.end(), st) == m_journal->m_stores.end())
                m_journal->m_stores.push_back(st);
        for (Entry &e : m_entries) e.noted = false;
        if (m_journal->m_columns) m_journal->m_triApres = {Sorted, SortKey};
    }
    m_journal = journal;
    if (journal) {
        journal->m_firstNew = m_lastId;
        journal->m_stores = m_stores;
    }
}

KvlListModel::Entry KvlListModel::copyContent(const Entry &e)
{
    Entry c;
    c.id = e.id;
    if (e.borrowed || !e.data) {
        c.data = e.data;   // borrowed cells never change in place; the stores outlive them
        c.borrowed = e.borrowed;
    } else {
        char *d = new char[e.bytes];
        std::copy_n(e.data, e.bytes, d);
        c.data = d;
    }
    c.bytes = e.bytes;
    c.wide = e.wide;
    c.bars = e.bars;
    if (e.tag) c.tag = std::make_unique<QString>(*e.tag);
    c.icon = e.icon;
    return c;
}

void KvlListModel::swapContent(Entry &a, Entry &b)
{
    std::swap(a.data, b.data);
    std::swap(a.bytes, b.bytes);
    std::swap(a.tag, b.tag);
    std::swap(a.icon, b.icon);
    const bool wide = a.wide, borrowed = a.borrowed, bars = a.bars;
    a.wide = b.wide;
    a.borrowed = b.borrowed;
    a.bars = b.bars;
    b.wide = wide;
    b.borrowed = borrowed;
    b.bars = bars;
}

void KvlListModel::noteContent(Entry &e)
{
    // An entry added during the step goes whole with its addition.
    if (e.noted || e.id > m_journal->m_firstNew) return;
    e.noted = true;
    m_journal->m_contents.push_back(copyContent(e));
}

void KvlListModel::noteAllContents()
{
    m_journal->m_contents.reserve(m_journal->m_contents.size() + m_entries.size());
    for (Entry &e : m_entries) noteContent(e);
}

void KvlListModel::noteColumns()
{
    if (m_journal->m_columns) return;
    m_journal->m_columns = std::make_unique<std::vector<KvlColumn>>(m_columns);
    m_journal->m_triAvant = {Sorted, SortKey};
}

void KvlListModel::noteInserted(int pos, quint64 id)
{
    auto &ops = m_journal->m_ops;
    if (!ops.empty() && ops.back().added) {
        Journal::Added &a = *ops.back().added;
        if (a.pos + a.count == pos && a.firstId + quint64(a.count) == id) {
            ++a.count;
            return;
        }
    }
    auto a = std::make_unique<Journal::Added>();
    a->pos = pos;
    a->firstId = id;
    a->count = 1;
    ops.push_back({std::move(a), nullptr});
}

KvlListModel::Entry KvlListModel::takeForJournal(Entry &e, int place)
{
    Entry t = std::move(e);
    // Keys and the selection are the list's, not the entry's content: the list renumbers the
    // keys of whatever comes back.
    t.keyKind = 0;
    t.keyNum = place;
    t.otherKey.reset();
    t.selected = false;
    t.noted = false;
    return t;
}

void KvlListModel::adoptStores(const Journal &j)
{
    for (const auto &st : j.m_stores)
        if (std::find(m_stores.begin(), m_stores.end(), st) == m_stores.end()) m_stores.insert(m_stores.begin(), st);
}

// Moves the entries bearing these numbers out of the list, in list order, in one pass, each
// with the place it had. The numbers are looked up in a bitmap over their range (an entry's
// number is at most the list's last one), or by a binary search when that range is much wider
// than the list.
std::vector<KvlListModel::Entry> KvlListModel::extractIds(std::vector<quint64> ids)
{
    std::vector<Entry> out;
    if (ids.empty()) return out;
    out.reserve(ids.size());
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    const quint64 first = *lo, span = *hi - *lo + 1;
    std::vector<bool> bits;
    if (span <= 64 * quint64(m_entries.size() + ids.size())) {
        bits.assign(size_t(span), false);
        for (quint64 id : ids) bits[size_t(id - first)] = true;
        ids = {};
    } else {
        std::sort(ids.begin(), ids.end());
    }
    const auto wanted = [&](quint64 id) {
        if (!bits.empty()) return id >= first && id - first < span && bits[size_t(id - first)];
        return std::binary_search(ids.begin(), ids.end(), id);
    };
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (wanted(m_entries[i].id)) {
            out.push_back(takeForJournal(m_entries[i], int(i + 1)));
            continue;
        }
        if (kept != i) m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    if (m_entries.capacity() > 2 * kept + 1024) m_entries.shrink_to_fit();
    return out;
}

// Puts entries (in the order of their places) back at their places, positions in the list they
// make; places past the end of a list that has since shrunk become the end. The places are
// settled first, then the list is merged in place from its end: it grows to its exact size and
// no entry moves twice. Each entry put back is selected.
void KvlListModel::insertAtPlaces(std::vector<Entry> &entries)
{
    const size_t listed = m_entries.size(), total = listed + entries.size();
    size_t used = 0;   // entries of the list before the last place settled
    int previous = 0;
    for (Entry &e : entries) {
        const size_t gap = size_t(std::max(0, e.keyNum - previous - 1));
        const size_t take = std::min(gap, listed - used);
        used += take;
        e.keyNum = previous + int(take) + 1;
        previous = e.keyNum;
    }
    m_entries.reserve(total);
    m_entries.resize(total);
    size_t from = listed;   // entries of the list not yet moved: [0, from)
    for (size_t j = entries.size(), w = total; j > 0;) {
        --w;
        Entry &e = entries[j - 1];
        if (size_t(e.keyNum) == w + 1) {
            e.keyNum = 0;
            e.selected = true;
            m_entries[w] = std::move(e);
            --j;
        } else {
            m_entries[w] = std::move(m_entries[--from]);
        }
    }
    entries.clear();
    entries.shrink_to_fit();
}

int KvlListModel::rejouer(Journal &j, bool backwards)
{
    Journal *recording = m_journal;
    m_journal = nullptr;   // a replay is never recorded
    beginBulk();
    adoptStores(j);
    // What the step touches and is in the list ends selected: the entries put back and those
    // whose content changes.
    for (Entry &e : m_entries) e.selected = false;
    int removedAt = 0;   // where entries left, for the current entry when none is touched

    const auto swapContents = [&] {
        if (j.m_contents.empty()) return;
        auto &contents = j.m_contents;
        std::sort(contents.begin(), contents.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
        for (Entry &e : m_entries) {
            const auto it = std::lower_bound(contents.begin(), contents.end(), e.id,
                                             [](const Entry &c, quint64 id) { return c.id < id; });
            if (it != contents.end() && it->id == e.id) {
                swapContent(e, *it);
                e.selected = true;
            }
        }
    };
    // The sort as it was on that side comes back with its columns, and the header's arrow as that
    // side showed it, unless the user has sorted by another column since: the arrow stays then.
    // Either way it marks the sort column, in the order the list is sorted.
    bool triChange = false;
    const auto swapColumns = [&] {
        if (!j.m_columns) return;
        const auto avecFleche = [this] {
            return std::any_of(m_columns.begin(), m_columns.end(), [](const KvlColumn &c) { return !c.Icon.isEmpty(); });
        };
        bool fleche = avecFleche();
        m_columns.swap(*j.m_columns);
        const Journal::Tri &de = backwards ? j.m_triApres : j.m_triAvant, &vers = backwards ? j.m_triAvant : j.m_triApres;
        if (Journal::Tri{Sorted, SortKey} == de) {
            triChange = !(de == vers);
            Sorted = vers.sorted;
            SortKey = vers.key;
            fleche = avecFleche();
        }
        const QString sens = SortOrder == 0 ? QStringLiteral("down") : QStringLiteral("up");
        for (int c = 0; c < columnCount(); ++c) m_columns[size_t(c)].Icon = fleche && c == SortKey ? sens : QString();
    };
    const auto take = [&](std::vector<quint64> ids) {
        std::vector<Entry> out = extractIds(std::move(ids));
        if (!removedAt && !out.empty()) removedAt = out.front().keyNum;
        return out;
    };
    const auto takeAdded = [&](Journal::Added &a) {
        std::vector<quint64> ids(size_t(a.count));
        for (int k = 0; k < a.count; ++k) ids[size_t(k)] = a.firstId + quint64(k);
        a.entries = take(std::move(ids));
    };
    const auto putAdded = [&](Journal::Added &a) {
        insertAtPlaces(a.entries);
    };
    const auto takeRemoved = [&](Journal::Removed &r) {
        r.entries = take(std::move(r.ids));
        r.ids = {};
    };
    const auto putRemoved = [&](Journal::Removed &r) {
        r.ids.reserve(r.entries.size());
        for (const Entry &e : r.entries) r.ids.push_back(e.id);
        insertAtPlaces(r.entries);
    };

    if (backwards) {
        for (auto op = j.m_ops.rbegin(); op != j.m_ops.rend(); ++op) {
            if (op->added) takeAdded(*op->added);
            else putRemoved(*op->removed);
        }
        swapContents();
        swapColumns();
    } else {
        swapContents();
        swapColumns();
        for (Journal::Op &op : j.m_ops) {
            if (op.added) putAdded(*op.added);
            else takeRemoved(*op.removed);
        }
    }
    invalidateIndex();
    applySort();

    // The first entry selected becomes the current one.
    int selected = 0, first = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].selected) continue;
        ++selected;
        if (!first) first = int(i + 1);
    }
    m_selectedCount = selected;
    m_current = first ? first : qMin(removedAt, count());
    renumberKeys();
    endBulk();
    m_journal = recording;
    if (triChange) emit settingsChanged();
    if (m_current > 0) emit ensureVisibleRequested(m_current);
    return selected;
}
