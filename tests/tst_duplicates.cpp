// Duplicates without widgets: the comparison rule (case, accents, spaces and punctuation set
// aside), the groups over chosen columns, the equal entry the editor warns about.
#include "ClefDoublon.h"
#include "Doublons.h"
#include "EntryFixtures.h"
#include "TestEnv.h"

#include <QtTest>

using EntryFixtures::make;

namespace {

// Copies each group into a QList<int> so QCOMPARE can set the groups against the expected data.
QList<QList<int>> asList(const std::vector<Doublons::Groupe> &groupes)
{
    QList<QList<int>> out;
    for (const auto &g : groupes) out << QList<int>(g.begin(), g.end());
    return out;
}

} // namespace

// Tests ClefDoublon's folding and Doublons' searches for groups, copies and an equal entry, on
// lists built by EntryFixtures::make or filled directly.
class TestDuplicates : public QObject
{
    Q_OBJECT
private slots:
    // One TestEnv lives for the whole run, created before any test function.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void rule_data();
    void rule();
    void latin1CellsFoldLikeWideOnes();
    void groups_data();
    void groups();
    void manyEntriesOnEveryCore();
    void equalEntry_data();
    void equalEntry();

private:
    std::unique_ptr<TestEnv> env;
};

void TestDuplicates::rule_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << "Daft Punk" << "DAFT PUNK" << true;
    QTest::newRow("spaces and punctuation") << "Daft Punk" << "daft-punk!" << true;
    QTest::newRow("no space at all") << "Daft Punk" << "DaftPunk" << true;
    QTest::newRow("accents") << "Émile Zola" << "emile zola" << true;
    // An e followed by a combining acute accent folds like é.
    QTest::newRow("decomposed accent") << QString::fromUtf8("e\u0301t\u00e9") << "ETE" << true;
    QTest::newRow("ligature oe") << "Œuvres complètes" << "oeuvres completes" << true;
    QTest::newRow("ligature ae") << "Ægir" << "aegir" << true;
    QTest::newRow("sharp s") << "Straße" << "STRASSE" << true;
    QTest::newRow("typographic ligature") << QString::fromUtf8("\uFB01n") << "fin" << true;
    QTest::newRow("full-width letters") << QString::fromUtf8("\uFF21\uFF22") << "ab" << true;
    QTest::newRow("curly quotes and dashes") << "L’Été – 1" << "l'ete - 1" << true;
    QTest::newRow("stroke letters") << "Łódź" << "lodz" << true;
    QTest::newRow("other scripts keep their letters") << "Москва" << "москва" << true;
    // A letter outside the basic plane, held as a surrogate pair in a QString, folds to a.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("\U0001D400x") << "ax" << true;
    QTest::newRow("digits count") << "Vol. 1" << "Vol. 2" << false;
    QTest::newRow("letters count") << "Daft Punk" << "Daft Punks" << false;
    QTest::newRow("different letters") << "Cote" << "Cite" << false;
    // A value of punctuation and spaces alone folds to the same key as the empty string.
    QTest::newRow("punctuation alone is nothing") << "--- ?" << "" << true;
}

void TestDuplicates::rule()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Both orders are checked, so egales must give the same answer either way.
    QCOMPARE(ClefDoublon::egales(a, b), same);
    QCOMPARE(ClefDoublon::egales(b, a), same);
}

void TestDuplicates::latin1CellsFoldLikeWideOnes()
{
    // The list hands narrow cells as Latin-1 views: every Latin-1 character folds as its wide
    // form does.
    for (int c = 0; c < 256; ++c) {
        const char b = char(c);
        const QString wide = QString(QChar(char16_t(c)));
        // ajouter appends to this string, which starts empty for each character.
        std::u16string narrow;
        ClefDoublon::ajouter(QLatin1StringView(&b, 1), narrow);
        QCOMPARE(QString::fromStdU16String(narrow), ClefDoublon::clef(wide));
    }
}

void TestDuplicates::groups_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<QList<int>>>("groups");
    // The expected groups list 1-based positions in these rows.
    const QStringList disques = {"Daft Punk|Discovery|2001", "Air|Moon Safari|1998", "daft punk|Homework|1997",
                                 "DAFT-PUNK|discovery|2001", "Air|Talkie Walkie|2004"};
    // Rows 1, 3 and 4 are Daft Punk in three spellings; rows 2 and 5 are Air.
    QTest::newRow("first column") << disques << QList<int>{0} << QList<QList<int>>{{1, 3, 4}, {2, 5}};
    QTest::newRow("two columns") << disques << QList<int>{0, 1} << QList<QList<int>>{{1, 4}};
    // Column order and repetition do not change the groups; rows 1 and 4 match on artist and
    // album.
    QTest::newRow("columns in any order, repeated") << disques << QList<int>{1, 0, 1} << QList<QList<int>>{{1, 4}};
    QTest::newRow("album and year") << disques << QList<int>{2, 1} << QList<QList<int>>{{1, 4}};
    // The cells are not run together, so "ab|c" and "a|bc" differ.
    QTest::newRow("columns do not run into each other")
        << QStringList{"ab|c", "a|bc"} << QList<int>{0, 1} << QList<QList<int>>{};
    // Empty and punctuation-only cells never group, so rows 1 to 3 stay apart, while "a|" and "a"
    // share column 0 and form {4, 5}.
    QTest::newRow("empty cells compare nothing")
        << QStringList{"|x", "|y", "-|z", "a|", "a"} << QList<int>{0} << QList<QList<int>>{{4, 5}};
    // "a|" and "a" match because the missing cell counts as empty; "a|b" differs in the second
    // column.
    QTest::newRow("a short entry's missing cell is empty")
        << QStringList{"a|", "a", "a|b"} << QList<int>{0, 1} << QList<QList<int>>{{1, 2}};
    QTest::newRow("no column") << disques << QList<int>{} << QList<QList<int>>{};
    // A column index past the last one gives no groups.
    QTest::newRow("a column that is not there") << disques << QList<int>{7} << QList<QList<int>>{};
}

void TestDuplicates::groups()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, columns);
    QFETCH(QList<QList<int>>, groups);
    const auto c = make({"Artiste", "Album", "Année"}, rows);
    // make builds a category with three named columns from '|'-separated rows; Chercher takes the
    // columns as a vector.
    QCOMPARE(asList(Doublons::Chercher(c->list, std::vector<int>(columns.begin(), columns.end()))), groups);
}

void TestDuplicates::manyEntriesOnEveryCore()
{
    // Enough entries for the work to be shared out: groups that straddle the parts, narrow and
    // wide cells mixed, the groups in list order and the copies every entry but each group's first.
    KvlListModel lv;
    lv.addColumn(0, QString(), QStringLiteral("Titre"), 1440.0f);
    const int n = 120000;
    // The rows go in as one bulk fill, opened here with the count and closed by endBulk.
    lv.beginBulk(n);
    for (int i = 0; i < n; ++i) {
        // Each value v appears at positions i, i + 40000 and i + 80000, far apart in the list.
        const int v = i % 40000;   // each value three times, far apart
        QString t = QStringLiteral("Titre %1").arg(v);
        // The last third is uppercased and given a star, a character outside Latin-1, so those
        // cells take the wide form yet fold to the same key.
        if (i >= 80000) t = t.toUpper() + QStringLiteral(" ☆");   // wide form, same letters
        lv.appendRaw({t}, QString(), QString(), KvlIcon::None);
    }
    lv.endBulk();
    const auto groupes = Doublons::Chercher(lv, {0});
    QCOMPARE(int(groupes.size()), 40000);
    // Samples v = 0, 9999, 19998, 29997 and 39996; each group lists its 1-based positions in list
    // order.
    for (int v = 0; v < 40000; v += 9999) QCOMPARE(groupes[size_t(v)], (Doublons::Groupe{v + 1, v + 40001, v + 80001}));
    const std::vector<int> copies = Doublons::Copies(groupes);
    // Each of the 40000 groups yields its two later entries, 80000 in all, group by group: the
    // first group gives 40001 then 80001.
    QCOMPARE(int(copies.size()), 80000);
    QCOMPARE(copies[0], 40001);
    QCOMPARE(copies[1], 80001);
}

void TestDuplicates::equalEntry_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("equal");
    // Rows 4 and 5 both equal these values once folded; the first of them, 4, is returned.
    QTest::newRow("same once folded") << QStringList{"DAFT punk", "Discovery!", "2001"} << 4;
    QTest::newRow("one column differs") << QStringList{"Daft Punk", "Discovery", "2002"} << 0;
    // Missing values count as empty, so only "air", row 6, matches; row 1 also has an album and a
    // year.
    QTest::newRow("missing values are empty") << QStringList{"Air"} << 6;
    // Values that fold to nothing match nothing, not even row 3's blank cells.
    QTest::newRow("all empty equals nothing") << QStringList{"", " ", "."} << 0;
}

void TestDuplicates::equalEntry()
{
    QFETCH(QStringList, values);
    QFETCH(int, equal);
    const auto c = make({"Artiste", "Album", "Année"},
                        {"Air|Moon Safari|1998", "Daft Punk|Homework|1997", "|  |", "Daft-Punk|Discovery|2001",
                         "daft punk|discovery|2001", "air"});
    // The result is the 1-based position of the first equal entry, or 0 when there is none.
    QCOMPARE(Doublons::EntreeEgale(c->list, values), equal);
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
