/*
 * Tests the category save by checking what it writes to disk and what it asks the user.
 * ScriptedQuestions objects stand in for dialogs and message boxes: each queues answers (file
 * choices with a filter index, message answers such as 6, 7 or 2) and records every question and
 * file request, which tests compare with Msg texts. init resets the recent list and backup options
 * before each test, and cleanup fails any test that leaves a save marked as running. Test hooks
 * make saves fail at chosen points, and tests then check the old file is kept byte for byte with
 * nothing left beside it.
 */
#include "CausesEchec.h"
#include "DeflateParallele.h"
#include "FullDisk.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "Options.h"
#include "Paths.h"
#include "RecentFiles.h"
#include "Sauver.h"
#include "SaveFixtures.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Unprivileged.h"
#include "ccZip.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <new>
#include <unistd.h>

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// True when the file begins with the four-byte local header signature of a zip archive, which is
// how these tests tell a version 2 save from a version 1.4 one.
bool isArchive(const QString &path)
{
    return readAll(path).startsWith(QByteArray("PK\x03\x04", 4));
}

// The version line must stand alone between CRLF pairs, so a file with "Version=1.45" or LF-only
// line ends does not count as format 1.4.
bool isFormat14(const QString &path)
{
    const QByteArray b = readAll(path);
    return b.startsWith("[FileInfo]") && b.contains("\r\nVersion=1.4\r\n");
}

using SaveFixtures::Category;
using SaveFixtures::setRecent;

// Random bytes that deflate cannot shrink. fullDisk uses them so an archive holding the picture
// cannot fit in the room left, whatever the compression. Only size / 4 whole words are filled, so
// 65536 bytes takes 16384 random words.
QByteArray noise(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(b.data()), size / 4);
    return b;
}

// Hidden and system files are listed too, so a temporary file left beside the target by a failed
// save would make the comparison with a single name fail.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The interface side of a save as a test sees it: it notes whether anything is asked while the
// writer runs, or stands for a writer that fails by throwing.
class WriterFeedback : public SaveFeedback
{
public:
    // When set, write throws bad_alloc before the writer runs, and the writer never starts.
    bool throws = false;
    // Must be set before a save unless throws is true, because write reads its question count.
    ScriptedQuestions *questions = nullptr;
    bool askedWhileWriting = false;
    // Registration lasts for the object's scope, so a WriterFeedback must be declared before the
    // save it watches and goes away with the test's block.
    WriterFeedback() { setSaveFeedback(this); }
    ~WriterFeedback() override { setSaveFeedback(nullptr); }
    void show(KvlClass *) override {}
    void hide(KvlClass *) override {}
    void progress(double) override {}
    // Runs the commands held back during the save once the save reports it is finished.
    void finished() override { ExecuterDifferes(); }
    bool write(KvlClass *, const std::function<bool()> &writer) override
    {
        if (throws) throw std::bad_alloc();
        // The number of questions recorded before the writer runs. Any question recorded while it
        // runs sets askedWhileWriting.
        const qsizetype asked = questions->asked.size();
        const bool ok = writer();
        askedWhileWriting = questions->asked.size() != asked;
        return ok;
    }
};

} // namespace

class TestSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recentAdd_data();
    void recentAdd();
    void recentRemove_data();
    void recentRemove();

    void confirmation_data();
    void confirmation();
    void forcedSaveRewrites();
    void newCategoryThroughSaveAs();
    void saveAsStartsInTheCategorysFolder();
    void format14KeptAcrossSaves();
    void saveAsQuestions_data();
    void saveAsQuestions();
    void saveAsTypedName_data();
    void saveAsTypedName();
    void cancelledSaveAsKeepsPath();
    void readOnlyAnsweredNo();
    void readOnlyAnsweredYes();
    void unknownFormat();
    void failedWriteKeepsOldFile();
    void failedSaveAsKeepsPath();
    void noSaveInsideASave();
    void backups_data();
    void backups();
    void saveThroughLink_data();
    void saveThroughLink();
    void fullDisk_data();
    void fullDisk();
    void unreadablePicture();
    void failureInsideSaveReported();
    void workingCopyFollowsEachSave_data();
    void workingCopyFollowsEachSave();

private:
    // Each call gives a fresh working folder under the temporary root set in initTestCase.
    QString newFolder() { return folders.next(); }
    std::unique_ptr<TestEnv> env;
    SaveFixtures::Folders folders;
};

void TestSave::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // The save-as dialog starts in the user's documents folder.
    qputenv("HOME", QFile::encodeName(env->root() + QStringLiteral("home")));
    QVERIFY(QDir().mkpath(env->root() + QStringLiteral("home/Documents")));
    folders.root = env->newFolder("temp");
    setDossierTemp(folders.root);
}

void TestSave::init()
{
    // Five empty slots and backups off before each test, so one test's recent files or backup
    // options never change the next test's expectations.
    setRecent({"", "", "", "", ""});
    EcrireOption("SauvegardeLBK", "0");
    EcrireOption("SauvegardeLBK_1", "False");
}

void TestSave::cleanup()
{
    // Each test, even a failing save or one that throws, must leave the save-in-progress flag
    // down.
    QVERIFY(!EnregistrementEnCours());
}

// ---------------------------------------------------------------- recent files

void TestSave::recentAdd_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");
    // The recent list always has five slots. A path already present moves to the head, and a new
    // one pushes the fifth out.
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
    // Paths are compared exactly: "/b" is not "/B", so "/B" stays and only the fifth, empty slot
    // drops.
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
    // Removing shifts the later entries up and pads the end with an empty slot.
    QTest::newRow("second") << full << "/b" << QStringList{"/a", "/c", "/d", "/e", ""};
    QTest::newRow("last") << full << "/e" << QStringList{"/a", "/b", "/c", "/d", ""};
    QTest::newRow("absent") << full << "/z" << full;
    // Only one copy goes, and it is the later one: {"/a","/b","/a"} less "/a" leaves {"/a","/b"}.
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


// ---------------------------------------------------------------- the save road

void TestSave::confirmation_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");     // 0: no question expected
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("written");
    // An unchanged category is closed without a question and counts as handled. No still returns
    // true without writing, while Cancel returns false.
    QTest::newRow("unchanged close") << false << 0 << true << false;
    QTest::newRow("yes") << true << int(MsgBox::Yes) << true << true;
    QTest::newRow("no") << true << int(MsgBox::No) << true << false;
    QTest::newRow("cancel") << true << int(MsgBox::Cancel) << false << false;
}

void TestSave::confirmation()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(bool, written);
    const QString file = env->root() + QStringLiteral("confirm.kvl");
    // Removed first so that QFile::exists reports only what this save wrote.
    QFile::remove(file);
    Category c(newFolder(), file);
    c.kvl.setIlFautSauver(changed);
    ScriptedQuestions q;
    if (answer) q.platformAnswers << answer;

    // The second argument asks for the save-as dialog. With the third false, a changed category is
    // confirmed first (see forcedSaveRewrites for true).
    QCOMPARE(SauverCategorie(&c.kvl, false, false), result);
    QCOMPARE(QFile::exists(file), written);
    // Answering No leaves the category marked as changed. Only a write clears the mark.
    QCOMPARE(c.kvl.IlFautSauver(), changed && !written);
    if (answer) {
        QCOMPARE(q.asked.size(), 1);
        QCOMPARE(q.asked[0].kind, QString("platformMessage"));
        QCOMPARE(q.asked[0].text, QString("Voulez-vous enregistrer les changement dans cette catégorie?"));
        QCOMPARE(q.asked[0].title, QString("confirm.kvl"));
        // The low four bits of the flags hold the button set.
        QCOMPARE(q.asked[0].flags & 0x0F, int(MsgBox::YesNoCancel));
    } else {
        QVERIFY(q.asked.isEmpty());
    }
    // init cleared the recent list, so its head is the file only if this save wrote it.
    QCOMPARE(FichiersRecents().first(), written ? file : QString());
}

void TestSave::forcedSaveRewrites()
{
    const QString file = env->root() + QStringLiteral("forced.kvl");
    // Unchanged and with the third argument true, the save still replaces this content with an
    // archive and asks nothing.
    writeAll(file, "stale");
    Category c(newFolder(), file);
    c.kvl.setIlFautSauver(false);
    ScriptedQuestions q;
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QVERIFY(q.asked.isEmpty());
    QVERIFY(isArchive(file));
    QCOMPARE(FichiersRecents().first(), file);
}

// Save As starts in the folder of the category's file, whatever folder was chosen last.
void TestSave::saveAsStartsInTheCategorysFolder()
{
    const QString dir = env->newFolder("sienne");
    const QString file = dir + QStringLiteral("livres.kvl");
    Category c(newFolder(), file);
    // A folder chosen by an earlier save-as must not win over the category's own folder.
    EcrireOption(QStringLiteral("SaveInitDir"), env->newFolder("ailleurs"));
    ScriptedQuestions q;
    // No file answer is queued, so the scripted dialog is cancelled and the save returns false.
    QVERIFY(!SauverCategorie(&c.kvl, true, true));   // the dialog is cancelled
    QCOMPARE(q.fileRequests.size(), 1);
    QCOMPARE(q.fileRequests[0].initialDir, dir);
}

void TestSave::newCategoryThroughSaveAs()
{
    const QString dir = env->newFolder("saveas");
    const QString file = dir + QStringLiteral("nouvelle.kvl");
    Category c(newFolder(), QString(), QString());
    ScriptedQuestions q;
    // The first answer picks filter 1, the second filter 2. The test expects both dialogs to be
    // shown and one message between them before the archive is written.
    q.fileAnswers << ScriptedQuestions::files({file}, 1) << ScriptedQuestions::files({file}, 2);
    QVERIFY(SauverCategorie(&c.kvl, false, true));

    QCOMPARE(q.fileRequests.size(), 2);
    const FileDialogRequest &r = q.fileRequests[0];
    QCOMPARE(r.mode, FileDialogRequest::Save);
    QCOMPARE(r.title, Msg(72));
    // Pairs of description and pattern separated by "|". Index 2 is the version 2 entry, which the
    // dialog proposes first.
    QCOMPARE(r.filter, QString("Tous les fichiers (*)|*|Korvalo 2/1.5|*.kvl|Korvalo 1.4|*.kvl"));
    QCOMPARE(r.filterIndex, 2);
    QCOMPARE(r.initialDir, env->root() + QStringLiteral("home/Documents/"));
    QCOMPARE(Paths::documentsFolder(), r.initialDir);
    QCOMPARE(q.texts("message"), QStringList{Msg(46)});
    // The folder of the chosen file becomes the next starting folder.
    QCOMPARE(LireOption("SaveInitDir"), dir);

    QVERIFY(isArchive(file));
    QCOMPARE(c.kvl.CheminReel(), file);
    QCOMPARE(c.kvl.FileType, QString("2"));
    QVERIFY(!c.kvl.IlFautSauver());
    QCOMPARE(FichiersRecents().first(), file);
}

void TestSave::format14KeptAcrossSaves()
{
    const QString file = env->root() + QStringLiteral("ancien.kvl");
    QFile::remove(file);
    Category c(newFolder(), QString(), QString());
    ScriptedQuestions q;
    // Filter 3 is the Korvalo 1.4 entry.
    q.fileAnswers << ScriptedQuestions::files({file}, 3);
    q.messageAnswers << 6;   // msg61: go on without the pictures
    QVERIFY(SauverCategorie(&c.kvl, true, true));
    QCOMPARE(q.texts("message"), QStringList{Msg(61)});
    QCOMPARE(c.kvl.FileType, QString("1"));
    QVERIFY(isFormat14(file));

    c.list.setText(1, QStringLiteral("Let It Be"));
    c.kvl.setIlFautSauver(true);
    // A plain save after that keeps format 1.4 and shows no dialog: the count of file requests
    // stays at one.
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QCOMPARE(q.fileRequests.size(), 1);
    QVERIFY(isFormat14(file));
    QVERIFY(readAll(file).contains("Let It Be"));
}

void TestSave::saveAsQuestions_data()
{
    // Answers to the questions after the dialog, then what the loop does.
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("dialogs");      // dialogs shown
    QTest::addColumn<bool>("saved");
    // With the existing file, 6 replaces, 7 reopens the dialog and 2 ends the save with only one
    // dialog.
    QTest::newRow("exists, replace") << 2 << true << QList<int>{6} << 1 << true;
    QTest::newRow("exists, no then cancel dialog") << 2 << true << QList<int>{7} << 2 << false;
    QTest::newRow("exists, cancel") << 2 << true << QList<int>{2} << 1 << false;
    QTest::newRow("format 1.4 refused, dialog again") << 3 << false << QList<int>{7} << 2 << false;
    // Closing the pictures warning reopens the dialog like a No. Cancelling the replace question,
    // by contrast, ends the save.
    QTest::newRow("format 1.4 closed box") << 3 << false << QList<int>{2} << 2 << false;
}

void TestSave::saveAsQuestions()
{
    QFETCH(int, filterIndex);
    QFETCH(bool, exists);
    QFETCH(QList<int>, answers);
    QFETCH(int, dialogs);
    QFETCH(bool, saved);
    const QString file = env->root() + QStringLiteral("questions.kvl");
    QFile::remove(file);
    if (exists) writeAll(file, "old");
    Category c(newFolder(), QString(), QString());
    ScriptedQuestions q;
    // Only one file answer is queued, so any dialog shown after it is cancelled.
    q.fileAnswers << ScriptedQuestions::files({file}, filterIndex);   // the next dialog is cancelled
    for (int a : answers) q.messageAnswers << a;
    QCOMPARE(SauverCategorie(&c.kvl, true, true), saved);
    QCOMPARE(q.fileRequests.size(), dialogs);
    if (!saved) {
        // A refused save leaves the old bytes, or no file at all when none existed.
        QCOMPARE(readAll(file), exists ? QByteArray("old") : QByteArray());
        QVERIFY(c.kvl.CheminReel().isEmpty());
        QVERIFY(c.kvl.IlFautSauver());
    }
}

void TestSave::saveAsTypedName_data()
{
    // What the user typed and chose, what already lies there, the answers to the questions; the
    // file written (relative to the folder, "" for none) and the questions asked.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filterIndex");
    // "read-only" takes two answers, 6 to replace and 6 to write despite the read-only state, so
    // it is asked messages 59 then 60.
    QTest::addColumn<QString>("existing");   // "", "file", "read-only" or "open" (in another window)
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<int>>("messages");
    QTest::newRow("extension added") << "cds" << 2 << "" << QList<int>{} << "cds.kvl" << QList<int>{};
    QTest::newRow("extension added, format 1.4") << "cds" << 3 << "" << QList<int>{6} << "cds.kvl" << QList<int>{61};
    QTest::newRow("own extension kept") << "cds.txt" << 2 << "" << QList<int>{} << "cds.txt" << QList<int>{};
    QTest::newRow("added name exists, replaced") << "cds" << 2 << "file" << QList<int>{6} << "cds.kvl" << QList<int>{59};
    QTest::newRow("added name exists, kept") << "cds" << 2 << "file" << QList<int>{7} << "" << QList<int>{59};
    QTest::newRow("added name read-only") << "cds" << 2 << "read-only" << QList<int>{6, 6} << "cds.kvl" << QList<int>{59, 60};
    // A name open in another window gets message 48 and no question, and the dialog comes back.
    QTest::newRow("added name open elsewhere") << "cds" << 2 << "open" << QList<int>{} << "" << QList<int>{48};
}

// The questions about the file are asked about the name that is written.
void TestSave::saveAsTypedName()
{
    QFETCH(QString, typed);
    QFETCH(int, filterIndex);
    QFETCH(QString, existing);
    QFETCH(QList<int>, answers);
    QFETCH(QString, written);
    QFETCH(QList<int>, messages);
    // One folder per data row, spaces in the tag made underscores, so rows never see each other's
    // files.
    const QString dir = env->newFolder(QStringLiteral("typed-%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    const QString withExtension = dir + QStringLiteral("cds.kvl");
    if (existing == "file" || existing == "read-only") QVERIFY(writeAll(withExtension, "old"));
    if (existing == "read-only") QVERIFY(QFile::setPermissions(withExtension, QFile::ReadOwner));
    Category c(newFolder(), QString(), QString());
    // The hook answers true only in the "open" row, only for the name with the extension and this
    // category. It is cleared straight after the save so later tests see no open file.
    setCategorieOuverte([&](const QString &path, const KvlClass *category) {
        return existing == "open" && path == withExtension && category == &c.kvl;
    });
    ScriptedQuestions q;
    q.fileAnswers << ScriptedQuestions::files({dir + typed}, filterIndex);   // the next dialog is cancelled
    for (int a : answers) q.messageAnswers << a;
    const bool saved = SauverCategorie(&c.kvl, true, true);
    setCategorieOuverte(nullptr);

    QStringList expected;
    // A message about the file names it.
    for (int m : messages) expected << (m == 48 || m == 59 || m == 60 ? Msg(m) + "\r\n" + withExtension : Msg(m));
    QCOMPARE(q.texts("message"), expected);
    // Whether a format that loses the pictures is used is a Yes/No question: Cancel would be No.
    for (const ScriptedQuestions::Asked &a : std::as_const(q.asked))
        if (a.text == Msg(61)) QCOMPARE(a.flags, 4);
    QCOMPARE(saved, !written.isEmpty());
    if (saved) {
        QCOMPARE(c.kvl.CheminReel(), dir + written);
        QVERIFY(filterIndex == 3 ? isFormat14(dir + written) : isArchive(dir + written));
    } else {
        QCOMPARE(q.fileRequests.size(), 2);
        // The dialog shown again proposes the name with the extension added.
        QCOMPARE(q.fileRequests[1].fileName, withExtension);
    }
    // The typed name without an extension is never created, unless it is itself the name written,
    // as with "cds.txt".
    QVERIFY(!QFile::exists(dir + typed) || typed == written);
    if (existing == "file" && !saved) QCOMPARE(readAll(withExtension), QByteArray("old"));
}

void TestSave::cancelledSaveAsKeepsPath()
{
    const QString file = env->root() + QStringLiteral("garde.kvl");
    const QString other = env->root() + QStringLiteral("ailleurs.kvl");
    QFile::remove(other);
    Category c(newFolder(), file);
    ScriptedQuestions q;
    // A first save makes the old file exist, so its bytes can be compared after the failed
    // save-as.
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    const QByteArray before = readAll(file);

    // Format 1.4 chosen, its warning refused, then the dialog cancelled.
    q.fileAnswers << ScriptedQuestions::files({other}, 3);
    q.messageAnswers << 7;
    QVERIFY(!SauverCategorie(&c.kvl, true, true));
    QCOMPARE(c.kvl.CheminReel(), file);
    QCOMPARE(c.kvl.filename(), QString("garde.kvl"));
    // The category's path, name and format stay as they were before the save-as.
    QCOMPARE(c.kvl.FileType, QString("2"));
    QVERIFY(!QFile::exists(other));
    QCOMPARE(readAll(file), before);

    // The next plain save still goes to the old file, in its format.
    c.list.setText(1, QStringLiteral("Help!"));
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QVERIFY(isArchive(file));
    QVERIFY(!QFile::exists(other));
}

void TestSave::readOnlyAnsweredNo()
{
    const QString file = env->root() + QStringLiteral("lecture.kvl");
    const QString copy = env->root() + QStringLiteral("lecture2.kvl");
    QFile::remove(copy);
    writeAll(file, "protected");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    Category c(newFolder(), file);
    ScriptedQuestions q;
    // Answer 7 to the read-only question leads to the dialog and its queued copy. The protected
    // file keeps its content and its read-only state.
    q.messageAnswers << 7;   // msg60: no, save elsewhere
    q.fileAnswers << ScriptedQuestions::files({copy}, 2);
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QCOMPARE(q.texts("message"), QStringList{Msg(60) + "\r\n" + file});
    QCOMPARE(q.fileRequests.size(), 1);
    QCOMPARE(readAll(file), QByteArray("protected"));
    QVERIFY(EstEnLectureSeule(file));
    QVERIFY(isArchive(copy));
    QCOMPARE(c.kvl.CheminReel(), copy);
    // Puts back the owner's write permission the test took away.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void TestSave::readOnlyAnsweredYes()
{
    const QString file = env->root() + QStringLiteral("lecture3.kvl");
    writeAll(file, "protected");
    QFile::setPermissions(file, QFile::ReadOwner);
    Category c(newFolder(), file);
    ScriptedQuestions q;
    // Answer 6 to the read-only question makes the file writable and writes it in place without a
    // dialog.
    q.messageAnswers << 6;
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QVERIFY(q.fileRequests.isEmpty());
    QVERIFY(!EstEnLectureSeule(file));
    QVERIFY(isArchive(file));

    // Cancel at the read-only question: nothing written.
    writeAll(file, "protected");
    QFile::setPermissions(file, QFile::ReadOwner);
    // The same category, now with Cancel (2) queued for the read-only question.
    q.messageAnswers << 2;
    QVERIFY(!SauverCategorie(&c.kvl, false, true));
    QCOMPARE(readAll(file), QByteArray("protected"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void TestSave::unknownFormat()
{
    const QString file = env->root() + QStringLiteral("inconnu.kvl");
    writeAll(file, "old");
    // The type is empty while a path is set, so the save shows message 63 and writes nothing.
    // newCategoryThroughSaveAs, with an empty path, goes to the dialog instead.
    Category c(newFolder(), file, QString());
    ScriptedQuestions q;
    QVERIFY(!SauverCategorie(&c.kvl, false, true));
    QCOMPARE(q.texts("message"), QStringList{Msg(63)});
    QCOMPARE(readAll(file), QByteArray("old"));
    QVERIFY(c.kvl.IlFautSauver());
}

void TestSave::failedWriteKeepsOldFile()
{
    // A category without a column cannot be written: both formats refuse it.
    for (const QString &type : {QStringLiteral("2"), QStringLiteral("1")}) {
        const QString file = env->root() + QStringLiteral("echec.kvl");
        writeAll(file, "old content");
        Category c(newFolder(), file, type);
        // Clearing the list leaves no column, which both writers refuse with message 62.
        c.kvl.ClearLV();
        c.kvl.setIlFautSauver(true);
        ScriptedQuestions q;
        QVERIFY(!SauverCategorie(&c.kvl, false, true));
        QCOMPARE(q.texts("message"), QStringList{Msg(62)});
        QVERIFY(c.kvl.IlFautSauver());
        QCOMPARE(readAll(file), QByteArray("old content"));
        // A failed save does not put the file at the head of the recent list.
        QVERIFY(FichiersRecents().first() != file);
    }
    // A write that fails just before the new file replaces the old one.
    for (const QString &type : {QStringLiteral("2"), QStringLiteral("1")}) {
        const QString file = env->root() + QStringLiteral("echec-remplacement.kvl");
        writeAll(file, "old content");
        Category c(newFolder(), file, type);
        ScriptedQuestions q;
        KvlSaveTesting::setFailBeforeReplace(true);
        const bool saved = SauverCategorie(&c.kvl, false, true);
        // Turned off before any check, since a failing QVERIFY returns at once and would leave the
        // hook on for later tests.
        KvlSaveTesting::setFailBeforeReplace(false);
        QVERIFY(!saved);
        QCOMPARE(q.texts("message").size(), 1);
        // The message gives message 62, a line break, then the cause naming the file between « ».
        QVERIFY(q.texts("message")[0].startsWith(Msg(62) + "\n"));
        QVERIFY(q.texts("message")[0].contains("« echec-remplacement.kvl »"));
        QVERIFY(c.kvl.IlFautSauver());
        QCOMPARE(readAll(file), QByteArray("old content"));
        // The pattern matches any temporary file with this name inside it, hidden ones too. Only
        // the untouched original may remain.
        QCOMPARE(QDir(env->root()).entryList({"*echec-remplacement*"}, QDir::Files | QDir::Hidden),
                 QStringList{"echec-remplacement.kvl"});
    }
    // The table's deflate fails, for want of memory or in zlib: the user is told why.
    for (const auto &[echec, cause] : {std::pair{DeflateParallele::Echec::Memoire, CausesEchec::MemoireInsuffisante()},
                                      std::pair{DeflateParallele::Echec::Zlib, QStringLiteral("la compression a échoué")}}) {
        const QString file = env->root() + QStringLiteral("echec-compression.kvl");
        writeAll(file, "old content");
        Category c(newFolder(), file, QStringLiteral("2"));
        ScriptedQuestions q;
        // Deflate is made to fail at block 0 of the archive. The second call, with Echec::Aucun,
        // turns the hook off again before any check.
        DeflateParalleleTesting::setEchecAuBloc(0, echec);
        const bool saved = SauverCategorie(&c.kvl, false, true);
        DeflateParalleleTesting::setEchecAuBloc(-1, DeflateParallele::Echec::Aucun);
        QVERIFY(!saved);
        QCOMPARE(q.texts("message").size(), 1);
        QVERIFY(q.texts("message")[0].startsWith(Msg(62) + "\n"));
        // The cause differs by failure: the low-memory text for Echec::Memoire, the compression
        // text for Echec::Zlib.
        QVERIFY(q.texts("message")[0].contains(cause));
        QVERIFY(c.kvl.IlFautSauver());
        QCOMPARE(readAll(file), QByteArray("old content"));
        QCOMPARE(QDir(env->root()).entryList({"*echec-compression*"}, QDir::Files | QDir::Hidden),
                 QStringList{"echec-compression.kvl"});
    }
}

void TestSave::failedSaveAsKeepsPath()
{
    const QString file = env->root() + QStringLiteral("avant.kvl");
    Category c(newFolder(), file, QStringLiteral("1"));
    ScriptedQuestions q;
    // The chosen folder does not exist, so the write fails after the dialog.
    q.fileAnswers << ScriptedQuestions::files({env->root() + QStringLiteral("absent/dossier/x.kvl")}, 2);
    QVERIFY(!SauverCategorie(&c.kvl, true, true));
    QCOMPARE(q.texts("message").size(), 1);
    QVERIFY(q.texts("message")[0].startsWith(Msg(62)));
    // A failed save-as keeps the previous path and format, so the next plain save still goes to
    // the old file.
    QCOMPARE(c.kvl.CheminReel(), file);
    QCOMPARE(c.kvl.FileType, QString("1"));
    QVERIFY(c.kvl.IlFautSauver());
}

namespace {
// Answers the confirmation by trying to save again from inside the save.
class NestedSave : public ScriptedQuestions
{
public:
    KvlClass *category = nullptr;
    bool nestedResult = true;
    bool flagSeen = false;
    bool ranAtOnce = true;
    bool heldBackRanDuringSave = true;
    int heldBackRuns = 0;
    int platformMessage(const QString &text, int flags, const QString &title) override
    {
        // Records whether the save-in-progress flag is up while the confirmation is asked.
        flagSeen = EnregistrementEnCours();
        // Tries a second save of the same category from inside the first. The test expects it to
        // be refused.
        nestedResult = SauverCategorie(category, false, true);
        // A command arriving now (a hand-over) waits for the end of the save.
        ApresEnregistrement([this] { heldBackRanDuringSave = EnregistrementEnCours(), ++heldBackRuns; });
        // The count is still zero here if the held-back command waited instead of running at once.
        ranAtOnce = heldBackRuns > 0;
        ScriptedQuestions::platformMessage(text, flags, title);
        // Answers Yes after recording the question, so the outer save goes on and writes the file.
        return MsgBox::Yes;
    }
};
} // namespace

void TestSave::noSaveInsideASave()
{
    const QString file = env->root() + QStringLiteral("imbrique.kvl");
    QFile::remove(file);
    Category c(newFolder(), file);
    NestedSave q;
    q.category = &c.kvl;
    QVERIFY(SauverCategorie(&c.kvl, false, false));
    QVERIFY(q.flagSeen);
    QVERIFY(!q.nestedResult);
    QVERIFY(!q.ranAtOnce);
    // The held-back command ran exactly once, after the outer save had lowered its flag.
    QCOMPARE(q.heldBackRuns, 1);
    QVERIFY(!q.heldBackRanDuringSave);
    QVERIFY(isArchive(file));
    QVERIFY(!EnregistrementEnCours());
}

void TestSave::backups_data()
{
    QTest::addColumn<QString>("lbk");
    QTest::addColumn<QString>("lbk1");
    QTest::addColumn<QByteArray>("afterTwoSaves");   // the .bak after two plain saves; empty: none
    // Option SauvegardeLBK turns backups on. SauvegardeLBK_1 chooses every save for "True" or
    // "-1", and once per opening for "False", "0" or any other text such as "oui".
    QTest::newRow("off") << "0" << "True" << QByteArray();
    QTest::newRow("once per opening (False)") << "1" << "False" << QByteArray("v0");
    QTest::newRow("once per opening (0)") << "1" << "0" << QByteArray("v0");
    QTest::newRow("once per opening (garbage)") << "1" << "oui" << QByteArray("v0");
    // Example: the file holds "v0". The first save backs up "v0", then the test writes "v1".
    // Every-save backs up "v1" on the second save, while once-per-opening leaves "v0".
    QTest::newRow("every save (True)") << "1" << "True" << QByteArray("v1");
    QTest::newRow("every save (number)") << "1" << "-1" << QByteArray("v1");
}

void TestSave::backups()
{
    QFETCH(QString, lbk);
    QFETCH(QString, lbk1);
    QFETCH(QByteArray, afterTwoSaves);
    EcrireOption("SauvegardeLBK", lbk);
    EcrireOption("SauvegardeLBK_1", lbk1);
    const QString file = env->root() + QStringLiteral("sauvegarde.kvl");
    const QString bak = file + QStringLiteral(".bak");
    QFile::remove(bak);
    writeAll(file, "v0");
    Category c(newFolder(), file, QStringLiteral("1"));
    ScriptedQuestions q;

    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QCOMPARE(QFile::exists(bak), !afterTwoSaves.isEmpty());
    if (QFile::exists(bak)) QCOMPARE(readAll(bak), QByteArray("v0"));
    const QByteArray firstSave = readAll(file);
    writeAll(file, "v1");   // stands for the content of the first save
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QCOMPARE(readAll(bak), afterTwoSaves);
    QVERIFY(isFormat14(file));
    // The first save wrote real content, which the "v1" overwrite then replaced for the test.
    QVERIFY(!firstSave.isEmpty());

    // A save-as never makes a backup.
    QFile::remove(bak);
    q.fileAnswers << ScriptedQuestions::files({file}, 3);
    // The save-as targets the existing file in format 1.4. Its two questions (replace, then go on
    // without pictures) are both answered 6.
    q.messageAnswers << 6 << 6;   // replace, then go on without pictures
    QVERIFY(SauverCategorie(&c.kvl, true, true));
    QVERIFY(!QFile::exists(bak));
}

void TestSave::saveThroughLink_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("archive") << "2";
    QTest::newRow("format 1.4") << "1";
}

void TestSave::saveThroughLink()
{
    // links/cat.kvl -> ../data/real.kvl: the file the link names is replaced and backed up
    // beside itself; the link stays a link.
    QFETCH(QString, type);
    // Every-save backups, so the first save through the link already makes a .bak.
    EcrireOption("SauvegardeLBK", "1");
    EcrireOption("SauvegardeLBK_1", "True");
    const QString data = env->newFolder("link-data-" + type);
    const QString links = env->newFolder("link-links-" + type);
    QVERIFY(writeAll(data + "real.kvl", "old"));
    // The target is relative to the links folder, so the link must be resolved from there to reach
    // the data folder.
    QVERIFY(QFile::link("../link-data-" + type + "/real.kvl", links + "cat.kvl"));
    Category c(newFolder(), links + "cat.kvl", type);
    ScriptedQuestions q;
    QVERIFY(SauverCategorie(&c.kvl, false, true));
    QVERIFY(q.asked.isEmpty());
    QCOMPARE(QFileInfo(links + "cat.kvl").symLinkTarget(), QFileInfo(data + "real.kvl").absoluteFilePath());
    QVERIFY(type == "2" ? isArchive(data + "real.kvl") : isFormat14(data + "real.kvl"));
    QCOMPARE(readAll(data + "real.kvl.bak"), QByteArray("old"));
    QCOMPARE(filesIn(links), QStringList{"cat.kvl"});
    // The backup lies beside the real file, and the links folder holds only the link.
    QCOMPARE(filesIn(data), (QStringList{"real.kvl", "real.kvl.bak"}));
}

void TestSave::fullDisk_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("room");       // bytes still free for the new file
    QTest::addColumn<int>("picture");    // size of an incompressible picture in the working folder
    QTest::newRow("format 1.4, small table") << "1" << 0 << 0;
    // 8192 free bytes cannot hold an archive that carries 65536 incompressible bytes. Format 1.4
    // gets no room at all.
    QTest::newRow("archive") << "2" << 8192 << 65536;
}

void TestSave::fullDisk()
{
    QFETCH(QString, type);
    QFETCH(int, room);
    QFETCH(int, picture);
    const QString dir = env->newFolder("full-" + type);
    FullDisk disk(dir);
    const QString file = dir + "cat.kvl";
    QVERIFY(writeAll(file, "old content"));
    Category c(newFolder(), file, type);
    if (picture) QVERIFY(writeAll(c.kvl.TmpFolder() + "photo.jpg", noise(picture)));
    ScriptedQuestions q;
    // The disk is filled only after the category and picture exist, leaving just room bytes for
    // the save.
    QVERIFY(disk.fill(room));
    const bool saved = SauverCategorie(&c.kvl, false, true);
    // Space is freed before any check, so a failing check never leaves the disk full.
    disk.release();
    QVERIFY(!saved);
    QCOMPARE(q.texts("message").size(), 1);
    QVERIFY2(q.texts("message")[0].startsWith(Msg(62) + "\nImpossible d'écrire « cat.kvl » : "), qPrintable(q.texts("message")[0]));
    QVERIFY(c.kvl.IlFautSauver());
    QCOMPARE(readAll(file), QByteArray("old content"));
    // No partial new file is left beside the original.
    QCOMPARE(filesIn(dir), QStringList{"cat.kvl"});
    QVERIFY(FichiersRecents().first() != file);
}

void TestSave::unreadablePicture()
{
    const QString dir = env->newFolder("unreadable");
    const QString work = newFolder();
    const QString file = dir + "cat.kvl";
    QVERIFY(writeAll(file, "old content"));
    QVERIFY(writeAll(work + "photo.jpg", "picture"));
    // No permission at all on the picture, so the archive writer cannot read it.
    QVERIFY(QFile::setPermissions(work + "photo.jpg", {}));

    // In a process that permissions bind; what goes wrong shows in the result.
    const int failed = Unprivileged::run({dir, work}, [&] {
        Category c(work, file);
        // Entry 1 names the unreadable picture, so the save has to read it.
        c.list.setTag(1, "photo.jpg");
        ScriptedQuestions q;
        WriterFeedback feedback;
        feedback.questions = &q;
        const bool saved = SauverCategorie(&c.kvl, false, true);
        const QStringList messages = q.texts("message");
        const bool told = messages.size() == 1 && messages[0].startsWith(Msg(62) + "\nImpossible de lire « photo.jpg » : ");
        return (saved ? 1 : 0) | (told ? 0 : 2) | (feedback.askedWhileWriting ? 4 : 0)
               | (c.kvl.IlFautSauver() ? 0 : 8);
    });
    QCOMPARE(failed, 0);
    QCOMPARE(readAll(file), QByteArray("old content"));
    QCOMPARE(filesIn(dir), QStringList{"cat.kvl"});
}

void TestSave::failureInsideSaveReported()
{
    const QString file = env->root() + QStringLiteral("exception.kvl");
    writeAll(file, "old content");
    Category c(newFolder(), file);
    ScriptedQuestions q;
    WriterFeedback feedback;
    // The throw stands for a writer that runs out of memory. The save must report it as message 62
    // with the low-memory cause.
    feedback.throws = true;
    QVERIFY(!SauverCategorie(&c.kvl, false, true));
    QCOMPARE(q.texts("message"), QStringList{Msg(62) + "\nMémoire insuffisante"});
    QVERIFY(c.kvl.IlFautSauver());
    QCOMPARE(readAll(file), QByteArray("old content"));
    // The exception must not leave the save-in-progress flag up.
    QVERIFY(!EnregistrementEnCours());
}

// The working folder's copy of the table is the table each save writes: written over an older,
// longer copy it is cut to its length; a copy that is a second name of another file is replaced,
// never written through.
void TestSave::workingCopyFollowsEachSave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("longer copy") << QStringLiteral("longer");
    QTest::newRow("hard link") << QStringLiteral("hardlink");
}

void TestSave::workingCopyFollowsEachSave()
{
    QFETCH(QString, kind);
    const QString folder = newFolder();
    // The working folder's copy of the table, which each version 2 save rewrites.
    const QString copy = folder + QStringLiteral("Korvalo.kvl");
    const QString other = env->root() + QStringLiteral("autre-") + kind;
    const QByteArray otherBytes(300000, 'x');
    writeAll(other, otherBytes);
    if (kind == u"longer") QVERIFY(QFile::copy(other, copy));
    else QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(copy).constData()), 0);

    Category c(folder, env->root() + QStringLiteral("copie-") + kind + QStringLiteral(".kvl"));
    QVERIFY(SauverFormat2(&c.kvl));
    const QByteArray table = TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2"));
    // The copy must equal the table's bytes exactly. With the longer copy, that means cut down
    // from 300000 bytes.
    QCOMPARE(readAll(copy), table);
    // The other file is untouched, so the hard-linked copy was replaced, not written through.
    QCOMPARE(readAll(other), otherBytes);

    // A second save writes over the copy the first one left.
    c.list.setText(1, QStringLiteral("Abbey"));
    // The change to entry 1 makes the second table differ, so a copy left stale by the first save
    // would fail the check.
    QVERIFY(SauverFormat2(&c.kvl));
    QCOMPARE(readAll(copy), TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2")));
}

QTEST_MAIN(TestSave)
#include "tst_save.moc"
