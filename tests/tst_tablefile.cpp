/*
 * Tests the reading and writing of a category's table file. A category's columns and entries are
 * saved either as version 2, a zip archive holding the working folder's Korvalo.kvl, or as version
 * 1.4, with the table written straight to the category's path; ChargerCategorie reads the table
 * back from the working folder or from a memory block. init gives every test function and every
 * data row fresh numbered folders, a new list model and category, and a new ScriptedQuestions.
 * cleanup resets the save-failure and entry-limit hooks so no row's setting reaches the next.
 * Results are checked against fixture bytes, a line-per-item dump of the whole category, and the
 * messages ScriptedQuestions records.
 */
#include "BlocOctets.h"
#include "KvlClass.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "Unprivileged.h"
#include "ccZip.h"
#include "modLang.h"

#include <QtTest>

#include "TestFiles.h"

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// Ends every line with CR LF, the last one included, so {"a","b"} gives "a\r\nb\r\n"; the text is
// then encoded as UTF-8 or as Latin-1.
QByteArray crlf(const QStringList &lines, bool utf8 = false)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return utf8 ? text.toUtf8() : text.toLatin1();
}

// The header of a table file up to its column count line.
QStringList head(int columns, const QString &sortKey = QStringLiteral("0"), const QString &order = QStringLiteral("0"))
{
    // The Count line comes last, so head(n).mid(0, 12) keeps everything but the column count,
    // letting a test write its own count line.
    return {"[FileInfo]", "Type=KVL FILE", "Version=2", "", "[ListView]", "GridLines=0", "Sorted=1",
            "SortKey=" + sortKey, "SortOrder=" + order, "View=3", "", "[ColumHeaders]",
            "Count=" + QString::number(columns)};
}

// One line per column and per entry, enough to compare a whole category.
QStringList dump(const KvlClass &cat)
{
    // Columns and entries are indexed from 1. The width goes through double so a fractional width
    // prints as 12.5 and a whole one without decimals, and the last field of a column line is the
    // header's icon key.
    const KvlListModel &lv = *cat.MyLV();
    QStringList out;
    for (int i = 1; i <= lv.columnCount(); ++i) {
        const KvlColumn &c = lv.column(i);
        out << QStringLiteral("C %1|%2|%3|%4").arg(c.Text).arg(double(c.Width)).arg(c.Tag, c.Icon);
    }
    for (int p = 1; p <= lv.count(); ++p)
        out << QStringLiteral("E %1 %2 [%3] %4").arg(lv.key(p), lv.cells(p).join(u','), lv.tag(p), lv.smallIconKey(p));
    // The flags print as 0 or 1, which the expected lines compare as "save=0", "grid=1" and so on.
    out << QStringLiteral("prete=%1 dep=%2 save=%3 key=%4 order=%5 grid=%6")
               .arg(cat.IndexColPrete()).arg(cat.dependantcol()).arg(cat.IlFautSauver()).arg(lv.SortKey)
               .arg(lv.SortOrder).arg(lv.GridLines);
    return out;
}

// The same bytes read from memory, as an archive's table is, its cells borrowed where they
// can be: the same category to the last cell, and the same messages.
QStringList dumpFromMemory(const QByteArray &bytes, const QString &folder)
{
    // A separate model and category keep the load from touching the test's own list, while the
    // same working folder lets picture tags resolve against the same files.
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(folder);
    // The block is sized to the bytes, and used tells the loader how many of them are valid; for
    // an empty file nothing is copied and used stays 0.
    auto block = std::make_shared<BlocOctets>(size_t(bytes.size()));
    if (!bytes.isEmpty()) memcpy(block->data(), bytes.constData(), size_t(bytes.size()));
    block->used = size_t(bytes.size());
    // This overload reads from the block instead of Korvalo.kvl; any message it shows is recorded
    // by the test's ScriptedQuestions, which tolerance counts a second time.
    ChargerCategorie(&cat, block);
    return dump(cat);
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows of the slot of
// the same name.
class TestTableFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goldenWrite_data();
    void goldenWrite();
    void goldenRead();
    void roundTrip();
    void tolerance_data();
    void tolerance();
    void encodingAndLineEnds_data();
    void encodingAndLineEnds();
    void mixedLineEnds();
    void largeTableInPieces_data();
    void largeTableInPieces();
    void hugeWidthsClamped_data();
    void hugeWidthsClamped();
    void entriesReservedForLinesPresent();
    void valeurApresEgal_data();
    void valeurApresEgal();
    void entryLines_data();
    void entryLines();
    void noColumnWritesNothing();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void unwritableFolder();
    void archiveFollowsWorkingFolder();

private:
    // The category of the reference example: three columns, the third "Prêté".
    void fillExample();
    // Created once in initTestCase and kept for the whole run; every folder the tests use comes
    // from it.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedQuestions> m_q;
    // The model is owned here and only pointed to by m_cat, so cleanup must release the category
    // first.
    std::unique_ptr<KvlListModel> m_lv;
    std::unique_ptr<KvlClass> m_cat;
    // The category's working folder, where the table file is always named Korvalo.kvl; m_dir holds
    // the category paths themselves.
    QString m_work;
    QString m_dir;
};

void TestTableFile::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void TestTableFile::init()
{
    // QtTest calls init before every data row as well as every function, so the static counter
    // gives each row its own work and files folders and no Korvalo.kvl or picture carries over.
    static int n = 0;
    ++n;
    m_work = m_env->newFolder(QStringLiteral("work%1").arg(n));
    m_dir = m_env->newFolder(QStringLiteral("files%1").arg(n));
    // A new recorder for each row keeps asked empty until something in that row shows a message.
    m_q = std::make_unique<ScriptedQuestions>();
    m_lv = std::make_unique<KvlListModel>();
    m_cat = std::make_unique<KvlClass>();
    m_cat->setMyLV(m_lv.get());
    m_cat->setTmpFolder(m_work);
    // Resetting the hook here as well as in cleanup means a row never starts with saves set to
    // fail.
    KvlSaveTesting::setFailBeforeReplace(false);
}

void TestTableFile::cleanup()
{
    KvlSaveTesting::setFailBeforeReplace(false);
    KvlOpenTesting::setEntryLimit(-1);
    // The category goes before the model it points to, so it never outlives its list.
    m_cat.reset();
    m_lv.reset();
    m_q.reset();
}

void TestTableFile::fillExample()
{
    // Three columns of widths 2400, 1440 and 600, the second tagged with its choices
    // "Rock|Jazz|Musique classique"; entry k1 carries the picture tag abbey.jpg and entry k2 fills
    // the third cell. With SortKey 1 and SortOrder 1 the reader later shows key=1 order=1 and an
    // "up" icon on the second column.
    KvlListModel &lv = *m_lv;
    lv.GridLines = true;
    lv.SortKey = 1;
    lv.SortOrder = 1;
    lv.addColumn(0, QString(), QStringLiteral("Titre"), 2400);
    lv.addColumn(0, QString(), QStringLiteral("Genre"), 1440);
    lv.setColumnTag(2, QStringLiteral("Rock|Jazz|Musique classique"));
    lv.addColumn(0, QString(), QStringLiteral("Prêté"), 600);
    lv.addEntry(0, QStringLiteral("k1"), QStringLiteral("Abbey Road"));
    // setSubItem(p, i, ...) sets cell i of entry p counted from 0, so index 1 is the second cell;
    // the text set by addEntry is cell 0.
    lv.setSubItem(1, 1, QStringLiteral("Rock"));
    lv.setTag(1, QStringLiteral("abbey.jpg"));
    lv.addEntry(0, QStringLiteral("k2"), QStringLiteral("Kind of Blue"));
    lv.setSubItem(2, 1, QStringLiteral("Jazz"));
    lv.setSubItem(2, 2, QStringLiteral("Léa - 12/03/2024"));
    m_cat->setDependantcol(0);
}

void TestTableFile::goldenWrite_data()
{
    QTest::addColumn<bool>("format2");
    QTest::newRow("version 2") << true;
    QTest::newRow("version 1.4") << false;
}

void TestTableFile::goldenWrite()
{
    QFETCH(bool, format2);
    fillExample();
    const QString file = m_dir + QStringLiteral("Disques.kvl");
    m_cat->setCheminReel(file);
    // The fixtures are checked to be non-empty so a missing fixture fails plainly instead of
    // comparing against nothing.
    const QByteArray golden2 = readAll(QStringLiteral(KVL_FIXTURES "/tablefile/format2.kvl"));
    const QByteArray golden14 = readAll(QStringLiteral(KVL_FIXTURES "/tablefile/format14.kvl"));
    QVERIFY(!golden2.isEmpty() && !golden14.isEmpty());
    if (format2) {
        QVERIFY(SauverFormat2(m_cat.get()));
        // The version 2 save first writes the table into the working folder; the archive is built
        // from that copy.
        QCOMPARE(readAll(m_work + "Korvalo.kvl"), golden2);
        // The archive holds the same bytes, with the program's comment.
        ccZip zip;
        zip.Init(file);
        // No picture file exists in the working folder here, so the table file is the archive's
        // only member.
        QCOMPARE(zip.Col(), QStringList{"Korvalo.kvl"});
        QCOMPARE(zip.Comm(), QStringLiteral("Korvalo v2.2 by Belvarin"));
        const QString out = m_env->newFolder(QStringLiteral("out-golden"));
        int r = -1;
        // Decompress reports success through r as 0; it starts at -1 so a call that never sets it
        // fails the comparison.
        zip.Decompress(out, QString(), &r);
        QCOMPARE(r, 0);
        QCOMPARE(readAll(out + "Korvalo.kvl"), golden2);
    } else {
        // A stale working copy shows that the version 1.4 save writes only to the category's own
        // path.
        QVERIFY(writeAll(m_work + "Korvalo.kvl", "old"));
        QVERIFY(SauverFormat14(m_cat.get()));
        QCOMPARE(readAll(file), golden14);
        QCOMPARE(readAll(m_work + "Korvalo.kvl"), QByteArray("old"));   // working copy untouched
    }
    // A successful save clears the needs-saving flag in either format.
    QVERIFY(!m_cat->IlFautSauver());
}

void TestTableFile::goldenRead()
{
    // The fixture is placed as the working copy, as if just extracted, so ChargerCategorie reads
    // it from there.
    QFile::copy(QStringLiteral(KVL_FIXTURES "/tablefile/format14.kvl"), m_work + "Korvalo.kvl");
    // The picture must exist for k1's tag to give icon "ico"; k2 has no tag and gets "noico".
    QVERIFY(writeAll(m_work + "abbey.jpg", "jpg"));
    ChargerCategorie(m_cat.get());
    QVERIFY(m_q->asked.isEmpty());
    // Column three is named Prêté, hence prete=3, and loading leaves save=0 because nothing was
    // added.
    QCOMPARE(dump(*m_cat), (QStringList{
        "C Titre|2400||", "C Genre|1440|Rock|Jazz|Musique classique|up", "C Prêté|600||",
        "E k1 Abbey Road,Rock, [abbey.jpg] ico", "E k2 Kind of Blue,Jazz,Léa - 12/03/2024 [] noico",
        "prete=3 dep=0 save=0 key=1 order=1 grid=1"}));
}

void TestTableFile::roundTrip()
{
    KvlListModel &lv = *m_lv;
    lv.SortKey = 0;
    lv.SortOrder = 0;
    // A name holding '=' and fractional widths check that only the first '=' separates key from
    // value and that widths come back rounded: 1234.6 reads as 1235 and 999.4 as 999.
    lv.addColumn(0, QString(), QStringLiteral("Nom=titre"), 1234.6f);
    lv.addColumn(0, QString(), QStringLiteral("Pays"), 999.4f);
    lv.setColumnTag(2, QStringLiteral("France|Japon|a=b"));
    lv.addColumn(0, QString(), QStringLiteral("Note"), 800);
    lv.addColumn(0, QString(), QStringLiteral("Prêté"), 600);
    lv.addEntry(0, QStringLiteral("k1"), QStringLiteral("x=y=z"));
    // The '|' in a cell comes back as '¦' and CR LF as one blank, since the bar separates fields
    // and a line break would end the entry line.
    lv.setCells(1, {"x=y=z", "日本", "a|b", "Ann\r\nBob"});
    lv.setTag(1, QStringLiteral("été.jpg"));
    lv.addEntry(0, QStringLiteral("k2"), QString());
    m_cat->setDependantcol(2);
    QVERIFY(writeAll(m_work + "été.jpg", "jpg"));
    const QString file = m_dir + QStringLiteral("rt.kvl");
    m_cat->setCheminReel(file);
    QVERIFY(SauverFormat2(m_cat.get()));
    // A character outside Windows-1252 makes the whole table UTF-8.
    QVERIFY(readAll(m_work + "Korvalo.kvl").contains(QStringLiteral("日本").toUtf8()));

    KvlListModel lv2;
    KvlClass cat2;
    cat2.setMyLV(&lv2);
    // A folder of its own means the reader sees only what the archive held.
    cat2.setTmpFolder(m_env->newFolder(QStringLiteral("rt-open")));
    cat2.setCheminReel(file);
    int r = -1;
    ccZip zip;
    zip.Init(file);
    zip.Decompress(cat2.TmpFolder(), QString(), &r);
    QCOMPARE(r, 0);
    ChargerCategorie(&cat2);
    // Every table says Sorted=1: the entries come back in the order of the first column.
    QCOMPARE(dump(cat2), (QStringList{
        "C Nom=titre|1235||down", "C Pays|999|France|Japon|a=b|", "C Note|800||", "C Prêté|600||",
        "E k2 ,,, [] noico", "E k1 x=y=z,日本,a¦b,Ann Bob [été.jpg] ico",
        "prete=4 dep=2 save=0 key=0 order=0 grid=0"}));
}

void TestTableFile::tolerance_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    // Filled with the expected Prêté column index and needs-saving flag; key, order, grid and
    // dependant are 0 in most rows.
    const QString ok = QStringLiteral("prete=%1 dep=0 save=%2 key=0 order=0 grid=0");

    // With no column named Prêté the reader appends one of width 600 and marks the category as
    // needing a save; entry keys are made from line positions, here k1.
    QTest::newRow("missing Prêté column")
        << head(1) + QStringList{"Colum1=A|100|", "Dependant=0", "", "[ListItems]", "Count=1", "It1=a|"}
        << QStringList{"C A|100||down", "C Prêté|600||", "E k1 a [] noico", ok.arg(2).arg(1)};
    // A missing or empty width reads as 1000, a non-numeric one as 1440, and "12,5" reads as 12.5
    // with the comma as decimal point.
    QTest::newRow("missing and bad widths")
        << head(4) + QStringList{"Colum1=A", "Colum2=B||lost", "Colum3=C|abc|t", "Colum4=Prêté|12,5|",
                                 "Dependant=0", "", "[ListItems]", "Count=0"}
        << QStringList{"C A|1000||down", "C B|1000||", "C C|1440|t|", "C Prêté|12.5||", ok.arg(4).arg(0)};
    // Missing cells read as empty, fields past the columns are ignored, and a picture tag with no
    // file gives "icoerror"; sorting puts the empty k3 first.
    QTest::newRow("short and long entries")
        << head(2) + QStringList{"Colum1=A|100|", "Colum2=Prêté|100|", "Dependant=0", "", "[ListItems]", "Count=3",
                                 "It1=a", "It2=b|c|pic|extra", "It3=|"}
        << QStringList{"C A|100||down", "C Prêté|100||", "E k3 , [] noico", "E k1 a [] noico",
                       "E k2 b,c [pic] icoerror", ok.arg(2).arg(0)};
    // With no column lines the tag is taken from the text field itself, and the NUL shows as a
    // blank in the cell while the tag keeps it; Korvalo.kvl exists in the working folder, so that
    // tag resolves to "ico".
    QTest::newRow("a NUL in a cell, no column, a picture named as the table")
        << head(0) + QStringList{"Dependant=0", "", "[ListItems]", "Count=2", QStringLiteral("It1=a") + QChar(0) + "b|",
                                 "It2=Korvalo.kvl|x"}
        << QStringList{"C Prêté|600||down", QStringLiteral("E k1 a b [a") + QChar(0) + "b] icoerror", "E k2 Korvalo.kvl [Korvalo.kvl] ico",
                       ok.arg(1).arg(1)};
    QTest::newRow("one column, empty entry")
        << head(1) + QStringList{"Colum1=Prêté|100|", "Dependant=0", "", "[ListItems]", "Count=1", "It1=|"}
        << QStringList{"C Prêté|100||down", "E k1  [] noico", ok.arg(1).arg(0)};
    // A count past the lines present reads the lines there are and shows no message.
    QTest::newRow("truncated entries")
        << head(1) + QStringList{"Colum1=Prêté|100|", "Dependant=0", "", "[ListItems]", "Count=5", "It1=a|", "It2=b|"}
        << QStringList{"C Prêté|100||down", "E k1 a [] noico", "E k2 b [] noico", ok.arg(1).arg(0)};
    // A column count past the column lines is refused, saying how many the table describes: the
    // reader would otherwise take the entries for columns.
    QTest::newRow("truncated columns")
        << head(3) + QStringList{"Colum1=A|100|"} << QStringList{"refused", "3", "1"};
    QTest::newRow("huge counts")
        << head(2000000000) + QStringList{"Colum1=Prêté|100|"} << QStringList{"refused", "2000000000", "1"};
    // 999999999 columns against two column lines is refused even though an item section follows.
    QTest::newRow("count past the column lines")
        << head(999999999) + QStringList{"Colum1=A|100|", "Colum2=Prêté|100|", "Dependant=0", "", "[ListItems]",
                                         "Count=1", "It1=a|"}
        << QStringList{"refused", "999999999", "2"};
    // The count is far beyond the single entry line and no blank line precedes [ListItems]; the
    // one entry still loads silently.
    QTest::newRow("huge entry count")
        << head(1) + QStringList{"Colum1=Prêté|100|", "Dependant=0", "[ListItems]", "Count=2147483647", "It1=a|"}
        << QStringList{"C Prêté|100||down", "E k1 a [] noico", ok.arg(1).arg(0)};
    // SortKey 7 and Dependant 9 lie beyond the single column and fall back to 0, while SortOrder 1
    // survives and the first column shows "up".
    QTest::newRow("out of range dependant and sort key")
        << head(1, "7", "1") + QStringList{"Colum1=Prêté|100|", "Dependant=9", "", "[ListItems]", "Count=0"}
        << QStringList{"C Prêté|100||up", "prete=1 dep=0 save=0 key=0 order=1 grid=0"};
    QTest::newRow("dependant is the last column")
        << head(2) + QStringList{"Colum1=A|100|", "Colum2=Prêté|100|", "Dependant=2", "", "[ListItems]", "Count=0"}
        << QStringList{"C A|100||down", "C Prêté|100||", "prete=2 dep=2 save=0 key=0 order=0 grid=0"};
    QTest::newRow("negative sort key")
        << head(1, "-3") + QStringList{"Colum1=Prêté|100|", "Dependant=-1", "", "[ListItems]", "Count=0"}
        << QStringList{"C Prêté|100||down", ok.arg(1).arg(0)};
    // "2,5" rounds to 2, the third column counted from 0, and Dependant 3.5 rounds to 4, past the
    // three columns, so it falls back to 0. No [ListItems] section gives no entries and no
    // message.
    QTest::newRow("sort key halves to even")
        << head(3, "2,5", "0") + QStringList{"Colum1=A|1|", "Colum2=B|1|", "Colum3=Prêté|1|", "Dependant=3.5"}
        << QStringList{"C A|1||", "C B|1||", "C Prêté|1||down", "prete=3 dep=0 save=0 key=2 order=0 grid=0"};
    // Count lines are read by their leading number, the unknown "junk" line is skipped, "1x" gives
    // Dependant 1, and the second of two Prêté columns becomes the index.
    QTest::newRow("last Prêté wins, leading numbers")
        << head(2).mid(0, 12) + QStringList{"Count=2 columns", "Colum1=Prêté|1|", "Colum2=Prêté|1|",
                                            "Dependant=1x", "junk", "[ListItems]", "Count=1.5 lines", "It1=a|b|"}
        << QStringList{"C Prêté|1||down", "C Prêté|1||", "E k1 a,b [] noico",
                       "prete=2 dep=1 save=0 key=0 order=0 grid=0"};
    // A tag with a drive-like prefix is not joined to the working folder, so "C:pic.jpg" gives
    // "icoerror" although a file of that name is created there.
    QTest::newRow("only bare picture names become paths")
        << head(1) + QStringList{"Colum1=Prêté|100|", "Dependant=0", "", "[ListItems]", "Count=2", "It1=a|pic.jpg",
                                 "It2=b|C:pic.jpg"}
        << QStringList{"C Prêté|100||down", "E k1 a [pic.jpg] ico", "E k2 b [C:pic.jpg] icoerror", ok.arg(1).arg(0)};
    // A wrong type line is refused with message 50 before any column is read.
    QTest::newRow("wrong line 2") << QStringList{"[FileInfo]", "Type=KVL INI FILE", "Version=2"}
                                  << QStringList{"refused"};
    QTest::newRow("empty file") << QStringList{} << QStringList{"refused"};
}

void TestTableFile::tolerance()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    // A stale column and entry show that loading empties the list first, whether it then succeeds
    // or is refused.
    m_lv->addColumn(0, QString(), QStringLiteral("stale"));
    m_lv->addEntry(0, QString(), QStringLiteral("stale"));
    QVERIFY(writeAll(m_work + "pic.jpg", "1"));
    QVERIFY(writeAll(m_work + "C:pic.jpg", "1"));   // a drive on Windows, a plain name here
    // An empty row writes a zero-byte file rather than a lone CR LF.
    const QByteArray bytes = lines.isEmpty() ? QByteArray() : crlf(lines, true);
    QVERIFY(writeAll(m_work + "Korvalo.kvl", bytes));
    ChargerCategorie(m_cat.get());
    // One "refused" element expects message 50; three elements expect message 560 with the path,
    // the column count claimed and the column lines found.
    if (expected.value(0) == QLatin1String("refused")) {
        const QString why = expected.size() == 1 ? Msg(50, 1)
                                                 : Msg(560, {m_cat->CheminReel(), expected.at(1), expected.at(2)});
        QCOMPARE(m_q->texts("message"), QStringList{why});
        QCOMPARE(m_lv->columnCount(), 0);
        QCOMPARE(m_lv->count(), 0);
    } else {
        QVERIFY(m_q->asked.isEmpty());
        QCOMPARE(dump(*m_cat), expected);
    }
    // Loading the same bytes from memory must give the same dump and show the same messages again,
    // so the count doubles; with no message 0 stays 0.
    const qsizetype told = m_q->asked.size();
    QCOMPARE(dumpFromMemory(bytes, m_work), dump(*m_cat));
    QCOMPARE(m_q->asked.size(), told * 2);
}

void TestTableFile::encodingAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("eol");
    // Each row pairs the column name's bytes in one encoding with the text they must read as.
    QTest::addColumn<QByteArray>("name");       // bytes of the column name
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows-1252, CR LF") << QByteArray("\r\n") << QByteArray("Pr\xEAt\xE9") << "Prêté";
    QTest::newRow("UTF-8, LF") << QByteArray("\n") << QByteArray("Pr\xC3\xAAt\xC3\xA9") << "Prêté";
    QTest::newRow("UTF-8 with a BOM, CR") << QByteArray("\r") << QByteArray("\xE2\x82\xAC") << "€";
    QTest::newRow("Windows-1252 beyond Latin-1") << QByteArray("\r\n") << QByteArray("\x8C\x9Cuvre \x80\x92") << "Œœuvre €’";
    QTest::newRow("UTF-8 beyond Windows-1252") << QByteArray("\r\n") << QByteArray("\xC5\x93 \xE6\x97\xA5") << "œ 日";
    // Not valid UTF-8 as a whole (an overlong sequence): every byte is Windows-1252.
    QTest::newRow("invalid UTF-8") << QByteArray("\r\n") << QByteArray("\xC3\xA9\xC0\xAF") << "Ã©À¯";
}

void TestTableFile::encodingAndLineEnds()
{
    QFETCH(QByteArray, eol);
    QFETCH(QByteArray, name);
    QFETCH(QString, expected);
    // The table is built from bytes instead of a QStringList so the name keeps exactly the bytes
    // of the row.
    QByteArrayList lines{"[FileInfo]", "Type=KVL FILE", "Version=2", "", "[ListView]", "GridLines=1", "Sorted=1",
                         "SortKey=0", "SortOrder=0", "View=3", "", "[ColumHeaders]", "Count=2",
                         "Colum1=" + name + "|100|", "Colum2=B|100|", "Dependant=0", "", "[ListItems]",
                         "Count=1", "It1=" + name + "|x|"};
    QByteArray bytes = lines.join(eol) + eol;
    // The BOM goes before the first line, only for the row named after it.
    if (QTest::currentDataTag() == QByteArray("UTF-8 with a BOM, CR")) bytes.prepend("\xEF\xBB\xBF");
    QVERIFY(writeAll(m_work + "Korvalo.kvl", bytes));
    ChargerCategorie(m_cat.get());
    QVERIFY(m_q->asked.isEmpty());
    QCOMPARE(m_lv->column(1).Text, expected);
    // The entry line decodes the same way as the column line, as one encoding is chosen for the
    // whole file.
    QCOMPARE(m_lv->cells(1), (QStringList{expected, "x"}));
    QCOMPARE(dumpFromMemory(bytes, m_work), dump(*m_cat));
}

// A large list is written in pieces side by side and read straight into its blocks: the bytes
// are those of one line after the other, in Windows-1252, or all in UTF-8 when a single
// character anywhere (here in the last entry) does not fit.
void TestTableFile::largeTableInPieces_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QByteArray>("lastBytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("Windows-1252") << QStringLiteral("zz Œuvre") << QByteArray("zz \x8Cuvre") << false;
    QTest::newRow("one character beyond") << QStringLiteral("日") << QByteArray("\xE6\x97\xA5") << true;
}

void TestTableFile::largeTableInPieces()
{
    QFETCH(QString, last);
    QFETCH(QByteArray, lastBytes);
    QFETCH(bool, utf8);
    // 50000 entries go through beginBulk and appendRaw, the list's bulk path, rather than
    // addEntry.
    const int n = 50000;
    KvlListModel &lv = *m_lv;
    lv.addColumn(0, QString(), QStringLiteral("Titre"), 1440);
    lv.addColumn(0, QString(), QStringLiteral("Prêté"), 600);
    // The header is written in Windows-1252 unless the last entry forces UTF-8, in which case the
    // replace below changes the Prêté column name as well.
    QByteArray expected("[FileInfo]\r\nType=KVL FILE\r\nVersion=2\r\n\r\n[ListView]\r\nGridLines=0\r\nSorted=1\r\n"
                        "SortKey=0\r\nSortOrder=0\r\nView=3\r\n\r\n[ColumHeaders]\r\nCount=2\r\n"
                        "Colum1=Titre|1440|\r\nColum2=Pr\xEAt\xE9|600|\r\nDependant=0\r\n\r\n[ListItems]\r\nCount=50000\r\n");
    if (utf8) expected.replace("Pr\xEAt\xE9", "Pr\xC3\xAAt\xC3\xA9");
    lv.beginBulk(n);
    for (int i = 1; i <= n; ++i) {
        // Titles are zero-padded to five digits, t00001 to t49999, followed by œ, and the last is
        // the row's text; every thousandth entry gets the tag p.jpg.
        const QString title = i == n ? last : QStringLiteral("t%1 œ").arg(i, 5, 10, QChar(u'0'));
        lv.appendRaw({title, QString()}, QStringLiteral("k%1").arg(i), i % 1000 ? QString() : QStringLiteral("p.jpg"),
                     KvlIcon::NoIco);
        // With two columns an entry line is the title, an empty second cell and the tag, giving
        // "||" between the title and the tag.
        expected += "It" + QByteArray::number(i) + '='
                    + (i == n ? lastBytes : QStringLiteral("t%1 ").arg(i, 5, 10, QChar(u'0')).toLatin1() + (utf8 ? "\xC5\x93" : "\x9C"))
                    + "||" + (i % 1000 ? "" : "p.jpg") + "\r\n";
    }
    lv.endBulk();
    m_cat->setCheminReel(m_dir + QStringLiteral("big.kvl"));
    QVERIFY(SauverFormat2(m_cat.get()));
    QCOMPARE(readAll(m_work + "Korvalo.kvl"), expected);
    // TableFileBytes produces the same bytes in memory as the save wrote, from the same model.
    QCOMPARE(TableFileBytes(lv, 0, QStringLiteral("2")), expected);
    // Saved again, the working copy is replaced while the archive is written. Every entry sorts
    // where it was: the list reads back in the same order.
    QVERIFY(SauverFormat2(m_cat.get()));

    KvlListModel back;
    KvlClass cat2;
    cat2.setMyLV(&back);
    // The row's bool in the name keeps the two rows' extraction folders apart.
    cat2.setTmpFolder(m_env->newFolder(QStringLiteral("big-open%1").arg(utf8)));
    ccZip zip;
    zip.Init(m_dir + QStringLiteral("big.kvl"));
    int r = -1;
    zip.Decompress(cat2.TmpFolder(), QString(), &r);
    QCOMPARE(r, 0);
    // The archive's member is byte for byte the working copy the first save wrote.
    QCOMPARE(readAll(cat2.TmpFolder() + "Korvalo.kvl"), expected);
    ChargerCategorie(&cat2);
    QCOMPARE(back.count(), n);
    QCOMPARE(back.cells(1), (QStringList{"t00001 œ", ""}));
    QCOMPARE(back.text(n), last);
    QCOMPARE(back.tag(1000), QStringLiteral("p.jpg"));
    // Reading the table and writing it again gives exactly the original bytes.
    QCOMPARE(TableFileBytes(back, 0, QStringLiteral("2")), expected);
}

void TestTableFile::mixedLineEnds()
{
    // Every kind of line end, LF CR counting as two, and a last line without one.
    QStringList lines = head(1) + QStringList{"Colum1=Prêté|100|", "Dependant=0", "", "[ListItems]"};
    lines.replaceInStrings(QStringLiteral("Sorted=1"), QStringLiteral("Sorted=0"));   // file order
    QByteArray bytes = crlf(lines, true);
    // "\n\r" after d counts as two line ends, so the blank line between them becomes the fifth
    // entry with empty text: entries are taken by line position, and It6 without a line end is
    // still read.
    bytes += "Count=6\rIt1=a|\rIt2=b|\nIt3=c|\r\nIt4=d|\n\rIt6=f|";
    QVERIFY(writeAll(m_work + "Korvalo.kvl", bytes));
    ChargerCategorie(m_cat.get());
    QStringList texts;
    for (int p = 1; p <= m_lv->count(); ++p) texts << m_lv->text(p);
    QCOMPARE(texts, (QStringList{"a", "b", "c", "d", "", "f"}));
}

void TestTableFile::hugeWidthsClamped_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QByteArray>("written");
    // 2147483520 is 2^31 minus 128, the largest float below 2^31; every larger width, up to and
    // past the float range, is written as that value.
    QTest::newRow("beyond 64 bits") << "1e25" << QByteArray("2147483520");
    QTest::newRow("beyond single precision") << "1e39" << QByteArray("2147483520");
    QTest::newRow("just over 32 bits") << "2147483648" << QByteArray("2147483520");
    QTest::newRow("largest kept") << "2147483520" << QByteArray("2147483520");
    QTest::newRow("ordinary") << "1440" << QByteArray("1440");
}

void TestTableFile::hugeWidthsClamped()
{
    QFETCH(QString, width);
    QFETCH(QByteArray, written);
    const QStringList body{"Colum1=Prêté|" + width + "|", "Dependant=0", "", "[ListItems]", "Count=0"};
    QVERIFY(writeAll(m_work + "Korvalo.kvl", crlf(head(1) + body, true)));
    ChargerCategorie(m_cat.get());
    // The bytes are produced from the loaded model, so the width checked is the clamped one.
    const QByteArray bytes = TableFileBytes(*m_lv, 0, "2");
    QVERIFY(bytes.contains("Colum1=Pr\xEAt\xE9|" + written + "|\r\n"));
    // What is written reads back the same.
    QVERIFY(writeAll(m_work + "Korvalo.kvl", bytes));
    ChargerCategorie(m_cat.get());
    QCOMPARE(TableFileBytes(*m_lv, 0, "2"), bytes);
}

void TestTableFile::entriesReservedForLinesPresent()
{
    // The count line claims a million entries; three are there. Memory for more than the
    // lines present stands for an allocation failure.
    const QStringList body{"Colum1=Prêté|100|", "Dependant=0", "", "[ListItems]", "Count=1000000",
                           "It1=a|", "It2=b|", "It3=c|"};
    QVERIFY(writeAll(m_work + "Korvalo.kvl", crlf(head(1) + body, true)));
    // The hook fails any reservation above three entries, so this load succeeds only if the reader
    // reserves for the three lines present rather than the million claimed.
    KvlOpenTesting::setEntryLimit(3);
    ChargerCategorie(m_cat.get());
    QCOMPARE(m_lv->count(), 3);
    // One entry more than memory allows: the failure reaches the caller, the list still usable.
    KvlOpenTesting::setEntryLimit(2);
    // Two is fewer than the three lines present, so reserving them fails and std::bad_alloc
    // propagates out of ChargerCategorie.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, ChargerCategorie(m_cat.get()));
    KvlOpenTesting::setEntryLimit(-1);
    // After the failure the list can still be cleared and loaded again normally.
    m_cat->ClearLV();
    QCOMPARE(m_lv->count(), 0);
    ChargerCategorie(m_cat.get());
    QCOMPARE(m_lv->count(), 3);
}

void TestTableFile::valeurApresEgal_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    // Only the first '=' splits the line, a line without '=' is returned whole, and a trailing '='
    // gives an empty value.
    QTest::newRow("first = only") << "It1=a=b|c" << "a=b|c";
    QTest::newRow("no =") << "[ListItems]" << "[ListItems]";
    QTest::newRow("= last") << "Count=" << "";
}

void TestTableFile::valeurApresEgal()
{
    QFETCH(QString, line);
    QFETCH(QString, value);
    QCOMPARE(ValeurApresEgal(line), value);
}

// What an entry line holds whatever the entry keeps: fewer or more cells than columns, cells
// kept in Latin-1 or not, characters the format cannot hold.
void TestTableFile::entryLines_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("line");
    // The list has three columns, so a line always holds three cell fields followed by the tag
    // pic.jpg.
    QTest::newRow("full") << QStringList{"a", "b", "c"} << QByteArray("It1=a|b|c|pic.jpg\r\n");
    // Missing cells are written empty and extra cells are dropped, keeping the field count fixed.
    QTest::newRow("short") << QStringList{"a"} << QByteArray("It1=a|||pic.jpg\r\n");
    QTest::newRow("long") << QStringList{"a", "b", "c", "d"} << QByteArray("It1=a|b|c|pic.jpg\r\n");
    QTest::newRow("empty text") << QStringList{""} << QByteArray("It1=|||pic.jpg\r\n");
    QTest::newRow("accents") << QStringList{"été", "Noël"} << QByteArray("It1=\xE9t\xE9|No\xEBl||pic.jpg\r\n");
    // The euro sign is outside Latin-1 but has a Windows-1252 byte, so the table stays
    // single-byte.
    QTest::newRow("euro, not Latin-1") << QStringList{"5 €", "x"} << QByteArray("It1=5 \x80|x||pic.jpg\r\n");
    // A line break is one blank, CR LF as much as CR or LF alone, as wherever a value enters.
    QTest::newRow("bar and break") << QStringList{"a|b", "c\r\nd"} << QByteArray("It1=a\xA6" "b|c d||pic.jpg\r\n");
    // Each CR and each LF becomes one blank, except CR LF, which gives one blank: "\r\n\r\n"
    // yields two and "d\n\re" yields "d  e".
    QTest::newRow("lone breaks") << QStringList{"a\nb\rc", "\r\n\r\n", "d\n\re"}
                                 << QByteArray("It1=a b c|  |d  e|pic.jpg\r\n");
    QTest::newRow("break in a UTF-8 table") << QStringList{"日\r\n本"} << QByteArray("It1=\xE6\x97\xA5 \xE6\x9C\xAC|||pic.jpg\r\n");
    // Every character a cell can keep in one byte, and the five bytes Windows-1252 leaves
    // undefined: the line is only compared between the two ways the list keeps an entry.
    QString every;
    // narrowChar maps each byte from 1 to 255 to the character a cell keeps for it, so every
    // one-byte character appears in one cell.
    for (int b = 1; b < 256; ++b) every += QChar(KvlListModel::narrowChar(quint8(b)));
    // An empty expected line means only the two storage forms are compared with each other.
    QTest::newRow("every narrow character") << QStringList{every, "\r", every.right(40)} << QByteArray();
    QTest::newRow("undefined in Windows-1252") << QStringList{QString(QChar(0x81)), "x"} << QByteArray();
}

// An entry kept one byte a character and the same kept in UTF-16 give the same line.
void TestTableFile::entryLines()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, line);
    QByteArray narrow;
    bool fits = true;
    for (const QString &c : cells) {
        // Cells are packed one after another with a NUL between them, in both forms.
        if (&c != &cells.first()) narrow += '\0';
        for (const QChar ch : c) {
            // narrowByte returns a negative value for a character with no one-byte form; the
            // narrow pass is then skipped.
            const int b = KvlListModel::narrowByte(ch.unicode());
            fits = fits && b >= 0;
            narrow += char(b);
        }
    }
    const QString joined = cells.join(QChar(0));
    // The wide form is the raw UTF-16 code units of the joined cells.
    const QByteArray wide(reinterpret_cast<const char *>(joined.utf16()), joined.size() * 2);
    QList<QByteArray> seen;
    for (const bool asWide : {false, true}) {
        if (!asWide && !fits) continue;
        KvlListModel lv;
        for (const char *name : {"A", "B", "C"}) lv.addColumn(0, QString(), QString::fromLatin1(name));
        lv.beginBulk(1);
        lv.appendPacked(asWide ? wide : narrow, asWide, "k1", "pic.jpg", KvlIcon::NoIco);
        lv.endBulk();
        // Both packed forms must unpack to the cells given before their lines are compared.
        QCOMPARE(lv.cells(1), cells);
        const QByteArray bytes = TableFileBytes(lv, 0, "2");
        seen << bytes;
        // On failure the message shows the written bytes from the entry line onwards.
        if (!line.isEmpty()) QVERIFY2(bytes.endsWith("Count=1\r\n" + line), bytes.constData() + bytes.indexOf("It1="));
    }
    // Only when the cells fit one byte each are there two lines to compare.
    if (seen.size() == 2) QCOMPARE(seen[0], seen[1]);
}

void TestTableFile::noColumnWritesNothing()
{
    m_cat->setCheminReel(m_dir + "none.kvl");
    // With no column neither format writes anything, not even the working copy.
    QVERIFY(!SauverFormat2(m_cat.get()));
    QVERIFY(!SauverFormat14(m_cat.get()));
    QVERIFY(!QFile::exists(m_dir + "none.kvl"));
    QVERIFY(!QFile::exists(m_work + "Korvalo.kvl"));
}

void TestTableFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<bool>("format2");
    QTest::newRow("archive") << true;
    QTest::newRow("format 1.4") << false;
}

void TestTableFile::failedSaveKeepsOldFile()
{
    QFETCH(bool, format2);
    fillExample();
    const QString file = m_dir + QStringLiteral("old.kvl");
    QVERIFY(writeAll(file, "the old category"));
    // Unusual permissions on the old file let the test check that the successful save below keeps
    // them.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    m_cat->setCheminReel(file);
    // The hook makes the save fail just before it would replace the category file.
    KvlSaveTesting::setFailBeforeReplace(true);
    QVERIFY(!(format2 ? SauverFormat2(m_cat.get()) : SauverFormat14(m_cat.get())));
    QCOMPARE(readAll(file), QByteArray("the old category"));
    // Hidden files are listed too, so no temporary file from the failed save may remain beside the
    // old one.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{"old.kvl"});   // nothing left over
    // The same save goes through once nothing fails, keeping the file's permissions.
    KvlSaveTesting::setFailBeforeReplace(false);
    QVERIFY(format2 ? SauverFormat2(m_cat.get()) : SauverFormat14(m_cat.get()));
    // The User bits report the current user's access rather than the file's mode, so they are
    // masked off before comparing.
    const QFile::Permissions modeBits = QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // A zip archive starts with "PK", while a version 1.4 file starts with its "[FileInfo]" line.
    QCOMPARE(readAll(file).left(2), format2 ? QByteArray("PK") : QByteArray("[F"));
}

void TestTableFile::unwritableFolder()
{
    fillExample();
    const QString file = m_dir + QStringLiteral("ro.kvl");
    QVERIFY(writeAll(file, "old"));
    m_cat->setCheminReel(file);
    // The files folder becomes read-only so neither format can create or replace anything in it.
    QVERIFY(QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::ExeOwner));
    // Each format's save as a bit of the result, and a bit for a cause that does not name the
    // file (the message of the failed save shows it): 0 when both fail, saying where.
    const int saved = Unprivileged::run({m_work, m_dir}, [&] {
        QString why2, why14;
        return (SauverFormat2(m_cat.get(), &why2) ? 1 : 0) | (SauverFormat14(m_cat.get(), &why14) ? 2 : 0)
               | (why2.contains("« ro.kvl »") ? 0 : 4) | (why14.contains("« ro.kvl »") ? 0 : 8);
    });
    // Permissions are restored before any comparison can end the test, so the folder is writable
    // again whatever the outcome.
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(saved, 0);
    QCOMPARE(readAll(file), QByteArray("old"));
    // Neither failed save may leave a temporary file in the folder.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{"ro.kvl"});
}

void TestTableFile::archiveFollowsWorkingFolder()
{
    fillExample();
    const QString file = m_dir + QStringLiteral("pics.kvl");
    m_cat->setCheminReel(file);
    QVERIFY(writeAll(m_work + "abbey.jpg", "1"));
    QVERIFY(writeAll(m_work + "Korvalo.txt", "comment"));
    // A hidden file and a subfolder's file are created to show they are not archived; only the
    // visible top-level files are.
    QVERIFY(writeAll(m_work + ".hidden", "no"));
    QDir(m_work).mkdir("sub");
    QVERIFY(writeAll(m_work + "sub/inner.jpg", "no"));
    QVERIFY(SauverFormat2(m_cat.get()));
    ccZip zip;
    zip.Init(file);
    QCOMPARE(zip.Col(), (QStringList{"Korvalo.kvl", "Korvalo.txt", "abbey.jpg"}));
    // A picture deleted from the working folder leaves the archive at the next save.
    QFile::remove(m_work + "abbey.jpg");
    QVERIFY(SauverFormat2(m_cat.get()));
    zip.Init(file);
    QCOMPARE(zip.Col(), (QStringList{"Korvalo.kvl", "Korvalo.txt"}));
}

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTableFile)
#include "tst_tablefile.moc"
