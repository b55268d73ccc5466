#include "CategoryFiles.h"
#include "Form1.h"
#include "FullDisk.h"
#include "Helpers.h"
#include "InstanceClass.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "Sauver.h"
#include "SauverTout.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "ccZip.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLocalSocket>
#include <QMdiArea>
#include <QTabBar>
#include <QThread>
#include <QtTest>
#include <zip.h>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// The table entry of a category archive, inflated by libzip alone.
QByteArray tableOf(const QString &archive)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za) return QByteArray();
    zip_stat_t st;
    QByteArray out;
    if (zip_stat(za, "Korvalo.kvl", 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t *zf = zip_fopen(za, "Korvalo.kvl", 0);
        if (!zf || zip_fread(zf, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        if (zf) zip_fclose(zf);
    }
    zip_discard(za);
    return out;
}

} // namespace

class TestOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensArchive();
    void staleSaveLeftoversGo_data();
    void staleSaveLeftoversGo();
    void opensFormat14WithEitherFilter_data();
    void opensFormat14WithEitherFilter();
    void failures_data();
    void failures();
    void alreadyOpen_data();
    void alreadyOpen();
    void emptyPathSaysNothing();
    void fullTempRoot();
    void tooLargeForMemoryFailsAlone_data();
    void tooLargeForMemoryFailsAlone();
    void handOverReportsBadPaths_data();
    void handOverReportsBadPaths();
    void comments_data();
    void comments();
    void dialogFilterAndFolder();
    void dialogAllFilesOpensByContent();
    void dialogOneOfTwoAlreadyOpen();
    void dialogSingleFailureEndsTheCommand();
    void saveAsOntoAnOpenFile();
    void saveOrCloseRightAfterOpening_data();
    void saveOrCloseRightAfterOpening();
    void workingCopyFailureShown();
    void pluginImport_data();
    void pluginImport();
    void pluginImportWithoutTheDialog();
    void recentItemOpens();
    void recentCaptions_data();
    void recentCaptions();
    void saveAllCaptions();
    void closeAsksToSave();

private:
    // A category file made by the program's own writers: two columns without "Prêté", a
    // comment file and a picture in its working folder.
    QString makeCategory(const QString &name, const QString &format, const QByteArray &comment = "Notes\r\n");
    QString makeLargeCategory(const QString &name);
    QList<Form1 *> windows() const { return frame->categoryWindows(); }
    int openCount() const;
    Form1 *windowFor(const QString &file) const;

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
    QString files;
    QString tempRoot;
    QStringList commentCalls;
    bool commentChanges = false;
};

void TestOpen::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // The Open dialog starts in the user's documents folder.
    qputenv("HOME", QFile::encodeName(env->root() + QStringLiteral("home")));
    QVERIFY(QDir().mkpath(env->root() + QStringLiteral("home/Documents")));
    tempRoot = env->newFolder("temp");
    files = env->newFolder("files");
    EcrireOption("TempFolder", tempRoot);
    EcrireOption("AffImg", "1");
    frame = nouveauCadre();
    Routines().CommentairesOuverture = [this](const QString &path, KvlClass *) {
        commentCalls << path;
        return commentChanges;
    };
}

void TestOpen::init()
{
    commentCalls.clear();
    commentChanges = false;
    EcrireOption("commentAtStartup", "0");
    for (int i = 1; i <= 5; ++i) EcrireOption(QStringLiteral("FRecent%1").arg(i), QString());
}

void TestOpen::cleanup()
{
    for (Form1 *f : windows()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openCount(), 0);
    QCOMPARE(frame->TabsCount(), 0);
}

void TestOpen::cleanupTestCase()
{
    frame.reset();
    Routines().CommentairesOuverture = nullptr;
}

int TestOpen::openCount() const
{
    int n = 0;
    for (Form1 *f : windows())
        if (f->mykvl) ++n;
    return n;
}

Form1 *TestOpen::windowFor(const QString &file) const
{
    for (Form1 *f : windows())
        if (f->mykvl && f->mykvl->CheminReel() == file) return f;
    return nullptr;
}

QString TestOpen::makeCategory(const QString &name, const QString &format, const QByteArray &comment)
{
    const QString work = env->newFolder("work-" + name);
    KvlListModel list;
    KvlClass kvl;
    kvl.setMyLV(&list);
    kvl.setTmpFolder(work);
    list.addColumn(0, QString(), QStringLiteral("Titre"));
    list.addColumn(0, QString(), QStringLiteral("Année"));
    list.addEntry(0, QStringLiteral("k1"), QStringLiteral("Abbey Road"));
    list.setSubItem(1, 1, QStringLiteral("1969"));
    list.setTag(1, QStringLiteral("abbey.jpg"));
    list.addEntry(0, QStringLiteral("k2"), QStringLiteral("Été indien"));
    if (!comment.isNull()) writeAll(work + "Korvalo.txt", comment);
    writeAll(work + "abbey.jpg", "JPEG");
    const QString file = files + name;
    kvl.setCheminReel(file);
    const bool ok = format == "1" ? SauverFormat14(&kvl) : SauverFormat2(&kvl);
    if (!ok) qWarning("fixture not written: %s", qPrintable(file));
    return file;
}

// ---------------------------------------------------------------- the opener

void TestOpen::opensArchive()
{
    const QString file = makeCategory("disques.kvl", "2");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, 2, true));
    QVERIFY(q.asked.isEmpty());
    Form1 *f = windowFor(file);
    QVERIFY(f);
    KvlClass *kvl = f->mykvl;
    QCOMPARE(kvl->FileType, QString("2"));
    QCOMPARE(f->Legende(), QString("disques.kvl"));
    QCOMPARE(frame->TabCaption(f->Tag()), QString("disques.kvl"));
    const QString work = kvl->TmpFolder();
    QVERIFY(work.startsWith(tempRoot + "cat") && work.endsWith('/'));
    QVERIFY(QFile::exists(work + "Korvalo.kvl"));
    QCOMPARE(readAll(work + "Korvalo.txt"), QByteArray("Notes\r\n"));
    QCOMPARE(readAll(work + "abbey.jpg"), QByteArray("JPEG"));
    QCOMPARE(kvl->ItemsCount(), 2);
    QCOMPARE(kvl->ColCount(), 3);   // "Prêté" added by the reader…
    QVERIFY(!kvl->IlFautSauver());  // …and the category still counts as unchanged
    QVERIFY(f->fOuvrir->isHidden());
    QCOMPARE(FichiersRecents().first(), file);
    QCOMPARE(f->mRecent[0]->data().toString(), file);
}

void TestOpen::staleSaveLeftoversGo_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("archive") << "2";
    QTest::newRow("format 1.4") << "1";
}

// A save killed mid-way leaves hidden temporaries beside the category (its own and libzip's).
// Opening the category removes those of that file, by their exact names, but never those a
// running save holds locked (here a file of this process holds the lock: it belongs to the open
// file, as another process's would). The next save removes those once they are let go.
void TestOpen::staleSaveLeftoversGo()
{
    QFETCH(QString, format);
    const QString file = makeCategory("restes" + format + ".kvl", format);
    const QString p = files + ".restes" + format + ".kvl.kvlsave-";
    const QStringList stale{p + "AbC123", p + "AbC123.x7y8z9", p + "zz9999.a1b2c3"};
    const QStringList held{p + "Held12", p + "Held12.q1w2e3"};
    const QStringList others{p + "short", p + "AbC1234", p + "AbC12!", p + "AbC123.bak", p + "AbC123.x7y8z9.z",
                             files + ".autre.kvl.kvlsave-AbC123", files + ".restes" + format + ".kvl.notes"};
    for (const QString &f : stale + held + others) QVERIFY(writeAll(f, "x"));
    QFile lock(held.first());
    QVERIFY(lock.open(QIODevice::ReadOnly) && ::flock(lock.handle(), LOCK_EX | LOCK_NB) == 0);

    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, 2, true));
    Form1 *f = windowFor(file);
    QVERIFY(f && f->mykvl->ItemsCount() == 2);
    for (const QString &gone : stale) QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
    for (const QString &stays : held + others) QVERIFY2(QFileInfo::exists(stays), qPrintable(stays));

    lock.close();   // the save that held them ended without finishing
    QVERIFY(format == "1" ? SauverFormat14(f->mykvl) : SauverFormat2(f->mykvl));
    for (const QString &gone : held) QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
    for (const QString &stays : others) QVERIFY2(QFileInfo::exists(stays), qPrintable(stays));
}

void TestOpen::opensFormat14WithEitherFilter_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::newRow("Korvalo 2/1.5") << 2;
    QTest::newRow("Korvalo 1.4") << 3;
}

void TestOpen::opensFormat14WithEitherFilter()
{
    QFETCH(int, filterIndex);
    EcrireOption("commentAtStartup", "1");
    const QString file = makeCategory("ancien.kvl", "1");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, filterIndex, true));
    Form1 *f = windowFor(file);
    QVERIFY(f);
    QCOMPARE(f->mykvl->FileType, QString("1"));
    QCOMPARE(QDir(f->mykvl->TmpFolder()).entryList(QDir::Files), QStringList{"Korvalo.kvl"});
    QCOMPARE(f->mykvl->ItemsCount(), 2);
    QVERIFY(commentCalls.isEmpty());
}

void TestOpen::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("windowMade");   // made, then closed again
    QTest::newRow("missing") << "missing.kvl" << Msg(49) << false;
    QTest::newRow("random bytes") << "random.kvl" << Msg(50) << false;
    // Refused before anything reads them: a read would wait for good on a pipe or a device.
    // What is no file of a kind read here says so, naming it and the kinds read.
    for (const char *name : {"dossier.kvl", "tube.kvl", "peripherique.kvl"})
        QTest::newRow(name) << name << Msg(655, {files + name}) << false;
    QTest::newRow("zip without table") << "autre.zip" << Msg(655, {files + "autre.zip"}) << false;
    QTest::newRow("table in a folder") << "dossier.zip" << Msg(655, {files + "dossier.zip"}) << false;
    QTest::newRow("other letter case") << "casse.zip" << Msg(655, {files + "casse.zip"}) << false;
    // The reader's own msg50 (either default text).
    QTest::newRow("refused table") << "Korvalo.ini" << "msg50" << true;
    QTest::newRow("extraction failure") << "casse.kvl" << Msg(52) << true;
    QTest::newRow("no room to extract") << "place.kvl" << Msg(52) << true;
    // A table claiming more columns than it describes is refused, naming the file and the cause.
    for (const char *name : {"colonnes14.kvl", "colonnes2.kvl"})
        QTest::newRow(name) << name << Msg(560, {files + name, "999999999", "2"}) << true;
}

void TestOpen::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(bool, windowMade);
    const QString path = files + file;
    auto zipWith = [&](const char *entry) {
        // Made with libzip itself: our own writer stores bare names only.
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        QVERIFY(za);
        static const char table[] = "[FileInfo]\r\nType=KVL FILE\r\n";
        zip_source_t *src = zip_source_buffer(za, table, sizeof table - 1, 0);
        QVERIFY(zip_file_add(za, entry, src, ZIP_FL_ENC_UTF_8) >= 0);
        QVERIFY(zip_close(za) == 0);
    };
    if (file == "dossier.kvl") QDir().mkpath(path);
    if (file == "tube.kvl") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (file == "peripherique.kvl") QVERIFY(QFile::link("/dev/zero", path));
    if (file == "place.kvl") {
        QFile::copy(makeCategory("grand.kvl", "2"), path);
        ccZip::setFreeSpaceForTesting(100);   // less than the table alone
    }
    if (file == "random.kvl") writeAll(path, QByteArray("\x01\x02garbage", 9));
    if (file == "autre.zip") zipWith("autre.txt");
    if (file == "dossier.zip") zipWith("sous/Korvalo.kvl");
    if (file == "casse.zip") zipWith("korvalo.kvl");
    if (file == "Korvalo.ini") writeAll(path, "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n");
    if (file.startsWith("colonnes")) {
        QByteArray table = readAll(makeCategory("c.kvl", "1"));
        table.replace(table.indexOf("Count=2"), 7, "Count=999999999");
        if (file == "colonnes14.kvl") writeAll(path, table);
        else {
            int err = 0;
            zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
            QVERIFY(za);
            zip_source_t *src = zip_source_buffer(za, table.constData(), zip_uint64_t(table.size()), 0);
            QVERIFY(zip_file_add(za, "Korvalo.kvl", src, ZIP_FL_ENC_UTF_8) >= 0);
            QVERIFY(zip_close(za) == 0);
        }
    }
    if (file == "casse.kvl") {
        // A good archive whose stored table is damaged: it lists fine but cannot be extracted.
        QFile::copy(makeCategory("source.kvl", "2"), path);
        QByteArray bytes = readAll(path);
        const qsizetype at = bytes.indexOf("Korvalo.kvl") + 11;
        for (qsizetype i = at; i < at + 40 && i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ 0x5A);
        writeAll(path, bytes);
    }
    // A path in the recent files goes away only when the file is missing; none is added.
    EcrireOption("FRecent1", "/autre.kvl");
    EcrireOption("FRecent2", path);

    const QStringList dirsBefore = QDir(tempRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ScriptedQuestions q;
    QSignalSpy made(frame->MDIArea, &QMdiArea::subWindowActivated);
    const bool opened = OuvrirFichier(path, 2, true);
    ccZip::setFreeSpaceForTesting(-1);
    QVERIFY(!opened);
    const QString shown = q.texts("message").value(q.texts("message").size() - 1);
    if (message == "msg50") QCOMPARE(shown, Msg(50, 1));
    // The opener's own refusals name the file.
    else if (message == Msg(49) || message == Msg(50)) QCOMPARE(shown, message + QStringLiteral("\r\n") + path);
    else QCOMPARE(shown, message);
    QCOMPARE(made.count() > 0, windowMade);
    if (!windowMade) QCOMPARE(q.texts("message").size(), 1);
    QCOMPARE(FichiersRecents(), (QStringList{"/autre.kvl", file == "missing.kvl" ? QString() : path, "", "", ""}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openCount(), 0);
    QCOMPARE(frame->TabsCount(), 0);
    QCOMPARE(QDir(tempRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), dirsBefore);
}

void TestOpen::alreadyOpen_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("report");
    QTest::newRow("same path") << "same" << true;
    QTest::newRow("same path, silent") << "same" << false;
    QTest::newRow("through ./") << "dot" << true;
    QTest::newRow("through ..") << "dotdot" << true;
    QTest::newRow("through a link") << "link" << true;
}

void TestOpen::alreadyOpen()
{
    QFETCH(QString, road);
    QFETCH(bool, report);
    const QString file = makeCategory("ouvert.kvl", "2");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, 2, true));
    QString other = file;
    if (road == "dot") other = files + "./ouvert.kvl";
    if (road == "dotdot") other = files + "../files/ouvert.kvl";
    if (road == "link") {
        other = files + "lien.kvl";
        QFile::remove(other);
        QVERIFY(QFile::link(file, other));
    }
    QVERIFY(!OuvrirFichier(other, 2, report));
    QCOMPARE(openCount(), 1);
    QCOMPARE(q.texts("message"), report ? QStringList{Msg(48) + "\r\n" + other} : QStringList{});
}

void TestOpen::emptyPathSaysNothing()
{
    ScriptedQuestions q;
    QVERIFY(!OuvrirFichier(QString(), 2, true));
    QVERIFY(q.asked.isEmpty());
}

void TestOpen::fullTempRoot()
{
    const QString file = makeCategory("plein.kvl", "2");
    for (int n = 1; n <= 500; ++n) QDir().mkpath(tempRoot + QStringLiteral("cat%1").arg(n));
    ScriptedQuestions q;
    QVERIFY(!OuvrirFichier(file, 2, true));
    QCOMPARE(q.texts("message").size(), 1);
    for (int n = 1; n <= 500; ++n) QDir(tempRoot + QStringLiteral("cat%1").arg(n)).removeRecursively();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openCount(), 0);
}

void TestOpen::tooLargeForMemoryFailsAlone_data()
{
    QTest::addColumn<QString>("format");   // "sparse": a format 1.4 table over 2 GiB, mostly holes
    QTest::newRow("archive") << "2";
    QTest::newRow("format 1.4") << "1";
    QTest::newRow("format 1.4 over 2 GiB") << "sparse";
}

void TestOpen::tooLargeForMemoryFailsAlone()
{
    QFETCH(QString, format);
    const QString kept = makeCategory("garde.kvl", "2");
    QString big = files + "enorme-sparse.kvl";
    if (format == "sparse") {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write("[FileInfo]\r\nType=KVL FILE\r\n") > 0);
        QVERIFY(f.resize(TailleMaxTable + 1));
    } else {
        big = makeCategory("enorme" + format + ".kvl", format);
    }
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(kept, 2, true));
    const QStringList dirsBefore = QDir(tempRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    KvlOpenTesting::setEntryLimit(1);   // memory runs out at the second entry
    const bool opened = OuvrirFichier(big, 2, true);
    KvlOpenTesting::setEntryLimit(-1);
    QVERIFY(!opened);
    QCOMPARE(q.texts("message"),
             QStringList{Msg(47) + "\r\n" + big + "\r\nMémoire insuffisante pour ouvrir cette catégorie."});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openCount(), 1);
    QCOMPARE(windowFor(kept)->mykvl->ItemsCount(), 2);
    QCOMPARE(QDir(tempRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), dirsBefore);
    QCOMPARE(FichiersRecents().first(), kept);
    if (format == "sparse") QFile::remove(big);
}

void TestOpen::handOverReportsBadPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "absent.kvl" << Msg(49) + "\r\n" + files + "absent.kvl";
    QTest::newRow("a folder") << "sous-dossier" << Msg(655, {files + "sous-dossier"});
}

void TestOpen::handOverReportsBadPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString run = env->newFolder("run-" + name);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    QDir().mkpath(files + "sous-dossier");
    InstanceClass *receiver = frame->My_Instance;
    QVERIFY(!receiver->PrevInstace());

    ScriptedQuestions q;
    QLocalSocket s;
    s.connectToServer(InstanceClass::socketPath());
    QVERIFY(s.waitForConnected(2000));
    s.write(InstanceClass::message(InstanceClass::KindOpen, files + name));
    QVERIFY(QTest::qWaitFor([&] { return s.bytesAvailable() > 0; }, 5000));
    QCOMPARE(s.readAll(), QByteArray("A"));
    QTRY_COMPARE(q.texts("message"), QStringList{message});
    receiver->Class_Terminate98();
    QCOMPARE(openCount(), 0);
}

void TestOpen::comments_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("comment");   // null: no comment file
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown, unchanged") << "1" << QByteArray("Notes") << false << true;
    QTest::newRow("shown, changed") << "1" << QByteArray("Notes") << true << true;
    QTest::newRow("single space") << "1" << QByteArray(" ") << false << true;
    QTest::newRow("only CR LF") << "1" << QByteArray("\r\n") << false << false;
    QTest::newRow("empty") << "1" << QByteArray("") << false << false;
    QTest::newRow("missing") << "1" << QByteArray() << false << false;
    QTest::newRow("option off") << "0" << QByteArray("Notes") << false << false;
}

void TestOpen::comments()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, comment);
    QFETCH(bool, changes);
    QFETCH(bool, shown);
    EcrireOption("commentAtStartup", option);
    commentChanges = changes;
    const QString file = makeCategory(QStringLiteral("commentaires%1.kvl").arg(QTest::currentDataTag()).remove(' '),
                                      "2", comment);
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, 2, true));
    Form1 *f = windowFor(file);
    QVERIFY(f);
    QCOMPARE(commentCalls, shown ? QStringList{f->mykvl->TmpFolder() + "Korvalo.txt"} : QStringList{});
    // A comment changed at opening is not saved yet: closing must still ask.
    QCOMPARE(f->mykvl->IlFautSauver(), shown && changes);
}

// ---------------------------------------------------------------- the Open dialog

void TestOpen::dialogFilterAndFolder()
{
    const QString file = makeCategory("dialogue.kvl", "2");
    ScriptedQuestions q;
    q.fileAnswers << ScriptedQuestions::files({file}, 2);
    OuvrirCategorieDialogue();
    QCOMPARE(q.fileRequests.size(), 1);
    const FileDialogRequest &r = q.fileRequests[0];
    QCOMPARE(r.mode, FileDialogRequest::Open);
    QCOMPARE(r.title, Msg(71));
    QVERIFY(r.filter.startsWith("Tous les fichiers (*)|*|Korvalo 2/1.5|*.kvl|Korvalo 1.4|*.kvl"));
    QCOMPARE(r.filterIndex, 2);
    QVERIFY(r.multiSelect);
    QCOMPARE(r.initialDir, env->root() + QStringLiteral("home/Documents/"));
    QCOMPARE(LireOption("OpenInitDir"), files);
    QVERIFY(windowFor(file));

    // Cancelled: nothing happens.
    OuvrirCategorieDialogue();
    QCOMPARE(q.fileRequests.size(), 2);
    QCOMPARE(q.fileRequests[1].initialDir, files);
    QCOMPARE(openCount(), 1);

    // The dialog starts in the active category's folder, else in the last folder chosen.
    const QString ailleurs = env->newFolder("ailleurs");
    EcrireOption(QStringLiteral("OpenInitDir"), ailleurs);
    OuvrirCategorieDialogue();
    QCOMPARE(q.fileRequests[2].initialDir, files);
    windows().first()->close();
    QTRY_COMPARE(openCount(), 0);
    OuvrirCategorieDialogue();
    QCOMPARE(q.fileRequests[3].initialDir, ailleurs);
}

// The filter only narrows the listing: under "every file" the file chosen opens as what it is.
void TestOpen::dialogAllFilesOpensByContent()
{
    const QString file = makeCategory("index1.kvl", "1");
    ScriptedQuestions q;
    q.fileAnswers << ScriptedQuestions::files({file}, 1);
    OuvrirCategorieDialogue();
    QVERIFY(q.texts("message").isEmpty());
    QCOMPARE(q.fileRequests.size(), 1);
    QVERIFY(windowFor(file));
    QCOMPARE(windowFor(file)->mykvl->FileType, QString("1"));
}

void TestOpen::dialogOneOfTwoAlreadyOpen()
{
    const QString a = makeCategory("a.kvl", "2");
    const QString b = makeCategory("b.kvl", "1");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(a, 2, true));
    q.fileAnswers << ScriptedQuestions::files({a, b}, 2);
    OuvrirCategorieDialogue();
    QCOMPARE(q.texts("message"), (QStringList{Msg(48) + "\r\n" + a, Msg(47) + "\r\n" + a}));
    QCOMPARE(q.fileRequests.size(), 1);
    QCOMPARE(openCount(), 2);
    QVERIFY(windowFor(b));
}

void TestOpen::dialogSingleFailureEndsTheCommand()
{
    // After the message the user is back where they were: the dialog does not come again.
    const QString damaged = files + "abime.kvl";
    writeAll(damaged, QByteArray("\x01\x02garbage", 9));
    for (const QString &file : {files + "absent.kvl", damaged}) {
        ScriptedQuestions q;
        q.fileAnswers << ScriptedQuestions::files({file}, 2);
        OuvrirCategorieDialogue();
        QCOMPARE(q.texts("message").size(), 1);
        QVERIFY(q.texts("message").first().contains(file));
        QCOMPARE(q.fileRequests.size(), 1);
        QCOMPARE(openCount(), 0);
    }
}

void TestOpen::pluginImport_data()
{
    QTest::addColumn<int>("filterIndex");   // 0: the test plug-in's own filter
    QTest::newRow("its own filter") << 0;
    QTest::newRow("every file") << 1;
    QTest::newRow("the category filter") << 2;
}

// A file of a plug-in's own format reaches that plug-in by its extension, whatever filter the
// dialog had; the import has no path of its own, counts as unchanged and is a recent file.
void TestOpen::pluginImport()
{
    QFETCH(int, filterIndex);
    ScriptedQuestions q;
    setDossierPluginsForTesting(KVL_TEST_PLUGIN_DIR);
    const QStringList names = FiltresOuverture().noms;   // registers every test plug-in
    q.asked.clear();
    const QString file = files + "import.tst";
    writeAll(file, "Un|1\nDeux|2\n");
    EcrireOption("FRecent1", "/autre.kvl");

    q.fileAnswers << ScriptedQuestions::files({file}, filterIndex ? filterIndex : int(names.indexOf("t_open")) + 4);
    OuvrirCategorieDialogue();
    QCOMPARE(ListePluginsOuverture(), names);
    QVERIFY(q.fileRequests[0].filter.contains("|Texte test|*.tst"));
    QCOMPARE(q.fileRequests.size(), 1);   // a plug-in import never shows the dialog again
    setDossierPluginsForTesting(QString());

    QCOMPARE(openCount(), 1);
    Form1 *f = windows().first();
    QCOMPARE(f->Legende(), QString("import.tst"));
    QVERIFY(f->mykvl->CheminReel().isEmpty());
    QVERIFY(f->mykvl->FileType.isEmpty());
    QCOMPARE(f->mykvl->ItemsCount(), 2);
    QVERIFY(!f->mykvl->IlFautSauver());   // the plug-in set it; the import counts as unchanged
    QCOMPARE(FichiersRecents().mid(0, 2), (QStringList{file, "/autre.kvl"}));
}

// Without a dialog, the same: the file's extension names its plug-in; a file that no plug-in
// names and whose bytes tell no kind gets the one message.
void TestOpen::pluginImportWithoutTheDialog()
{
    ScriptedQuestions q;
    setDossierPluginsForTesting(KVL_TEST_PLUGIN_DIR);
    const QString file = files + "direct.tst";
    writeAll(file, "Un|1\nDeux|2\n");
    ListePluginsOuverture().clear();
    QVERIFY(OuvrirFichier(file, 2, true));
    QCOMPARE(openCount(), 1);
    QCOMPARE(windows().first()->mykvl->ItemsCount(), 2);
    const QString other = files + "autre.xyz";
    writeAll(other, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    q.asked.clear();
    QVERIFY(!OuvrirFichier(other, 4, true));
    setDossierPluginsForTesting(QString());
    QCOMPARE(openCount(), 1);
    // After what the discovery says of the test plug-ins that fail.
    QCOMPARE(q.texts("message").last(), Msg(655, {other}));
}

// ---------------------------------------------------------------- the windows' roads

void TestOpen::recentItemOpens()
{
    const QString file = makeCategory("recent.kvl", "2");
    ScriptedQuestions q;
    // No recent file: the item opens nothing and says nothing.
    MajMenuRecent(frame.get());
    QCOMPARE(frame->mRecent[0]->property("Tag").toString(), QString());
    frame->mRecent_Click(0);
    QVERIFY(q.asked.isEmpty());

    EcrireOption("FRecent1", file);
    MajMenuRecent(frame.get());
    frame->mRecent_Click(0);
    QVERIFY(windowFor(file));

    // A recent file that has gone: msg49 and out of the list.
    const QString gone = files + "parti.kvl";
    EcrireOption("FRecent1", gone);
    MajMenuRecent(frame.get());
    frame->mRecent_Click(0);
    QCOMPARE(q.texts("message"), QStringList{Msg(49) + "\r\n" + gone});
    QVERIFY(!FichiersRecents().contains(gone));
}

void TestOpen::recentCaptions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    const QString sixty = "/home/lea/" + QString(44, u'd') + "/a.kvl";
    QTest::newRow("short") << "/x/cds.kvl" << "/x/cds.kvl";
    QTest::newRow("61 characters") << sixty + "x" << sixty + "x";
    QTest::newRow("long, with &") << "/home/lea/Rock & Pop/" + QString(50, u'c') + "/Disques & CD.kvl"
                                  << "/home/lea/Rock && Pop/" + QString(50, u'c') + "/Disques && CD.kvl";
}

// The menu shows the whole path, however long; the item keeps and opens it.
void TestOpen::recentCaptions()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    EcrireOption("FRecent1", path);
    MajMenuRecent(frame.get());
    QAction *item = frame->mRecent[0];
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->statusTip(), path);
    QCOMPARE(item->property("Tag").toString(), path);
}

void TestOpen::saveAllCaptions()
{
    const QString a = makeCategory("tout-a.kvl", "2");
    const QString b = makeCategory("tout-b.kvl", "1");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    for (Form1 *f : windows()) {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Modification);   // a change is a step, as every road makes it
        f->mykvl->MyLV()->setText(1, QStringLiteral("Changé"));
        f->mykvl->setIlFautSauver(true);
    }
    SauverTout();
    QVERIFY(q.asked.isEmpty());
    for (Form1 *f : windows()) {
        QVERIFY(!f->mykvl->IlFautSauver());
        QCOMPARE(f->Legende(), NomFichier(f->mykvl->CheminReel()));
    }
    QVERIFY(readAll(b).contains("Chang"));
    QVERIFY(readAll(b).startsWith("[FileInfo]"));
    QVERIFY(readAll(a).startsWith("PK"));
}

void TestOpen::closeAsksToSave()
{
    const QString file = makeCategory("fermer.kvl", "2");
    ScriptedQuestions q;
    QVERIFY(OuvrirFichier(file, 2, true));
    Form1 *f = windowFor(file);
    f->mykvl->setIlFautSauver(true);
    q.platformAnswers << MsgBox::Cancel;
    QVERIFY(!f->close());
    QVERIFY(f->mykvl);
    QCOMPARE(q.texts("platformMessage").size(), 1);
    q.platformAnswers << MsgBox::No;
    QVERIFY(f->close());
}

// Save-as refuses the file of another open category window (the name typed gets ".kvl"), not the
// category's own file.
void TestOpen::saveAsOntoAnOpenFile()
{
    const QString a = makeCategory("tenu.kvl", "2");
    const QString b = makeCategory("libre.kvl", "2");
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    q.fileAnswers << ScriptedQuestions::files({files + "tenu"}, 2) << ScriptedQuestions::files({b}, 2);
    q.messageAnswers << 1 << 6;   // msg48 seen; msg59: replace its own file
    QVERIFY(SauverCategorie(windowFor(b)->mykvl, true, true));
    QCOMPARE(q.texts("message"), (QStringList{Msg(48) + "\r\n" + a, Msg(59) + "\r\n" + b}));
    QCOMPARE(windowFor(b)->mykvl->CheminReel(), b);
    QVERIFY(windowFor(a));
}

// The working copy of the table is written while the window is already shown (here on a disk
// made slow): a save or a close at once waits for it, then finds it whole (the save writes the
// same table again).
void TestOpen::saveOrCloseRightAfterOpening_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("close") << false;
}

// A category of 60 000 entries (a table of more than a megabyte), in sort order, so that opening
// keeps its table as it is.
QString TestOpen::makeLargeCategory(const QString &name)
{
    KvlListModel list;
    KvlClass kvl;
    kvl.setMyLV(&list);
    kvl.setTmpFolder(env->newFolder("work-" + name));
    list.addColumn(0, QString(), QStringLiteral("Titre"));
    list.addColumn(0, QString(), QStringLiteral("Prêté"));
    list.beginBulk();
    for (int i = 1; i <= 60000; ++i)
        list.appendRaw({QStringLiteral("Été n° %1").arg(i, 6, 10, QChar(u'0')), QString()}, QStringLiteral("k%1").arg(i),
                       QString(), KvlIcon::NoIco);
    list.endBulk();
    const QString file = files + name;
    kvl.setCheminReel(file);
    if (!SauverFormat2(&kvl)) qWarning("fixture not written: %s", qPrintable(file));
    return file;
}

void TestOpen::saveOrCloseRightAfterOpening()
{
    QFETCH(bool, save);
    const QString file = makeLargeCategory(QStringLiteral("vite-%1.kvl").arg(save));
    const QByteArray table = tableOf(file);
    QVERIFY(table.size() > 1000000);
    ScriptedQuestions q;
    KvlOpenTesting::setBeforeWorkingCopy([] { QThread::msleep(300); });
    const bool opened = OuvrirFichier(file, 2, true);
    KvlOpenTesting::setBeforeWorkingCopy(nullptr);   // the thread has its own copy
    QVERIFY(opened);
    Form1 *f = windowFor(file);
    QVERIFY(f);
    QSignalSpy copied(f->mykvl, &KvlClass::copieTableTerminee);
    const QString work = f->mykvl->DossierTravailSansAttendre();
    if (save) {
        QVERIFY(SauverCategorie(f->mykvl, false, true));
        QCOMPARE(readAll(work + "Korvalo.kvl"), table);
        QCOMPARE(tableOf(file), table);
    } else {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(work));
    }
    QCOMPARE(copied.size(), 1);   // complete before the save or the close went on
    QCOMPARE(copied.first().first().toString(), QString());
    QVERIFY(q.asked.isEmpty());
}

// The window is shown before the working copy is written: a failure to write it is told then.
void TestOpen::workingCopyFailureShown()
{
    const QString file = makeLargeCategory("disque-plein.kvl");
    const QString root = env->newFolder("temp-plein");
    FullDisk disk(root);
    QVERIFY(disk.fill(4096));
    setDossierTemp(root);
    ccZip::setFreeSpaceForTesting(qint64(1) << 40);   // the check before extracting is passed
    ScriptedQuestions q;
    const bool opened = OuvrirFichier(file, 2, true);
    ccZip::setFreeSpaceForTesting(-1);
    QVERIFY(opened);
    QVERIFY(q.asked.isEmpty());
    Form1 *f = windowFor(file);
    QVERIFY(f);
    QCOMPARE(f->mykvl->ItemsCount(), 60000);
    const QString cause = f->mykvl->AttendreCopieTable();
    QVERIFY(cause.startsWith("Impossible d'écrire « Korvalo.kvl » : "));
    QTRY_COMPARE(q.texts("message"), QStringList{cause});
    f->mykvl->setIlFautSauver(false);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    disk.release();
    setDossierTemp(tempRoot);
}

QTEST_MAIN(TestOpen)
#include "tst_open.moc"
