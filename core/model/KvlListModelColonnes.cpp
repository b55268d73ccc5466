// The list model's columns: their headers, and their cells in every entry, moved, inserted and
// removed byte by byte in each entry's own form. A step records a column change as that change
// (KvlListModel::Journal::ColumnOp): a removed column keeps its cells, an inserted one nothing, a
// move its places, so a column step costs at most one column of cells.
#include "KvlListModel.h"
#include "BlocOctets.h"
#include "Parallele.h"

#include <algorithm>
#include <cstring>
#include <numeric>

void KvlListModel::checkColumn(int pos) const
{
    if (pos < 1 || pos > columnCount()) KvlListError::badPosition();
}

const KvlColumn &KvlListModel::column(int pos) const
{
    checkColumn(pos);
    return m_columns[size_t(pos - 1)];
}

int KvlListModel::addColumn(int pos, const QString &key, const QString &text, float width)
{
    if (pos == 0) pos = columnCount() + 1;
    if (pos < 1 || pos > columnCount() + 1) KvlListError::badPosition();
    if (!key.isEmpty())
        for (const KvlColumn &c : m_columns)
            if (c.Key == key) KvlListError::duplicateKey();
    const bool middle = pos <= columnCount();
    if (m_journal) {
        noteColumns();
        if (middle) noteColumnOp(Journal::ColumnOp::Insert, pos - 1, 0, nullptr);
    } else {
        unrecorded();
    }
    if (!m_bulk) emit columnsAboutToChange();
    KvlColumn c;
    c.Key = key;
    c.Text = text;
    if (width >= 0) c.Width = width;
    m_columns.insert(m_columns.begin() + (pos - 1), c);
    // A column inserted before others shifts the cells of the entries that hold them.
    if (middle) {
        ColumnCells empty;
        putColumnCells(pos - 1, empty);
    }
    if (!m_bulk) emit columnsChanged();
    return pos;
}

void KvlListModel::removeColumn(int pos)
{
    checkColumn(pos);
    if (m_journal) noteColumns();
    else unrecorded();
    if (!m_bulk) emit columnsAboutToChange();
    m_columns.erase(m_columns.begin() + (pos - 1));
    // The step keeps a copy of the column; the entries are rebuilt on every core.
    if (m_journal) noteColumnOp(Journal::ColumnOp::Remove, pos - 1, 0, copyColumnCells(pos - 1).release());
    dropColumnCells(pos - 1);
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::clearColumns()
{
    if (m_journal) noteColumns();
    else if (!m_columns.empty()) unrecorded();
    if (!m_bulk) emit columnsAboutToChange();
    m_columns.clear();
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::moveColumn(int from, int to)
{
    checkColumn(from);
    checkColumn(to);
    if (from == to) return;
    const int n = columnCount();
    Trailing *trailing = nullptr;
    if (m_journal) {
        noteColumns();
        noteColumnOp(Journal::ColumnOp::Move, from - 1, to - 1, nullptr);
        trailing = &m_journal->m_ops.back().column->trailing;
    } else {
        unrecorded();
    }
    if (!m_bulk) emit columnsAboutToChange();
    KvlColumn c = m_columns[size_t(from - 1)];
    m_columns.erase(m_columns.begin() + (from - 1));
    m_columns.insert(m_columns.begin() + (to - 1), c);
    moveCells(from - 1, to - 1, n, trailing);
    if (!m_bulk) emit columnsChanged();
}

void KvlListModel::setColumnText(int pos, const QString &text)
{
    checkColumn(pos);
    if (m_columns[size_t(pos - 1)].Text != text) {
        if (m_journal) noteColumns();
        else unrecorded();
    }
    m_columns[size_t(pos - 1)].Text = text;
    if (!m_bulk) emit headerChanged(pos);
}

void KvlListModel::setColumnWidth(int pos, float twips)
{
    // A width the user drags is a view; one a step sets (a split halves its column) is part of it.
    checkColumn(pos);
    if (m_journal && m_columns[size_t(pos - 1)].Width != twips) noteColumns();
    m_columns[size_t(pos - 1)].Width = twips;
    if (!m_bulk) emit headerChanged(pos);
}

void KvlListModel::setColumnTag(int pos, const QString &tag)
{
    checkColumn(pos);
    if (m_columns[size_t(pos - 1)].Tag != tag) {
        if (m_journal) noteColumns();
        else unrecorded();
    }
    m_columns[size_t(pos - 1)].Tag = tag;
}

void KvlListModel::setColumnIcon(int pos, const QString &icon)
{
    checkColumn(pos);
    KvlColumn &c = m_columns[size_t(pos - 1)];
    if (c.Icon == icon) return;
    c.Icon = icon;
    if (!m_bulk) emit headerChanged(pos);
}

// ---------------------------------------------------------------- a column's cells

void KvlListModel::noteColumnOp(int kind, int col, int to, ColumnCells *cells)
{
    auto op = std::make_unique<Journal::ColumnOp>();
    op->kind = Journal::ColumnOp::Kind(kind);
    op->col = col;
    op->to = to;
    op->columns = columnCount();
    op->cells.reset(cells);
    m_journal->m_ops.push_back({nullptr, nullptr, nullptr, std::move(op)});
    // Contents noted from now on are in the new layout: they replay after this change.
    m_journal->m_openContents = nullptr;
}

// Cell col (0-based) leaves every entry that holds it, with the separator that went with it;
// `out` receives its bytes. The cells go in the order of the entries' numbers.
void KvlListModel::takeColumnCells(int col, ColumnCells &out)
{
    std::vector<std::pair<quint64, quint32>> order;   // (number, index in the list order)
    std::string bytes;
    std::vector<quint32> ends;
    std::vector<bool> wide;
    for (Entry &e : m_entries) {
        qsizetype s, l;
        if (!locateCell(e, col, &s, &l)) continue;
        const int w = e.wide ? 2 : 1;
        order.emplace_back(e.id, quint32(order.size()));
        bytes.append(e.data + s * w, size_t(l * w));
        ends.push_back(quint32(bytes.size()));
        wide.push_back(e.wide);
        const qsizetype n = qsizetype(e.bytes) / w;
        if (s + l < n) spliceCells(e, s * w, (l + 1) * w, nullptr, 0);          // cell and its separator
        else if (s > 0) spliceCells(e, (s - 1) * w, (l + 1) * w, nullptr, 0);   // last cell: separator before
        else setOwnedCells(e, nullptr, 0, e.wide);                              // the only cell
    }
    // By number, for the look-ups of the way back.
    std::sort(order.begin(), order.end());
    out.clear();
    out.ids.reserve(order.size());
    out.ends.reserve(order.size());
    out.wide.reserve(order.size());
    out.bytes.reserve(bytes.size());
    for (const auto &[id, k] : order) {
        const quint32 begin = k ? ends[k - 1] : 0;
        out.ids.push_back(id);
        out.bytes.append(bytes, begin, ends[k] - begin);
        out.ends.push_back(quint32(out.bytes.size()));
        out.wide.push_back(wide[k]);
    }
}

// The way back of takeColumnCells: each entry named in `cells` gets its cell at col again; an
// empty `cells` gives every entry holding cells past col an empty cell there (a column inserted).
// The cells are released afterwards.
void KvlListModel::putColumnCells(int col, ColumnCells &cells)
{
    const bool all = cells.ids.empty();
    for (Entry &e : m_entries) {
        size_t k = 0;
        if (!all) {
            const auto it = std::lower_bound(cells.ids.begin(), cells.ids.end(), e.id);
            if (it == cells.ids.end() || *it != e.id) continue;
            k = size_t(it - cells.ids.begin());
        }
        const int held = countCells(e);
        if (all && held <= col) continue;
        const quint32 begin = (all || k == 0) ? 0 : cells.ends[k - 1];
        const std::string_view cell = all ? std::string_view() : std::string_view(cells.bytes).substr(begin, cells.ends[k] - begin);
        const bool cellWide = !all && cells.wide[k];
        if (held < col || (cellWide && !e.wide)) {
            // Fewer cells than the column's place, or a wide cell for a narrow entry: by text.
            QStringList cs = cellsOf(e);
            while (cs.size() < col) cs.append(QString());
            cs.insert(col, cellWide ? QString(reinterpret_cast<const QChar *>(cell.data()), qsizetype(cell.size() / 2))
                                    : QString::fromLatin1(cell.data(), qsizetype(cell.size())));
            if (!cellWide)
                for (QChar &c : cs[col])
                    if ((c.unicode() & 0xFFE0) == 0x80) c = QChar(narrowChar(quint8(c.unicode())));
            storeCells(e, cs);
            continue;
        }
        // The entry's own form: a narrow cell into a wide entry is widened.
        std::string own;
        if (e.wide && !cellWide) {
            own.resize(cell.size() * 2);
            for (size_t i = 0; i < cell.size(); ++i) {
                const char16_t c = narrowChar(quint8(cell[i]));
                memcpy(own.data() + 2 * i, &c, 2);
            }
        } else {
            own.assign(cell);
        }
        const int w = e.wide ? 2 : 1;
        if (e.bars) spliceCells(e, 0, 0, nullptr, 0);   // separators of its own before a cell goes in
        static const char nul[2] = {};
        if (held == col) {
            // After the last cell; an entry of no bytes held its column alone.
            if (e.bytes == 0 && col == 0) {
                spliceCells(e, 0, 0, own.data(), qsizetype(own.size()));
            } else {
                own.insert(0, nul, size_t(w));
                spliceCells(e, qsizetype(e.bytes), 0, own.data(), qsizetype(own.size()));
            }
        } else {
            qsizetype s, l;
            locateCell(e, col, &s, &l);
            own.append(nul, size_t(w));
            spliceCells(e, s * w, 0, own.data(), qsizetype(own.size()));
        }
    }
    cells.clear();
}

void KvlListModel::cellSpans(const Entry &e, std::vector<std::pair<qsizetype, qsizetype>> &cells)
{
    const qsizetype units = qsizetype(e.bytes) / (e.wide ? 2 : 1);
    const char sep = separator(e);
    cells.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= units; ++i) {
        bool end = i == units;
        if (!end) end = e.wide ? reinterpret_cast<const char16_t *>(e.data)[i] == 0 : e.data[i] == sep;
        if (!end) continue;
        cells.emplace_back(start, i - start);
        start = i + 1;
    }
}

// A column's cells move from one place to another in every entry that holds either: the entry is
// seen as `columns` cells (those it lacks empty), and empty cells at its end are left out again.
// Returns how many empty cells the entry had at its end (past its first): a move and its way
// back give the entry without them.
quint32 KvlListModel::moveEntryCells(Entry &e, int from, int to, int columns)
{
    const int w = e.wide ? 2 : 1;
    thread_local std::vector<std::pair<qsizetype, qsizetype>> cells;   // start, length in units
    cellSpans(e, cells);
    if (int(cells.size()) <= std::min(from, to)) return 0;   // holds neither cell
    quint32 trailing = 0;
    while (trailing + 1 < cells.size() && cells[cells.size() - 1 - trailing].second == 0) ++trailing;
    while (int(cells.size()) < std::max({columns, from + 1, to + 1})) cells.emplace_back(0, 0);
    const auto cell = cells[size_t(from)];
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + to, cell);
    while (cells.size() > 1 && cells.back().second == 0) cells.pop_back();
    size_t bytes = (cells.size() - 1) * size_t(w);
    for (const auto &c : cells) bytes += size_t(c.second * w);
    char *d = bytes ? new char[bytes] : nullptr;
    char *out = d;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (k) {
            memset(out, 0, size_t(w));
            out += w;
        }
        if (cells[k].second) memcpy(out, e.data + cells[k].first * w, size_t(cells[k].second * w));
        out += cells[k].second * w;
    }
    setOwnedCells(e, d, bytes, e.wide);
    return trailing;
}

// Each entry on its own: the list is shared out among the cores.
void KvlListModel::moveCells(int from, int to, int columns, Trailing *trailing)
{
    const size_t n = m_entries.size(), parts = threadsFor(n);
    std::vector<Trailing> found(trailing ? parts : 0);
    runParts(parts, [&](size_t p) {
        for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            const quint32 t = moveEntryCells(m_entries[i], from, to, columns);
            if (t && trailing) found[p].emplace_back(m_entries[i].id, t);
        }
    });
    if (!trailing) return;
    trailing->clear();
    for (const Trailing &f : found) trailing->insert(trailing->end(), f.begin(), f.end());
    std::sort(trailing->begin(), trailing->end());
    trailing->shrink_to_fit();
}

void KvlListModel::appendEmptyCells(const Trailing &trailing)
{
    if (trailing.empty()) return;
    std::string nuls;
    for (Entry &e : m_entries) {
        const auto it = std::lower_bound(trailing.begin(), trailing.end(), std::pair<quint64, quint32>{e.id, 0});
        if (it == trailing.end() || it->first != e.id) continue;
        nuls.assign(size_t(it->second) * (e.wide ? 2 : 1), '\0');
        spliceCells(e, qsizetype(e.bytes), 0, nuls.data(), qsizetype(nuls.size()));
    }
}
