#pragma once
// The entries and columns of one category: a plain in-memory model, the single source of
// truth that the category window displays. Positions of columns and entries are 1-based as
// everywhere in the program; cell 0 of an entry is its Text, cell j its SubItems(j).
//
// Storage is one vector of entries. An entry keeps its cells in one byte block, separated by
// NUL: one byte per character when every character has a narrow byte (Latin-1, with 0x80-0x9F
// standing for the Windows-1252 characters: "œ", "€", "’"…, so nearly all French text), else
// UTF-16. Entries read in bulk (appendPacked) point into large shared blocks, and entries read
// from a table held in memory (appendBorrowed) point into that table itself, their cells
// separated by the table's own "|"; either costs no allocation of its own until it changes. Keys of the usual form
// "k"/"z" + number are kept as numbers; only other keys cost a string. The key index holds
// only the entries whose key is not "k" + their position, so a freshly read or renumbered
// list needs no index at all.
//
// Failures (an invalid position, a duplicate key, an unknown key, a sub-item past the last
// column) throw KvlListError so that they reach the caller.
#include "CaracteresEtroits.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <stdexcept>
#include <vector>

class BlocOctets;

class KvlListError : public std::runtime_error
{
public:
    enum Code { InvalidPosition = 35600, DuplicateKey = 35602, UnknownKey = 35601, InvalidSubItem = 380 };
    KvlListError(Code code, const char *what) : std::runtime_error(what), m_code(code) {}
    Code code() const { return m_code; }
    [[noreturn]] static void badPosition() { throw KvlListError(InvalidPosition, "Index out of bounds"); }
    [[noreturn]] static void duplicateKey() { throw KvlListError(DuplicateKey, "Key is not unique in collection"); }

private:
    Code m_code;
};

struct KvlColumn
{
    QString Text;
    float Width = 1440.0f;   // twips
    QString Tag;             // pre-recorded texts joined by "|"
    QString Icon;            // "", "down" or "up"
    QString Key;
};

enum class KvlIcon : quint8 { None = 0, NoIco, Ico, IcoError };

class KvlListModel : public QObject
{
    Q_OBJECT
public:
    explicit KvlListModel(QObject *parent = nullptr);
    ~KvlListModel() override;

    // ---- list settings. A direct write stores a value and nothing more (readers and writers of
    // files); the setters below also keep the entries in order and tell the views.
    bool GridLines = false;
    bool Sorted = false;
    qint16 SortKey = 0;
    qint32 SortOrder = 0;   // 0 ascending, 1 descending
    qint32 View = 3;

    void setGridLines(bool on);
    // Turning sorting on sorts the entries at once; turning it off leaves them where they are
    // (an entry added then goes to the end).
    void setSorted(bool on);
    // New sort column (0-based) and order; the entries are sorted again while sorting is on.
    void setSort(int col0, int order);
    // Puts every entry in its sorted place when sorting is on: after a load, and after entries
    // were appended while sorting is on (paste, drop, a plug-in's rows). The sort is stable, so
    // entries already in order stay as they are and an added entry goes after its equals.
    void applySort();
    // A click on the header of column pos (1-based): that column becomes the sort column,
    // ascending, or the order flips when it already was; the header arrows follow; sorting on.
    void sortByColumnClick(int pos);

    // ---- columns
    int columnCount() const { return int(m_columns.size()); }
    // Read only: a column changes through the setters below, which the undo history records.
    const KvlColumn &column(int pos) const;
    // Inserts a column at pos (0 = append) with empty fields; returns its position.
    int addColumn(int pos = 0, const QString &key = QString(), const QString &text = QString(),
                  float width = -1.0f);
    void removeColumn(int pos);
    void clearColumns();
    // Moves a column's cells along with its header, in every entry.
    void moveColumn(int from, int to);
    void setColumnText(int pos, const QString &text);
    void setColumnWidth(int pos, float twips);
    void setColumnTag(int pos, const QString &tag);
    void setColumnIcon(int pos, const QString &icon);
    // The column tools, done on the entries' own bytes on every core with one reset of the
    // views; a step records each as columns taken out and put in, so it keeps the cells of the
    // columns replaced and no entry's content. Columns 1-based; the sort, lent and dependent
    // columns are the caller's to follow.
    // Inserts after column `col` a column `text` of `width` holding a copy of its cells.
    void duplicateColumn(int col, const QString &text, float width);
    // Cuts each cell of column `col` at the first `sep` (exact, case-sensitive; an empty one
    // never cuts): what follows it goes into a column `text` of `width` inserted after `col`.
    void splitColumn(int col, const QString &sep, const QString &text, float width);
    // Column `into`'s cell becomes itself, `sep` and column `from`'s cell (a missing cell
    // reads as empty); column `from` goes with its header.
    void mergeColumns(int into, int from, const QString &sep);

    // ---- entries
    int count() const { return int(m_entries.size()); }
    // Adds an entry at pos (0 = append) with an optional key; returns its position.
    int addEntry(int pos = 0, const QString &key = QString(), const QString &text = QString(),
                 KvlIcon icon = KvlIcon::None);
    // A removed current entry gives its place to the one that followed (the last when none
    // did), which the views make current and bring into sight.
    void removeEntry(int pos);
    // Removes every entry whose flag is set (flags indexed by position - 1), in one pass, as a
    // deletion does: the entry that followed the first removed one becomes the current entry
    // (the last when none followed), and the views bring it into sight.
    void removeEntries(const std::vector<bool> &remove);
    void clearEntries();

    QString text(int pos) const { return cell(pos, 0); }
    void setText(int pos, const QString &value) { setCell(pos, 0, value); }
    // SubItems(j): j from 1 to columnCount() - 1; a missing cell reads as empty.
    QString subItem(int pos, int j) const;
    void setSubItem(int pos, int j, const QString &value);
    // Cell by 0-based column index, no column-count check (readers of short entries).
    QString cell(int pos, int col) const;
    void setCell(int pos, int col, const QString &value);
    // Number of cells the entry actually holds (at least 1: its text).
    int cellCount(int pos) const;
    // Replaces all cells of an entry at once (the table reader, pastes).
    void setCells(int pos, const QStringList &cells);
    // The cells the entry holds, cellCount() of them.
    QStringList cells(int pos) const;
    // Calls f(column, cell) for each cell the entry holds, in order: a narrow cell of Latin-1
    // alone comes as a QLatin1StringView, any other as a QStringView. A view lasts for the call.
    template <class F>
    void forEachCell(int pos, F &&f) const
    {
        const Entry &e = entryAt(pos);
        if (e.wide) visitCells(reinterpret_cast<const char16_t *>(e.data), qsizetype(e.bytes / 2), char16_t(0), f);
        else visitCells(e.data, qsizetype(e.bytes), separator(e), f);
    }

    // An entry's cells as the list keeps them one byte a character (narrowChar), with the byte
    // between cells in *between; false for an entry kept in UTF-16.
    bool narrowCells(int pos, QByteArrayView *cells, char *between) const
    {
        const Entry &e = entryAt(pos);
        if (e.wide) return false;
        *cells = QByteArrayView(e.data, qsizetype(e.bytes));
        *between = separator(e);
        return true;
    }

    // The narrow form of a character: its byte, or -1 when the character has none.
    static int narrowByte(char16_t c) { return Etroits::octet(c); }
    // The character a narrow byte stands for.
    static char16_t narrowChar(quint8 b) { return Etroits::caractere(b); }

    QString tag(int pos) const;
    void setTag(int pos, const QString &tag);
    QString key(int pos) const;
    void setKey(int pos, const QString &key);
    // Position of the entry bearing the key; throws UnknownKey when none does.
    int positionOfKey(const QString &key) const;
    // Same, 0 when none.
    int findKey(const QString &key) const;
    // setKey without throwing: false (and nothing changed) when another entry bears the key.
    bool trySetKey(int pos, const QString &key);
    // Gives the entries, none of which has a key yet, the keys "k" + numbers[i] in turn; the
    // numbers must rise strictly (so no two keys are alike), else nothing changes and
    // DuplicateKey is thrown. The key index is made again only when a key is looked up, so a
    // list of half a million rows gets its keys in one pass.
    void setRisingKeys(const std::vector<int> &numbers);
    // Gives every entry the key "k" + its position, through temporary "z" keys, skipping the
    // steps that fail (see RenumeroterCles). Linear in the number of entries.
    void renumberKeys();

    KvlIcon smallIcon(int pos) const;
    QString smallIconKey(int pos) const;
    void setSmallIcon(int pos, KvlIcon icon);
    void setSmallIcon(int pos, const QString &key);
    // The picture rule: "noico" for an empty tag, "ico" when folder + tag is an existing file,
    // else "icoerror". A tag that is not a bare file name never becomes a path: "icoerror".
    static KvlIcon pictureIcon(const QString &folder, const QString &tag);
    // Sets the entry's small icon from its tag by the picture rule (folder ends with "/").
    void applyPictureRule(int pos, const QString &folder);

    // A number naming the entry for as long as the list lives: it follows the entry through
    // sorts, inserts and removals and is never given to another entry, so a window holding it
    // finds its entry again (or learns it is gone) whatever happened to the list meanwhile.
    quint64 entryId(int pos) const { return entryAt(pos).id; }
    // The number the newest entry got (0 before any): entries added later have greater ones.
    quint64 lastEntryId() const { return m_lastId; }
    // Position of the entry bearing that number, 0 when it is gone. One pass over the list.
    int positionOfEntryId(quint64 id) const;

    bool isSelected(int pos) const;
    void setSelected(int pos, bool selected);
    void selectAll(bool selected = true);
    int selectedCount() const { return m_selectedCount; }
    int firstSelected() const;
    // Asks the views to make the entry their current one and scroll it into view.
    void ensureVisible(int pos) { emit ensureVisibleRequested(pos); }

    // The current entry (the one with the focus), 0 for none. It follows its entry through
    // sorts, inserts and removals.
    int current() const { return m_current; }
    void setCurrent(int pos);

    // Sorts the entries by a column's text (the user's collation, French when the locale has
    // none, case-insensitive, digit runs by their value; stable); keys, tags, selection and the current entry go with
    // their entries. The settings are left as they are.
    void sortBy(int col0, int order);
    // Sorts texts in that same order (the order sortBy gives a column's texts), stable.
    static void sortTexts(QStringList &texts);

    // Bulk changes for readers: entries and columns change without per-item signals, then one
    // reset. Bulks nest; the reset comes when the outermost one ends.
    void beginBulk(int expected = 0);
    void appendRaw(const QStringList &cells, const QString &key, const QString &tag, KvlIcon icon);
    // Appends a copy of entry pos of another list, its cells past the first `cells` left out,
    // without converting them (a block is shared, not copied, when nothing is left out).
    void appendCopy(const KvlListModel &from, int pos, int cells, const QString &key, const QString &tag, KvlIcon icon);
    // Appends an entry whose cells the caller has packed already: NUL between cells and none
    // inside them, narrow bytes or (wide) UTF-16. The bytes are copied into the list's shared
    // blocks, so a reader spends no allocation per entry.
    void appendPacked(QByteArrayView packed, bool wide, const QString &key, const QString &tag, KvlIcon icon);
    // Appends the rows of a batch a plug-in packed (LotEmballe.h), in one bulk change, each with
    // its tag in `tags` at the same place (then the "ico" icon) or none. A row that lies outside
    // `cells`, or holds more cells than there are columns, is refused (thrown) with the rows
    // before it added; rows that are not whole records are refused whole. Returns the count.
    int appendPackedRows(QByteArrayView cells, QByteArrayView rows, const QStringList &tags);
    // Keeps a block for as long as entries may borrow from it (until clearEntries).
    void keepBlock(std::shared_ptr<const BlocOctets> block);
    // Appends an entry whose cells are borrowed, not copied, from a kept block: narrow bytes,
    // cells separated by "|", none holding a NUL.
    void appendBorrowed(const char *cells, qsizetype size, const QString &key, const QString &tag, KvlIcon icon);
    void endBulk();

    // ---- the undo history. While a journal is set, every change of the entries' content (cells,
    // picture tag and icon), of their number and place, and of the columns (names, pre-recorded
    // texts, their number and order) is recorded into it, each entry's earlier content at most
    // once. Views are not recorded: the selection, the current entry, the keys, the widths, the
    // sort and the grid (but a sort column follows its column through a replay, as it did through
    // the step). Removed entries move into the journal; they are not copied.
    class Journal;
    void setJournal(Journal *journal);
    // Takes the list back to where it was before the journal's changes (backwards), or forward
    // again, in one reset: removed entries return to their places, with the numbers they had
    // (entryId), added ones leave, changed ones get their other content. The list is then sorted
    // again when sorting is on, its keys are renumbered, and the entries the step touched that
    // are in the list are selected, the first of them current and in sight. Returns how many.
    int rejouer(Journal &journal, bool backwards);
    // The guard of the history: once armed (the category shown in its window, its history
    // begun), a change of content made while no journal records it is told by
    // changedOutsideStep, once until the next journal is set. Replays are not changes.
    void armGuard(bool armed) { m_guard = armed; }
    bool guardArmed() const { return m_guard; }
    // What the list holds in memory, roughly: its entries, their cells and the blocks it keeps.
    size_t memoryBytes() const;

signals:
    // A change of content no step recorded (see armGuard).
    void changedOutsideStep();
    // Views observe the model through these; "about" signals come before the change.
    void aboutToReset();
    void resetDone();
    void columnsAboutToChange();
    void columnsChanged();
    void entriesAboutToBeInserted(int first, int last);
    void entriesInserted(int first, int last);
    void entriesAboutToBeRemoved(int first, int last);
    void entriesRemoved(int first, int last);
    void entryChanged(int pos);
    void selectionChanged(int pos, bool selected);
    void selectionReset();
    void headerChanged(int pos);
    void ensureVisibleRequested(int pos);
    // GridLines or the sort settings changed through their setters.
    void settingsChanged();

private:
    // A million entries are a list's main cost: an entry takes 48 bytes, its cells a pointer and
    // a length (owned, or borrowed from a block the list keeps).
    struct Entry
    {
        Entry() = default;
        ~Entry()
        {
            if (!borrowed) delete[] data;
        }
        Entry(Entry &&o) noexcept { take(o); }
        Entry &operator=(Entry &&o) noexcept
        {
            if (this != &o) {
                if (!borrowed) delete[] data;
                take(o);
            }
            return *this;
        }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        const char *data = nullptr;        // cells separated by NUL ("|" when bars), narrow or UTF-16 (wide)
        std::unique_ptr<QString> tag;      // none when empty
        std::unique_ptr<QString> otherKey; // a key not of the form k<n>/z<n>
        quint64 id = 0;                    // see entryId()
        quint32 bytes = 0;                 // length of data
        qint32 keyNum = 0;
        char keyKind = 0;                  // 0 none, 'k', 'z', 'o' other
        KvlIcon icon = KvlIcon::None;
        bool selected : 1 = false;
        bool wide : 1 = false;
        bool borrowed : 1 = false;         // data lies in a block of the list, not owned
        bool bars : 1 = false;             // narrow cells separated by "|" (none holds a NUL)
        bool noted : 1 = false;            // its earlier content is in the journal being recorded
        // An entry out of the list, in a journal, has no key: keyNum holds its place instead
        // (where it stood, 1-based), so that the places cost nothing of their own.

    private:
        void take(Entry &o)
        {
            data = o.data;
            bytes = o.bytes;
            tag = std::move(o.tag);
            otherKey = std::move(o.otherKey);
            id = o.id;
            keyNum = o.keyNum;
            keyKind = o.keyKind;
            icon = o.icon;
            selected = o.selected;
            wide = o.wide;
            borrowed = o.borrowed;
            bars = o.bars;
            noted = o.noted;
            o.data = nullptr;
            o.bytes = 0;
            o.borrowed = false;
        }
    };
    static_assert(sizeof(Entry) <= 48);
    static char separator(const Entry &e) { return e.bars ? '|' : '\0'; }
    template <class T, class F>
    static void visitCells(const T *d, qsizetype n, T sep, F &f)
    {
        qsizetype start = 0;
        int col = 0;
        bool high = false;   // a narrow byte from 0x80 to 0x9F in this cell
        std::u16string wide;
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && d[i] != sep) {
                if constexpr (sizeof(T) == 1) high = high || (quint8(d[i]) & 0xE0) == 0x80;
                continue;
            }
            if constexpr (sizeof(T) == 1) {
                if (!high) {
                    f(col++, QLatin1StringView(d + start, i - start));
                } else {
                    wide.resize(size_t(i - start));
                    for (qsizetype k = start; k < i; ++k) wide[size_t(k - start)] = narrowChar(quint8(d[k]));
                    f(col++, QStringView(wide.data(), qsizetype(wide.size())));
                }
                high = false;
            } else {
                f(col++, QStringView(d + start, i - start));
            }
            start = i + 1;
        }
    }
    Entry &entryAt(int pos);
    const Entry &entryAt(int pos) const;
    static QString keyOf(const Entry &e);
    // Copies bytes into the list's shared blocks (freed with the entries); returns where.
    const char *emballer(QByteArrayView bytes);
    static void storeKey(Entry &e, const QString &key);
    static void storeCells(Entry &e, const QStringList &cells);
    static void setOwnedCells(Entry &e, char *data, size_t bytes, bool wide);
    static bool locateCell(const Entry &e, int col, qsizetype *start, qsizetype *len);
    static int countCells(const Entry &e);
    static void spliceCells(Entry &e, qsizetype at, qsizetype cut, const char *insert, qsizetype size);
    static void storeTag(Entry &e, const QString &tag);
    static QStringList cellsOf(const Entry &e);
    static QString cellOf(const Entry &e, int col);
    static void cellText(const Entry &e, int col0, std::u16string &out);
    static bool canonical(const Entry &e, int pos) { return e.keyKind == 'k' && e.keyNum == pos; }
    void indexKey(const Entry &e, int pos) const;
    void unindexKey(const Entry &e, int pos);
    int lookup(const Entry &probe) const;
    void ensureIndex() const;
    void invalidateIndex();
    void checkColumn(int pos) const;
    void insertEntry(int pos, Entry &&e);
    int lookupNum(char kind, qint32 num) const;
    void rekey(int pos, char kind, qint32 num);

    std::vector<KvlColumn> m_columns;
    std::vector<Entry> m_entries;
    // Blocks holding the cells of entries read in bulk, and blocks kept for the entries that
    // borrow from them. The last store is the one being filled; clearEntries starts a new one.
    // A store lives while an entry may point into it: the list's entries, or the entries a
    // journal holds (a journal keeps the stores of its list; a list given entries back by a
    // journal keeps the journal's stores).
    struct Store
    {
        std::vector<std::unique_ptr<BlocOctets>> blocks;
        std::vector<std::shared_ptr<const BlocOctets>> kept;
    };
    std::vector<std::shared_ptr<Store>> m_stores;
    Store &store() { return *m_stores.back(); }
    Journal *m_journal = nullptr;
    bool m_guard = false;
    bool m_guardTold = false;
    bool m_replaying = false;
    // A change no journal records: told once when the guard is armed.
    void unrecorded()
    {
        if (m_guard && !m_replaying && !m_guardTold) {
            m_guardTold = true;
            emit changedOutsideStep();
        }
    }
    // Journal helpers (KvlListModelJournal.cpp).
    static Entry copyContent(const Entry &e);
    static void swapContent(Entry &a, Entry &b);
    void noteContent(Entry &e);
    void noteColumns();
    void noteInserted(int pos, quint64 id);
    // Column changes of a step (KvlListModelColonnes.cpp): a column's cells taken out of every
    // entry that holds one, put back, or moved, as the step did them and as its replay undoes them.
    struct ColumnCells;
    void noteColumnOp(int kind, int col, int to, ColumnCells *cells);
    void takeColumnCells(int col, ColumnCells &out);
    void putColumnCells(int col, ColumnCells &cells);
    // A move leaves out the empty cells an entry had at its end; `trailing` (when given)
    // receives, by entry number, how many each entry had, which the way back puts again.
    using Trailing = std::vector<std::pair<quint64, quint32>>;
    void moveCells(int from, int to, int columns, Trailing *trailing = nullptr);
    static quint32 moveEntryCells(Entry &e, int from, int to, int columns);
    // Where each of the entry's cells lies: start and length in units.
    static void cellSpans(const Entry &e, std::vector<std::pair<qsizetype, qsizetype>> &cells);
    void appendEmptyCells(const Trailing &trailing);
    // The column tools' work (KvlListModelOutilsColonnes.cpp): a copy of a column's cells for
    // the journal, and every entry rebuilt from the cells `plan` gives it.
    struct NewCell;
    struct SepForms;
    // Several columns at once share the work of ordering the entries: (column, everyEntry), where
    // `everyEntry` gives an entry without the cell an empty one in the copy (the cells a merge
    // takes out, since it gives every entry the cell first).
    std::vector<std::unique_ptr<ColumnCells>> copyColumnsCells(const std::vector<std::pair<int, bool>> &cols) const;
    std::unique_ptr<ColumnCells> copyColumnCells(int col) const { return std::move(copyColumnsCells({{col, false}}).front()); }
    // A column's cells out of every entry, as a step does it (its replay goes through
    // takeColumnCells, which gives the same cells).
    void dropColumnCells(int col);
    void rebuildEntries(const SepForms &sep,
                        const std::function<bool(const Entry &, const std::vector<std::pair<qsizetype, qsizetype>> &,
                                                 std::vector<NewCell> &)> &plan);
    // Drops the stores no entry of the list points into any more (a journal keeps its own).
    void pruneStores();
    void restoreOrder(const std::vector<quint64> &order);
    Entry takeForJournal(Entry &e, int place);
    void adoptStores(const Journal &j);
    std::vector<Entry> extractIds(std::vector<quint64> ids);
    void insertAtPlaces(std::vector<Entry> &entries);
    int m_selectedCount = 0;
    int m_current = 0;
    int m_bulk = 0;   // depth of nested bulks
    quint64 m_lastId = 0;
    // key -> position for the entries whose key is not "k" + their position; rebuilt lazily
    // after inserts or removals in the middle. Keys "k"/"z" + number are indexed by number,
    // the rare others by text.
    mutable QHash<quint64, int> m_numIndex;
    mutable QHash<QString, int> m_otherIndex;
    mutable bool m_indexValid = true;
};

// What the changes of one step did to a list, to take them back or do them again. Entries added,
// entries removed (moved here with their places), the earlier content of the entries changed and
// the earlier columns; see KvlListModel::setJournal.
class KvlListModel::Journal
{
public:
    Journal();
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    bool empty() const { return m_ops.empty() && !m_columns; }
    // Entries the step added, removed, or changed in place (counted once each).
    int added() const;
    int removed() const;
    int changed() const;
    bool columnsChanged() const { return bool(m_columns); }
    // What the journal holds in memory now, roughly: the entries out of the list, the earlier
    // contents, a column's cells. The stores it keeps are counted apart (heldStores): several
    // journals keep the same one.
    size_t memoryBytes() const;
    // The stores the journal keeps alive that the list no longer holds: each one's identity and
    // its bytes.
    std::vector<std::pair<const void *, size_t>> heldStores(const KvlListModel &list) const;

private:
    friend class KvlListModel;
    // Entries added in a row: where the first went and their numbers; while out of the list,
    // the entries, each with its place.
    struct Added
    {
        int pos = 0;
        quint64 firstId = 0;
        int count = 0;
        std::vector<Entry> entries;
    };
    // Entries removed, in the order of their places (each entry's place in the list it left is
    // in its keyNum); while they are back in the list, their numbers instead.
    struct Removed
    {
        std::vector<Entry> entries;
        std::vector<quint64> ids;
    };
    // The other content of entries changed in place (each one's number in id), recorded on the
    // first change; swapped with the list's on each replay, where the step's sequence had it.
    struct Contents
    {
        std::vector<Entry> entries;
    };
    // A column inserted in the middle, removed, moved, or given other cells (a merge, a split).
    // Its cells, while they are out of the list, are one column's: an inserted column's while
    // the step is undone, a removed one's while it is done, a replaced one's other version.
    struct ColumnOp
    {
        enum Kind : quint8 { Insert, Remove, Move, Replace } kind = Insert;
        int col = 0;       // 0-based
        int to = 0;        // where a move took it, 0-based
        int columns = 0;   // the column count a move saw
        std::unique_ptr<ColumnCells> cells;
        Trailing trailing;   // a move's: the empty cells it took from the entries' ends
    };
    struct Op
    {
        std::unique_ptr<Added> added;
        std::unique_ptr<Removed> removed;
        std::unique_ptr<Contents> contents;
        std::unique_ptr<ColumnOp> column;
    };
    std::vector<Op> m_ops;
    Contents *m_openContents = nullptr;   // where entries noted now go, until a column changes
    std::unique_ptr<std::vector<KvlColumn>> m_columns;
    // The order of the entries as the step found them (their numbers), kept when the step took
    // the sort column away: undone, the sort comes back and with it exactly that order.
    std::vector<quint64> m_order;
    // The sort column names a column by its place: a step that changes the columns takes it along
    // (the column tools follow it), so a replay takes it back, with sorting on or off, unless the
    // user has sorted otherwise since.
    struct Tri
    {
        bool sorted = false;
        qint16 key = 0;
        bool operator==(const Tri &) const = default;
    };
    Tri m_triAvant, m_triApres;
    quint64 m_firstNew = 0;   // entries numbered above it were added during the step
    std::vector<std::shared_ptr<Store>> m_stores;
};

// One column's cells out of the list: for each entry that held the column, its number, the
// cell's bytes in the entry's own form (narrow or UTF-16) and which form that is.
struct KvlListModel::ColumnCells
{
    std::vector<quint64> ids;   // rising
    std::vector<quint32> ends;  // where each cell's bytes end in bytes
    std::vector<bool> wide;
    std::string bytes;
    size_t memoryBytes() const { return ids.capacity() * 8 + ends.capacity() * 4 + wide.capacity() / 8 + bytes.capacity(); }
    void clear()
    {
        std::vector<quint64>().swap(ids);
        std::vector<quint32>().swap(ends);
        std::vector<bool>().swap(wide);
        std::string().swap(bytes);
    }
};
