/*
 * Holds a list of entries and an ordered set of column headers, all addressed by 1-based
 * positions; a bad position raises KvlListError. Each entry has text cells, an optional key, a
 * tag, an icon and a selected flag. The cells live in one string separated by NUL characters,
 * which locate and countCells walk. A key is stored either as a kind letter with a number or as a
 * heap string, and a lazily rebuilt index maps keys to positions; a change that shifts positions
 * calls invalidateIndex instead of updating it. Changes emit signals before and after, but inside
 * beginBulk/endBulk per-entry signals are held back and appendRaw fills the list under one reset.
 */
#include "KvlListModel.h"

#include <QCollator>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace {

// NUL can serve as the separator because clean removes it from every value stored, so it never
// occurs inside a cell.
constexpr QChar kSep = QChar(0);

// The kind letter goes in bits 32 to 39 and the number in the low 32 bits, so "k5" and "z5" get
// different keys: 'k' with 5 gives 0x6B00000005.
quint64 packKey(char kind, qint32 num)
{
    return (quint64(quint8(kind)) << 32) | quint32(num);
}

// Finds the start and length of cell col inside the packed cells; false when absent.
bool locate(const QString &cells, int col, qsizetype *start, qsizetype *len)
{
    // A null string holds no cell at all, while an empty one holds one empty cell. For the cells
    // a, b, c (five characters with the two NULs), col 1 gives start 2 and length 1, and col 3
    // gives false.
    if (cells.isNull()) return false;
    qsizetype s = 0;
    for (int c = 0; c < col; ++c) {
        qsizetype i = cells.indexOf(kSep, s);
        if (i < 0) return false;
        s = i + 1;
    }
    qsizetype e = cells.indexOf(kSep, s);
    *start = s;
    *len = (e < 0 ? cells.size() : e) - s;
    return true;
}

int countCells(const QString &cells)
{
    // Each separator adds one cell, so an empty but non-null string counts 1 and a null one 0.
    return cells.isNull() ? 0 : int(cells.count(kSep)) + 1;
}

// A NUL inside a value would split the cell; it becomes a space.
QString clean(const QString &v)
{
    if (!v.contains(kSep)) return v;
    QString c = v;
    c.replace(kSep, QChar(u' '));
    return c;
}

} // namespace

KvlListModel::KvlListModel(QObject *parent) : QObject(parent) {}
KvlListModel::~KvlListModel() = default;

// ---------------------------------------------------------------- columns

void KvlListModel::checkColumn(int pos) const
{
    // Column positions run from 1 to columnCount; both column() overloads, and through them the
    // setColumn methods, check here.
    if (pos < 1 || pos > columnCount())
        throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
}

const KvlColumn &KvlListModel::column(int pos) const
{
    checkColumn(pos);
    return m_columns[size_t(pos - 1)];
}

KvlColumn &KvlListModel::column(int pos)
{
    checkColumn(pos);
    return m_columns[size_t(pos - 1)];
}

int KvlListModel::addColumn(int pos, const QString &key, const QString &text, float width)
{
    // Position 0 appends; any other position may be from 1 to one past the last column. An empty
    // key is never checked, so any number of columns may have none.
    if (pos == 0) pos = columnCount() + 1;
    if (pos < 1 || pos > columnCount() + 1)
        throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
    if (!key.isEmpty())
        for (const KvlColumn &c : m_columns)
            if (c.Key == key) throw KvlListError(KvlListError::DuplicateKey, "Key is not unique in collection");
    emit columnsAboutToChange();
    KvlColumn c;
    c.Key = key;
    c.Text = text;
    // A negative width keeps the default Width of KvlColumn.
    if (width >= 0) c.Width = width;
    m_columns.insert(m_columns.begin() + (pos - 1), c);
    // A column inserted before others shifts the cells of the entries that hold them.
    if (pos <= columnCount() - 1) {
        // The new column's cell index is pos - 1. A separator put at the start of that cell shifts
        // it and every later cell right and leaves an empty cell: a, b with a column inserted at 2
        // becomes a, (empty), b. Entries with fewer cells need nothing, as a missing cell reads
        // empty.
        for (Entry &e : m_entries) {
            qsizetype s, l;
            if (locate(e.cells, pos - 1, &s, &l)) e.cells.insert(s, kSep);
        }
    }
    emit columnsChanged();
    return pos;
}

void KvlListModel::removeColumn(int pos)
{
    checkColumn(pos);
    emit columnsAboutToChange();
    m_columns.erase(m_columns.begin() + (pos - 1));
    for (Entry &e : m_entries) {
        qsizetype s, l;
        if (!locate(e.cells, pos - 1, &s, &l)) continue;
        // The three cases keep exactly one separator between the remaining cells. For a, b, c,
        // dropping cell b removes b and the NUL after it, and dropping cell c removes the NUL
        // before it. An entry holding only that cell is left null, with no cell.
        if (s + l < e.cells.size()) e.cells.remove(s, l + 1);       // cell and its separator
        else if (s > 0) e.cells.remove(s - 1, l + 1);                // last cell: separator before
        else e.cells = QString();                                    // the only cell
    }
    emit columnsChanged();
}

void KvlListModel::clearColumns()
{
    emit columnsAboutToChange();
    // Only the headers go; the entries keep their cells.
    m_columns.clear();
    emit columnsChanged();
}

void KvlListModel::moveColumn(int from, int to)
{
    checkColumn(from);
    checkColumn(to);
    if (from == to) return;
    emit columnsAboutToChange();
    KvlColumn c = m_columns[size_t(from - 1)];
    m_columns.erase(m_columns.begin() + (from - 1));
    m_columns.insert(m_columns.begin() + (to - 1), c);
    const int n = columnCount();
    // Each entry is padded to the column count so the move lands at the right index, then trailing
    // empty cells are trimmed down to one. Cells a with 3 columns, moving 1 to 3, become (empty),
    // (empty), a. An entry whose cells read as empty is skipped.
    for (int p = 1; p <= count(); ++p) {
        QStringList cs = cells(p);
        if (cs.isEmpty()) continue;
        while (cs.size() < n) cs.append(QString());
        cs.move(from - 1, to - 1);
        while (!cs.isEmpty() && cs.size() > 1 && cs.last().isEmpty()) cs.removeLast();
        m_entries[size_t(p - 1)].cells = cs.join(kSep);
    }
    emit columnsChanged();
}

void KvlListModel::setColumnText(int pos, const QString &text)
{
    column(pos).Text = text;
    emit headerChanged(pos);
}

void KvlListModel::setColumnWidth(int pos, float twips)
{
    column(pos).Width = twips;
    emit headerChanged(pos);
}

void KvlListModel::setColumnTag(int pos, const QString &tag)
{
    column(pos).Tag = tag;
}

void KvlListModel::setColumnIcon(int pos, const QString &icon)
{
    column(pos).Icon = icon;
    emit headerChanged(pos);
}

// ---------------------------------------------------------------- keys

QString KvlListModel::keyOf(const Entry &e)
{
    // Kind 0 means the entry has no key.
    switch (e.keyKind) {
    case 'k':
    case 'z':
        return QChar(QLatin1Char(e.keyKind)) + QString::number(e.keyNum);
    case 'o':
        return *e.otherKey;
    default:
        return QString();
    }
}

void KvlListModel::storeKey(Entry &e, const QString &key)
{
    e.otherKey.reset();
    e.keyKind = 0;
    e.keyNum = 0;
    // An empty key leaves the entry unkeyed, so it is never indexed and never clashes.
    if (key.isEmpty()) return;
    const QChar first = key[0];
    // The compact form is used only when keyOf gives the same text back: k or z, then one to nine
    // ASCII digits without a leading zero. "k12" becomes kind 'k' with 12, while "k012", "k0" and
    // "kx" take the 'o' form. isDigit alone would also accept other scripts' digits, hence the
    // check against '9'.
    if ((first == u'k' || first == u'z') && key.size() >= 2 && key.size() <= 10 && key[1] != u'0') {
        bool ok = true;
        for (qsizetype i = 1; i < key.size(); ++i)
            if (!key[i].isDigit() || key[i].unicode() > '9') ok = false;
        qint64 n = ok ? QStringView(key).mid(1).toLongLong(&ok) : 0;
        if (ok && n > 0 && n <= 0x7fffffff) {
            e.keyKind = char(first.unicode());
            e.keyNum = qint32(n);
            return;
        }
    }
    e.keyKind = 'o';
    e.otherKey = std::make_unique<QString>(key);
}

void KvlListModel::indexKey(const Entry &e, int pos) const
{
    // Unkeyed entries are not indexed; for two entries with the same key, the position stored last
    // wins.
    if (e.keyKind == 'k' || e.keyKind == 'z') m_numIndex[packKey(e.keyKind, e.keyNum)] = pos;
    else if (e.keyKind == 'o') m_otherIndex.insert(*e.otherKey, pos);
}

void KvlListModel::unindexKey(const Entry &e)
{
    if (e.keyKind == 'k' || e.keyKind == 'z') m_numIndex.erase(packKey(e.keyKind, e.keyNum));
    else if (e.keyKind == 'o') m_otherIndex.remove(*e.otherKey);
}

void KvlListModel::ensureIndex() const
{
    // The index is rebuilt in one pass on the first lookup after anything invalidated it, so a run
    // of inserts costs one rebuild, not one each.
    if (m_indexValid) return;
    m_numIndex.clear();
    m_otherIndex.clear();
    m_numIndex.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) indexKey(m_entries[i], int(i + 1));
    m_indexValid = true;
}

int KvlListModel::lookup(const Entry &probe) const
{
    ensureIndex();
    if (probe.keyKind == 'k' || probe.keyKind == 'z') {
        auto it = m_numIndex.find(packKey(probe.keyKind, probe.keyNum));
        return it == m_numIndex.end() ? 0 : it->second;
    }
    // Position 0 is never valid, so it stands for "not found"; a probe without a key is never
    // found.
    if (probe.keyKind == 'o') return m_otherIndex.value(*probe.otherKey, 0);
    return 0;
}

int KvlListModel::findKey(const QString &key) const
{
    if (key.isEmpty()) return 0;
    // The key is parsed into a probe entry so that lookup compares the same compact form that
    // indexKey stored: "k5" is searched in m_numIndex, not in m_otherIndex.
    Entry probe;
    storeKey(probe, key);
    return lookup(probe);
}

int KvlListModel::positionOfKey(const QString &key) const
{
    int p = findKey(key);
    if (p == 0) throw KvlListError(KvlListError::UnknownKey, "Element not found");
    return p;
}

QString KvlListModel::key(int pos) const
{
    return keyOf(entryAt(pos));
}

void KvlListModel::setKey(int pos, const QString &key)
{
    Entry &e = entryAt(pos);
    Entry probe;
    storeKey(probe, key);
    // The duplicate check runs before anything changes, so a thrown DuplicateKey leaves the entry
    // as it was. Setting the key an entry already has returns at once, and an empty key skips the
    // check and clears the key.
    if (probe.keyKind) {
        int other = lookup(probe);
        if (other == pos) return;
        if (other != 0) throw KvlListError(KvlListError::DuplicateKey, "Key is not unique in collection");
    }
    // With a valid index the old key is dropped and the new one added in place; an invalid index
    // is rebuilt on the next lookup anyway.
    if (m_indexValid) unindexKey(e);
    storeKey(e, key);
    if (m_indexValid) indexKey(e, pos);
}

// ---------------------------------------------------------------- entries

KvlListModel::Entry &KvlListModel::entryAt(int pos)
{
    if (pos < 1 || pos > count()) throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
    return m_entries[size_t(pos - 1)];
}

const KvlListModel::Entry &KvlListModel::entryAt(int pos) const
{
    if (pos < 1 || pos > count()) throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
    return m_entries[size_t(pos - 1)];
}

int KvlListModel::addEntry(int pos, const QString &key, const QString &text, KvlIcon icon)
{
    // Position 0 appends. The key is checked before any signal, so a duplicate throws with the
    // list untouched.
    if (pos == 0) pos = count() + 1;
    if (pos < 1 || pos > count() + 1) throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
    Entry e;
    storeKey(e, key);
    if (e.keyKind && lookup(e) != 0)
        throw KvlListError(KvlListError::DuplicateKey, "Key is not unique in collection");
    e.cells = clean(text);
    // A null text becomes an empty one, so every entry added here holds one cell, which cells()
    // reads as an empty list.
    if (e.cells.isNull()) e.cells = QLatin1String("");
    e.icon = icon;
    if (!m_bulk) emit entriesAboutToBeInserted(pos, pos);
    // Appending shifts no other entry, so the index takes the new key in place; inserting anywhere
    // else moves every later position and the index is dropped.
    const bool atEnd = pos == count() + 1;
    m_entries.insert(m_entries.begin() + (pos - 1), std::move(e));
    if (atEnd && m_indexValid) indexKey(m_entries[size_t(pos - 1)], pos);
    else invalidateIndex();
    if (!m_bulk) emit entriesInserted(pos, pos);
    return pos;
}

void KvlListModel::removeEntry(int pos)
{
    Entry &e = entryAt(pos);
    emit entriesAboutToBeRemoved(pos, pos);
    if (e.selected) --m_selectedCount;
    // Only removing the last entry leaves other positions unchanged; m_selectedCount is kept in
    // step before the entry goes.
    const bool atEnd = pos == count();
    if (atEnd && m_indexValid) unindexKey(e);
    else invalidateIndex();
    m_entries.erase(m_entries.begin() + (pos - 1));
    emit entriesRemoved(pos, pos);
}

void KvlListModel::removeEntries(const std::vector<bool> &remove)
{
    emit aboutToReset();
    size_t out = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // remove is read by 0-based entry index, and entries past its end are kept. Kept entries
        // move down in place in their order: four entries with remove = {false, true} keep entries
        // 1, 3 and 4.
        if (i < remove.size() && remove[i]) {
            if (m_entries[i].selected) --m_selectedCount;
            continue;
        }
        if (out != i) m_entries[out] = std::move(m_entries[i]);
        ++out;
    }
    m_entries.resize(out);
    invalidateIndex();
    emit resetDone();
}

void KvlListModel::clearEntries()
{
    emit aboutToReset();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_selectedCount = 0;
    m_numIndex.clear();
    m_otherIndex.clear();
    // An empty list's index is complete as it stands.
    m_indexValid = true;
    emit resetDone();
}

QString KvlListModel::cell(int pos, int col) const
{
    const Entry &e = entryAt(pos);
    qsizetype s, l;
    // col is a 0-based cell index, 0 being the entry's first cell; a negative or missing cell
    // gives an empty, non-null string.
    if (col < 0 || !locate(e.cells, col, &s, &l)) return QString(QLatin1String(""));
    return e.cells.mid(s, l);
}

void KvlListModel::setCell(int pos, int col, const QString &value)
{
    Entry &e = entryAt(pos);
    if (col < 0) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    const QString v = clean(value);
    int have = countCells(e.cells);
    // A null cell string, as removeColumn can leave, is first turned into one empty cell.
    if (have == 0) {
        e.cells = QLatin1String("");
        have = 1;
    }
    // Writing past the last cell appends the separators it needs. Cells a with col 3 and value x
    // gain three NULs, and x then fills cell 3 to give a, (empty), (empty), x. An empty value past
    // the end is dropped.
    if (col >= have) {
        if (v.isEmpty()) return;   // a missing cell already reads as empty
        e.cells.append(QString(col - have + 1, kSep));
    }
    qsizetype s, l;
    locate(e.cells, col, &s, &l);
    e.cells.replace(s, l, v);
    if (!m_bulk) emit entryChanged(pos);
}

QString KvlListModel::subItem(int pos, int j) const
{
    // Sub-items are cells 1 to columnCount - 1. entryAt runs first, so a bad position raises
    // InvalidPosition before a bad index raises InvalidSubItem.
    if (j < 1 || j > columnCount() - 1) {
        entryAt(pos);
        throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    }
    return cell(pos, j);
}

void KvlListModel::setSubItem(int pos, int j, const QString &value)
{
    if (j < 1 || j > columnCount() - 1) {
        entryAt(pos);
        throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    }
    setCell(pos, j, value);
}

int KvlListModel::cellCount(int pos) const
{
    return countCells(entryAt(pos).cells);
}

void KvlListModel::setCells(int pos, const QStringList &cs)
{
    Entry &e = entryAt(pos);
    QStringList c;
    c.reserve(cs.size());
    for (const QString &v : cs) c.append(clean(v));
    // An empty list stores one empty cell, as addEntry does.
    e.cells = c.isEmpty() ? QString(QLatin1String("")) : c.join(kSep);
    if (!m_bulk) emit entryChanged(pos);
}

QStringList KvlListModel::cells(int pos) const
{
    const Entry &e = entryAt(pos);
    // Without this check an empty string would split into one empty cell; an entry with one empty
    // cell and one with none both give an empty list.
    if (e.cells.isEmpty()) return {};
    return e.cells.split(kSep);
}

QString KvlListModel::tag(int pos) const
{
    return entryAt(pos).tag;
}

void KvlListModel::setTag(int pos, const QString &tag)
{
    entryAt(pos).tag = tag;
    if (!m_bulk) emit entryChanged(pos);
}

KvlIcon KvlListModel::smallIcon(int pos) const
{
    return entryAt(pos).icon;
}

QString KvlListModel::smallIconKey(int pos) const
{
    switch (smallIcon(pos)) {
    case KvlIcon::NoIco: return QStringLiteral("noico");
    case KvlIcon::Ico: return QStringLiteral("ico");
    case KvlIcon::IcoError: return QStringLiteral("icoerror");
    default: return QString();
    }
}

void KvlListModel::setSmallIcon(int pos, KvlIcon icon)
{
    entryAt(pos).icon = icon;
    if (!m_bulk) emit entryChanged(pos);
}

void KvlListModel::setSmallIcon(int pos, const QString &key)
{
    // An empty key clears the icon to None; an unknown non-empty key throws and leaves the entry
    // unchanged.
    KvlIcon icon = KvlIcon::None;
    if (key == QLatin1String("noico")) icon = KvlIcon::NoIco;
    else if (key == QLatin1String("ico")) icon = KvlIcon::Ico;
    else if (key == QLatin1String("icoerror")) icon = KvlIcon::IcoError;
    else if (!key.isEmpty()) throw KvlListError(KvlListError::UnknownKey, "Element not found");
    setSmallIcon(pos, icon);
}

KvlIcon KvlListModel::pictureIcon(const QString &folder, const QString &tag)
{
    if (tag.isEmpty()) return KvlIcon::NoIco;
    // folder and tag are joined as they are, so folder must end with a separator.
    return QFileInfo::exists(folder + tag) ? KvlIcon::Ico : KvlIcon::IcoError;
}

bool KvlListModel::isSelected(int pos) const
{
    return entryAt(pos).selected;
}

void KvlListModel::setSelected(int pos, bool selected)
{
    Entry &e = entryAt(pos);
    // An unchanged flag emits nothing and keeps m_selectedCount, which counts the selected
    // entries.
    if (e.selected == selected) return;
    e.selected = selected;
    m_selectedCount += selected ? 1 : -1;
    emit selectionChanged(pos, selected);
}

void KvlListModel::selectAll(bool selected)
{
    for (Entry &e : m_entries) e.selected = selected;
    m_selectedCount = selected ? count() : 0;
    emit selectionReset();
}

int KvlListModel::firstSelected() const
{
    // The count spares a scan when nothing is selected.
    if (m_selectedCount == 0) return 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].selected) return int(i + 1);
    return 0;
}

void KvlListModel::sortBy(int col0, int order)
{
    const size_t n = m_entries.size();
    // Each entry's sort key is computed once, so the comparisons don't repeat the collation; col0
    // is a 0-based cell index, and a missing cell sorts as empty text.
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const QString &cs = m_entries[i].cells;
        qsizetype s, l;
        keys.push_back(coll.sortKey(locate(cs, col0, &s, &l) ? cs.mid(s, l) : QString()));
    }
    std::vector<size_t> idx(n);
    std::iota(idx.begin(), idx.end(), size_t(0));
    // Sorting indices with a stable sort keeps entries with equal keys in their current order in
    // either direction, since both comparisons are strict. order 1 sorts descending; any other
    // value sorts ascending.
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        int c = keys[a].compare(keys[b]);
        return order == 1 ? c > 0 : c < 0;
    });
    emit aboutToReset();
    std::vector<Entry> sorted;
    sorted.reserve(n);
    // Positions change, so the index is dropped; selection flags travel with their entries.
    for (size_t i : idx) sorted.push_back(std::move(m_entries[i]));
    m_entries.swap(sorted);
    invalidateIndex();
    emit resetDone();
}

void KvlListModel::beginBulk(int expected)
{
    // This aboutToReset is matched by resetDone in endBulk. Between them addEntry and the setters
    // emit no per-entry signal, and appendRaw emits none at all.
    emit aboutToReset();
    m_bulk = true;
    if (expected > 0) m_entries.reserve(m_entries.size() + size_t(expected));
}

void KvlListModel::appendRaw(const QStringList &cs, const QString &key, const QString &tag, KvlIcon icon)
{
    Entry e;
    storeKey(e, key);
    QString joined;
    // The buffer holds all cell texts plus one separator per cell, one more than needed, so the
    // join never reallocates; squeeze then drops the spare capacity.
    qsizetype total = cs.size();
    for (const QString &v : cs) total += v.size();
    joined.reserve(total);
    for (qsizetype i = 0; i < cs.size(); ++i) {
        if (i) joined += kSep;
        joined += clean(cs[i]);
    }
    // A null join (no cells) becomes one empty cell. appendRaw checks no key for duplicates and
    // invalidates the index, which is rebuilt once on the next lookup.
    if (joined.isNull()) joined = QLatin1String("");
    joined.squeeze();
    e.cells = std::move(joined);
    e.tag = tag;
    e.icon = icon;
    m_entries.push_back(std::move(e));
    invalidateIndex();
}

void KvlListModel::endBulk()
{
    m_bulk = false;
    emit resetDone();
}
