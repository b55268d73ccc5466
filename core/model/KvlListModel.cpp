// The list model's storage: entries with their cells in shared blocks (narrow or wide),
// selection and the bulk reads; the columns are in KvlListModelColonnes.cpp, the keys and their
// index in KvlListModelCles.cpp, the sorting in KvlListModelTri.cpp.
#include "KvlListModel.h"
#include "BlocOctets.h"
#include "Helpers.h"
#include "LotEmballe.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Start and length (in characters) of cell col inside a packed block; false when absent.
template <typename T>
bool locateIn(const T *d, qsizetype n, T sep, int col, qsizetype *start, qsizetype *len)
{
    qsizetype s = 0;
    for (int c = 0; c < col; ++c) {
        const T *p = std::find(d + s, d + n, sep);
        if (p == d + n) return false;
        s = (p - d) + 1;
    }
    const T *e = std::find(d + s, d + n, sep);
    *start = s;
    *len = (e - d) - s;
    return true;
}

bool isNarrow(const QString &s)
{
    for (QChar c : s)
        if (KvlListModel::narrowByte(c.unicode()) < 0) return false;
    return true;
}

// Larger blocks would leave more faulted in and unused at the end of a read.
constexpr size_t kMaxBlock = size_t(16) << 20;

} // namespace

bool KvlListModel::locateCell(const Entry &e, int col, qsizetype *start, qsizetype *len)
{
    if (e.wide)
        return locateIn(reinterpret_cast<const char16_t *>(e.data), qsizetype(e.bytes / 2), char16_t(0), col, start, len);
    return locateIn(e.data, qsizetype(e.bytes), separator(e), col, start, len);
}

int KvlListModel::countCells(const Entry &e)
{
    if (e.wide) {
        const auto *d = reinterpret_cast<const char16_t *>(e.data);
        return int(std::count(d, d + e.bytes / 2, char16_t(0))) + 1;
    }
    return int(std::count(e.data, e.data + e.bytes, separator(e))) + 1;
}

KvlListModel::KvlListModel(QObject *parent) : QObject(parent), m_stores{std::make_shared<Store>()} {}
KvlListModel::~KvlListModel() = default;

// ---------------------------------------------------------------- cell blocks

// A NUL inside a value would split the cell; it becomes a space.
void KvlListModel::storeCells(Entry &e, const QStringList &cs)
{
    bool narrow = true;
    qsizetype total = cs.isEmpty() ? 0 : cs.size() - 1;
    for (const QString &v : cs) {
        total += v.size();
        if (narrow && !isNarrow(v)) narrow = false;
    }
    const qsizetype bytes = narrow ? total : total * 2;
    if (quint64(bytes) > std::numeric_limits<quint32>::max()) throw std::bad_alloc();
    char *b = bytes ? new char[size_t(bytes)] : nullptr;
    if (narrow) {
        char *out = b;
        for (qsizetype i = 0; i < cs.size(); ++i) {
            if (i) *out++ = '\0';
            for (QChar c : cs[i]) *out++ = c.isNull() ? ' ' : char(narrowByte(c.unicode()));
        }
    } else {
        auto *out = reinterpret_cast<char16_t *>(b);
        for (qsizetype i = 0; i < cs.size(); ++i) {
            if (i) *out++ = 0;
            for (QChar c : cs[i]) *out++ = c.isNull() ? u' ' : c.unicode();
        }
    }
    setOwnedCells(e, b, size_t(bytes), !narrow);
}

// The entry's cells become data (new[]), in the NUL-separated form.
void KvlListModel::setOwnedCells(Entry &e, char *data, size_t bytes, bool wide)
{
    if (!e.borrowed) delete[] e.data;
    e.data = data;
    e.bytes = quint32(bytes);
    e.wide = wide;
    e.borrowed = false;
    e.bars = false;
}

// Replaces `cut` bytes at `at` by `size` bytes of insert, the entry then owning its cells in
// the NUL-separated form.
void KvlListModel::spliceCells(Entry &e, qsizetype at, qsizetype cut, const char *insert, qsizetype size)
{
    const size_t bytes = size_t(qsizetype(e.bytes) - cut + size);
    if (bytes > std::numeric_limits<quint32>::max()) throw std::bad_alloc();
    char *d = bytes ? new char[bytes] : nullptr;
    if (at) memcpy(d, e.data, size_t(at));
    if (size) memcpy(d + at, insert, size_t(size));
    const qsizetype tail = qsizetype(e.bytes) - at - cut;
    if (tail > 0) memcpy(d + at + size, e.data + at + cut, size_t(tail));
    if (e.bars) std::replace(d, d + bytes, '|', '\0');
    setOwnedCells(e, d, bytes, e.wide);
}

QStringList KvlListModel::cellsOf(const Entry &e)
{
    QStringList out;
    const int n = countCells(e);
    out.reserve(n);
    for (int c = 0; c < n; ++c) out.append(cellOf(e, c));
    return out;
}

QString KvlListModel::cellOf(const Entry &e, int col)
{
    qsizetype s, l;
    if (col < 0 || !locateCell(e, col, &s, &l)) return QString(QLatin1String(""));
    if (e.wide) return QString(reinterpret_cast<const QChar *>(e.data) + s, l);
    QString out = QString::fromLatin1(e.data + s, l);
    for (QChar &c : out)
        if ((c.unicode() & 0xFFE0) == 0x80) c = QChar(narrowChar(quint8(c.unicode())));
    return out;
}

void KvlListModel::setKey(int pos, const QString &key)
{
    if (!trySetKey(pos, key)) KvlListError::duplicateKey();
}

// ---------------------------------------------------------------- entries

KvlListModel::Entry &KvlListModel::entryAt(int pos)
{
    if (pos < 1 || pos > count()) KvlListError::badPosition();
    return m_entries[size_t(pos - 1)];
}

const KvlListModel::Entry &KvlListModel::entryAt(int pos) const
{
    if (pos < 1 || pos > count()) KvlListError::badPosition();
    return m_entries[size_t(pos - 1)];
}

// Inserts a prepared entry whose key was checked; keeps the index valid when appending.
void KvlListModel::insertEntry(int pos, Entry &&e)
{
    const bool atEnd = pos == count() + 1;
    if (!atEnd) invalidateIndex();
    e.id = ++m_lastId;
    m_entries.insert(m_entries.begin() + (pos - 1), std::move(e));
    if (m_journal) noteInserted(pos, m_lastId);
    else unrecorded();
    if (m_current >= pos) ++m_current;
    if (atEnd && m_indexValid) indexKey(m_entries.back(), pos);
    if (m_entries[size_t(pos - 1)].selected) ++m_selectedCount;
}

int KvlListModel::addEntry(int pos, const QString &key, const QString &text, KvlIcon icon)
{
    if (pos == 0) pos = count() + 1;
    if (pos < 1 || pos > count() + 1) KvlListError::badPosition();
    Entry e;
    storeKey(e, key);
    if (lookup(e) != 0) KvlListError::duplicateKey();
    storeCells(e, {text});
    e.icon = icon;
    if (!m_bulk) emit entriesAboutToBeInserted(pos, pos);
    insertEntry(pos, std::move(e));
    if (!m_bulk) emit entriesInserted(pos, pos);
    return pos;
}

void KvlListModel::removeEntry(int pos)
{
    Entry &e = entryAt(pos);
    // Views move their current row as the entry leaves: the rule below starts from ours.
    const int current = m_current;
    if (!m_bulk) emit entriesAboutToBeRemoved(pos, pos);
    if (e.selected) --m_selectedCount;
    if (pos == count() && m_indexValid) unindexKey(e, pos);
    else invalidateIndex();
    if (m_journal) {
        auto r = std::make_unique<Journal::Removed>();
        r->entries.push_back(takeForJournal(e, pos));
        m_journal->m_ops.push_back({nullptr, std::move(r), nullptr, nullptr});
    } else {
        unrecorded();
    }
    m_entries.erase(m_entries.begin() + (pos - 1));
    // The current entry gone, the one that followed takes its place, or the last entry when
    // none followed: the keys go on from there, as in a report list. Another current entry
    // stays (an entry taken back at once, a plug-in's removal, moves nothing).
    const bool moved = current == pos && count() > 0;
    m_current = current == pos ? qMin(pos, count()) : current > pos ? current - 1 : current;
    if (!m_bulk) {
        emit entriesRemoved(pos, pos);
        if (moved) emit ensureVisibleRequested(m_current);
    }
}

void KvlListModel::removeEntries(const std::vector<bool> &remove)
{
    if (!m_bulk) emit aboutToReset();
    // Recorded, the removed entries move into the journal, each with its place.
    std::unique_ptr<Journal::Removed> journal;
    if (m_journal) {
        journal = std::make_unique<Journal::Removed>();
        const size_t n = std::min(remove.size(), m_entries.size());
        journal->entries.reserve(size_t(std::count(remove.begin(), remove.begin() + qsizetype(n), true)));
    }
    size_t out = 0;
    size_t first = 0;   // where the first removed entry stood, 1-based; 0 for none
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i < remove.size() && remove[i]) {
            if (m_entries[i].selected) --m_selectedCount;
            if (first == 0) first = out + 1;
            if (journal) journal->entries.push_back(takeForJournal(m_entries[i], int(i + 1)));
            continue;
        }
        if (out != i) m_entries[out] = std::move(m_entries[i]);
        ++out;
    }
    if (out != m_entries.size()) {
        if (!m_journal) unrecorded();
        m_entries.resize(out);
        invalidateIndex();
        // Most of the list gone: its room goes too, so that a large deletion held by the
        // journal costs no more than the list did.
        if (m_entries.capacity() > 2 * out + 1024) m_entries.shrink_to_fit();
    }
    if (journal && !journal->entries.empty()) m_journal->m_ops.push_back({nullptr, std::move(journal), nullptr, nullptr});
    // The entry that followed the first removed one becomes the current one, or the last entry
    // when none followed: the keys go on from there, as in a report list.
    const bool moved = first > 0 && out > 0;
    if (moved) m_current = int(qMin(first, out));
    else if (first > 0) m_current = 0;
    if (!m_bulk) {
        emit resetDone();
        if (moved) emit ensureVisibleRequested(m_current);
    }
}

void KvlListModel::clearEntries()
{
    if (!m_bulk) emit aboutToReset();
    if (!m_journal && !m_entries.empty()) unrecorded();
    if (m_journal && !m_entries.empty()) {
        auto r = std::make_unique<Journal::Removed>();
        r->entries.reserve(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) r->entries.push_back(takeForJournal(m_entries[i], int(i + 1)));
        m_journal->m_ops.push_back({nullptr, std::move(r), nullptr, nullptr});
        // The entries keep pointing into the stores, which the journal holds.
        for (const auto &st : m_stores)
            if (std::find(m_journal->m_stores.begin(), m_journal->m_stores.end(), st) == m_journal->m_stores.end())
                m_journal->m_stores.push_back(st);
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_stores.assign(1, std::make_shared<Store>());
    m_selectedCount = 0;
    m_current = 0;
    m_numIndex.clear();
    m_otherIndex.clear();
    m_indexValid = true;
    if (!m_bulk) emit resetDone();
}

QString KvlListModel::cell(int pos, int col) const
{
    return cellOf(entryAt(pos), col);
}

void KvlListModel::setCell(int pos, int col, const QString &value)
{
    Entry &e = entryAt(pos);
    if (col < 0) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    QStringList cs = cellsOf(e);
    if (col >= cs.size()) {
        if (value.isEmpty()) return;   // a missing cell already reads as empty
        while (cs.size() <= col) cs.append(QString());
    }
    if (cs[col] != value) {
        if (m_journal) noteContent(e);
        else unrecorded();
    }
    cs[col] = value;
    storeCells(e, cs);
    if (!m_bulk) emit entryChanged(pos);
}

QString KvlListModel::subItem(int pos, int j) const
{
    const Entry &e = entryAt(pos);
    if (j < 1 || j > columnCount() - 1) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    return cellOf(e, j);
}

void KvlListModel::setSubItem(int pos, int j, const QString &value)
{
    entryAt(pos);
    if (j < 1 || j > columnCount() - 1) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
    setCell(pos, j, value);
}

int KvlListModel::cellCount(int pos) const
{
    const Entry &e = entryAt(pos);
    return countCells(e);
}

void KvlListModel::setCells(int pos, const QStringList &cs)
{
    Entry &e = entryAt(pos);
    if (m_journal) noteContent(e);
    else unrecorded();
    storeCells(e, cs.isEmpty() ? QStringList{QString()} : cs);
    if (!m_bulk) emit entryChanged(pos);
}

QStringList KvlListModel::cells(int pos) const
{
    return cellsOf(entryAt(pos));
}

QString KvlListModel::tag(int pos) const
{
    const Entry &e = entryAt(pos);
    return e.tag ? *e.tag : QString();
}

// Few entries have a picture: the others keep no string for it.
void KvlListModel::storeTag(Entry &e, const QString &tag)
{
    if (tag.isEmpty()) e.tag.reset();
    else if (e.tag) *e.tag = tag;
    else e.tag = std::make_unique<QString>(tag);
}

void KvlListModel::setTag(int pos, const QString &tag)
{
    Entry &e = entryAt(pos);
    if (tag != (e.tag ? *e.tag : QString())) {
        if (m_journal) noteContent(e);
        else unrecorded();
    }
    storeTag(e, tag);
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
    Entry &e = entryAt(pos);
    if (e.icon != icon) {
        if (m_journal) noteContent(e);
        else unrecorded();
    }
    e.icon = icon;
    if (!m_bulk) emit entryChanged(pos);
}

void KvlListModel::setSmallIcon(int pos, const QString &key)
{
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
    if (!isBareFileName(tag)) return KvlIcon::IcoError;
    return QFileInfo(folder + tag).isFile() ? KvlIcon::Ico : KvlIcon::IcoError;
}

void KvlListModel::applyPictureRule(int pos, const QString &folder)
{
    setSmallIcon(pos, pictureIcon(folder, tag(pos)));
}

int KvlListModel::positionOfEntryId(quint64 id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) return int(i + 1);
    return 0;
}

bool KvlListModel::isSelected(int pos) const
{
    return entryAt(pos).selected;
}

void KvlListModel::setSelected(int pos, bool selected)
{
    Entry &e = entryAt(pos);
    if (e.selected == selected) return;
    e.selected = selected;
    m_selectedCount += selected ? 1 : -1;
    if (!m_bulk) emit selectionChanged(pos, selected);
}

void KvlListModel::selectAll(bool selected)
{
    for (Entry &e : m_entries) e.selected = selected;
    m_selectedCount = selected ? count() : 0;
    if (!m_bulk) emit selectionReset();
}

int KvlListModel::firstSelected() const
{
    if (m_selectedCount == 0) return 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].selected) return int(i + 1);
    return 0;
}

void KvlListModel::setCurrent(int pos)
{
    m_current = (pos >= 1 && pos <= count()) ? pos : 0;
}

// The text of a cell in UTF-16, empty when the entry has no such cell.
void KvlListModel::cellText(const Entry &e, int col0, std::u16string &out)
{
    qsizetype s = 0, l = 0;
    if (!locateCell(e, col0, &s, &l)) l = 0;
    out.resize(size_t(l));
    if (e.wide) {
        std::copy_n(reinterpret_cast<const char16_t *>(e.data) + s, l, out.data());
    } else {
        const char *src = e.data + s;
        for (qsizetype k = 0; k < l; ++k) out[size_t(k)] = narrowChar(quint8(src[k]));
    }
}

void KvlListModel::setGridLines(bool on)
{
    GridLines = on;
    emit settingsChanged();
}

void KvlListModel::beginBulk(int expected)
{
    if (m_bulk++ == 0) emit aboutToReset();
    if (expected <= 0) return;
    m_entries.reserve(m_entries.size() + size_t(expected));
    // The room reserved for a large read is faulted in at once, on huge pages where the system
    // allows, rather than one trap per page as entries are appended.
    prefaultRoom(m_entries.data() + m_entries.size(), (m_entries.capacity() - m_entries.size()) * sizeof(Entry));
}

void KvlListModel::appendRaw(const QStringList &cs, const QString &key, const QString &tag, KvlIcon icon)
{
    Entry e;
    storeKey(e, key);
    if (lookup(e) != 0) KvlListError::duplicateKey();
    storeCells(e, cs.isEmpty() ? QStringList{QString()} : cs);
    storeTag(e, tag);
    e.icon = icon;
    insertEntry(count() + 1, std::move(e));
}

const char *KvlListModel::emballer(QByteArrayView bytes)
{
    const size_t need = size_t(bytes.size()) + 1;   // a wide block stays aligned on 2 bytes
    auto &m_blocks = store().blocks;
    if (m_blocks.empty() || m_blocks.back()->capacity() - m_blocks.back()->used < need) {
        if (!m_blocks.empty()) m_blocks.back()->trim();
        // Blocks grow with the list: few of them for a large read, little unused for a small one.
        const size_t previous = m_blocks.empty() ? 0 : m_blocks.back()->capacity();
        m_blocks.push_back(std::make_unique<BlocOctets>(std::max({need, std::min(previous * 2, kMaxBlock), BlocOctets::kHugePage})));
    }
    BlocOctets &b = *m_blocks.back();
    b.used = (b.used + 1) & ~size_t(1);
    char *d = b.data() + b.used;
    if (!bytes.isEmpty()) memcpy(d, bytes.data(), size_t(bytes.size()));
    b.used += size_t(bytes.size());
    return d;
}

void KvlListModel::appendCopy(const KvlListModel &from, int pos, int cells, const QString &key, const QString &tag,
                              KvlIcon icon)
{
    const Entry &src = from.entryAt(pos);
    Entry e;
    storeKey(e, key);
    if (lookup(e) != 0) KvlListError::duplicateKey();
    // Copied, cells past the first `cells` left out: the other list's block may go first.
    qsizetype s = 0, l = 0;
    size_t bytes = src.bytes;
    if (cells > 0 && locateCell(src, cells - 1, &s, &l) && size_t((s + l) * (src.wide ? 2 : 1)) < bytes)
        bytes = size_t((s + l) * (src.wide ? 2 : 1));
    // Into the list's own blocks: a search copying half a million rows spends no allocation
    // per row.
    e.data = emballer(QByteArrayView(src.data, qsizetype(bytes)));
    e.bytes = quint32(bytes);
    e.wide = src.wide;
    e.borrowed = true;
    e.bars = src.bars;
    storeTag(e, tag);
    e.icon = icon;
    insertEntry(count() + 1, std::move(e));
}

void KvlListModel::appendPacked(QByteArrayView packed, bool wide, const QString &key, const QString &tag,
                                KvlIcon icon)
{
    Entry e;
    storeKey(e, key);
    if (lookup(e) != 0) KvlListError::duplicateKey();
    e.data = emballer(packed);
    e.bytes = quint32(packed.size());
    e.wide = wide;
    e.borrowed = true;
    storeTag(e, tag);
    e.icon = icon;
    insertEntry(count() + 1, std::move(e));
}

int KvlListModel::appendPackedRows(QByteArrayView cells, QByteArrayView rows, const QStringList &tags)
{
    constexpr qsizetype size = sizeof(LotEmballe::Rang);
    if (rows.size() % size) throw std::invalid_argument("not a list of packed rows");
    const int columns = std::max(1, columnCount());
    struct Bulk
    {
        KvlListModel *list;
        ~Bulk() { list->endBulk(); }
    } bulk{this};
    beginBulk();
    const qsizetype n = rows.size() / size;
    for (qsizetype i = 0; i < n; ++i) {
        LotEmballe::Rang r;
        memcpy(&r, rows.data() + i * size, size_t(size));
        if (qint64(r.debut) + qint64(r.octets) > cells.size() || (r.large && (r.debut % 2 || r.octets % 2)))
            throw std::invalid_argument("a packed row out of its bytes");
        const char *d = cells.data() + r.debut;
        // The cells are told by their separators: a row cannot claim fewer than it holds.
        qsizetype separators = 0;
        if (r.large) {
            for (quint32 k = 0; k < r.octets; k += 2) separators += (d[k] | d[k + 1]) == 0;
        } else {
            for (const char *p = d, *end = d + r.octets; (p = static_cast<const char *>(memchr(p, 0, size_t(end - p)))); ++p)
                ++separators;
        }
        if (separators >= columns) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
        const QString tag = tags.value(i);
        appendPacked(QByteArrayView(d, r.octets), r.large != 0, QString(), tag, tag.isEmpty() ? KvlIcon::None : KvlIcon::Ico);
    }
    return int(n);
}

void KvlListModel::keepBlock(std::shared_ptr<const BlocOctets> block)
{
    if (block) store().kept.push_back(std::move(block));
}

void KvlListModel::appendBorrowed(const char *cells, qsizetype size, const QString &key, const QString &tag,
                                  KvlIcon icon)
{
    Entry e;
    storeKey(e, key);
    if (lookup(e) != 0) KvlListError::duplicateKey();
    e.data = cells;
    e.bytes = quint32(size);
    e.borrowed = true;
    e.bars = true;
    storeTag(e, tag);
    e.icon = icon;
    insertEntry(count() + 1, std::move(e));
}

void KvlListModel::endBulk()
{
    if (m_bulk == 0) return;
    if (--m_bulk == 0) {
        if (!store().blocks.empty()) store().blocks.back()->trim();
        emit resetDone();
    }
}

#include "moc_KvlListModel.cpp"
