// The search without widgets: which entries a text finds (every column as one line, or the
// chosen columns), the result rows and their keys, icons and tool tips, the rows' ties to their
// entries through sorts, inserts and deletions, the results' own sort, the found message.
#include "EntryFixtures.h"
#include "Recherche.h"
#include "ResultatsRecherche.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QtTest>

using EntryFixtures::make;

namespace {

// Three columns; entry 2 is short (no genre), entry 4 holds a cell past the last column, entry 5
// a "|" inside a value.
std::unique_ptr<EntryFixtures::Category> fixture()
{
    auto c = make({"Titre", "Auteur", "Genre"},
                  {"Abc|Émile|roman", "xyz|Zoé", "Été|ÉCOLE|essai", "le pré|Bob|conte|extra", "x"});
    c->list.setTag(1, QStringLiteral("a.jpg"));
    c->list.setTag(3, QStringLiteral("photo.png"));
    c->list.setCells(5, {QStringLiteral("a|b"), QStringLiteral("c"), QStringLiteral("d")});
    return c;
}

Recherche::Critere critere(const QString &texte, const QString &colonnes, int n)
{
    Recherche::Critere c;
    c.texte = texte;
    c.toutes(n);
    if (!colonnes.isEmpty()) {
        std::vector<bool> choix(size_t(n), false);
        for (const QString &p : colonnes.split(u',')) choix[size_t(p.toInt() - 1)] = true;
        c.choisir(choix);
    }
    return c;
}

QStringList keys(const KvlListModel &lv)
{
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i) out << lv.key(i);
    return out;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void matching_data();
    void matching();
    void resultRows();
    void oneColumnToolTip();
    void rowsFollowTheirEntries();
    void resultSort();
    void manyRows();
    void foundMessage_data();
    void foundMessage();

private:
    std::unique_ptr<TestEnv> env;
};

void TestSearch::matching_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("colonnes");   // chosen columns, 1-based; empty: every column
    QTest::addColumn<QList<int>>("trouves");
    QTest::newRow("case ignored") << "ABC" << "" << QList<int>{1};
    QTest::newRow("accented capital found by small") << "é" << "" << QList<int>{1, 2, 3, 4};
    QTest::newRow("accented small found by capital") << "É" << "" << QList<int>{1, 2, 3, 4};
    QTest::newRow("plain letter does not find accented") << "ecole" << "" << QList<int>{};
    QTest::newRow("accented word") << "école" << "" << QList<int>{3};
    QTest::newRow("separator, whole line") << "|" << "" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("separator, every column chosen") << "|" << "1,2,3" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("separator, some columns") << "|" << "1,2" << QList<int>{};
    QTest::newRow("picture name, whole line") << ".jpg" << "" << QList<int>{1};
    QTest::newRow("picture name, some columns") << ".jpg" << "1,2" << QList<int>{};
    QTest::newRow("across two fields, whole line") << "c|é" << "" << QList<int>{1};
    QTest::newRow("across two fields, some columns") << "c|é" << "1,2" << QList<int>{};
    QTest::newRow("chosen column") << "roman" << "3" << QList<int>{1};
    QTest::newRow("column not chosen") << "roman" << "1,2" << QList<int>{};
    QTest::newRow("short line, its last cell") << "zoé" << "2" << QList<int>{2};
    QTest::newRow("short line reads empty cells") << "é||" << "" << QList<int>{2};
    QTest::newRow("a value's bar reads as the table writes it") << "a¦b" << "1" << QList<int>{5};
    QTest::newRow("a value's bar is no separator") << "a|b" << "" << QList<int>{};
    QTest::newRow("a cell past the last column is not in the line") << "extra" << "" << QList<int>{};
    QTest::newRow("empty text") << "" << "" << QList<int>{};
}

void TestSearch::matching()
{
    QFETCH(QString, texte);
    QFETCH(QString, colonnes);
    QFETCH(QList<int>, trouves);
    auto c = fixture();
    const Recherche::Critere crit = critere(texte, colonnes, 3);
    Recherche::Correspondance m(crit, 3);
    QList<int> found;
    for (int pos = 1; pos <= c->list.count(); ++pos)
        if (m.trouve(c->list, pos)) found << pos;
    QCOMPARE(found, trouves);
}

void TestSearch::resultRows()
{
    auto c = fixture();
    const QString folder = env->newFolder();
    QVERIFY(TestFiles::writeAll(folder + QStringLiteral("a.jpg"), "x"));
    c->list.setColumnWidth(2, 2500.0f);
    c->list.setColumnTag(2, QStringLiteral("pre|rec"));

    ResultatsRecherche r;
    r.preparer(c->list);
    QCOMPARE(EntryFixtures::headers(r.liste()), EntryFixtures::headers(c->list));
    QCOMPARE(r.liste().column(2).Width, 2500.0f);
    QVERIFY(r.liste().column(2).Tag.isEmpty());

    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("é"), QString(), 3), folder), 4);
    const KvlListModel &lv = r.liste();
    QCOMPARE(keys(lv), (QStringList{"k1", "k2", "k3", "k4"}));
    QCOMPARE(EntryFixtures::rows(lv), (QStringList{"Abc|Émile|roman", "xyz|Zoé|", "Été|ÉCOLE|essai", "le pré|Bob|conte"}));
    QCOMPARE(lv.cellCount(4), 3);   // the cell past the last column is left out
    QCOMPARE(lv.tag(1), QStringLiteral("a.jpg"));
    QCOMPARE(lv.smallIcon(1), KvlIcon::Ico);
    QCOMPARE(lv.smallIcon(2), KvlIcon::NoIco);
    QCOMPARE(lv.smallIcon(3), KvlIcon::IcoError);
    QCOMPARE(r.infoBulle(1), QStringLiteral("Abc <> Émile"));
    QCOMPARE(r.infoBulle(2), QStringLiteral("xyz <> Zoé"));

    // A line's key is its ordinal among all lines, matched or not; a new search replaces the rows.
    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("essai"), QString(), 3), folder), 1);
    QCOMPARE(keys(lv), QStringList{"k3"});
    // The same for a cell block kept as UTF-16.
    c->list.setCells(2, {QStringLiteral("Łódź"), QStringLiteral("Zoé"), QStringLiteral("ß"), QStringLiteral("extra")});
    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("łÓ"), QString(), 3), folder), 1);
    QCOMPARE(EntryFixtures::rows(lv), QStringList{"Łódź|Zoé|ß"});
    QCOMPARE(lv.cellCount(1), 3);
    // The value's bar shows as the line holds it.
    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("a¦b"), QString(), 3), folder), 1);
    QCOMPARE(lv.text(1), QStringLiteral("a¦b"));
    // So does a line break: one blank, a CR LF pair as much as a lone LF.
    c->list.setCells(5, {QStringLiteral("Ann\r\nBob"), QStringLiteral("c\nd"), QStringLiteral("Łódź\r\n")});
    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("ann"), QString(), 3), folder), 1);
    QCOMPARE(EntryFixtures::rows(lv), QStringList{"Ann Bob|c d|Łódź "});
}

void TestSearch::oneColumnToolTip()
{
    auto c = make({"Titre"}, {"Dune", "Solaris"});
    c->list.setTag(2, QStringLiteral("s.png"));
    ResultatsRecherche r;
    r.preparer(c->list);
    QCOMPARE(r.rechercher(c->list, critere(QStringLiteral("s"), QString(), 1), QString()), 1);
    QCOMPARE(r.infoBulle(1), QStringLiteral("Solaris <> s.png"));
}

// Sorting the category, adding and deleting entries after a search: every row still leads to
// the entry it shows, and a row whose entry is gone leads nowhere.
void TestSearch::rowsFollowTheirEntries()
{
    auto c = make({"Titre", "Auteur"}, {"Dune|Herbert", "Solaris|Lem", "Ubik|Dick", "Eden|Lem", "Neuromancien|Gibson"});
    KvlListModel &cat = c->list;
    cat.sortBy(0, 1);   // the category sorted before the search: keys no longer follow positions
    ResultatsRecherche r;
    r.preparer(cat);
    QCOMPARE(r.rechercher(cat, critere(QStringLiteral("e"), QStringLiteral("1"), 2), QString()), 3);
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"Neuromancien", "Eden", "Dune"}));

    cat.sortBy(1, 0);
    cat.addEntry(1, QStringLiteral("k99"), QStringLiteral("Fondation"));
    cat.removeEntry(cat.positionOfKey(QStringLiteral("k1")));   // Dune
    for (int row = 1; row <= 2; ++row) QCOMPARE(cat.text(r.entree(cat, row)), r.liste().text(row));
    QCOMPARE(r.entree(cat, 3), 0);

    // The category's selection becomes the selected rows' entries, the deleted one left out.
    cat.setSelected(cat.positionOfKey(QStringLiteral("k3")), true);
    r.liste().setSelected(2, true);
    r.liste().setSelected(3, true);
    QCOMPARE(r.transfererSelection(cat), 1);
    QCOMPARE(cat.selectedCount(), 1);
    const int eden = cat.firstSelected();
    QCOMPARE(cat.text(eden), QStringLiteral("Eden"));

    // After the edit, the selected rows show their entries' new texts; the others stay.
    cat.setCells(eden, {QStringLiteral("Eden (1959)"), QStringLiteral("Stanisław Lem")});
    cat.setText(r.entree(cat, 1), QStringLiteral("changed but not selected"));
    r.actualiserSelection(cat);
    QCOMPARE(EntryFixtures::rows(r.liste()),
             (QStringList{"Neuromancien|Gibson", "Eden (1959)|Stanisław Lem", "Dune|Herbert"}));
    QCOMPARE(r.infoBulle(2), QStringLiteral("Eden (1959) <> Stanisław Lem"));
}

void TestSearch::resultSort()
{
    auto c = make({"Titre", "Auteur"}, {"b|2", "c|1", "a|3"});
    ResultatsRecherche r;
    r.preparer(c->list);
    const auto crit = critere(QStringLiteral("|"), QString(), 2);
    r.rechercher(c->list, crit, QString());
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"b", "c", "a"}));   // list order, unsorted
    r.trierParColonne(1);   // the first column starts as the sort column: it flips to descending
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"c", "b", "a"}));
    r.trierParColonne(1);
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"a", "b", "c"}));
    r.trierParColonne(2);   // another column: ascending
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"c", "b", "a"}));
    r.trierParColonne(2);
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"a", "b", "c"}));
    for (int col = 1; col <= 2; ++col) QVERIFY(r.liste().column(col).Icon.isEmpty());
    // Rows stay tied to their entries through the results' own sort.
    QCOMPARE(c->list.text(r.entree(c->list, 1)), QStringLiteral("a"));
    // A new search keeps the chosen order.
    r.rechercher(c->list, crit, QString());
    QCOMPARE(EntryFixtures::texts(r.liste()), (QStringList{"a", "b", "c"}));
}

// Tens of thousands of rows, made on several threads: every row in the category's order, with
// its cells, picture name, icon and key as a few rows get them, whatever form its cells take.
void TestSearch::manyRows()
{
    const QString folder = env->newFolder();
    QVERIFY(TestFiles::writeAll(folder + QStringLiteral("p7.jpg"), "x"));
    KvlListModel cat;
    for (const char *name : {"Titre", "Auteur", "Genre"}) cat.addColumn(0, QString(), QString::fromUtf8(name), 1440.0f);
    const int n = 30000;
    cat.beginBulk(n);
    for (int i = 1; i <= n; ++i) {
        const QString num = QString::number(i);
        QStringList cells{u't' + num, (i % 5 ? QStringLiteral("# ") : QStringLiteral("- ")) + num, QStringLiteral("g")};
        QString tag;
        switch (i % 7) {
        case 0: cells[0] = QStringLiteral("Łódź ") + num; break;         // UTF-16
        case 1: cells[2] = QStringLiteral("a|b\nc"); break;              // not as the table line holds it
        case 2: cells = cells.mid(0, 2); break;                          // short
        case 3: cells << QStringLiteral("extra"); break;                 // past the last column
        case 4: cells[0] = QStringLiteral("œuvre ") + num; break;        // Windows-1252
        case 5: tag = QStringLiteral("p%1.jpg").arg(i % 10); break;
        case 6: tag = QStringLiteral("x|y.png"); break;
        }
        cat.appendRaw(cells, QStringLiteral("k%1").arg(i), tag, KvlIcon::None);
    }
    cat.endBulk();
    cat.sortBy(1, 1);   // positions no longer follow the keys
    ResultatsRecherche r;
    r.preparer(cat);
    const int found = r.rechercher(cat, critere(QStringLiteral("#"), QStringLiteral("2"), 3), folder);
    QStringList expected, got;
    const auto line = [](const KvlListModel &lv, int pos, int cells) {
        QStringList c = lv.cells(pos).mid(0, cells);
        for (QString &v : c) v.replace(u'|', u'¦').replace(u'\n', u' ');
        return c.join(u'\t') + QStringLiteral(" @") + QString(lv.tag(pos)).replace(u'|', u'¦');
    };
    for (int pos = 1; pos <= cat.count(); ++pos)
        if (cat.cell(pos, 1).startsWith(u'#')) expected << QStringLiteral("k%1 ").arg(pos) + line(cat, pos, 3);
    const KvlListModel &lv = r.liste();
    for (int row = 1; row <= lv.count(); ++row) {
        got << lv.key(row) + u' ' + line(lv, row, 4);
        QCOMPARE(r.entree(cat, row), lv.key(row).mid(1).toInt());
        const KvlIcon icon = lv.tag(row).isEmpty() ? KvlIcon::NoIco
                             : lv.tag(row) == QStringLiteral("p7.jpg") ? KvlIcon::Ico : KvlIcon::IcoError;
        QCOMPARE(lv.smallIcon(row), icon);
    }
    QCOMPARE(found, int(expected.size()));
    QCOMPARE(got, expected);
}

void TestSearch::foundMessage_data()
{
    QTest::addColumn<QString>("modele");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("default") << "'%1' à été trouvé %2 fois" << "dune" << "'dune' à été trouvé 3 fois";
    QTest::newRow("text holding %2 shown as typed") << "'%1' à été trouvé %2 fois" << "50%2" << "'50%2' à été trouvé 3 fois";
    QTest::newRow("text holding %1") << "'%1' (%2)" << "%1" << "'%1' (3)";
    QTest::newRow("markers repeated, others kept") << "%2 %1 %2 %3" << "x" << "3 x 3 %3";
}

void TestSearch::foundMessage()
{
    QFETCH(QString, modele);
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(Recherche::TexteTrouve(modele, texte, 3), attendu);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
