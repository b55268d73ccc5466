// The interface side of a save: the wait frame, the input dropped while a category is written,
// the recent-file menu items, and a hand-over from a second start arriving during a save.
#include "Helpers.h"
#include "InstanceClass.h"
#include "MDIForm1.h"
#include "TableFile.h"
#include "ccZip.h"
#include "KvlClass.h"
#include "Options.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "Sauver.h"
#include "SaveWaitFrame.h"
#include "SaveFixtures.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QAction>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWidget>
#include <QtTest>

namespace {

using SaveFixtures::Category;
using SaveFixtures::setRecent;

} // namespace

class TestSaveWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void recentMenu();
    void waitFrameDuringSave();
    void waitFrameShowsProgress();
    void inputDroppedDuringWrite();
    void handOverWaitsForSave();

private:
    QString newFolder() { return folders.next(); }
    std::unique_ptr<TestEnv> env;
    SaveFixtures::Folders folders;
};

void TestSaveWindow::initTestCase()
{
    env = std::make_unique<TestEnv>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env->newFolder("run")));
    folders.root = env->newFolder("temp");
    setDossierTemp(folders.root);
    SaveWaitFrame::install();
}

void TestSaveWindow::cleanup()
{
    QVERIFY(!EnregistrementEnCours());
}

void TestSaveWindow::recentMenu()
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

    // A category window inside the frame has items of its own, which are not the frame's.
    auto *child = new QMdiSubWindow(&window);
    QMenu *childMenu = new QMenu(child);
    QAction *childItem = childMenu->addAction(QString());
    childItem->setObjectName("mRecent");
    childItem->setProperty("index", 0);
    setRecent({"/x/c.kvl", "", "", "", ""});
    MajMenuRecent(&window);
    QCOMPARE(items[0]->data().toString(), QString("/x/c.kvl"));
    QVERIFY(childItem->data().isNull());
    MajMenuRecent(child);
    QCOMPARE(childItem->data().toString(), QString("/x/c.kvl"));

    setRecent({"", "", "", "", ""});
    MajMenuRecent(&window);
    QVERIFY(!bar->isVisible());
    QVERIFY(!items[0]->isVisible());
    QCOMPARE(items[0]->property("Tag").toString(), QString());   // no stale path left behind
}

namespace {
// Looks at the wait frame while the save-as dialog is up.
class WaitWatcher : public ScriptedQuestions
{
public:
    QWidget *frame = nullptr;
    bool visible = false;
    QPoint pos;
    FileDialogResult fileDialog(const FileDialogRequest &request) override
    {
        visible = frame->isVisible();
        pos = frame->pos();
        return ScriptedQuestions::fileDialog(request);
    }
};
} // namespace

void TestSaveWindow::waitFrameDuringSave()
{
    QWidget window;
    window.resize(800, 600);
    auto *list = new QWidget(&window);
    list->setObjectName("ListView1");
    list->setGeometry(100, 0, 600, 400);
    auto *wait = new QWidget(&window);
    wait->resize(200, 30);
    wait->hide();
    window.show();
    Category c(newFolder(), QString(), QString());
    c.kvl.setWait(wait);
    WaitWatcher q;
    q.frame = wait;
    QVERIFY(!SauverCategorie(&c.kvl, false, true));   // dialog cancelled
    QVERIFY(q.visible);
    QCOMPARE(q.pos, QPoint(100 + 300 - 100, 200 - 15));
    QVERIFY(wait->isHidden());
}

void TestSaveWindow::waitFrameShowsProgress()
{
    QWidget window;
    auto *wait = new QWidget(&window);
    auto *label = new QLabel(QStringLiteral("Enregistrement"), wait);
    window.show();
    const QString file = env->root() + QStringLiteral("progression.kvl");
    Category c(newFolder(), file);
    c.kvl.setWait(wait);
    ScriptedQuestions q;
    // The writer lets timers run while the archive is compressed: they see the share written.
    QStringList seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { seen << label->text(); });
    probe.start(0);
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    probe.stop();
    QVERIFY2(seen.contains(QStringLiteral("Enregistrement 100 %")), qPrintable(seen.join(u',')));
    QCOMPARE(label->text(), QStringLiteral("Enregistrement"));
}

namespace {
// Records the keys it receives while a save runs.
class KeyProbe : public QWidget
{
public:
    int duringSave = 0;
    int total = 0;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        ++total;
        if (EnregistrementEnCours()) ++duringSave;
    }
};
} // namespace

void TestSaveWindow::inputDroppedDuringWrite()
{
    KeyProbe probe;
    probe.show();
    const QString file = env->root() + QStringLiteral("clavier.kvl");
    Category c(newFolder(), file);
    ScriptedQuestions q;
    // Events run while the archive is written: a key waiting then must not reach the window.
    QCoreApplication::postEvent(&probe, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QCoreApplication::processEvents();
    QCOMPARE(probe.duringSave, 0);
    QCOMPARE(probe.total, 0);   // dropped, not delivered late

    // Outside a save the same key arrives.
    QCoreApplication::postEvent(&probe, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    QCoreApplication::processEvents();
    QCOMPARE(probe.total, 1);
}

void TestSaveWindow::handOverWaitsForSave()
{
    MDIForm1 main;
    setDossierTemp(folders.root);
    QVERIFY(!main.My_Instance->PrevInstace());
    QVERIFY(main.My_Instance->isReceiving());
    const QString other = env->root() + QStringLiteral("autre.kvl");
    TestFiles::writeAll(other, "x");
    const QString file = env->root() + QStringLiteral("grande.kvl");
    Category c(newFolder(), file);
    for (int i = 0; i < 20000; ++i)
        c.list.addEntry(0, QString(), QStringLiteral("Entrée %1 avec un texte assez long pour compter").arg(i));
    ScriptedQuestions q;

    struct Seen
    {
        QString path;
        bool duringSave = true;
        QByteArray archiveStart;
    };
    QList<Seen> opened;
    Routines().OuvrirFichier = [&](const QString &path, int, bool) {
        opened.append({path, EnregistrementEnCours(), TestFiles::readAll(file).left(4)});
        return true;
    };
    // A second start hands a file over while the archive is written.
    bool sent = false;
    QByteArray ack;
    QLocalSocket second;
    QObject::connect(&second, &QLocalSocket::readyRead, [&] {
        if (EnregistrementEnCours()) ack += second.readAll();
    });
    QTimer::singleShot(0, [&] {
        second.connectToServer(InstanceClass::socketPath());
        QVERIFY(second.waitForConnected(2000));
        second.write(InstanceClass::message(InstanceClass::KindOpen, other));
        QVERIFY(second.waitForBytesWritten(2000));
        sent = EnregistrementEnCours();
    });
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QVERIFY(sent);
    QCOMPARE(ack, QByteArray("A"));   // the second start was answered at once, during the save
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened[0].path, other);
    QVERIFY(!opened[0].duringSave);
    QCOMPARE(opened[0].archiveStart, QByteArray("PK\x03\x04", 4));

    // The saved file is complete: every entry reads back.
    KvlListModel back;
    KvlClass kvl;
    kvl.setMyLV(&back);
    const QString folder = newFolder();
    ccZip zip;
    zip.Init(file);
    int result = -1;
    zip.Decompress(folder, QString(), &result);
    QCOMPARE(result, 0);
    kvl.setTmpFolder(folder);
    ChargerCategorie(&kvl);
    QCOMPARE(back.count(), c.list.count());
    // The file says Sorted=1, so the last line is found by its key.
    QCOMPARE(back.text(back.positionOfKey(QStringLiteral("k%1").arg(c.list.count()))), c.list.text(c.list.count()));
    Routines().OuvrirFichier = nullptr;
    main.My_Instance->Class_Terminate98();
}

QTEST_MAIN(TestSaveWindow)
#include "tst_savewindow.moc"
