// Entry operations without widgets: the rows the delete dialog offers, its ticks and sort, the
// deletion with its picture questions, the multi-entry edit and the added entry, what the viewer
// shows, the batch-copy count.
#include "Dependants.h"
#include "EntryDeletion.h"
#include "EntryFixtures.h"
#include "EntryOps.h"
#include "LargeursColonnes.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QFile>
#include <QQueue>
#include <QtTest>

using EntryFixtures::make;
using EntryFixtures::rows;
using EntryFixtures::texts;

namespace {

// Stands in for SupprimeImage: the same rules, the user's answers from a script.
struct ScriptedDeleter
{
    // Scripted replies, consumed one per question; when empty, each further question gets 3.
    QQueue<qint16> answers;
    // File names in the order they were asked about, compared with the expected list in
    // deletePictures.
    QStringList asked;
    // Returns true only when the file was removed. The answer is written through the reference, so
    // when the caller passes the same variable each time, a 2 removes every later file without
    // asking and a 4 keeps every later file without asking. Any other value asks again and takes
    // the next scripted answer.
    bool operator()(const QString &path, qint16 &answer)
    {
        // A missing file returns before anything is recorded, which is why gone.jpg never shows up
        // in asked.
        if (!QFile::exists(path) || answer == 4) return false;
        if (answer != 2) {
            asked << QFileInfo(path).fileName();
            // An empty script gives 3, which is neither 1 nor 2, so the file stays; the "closed
            // each time" row relies on this.
            answer = answers.isEmpty() ? 3 : answers.dequeue();
            if (answer != 1 && answer != 2) return false;
        }
        return QFile::remove(path);
    }
};

// Dependants and EntryDeletion hand back std::vector; copying into QList lets QCOMPARE match the
// QList columns of the data rows.
QList<int> toList(const std::vector<int> &v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

class TestEntryOps : public QObject
{
    Q_OBJECT
private slots:
    // One environment serves the whole run; each test takes its own folder from it, so files never
    // collide between tests.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void rowsOffered_data();
    void rowsOffered();
    void tickTools();
    void dialogSort();
    void deletePictures_data();
    void deletePictures();
    void deleteKeepsOthersAndFlags();
    void proportionalWidths();
    void multiEdit();
    void addEntry();
    void viewer_data();
    void viewer();
    void batchCount_data();
    void batchCount();

private:
    std::unique_ptr<TestEnv> env;
};

void TestEntryOps::rowsOffered_data()
{
    QTest::addColumn<QStringList>("entries");   // columns Name, Group
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dependantcol");
    QTest::addColumn<bool>("expansion");
    QTest::addColumn<QList<int>>("expected");
    // Positions 1 to 6 with groups x, x, X, y, empty, empty; the rows below pick from these to
    // show what counts as the same value.
    const QStringList groups{"B|x", "A|x", "C|X", "D|y", "E|", "F|"};
    QTest::newRow("selection only") << groups << QList<int>{2, 4} << 2 << false << QList<int>{2, 4};
    // Selecting 2 (x) pulls in 1 (x) but not 3 (X), so the match is exact and looks before the
    // selection as well as after.
    QTest::newRow("shared value before the selected entry, case-sensitive")
        << groups << QList<int>{2} << 2 << true << QList<int>{1, 2};
    QTest::newRow("empty value is a value") << groups << QList<int>{5} << 2 << true << QList<int>{5, 6};
    QTest::newRow("dependent column 1") << QStringList{"a|1", "a|2", "b|3"} << QList<int>{2} << 1 << true
                                        << QList<int>{1, 2};
    // Column 0 and a column past the last both turn the expansion off, leaving just the selection.
    QTest::newRow("no dependent column") << groups << QList<int>{2} << 0 << true << QList<int>{2};
    QTest::newRow("dependent column out of range") << groups << QList<int>{2} << 9 << true << QList<int>{2};
    QTest::newRow("nothing selected") << groups << QList<int>{} << 2 << true << QList<int>{};
}

void TestEntryOps::rowsOffered()
{
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, selected);
    QFETCH(int, dependantcol);
    QFETCH(bool, expansion);
    QFETCH(QList<int>, expected);
    auto c = make({"Name", "Group"}, entries);
    for (int p : selected) c->list.setSelected(p, true);
    QCOMPARE(toList(Dependants::Lignes(c->list, dependantcol, expansion)), expected);
}

// The counter reads "ticked / total", and a tick set to the value it already has is not counted
// again.
void TestEntryOps::tickTools()
{
    EntryDeletion::Liste l;
    l.remplir({1, 2, 3, 4, 5});
    QCOMPARE(l.compteur(), QStringLiteral("5 / 5"));
    l.setCoche(0, false);
    l.setCoche(0, false);   // unchanged: not counted twice
    l.setCoche(3, false);
    l.setCoche(1, false);
    l.setCoche(2, false);
    QCOMPARE(l.compteur(), QStringLiteral("1 / 5"));
    l.setCoche(2, true);
    QCOMPARE(l.compteur(), QStringLiteral("2 / 5"));
    // Before this, rows 2 and 4 are ticked; inverting gives rows 0, 1 and 3, that is 3 / 5, and
    // cochees reports the positions stored in those rows, 1, 2 and 4.
    l.inverser();
    QCOMPARE(l.compteur(), QStringLiteral("3 / 5"));
    QCOMPARE(toList(l.cochees()), (QList<int>{1, 2, 4}));
    l.cocherLignes({0, 2, 4}, true);   // rows 0 ticked already, 2 and 4 newly
    QCOMPARE(l.nbCoches(), 5);
    l.cocherLignes({1, 2}, false);
    QCOMPARE(l.compteur(), QStringLiteral("3 / 5"));
    l.rien();
    QCOMPARE(l.compteur(), QStringLiteral("0 / 5"));
    l.tout();
    QCOMPARE(l.compteur(), QStringLiteral("5 / 5"));
    l.remplir({});
    QCOMPARE(l.compteur(), QStringLiteral("0 / 0"));
}

// Column 0 compares without case: descending gives C, b, a, that is 2, 1, 3, where a plain
// code-point order would put C last. Column 1 compares as numbers: 9, 10, 100.
void TestEntryOps::dialogSort()
{
    auto c = make({"Name", "N"}, {"b|10", "C|9", "a|100"});   // numbers by their value
    EntryDeletion::Liste l;
    l.remplir({1, 2, 3});
    const auto order = [&] {
        QList<int> p;
        for (int r = 0; r < l.rowCount(); ++r) p << l.position(r);
        return p;
    };
    l.clicEntete(c->list, 0);   // the list starts on column 0 ascending: first click descends
    QCOMPARE(order(), (QList<int>{2, 1, 3}));
    l.clicEntete(c->list, 0);
    QCOMPARE(order(), (QList<int>{3, 1, 2}));
    // Row 0 holds position 3 after the ascending sort, so position 3 loses its tick and cochees
    // lists only 2 and 1, in shown order.
    l.setCoche(0, false);       // ticks travel with their rows
    l.clicEntete(c->list, 1);
    QCOMPARE(order(), (QList<int>{2, 1, 3}));
    QCOMPARE(toList(l.cochees()), (QList<int>{2, 1}));
    l.clicEntete(c->list, 1);
    QCOMPARE(order(), (QList<int>{3, 1, 2}));
}

// Deletion order is 3, 1, 2, 5. In "yes to all" the 2 given for p1 removes p2 without a question.
// p4 is never asked about, because entry 4 still uses it. In "no, then yes", p1 is kept and p2
// removed.
void TestEntryOps::deletePictures_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("left");   // picture files still there
    QTest::newRow("yes to all") << QList<int>{2} << QStringList{"p1.jpg"} << QStringList{"p4.jpg"};
    QTest::newRow("no to all") << QList<int>{4} << QStringList{"p1.jpg"} << QStringList{"p1.jpg", "p2.jpg", "p4.jpg"};
    QTest::newRow("no, then yes") << QList<int>{3, 1} << QStringList{"p1.jpg", "p2.jpg"}
                                  << QStringList{"p1.jpg", "p4.jpg"};
    QTest::newRow("closed each time") << QList<int>{} << QStringList{"p1.jpg", "p2.jpg"}
                                      << QStringList{"p1.jpg", "p2.jpg", "p4.jpg"};
}

// Entries 1, 2 and 3 ticked (in the order 3, 1, 2 as shown); entry 3's picture file is missing;
// entry 4 stays and shares its picture with entry 5, also deleted.
void TestEntryOps::deletePictures()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, left);
    // Each data row gets its own folder, named from its tag with blanks turned to underscores, so
    // files removed in one row do not affect the next.
    const QString dir = env->newFolder(QStringLiteral("pictures-%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    for (const char *f : {"p1.jpg", "p2.jpg", "p4.jpg"}) QVERIFY(TestFiles::writeAll(dir + QLatin1String(f), "x"));
    auto c = make({"Name"}, {"e1", "e2", "e3", "e4", "e5", "e6"});
    c->kvl.setTmpFolder(dir);
    const QStringList tags{"p1.jpg", "p2.jpg", "gone.jpg", "p4.jpg", "p4.jpg", ""};
    for (int i = 1; i <= 6; ++i) c->list.setTag(i, tags[i - 1]);
    ScriptedDeleter fake;
    for (int a : answers) fake.answers.enqueue(qint16(a));
    // std::ref makes the deletion call this very object, so its queue and asked list are the ones
    // checked below.
    EntryDeletion::Supprimer(c->kvl, {3, 1, 2, 5}, std::ref(fake));
    QCOMPARE(fake.asked, asked);
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), left);
    QCOMPARE(texts(c->list), (QStringList{"e4", "e6"}));   // every ticked entry is gone
}

void TestEntryOps::deleteKeepsOthersAndFlags()
{
    auto c = make({"Name", "V"}, {"a|1", "b|2", "c|3", "d|4"});
    c->list.setKey(4, QString());   // an entry without key is deleted like any other
    c->list.setSelected(2, true);
    c->kvl.setIlFautSauver(false);
    // An empty deleter is passed; the check is on rows, keys, selection and the save flag only.
    EntryDeletion::Supprimer(c->kvl, {4, 2}, {});
    QCOMPARE(rows(c->list), (QStringList{"a|1", "c|3"}));
    QCOMPARE(c->list.key(2), QStringLiteral("k3"));   // keys are the caller's to renumber
    QCOMPARE(c->list.selectedCount(), 0);
    // Deleting entries leaves the save flag as it was.
    QVERIFY(!c->kvl.IlFautSauver());
    EntryDeletion::Supprimer(c->kvl, {}, {});
    QCOMPARE(c->list.count(), 2);
}

void TestEntryOps::proportionalWidths()
{
    using W = std::vector<double>;
    const auto fit = [](W w, double width, int rows) {
        LargeursProportionnelles(w, width, rows);
        return w;
    };
    // With rows present, the widths keep their 1 : 3 ratio and become 2000 and 6000. With no rows,
    // or with all widths zero, they are returned unchanged.
    QCOMPARE(fit(W{1000, 3000}, 8340, 2), (W{2000, 6000}));
    QCOMPARE(fit(W{1000, 3000}, 8340, 0), (W{1000, 3000}));
    QCOMPARE(fit(W{0, 0}, 8340, 2), (W{0, 0}));
}

// Selected entries 1, 2 and 4 take only the non-empty values. Entry 3 is untouched. The selection
// stays as it was.
void TestEntryOps::multiEdit()
{
    const QString dir = env->newFolder(QStringLiteral("multi"));
    QVERIFY(TestFiles::writeAll(dir + QStringLiteral("here.jpg"), "x"));
    auto c = make({"A", "B", "C"}, {"a1|b1|c1", "a2|b2|c2", "a3|b3|c3", "a4|b4|c4"});
    c->list.setTag(4, QStringLiteral("old.jpg"));
    for (int p : {1, 2, 4}) c->list.setSelected(p, true);

    EntryOps::Saisie s;
    s.valeurs = {QString(), QStringLiteral("new"), QString()};
    s.textesPre = {QString(), QStringLiteral("x|y"), QString()};
    s.image = QStringLiteral("here.jpg");
    QVERIFY(EntryOps::AppliquerEditionMultiple(c->list, dir, s));
    QCOMPARE(rows(c->list), (QStringList{"a1|new|c1", "a2|new|c2", "a3|b3|c3", "a4|new|c4"}));
    QCOMPARE(c->list.tag(1), QStringLiteral("here.jpg"));
    QCOMPARE(c->list.smallIcon(4), KvlIcon::Ico);
    QCOMPARE(c->list.tag(3), QString());
    // Columns are counted from 1 here, so the texts given at index 1 of textesPre land on column
    // 2.
    QCOMPARE(c->list.column(2).Tag, QStringLiteral("x|y"));
    QCOMPARE(c->list.selectedCount(), 3);

    // Nothing typed and no picture: nothing changes, and the result says so.
    s.valeurs = {QString(), QString(), QString()};
    s.image.clear();
    QVERIFY(!EntryOps::AppliquerEditionMultiple(c->list, dir, s));
    QCOMPARE(c->list.tag(4), QStringLiteral("here.jpg"));   // a picture is never removed

    s.image = QStringLiteral("missing.jpg");
    QVERIFY(EntryOps::AppliquerEditionMultiple(c->list, dir, s));
    // A picture name whose file does not exist is still applied, with the error icon.
    QCOMPARE(c->list.smallIcon(2), KvlIcon::IcoError);
}

void TestEntryOps::addEntry()
{
    const QString dir = env->newFolder(QStringLiteral("add"));
    QVERIFY(TestFiles::writeAll(dir + QStringLiteral("p.jpg"), "x"));
    auto c = make({"A", "B"}, {"b|1", "a|2", "c|3"});
    c->list.Sorted = true;
    c->list.SortKey = 0;
    // Sorting on column 0 puts a (k2), b (k1), c (k3) in that order; the add below renumbers keys
    // by position.
    c->list.sortBy(0, 0);   // keys now out of order: k2, k1, k3
    c->list.setSelected(1, true);
    // True only when every value is empty; a single non-empty value makes it false.
    QVERIFY(EntryOps::ToutesValeursVides({QString(), QString()}));
    QVERIFY(!EntryOps::ToutesValeursVides({QString(), QStringLiteral("v")}));

    EntryOps::Saisie s;
    s.valeurs = {QStringLiteral("d"), QStringLiteral("4")};
    s.textesPre = {QStringLiteral("t"), QString()};
    s.image = QStringLiteral("p.jpg");
    const int pos = EntryOps::AjouterEntreeListe(c->list, dir, s);
    QCOMPARE(pos, 4);
    QStringList keys;
    for (int i = 1; i <= 4; ++i) keys << c->list.key(i);
    QCOMPARE(keys, (QStringList{"k1", "k2", "k3", "k4"}));
    QCOMPARE(rows(c->list).last(), QStringLiteral("d|4"));
    // Appending at the end breaks the sort order, so the list is marked unsorted, and the new
    // entry becomes the only selected one.
    QVERIFY(!c->list.Sorted);
    QCOMPARE(c->list.selectedCount(), 1);
    QVERIFY(c->list.isSelected(4));
    QCOMPARE(c->list.smallIcon(4), KvlIcon::Ico);
    QCOMPARE(c->list.column(1).Tag, QStringLiteral("t"));

    s.image.clear();
    const int second = EntryOps::AjouterEntreeListe(c->list, dir, s);
    QCOMPARE(c->list.smallIcon(second), KvlIcon::NoIco);
    // The next key follows on from the renumbered k1 to k4.
    QCOMPARE(c->list.key(second), QStringLiteral("k5"));
}

void TestEntryOps::viewer_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    // The caption is "(index / count)". Back is off on the first entry and forward is off on the
    // last.
    QTest::newRow("first") << 1 << "(1 / 3)" << false << true;
    QTest::newRow("middle") << 2 << "(2 / 3)" << true << true;
    QTest::newRow("last") << 3 << "(3 / 3)" << true << false;
}

void TestEntryOps::viewer()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    const QString dir = env->newFolder(QStringLiteral("view%1").arg(index));
    QVERIFY(TestFiles::writeAll(dir + QStringLiteral("p.jpg"), "x"));
    auto c = make({"Titre", "Auteur", "Note"}, {"t1|au1|n1", "t2||n2", "t3|au3|n3"});
    c->list.setTag(1, QStringLiteral("p.jpg"));
    c->list.setTag(2, QStringLiteral("deleted.jpg"));
    const EntryOps::VueEntree v = EntryOps::ComposerVue(c->list, index, dir);
    QCOMPARE(v.caption, caption);
    QCOMPARE(v.versLeDebut, back);
    QCOMPARE(v.versLaFin, forward);
    QCOMPARE(v.titre, QStringLiteral("t%1").arg(index));
    // Every column after the first gives "<Header>\r\n", then its value, then "\r\n\r\n". The
    // empty Auteur therefore leaves "<Auteur>\r\n\r\n\r\n" before the Note part.
    if (index == 2) QCOMPARE(v.texte, QStringLiteral("<Auteur>\r\n\r\n\r\n<Note>\r\nn2\r\n\r\n"));
    // A full path is given only for entry 1, whose file exists. Entry 2 names a file that is
    // absent, and entry 3 has no picture, so both come back empty.
    QCOMPARE(v.image, index == 1 ? dir + QStringLiteral("p.jpg") : QString());

    auto single = make({"Only"}, {"x"});
    // A one-column list has no text beyond the title and nowhere to move.
    const EntryOps::VueEntree s = EntryOps::ComposerVue(single->list, 1, dir);
    QCOMPARE(s.texte, QString());
    QVERIFY(!s.versLeDebut && !s.versLaFin);
}

// Blanks around the text are trimmed and a comma works as the decimal point. Halves round to even,
// 2.5 to 2 and 3.5 to 4. A value that is negative, unreadable or beyond 32767 after rounding gives
// 0, so 32767.5 rounds to 32768 and is refused.
void TestEntryOps::batchCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << "3" << 3;
    QTest::newRow("blanks around") << "  12 " << 12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-2" << 0;
    QTest::newRow("letters") << "trois" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("decimal comma") << "2,5" << 2;
    QTest::newRow("fraction") << "1.6" << 2;
    QTest::newRow("half of one") << "0.5" << 0;
    QTest::newRow("largest") << "32767" << 32767;
    QTest::newRow("rounds past the largest") << "32767.5" << 0;
    QTest::newRow("too large") << "40000" << 0;
    QTest::newRow("huge") << "1e300" << 0;
}

void TestEntryOps::batchCount()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    QCOMPARE(EntryOps::LireNbCopies(typed), count);
}

// No widgets are built here, so the run needs no GUI application.
QTEST_GUILESS_MAIN(TestEntryOps)
#include "tst_entryops.moc"
