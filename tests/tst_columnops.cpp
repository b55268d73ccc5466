// Column tools on the list model: merge, split and duplicate, their checks in order, and the
// lent, dependent and sort columns following the columns they name.
#include "ColumnOps.h"
#include "EntryFixtures.h"
#include "TableFile.h"
#include "TestEnv.h"

#include <QtTest>

using EntryFixtures::headers;
using EntryFixtures::make;
using EntryFixtures::rows;

// Slots work as in the editor tests: each _data slot fills the rows that the slot of the same name
// reads, and initTestCase builds the shared environment once.
class TestColumnOps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void merge_data();
    void merge();
    void mergeChecks_data();
    void mergeChecks();
    void split_data();
    void split();
    void splitAndDuplicateShape();
    void splitChecks_data();
    void splitChecks();
    void indexesFollow_data();
    void indexesFollow();
    void progressReachesEveryEntry();
    void everyFormOfEntryAndItsUndo_data();
    void everyFormOfEntryAndItsUndo();

private:
    std::unique_ptr<TestEnv> env;
};

// Each row merges column S into column D under A, B, C. D's cell becomes D's text, then sep, then
// S's text, and S is removed. For example, D=3 and S=1 turn "a|b|c" into "b|c-a" with headers B,
// C. The separator is written even when the appended cell is empty or missing, and a short entry's
// missing cells count as empty.
void TestColumnOps::merge_data()
{
    QTest::addColumn<QStringList>("entries");   // under columns A, B, C
    QTest::addColumn<int>("D");
    QTest::addColumn<int>("S");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QStringList>("expectedHeaders");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{"a|b|c"};
    QTest::newRow("S before D") << abc << 3 << 1 << "-" << QStringList{"B", "C"} << QStringList{"b|c-a"};
    QTest::newRow("S after D") << abc << 1 << 2 << "-" << QStringList{"A", "C"} << QStringList{"a-b|c"};
    QTest::newRow("S = 1, D = 2") << abc << 2 << 1 << "-" << QStringList{"B", "C"} << QStringList{"b-a|c"};
    QTest::newRow("empty appended cell") << QStringList{"x|y|"} << 1 << 3 << "-" << QStringList{"A", "B"}
                                         << QStringList{"x-|y"};
    // With both cells empty, the merged cell holds only the separator.
    QTest::newRow("both cells empty") << QStringList{"|b|"} << 1 << 3 << "_-_" << QStringList{"A", "B"}
                                      << QStringList{"_-_|b"};
    QTest::newRow("empty separator") << abc << 1 << 2 << "" << QStringList{"A", "C"} << QStringList{"ab|c"};
    QTest::newRow("short entry") << QStringList{"x"} << 1 << 3 << "-" << QStringList{"A", "B"} << QStringList{"x-|"};
    // Without entries, only the header goes.
    QTest::newRow("no entries") << QStringList{} << 1 << 2 << "-" << QStringList{"A", "C"} << QStringList{};
}

void TestColumnOps::merge()
{
    QFETCH(QStringList, entries);
    QFETCH(int, D);
    QFETCH(int, S);
    QFETCH(QString, sep);
    QFETCH(QStringList, expectedHeaders);
    QFETCH(QStringList, expected);
    auto c = make({"A", "B", "C"}, entries);
    // Width and a tag holding bars are put on D, so the checks below can find them on the merged
    // column.
    c->list.setColumnWidth(D, 2500);
    c->list.setColumnTag(D, QStringLiteral("pre1|pre2"));
    ColumnOps::FusionnerCol(c->kvl, D, S, sep);
    QCOMPARE(headers(c->list), expectedHeaders);
    QCOMPARE(rows(c->list), expected);
    // The merged column keeps the name, width and pre-recorded texts of D.
    const int merged = D < S ? D : D - 1;
    QCOMPARE(c->list.column(merged).Width, 2500.0f);
    QCOMPARE(c->list.column(merged).Tag, QStringLiteral("pre1|pre2"));
    QVERIFY(c->kvl.IlFautSauver());
    // Keys stay with their entries while the cells are rewritten.
    if (!entries.isEmpty()) QCOMPARE(c->list.key(1), QStringLiteral("k1"));
}

// Names are checked as typed against A, B, C, Prêté, and case matters, so "a" is unknown and gets
// 15. An unknown or missing name (15) comes before a bad separator. The same column twice (16)
// comes before an empty separator. Then come a bar in the separator (17) and an empty separator
// (18). The lent column on either side gets 221, even with an empty separator.
void TestColumnOps::mergeChecks_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("refusal");
    const QString none;   // nothing chosen in a list
    QTest::newRow("nothing chosen") << none << "B" << "-" << 15;
    QTest::newRow("unknown name, bad separator too") << "A" << "Z" << "|" << 15;
    QTest::newRow("name case differs") << "a" << "B" << "-" << 15;
    QTest::newRow("same column, empty separator") << "A" << "A" << "" << 16;
    QTest::newRow("bar in separator") << "A" << "B" << " | " << 17;
    QTest::newRow("empty separator asks") << "A" << "B" << "" << 18;
    // The lent column is neither merged away nor filled with another column's cells.
    QTest::newRow("lent column second") << "A" << "Prêté" << "-" << 221;
    QTest::newRow("lent column first, empty separator") << "Prêté" << "C" << "" << 221;
    QTest::newRow("fine") << "A" << "B" << "_-_" << 0;
}

void TestColumnOps::mergeChecks()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, sep);
    QFETCH(int, refusal);
    auto c = make({"A", "B", "C", "Prêté"}, {"a|b|c|"});
    // VerifierFusion takes the names and separator exactly as typed, not column indexes.
    QCOMPARE(ColumnOps::VerifierFusion(c->list, first, second, sep), refusal);
}

// Each row splits column B's cell at the first occurrence of sep. The text before it stays in B,
// the text after it goes to the new column, and the separator is dropped. With no occurrence, the
// whole text stays and the new cell is empty. Matching is case-sensitive and takes the first
// match, so "aaa" split at "aa" gives "" and "a".
void TestColumnOps::split_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("moved");
    QTest::newRow("first occurrence") << "a_-_b_-_c" << "_-_" << "a" << "b_-_c";
    QTest::newRow("no separator") << "abc" << "_-_" << "abc" << "";
    QTest::newRow("at the end") << "ab_-_" << "_-_" << "ab" << "";
    QTest::newRow("at the start") << "_-_ab" << "_-_" << "" << "ab";
    QTest::newRow("case matters") << "axb" << "X" << "axb" << "";
    QTest::newRow("overlapping") << "aaa" << "aa" << "" << "a";
    QTest::newRow("only partly there") << "xa" << "aa" << "xa" << "";
    QTest::newRow("empty cell") << "" << "-" << "" << "";
}

void TestColumnOps::split()
{
    QFETCH(QString, cell);
    QFETCH(QString, sep);
    QFETCH(QString, kept);
    QFETCH(QString, moved);
    // The cell under test sits between fixed cells, to show that only column 2 and the new column
    // 3 change.
    auto c = make({"A", "B", "C"}, {"a|" + cell + "|c"});
    ColumnOps::SeparerEn2(c->kvl, 2, QStringLiteral("N"), sep);
    const QStringList expectedRow{QStringList{"a", kept, moved, "c"}.join(u'|')};
    QCOMPARE(rows(c->list), expectedRow);
}

// Where the new column goes, its width, name and pre-recorded texts, in both modes.
void TestColumnOps::splitAndDuplicateShape()
{
    // The short entry "x" shows that the new column reads as empty, giving "x|||".
    auto c = make({"A", "B", "C"}, {"a|b1-b2|c", "x"});
    c->list.setColumnWidth(2, 1001);
    c->list.setColumnTag(2, QStringLiteral("t1|t2"));
    // The new column takes the given name, goes right after B and shares B's width 1001 in two
    // halves.
    ColumnOps::SeparerEn2(c->kvl, 2, QStringLiteral("Prêté"), QStringLiteral("-"));
    QCOMPARE(headers(c->list), (QStringList{"A", "B", "Prêté", "C"}));
    QCOMPARE(rows(c->list), (QStringList{"a|b1|b2|c", "x|||"}));
    // Halves are kept exactly in memory; the file holds whole twips.
    QCOMPARE(c->list.column(2).Width, 500.5f);
    QCOMPARE(c->list.column(3).Width, 500.5f);
    // The regular expression accepts 500 or 501 for B's width in the file bytes, leaving the
    // rounding of the half open, and B keeps its tags "t1|t2".
    const QString table = QString::fromLatin1(TableFileBytes(c->list, 0, QStringLiteral("2")));
    QVERIFY2(QRegularExpression(QStringLiteral("Colum2=B\\|50[01]\\|t1\\|t2\\r\\n")).match(table).hasMatch(),
             qPrintable(table));
    // The new column starts with no tags.
    QCOMPARE(c->list.column(3).Tag, QString());
    QVERIFY(c->kvl.IlFautSauver());
    QCOMPARE(c->kvl.IndexColPrete(), 0);   // a new "Prêté" column does not become the lent column

    // Duplicating inserts a copy of column 1 right after it. The copy keeps the full width rather
    // than half, gets no tags, and copies an empty cell as empty.
    auto d = make({"A", "B"}, {"a|b", "|z"});
    d->list.setColumnWidth(1, 2000);
    d->list.setColumnTag(1, QStringLiteral("pre"));
    ColumnOps::DupliquerCol(d->kvl, 1, QStringLiteral("A2"));
    QCOMPARE(headers(d->list), (QStringList{"A", "A2", "B"}));
    QCOMPARE(rows(d->list), (QStringList{"a|a|b", "||z"}));
    QCOMPARE(d->list.column(1).Width, 2000.0f);
    QCOMPARE(d->list.column(2).Width, 2000.0f);
    QCOMPARE(d->list.column(1).Tag, QStringLiteral("pre"));
    QCOMPARE(d->list.column(2).Tag, QString());
    QVERIFY(d->kvl.IlFautSauver());

    // A split with no entries still adds the header.
    auto e = make({"A"}, {});
    ColumnOps::SeparerEn2(e->kvl, 1, QStringLiteral("N"), QStringLiteral("-"));
    QCOMPARE(headers(e->list), (QStringList{"A", "N"}));
    QCOMPARE(e->list.column(1).Width, 720.0f);
}

// Each row checks a split, or a duplicate when duplicate is true, against A, B, Prêté. The codes
// come in this order: nothing chosen (19), unknown column (20), empty name (21), then a bar (68)
// or line break (120) in the name. A missing separator (22) counts only when splitting. A name any
// column already bears, in any case, gets 5 before the separator is checked, even the column's own
// name.
void TestColumnOps::splitChecks_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<int>("refusal");
    QTest::newRow("nothing chosen") << "" << "" << "" << false << 19;
    QTest::newRow("unknown column") << "Z" << "" << "" << false << 20;
    QTest::newRow("no name before no separator") << "B" << "" << "" << false << 21;
    QTest::newRow("bar in name") << "B" << "N|M" << "-" << false << 68;
    QTest::newRow("line break in name") << "B" << "N\nM" << "-" << true << 120;
    QTest::newRow("no separator") << "B" << "N" << "" << false << 22;
    QTest::newRow("duplicate needs no separator") << "B" << "N" << "" << true << 0;
    // A new name no column bears yet, in any case, as the column editor asks.
    QTest::newRow("existing name before no separator") << "B" << "A" << "" << false << 5;
    QTest::newRow("its own name") << "B" << "B" << "" << true << 5;
    // The lent column is not split, as it is not merged; a copy of it is a plain column, which
    // takes neither of the lent column's names.
    QTest::newRow("split the lent column") << "Prêté" << "N" << "-" << false << 563;
    QTest::newRow("duplicate the lent column") << "Prêté" << "Copie" << "" << true << 0;
    QTest::newRow("lent column's name, other case") << "A" << "PRÊTÉ" << "" << true << 562;
    QTest::newRow("lent column's name") << "B" << "Prêté" << "-" << false << 562;
    QTest::newRow("new name") << "B" << "A2" << "-" << false << 0;
}

void TestColumnOps::splitChecks()
{
    QFETCH(QString, column);
    QFETCH(QString, name);
    QFETCH(QString, sep);
    QFETCH(bool, duplicate);
    QFETCH(int, refusal);
    // Columns are named by text, and the checks need no entries.
    auto c = make({"A", "B", "Prêté"}, {});
    QCOMPARE(ColumnOps::VerifierSeparation(c->list, column, name, sep, duplicate), refusal);
}

// Each row runs one tool on six columns, with sorting on, then compares the lent, dependent and
// sort indexes. A removed column's role becomes -1 for lent, 0 for dependent, or SortKey 0 with
// sorting off. Indexes after a removed column drop by one. A column that split or duplicate
// inserts right after K pushes later indexes up by one. In "merge 1 2", lent 5, dependent 3 and
// SortKey 3 become 4, 2 and 2.
void TestColumnOps::indexesFollow_data()
{
    QTest::addColumn<QString>("op");       // "merge D S", "split K", "duplicate K"; 6 columns
    QTest::addColumn<QList<int>>("before");   // IndexColPrete, dependantcol, SortKey (0-based)
    QTest::addColumn<QList<int>>("after");    // the same, then Sorted (1 on, 0 off)
    QTest::newRow("merge away a column before all") << "merge 1 2" << QList<int>{5, 3, 3} << QList<int>{4, 2, 2, 1};
    QTest::newRow("merge away the lent column") << "merge 1 5" << QList<int>{5, 3, 3} << QList<int>{-1, 3, 3, 1};
    QTest::newRow("merge away the dependent column") << "merge 1 3" << QList<int>{5, 3, 0} << QList<int>{4, 0, 0, 1};
    QTest::newRow("merge column 1 into 2") << "merge 2 1" << QList<int>{5, 3, 2} << QList<int>{4, 2, 1, 1};
    QTest::newRow("merge away the sort column") << "merge 1 4" << QList<int>{5, 3, 3} << QList<int>{4, 3, 0, 0};
    QTest::newRow("merge after them") << "merge 2 6" << QList<int>{5, 3, 3} << QList<int>{5, 3, 3, 1};
    // Indexes beyond the six columns come out as none: lent 9 becomes -1 and dependent 7 becomes
    // 0.
    QTest::newRow("out of range counts as none") << "merge 1 2" << QList<int>{9, 7, 0} << QList<int>{-1, 0, 0, 1};
    // A lent index of 0 stays 0 rather than becoming -1.
    QTest::newRow("unknown lent column stays unknown") << "merge 1 2" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0, 1};
    QTest::newRow("split before them") << "split 2" << QList<int>{4, 3, 3} << QList<int>{5, 4, 4, 1};
    // Splitting column 4 inserts at 5, so column 4 keeps its lent and sort roles.
    QTest::newRow("split the lent column itself") << "split 4" << QList<int>{4, 3, 3} << QList<int>{4, 3, 3, 1};
    QTest::newRow("split the sort column itself") << "split 4" << QList<int>{-1, 0, 3} << QList<int>{-1, 0, 3, 1};
    QTest::newRow("duplicate before them") << "duplicate 1" << QList<int>{4, 3, 1} << QList<int>{5, 4, 2, 1};
    QTest::newRow("duplicate after them") << "duplicate 6" << QList<int>{4, 3, 1} << QList<int>{4, 3, 1, 1};
}

void TestColumnOps::indexesFollow()
{
    QFETCH(QString, op);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    auto c = make({"A", "B", "C", "D", "E", "F"}, {"1|2|3|4|5|6"});
    c->kvl.setIndexColPrete(before[0]);
    c->kvl.setDependantcol(before[1]);
    c->list.SortKey = qint16(before[2]);
    c->list.Sorted = true;
    // The first word names the tool and the following words are 1-based columns.
    const QStringList w = op.split(u' ');
    if (w[0] == u"merge") ColumnOps::FusionnerCol(c->kvl, w[1].toInt(), w[2].toInt(), QStringLiteral("-"));
    else if (w[0] == u"split") ColumnOps::SeparerEn2(c->kvl, w[1].toInt(), QStringLiteral("N"), QStringLiteral("-"));
    else ColumnOps::DupliquerCol(c->kvl, w[1].toInt(), QStringLiteral("N"));
    QCOMPARE((QList<int>{c->kvl.IndexColPrete(), c->kvl.dependantcol(), c->list.SortKey, c->list.Sorted ? 1 : 0}), after);
}

// With 5000 entries, each reported value must exceed the previous one, the last must equal the
// entry count, and fewer than ten calls are allowed.
void TestColumnOps::progressReachesEveryEntry()
{
    QStringList entries;
    for (int i = 0; i < 5000; ++i) entries << QStringLiteral("a%1|b").arg(i);
    auto c = make({"A", "B"}, entries);
    int last = 0, calls = 0;
    ColumnOps::DupliquerCol(c->kvl, 2, QStringLiteral("N"), [&](int done) {
        // A failing QVERIFY here returns only from the lambda, but the failure is still recorded
        // for the test.
        QVERIFY(done > last);
        last = done;
        ++calls;
    });
    QCOMPARE(last, 5000);
    QVERIFY(calls < 10);   // the bar is not repainted per entry
}

// The tools work on each entry's own bytes: narrow (Latin-1 and the Windows-1252 letters), wide
// (a letter outside them), an entry holding fewer cells than the columns. Each gives what the
// plain rule gives on texts, and its step undone and done again gives each state back.
void TestColumnOps::everyFormOfEntryAndItsUndo_data()
{
    // For duplicate and split, a is the column and b is unused; for merge, a is D and b is S.
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("sep");
    QTest::newRow("duplicate the first") << "duplicate" << 1 << 0 << "";
    QTest::newRow("duplicate the last") << "duplicate" << 3 << 0 << "";
    QTest::newRow("split at a space") << "split" << 2 << 0 << " ";
    QTest::newRow("split at a wide letter") << "split" << 2 << 0 << "\u03A9";
    QTest::newRow("split at a Windows-1252 letter") << "split" << 1 << 0 << "\u0153";
    QTest::newRow("split the last, short entries") << "split" << 3 << 0 << "-";
    QTest::newRow("merge into the first") << "merge" << 1 << 3 << " - ";
    QTest::newRow("merge backwards") << "merge" << 3 << 1 << "/";
    QTest::newRow("merge backwards, past short entries") << "merge" << 3 << 2 << "-";
    QTest::newRow("merge with a wide separator") << "merge" << 2 << 1 << "\u03A9";
    QTest::newRow("merge with an empty separator") << "merge" << 2 << 3 << "";
}

void TestColumnOps::everyFormOfEntryAndItsUndo()
{
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, sep);
    // Every entry reads as three cells, with short ones padded empty, so the indexes in the rule
    // below stay in range.
    const QStringList entries{"Zoé à Noël|été 1969|x-y", "\u0153uvre \u0153uf|€ 5|",   // narrow
                              "\u03A9mega|b \u03A9 c|z-", "\u03C0 3|\u03A9|",            // wide
                              "seul", "a b|", "||"};                                    // short, empty
    auto c = make({"A", "B", "C"}, entries);
    // The plain rule, on texts.
    QStringList expected;
    for (const QString &row : rows(c->list)) {
        QStringList cells = row.split(u'|');
        if (op == u"duplicate") {
            cells.insert(a, cells[a - 1]);
        } else if (op == u"split") {
            // indexOf is case-sensitive by default, as the split rows expect.
            const qsizetype at = cells[a - 1].indexOf(sep);
            cells.insert(a, at < 0 ? QString() : cells[a - 1].mid(at + sep.size()));
            if (at >= 0) cells[a - 1].truncate(at);
        } else {
            // The cell is appended before S is removed, so a-1 still names D even when merging
            // backwards, as with a=3 and b=1.
            cells[a - 1] += sep + cells[b - 1];
            cells.removeAt(b - 1);
        }
        expected << cells.join(u'|');
    }
    const QStringList before = rows(c->list);
    KvlListModel::Journal journal;
    // The journal is attached only around the tool's call, so it records that step alone.
    c->list.setJournal(&journal);
    if (op == u"duplicate") ColumnOps::DupliquerCol(c->kvl, a, QStringLiteral("N"));
    else if (op == u"split") ColumnOps::SeparerEn2(c->kvl, a, QStringLiteral("N"), sep);
    else ColumnOps::FusionnerCol(c->kvl, a, b, sep);
    c->list.setJournal(nullptr);
    const QStringList after = rows(c->list);
    QCOMPARE(after, expected);
    // The step keeps columns of cells, never an entry's whole content.
    QCOMPARE(journal.changed(), 0);
    // Replaying with true is expected to restore the state before the step, and replaying with
    // false the state after it.
    c->list.rejouer(journal, true);
    QCOMPARE(rows(c->list), before);
    c->list.rejouer(journal, false);
    QCOMPARE(rows(c->list), after);
}

// As in the editor tests, the tests run under a QCoreApplication, and the moc include supplies
// this class's Q_OBJECT code.
QTEST_GUILESS_MAIN(TestColumnOps)
#include "tst_columnops.moc"
