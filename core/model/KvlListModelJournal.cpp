// The list's side of the undo history: recording what a step changes (KvlListModel::Journal)
// and replaying it backwards or forwards. Entries are named by their numbers (entryId), never by
// their places, so a step replays right after the list was sorted; places only say where
// removed entries go back.
#include "KvlListModel.h"
#include "BlocOctets.h"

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

int KvlListModel::Journal::changed() const
{
    int n = 0;
    for (const Op &op : m_ops)
        if (op.contents) n += int(op.contents->entries.size());
    return n;
}

namespace {

template <class Entry>
size_t entriesBytes(const std::vector<Entry> &entries)
{
    size_t n = entries.capacity() * sizeof(Entry);
    for (const Entry &e : entries) {
        if (!e.borrowed) n += e.bytes;
        if (e.tag) n += sizeof(QString) + size_t(e.tag->capacity()) * 2;
    }
    return n;
}

} // namespace

size_t KvlListModel::Journal::memoryBytes() const
{
    size_t n = sizeof(Journal) + m_ops.capacity() * sizeof(Op) + m_order.capacity() * sizeof(quint64);
    if (m_columns) n += m_columns->capacity() * (sizeof(KvlColumn) + 64);
    for (const Op &op : m_ops) {
        if (op.added) n += sizeof(Added) + entriesBytes(op.added->entries);
        if (op.removed) n += sizeof(Removed) + entriesBytes(op.removed->entries) + op.removed->ids.capacity() * 8;
        if (op.contents) n += sizeof(Contents) + entriesBytes(op.contents->entries);
        if (op.column)
            n += sizeof(ColumnOp) + (op.column->cells ? op.column->cells->memoryBytes() : 0)
                 + op.column->trailing.capacity() * sizeof(Trailing::value_type);
    }
    return n;
}

// The blocks that only journals keep alive: the cells of entries taken from a file's table.
std::vector<std::pair<const void *, size_t>> KvlListModel::Journal::heldStores(const KvlListModel &list) const
{
    std::vector<std::pair<const void *, size_t>> out;
    for (const auto &st : m_stores) {
        if (std::find(list.m_stores.begin(), list.m_stores.end(), st) != list.m_stores.end()) continue;
        size_t n = 0;
        for (const auto &b : st->blocks) n += b->capacity();
        for (const auto &b : st->kept) n += b->capacity();
        out.emplace_back(st.get(), n);
    }
    return out;
}

size_t KvlListModel::memoryBytes() const
{
    size_t n = sizeof(KvlListModel) + entriesBytes(m_entries) + m_columns.capacity() * (sizeof(KvlColumn) + 64);
    for (const auto &st : m_stores) {
        for (const auto &b : st->blocks) n += b->capacity();
        for (const auto &b : st->kept) n += b->capacity();
    }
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
        // A step that changed columns alone holds no entry (a column's cells are copies): it keeps
        // no block alive, so those the list's entries left go now.
        if (std::all_of(m_journal->m_ops.begin(), m_journal->m_ops.end(), [](const Journal::Op &op) { return bool(op.column); }))
            m_journal->m_stores.clear();
        for (Entry &e : m_entries) e.noted = false;
        if (m_journal->m_columns) m_journal->m_triApres = {Sorted, SortKey};
        // The order found is needed only when the step took the sort away.
        if (!(m_journal->m_triAvant.sorted && !Sorted)) std::vector<quint64>().swap(m_journal->m_order);
        m_journal->m_openContents = nullptr;
        pruneStores();
    }
    m_journal = journal;
    if (journal) {
        journal->m_firstNew = m_lastId;
        journal->m_stores = m_stores;
        m_guardTold = false;
    }
}

void KvlListModel::pruneStores()
{
    if (m_stores.size() <= 1) return;
    struct Plage
    {
        const char *begin, *end;
        size_t store;
    };
    std::vector<Plage> plages;
    for (size_t s = 0; s + 1 < m_stores.size(); ++s) {
        for (const auto &b : m_stores[s]->blocks) plages.push_back({b->data(), b->data() + b->capacity(), s});
        for (const auto &b : m_stores[s]->kept) plages.push_back({b->data(), b->data() + b->capacity(), s});
    }
    std::sort(plages.begin(), plages.end(), [](const Plage &a, const Plage &b) { return a.begin < b.begin; });
    std::vector<bool> used(m_stores.size(), false);
    used.back() = true;   // the one being filled
    for (const Entry &e : m_entries) {
        if (!e.borrowed || !e.data) continue;
        auto it = std::upper_bound(plages.begin(), plages.end(), e.data, [](const char *p, const Plage &r) { return p < r.begin; });
        if (it == plages.begin()) continue;
        --it;
        if (e.data < it->end) used[it->store] = true;
    }
    std::vector<std::shared_ptr<Store>> kept;
    for (size_t s = 0; s < m_stores.size(); ++s)
        if (used[s]) kept.push_back(std::move(m_stores[s]));
    m_stores = std::move(kept);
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
    if (!m_journal->m_openContents) {
        auto c = std::make_unique<Journal::Contents>();
        m_journal->m_openContents = c.get();
        m_journal->m_ops.push_back({nullptr, nullptr, std::move(c), nullptr});
    }
    m_journal->m_openContents->entries.push_back(copyContent(e));
}

void KvlListModel::noteColumns()
{
    if (m_journal->m_columns) return;
    m_journal->m_columns = std::make_unique<std::vector<KvlColumn>>(m_columns);
    m_journal->m_triAvant = {Sorted, SortKey};
    if (Sorted) {
        m_journal->m_order.reserve(m_entries.size());
        for (const Entry &e : m_entries) m_journal->m_order.push_back(e.id);
    }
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
    ops.push_back({std::move(a), nullptr, nullptr, nullptr});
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

// The entries whose numbers are in `order` take that order; the others follow in theirs.
void KvlListModel::restoreOrder(const std::vector<quint64> &order)
{
    std::vector<std::pair<quint64, quint64>> rank(order.size());   // number, rank
    for (size_t i = 0; i < order.size(); ++i) rank[i] = {order[i], i};
    std::sort(rank.begin(), rank.end());
    std::vector<std::pair<quint64, size_t>> places(m_entries.size());   // rank, position
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const quint64 id = m_entries[i].id;
        const auto it = std::lower_bound(rank.begin(), rank.end(), std::pair<quint64, quint64>{id, 0});
        places[i] = {it != rank.end() && it->first == id ? it->second : order.size() + i, i};
    }
    std::sort(places.begin(), places.end());
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const auto &p : places) sorted.push_back(std::move(m_entries[p.second]));
    m_entries.swap(sorted);
}

int KvlListModel::rejouer(Journal &j, bool backwards)
{
    Journal *recording = m_journal;
    m_journal = nullptr;   // a replay is never recorded
    m_replaying = true;
    beginBulk();
    adoptStores(j);
    // What the step touches and is in the list ends selected: the entries put back and those
    // whose content changes.
    for (Entry &e : m_entries) e.selected = false;
    int removedAt = 0;   // where entries left, for the current entry when none is touched

    const auto swapContents = [&](Journal::Contents &c) {
        auto &contents = c.entries;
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
    std::vector<Journal::ColumnOp *> columnOps;
    for (Journal::Op &op : j.m_ops)
        if (op.column) columnOps.push_back(op.column.get());
    // Where a column at place key (0-based) stands on the other side of the step's column
    // changes; -1 when it is not there.
    const auto suivreColonne = [&](int key) {
        using Op = KvlListModel::Journal::ColumnOp;
        const auto move = [](int k, int from, int to) {
            if (k == from) return to;
            if (from < to && k > from && k <= to) return k - 1;
            if (to < from && k >= to && k < from) return k + 1;
            return k;
    };
    const auto one = [&](const Op &op) {
        if (key < 0) return;
        const bool insert = (op.kind == Op::Insert) != backwards;   // the way it goes this time
        switch (op.kind) {
        case Op::Insert:
        case Op::Remove:
            if (insert) key += key >= op.col ? 1 : 0;
            else key = key == op.col ? -1 : key > op.col ? key - 1 : key;
            break;
        case Op::Move: key = backwards ? move(key, op.to, op.col) : move(key, op.col, op.to); break;
        case Op::Replace: break;
        }
    };
    if (backwards)
        for (auto it = columnOps.rbegin(); it != columnOps.rend(); ++it) one(**it);
    else
        for (const Op *op : columnOps) one(*op);
    return key;
    };
    const auto replayColumn = [&](Journal::ColumnOp &op) {
        if (!op.cells) op.cells = std::make_unique<ColumnCells>();
        using K = Journal::ColumnOp;
        switch (op.kind) {
        case K::Insert:
            if (backwards) takeColumnCells(op.col, *op.cells);
            else putColumnCells(op.col, *op.cells);
            break;
        case K::Remove:
            if (backwards) putColumnCells(op.col, *op.cells);
            else takeColumnCells(op.col, *op.cells);
            break;
        case K::Move:
            if (backwards) {
                moveCells(op.to, op.col, op.columns);
                appendEmptyCells(op.trailing);
            } else {
                moveCells(op.col, op.to, op.columns, &op.trailing);
            }
            break;
        case K::Replace: {
            // Either way the column's cells and the version kept change places.
            auto now = std::make_unique<ColumnCells>();
            takeColumnCells(op.col, *now);
            // Every entry whose cell changes is one the step touched.
            for (Entry &e : m_entries)
                if (std::binary_search(now->ids.begin(), now->ids.end(), e.id)) e.selected = true;
            // A version no entry held puts nothing back (an empty set of cells would mean an
            // empty cell for every entry).
            if (!op.cells->ids.empty()) putColumnCells(op.col, *op.cells);
            op.cells = std::move(now);
            break;
        }
        }
    };
    // The sort as it was on that side comes back with its columns, and the header's arrow as that
    // side showed it, unless the user has sorted by another column since: that sort stays then,
    // on its own column wherever the step puts it. A step that took the sort column away gives
    // back, undone, the sort and the order of the entries it found.
    bool triChange = false, ordre = false;
    const auto swapColumns = [&] {
        if (!j.m_columns) return;
        const auto avecFleche = [this] {
            return std::any_of(m_columns.begin(), m_columns.end(), [](const KvlColumn &c) { return !c.Icon.isEmpty(); });
        };
        bool fleche = avecFleche();
        m_columns.swap(*j.m_columns);
        const Journal::Tri &de = backwards ? j.m_triApres : j.m_triAvant, &vers = backwards ? j.m_triAvant : j.m_triApres;
        const bool sortGiven = backwards && j.m_triAvant.sorted && !j.m_triApres.sorted;
        if (Journal::Tri{Sorted, SortKey} == de || sortGiven) {
            triChange = !(Journal::Tri{Sorted, SortKey} == vers);
            Sorted = vers.sorted;
            SortKey = vers.key;
            fleche = avecFleche() || sortGiven;
            ordre = sortGiven && !j.m_order.empty();
        } else if (Sorted) {
            const int key = suivreColonne(SortKey);
            if (key < 0 || key >= columnCount()) {
                Sorted = false;
                fleche = false;
            }
            if (key != SortKey) triChange = true;
            SortKey = qint16(qMax(0, key));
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
            else if (op->removed) putRemoved(*op->removed);
            else if (op->contents) swapContents(*op->contents);
            else replayColumn(*op->column);
        }
        swapColumns();
    } else {
        swapColumns();
        for (Journal::Op &op : j.m_ops) {
            if (op.added) putAdded(*op.added);
            else if (op.removed) takeRemoved(*op.removed);
            else if (op.contents) swapContents(*op.contents);
            else replayColumn(*op.column);
        }
    }
    if (ordre) restoreOrder(j.m_order);
    invalidateIndex();
    // Done again, the entries the step added stand where the step left them, sorted list or not
    // (an entry added to a sorted list goes to its end): the sort places the others only.
    std::vector<std::pair<int, quint64>> ajoutees;   // place, number
    if (!backwards && Sorted) {
        const auto ajoutee = [&j](quint64 id) {
            for (const Journal::Op &op : j.m_ops)
                if (op.added && id >= op.added->firstId && id < op.added->firstId + quint64(op.added->count)) return true;
            return false;
        };
        if (j.added() > 0)
            for (size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].id > j.m_firstNew && ajoutee(m_entries[i].id)) ajoutees.emplace_back(int(i + 1), m_entries[i].id);
    }
    // A step that only changed entries' contents left them where they stood, sorted list or not
    // (an edit does not move its entry): replayed, they stay there too, so the list comes back
    // in the order it had on that side.
    const bool contenusSeuls = !j.m_columns && !j.m_ops.empty()
                               && std::all_of(j.m_ops.begin(), j.m_ops.end(), [](const Journal::Op &op) { return bool(op.contents); });
    if (!contenusSeuls) applySort();
    if (!ajoutees.empty()) {
        std::vector<quint64> ids;
        for (const auto &a : ajoutees) ids.push_back(a.second);
        std::vector<Entry> remises = extractIds(std::move(ids));
        std::sort(remises.begin(), remises.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
        std::sort(ajoutees.begin(), ajoutees.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        for (size_t k = 0; k < remises.size(); ++k) remises[k].keyNum = ajoutees[k].first;
        std::sort(remises.begin(), remises.end(), [](const Entry &a, const Entry &b) { return a.keyNum < b.keyNum; });
        insertAtPlaces(remises);
    }
    pruneStores();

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
    m_replaying = false;
    m_journal = recording;
    if (triChange) emit settingsChanged();
    if (m_current > 0) emit ensureVisibleRequested(m_current);
    return selected;
}
