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
        if (op.removed)
            for (const auto &run : op.removed->runs) n += run.second;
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
    if (!m_journal->m_columns) m_journal->m_columns = std::make_unique<std::vector<KvlColumn>>(m_columns);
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

KvlListModel::Entry KvlListModel::takeForJournal(Entry &e)
{
    Entry t = std::move(e);
    // Keys and the selection are the list's, not the entry's content: the list renumbers the
    // keys of whatever comes back.
    t.keyKind = 0;
    t.keyNum = 0;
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

// Moves the entries bearing these numbers out of the list, in list order, in one pass; their
// places (before they left) as runs.
std::vector<KvlListModel::Entry> KvlListModel::extractIds(std::vector<quint64> ids, std::vector<std::pair<int, int>> *runs)
{
    std::sort(ids.begin(), ids.end());
    std::vector<Entry> out;
    out.reserve(ids.size());
    runs->clear();
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (std::binary_search(ids.begin(), ids.end(), m_entries[i].id)) {
            if (!runs->empty() && size_t(runs->back().first + runs->back().second) == i + 1) ++runs->back().second;
            else runs->emplace_back(int(i + 1), 1);
            out.push_back(takeForJournal(m_entries[i]));
            continue;
        }
        if (kept != i) m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    if (m_entries.capacity() > 2 * kept + 1024) m_entries.shrink_to_fit();
    return out;
}

// Puts entries back at the places the runs give (positions in the list they make), in one
// pass; places past the end of a list that has since shrunk become the end.
void KvlListModel::insertRuns(std::vector<Entry> &entries, const std::vector<std::pair<int, int>> &runs)
{
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + entries.size());
    size_t from = 0, next = 0;
    for (const auto &run : runs) {
        while (merged.size() + 1 < size_t(run.first) && from < m_entries.size()) merged.push_back(std::move(m_entries[from++]));
        for (int k = 0; k < run.second && next < entries.size(); ++k) merged.push_back(std::move(entries[next++]));
    }
    while (next < entries.size()) merged.push_back(std::move(entries[next++]));
    while (from < m_entries.size()) merged.push_back(std::move(m_entries[from++]));
    m_entries.swap(merged);
    entries.clear();
    entries.shrink_to_fit();
}

int KvlListModel::rejouer(Journal &j, bool backwards)
{
    Journal *recording = m_journal;
    m_journal = nullptr;   // a replay is never recorded
    beginBulk();
    adoptStores(j);
    std::vector<quint64> touched;
    int removedAt = 0;   // where entries left, for the current entry when none is touched

    const auto swapContents = [&] {
        if (j.m_contents.empty()) return;
        auto &contents = j.m_contents;
        std::sort(contents.begin(), contents.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
        for (Entry &e : m_entries) {
            const auto it = std::lower_bound(contents.begin(), contents.end(), e.id,
                                             [](const Entry &c, quint64 id) { return c.id < id; });
            if (it != contents.end() && it->id == e.id) swapContent(e, *it);
        }
        for (const Entry &c : contents) touched.push_back(c.id);
    };
    const auto swapColumns = [&] {
        if (j.m_columns) m_columns.swap(*j.m_columns);
    };
    const auto takeAdded = [&](Journal::Added &a) {
        std::vector<quint64> ids(size_t(a.count));
        for (int k = 0; k < a.count; ++k) ids[size_t(k)] = a.firstId + quint64(k);
        std::vector<std::pair<int, int>> runs;
        a.entries = extractIds(std::move(ids), &runs);
        if (!runs.empty()) a.pos = runs.front().first;
        if (!removedAt && !runs.empty()) removedAt = runs.front().first;
    };
    const auto putAdded = [&](Journal::Added &a) {
        for (const Entry &e : a.entries) touched.push_back(e.id);
        insertRuns(a.entries, {{a.pos, int(a.entries.size())}});
    };
    const auto takeRemoved = [&](Journal::Removed &r) {
        r.entries = extractIds(std::move(r.ids), &r.runs);
        r.ids = {};
        if (!removedAt && !r.runs.empty()) removedAt = r.runs.front().first;
    };
    const auto putRemoved = [&](Journal::Removed &r) {
        r.ids.reserve(r.entries.size());
        for (const Entry &e : r.entries) r.ids.push_back(e.id);
        touched.insert(touched.end(), r.ids.begin(), r.ids.end());
        insertRuns(r.entries, r.runs);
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

    // What the step touched and is in the list is selected, the first of it current.
    std::sort(touched.begin(), touched.end());
    int selected = 0, first = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        e.selected = std::binary_search(touched.begin(), touched.end(), e.id);
        if (!e.selected) continue;
        ++selected;
        if (!first) first = int(i + 1);
    }
    m_selectedCount = selected;
    m_current = first ? first : qMin(removedAt, count());
    renumberKeys();
    endBulk();
    m_journal = recording;
    if (m_current > 0) emit ensureVisibleRequested(m_current);
    return selected;
}
