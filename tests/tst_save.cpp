#include "Options.h"
#include "RecentFiles.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QtTest>

class TestSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void recentAdd_data();
    void recentAdd();
    void recentRemove_data();
    void recentRemove();
    void recentMenu();

private:
    static void setRecent(const QStringList &values);
    std::unique_ptr<TestEnv> env;
};

void TestSave::initTestCase()
{
    env = std::make_unique<TestEnv>();
}

void TestSave::init()
{
    setRecent({"", "", "", "", ""});
}

void TestSave::setRecent(const QStringList &values)
{
    for (int i = 0; i < 5; ++i) EcrireOption(QStringLiteral("FRecent%1").arg(i + 1), values.value(i));
}

void TestSave::recentAdd_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");
    const QStringList full{"/a", "/b", "/c", "/d", "/e"};
    QTest::newRow("middle moves to head") << full << "/c" << QStringList{"/c", "/a", "/b", "/d", "/e"};
    QTest::newRow("new drops the fifth") << full << "/f" << QStringList{"/f", "/a", "/b", "/c", "/d"};
    QTest::newRow("head unchanged") << full << "/a" << full;
    QTest::newRow("fourth moves to head") << full << "/d" << QStringList{"/d", "/a", "/b", "/c", "/e"};
    QTest::newRow("fifth moves to head") << full << "/e" << QStringList{"/e", "/a", "/b", "/c", "/d"};
    QTest::newRow("into empty list") << QStringList{"", "", "", "", ""} << "/x"
                                     << QStringList{"/x", "", "", "", ""};
    QTest::newRow("two entries") << QStringList{"/a", "/b", "", "", ""} << "/b"
                                 << QStringList{"/b", "/a", "", "", ""};
    QTest::newRow("exact comparison") << QStringList{"/a", "/B", "", "", ""} << "/b"
                                      << QStringList{"/b", "/a", "/B", "", ""};
    QTest::newRow("empty path ignored") << full << "" << full;
}

void TestSave::recentAdd()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);
    setRecent(before);
    AjouterFichierRecent(path);
    QCOMPARE(FichiersRecents(), after);
}

void TestSave::recentRemove_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");
    const QStringList full{"/a", "/b", "/c", "/d", "/e"};
    QTest::newRow("second") << full << "/b" << QStringList{"/a", "/c", "/d", "/e", ""};
    QTest::newRow("last") << full << "/e" << QStringList{"/a", "/b", "/c", "/d", ""};
    QTest::newRow("absent") << full << "/z" << full;
    QTest::newRow("last of two copies") << QStringList{"/a", "/b", "/a", "", ""} << "/a"
                                        << QStringList{"/a", "/b", "", "", ""};
}

void TestSave::recentRemove()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);
    setRecent(before);
    SupprimerFichierRecent(path);
    QCOMPARE(FichiersRecents(), after);
}

void TestSave::recentMenu()
{
    QWidget window;
    QMenu menu(&window);
    QList<QAction *> items(5);
    // Created out of order: the index property, not the creation order, decides.
    for (int i : {3, 0, 4, 1, 2}) {
        items[i] = menu.addAction(QString());
        items[i]->setObjectName("mRecent");
        items[i]->setProperty("index", i);
        items[i]->setVisible(false);
    }
    QAction *bar = menu.addSeparator();
    bar->setObjectName("mBarRecent");
    bar->setVisible(false);

    setRecent({"/x/a&b.kvl", "/x/b.kvl", "", "", ""});
    MajMenuRecent(&window);
    QVERIFY(bar->isVisible());
    QCOMPARE(items[0]->data().toString(), QString("/x/a&b.kvl"));
    QCOMPARE(items[0]->text(), QString("/x/a&&b.kvl"));
    QCOMPARE(items[1]->data().toString(), QString("/x/b.kvl"));
    QVERIFY(items[1]->isVisible());
    QVERIFY(!items[2]->isVisible() && !items[3]->isVisible() && !items[4]->isVisible());

    setRecent({"", "", "", "", ""});
    MajMenuRecent(&window);
    QVERIFY(!bar->isVisible());
    QVERIFY(!items[0]->isVisible());
}

QTEST_MAIN(TestSave)
#include "tst_save.moc"
