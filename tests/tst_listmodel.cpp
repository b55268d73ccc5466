/*
 * Unit tests for KvlListModel and for the KvlClass category object that wraps it. Most tests build
 * a list with fixture(), change it through the model's public calls, and read it back with keys()
 * or texts(). The areas covered are key renumbering, error codes, cells stored by the list, cells
 * packed by a reader or borrowed from a table in memory, column edits, selection, view signals,
 * stable multi-threaded sorting, sort settings, loading a sorted table, the picture rule and the
 * category's properties. Entry positions are 1-based throughout. Within an entry, cell index 0 is
 * the entry's text, while sub-item index 1 is the second column.
 */
#include "BlocOctets.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TextCodec.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using Op = std::function<void(KvlListModel &)>;
// Registers the std::function operation type so that errors_data() can store it in a QTest data
// column and errors() can fetch it.
Q_DECLARE_METATYPE(Op)

namespace {
// Declared ahead because several tests call it before its definition further down. Reading column
// 0 gives each entry's own text.
QStringList texts(const KvlListModel &lv, int col = 0);
}

// Each private slot is one QtTest case, and each *_data slot feeds rows to the slot of the same
// name. The only state kept between cases is the shared TestEnv.
class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every case. The TestEnv it creates supplies the scratch folders that
    // readerSortsInOneReset() and pictureRule() write into.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void renumber_data();
    void renumber();
    void errors_data();
    void errors();
    void insertRemoveKeepKeys();
    void risingKeys();
    void cells_data();
    void cells();
    void columnsShiftCells();
    void packedCellsOutliveTheirBlock();
    void borrowedCellsBehaveAsOwned_data();
    void borrowedCellsBehaveAsOwned();
    void orderedCheckSeesEveryNeighbour_data();
    void orderedCheckSeesEveryNeighbour();
    void selectionCount();
    void signalsForViews();
    void sortKeepsKeysAndSelection();
    void sortOrder_data();
    void sortOrder();
    void bigSortFollowsTextOrder_data();
    void bigSortFollowsTextOrder();
    void sortSettingsKeepOrder();
    void columnClicks();
    void readerSortsInOneReset();
    void pictureRule_data();
    void pictureRule();
    void nbSauv_data();
    void nbSauv();
    void categoryObject();

private:
    // Builds a list of the given width. Columns are appended with headers C1, C2, …, then entries
    // with keys k1, k2, … and texts e1, e2, …. A position of 0 appends at the end. For example,
    // fixture(lv, 3) gives keys k1..k3, texts e1..e3 and columns C1 and C2.
    static KvlListModel *fixture(KvlListModel &lv, int entries, int columns = 2);
    // Returns every entry's key in position order, so keyless entries show up as empty strings.
    static QStringList keys(const KvlListModel &lv);
    std::unique_ptr<TestEnv> env;
};

KvlListModel *TestListModel::fixture(KvlListModel &lv, int entries, int columns)
{
    for (int c = 1; c <= columns; ++c) lv.addColumn(0, QString(), QStringLiteral("C%1").arg(c));
    for (int i = 1; i <= entries; ++i) lv.addEntry(0, QStringLiteral("k%1").arg(i), QStringLiteral("e%1").arg(i));
    return &lv;
}

QStringList TestListModel::keys(const KvlListModel &lv)
{
    QStringList got;
    // Positions run from 1 to count(), not from 0.
    for (int i = 1; i <= lv.count(); ++i) got << lv.key(i);
    return got;
}

void TestListModel::renumber_data()
{
    QTest::addColumn<QStringList>("keys");
    // A removal leaves a gap in the numbering, which the renumbering pass must close.
    QTest::addColumn<int>("removeAt");   // entry removed before the pass, 0 for none
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QStringList{} << 0 << QStringList{};
    QTest::newRow("in order") << QStringList{"k1", "k2", "k3"} << 0 << QStringList{"k1", "k2", "k3"};
    // Removing entry 3 leaves k1, k2, k4, k5. The pass renumbers these to k1..k4 by position.
    QTest::newRow("middle deleted") << QStringList{"k1", "k2", "k3", "k4", "k5"} << 3
                                    << QStringList{"k1", "k2", "k3", "k4"};
    QTest::newRow("first deleted") << QStringList{"k1", "k2", "k3"} << 1 << QStringList{"k1", "k2"};
    // Numbering follows position and count, not the old numbers. Two entries always end up as k1
    // and k2, whatever numbers they held.
    QTest::newRow("k2 k5") << QStringList{"k2", "k5"} << 0 << QStringList{"k1", "k2"};
    QTest::newRow("swapped") << QStringList{"k2", "k1"} << 0 << QStringList{"k1", "k2"};
    QTest::newRow("reversed") << QStringList{"k4", "k3", "k2", "k1"} << 0 << QStringList{"k1", "k2", "k3", "k4"};
    // Entries without keys are numbered too.
    QTest::newRow("no key") << QStringList{"", "k1", ""} << 0 << QStringList{"k1", "k2", "k3"};
    QTest::newRow("z keys present") << QStringList{"k2", "x", "z2"} << 0 << QStringList{"k1", "k2", "k3"};
    QTest::newRow("other keys") << QStringList{"abc", "k01", "k1"} << 0 << QStringList{"k1", "k2", "k3"};
    QTest::newRow("number above n") << QStringList{"k10", "k20"} << 0 << QStringList{"k1", "k2"};
    // "z2" taken: both steps for 2 fail and are skipped, the pass goes on.
    QTest::newRow("temporary key taken") << QStringList{"k2", "z2"} << 0 << QStringList{"k1", "z2"};
    // The entries "k3", "z3", "k1", "z1" end as "k1", "k2", "z1", "k4". The third entry ends with
    // "z1", and the test checks that positionOfKey finds "z1" there. The old keys "k3" and "z3"
    // can no longer be found.
    QTest::newRow("temporary key taken, longer") << QStringList{"k3", "z3", "k1", "z1"} << 0
                                                 << QStringList{"k1", "k2", "z1", "k4"};
}

void TestListModel::renumber()
{
    QFETCH(QStringList, keys);
    QFETCH(int, removeAt);
    QFETCH(QStringList, expected);
    KvlListModel lv;
    lv.addColumn(0, QString(), "A");
    // Texts are made from the keys ("x" + key), so each entry can be recognised after renumbering.
    for (const QString &k : keys) lv.addEntry(0, k, "x" + k);
    // Records the texts in order before the pass. They show that renumbering changes keys only and
    // never moves entries.
    QStringList texts;
    for (int i = 1; i <= lv.count(); ++i) texts << lv.text(i);
    if (removeAt) {
        // Entry removal is 1-based, while QStringList::removeAt is 0-based, hence the minus one.
        lv.removeEntry(removeAt);
        texts.removeAt(removeAt - 1);
    }
    // The pass operates on the model in place and has no return value. Only its effect on keys and
    // the key index is checked.
    RenumeroterCles(&lv);
    QCOMPARE(TestListModel::keys(lv), expected);
    // The entries stay in place and the index finds every new key and no old one.
    for (int i = 1; i <= lv.count(); ++i) {
        QCOMPARE(lv.text(i), texts[i - 1]);
        QCOMPARE(lv.positionOfKey(expected[i - 1]), i);
    }
    // Keys from the input that do not survive must be absent from the index: findKey gives 0 for
    // them, while positionOfKey would throw.
    for (const QString &k : keys)
        if (!expected.contains(k)) QCOMPARE(lv.findKey(k), 0);
}

void TestListModel::errors_data()
{
    // Each row is an operation that must throw KvlListError, paired with the code it must carry.
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("code");
    const int pos = KvlListError::InvalidPosition, dup = KvlListError::DuplicateKey,
              unknown = KvlListError::UnknownKey, sub = KvlListError::InvalidSubItem;
    // Position 0 is invalid for entries because positions start at 1.
    QTest::newRow("entry 0") << Op([](KvlListModel &l) { l.text(0); }) << pos;
    QTest::newRow("entry past end") << Op([](KvlListModel &l) { l.setText(4, "x"); }) << pos;
    // The fixture has 3 entries. Position 5 is past the end for an insertion, while position 0
    // means append.
    QTest::newRow("add past end") << Op([](KvlListModel &l) { l.addEntry(5, "", "x"); }) << pos;
    QTest::newRow("remove past end") << Op([](KvlListModel &l) { l.removeEntry(4); }) << pos;
    QTest::newRow("column 0") << Op([](KvlListModel &l) { l.column(0); }) << pos;
    QTest::newRow("column past end") << Op([](KvlListModel &l) { l.setColumnText(3, "x"); }) << pos;
    QTest::newRow("add duplicate key") << Op([](KvlListModel &l) { l.addEntry(0, "k2", "x"); }) << dup;
    // appendRaw checks the key index even when called outside beginBulk/endBulk.
    QTest::newRow("bulk duplicate key") << Op([](KvlListModel &l) { l.appendRaw({"x"}, "k3", "", KvlIcon::NoIco); }) << dup;
    QTest::newRow("set duplicate key") << Op([](KvlListModel &l) { l.setKey(1, "k3"); }) << dup;
    // Keys that are not in the kN form are indexed as well. The first setKey succeeds and the
    // second one clashes with it.
    QTest::newRow("duplicate other key") << Op([](KvlListModel &l) { l.setKey(1, "abc"); l.setKey(2, "abc"); }) << dup;
    QTest::newRow("duplicate column key") << Op([](KvlListModel &l) { l.addColumn(0, "c", "x"); l.addColumn(0, "c", "y"); }) << dup;
    // The fixture's entries already hold keys, so giving them k7..k9 is refused with DuplicateKey,
    // not with a position error.
    QTest::newRow("rising keys over keyed entries") << Op([](KvlListModel &l) { l.setRisingKeys({7, 8, 9}); }) << dup;
    QTest::newRow("unknown key") << Op([](KvlListModel &l) { l.positionOfKey("k9"); }) << unknown;
    // An empty key is never in the index, so looking it up fails like any unknown key.
    QTest::newRow("empty key") << Op([](KvlListModel &l) { l.positionOfKey(""); }) << unknown;
    QTest::newRow("unknown icon") << Op([](KvlListModel &l) { l.setSmallIcon(1, "foo"); }) << unknown;
    QTest::newRow("sub-item 0") << Op([](KvlListModel &l) { l.subItem(1, 0); }) << sub;
    // With 2 columns the only valid sub-item is 1, the second column. Sub-item 2 would be a third
    // column.
    QTest::newRow("sub-item past last column") << Op([](KvlListModel &l) { l.subItem(1, 2); }) << sub;
    QTest::newRow("set sub-item past last column") << Op([](KvlListModel &l) { l.setSubItem(1, 2, "x"); }) << sub;
    // The entry position is checked before the sub-item, so a missing entry reports
    // InvalidPosition.
    QTest::newRow("sub-item of missing entry") << Op([](KvlListModel &l) { l.subItem(9, 1); }) << pos;
}

void TestListModel::errors()
{
    QFETCH(Op, op);
    QFETCH(int, code);
    KvlListModel lv;
    // Three entries with keys k1..k3 and two columns, which each row's bounds are written against.
    fixture(lv, 3);
    // Stays 0 if the operation does not throw, so a missing exception fails the comparison.
    int got = 0;
    try {
        op(lv);
    } catch (const KvlListError &e) {
        got = e.code();
    }
    // Note that "duplicate other key" succeeds in changing entry 1's key before failing. The
    // checks below therefore avoid k1.
    QCOMPARE(got, code);
    // A failed operation leaves the entries and their keys as they were.
    QCOMPARE(lv.count(), 3);
    QCOMPARE(lv.positionOfKey("k3"), 3);
    QCOMPARE(lv.text(2), QStringLiteral("e2"));
}

// Keys given in one pass to entries without keys: found afterwards, also once entries move;
// numbers that do not rise change nothing.
void TestListModel::risingKeys()
{
    // Three keyless entries "c", "a", "b" receive one number each through setRisingKeys.
    KvlListModel lv;
    lv.addColumn(0, QString(), QStringLiteral("c"));
    for (const char *t : {"c", "a", "b"}) lv.addEntry(0, QString(), QString::fromLatin1(t));
    // Refused: the numbers must strictly rise, and 5, 5 does not.
    QVERIFY_THROWS_EXCEPTION(KvlListError, lv.setRisingKeys({5, 5, 9}));
    // Refused: two numbers for three entries. Both refusals must leave every key empty.
    QVERIFY_THROWS_EXCEPTION(KvlListError, lv.setRisingKeys({5, 9}));
    QCOMPARE(lv.key(1), QString());
    // The entries get k2, k5 and k40 in position order. Gaps between the numbers are allowed.
    lv.setRisingKeys({2, 5, 40});
    QCOMPARE(lv.positionOfKey(QStringLiteral("k5")), 2);
    QCOMPARE(lv.positionOfKey(QStringLiteral("k40")), 3);
    QCOMPARE(lv.findKey(QStringLiteral("k1")), 0);
    // An ascending sort by text gives "a"(k5), "b"(k40), "c"(k2). The index follows, so k5 is
    // found at 1 and k2 sits at 3.
    lv.sortBy(0, 0);
    QCOMPARE(lv.positionOfKey(QStringLiteral("k5")), 1);
    QCOMPARE(lv.key(3), QStringLiteral("k2"));
    // "k40" belongs to entry 2, so trySetKey reports failure instead of throwing.
    QVERIFY(!lv.trySetKey(1, QStringLiteral("k40")));
}

void TestListModel::insertRemoveKeepKeys()
{
    KvlListModel lv;
    fixture(lv, 4);
    // Inserting at 2 returns the new entry's position and pushes k2..k4 down by one.
    QCOMPARE(lv.addEntry(2, "k9", "new"), 2);
    QCOMPARE(keys(lv), (QStringList{"k1", "k9", "k2", "k3", "k4"}));
    QCOMPARE(lv.positionOfKey("k9"), 2);
    QCOMPARE(lv.positionOfKey("k2"), 3);
    QCOMPARE(lv.positionOfKey("k4"), 5);
    // Entries after the removed one move up one place: k9 goes to 1 and k4 to 4.
    lv.removeEntry(1);
    QCOMPARE(lv.positionOfKey("k9"), 1);
    QCOMPARE(lv.positionOfKey("k4"), 4);
    QCOMPARE(lv.findKey("k1"), 0);
    lv.setKey(4, "k1");   // a freed key can be given again
    QCOMPARE(lv.positionOfKey("k1"), 4);
    // An empty key removes the entry's key from the index.
    lv.setKey(4, "");
    QCOMPARE(lv.findKey("k1"), 0);
    lv.addEntry(0, "k1", "again");
    QCOMPARE(lv.positionOfKey("k1"), 5);
    // One flag per entry, in position order. Over k9, k2, k3, "", k1, the true flags drop k9 and
    // k3.
    std::vector<bool> drop{true, false, true, false, false};
    lv.removeEntries(drop);
    QCOMPARE(keys(lv), (QStringList{"k2", "", "k1"}));
    QCOMPARE(lv.positionOfKey("k1"), 3);
}

void TestListModel::cells_data()
{
    // Each row stores a value and gives the text that must be read back. Only the NUL row differs
    // from its input.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Abbey Road" << "Abbey Road";
    QTest::newRow("accented") << "Prêté à Zoé" << "Prêté à Zoé";
    QTest::newRow("outside Latin-1") << "œuvre – 5 €" << "œuvre – 5 €";
    // Covers characters that have a single-byte form in the list's text codec but lie outside
    // Latin-1.
    QTest::newRow("Windows-1252 punctuation") << "“Œdipe” ‰ Ÿ…" << "“Œdipe” ‰ Ÿ…";
    // C1 control code points must round-trip unchanged.
    QTest::newRow("C1 controls") << QString::fromUtf16(u"a\u0081\u0080\u009F") << QString::fromUtf16(u"a\u0081\u0080\u009F");
    QTest::newRow("mixed with another script") << "œ日" << "œ日";
    QTest::newRow("other script") << "日本語" << "日本語";
    QTest::newRow("empty") << "" << "";
    // A NUL character is read back as a space.
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << "a b";
}

void TestListModel::cells()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    KvlListModel lv;
    // One entry with four columns. Sub-items 1..3 address columns 2..4.
    fixture(lv, 1, 4);
    // A sub-item that was never set reads as an empty string, not as an error.
    QCOMPARE(lv.subItem(1, 3), QString(""));   // never set
    lv.setSubItem(1, 2, value);
    lv.setSubItem(1, 1, "left");
    // Writing sub-item 1 after sub-item 2 must not disturb sub-item 2.
    QCOMPARE(lv.subItem(1, 2), expected);
    QCOMPARE(lv.subItem(1, 1), QStringLiteral("left"));
    QCOMPARE(lv.text(1), QStringLiteral("e1"));
    QCOMPARE(lv.subItem(1, 3), QString(""));
    // The entry's text is stored apart from its sub-items. Changing it leaves sub-item 2 as it
    // was.
    lv.setText(1, value);
    QCOMPARE(lv.text(1), expected);
    QCOMPARE(lv.subItem(1, 2), expected);
    // setCells replaces the whole row. Here it gives 3 cells on a 4-column list, and cellCount
    // reports 3, the number actually stored.
    lv.setCells(1, {"a", value, "c"});
    QCOMPARE(lv.cells(1), (QStringList{"a", expected, "c"}));
    QCOMPARE(lv.cellCount(1), 3);
    // The views handed to writers and searches read the same texts.
    QStringList seen;
    // The visitor receives a view of each cell, not a QString. toString() makes the copy that
    // outlives the call.
    lv.forEachCell(1, [&](int, auto cell) { seen << cell.toString(); });
    QCOMPARE(seen, (QStringList{"a", expected, "c"}));
}

// Entries packed by a reader point into the list's blocks: a copy into another list, and every
// change, must hold its own bytes.
void TestListModel::packedCellsOutliveTheirBlock()
{
    // The destination list outlives the inner block, so its entries must end up owning their own
    // bytes.
    KvlListModel copy;
    fixture(copy, 0, 3);
    {
        KvlListModel read;
        fixture(read, 0, 3);
        // The 3 passed to beginBulk is a size hint. The bulk here appends only 2 entries.
        read.beginBulk(3);
        // 13 bytes: "Abbey", a NUL, five bytes, a NUL and "x". NULs separate cells, and false
        // selects one byte per character, so the entry has 3 cells.
        read.appendPacked(QByteArrayView("Abbey\0\x9Cuvre\0x", 13), false, "k1", "a.jpg", KvlIcon::IcoError);
        // Three UTF-16 units, so 6 bytes with true for two bytes per character. The NUL again
        // splits the cells into "日" and "本".
        const QString wide = QStringLiteral("日\0本");
        read.appendPacked(QByteArrayView(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2), true, "k2",
                          QString(), KvlIcon::NoIco);
        read.endBulk();
        QCOMPARE(read.cells(1), (QStringList{"Abbey", "œuvre", "x"}));
        QCOMPARE(read.cells(2), (QStringList{"日", "本"}));
        QCOMPARE(read.tag(1), QStringLiteral("a.jpg"));
        copy.beginBulk();
        // The third argument is how many leading cells to copy: 3 here, and 1 in the next call,
        // which gives just {"Abbey"}.
        copy.appendCopy(read, 1, 3, "k1", read.tag(1), KvlIcon::IcoError);
        copy.appendCopy(read, 1, 1, "k2", QString(), KvlIcon::NoIco);
        copy.appendCopy(read, 2, 2, "k3", QString(), KvlIcon::NoIco);
        copy.endBulk();
        // Cell index 1 is the second cell. The edit must move this packed entry to bytes it owns,
        // and the inserted first column shifts every cell right.
        read.setCell(1, 1, "Ode");
        read.addColumn(1, QString(), "first");
        QCOMPARE(read.cells(1), (QStringList{"", "Abbey", "Ode", "x"}));
        QCOMPARE(read.cells(2), (QStringList{"", "日", "本"}));
        // Clears the source before it goes out of scope, so its blocks can be released while copy
        // still reads its own cells.
        read.clearEntries();
    }
    // The source list and its blocks are gone.
    QCOMPARE(copy.cells(1), (QStringList{"Abbey", "œuvre", "x"}));
    QCOMPARE(copy.cells(2), (QStringList{"Abbey"}));
    QCOMPARE(copy.cells(3), (QStringList{"日", "本"}));
    QCOMPARE(copy.tag(1), QStringLiteral("a.jpg"));
}

// Entries borrowed from a table kept in memory ("|" between their cells) read, change, sort and
// copy exactly as the same cells stored by the list; a copy outlives the table.
void TestListModel::borrowedCellsBehaveAsOwned_data()
{
    // Each row names one edit. It is applied to both the borrowed and the owned list, and
    // afterwards they must agree cell for cell.
    QTest::addColumn<QString>("change");
    for (const char *c : {"none", "setCell", "addColumn first", "addColumn middle", "removeColumn first",
                          "removeColumn last", "moveColumn", "sortBy", "setCells", "duplicateColumn",
                          "splitColumn", "mergeColumns"})
        QTest::newRow(c) << QString(c);
}

void TestListModel::borrowedCellsBehaveAsOwned()
{
    QFETCH(QString, change);
    // Five lines taking 31 bytes in all, including an empty line, an empty middle cell and a line
    // with no separator.
    const QList<QByteArray> lines{"Zo\xE9|\x9Cuvre|1969", "", "Abbey||x", "solo", "a|b|c"};
    KvlListModel owned, borrowed, copy;
    // All three lists get the same 3 columns so that cell counts and column edits line up.
    for (KvlListModel *l : {&owned, &borrowed, &copy}) fixture(*l, 0, 3);
    {
        // The table is held through a shared pointer. After keepBlock the list shares ownership,
        // so leaving this scope does not free the bytes.
        auto table = std::make_shared<BlocOctets>(64);
        borrowed.keepBlock(table);
        borrowed.beginBulk();
        owned.beginBulk();
        int k = 0;
        for (const QByteArray &line : lines) {
            // Each line is copied to the end of the used part of the table, and the entry then
            // points at those bytes.
            char *at = table->data() + table->used;
            memcpy(at, line.constData(), size_t(line.size()));
            table->used += size_t(line.size());
            const QString key = QStringLiteral("k%1").arg(++k);
            // The borrowed entry is given only a pointer and a length, and splitting into cells is
            // left to the list. The owned entry gets the same cells split and decoded here.
            borrowed.appendBorrowed(at, line.size(), key, QString(), KvlIcon::NoIco);
            QStringList cells;
            // TextCodec::decode turns each field's bytes into text the same way the list must for
            // borrowed bytes.
            for (const QByteArray &c : line.split('|')) cells << TextCodec::decode(c);
            owned.appendRaw(cells, key, QString(), KvlIcon::NoIco);
        }
        owned.endBulk();
        borrowed.endBulk();
    }
    for (KvlListModel *l : {&owned, &borrowed}) {
        if (change == "setCell") l->setCell(1, 1, "Ode");
        if (change == "addColumn first") l->addColumn(1, QString(), "new");
        if (change == "addColumn middle") l->addColumn(2, QString(), "new");
        if (change == "removeColumn first") l->removeColumn(1);
        if (change == "removeColumn last") l->removeColumn(3);
        if (change == "moveColumn") l->moveColumn(3, 1);
        if (change == "sortBy") l->sortBy(1, 0);
        // The new cell contains "|". Stored for a borrowed entry, it must still read back as one
        // cell "d|e", not two.
        if (change == "setCells") l->setCells(5, {"d|e"});
        if (change == "duplicateColumn") l->duplicateColumn(2, "copy", 100);
        if (change == "splitColumn") l->splitColumn(1, "b", "rest", 100);
        // Merging uses a separator outside ASCII, so the merged cell needs more than the table's
        // bytes.
        if (change == "mergeColumns") l->mergeColumns(3, 1, "\u0152");
    }
    for (int p = 1; p <= owned.count(); ++p) {
        QCOMPARE(borrowed.cells(p), owned.cells(p));
        QCOMPARE(borrowed.cellCount(p), owned.cellCount(p));
        QCOMPARE(borrowed.key(p), owned.key(p));
        QStringList seen;
        // Both visitors receive the column index and the text. The expected list is rebuilt from
        // owned.cell(), so the visitor must go through the same columns in the same order.
        borrowed.forEachCell(p, [&](int col, auto text) {
            QString s = QString::number(col) + u'=';
            s += text;
            seen << s;
        });
        QStringList expected;
        for (int c = 0; c < owned.cellCount(p); ++c) expected << QString::number(c) + "=" + owned.cell(p, c);
        QCOMPARE(seen, expected);
        // Copies only the first two cells of each borrowed entry, which are checked below against
        // owned.cells(p).mid(0, 2).
        copy.appendCopy(borrowed, p, 2, borrowed.key(p), QString(), KvlIcon::NoIco);
    }
    borrowed.clearEntries();   // the table goes with the last entry that borrowed from it
    for (int p = 1; p <= owned.count(); ++p) QCOMPARE(copy.cells(p), owned.cells(p).mid(0, 2));
}

// A list in order is left as it is, found by comparing neighbours on a few threads: one pair out
// of order where those threads' ranges meet must still be sorted.
void TestListModel::orderedCheckSeesEveryNeighbour_data()
{
    // -1 means no swap, so the list is already in order.
    QTest::addColumn<int>("swapAt");   // 0-based first entry of the swapped pair
    QTest::addColumn<int>("order");
    QTest::newRow("none") << -1 << 0;
    // With 40000 entries, 19999/20000 is the pair where two halves meet. Likewise 13333 is a
    // boundary for thirds and 9999 for quarters.
    QTest::newRow("two ranges meet") << 19999 << 0;
    QTest::newRow("three ranges meet") << 13333 << 0;
    QTest::newRow("four ranges meet") << 9999 << 0;
    QTest::newRow("last pair") << 39998 << 0;
    // In descending mode the values are built from n-1 down to 0, so the unswapped list is already
    // in descending order.
    QTest::newRow("descending, two ranges meet") << 19999 << 1;
}

void TestListModel::orderedCheckSeesEveryNeighbour()
{
    QFETCH(int, swapAt);
    QFETCH(int, order);
    const int n = 40000;
    QStringList values;
    // Zero-padded to 6 digits, so text order matches numeric order, e.g. i = 42 gives "v000042".
    for (int i = 0; i < n; ++i) values << QStringLiteral("v%1").arg(order == 0 ? i : n - 1 - i, 6, 10, QChar(u'0'));
    const QStringList expected = values;
    if (swapAt >= 0) values.swapItemsAt(swapAt, swapAt + 1);
    KvlListModel lv;
    fixture(lv, 0, 1);
    lv.beginBulk(n);
    for (const QString &v : values) lv.appendRaw({v}, QString(), QString(), KvlIcon::NoIco);
    lv.endBulk();
    // Spying starts after the bulk load, so only the sort's own reset is counted.
    QSignalSpy resets(&lv, &KvlListModel::resetDone);
    lv.sortBy(0, order);
    QCOMPARE(texts(lv), expected);
    // An ordered list must be left untouched with no reset. A single swapped pair must cause
    // exactly one reset.
    QCOMPARE(resets.size(), swapAt >= 0 ? 1 : 0);
}

void TestListModel::columnsShiftCells()
{
    KvlListModel lv;
    // Two entries and three columns. Entry 2 is given only one cell, so the column edits below
    // meet rows of different lengths.
    fixture(lv, 2, 3);
    lv.setCells(1, {"a", "b", "c"});
    lv.setCells(2, {"x"});
    // Inserting a column at 1 shifts every existing cell right and puts an empty cell first.
    lv.addColumn(1, QString(), "first");
    QCOMPARE(lv.cells(1), (QStringList{"", "a", "b", "c"}));
    QCOMPARE(lv.cells(2), (QStringList{"", "x"}));
    QCOMPARE(lv.column(1).Text, QStringLiteral("first"));
    // Moving column 2 to 4 rotates the cells between them. The short row is padded with empty
    // cells so that "x" can land in column 4.
    lv.moveColumn(2, 4);
    QCOMPARE(lv.cells(1), (QStringList{"", "b", "c", "a"}));
    // Entry 2's cells become "", "", "", "x", since "x" was in column 2 and moves with it.
    QCOMPARE(lv.cells(2), (QStringList{"", "", "", "x"}));
    QCOMPARE(lv.column(4).Text, QStringLiteral("C1"));
    lv.removeColumn(1);
    QCOMPARE(lv.cells(1), (QStringList{"b", "c", "a"}));
    // Removing the last column drops "a" and leaves two cells. Entry 2, which held only empties in
    // front, keeps two empty cells.
    lv.removeColumn(3);
    QCOMPARE(lv.cells(1), (QStringList{"b", "c"}));
    QCOMPARE(lv.cells(2), (QStringList{"", ""}));
    QCOMPARE(lv.columnCount(), 2);
}

void TestListModel::selectionCount()
{
    KvlListModel lv;
    KvlClass kvl;
    // KvlClass only reads the model it is given, so selection changes made on lv show up in kvl's
    // counts.
    kvl.setMyLV(&lv);
    QCOMPARE(kvl.SelItemsCount(), 0);
    // With no entries selected, the first-selected index is 0.
    QCOMPARE(IndexSelectionne(&lv), 0);
    fixture(lv, 6);
    lv.setSelected(3, true);
    lv.setSelected(5, true);
    // Selecting an already selected entry a second time does not count twice.
    lv.setSelected(5, true);
    QCOMPARE(kvl.SelItemsCount(), 2);
    QCOMPARE(IndexSelectionne(&lv), 3);
    // Removing selected entry 3 leaves only the entry that was at 5, which moves up to 4.
    lv.removeEntry(3);
    QCOMPARE(kvl.SelItemsCount(), 1);
    QCOMPARE(IndexSelectionne(&lv), 4);
    lv.selectAll();
    QCOMPARE(kvl.SelItemsCount(), kvl.ItemsCount());
    // Six entries now, five of them selected, since new entries start unselected.
    lv.addEntry(0, QString(), "unselected");
    QCOMPARE(kvl.SelItemsCount(), 5);
    // A flag list shorter than the list removes only the first two entries. Both were selected,
    // leaving 3 selected out of 4.
    lv.removeEntries({true, true});
    QCOMPARE(kvl.SelItemsCount(), 3);
    lv.selectAll(false);
    QCOMPARE(kvl.SelItemsCount(), 0);

    // These settings are written directly before ClearLV. They must survive clearing, while
    // entries, columns and selection go.
    lv.GridLines = true;
    lv.Sorted = true;
    lv.SortKey = 1;
    lv.SortOrder = 1;
    lv.setSelected(1, true);
    kvl.ClearLV();
    QCOMPARE(kvl.ItemsCount(), 0);
    QCOMPARE(kvl.ColCount(), 0);
    QCOMPARE(kvl.SelItemsCount(), 0);
    QVERIFY(lv.GridLines && lv.Sorted);
    QCOMPARE(lv.SortKey, qint16(1));
    QCOMPARE(lv.SortOrder, 1);
}

void TestListModel::signalsForViews()
{
    KvlListModel lv;
    fixture(lv, 3);
    // Each spy records one kind of notification that views rely on. The counts below show which
    // calls send which signal.
    QSignalSpy inserted(&lv, &KvlListModel::entriesInserted);
    QSignalSpy removed(&lv, &KvlListModel::entriesRemoved);
    QSignalSpy changed(&lv, &KvlListModel::entryChanged);
    QSignalSpy selected(&lv, &KvlListModel::selectionChanged);
    QSignalSpy reset(&lv, &KvlListModel::resetDone);
    // Inserting one entry at 2 gives entriesInserted with first and last both 2.
    lv.addEntry(2, QString(), "x");
    lv.setSubItem(2, 1, "y");
    lv.setSelected(2, true);
    // After the insertion the old entry 3 is at 4, so the removal reports 4 to 4.
    lv.removeEntry(4);
    // The bulk append gives a single resetDone and no entriesInserted, which is why
    // inserted.size() stays 1.
    lv.beginBulk(2);
    lv.appendRaw({"a"}, "k10", "", KvlIcon::NoIco);
    lv.appendRaw({"b"}, "k11", "", KvlIcon::NoIco);
    lv.endBulk();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0], (QVariantList{2, 2}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toInt(), 2);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(removed[0], (QVariantList{4, 4}));
    QCOMPARE(reset.size(), 1);
    // 3 + 1 inserted - 1 removed + 2 appended = 5, and the bulk-appended key k11 is indexed at the
    // end.
    QCOMPARE(lv.count(), 5);
    QCOMPARE(lv.positionOfKey("k11"), 5);
}

void TestListModel::sortKeepsKeysAndSelection()
{
    KvlListModel lv;
    fixture(lv, 0, 2);
    // Mixed case and a leading accent. Ascending order must be abricot, Banane, Cerise, éclair,
    // ignoring case and treating é like e.
    const QStringList names{"éclair", "Banane", "abricot", "Cerise"};
    for (int i = 0; i < names.size(); ++i) {
        lv.addEntry(0, QStringLiteral("k%1").arg(i + 1), names[i]);
        // Tags are per-entry data, so after the sort each one must stay with its entry, e.g.
        // éclair.jpg at position 4.
        lv.setTag(i + 1, names[i] + ".jpg");
    }
    // Selects "Banane". The selection must follow the entry through the sort, to position 2.
    lv.setSelected(2, true);
    lv.sortBy(0, 0);
    QStringList got;
    for (int i = 1; i <= 4; ++i) got << lv.text(i);
    QCOMPARE(got, (QStringList{"abricot", "Banane", "Cerise", "éclair"}));
    QCOMPARE(lv.positionOfKey("k1"), 4);
    QCOMPARE(lv.tag(4), QStringLiteral("éclair.jpg"));
    QCOMPARE(IndexSelectionne(&lv), 2);
    // Descending: éclair goes first and abricot (k3) last.
    lv.sortBy(0, 1);
    QCOMPARE(lv.text(1), QStringLiteral("éclair"));
    QCOMPARE(lv.positionOfKey("k3"), 4);
}

namespace {

QStringList texts(const KvlListModel &lv, int col)
{
    QStringList out;
    // Column index 0 is the entry's text and 1 the first sub-item, as used by sortOrder() and
    // bigSortFollowsTextOrder().
    for (int i = 1; i <= lv.count(); ++i) out << lv.cell(i, col);
    return out;
}

} // namespace

// French collation without case, and stable: entries equal but for case keep their order in
// both directions. Big enough that the sort is split over threads and merged.
void TestListModel::sortOrder_data()
{
    // The values go into column 1. Column 0 holds the same "x" everywhere, so only the sorted
    // column decides the order.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    const QStringList v{"b", "Été", "a", "B", "été", "A", "ete", "z", ""};
    // Equals by case keep input order: "a"(3rd) before "A"(6th), "b"(1st) before "B"(4th). "ete"
    // sorts before "Été" and "été", since the accent only counts after the letters, and those two
    // keep their input order.
    QTest::newRow("ascending") << v << 0 << QStringList{"", "a", "A", "b", "B", "ete", "Été", "été", "z"};
    // Descending reverses the groups but not the order within each: "Été" still comes before
    // "été", and "b" before "B".
    QTest::newRow("descending") << v << 1 << QStringList{"z", "Été", "été", "ete", "b", "B", "a", "A", ""};
    // Digit runs compare by their value wherever they stand; leading zeros do not count.
    QTest::newRow("numbers") << QStringList{"10", "9", "100", "1"} << 0 << QStringList{"1", "9", "10", "100"};
    // Plain text order would put "10" before "4". Comparing by value gives 4, 5, 10, 11, 12.
    QTest::newRow("tracks") << QStringList{"10", "11", "12", "4", "5"} << 0 << QStringList{"4", "5", "10", "11", "12"};
    QTest::newRow("numbers descending") << QStringList{"4", "12", "5", "10"} << 1 << QStringList{"12", "10", "5", "4"};
    QTest::newRow("numbers inside texts") << QStringList{"CD 10", "cd 9", "CD 9 bis", "CD 1", "Vol 2 part 10", "Vol 2 part 9"}
                                          << 0 << QStringList{"CD 1", "cd 9", "CD 9 bis", "CD 10", "Vol 2 part 9", "Vol 2 part 10"};
    // "007" and "7" have equal value, so they stay in input order. "010" has value 10 and goes
    // after "8".
    QTest::newRow("leading zeros") << QStringList{"007", "8", "7", "010"} << 0 << QStringList{"007", "7", "8", "010"};
    QTest::newRow("digits before letters") << QStringList{"b", "20", "a", "3"} << 0 << QStringList{"3", "20", "a", "b"};
    QTest::newRow("long digit runs") << QStringList{QString(40, u'9'), "1" + QString(40, u'0'), "99"} << 0
                                     << QStringList{"99", QString(40, u'9'), "1" + QString(40, u'0')};
    // Kept in one byte or in two, "œ" sorts as "oe".
    QTest::newRow("Windows-1252 letters") << QStringList{"pomme", "œuvre", "Œil", "ode", "œuvre 日"} << 0
                                          << QStringList{"ode", "Œil", "œuvre", "œuvre 日", "pomme"};
    // 7919 shares no factor with 30000, so (i*7919) % 30000 visits each of 0..29999 once, giving
    // distinct values in a scattered order.
    QStringList many, sorted;
    // Padded to 5 digits, so the plain std::sort below, which compares UTF-16 code units, agrees
    // with the list's order for these values.
    for (int i = 0; i < 30000; ++i) many << QStringLiteral("v%1").arg((i * 7919) % 30000, 5, 10, QLatin1Char('0'));
    sorted = many;
    std::sort(sorted.begin(), sorted.end());
    QTest::newRow("thirty thousand") << many << 0 << sorted;
}

void TestListModel::sortOrder()
{
    QFETCH(QStringList, values);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    KvlListModel lv;
    fixture(lv, 0, 2);
    // Column 0 is the same for every entry, so only column 1 orders the rows.
    for (const QString &v : values) lv.appendRaw({QStringLiteral("x"), v}, QString(), QString(), KvlIcon::NoIco);
    // Entry 1 holds values[0]. The checks below find where that entry went.
    lv.setSelected(1, true);   // values[0] is selected and current
    lv.setCurrent(1);
    lv.sortBy(1, order);
    QCOMPARE(texts(lv, 1), expected);
    QCOMPARE(lv.selectedCount(), 1);
    QCOMPARE(lv.current(), lv.firstSelected());
    // Only the entry that held values[0] at position 1 is selected: equal texts are told apart
    // by their original position, which the stable sort keeps in order.
    const int firstEqual = int(expected.indexOf(values[0])) + 1;
    // indexOf matches exact text, case included, so it finds the entry that held values[0]. E.g.
    // in "ascending" values[0] is "b", found at index 3, so the selection must be at position 4.
    QCOMPARE(lv.firstSelected(), firstEqual);
}

// A list big enough to be sorted on several threads and merged, whose texts tie over their
// keys' first bytes and often further (a long common beginning, numbers, an accent that only
// counts after every letter, very long texts), half of them met again and again: the order is
// the one sortTexts gives the texts, equals keep their order in both directions, and keys and
// the current entry follow.
void TestListModel::bigSortFollowsTextOrder_data()
{
    // Both directions use the same data. The expected order is derived from sortTexts.
    QTest::addColumn<int>("order");
    QTest::newRow("ascending") << 0;
    QTest::newRow("descending") << 1;
}

void TestListModel::bigSortFollowsTextOrder()
{
    QFETCH(int, order);
    // Twelve group texts: case and number variants, accented forms, an empty one, and two
    // 300-character texts that differ only at the end. Together with a common prefix they make
    // texts tie over long beginnings.
    const QStringList groups{"Volume 1", "volume 10", "Volume 1 bis", "volume 2", "Été", "ete", "ÉTÉ indien",
                             "œuvre", "Łódź", "", QString(300, u'z') + u'a', QString(300, u'z')};
    // Texts of a group differ by case only, which the order ignores: the case of "entree" spells
    // the entry's number (its last two bits only for odd entries, so that those texts repeat).
    const auto value = [&](int i) {
        // 16 letters, one per bit. A bit set to 1 uppercases that letter, so the case pattern
        // encodes a number.
        QString word = QStringLiteral("entreeentreeentr");
        // Even i keeps all its bits, and i < 45000 fits in 16 bits, so even texts are unique. Odd
        // i keeps only i % 4 (1 or 3), so odd texts repeat: i = 5 gives "Entreeentreeentr", and so
        // does i = 9.
        const int bits = i % 2 ? i % 4 : i;
        for (int b = 0; b < 16; ++b)
            if (bits & (1 << b)) word[b] = word[b].toUpper();
        // The group is picked by (i * 7919) % 12, which spreads each group over the whole list.
        const QString &g = groups[(i * 7919) % groups.size()];
        return QStringLiteral("Coffret des grands classiques, ") + g + u' ' + word;
    };
    const auto group = [](const QString &v) { return v.chopped(17); };   // less " " + the word
    // Large enough for the sort to be split over threads and merged, with many long tied keys.
    const int n = 45000;
    KvlListModel lv;
    fixture(lv, 0, 2);
    lv.beginBulk(n);
    QStringList values;
    for (int i = 0; i < n; ++i) {
        values << value(i);
        // Column 0 holds the entry's 0-based number, used below to check stability. The keys are
        // k1..k45000.
        lv.appendRaw({QString::number(i), values.last()}, QStringLiteral("k%1").arg(i + 1), QString(), KvlIcon::NoIco);
    }
    lv.endBulk();
    // Position 777 holds i = 776. The current entry must follow it through the sort.
    lv.setCurrent(777);
    QStringList expected = values;
    // sortTexts is the reference order. It is used here only to build the expected list.
    KvlListModel::sortTexts(expected);
    if (order == 1) {
        // Runs of equals go in reverse, each keeping its own order.
        QStringList reversed;
        // Walks back from the end, one run of texts of the same group at a time, and appends each
        // run unchanged. The runs come out reversed while their insides keep ascending order.
        for (qsizetype end = expected.size(); end > 0;) {
            // Starts a run at the last text not yet taken, then extends it backwards while the
            // previous text has the same group.
            qsizetype first = end - 1;
            while (first > 0 && group(expected[first - 1]) == group(expected[end - 1])) --first;
            reversed += expected.mid(first, end - first);
            end = first;
        }
        expected = reversed;
    }
    lv.sortBy(1, order);
    QCOMPARE(texts(lv, 1), expected);
    // Equal texts, repeated ones included, keep their original order.
    for (int pos = 2; pos <= n; ++pos)
        if (group(lv.cell(pos, 1)) == group(lv.cell(pos - 1, 1)))
            QVERIFY2(lv.text(pos - 1).toInt() < lv.text(pos).toInt(), qPrintable(lv.cell(pos, 1)));
    // Samples the first, a middle and the last position. The key built from column 0's number must
    // be found where that entry now stands.
    for (int pos : {1, n / 3, n}) {
        const int i = lv.text(pos).toInt();
        QCOMPARE(lv.positionOfKey(QStringLiteral("k%1").arg(i + 1)), pos);
    }
    // current() was 777, which held the number 776 in column 0. After the sort it must point
    // wherever that entry went.
    QCOMPARE(lv.text(lv.current()), QStringLiteral("776"));
}

void TestListModel::sortSettingsKeepOrder()
{
    KvlListModel lv;
    fixture(lv, 0, 2);
    for (const char *t : {"c", "a", "b"}) lv.addEntry(0, QString(), QString::fromLatin1(t));
    QSignalSpy settings(&lv, &KvlListModel::settingsChanged);
    // Settings written directly only store; the setters sort.
    lv.SortKey = 0;
    QCOMPARE(texts(lv), (QStringList{"c", "a", "b"}));
    // setSorted(true) sorts at once by SortKey 0 ascending and emits settingsChanged.
    lv.setSorted(true);
    QCOMPARE(texts(lv), (QStringList{"a", "b", "c"}));
    lv.setSort(0, 1);
    QCOMPARE(texts(lv), (QStringList{"c", "b", "a"}));
    // Entries appended while sorting is on go to their places, after their equals.
    lv.addEntry(0, QStringLiteral("new"), QStringLiteral("B"));
    lv.addEntry(0, QString(), QStringLiteral("d"));
    // "B" is equal to "b" but for case, so it lands after "b", while "d" goes first in descending
    // order. "new" ends up at 4.
    lv.applySort();
    QCOMPARE(texts(lv), (QStringList{"d", "c", "b", "B", "a"}));
    QCOMPARE(lv.positionOfKey(QStringLiteral("new")), 4);
    // Sorting off (the add-entry command): the entries stay, an added one goes last.
    lv.setSorted(false);
    // With sorting off, applySort leaves the added "0" at the end.
    lv.addEntry(0, QString(), QStringLiteral("0"));
    lv.applySort();
    QCOMPARE(texts(lv), (QStringList{"d", "c", "b", "B", "a", "0"}));
    // Off then on again sorts anew (the refresh command).
    lv.setSorted(true);
    // Turning sorting back on re-sorts descending. "0" stays last because digits sort before
    // letters and this order is descending.
    QCOMPARE(lv.text(6), QStringLiteral("0"));
    QCOMPARE(lv.text(1), QStringLiteral("d"));
    // setSorted(true), setSort, setSorted(false) and setSorted(true): each setter call emitted one
    // settingsChanged.
    QCOMPARE(settings.size(), 4);
    lv.setGridLines(true);
    QVERIFY(lv.GridLines);
    QCOMPARE(settings.size(), 5);
}

// Successive clicks on column headers: sort column, order, header arrows, and the entries.
void TestListModel::columnClicks()
{
    KvlListModel lv;
    fixture(lv, 0, 2);
    // Rows {text, sub-item}: the texts b, a, c with the values 2, 3, 1 in column 2. Sorting by
    // column 2 ascending gives c, b, a.
    for (const auto &r : {QStringList{"b", "2"}, QStringList{"a", "3"}, QStringList{"c", "1"}})
        lv.appendRaw(r, QString(), QString(), KvlIcon::NoIco);
    lv.SortKey = 0;
    lv.SortOrder = 0;
    lv.setColumnIcon(1, QStringLiteral("down"));
    struct Step { int pos; int key; int order; QString icon1, icon2; QStringList first; };
    // Clicking the sort column flips the order. Clicking another column sorts it ascending. The
    // sorted column gets "down" for ascending and "up" for descending, and the other column's icon
    // is cleared.
    const Step steps[] = {
        {1, 0, 1, "up", "", {"c", "b", "a"}},     // the sort column: the order flips
        {1, 0, 0, "down", "", {"a", "b", "c"}},
        {2, 1, 0, "", "down", {"c", "b", "a"}},   // another column: ascending
        {2, 1, 1, "", "up", {"a", "b", "c"}},
    };
    for (const Step &st : steps) {
        lv.sortByColumnClick(st.pos);
        QVERIFY(lv.Sorted);
        QCOMPARE(int(lv.SortKey), st.key);
        QCOMPARE(lv.SortOrder, st.order);
        QCOMPARE(lv.column(1).Icon, st.icon1);
        QCOMPARE(lv.column(2).Icon, st.icon2);
        QCOMPARE(texts(lv), st.first);
    }
}

// A table that says Sorted=1 opens in the order of its sort column, in one reset of the views.
void TestListModel::readerSortsInOneReset()
{
    // Writes a small table file with CRLF lines, then loads it through the category object, as
    // opening a file from disk does.
    const QString folder = env->newFolder(QStringLiteral("sorted"));
    QFile f(folder + QStringLiteral("Korvalo.kvl"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The [ListView] section asks for Sorted=1 by SortKey=1 (the second column) with SortOrder=1.
    // The items hold the years 1999, 2005 and 1987, so descending order is Deux, Un, Trois.
    f.write("[FileInfo]\r\nType=KVL FILE\r\nVersion=2\r\n\r\n[ListView]\r\nGridLines=0\r\nSorted=1\r\n"
            "SortKey=1\r\nSortOrder=1\r\nView=3\r\n\r\n[ColumHeaders]\r\nCount=2\r\nColum1=Titre|1440|\r\n"
            "Colum2=Ann\xe9\x65|900|\r\nDependant=0\r\n\r\n[ListItems]\r\nCount=3\r\n"
            "It1=Un|1999|\r\nIt2=Deux|2005|\r\nIt3=Trois|1987|\r\n");
    f.close();
    KvlListModel lv;
    // Set to true beforehand so the test can show that the file's GridLines=0 replaces it.
    lv.GridLines = true;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(folder);
    QSignalSpy resets(&lv, &KvlListModel::resetDone);
    QSignalSpy columns(&lv, &KvlListModel::columnsChanged);
    QSignalSpy headers(&lv, &KvlListModel::headerChanged);
    QSignalSpy settings(&lv, &KvlListModel::settingsChanged);
    // The loader must put the entries in order and emit one reset, with no separate column or
    // header notifications.
    ChargerCategorie(&cat);
    QCOMPARE(texts(lv), (QStringList{"Deux", "Un", "Trois"}));
    // Keys come from the line numbers: "Deux" was It2 and so keeps k2 at position 1.
    QCOMPARE(lv.key(1), QStringLiteral("k2"));   // keys stay those of the lines
    QCOMPARE(lv.column(2).Icon, QStringLiteral("up"));
    QCOMPARE(resets.size(), 1);
    QCOMPARE(columns.size(), 0);
    QCOMPARE(headers.size(), 0);
    QVERIFY(!lv.GridLines);
    QVERIFY(settings.size() >= 1);   // the window's grid tick hears of it
}

void TestListModel::pictureRule_data()
{
    // The tag is a picture file name relative to the category folder. The icon key is the expected
    // result.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("icon");
    QTest::newRow("no picture") << "" << "noico";
    QTest::newRow("present") << "pic.jpg" << "ico";
    QTest::newRow("missing") << "gone.jpg" << "icoerror";
    QTest::newRow("a folder") << "sub" << "icoerror";
    QTest::newRow("inside a sub-folder") << "sub/pic.jpg" << "icoerror";
    QTest::newRow("outside the folder") << "../outside.jpg" << "icoerror";
    // A file with this exact name is created, yet a tag with a colon is still refused.
    QTest::newRow("drive-like, though present") << "C:pic.jpg" << "icoerror";
}

void TestListModel::pictureRule()
{
    QFETCH(QString, tag);
    QFETCH(QString, icon);
    // The folders end with a separator, which is why file names are joined to them directly.
    const QString root = env->newFolder("pictures");
    const QString folder = env->newFolder("pictures/cat1");
    QDir().mkpath(folder + "sub");
    // Creates each candidate file, empty, so that only the path rules decide between "ico" and
    // "icoerror".
    for (const QString &f : {folder + "pic.jpg", folder + "C:pic.jpg", folder + "sub/pic.jpg", root + "outside.jpg"}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    KvlListModel lv;
    fixture(lv, 1);
    lv.setTag(1, tag);
    // Only a non-empty tag naming an existing file directly inside the folder gives "ico".
    // Sub-folders, parent paths, folders themselves and drive-like names give "icoerror".
    lv.applyPictureRule(1, folder);
    QCOMPARE(lv.smallIconKey(1), icon);
}

void TestListModel::nbSauv_data()
{
    // Accepted values are whole numbers from -32768 to 32767, the range of a 16-bit signed
    // integer. Anything else is refused and leaves the previous value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("zero") << "0" << true << "0";
    QTest::newRow("small") << "3" << true << "3";
    QTest::newRow("lowest") << "-32768" << true << "-32768";
    QTest::newRow("highest") << "32767" << true << "32767";
    // One past the top of the range: refused, so the value set beforehand, "7", is read back.
    QTest::newRow("too large") << "32768" << false << "7";
    QTest::newRow("too small") << "-32769" << false << "7";
    QTest::newRow("not a number") << "abc" << false << "7";
    QTest::newRow("empty") << "" << false << "7";
    QTest::newRow("fraction") << "1.5" << false << "7";
}

void TestListModel::nbSauv()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    // A fresh category reads "0". "7" is then stored so that a refused text can be seen to leave
    // it in place.
    KvlClass kvl;
    QCOMPARE(kvl.NbSauv(), QStringLiteral("0"));
    QVERIFY(kvl.setNbSauv("7"));
    QCOMPARE(kvl.setNbSauv(text), accepted);
    QCOMPARE(kvl.NbSauv(), readBack);
}

void TestListModel::categoryObject()
{
    KvlClass kvl;
    // The defaults of a new category: nothing loaded, no path and nothing to save.
    QCOMPARE(kvl.IndexColPrete(), 0);
    QCOMPARE(kvl.dependantcol(), 0);
    QVERIFY(!kvl.IlFautSauver());
    QVERIFY(kvl.TmpFolder().isEmpty() && kvl.CheminReel().isEmpty() && kvl.FileType.isEmpty());
    // The settings file path is built by the category itself, so only its last component is
    // checked.
    QVERIFY(kvl.KorvaloIni().endsWith("/Korvalo.ini"));

    // filename() is the last path component, spaces and accents included.
    kvl.setCheminReel("/home/léa/Collections/Mes disques.kvl");
    QCOMPARE(kvl.filename(), QStringLiteral("Mes disques.kvl"));
    kvl.setCheminReel("");
    // An empty path gives a null QString, not an empty file name.
    QCOMPARE(kvl.filename(), QString());

    // The members plug-ins and generic windows reach by name.
    KvlListModel lv;
    // Two entries and three columns, read back through the ColCount and ItemsCount properties.
    fixture(lv, 2, 3);
    kvl.setMyLV(&lv);
    // setProperty returns true only for properties declared on the object. This shows the names
    // that plug-ins and generic windows use exist and are writable.
    QVERIFY(kvl.setProperty("TmpFolder", "/tmp/kvl/cat1/"));
    QVERIFY(kvl.setProperty("IlFautSauver", true));
    QVERIFY(kvl.setProperty("CheminReel", "/a/b.kvl"));
    QCOMPARE(kvl.property("TmpFolder").toString(), QStringLiteral("/tmp/kvl/cat1/"));
    QCOMPARE(kvl.property("IlFautSauver").toBool(), true);
    // "filename" is derived from CheminReel, so setting the path is enough for it to change.
    QCOMPARE(kvl.property("filename").toString(), QStringLiteral("b.kvl"));
    QCOMPARE(kvl.property("ColCount").toInt(), 3);
    QCOMPARE(kvl.property("ItemsCount").toInt(), 2);
    QCOMPARE(kvl.property("MyLV").value<QObject *>(), &lv);
    // Only checks that "wait" exists as a readable property. Its value is not looked at.
    QVERIFY(kvl.property("wait").isValid());
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
