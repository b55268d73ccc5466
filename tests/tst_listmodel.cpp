#include "KvlClass.h"
#include "TestEnv.h"

#include <QtTest>

class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void renumber_data();
    void renumber();
};

void TestListModel::renumber_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QStringList{} << QStringList{};
    QTest::newRow("k2 k5") << QStringList{"k2", "k5"} << QStringList{"k1", "k2"};
    QTest::newRow("swapped") << QStringList{"k2", "k1"} << QStringList{"k1", "k2"};
    QTest::newRow("no key") << QStringList{"", "k1", ""} << QStringList{"k1", "k2", "k3"};
}

void TestListModel::renumber()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    KvlListModel lv;
    lv.addColumn(0, QString(), "A");
    for (const QString &k : keys) lv.addEntry(0, k, "x");
    RenumeroterCles(&lv);
    QStringList got;
    for (int i = 1; i <= lv.count(); ++i) got << lv.key(i);
    QCOMPARE(got, expected);
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
