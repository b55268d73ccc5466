/*
 * Checks the desktop file association against a private XDG layout built once in initTestCase.
 * Every data and config variable points into a TestEnv folder, the system's mime database is
 * linked in, and the program folder is a path full of characters that Exec quoting must escape.
 * The tests run AssocierExtension and read back the mime package, desktop entry and icons it
 * writes. They check the Exec round trip through splitExec and execLine, and drive
 * TrouverExecutable through hand-written mimeapps.list and mimeinfo.cache files. The environment
 * changes last between tests, so a test that moves XDG_DATA_HOME or the program folder puts them
 * back before its checks.
 */
#include "FileAssociation.h"
#include "Paths.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

class TestAssociation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { Paths::setProgramFolderForTesting(QString()); }

    void execQuoting_data();
    void execQuoting();
    void associationFiles();
    void desktopOpensCategoryWithProgram();
    void installedProgramRegistersNothing_data();
    void installedProgramRegistersNothing();
    void trouverExecutable_data();
    void trouverExecutable();

private:
    // Creates the parent folders first, so callers can name files in folders that do not exist
    // yet. An executable file gets owner read, write and execute only.
    static void write(const QString &path, const QByteArray &bytes, bool executable = false);
    std::unique_ptr<TestEnv> env;
    // The fake program whose exact path the written desktop entry and the lookups must give back.
    QString program;
};

void TestAssociation::write(const QString &path, const QByteArray &bytes, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(TestFiles::writeAll(path, bytes));
    if (executable) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestAssociation::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // Every desktop folder points into the test folder; the system's mime data stays readable,
    // but not the programs installed on this machine, which would answer for the test's files.
    const QString system = env->newFolder("system");
    // The link keeps the system's type definitions, such as text/plain and text/csv, so file types
    // still resolve without the rest of /usr/share.
    QVERIFY(QFile::link("/usr/share/mime", system + "mime"));
    qputenv("HOME", env->newFolder("home").toUtf8());
    qputenv("XDG_DATA_HOME", env->newFolder("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", env->newFolder("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", env->newFolder("etc-xdg").toUtf8());
    // The test's own data folder is listed before the linked system folder, so entries written
    // there take precedence.
    qputenv("XDG_DATA_DIRS", (env->root() + "data:" + system).toUtf8());
    // With no current desktop set, no desktop-specific mimeapps list takes part in the lookups.
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Blanks, $HOME, %u, a backslash and double quotes in the folder name make every quoting rule
    // of the Exec line matter. associationFiles checks that splitExec gives this path back whole.
    const QString folder = env->newFolder("mon prog $HOME %u \\x \"q\"");
    Paths::setProgramFolderForTesting(folder);
    program = folder + "Korvalo2";
    write(program, "#!/bin/sh\n", true);
}

void TestAssociation::execQuoting_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("plain") << "viewer %f" << QStringList{"viewer", "%f"};
    QTest::newRow("quoted blanks") << "\"/opt/my app/run\" --x %U" << QStringList{"/opt/my app/run", "--x", "%U"};
    // The value is unescaped twice, first backslash pairs and then the quoting rules. So the four
    // backslashes before b become one, \\" becomes a plain quote and \\$ becomes $, giving a\b "c"
    // $d as one argument.
    QTest::newRow("escapes in quotes") << "\"a\\\\\\\\b \\\\\"c\\\\\" \\\\$d\" %f" << QStringList{"a\\b \"c\" $d", "%f"};
    // A doubled percent becomes one both outside and inside quotes, while a field code such as %f
    // is kept as it stands.
    QTest::newRow("percent") << "run 100%% \"50%%\" %f" << QStringList{"run", "100%", "50%", "%f"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestAssociation::execQuoting()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, args);
    QCOMPARE(FileAssociation::splitExec(exec), args);
    // Only rows of one program plus %f can be rebuilt by execLine: "plain" and "escapes in
    // quotes". Quoting their first argument and splitting again must give the same two items.
    if (!args.isEmpty() && args.last() == "%f" && args.size() == 2)
        QCOMPARE(FileAssociation::splitExec(FileAssociation::execLine(args.first())), args);
}

void TestAssociation::associationFiles()
{
    const QString data = env->root() + "data/";
    QCOMPARE(FileAssociation::dataHome(), data);
    AssocierExtension();

    QVERIFY(FileAssociation::mimePackagePath().startsWith(data + "mime/packages/"));
    const QByteArray xml = TestFiles::readAll(FileAssociation::mimePackagePath());
    QVERIFY(xml.contains("<mime-type type=\"application/x-korvalo\">"));
    QVERIFY(xml.contains("<glob pattern=\"*.kvl\"/>"));
    // The written package must equal mimePackageBytes byte for byte, not just contain the lines
    // checked above.
    QCOMPARE(xml, FileAssociation::mimePackageBytes());

    const QString entry = FileAssociation::desktopEntryPath();
    QVERIFY(entry.startsWith(data + "applications/"));
    const QString exec = FileAssociation::desktopFileValue(entry, "Desktop Entry", "Exec");
    // The Exec line must split back into the program's full path, with all its special characters,
    // followed by %f.
    QCOMPARE(FileAssociation::splitExec(exec), (QStringList{program, "%f"}));
    // The icon the entry and the type name is installed, and is a picture.
    QCOMPARE(FileAssociation::desktopFileValue(entry, "Desktop Entry", "Icon"), QStringLiteral("korvalo2"));
    // The mime package names the icon used for .kvl files, which fileIconPath installs under
    // mimetypes.
    QVERIFY(xml.contains("<icon name=\"application-x-korvalo\"/>"));
    QCOMPARE(FileAssociation::programIconPath(), data + "icons/hicolor/scalable/apps/korvalo2.svg");
    QCOMPARE(FileAssociation::fileIconPath(), data + "icons/hicolor/scalable/mimetypes/application-x-korvalo.svg");
    for (const QString &icon : {FileAssociation::programIconPath(), FileAssociation::fileIconPath()}) {
        QCOMPARE(TestFiles::readAll(icon), FileAssociation::iconBytes());
        // Loading each file as an image checks that the installed bytes form a picture QImage can
        // read; the failing path is printed.
        QVERIFY2(!QImage(icon).isNull(), qPrintable(icon));
    }
    QCOMPARE(FileAssociation::desktopFileValue(entry, "Desktop Entry", "MimeType"), QStringLiteral("application/x-korvalo;"));
    QCOMPARE(FileAssociation::desktopFileValue(entry, "Desktop Entry", "Type"), QStringLiteral("Application"));

    // Nothing is written outside the user's data folder.
    for (const char *f : {"home", "config", "etc-xdg"})
        QVERIFY2(QDir(env->root() + f).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), f);

    // A second run with nothing changed rewrites nothing.
    const QDateTime before = QFileInfo(entry).lastModified();
    // Waits so that any rewrite would carry a later modification time than the one recorded.
    QTest::qWait(20);
    AssocierExtension();
    QCOMPARE(QFileInfo(entry).lastModified(), before);

    // Failures are ignored: a data folder that cannot be written is no error.
    qputenv("XDG_DATA_HOME", program.toUtf8());
    // XDG_DATA_HOME now names the program, a regular file, so nothing can be created under it. The
    // call only has to return, and the real data folder is restored right after.
    AssocierExtension();
    qputenv("XDG_DATA_HOME", data.toUtf8());
}

void TestAssociation::desktopOpensCategoryWithProgram()
{
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty()
        || QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        QSKIP("the desktop database tools are not installed");
    AssocierExtension();
    const QString kvl = env->root() + "Mes disques.kvl";
    // The content only makes the file exist; its .kvl name is what the installed glob matches.
    write(kvl, "PK");
    QCOMPARE(TrouverExecutable(kvl), program);
    // The same file given as a name relative to a folder must resolve to the same program.
    QCOMPARE(TrouverExecutable("Mes disques.kvl", env->root()), program);
}

void TestAssociation::installedProgramRegistersNothing_data()
{
    QTest::addColumn<bool>("desktopEntry");
    QTest::addColumn<bool>("mimePackage");
    QTest::addColumn<bool>("registersForUser");
    // Only when both the menu entry and the mime package sit under <prefix>/share does the program
    // count as installed and leave the user's data folder alone.
    QTest::newRow("installed") << true << true << false;
    QTest::newRow("no menu entry installed") << false << true << true;
    QTest::newRow("no file type installed") << true << false << true;
    QTest::newRow("build folder") << false << false << true;
}

void TestAssociation::installedProgramRegistersNothing()
{
    QFETCH(bool, desktopEntry);
    QFETCH(bool, mimePackage);
    QFETCH(bool, registersForUser);
    // The install layout: <prefix>/lib/korvalo/Korvalo2 and <prefix>/share/.
    const QString prefix = env->newFolder(QStringLiteral("usr-%1").arg(QTest::currentDataTag()));
    const QString folder = prefix + "lib/korvalo/";
    write(folder + "Korvalo2", "#!/bin/sh\n", true);
    if (desktopEntry) write(prefix + "share/applications/example.korvalo.Korvalo.desktop", "[Desktop Entry]\n");
    if (mimePackage) write(prefix + "share/mime/packages/example.korvalo.Korvalo.xml", FileAssociation::mimePackageBytes());
    const QString data = env->newFolder(QStringLiteral("data-%1").arg(QTest::currentDataTag()));
    qputenv("XDG_DATA_HOME", data.toUtf8());
    Paths::setProgramFolderForTesting(folder);

    // Queried before AssocierExtension, so the answer reflects only the prefix layout.
    const bool installed = FileAssociation::installedWithSystemFiles();
    AssocierExtension();

    // Restored before any QCOMPARE, since a failing check returns at once and would leave later
    // tests with this row's program folder and data home.
    Paths::setProgramFolderForTesting(program.chopped(int(qstrlen("Korvalo2"))));
    qputenv("XDG_DATA_HOME", (env->root() + "data/").toUtf8());
    QCOMPARE(installed, !registersForUser);
    const QStringList written = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The row's data folder stays empty exactly when nothing was registered for the user.
    QCOMPARE(!written.isEmpty(), registersForUser);
    if (registersForUser) {
        // User registration writes under its own names, Korvalo2.xml and korvalo2.desktop, not
        // under the installed names.
        QCOMPARE(TestFiles::readAll(data + "mime/packages/Korvalo2.xml"), FileAssociation::mimePackageBytes());
        const QString exec = FileAssociation::desktopFileValue(data + "applications/korvalo2.desktop", "Desktop Entry", "Exec");
        QCOMPARE(FileAssociation::splitExec(exec), (QStringList{folder + "Korvalo2", "%f"}));
    }
}

void TestAssociation::trouverExecutable_data()
{
    QTest::addColumn<QByteArray>("mimeapps");   // config mimeapps.list
    QTest::addColumn<QByteArray>("cache");      // data applications/mimeinfo.cache
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");      // a program name looked up in PATH, or ""
    // viewer.desktop runs sh, so each row that reaches it expects the PATH location of sh.
    QTest::newRow("default application")
        << QByteArray("[Default Applications]\ntext/plain=viewer.desktop\n") << QByteArray() << "notes.txt" << "sh";
    // absent.desktop has no file, so the next listed entry is used.
    QTest::newRow("first installed entry")
        << QByteArray("[Default Applications]\ntext/plain=absent.desktop;viewer.desktop;\n") << QByteArray() << "notes.txt"
        << "sh";
    QTest::newRow("added association")
        << QByteArray("[Added Associations]\ntext/plain=viewer.desktop;\n") << QByteArray() << "notes.txt" << "sh";
    QTest::newRow("desktop cache") << QByteArray() << QByteArray("[MIME Cache]\ntext/plain=viewer.desktop;\n")
                                   << "notes.txt" << "sh";
    // In the system mime database text/csv is a subclass of text/plain, so the text/plain default
    // serves the .csv file.
    QTest::newRow("parent type") << QByteArray("[Default Applications]\ntext/plain=viewer.desktop\n") << QByteArray()
                                 << "script.csv" << "sh";
    // A file that does not exist gives no program, even though its type has a default.
    QTest::newRow("missing file") << QByteArray("[Default Applications]\ntext/plain=viewer.desktop\n") << QByteArray()
                                  << "absent.txt" << "";
    // broken.desktop's Exec names a program that does not exist, so the lookup moves on to
    // viewer.desktop.
    QTest::newRow("entry without program skipped")
        << QByteArray("[Default Applications]\ntext/plain=broken.desktop;viewer.desktop\n") << QByteArray() << "notes.txt"
        << "sh";
    // Sixty-four 0x01 bytes under an extension no type claims, with no association file at all.
    QTest::newRow("none associated") << QByteArray() << QByteArray() << "data.kvlnone" << "";
}

void TestAssociation::trouverExecutable()
{
    QFETCH(QByteArray, mimeapps);
    QFETCH(QByteArray, cache);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QString apps = env->root() + "data/applications/";
    write(apps + "viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=sh -c 'x' %f\n");
    write(apps + "broken.desktop", "[Desktop Entry]\nType=Application\nName=Broken\nExec=/nonexistent/viewer %f\n");
    // Both lists are rewritten for every row; an empty row value writes an empty file.
    write(env->root() + "config/mimeapps.list", mimeapps);
    write(apps + "mimeinfo.cache", cache);
    const QString docs = env->newFolder("docs");
    write(docs + "notes.txt", "bonjour\n");
    write(docs + "script.csv", "a,b\n");
    write(docs + "data.kvlnone", QByteArray(64, '\x01'));
    // An empty expected name means no program, so the comparison is against an empty string rather
    // than a PATH search.
    const QString want = expected.isEmpty() ? QString() : QStandardPaths::findExecutable(expected);
    QCOMPARE(TrouverExecutable(docs + file), want);
    // Removed so that a row's associations never carry over to the next row.
    QFile::remove(env->root() + "config/mimeapps.list");
    QFile::remove(apps + "mimeinfo.cache");
}

QTEST_MAIN(TestAssociation)
#include "tst_association.moc"
