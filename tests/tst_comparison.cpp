// The comparison walk without widgets: which entries of each list have no counterpart in the
// other, in which order they come, and the copies that make the result lists.
#include "Comparaison.h"
#include "EntryFixtures.h"

#include <QtTest>

using EntryFixtures::make;

namespace {

using Positions = std::vector<int>;

// List 1 compares its second column (its texts are noise), list 2 its entries' texts.
std::unique_ptr<EntryFixtures::Category> liste1(const QStringList &valeurs)
{
    QStringList lignes;
    for (int i = 0; i < valeurs.size(); ++i) lignes << QStringLiteral("L%1|").arg(i + 1) + valeurs[i];
    return make({"Nom", "Valeur"}, lignes);
}

std::unique_ptr<EntryFixtures::Category> liste2(const QStringList &valeurs)
{
    return make({"Valeur"}, valeurs);
}

} // namespace

class TestComparison : public QObject
{
    Q_OBJECT
private slots:
    void walk_data();
    void walk();
    void progressStaysWithinItsRange();
    void resultListsAreCopies();
};

void TestComparison::walk_data()
{
    QTest::addColumn<QStringList>("valeurs1");
    QTest::addColumn<QStringList>("valeurs2");
    QTest::addColumn<Positions>("absentsDe2");   // positions in list 1, in walk order
    QTest::addColumn<Positions>("absentsDe1");   // positions in list 2

    QTest::newRow("same set, any order") << QStringList{"b", "a", "c", "d"} << QStringList{"d", "c", "a", "b"}
                                         << Positions{} << Positions{};
    QTest::newRow("one difference each side") << QStringList{"b", "a", "c"} << QStringList{"a", "b", "d"}
                                              << Positions{3} << Positions{3};
    QTest::newRow("letter case only") << QStringList{"Été Indien"} << QStringList{"éTÉ indIEN"} << Positions{}
                                      << Positions{};
    QTest::newRow("duplicate: the surplus is listed") << QStringList{"x", "y", "x"} << QStringList{"x", "y"}
                                                      << Positions{3} << Positions{};
    QTest::newRow("empty values pair one for one, first")
        << QStringList{"", "b", ""} << QStringList{"a", ""} << Positions{3, 2} << Positions{1};
    // By character code: É (0xC9) comes after Z, whatever a collation would say.
    QTest::newRow("order of the character codes") << QStringList{"été", "Zèbre", "avion"} << QStringList{"mer"}
                                                  << Positions{3, 2, 1} << Positions{1};
    QTest::newRow("a text that starts another is lower")
        << QStringList{"abcd", "abcdef"} << QStringList{"ABCDE", "ABC"} << Positions{1, 2} << Positions{2, 1};
    QTest::newRow("long values sharing their start")
        << QStringList{"collection 2001", "collection 2002"} << QStringList{"COLLECTION 2002", "collection 2003"}
        << Positions{1} << Positions{2};
    QTest::newRow("list 2 inside list 1") << QStringList{"a", "b", "c"} << QStringList{"c", "a"} << Positions{2}
                                          << Positions{};
}

void TestComparison::walk()
{
    QFETCH(QStringList, valeurs1);
    QFETCH(QStringList, valeurs2);
    QFETCH(Positions, absentsDe2);
    QFETCH(Positions, absentsDe1);
    auto l1 = liste1(valeurs1);
    auto l2 = liste2(valeurs2);
    const Comparaison::Resultat r = Comparaison::Comparer(l1->list, 1, l2->list, 0);
    QCOMPARE(r.absentsDeListe2, absentsDe2);
    QCOMPARE(r.absentsDeListe1, absentsDe1);

    // The other way round, the two results trade places.
    const Comparaison::Resultat inverse = Comparaison::Comparer(l2->list, 0, l1->list, 1);
    QCOMPARE(inverse.absentsDeListe2, absentsDe1);
    QCOMPARE(inverse.absentsDeListe1, absentsDe2);
}

void TestComparison::progressStaysWithinItsRange()
{
    // Enough entries for the bar to move inside the walk, most of them on one side only.
    QStringList a, b;
    for (int i = 0; i < 150000; ++i) a << QString::number(i * 3);
    for (int i = 0; i < 60000; ++i) b << QString::number(i * 2);
    auto l1 = liste1(a);
    auto l2 = liste2(b);
    const qint64 maximum = a.size() + b.size() + 1;
    QList<qint64> vues;
    const Comparaison::Resultat r =
        Comparaison::Comparer(l1->list, 1, l2->list, 0, [&](qint64 v) { vues << v; });
    QVERIFY(vues.size() > 2);
    for (int k = 0; k < vues.size(); ++k) {
        QVERIFY(vues[k] >= 2 && vues[k] <= maximum);
        if (k) QVERIFY(vues[k] >= vues[k - 1]);
    }
    // Multiples of 6 below 120000 are on both sides.
    QCOMPARE(qint64(r.absentsDeListe2.size() + r.absentsDeListe1.size()), qint64(a.size() + b.size() - 2 * 20000));
}

void TestComparison::resultListsAreCopies()
{
    auto source = make({}, {});
    source->list.addColumn(0, QStringLiteral("cleTitre"), QStringLiteral("Titre"), 1440.0f);
    source->list.addColumn(0, QString(), QStringLiteral("Année"), 1440.0f);
    for (const QString &row : {QStringLiteral("Abbey Road|1969|surplus"), QStringLiteral("Help!|1965")})
        source->list.setCells(source->list.addEntry(0, QStringLiteral("k%1").arg(source->list.count() + 1)), row.split(u'|'));
    source->list.setColumnWidth(1, 3000);
    source->list.setTag(1, QStringLiteral("abbey.jpg"));
    source->list.setSmallIcon(1, KvlIcon::Ico);
    source->list.setSelected(1, true);

    KvlListModel resultat;
    // An earlier comparison's columns and rows go.
    resultat.addColumn(0, QString(), QStringLiteral("Ancienne"));
    resultat.addEntry(0, QStringLiteral("k1"), QStringLiteral("ancienne"));

    Comparaison::CopierEntrees(source->list, {2, 1}, resultat);
    QCOMPARE(EntryFixtures::headers(resultat), (QStringList{"Titre", "Année"}));
    QCOMPARE(resultat.column(1).Key, QStringLiteral("cleTitre"));
    QCOMPARE(resultat.column(1).Width, KvlColumn().Width);
    QCOMPARE(EntryFixtures::rows(resultat), (QStringList{"Help!|1965", "Abbey Road|1969"}));
    QCOMPARE(resultat.cellCount(2), 2);   // nothing past the last column
    for (int pos = 1; pos <= 2; ++pos) {
        QVERIFY(resultat.key(pos).isEmpty());
        QVERIFY(resultat.tag(pos).isEmpty());
        QCOMPARE(resultat.smallIcon(pos), KvlIcon::None);
        QVERIFY(!resultat.isSelected(pos));
    }
}

QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
