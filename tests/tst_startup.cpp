// The start procedure: the order of its steps under each option, the hand-over to a running
// instance by a second process, and Korvalo.ini created once, byte for byte.
#include "Demarrage.h"
#include "Helpers.h"
#include "InstanceClass.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Paths.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Records each outside step instead of showing or opening anything.
class DemarrageTrace : public Demarrage
{
public:
    // Each overridden step appends its name here in call order, and tests compare the whole list.
    QStringList steps;

protected:
    void associerExtension() override { steps << "association"; }
    // The base still builds the real main window. Routines().OuvrirFichier is then replaced so
    // that files handed over by a second process are logged as "recu <name>" instead of opened.
    MDIForm1 *chargerFenetre() override
    {
        steps << "fenetre";
        MDIForm1 *w = Demarrage::chargerFenetre();
        // What a second process hands over reaches the opener through the main window.
        Routines().OuvrirFichier = [this](const QString &path, int, bool) {
            steps << "recu " + QFileInfo(path).fileName();
            return true;
        };
        return w;
    }
    // Showing the window, the splash and the tip only log, so nothing appears on screen.
    void afficherFenetre(MDIForm1 *) override { steps << "affichee"; }
    void afficherSplash(MDIForm1 *) override { steps << "splash"; }
    void afficherAstuce(MDIForm1 *) override { steps << "astuce"; }
    // When watched is set, the existence of that folder is also logged at the moment of the first
    // open. This lets a test see whether leftovers were removed before it.
    bool ouvrir(const QString &path) override
    {
        steps << "ouvrir " + path;
        if (!watched.isEmpty()) steps << (QFileInfo::exists(watched) ? "reste la" : "reste parti");
        return true;
    }

public:
    QString watched;   // a leftover working folder looked for when the first category opens
    // Logged as "recents". It follows every start that had a file to consider, even when no last
    // file is recorded.
    void majMenuRecent(MDIForm1 *) override { steps << "recents"; }
};

// The exact bytes expected in a newly created Korvalo.ini, with CR LF line ends and a non-ASCII
// byte in the comment line, compared byte for byte.
const QByteArray kIniAttendu =
    "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2.1\r\n\r\n[Preter]\r\ncount=0\r\n\r\n[Internet]\r\n"
    "  #Parametre du proxy? mettre Use proxy \xE0 0 (pas de proxy) ou 1 (proxy)\r\n"
    "UseProxy=0\r\nHostProxy=\r\nPortProxy=\r\n";

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void order_data();
    void order();
    void korvaloIniCreatedOnceAndKept();
    void commandLineIsOnePath();
    void leftoversRemovedBeforeFirstOpen();
    void secondProcessHandsOver_data();
    void secondProcessHandsOver();

private:
    std::unique_ptr<TestEnv> env;
};

void TestStartup::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // The running instance's socket lives under this test's own runtime folder.
    const QString run = env->newFolder("run");
    // Qt expects XDG_RUNTIME_DIR to be private to its owner, so the folder is set to owner-only
    // before it is exported.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set in this process's environment, it is also picked up by systemEnvironment in
    // secondProcessHandsOver, so both processes look for the same socket.
    qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
}

// Each test starts from a first start: no settings, no Korvalo.ini and no tips file. Options read
// and write the test's own settings file.
void TestStartup::init()
{
    QFile::remove(env->settingsFile());
    Options::setSettingsPathForTesting(env->settingsFile());
    QFile::remove(Demarrage::CheminKorvaloIni());
    QFile::remove(env->programFolder() + "astuces.txt");
}

void TestStartup::cleanup()
{
    // The replaced opener captures a DemarrageTrace that is local to the test, so it is reset
    // before the next test can reach it.
    Routines().OuvrirFichier = nullptr;
}

// The splash shows only when there is no command line. A command-line path is opened without
// splash or tip even when the tips file exists, the tip comes last and needs astuces.txt, and
// VerrifAssociation=0 drops the association step.
void TestStartup::order_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("options");   // key=value pairs
    QTest::addColumn<bool>("astuces");          // astuces.txt present
    QTest::addColumn<QStringList>("expected");

    const QStringList debut = {"association", "fenetre", "affichee"};
    QTest::newRow("first start, no settings") << QString() << QStringList{} << true
                                              << debut + QStringList{"splash", "astuce"};
    QTest::newRow("no tips file") << QString() << QStringList{} << false << debut + QStringList{"splash"};
    QTest::newRow("tips switched off") << QString() << QStringList{"ShowTipsAtStartup=1"} << true
                                       << debut + QStringList{"splash"};
    QTest::newRow("command line") << QStringLiteral("/data/Mes CD.kvl") << QStringList{"OpenLastFile=1", "FRecent1=/x.kvl"}
                                  << true << debut + QStringList{"ouvrir /data/Mes CD.kvl", "recents"};
    // A relative path is made absolute against the current folder and cleaned: "sous/../Mes
    // CD.kvl" becomes currentPath + "/Mes CD.kvl".
    QTest::newRow("relative command line") << QStringLiteral("sous/../Mes CD.kvl") << QStringList{} << false
                                           << debut + QStringList{"ouvrir " + QDir::currentPath() + "/Mes CD.kvl", "recents"};
    QTest::newRow("last file") << QString() << QStringList{"OpenLastFile=1", "FRecent1=/x.kvl"} << true
                               << debut + QStringList{"splash", "ouvrir /x.kvl", "recents", "astuce"};
    QTest::newRow("last file, none recorded") << QString() << QStringList{"OpenLastFile=1"} << false
                                              << debut + QStringList{"splash", "recents"};
    QTest::newRow("association off") << QString() << QStringList{"VerrifAssociation=0"} << false
                                     << QStringList{"fenetre", "affichee", "splash"};
}

void TestStartup::order()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, options);
    QFETCH(bool, astuces);
    QFETCH(QStringList, expected);
    // section(u'=', 1) keeps everything after the first '=', so a value may itself hold '='.
    for (const QString &o : options) EcrireOption(o.section(u'=', 0, 0), o.section(u'=', 1));
    if (astuces) {
        QVERIFY(TestFiles::writeAll(env->programFolder() + "astuces.txt", "Une astuce\r\n"));
    }
    DemarrageTrace d;
    QVERIFY(d.Main(commandLine));
    QCOMPARE(d.steps, expected);
    // Korvalo.ini exists after Main on every path checked here.
    QVERIFY(QFile::exists(Demarrage::CheminKorvaloIni()));
    // The window that Main built belongs to the test and is deleted here.
    delete d.fenetre();
}

// The first call writes the exact default. A second call over an existing file leaves it as it is,
// even when its contents differ from the default.
void TestStartup::korvaloIniCreatedOnceAndKept()
{
    const QString ini = Demarrage::CheminKorvaloIni();
    Demarrage::CreerKorvaloIni();
    QCOMPARE(TestFiles::readAll(ini), kIniAttendu);

    // Another program's shorter default is left as it is.
    const QByteArray autre = "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n\r\n[Preter]\r\ncount=0\r\n";
    QVERIFY(TestFiles::writeAll(ini, autre));
    Demarrage::CreerKorvaloIni();
    QCOMPARE(TestFiles::readAll(ini), autre);
}

// The first argument is dropped and the rest are joined with single spaces, so a path split at its
// space comes back whole; with no other arguments the result is empty.
void TestStartup::commandLineIsOnePath()
{
    QCOMPARE(Demarrage::LigneDeCommande({"Korvalo2"}), QString());
    QCOMPARE(Demarrage::LigneDeCommande({"Korvalo2", "/data/Mes", "CD.kvl"}), QStringLiteral("/data/Mes CD.kvl"));
    QCOMPARE(Demarrage::LigneDeCommande({"Korvalo2", "/data/Mes CD.kvl"}), QStringLiteral("/data/Mes CD.kvl"));
}

// A leftover working folder holding a file sits under TempFolder. It must be gone ("reste parti")
// when the last file opens, and the temp root must be left empty.
void TestStartup::leftoversRemovedBeforeFirstOpen()
{
    const QString root = env->newFolder("restes");
    EcrireOption("TempFolder", root);
    EcrireOption("OpenLastFile", "1");
    EcrireOption("FRecent1", "/x.kvl");
    QVERIFY(QDir().mkpath(root + "cat4"));
    QVERIFY(TestFiles::writeAll(root + "cat4/Korvalo.kvl", "x"));
    DemarrageTrace d;
    d.watched = root + "cat4";
    QVERIFY(d.Main(QString()));
    QVERIFY(d.steps.contains("reste parti"));
    QVERIFY(QDir(root).isEmpty());
    delete d.fenetre();
}

void TestStartup::secondProcessHandsOver_data()
{
    QTest::addColumn<bool>("withPath");
    QTest::newRow("path") << true;
    QTest::newRow("no path") << false;
}

void TestStartup::secondProcessHandsOver()
{
    QFETCH(bool, withPath);
    DemarrageTrace first;
    QVERIFY(first.Main(QString()));
    // Each hand-over, with or without a path, asks the running instance's window to come forward
    // exactly once.
    QSignalSpy front(first.fenetre()->My_Instance, &InstanceClass::FrontRequested);

    const QString file = env->root() + "Mes CD.kvl";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    // The second process gets its own data folders: it must not touch the real ones. It shares
    // the running instance's temp root, whose working folders it must leave alone.
    const QString xdg = env->newFolder(withPath ? "second-path" : "second-nopath");
    // A working folder under the shared temp root; the check at the end shows the second process
    // left it in place.
    const QString live = DossierTemp() + "cat8";
    QVERIFY(QDir().mkpath(live));
    QVERIFY(QDir().mkpath(xdg + "config/Korvalo2"));
    // The second process's settings point TempFolder at the running instance's temp root, so it
    // uses that root rather than one under its own data folder.
    QVERIFY(TestFiles::writeAll(xdg + "config/Korvalo2/Korvalo2.conf", "[Options]\nTempFolder=" + DossierTemp().toUtf8() + "\n"));
    QProcess second;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the second process run without a display.
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("XDG_DATA_HOME", xdg + "data");
    pe.insert("XDG_CONFIG_HOME", xdg + "config");
    second.setProcessEnvironment(pe);
    second.start(QStringLiteral(KVL_BIN_DIR "/Korvalo2"), withPath ? QStringList{file} : QStringList{});
    QVERIFY(second.waitForStarted());
    // The second process must end by itself within 20 seconds with exit code 0 after handing over.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // The hand-over reaches the first instance through its event loop, so these checks retry until
    // it has been processed.
    QTRY_COMPARE(front.count(), 1);
    if (withPath) QTRY_VERIFY(first.steps.contains("recu Mes CD.kvl"));
    else QVERIFY(!first.steps.join(u' ').contains("recu"));
    // The process that handed over still made its own Korvalo.ini.
    QVERIFY(QFile::exists(xdg + "data/Korvalo2/Korvalo.ini"));
    QVERIFY(QFileInfo(live).isDir());
    QVERIFY(!QFileInfo::exists(xdg + "data/Korvalo2/temp"));   // it did use the shared root
    delete first.fenetre();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
