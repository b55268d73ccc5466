// The column editor's operations and the new category's columns, on the list model: checks in
// their order, cells shifting or travelling with their columns, and the lent, dependent and sort
// columns naming the same columns afterwards.
#include "CategorieNeuve.h"
#include "EditerColonnes.h"
#include "EntryFixtures.h"
#include "TestEnv.h"

#include <QtTest>

using EntryFixtures::headers;
using EntryFixtures::make;
using EntryFixtures::rows;
namespace EC = EditerColonnes;

// Each private slot is one test that QtTest runs in declaration order. A slot ending in _data
// fills a table of rows, and the slot of the same name without that ending reads the rows with
// QFETCH and runs once per row.
class TestColumnEditor : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so one environment serves every test of this
    // class.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void addChecks_data();
    void addChecks();
    void addAppendsEmptyColumn();
    void remove_data();
    void remove();
    void removeChecks();
    void rename_data();
    void rename();
    void move_data();
    void move();
    void dependentChoice();
    void newCategoryChecks_data();
    void newCategoryChecks();
    void newCategoryColumns();

private:
    std::unique_ptr<TestEnv> env;
};

// Each row gives the existing headers, a candidate name and the code VerifierAjout is expected to
// return, where 0 accepts the name. Names are compared with case folded, even for accented
// capitals, so "ÉTÉ" clashes with "Été" and gets 5.
void TestColumnEditor::addChecks_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("refusal");
    QTest::newRow("empty") << QStringList{"A"} << "" << 4;
    QTest::newRow("same name in another case") << QStringList{"Titre"} << "TITRE" << 5;
    QTest::newRow("accented capitals") << QStringList{"Été"} << "ÉTÉ" << 5;
    // The lent column's name is kept for it, whether the category has one or not.
    QTest::newRow("lent column in lower case") << QStringList{"A", "Prêté"} << "prêté" << 562;
    // The leading blank does not stop the match: " Prêté" is still refused with 562, although no
    // column bears that name.
    QTest::newRow("lent column's name, none there") << QStringList{"A"} << " Prêté" << 562;
    QTest::newRow("bar") << QStringList{"A"} << "x|y" << 68;
    QTest::newRow("line break") << QStringList{"A"} << "x\ny" << 120;
    // A name made only of blanks is expected to pass, unlike the empty name, which gets 4.
    QTest::newRow("only blanks") << QStringList{"A"} << "  " << 0;
    // Accents are not folded, so "Ete" and "Été" count as different names.
    QTest::newRow("close but different") << QStringList{"Ete"} << "Été" << 0;
}

void TestColumnEditor::addChecks()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, name);
    QFETCH(int, refusal);
    // Only headers are needed, since the check reads just the list it is given.
    auto c = make(columns, {});
    QCOMPARE(EC::VerifierAjout(c->list, name), refusal);
}

// The lent index starts at -1, and appending a column named "Prêté" is expected to make it the
// lent column at 3. The dependent column 2 stays where it was.
void TestColumnEditor::addAppendsEmptyColumn()
{
    auto c = make({"A", "B"}, {"a|b", "x"});
    c->kvl.setDependantcol(2);
    c->kvl.setIndexColPrete(-1);
    EC::Ajouter(c->kvl, QStringLiteral("Prêté"));
    QCOMPARE(headers(c->list), (QStringList{"A", "B", "Prêté"}));
    QCOMPARE(c->list.column(3).Width, 800.0f);
    QVERIFY(c->list.column(3).Tag.isEmpty());
    QCOMPARE(c->list.cellCount(1), 2);   // nothing is written into the entries
    // Entries keep their stored cells, and short ones read as padded with empty cells up to the
    // column count, so "x" reads "x||".
    QCOMPARE(rows(c->list), (QStringList{"a|b|", "x||"}));
    QCOMPARE(c->kvl.IndexColPrete(), 3);
    QCOMPARE(c->kvl.dependantcol(), 2);
    QVERIFY(c->kvl.IlFautSauver());
}

// Each row removes column k from A, B, Prêté, D, with the lent column at 3. Indexes after k drop
// by one and those before it stay. A removed dependent column becomes 0, and a removed sort column
// turns sorting off with SortKey 0. In the first row, lent 3, dependent 4 and SortKey 3 (column D)
// become 2, 3 and 2.
void TestColumnEditor::remove_data()
{
    // Columns A, B, Prêté, D; entries "a1|b1|p1|d1" and the short "a2|b2".
    QTest::addColumn<int>("k");
    QTest::addColumn<QList<int>>("before");   // dependantcol, SortKey (0-based)
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QList<int>>("after");    // IndexColPrete, dependantcol, SortKey, Sorted
    QTest::newRow("first: column 2 becomes the text")
        << 1 << QList<int>{4, 3} << QStringList{"b1|p1|d1", "b2||"} << QList<int>{2, 3, 2, 1};
    QTest::newRow("middle") << 2 << QList<int>{4, 0} << QStringList{"a1|p1|d1", "a2||"} << QList<int>{2, 3, 0, 1};
    // Only the indexes after column 4 would move, and there are none. The short entry "a2|b2"
    // reads "a2|b2|" under the three columns left.
    QTest::newRow("last, beyond a short entry")
        << 4 << QList<int>{1, 0} << QStringList{"a1|b1|p1", "a2|b2|"} << QList<int>{3, 1, 0, 1};
    // Column 2 is the dependent column itself, so dependantcol becomes 0 while lent 3 still drops
    // to 2.
    QTest::newRow("the dependent column") << 2 << QList<int>{2, 0} << QStringList{"a1|p1|d1", "a2||"}
                                          << QList<int>{2, 0, 0, 1};
    // SortKey 3 is column D, the one removed, so SortKey becomes 0 and Sorted becomes 0.
    QTest::newRow("the sort column: sorting off, column 1")
        << 4 << QList<int>{0, 3} << QStringList{"a1|b1|p1", "a2|b2|"} << QList<int>{3, 0, 0, 0};
}

void TestColumnEditor::remove()
{
    QFETCH(int, k);
    QFETCH(QList<int>, before);
    QFETCH(QStringList, expectedRows);
    QFETCH(QList<int>, after);
    auto c = make({"A", "B", "Prêté", "D"}, {"a1|b1|p1|d1", "a2|b2"});
    // The tag on entry 1 shows that an entry keeps its picture while its cells are rewritten.
    c->list.setTag(1, QStringLiteral("img.jpg"));
    c->kvl.setIndexColPrete(3);
    c->kvl.setDependantcol(before[0]);
    c->list.SortKey = qint16(before[1]);
    c->list.Sorted = true;
    QList<int> progress;
    EC::Supprimer(c->kvl, k, [&](int done) { progress << done; });
    QCOMPARE(rows(c->list), expectedRows);
    QCOMPARE(c->list.columnCount(), 3);
    QCOMPARE((QList<int>{c->kvl.IndexColPrete(), c->kvl.dependantcol(), c->list.SortKey, c->list.Sorted ? 1 : 0}), after);
    // Pictures and keys stay with their entries; the bar runs from 0 to the entry count.
    QCOMPARE(c->list.tag(1), QStringLiteral("img.jpg"));
    QCOMPARE(c->list.key(2), QStringLiteral("k2"));
    // With two entries, the callback is expected exactly twice: first with 0, then with the entry
    // count.
    QCOMPARE(progress, (QList<int>{0, 2}));
    QVERIFY(c->kvl.IlFautSauver());
}

// The check takes both the typed text and the index ColonneNommee resolves from it. Text naming no
// column gets 6, whether it is empty or unknown. The lent column gets 7 however it is typed, and
// "a" resolves to column 1 and passes.
void TestColumnEditor::removeChecks()
{
    auto c = make({"A", "Prêté"}, {});
    // The text as typed, resolved to its column as the editor resolves it (case ignored).
    const QList<std::pair<QString, int>> checks = {
        {QString(), 6}, {QStringLiteral("zz"), 6}, {QStringLiteral("Prêté"), 7},
        {QStringLiteral("prêté"), 7}, {QStringLiteral("PRÊTÉ"), 7}, {QStringLiteral("a"), 0}};
    for (const auto &[text, refusal] : checks)
        QCOMPARE(EC::VerifierSuppression(c->list, text, EC::ColonneNommee(c->list, text)), refusal);
    // Resolution ignores case, accented capitals included.
    QCOMPARE(EC::ColonneNommee(c->list, QStringLiteral("a")), 1);
    QCOMPARE(EC::ColonneNommee(c->list, QStringLiteral("PRÊTÉ")), 2);
    // A category without entries loses only the header, without any progress shown.
    bool progressed = false;
    // After column 1 goes, Prêté is column 1, and the lent index is expected to name it there.
    EC::Supprimer(c->kvl, 1, [&](int) { progressed = true; });
    QCOMPARE(headers(c->list), QStringList{"Prêté"});
    QVERIFY(!progressed);
    QCOMPARE(c->kvl.IndexColPrete(), 1);
}

// The lent column cannot be renamed (9), however it is typed. An empty new name and text naming no
// column share 10. A new name already borne by any column in another case gets 11, even when that
// column is the one being renamed.
void TestColumnEditor::rename_data()
{
    // Columns Titre, Été, Prêté; renaming the column the text names.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("refusal");
    QTest::newRow("lent column") << "Prêté" << "Autre" << 9;
    QTest::newRow("lent column typed in lower case") << "prêté" << "Autre" << 9;
    QTest::newRow("lent column typed in capitals") << "PRÊTÉ" << "Autre" << 9;
    QTest::newRow("empty new name") << "Titre" << "" << 10;
    QTest::newRow("text names no column") << "Zz" << "Autre" << 10;
    // A rename that changes only the letter case is therefore refused.
    QTest::newRow("own name in another case") << "Titre" << "titre" << 11;
    QTest::newRow("another's name, accented capitals") << "Titre" << "ÉTÉ" << 11;
    QTest::newRow("bar") << "Titre" << "a|b" << 68;
    QTest::newRow("line break") << "Titre" << "a\rb" << 120;
    // When a bar and a line break are both present, the bar's code 68 is expected.
    QTest::newRow("bar before line break") << "Titre" << "a|\nb" << 68;
    // "titre" resolves to column 1, and that column is the one renamed.
    QTest::newRow("typed in another case, resolved") << "titre" << "Nom" << 0;
    QTest::newRow("to the lent column's name") << "Titre" << "prêté" << 562;
}

void TestColumnEditor::rename()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, refusal);
    auto c = make({"Titre", "Été", "Prêté"}, {"t|e|p"});
    c->list.setColumnWidth(1, 2222);
    // The width and a tag holding a bar are set on column 1 to show that renaming changes only the
    // header text.
    c->list.setColumnTag(1, QStringLiteral("x|y"));
    const int k = EC::ColonneNommee(c->list, text);
    QCOMPARE(EC::VerifierRenommage(c->list, text, k, name), refusal);
    // Refused rows stop here and rename nothing.
    if (refusal) return;
    EC::Renommer(c->kvl, k, name);
    QCOMPARE(headers(c->list), (QStringList{name, "Été", "Prêté"}));
    QCOMPARE(c->list.column(1).Width, 2222.0f);
    QCOMPARE(c->list.column(1).Tag, QStringLiteral("x|y"));
    QCOMPARE(rows(c->list), QStringList{"t|e|p"});
    QVERIFY(c->kvl.IlFautSauver());
}

// Each row moves column k one place among A, B, Prêté, D, with the lent column at 3, and every
// index naming a moved column follows it. In the first row B goes left: the dependent column 2
// becomes 1, and SortKey 1 (B, 0-based) becomes 0. The short entry "x" reads padded, so its cell
// ends in column 2 as "|x||".
void TestColumnEditor::move_data()
{
    // Columns A, B, Prêté, D (tags ta, tb, tp, td); entries "a|b|p|d" and the short "x".
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QList<int>>("before");   // dependantcol, SortKey (0-based)
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("expectedHeaders");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QList<int>>("after");    // IndexColPrete, dependantcol, SortKey
    const QStringList same{"A", "B", "Prêté", "D"};
    const QStringList sameRows{"a|b|p|d", "x|||"};
    QTest::newRow("column 2 left: text and cell 2 exchanged")
        << 2 << false << QList<int>{2, 1} << true << QStringList{"B", "A", "Prêté", "D"}
        << QStringList{"b|a|p|d", "|x||"} << QList<int>{3, 1, 0};
    // A move past either edge returns false, changes nothing and leaves the save flag off.
    QTest::newRow("first left does nothing") << 1 << false << QList<int>{1, 0} << false << same << sameRows
                                             << QList<int>{3, 1, 0};
    QTest::newRow("last right does nothing") << 4 << true << QList<int>{1, 0} << false << same << sameRows
                                             << QList<int>{3, 1, 0};
    // Prêté goes from 3 to 4. D, the dependent column at 4 and the sort column at 3 (0-based),
    // moves to 3 and 2.
    QTest::newRow("lent column right") << 3 << true << QList<int>{4, 3} << true << QStringList{"A", "B", "D", "Prêté"}
                                       << QStringList{"a|b|d|p", "x|||"} << QList<int>{4, 3, 2};
    // A swaps with its neighbour B, so dependent B moves to 1 and SortKey 0 (A) follows A to 1.
    QTest::newRow("neighbour of the dependent column")
        << 1 << true << QList<int>{2, 0} << true << QStringList{"B", "A", "Prêté", "D"}
        << QStringList{"b|a|p|d", "|x||"} << QList<int>{3, 1, 1};
    // Prêté swaps with B, so the lent index becomes 2. The dependent column A and the sort column
    // D are untouched.
    QTest::newRow("unrelated move") << 3 << false << QList<int>{1, 3} << true << QStringList{"A", "Prêté", "B", "D"}
                                    << QStringList{"a|p|b|d", "x|||"} << QList<int>{2, 1, 3};
}

void TestColumnEditor::move()
{
    QFETCH(int, k);
    QFETCH(bool, right);
    QFETCH(QList<int>, before);
    QFETCH(bool, moved);
    QFETCH(QStringList, expectedHeaders);
    QFETCH(QStringList, expectedRows);
    QFETCH(QList<int>, after);
    auto c = make({"A", "B", "Prêté", "D"}, {"a|b|p|d", "x"});
    // Tag and width come from each column's name and position; for example Prêté at 3 gets "tp"
    // and 3000. The loop below can then check that both moved with the column.
    for (int col = 1; col <= 4; ++col) {
        c->list.setColumnTag(col, u't' + c->list.column(col).Text.left(1).toLower());
        c->list.setColumnWidth(col, 1000.0f * float(col));
    }
    c->kvl.setIndexColPrete(3);
    c->kvl.setDependantcol(before[0]);
    c->list.SortKey = qint16(before[1]);
    // Deplacer writes the column's new position here.
    int now = 0;
    QCOMPARE(EC::Deplacer(c->kvl, k, right, &now), moved);
    QCOMPARE(headers(c->list), expectedHeaders);
    QCOMPARE(rows(c->list), expectedRows);
    QCOMPARE((QList<int>{c->kvl.IndexColPrete(), c->kvl.dependantcol(), c->list.SortKey}), after);
    // The save flag is expected to be set only when a move took place.
    QCOMPARE(c->kvl.IlFautSauver(), moved);
    // Width and pre-recorded texts travel with the column.
    for (int col = 1; col <= 4; ++col) {
        const QString name = c->list.column(col).Text;
        QCOMPARE(c->list.column(col).Tag, u't' + name.left(1).toLower());
        // The expected width is the name's position in the original order, counted from 1, times
        // 1000.
        QCOMPARE(c->list.column(col).Width, 1000.0f * float(QStringList{"A", "B", "Prêté", "D"}.indexOf(name) + 1));
    }
    if (moved) QCOMPARE(now, right ? k + 1 : k - 1);
}

void TestColumnEditor::dependentChoice()
{
    // ChoisirDependante takes 0 for none or a 1-based column. Starting from 2 shows that clearing
    // it also sets the save flag.
    auto c = make({"A", "B"}, {});
    c->kvl.setDependantcol(2);
    EC::ChoisirDependante(c->kvl, 0);
    QCOMPARE(c->kvl.dependantcol(), 0);
    QVERIFY(c->kvl.IlFautSauver());
    EC::ChoisirDependante(c->kvl, 3);   // no such column: none, never a made-up position
    QCOMPARE(c->kvl.dependantcol(), 0);
    // A column that exists is taken as given.
    EC::ChoisirDependante(c->kvl, 1);
    QCOMPARE(c->kvl.dependantcol(), 1);
}

// Each row gives the names typed for a new category, whether it wants a dependent column, the one
// chosen (0 for none) and the code Verifier is expected to return. The second row shows that empty
// names are searched for across the whole list before bars: {"a|b", ""} gets 53, not 68.
void TestColumnEditor::newCategoryChecks_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("refusal");
    QTest::newRow("one empty name, at once") << QStringList{""} << false << 0 << 53;
    QTest::newRow("empty before a bar") << QStringList{"a|b", ""} << true << 0 << 53;
    QTest::newRow("no name") << QStringList{} << false << 0 << 54;
    QTest::newRow("bar") << QStringList{"A", "B|C"} << false << 0 << 68;
    QTest::newRow("line break") << QStringList{"A\r\nB"} << false << 0 << 120;
    // A dependent column is wanted but none is chosen, so the code is 55.
    QTest::newRow("dependent, none chosen") << QStringList{"A", "B"} << true << 0 << 55;
    QTest::newRow("dependent chosen") << QStringList{"A", "B"} << true << 2 << 0;
    // Unlike adding a column to an existing category, names that differ only by case are accepted
    // here.
    QTest::newRow("no dependent") << QStringList{"A", "a"} << false << 0 << 0;
    // The new category gets its lent column by itself: no name may be its.
    QTest::newRow("the lent column's name") << QStringList{"A", "Prêté"} << false << 0 << 562;
    QTest::newRow("the lent column's name in capitals") << QStringList{"PRÊTÉ"} << false << 0 << 562;
}

void TestColumnEditor::newCategoryChecks()
{
    QFETCH(QStringList, names);
    QFETCH(bool, dependent);
    QFETCH(int, chosen);
    QFETCH(int, refusal);
    // Verifier works on the names alone; no category is built.
    QCOMPARE(CategorieNeuve::Verifier(names, dependent, chosen), refusal);
}

// Remplir replaces whatever the category held: the "Old" header and its entry go. The typed names
// get a "Prêté" column appended, which becomes the lent column. Each column is 1200 wide, grid
// lines are on, the save flag is set and CheminReel is expected empty.
void TestColumnEditor::newCategoryColumns()
{
    auto c = make({"Old"}, {"x"});
    CategorieNeuve::Remplir(c->kvl, {"A", "B"}, 2);
    QCOMPARE(headers(c->list), (QStringList{"A", "B", "Prêté"}));
    QCOMPARE(c->list.count(), 0);
    for (int col = 1; col <= 3; ++col) QCOMPARE(c->list.column(col).Width, 1200.0f);
    QCOMPARE(c->kvl.dependantcol(), 2);
    QCOMPARE(c->kvl.IndexColPrete(), 3);
    QVERIFY(c->list.GridLines);
    QVERIFY(c->kvl.IlFautSauver());
    QVERIFY(c->kvl.CheminReel().isEmpty());

    // A name typed as "Prêté" gives two lent-named columns: the last one is the lent column.
    CategorieNeuve::Remplir(c->kvl, {"Prêté", "X"}, 0);
    QCOMPARE(headers(c->list), (QStringList{"Prêté", "X", "Prêté"}));
    QCOMPARE(c->kvl.IndexColPrete(), 3);
    // The chosen column 0 leaves the new category without a dependent column.
    QCOMPARE(c->kvl.dependantcol(), 0);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the tests run without a GUI. The moc include
// supplies the Q_OBJECT code for this class, which is declared in the .cpp.
QTEST_GUILESS_MAIN(TestColumnEditor)
#include "tst_columneditor.moc"
