#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "Unprivileged.h"
#include "ccZip.h"

#include <QtTest>

#include <QRandomGenerator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "TestFiles.h"

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// Archives as other programs make them, built with libzip directly.
struct Crafted
{
    QByteArray name;            // raw bytes
    QByteArray data;
    zip_flags_t nameFlags = ZIP_FL_ENC_UTF_8;
    bool link = false;
    const char *password = nullptr;
};

bool craft(const QString &path, const QList<Crafted> &entries)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const Crafted &e : entries) {
        zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, e.nameFlags);
        if (i < 0) { zip_source_free(src); zip_discard(za); return false; }
        if (e.link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (e.password) zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, e.password);
    }
    return zip_close(za) == 0;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Leaves what a crash while the archive is being compressed leaves: a child process starts the
// save and dies half-way.
bool crashWhileCommitting(const QString &archive)
{
    QByteArray noise(1 << 21, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ccZip zip;
        zip.CreateNew(archive);
        int r = -1;
        zip.AddData("noise.bin", noise, &r);
        setProgressionArchive([](double fraction) {
            if (fraction > 0.3) ::_exit(0);
        });
        zip.Commit();
        ::_exit(1);
    }
    int status = -1;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestZip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void missingArchive();
    void writeAndList();
    void growExistingArchive();
    void olderArchiveNames();
    void decompressEmptyFolderDoesNothing();
    void unsafeEntriesSkipped();
    void linkAtDestinationNotFollowed();
    void damagedArchive();
    void encrypted_data();
    void encrypted();
    void failedCommitLeavesOldArchive();
    void unreadableFileRefusesArchive_data();
    void unreadableFileRefusesArchive();
    void crashLeftoversRemoved();
    void sizeLimits_data();
    void sizeLimits();

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_dir;
};

void TestZip::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void TestZip::init()
{
    static int n = 0;
    m_dir = m_env->newFolder(QStringLiteral("t%1").arg(++n));
    ccZip::setPasswordRefused(false);
    KvlSaveTesting::setFailBeforeReplace(false);
}

void TestZip::missingArchive()
{
    ccZip zip;
    zip.Level = 9;
    zip.Init(m_dir + "none.zip");
    QCOMPARE(zip.count(), 0);
    QVERIFY(zip.Comm().isEmpty());
    QCOMPARE(zip.Level, 5);
    QString name = "x";
    zip.GetFile(1, &name);
    QVERIFY(name.isEmpty());
}

void TestZip::writeAndList()
{
    QVERIFY(writeAll(m_dir + "été.jpg", "picture"));
    QVERIFY(writeAll(m_dir + "b.txt", "bbb"));
    const QString archive = m_dir + "out/a.kvl";
    QDir().mkpath(m_dir + "out");
    {
        ccZip zip;
        zip.CreateNew(archive);
        zip.setComm("Korvalo v2.2 by Belvarin");
        int r = -1;
        zip.AddFile(m_dir + "été.jpg", false, true, &r);
        QCOMPARE(r, 0);
        zip.AddFile(m_dir + "b.txt", false, true, &r);
        zip.AddFile(m_dir + "b.txt", false, true, &r);   // the same name twice: one entry
        zip.AddData("Korvalo.kvl", "table", &r);
        QCOMPARE(zip.count(), 3);
        QVERIFY(!QFile::exists(archive));   // written once, at commit
        QVERIFY(zip.Commit());
    }
    ccZip zip;
    zip.Init(archive);
    QCOMPARE(zip.Col(), (QStringList{"été.jpg", "b.txt", "Korvalo.kvl"}));
    QCOMPARE(zip.Comm(), QStringLiteral("Korvalo v2.2 by Belvarin"));
    QString name;
    zip.GetFile(3, &name);
    QCOMPARE(name, QStringLiteral("Korvalo.kvl"));
    zip.GetFile(0, &name);
    QVERIFY(name.isEmpty());
    zip.GetFile(4, &name);
    QVERIFY(name.isEmpty());
    const QString out = m_env->newFolder("writeAndList-out");
    int r = -1;
    zip.Decompress(out, QString(), &r);
    QCOMPARE(r, 0);
    QCOMPARE(readAll(out + "été.jpg"), QByteArray("picture"));
    QCOMPARE(readAll(out + "Korvalo.kvl"), QByteArray("table"));
    QVERIFY(QFileInfo(archive).permissions() & QFile::ReadOwner);
    QVERIFY(QDir(m_dir + "out").entryList(QDir::Files | QDir::Hidden) == QStringList{"a.kvl"});
}

void TestZip::growExistingArchive()
{
    const QString archive = m_dir + "g.zip";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    QVERIFY(writeAll(m_dir + "new.txt", "new"));
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    zip.AddFile(m_dir + "new.txt", false, true, &r);
    QVERIFY(zip.Commit());
    zip.Init(archive);
    QCOMPARE(zip.Col(), (QStringList{"old.txt", "new.txt"}));
}

void TestZip::olderArchiveNames()
{
    // Names without the UTF-8 flag are in the DOS code page: "été" is 82 74 82 there.
    const QString archive = m_dir + "dos.zip";
    QVERIFY(craft(archive, {{"\x82t\x82.jpg", "p", ZIP_FL_ENC_CP437}}));
    ccZip zip;
    zip.Init(archive);
    QCOMPARE(zip.Col(), QStringList{"été.jpg"});
    int r = -1;
    zip.Decompress(m_dir + "out", QString(), &r);
    QCOMPARE(r, 0);
    QVERIFY(QFile::exists(m_dir + "out/été.jpg"));
}

void TestZip::decompressEmptyFolderDoesNothing()
{
    const QString archive = m_dir + "a.zip";
    QVERIFY(craft(archive, {{"a.txt", "a"}}));
    const QStringList before = filesIn(QDir::currentPath());
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    zip.Decompress(QString(), QString(), &r);
    QCOMPARE(r, 1);
    QCOMPARE(filesIn(QDir::currentPath()), before);
    QCOMPARE(filesIn(m_dir), QStringList{"a.zip"});
}

void TestZip::unsafeEntriesSkipped()
{
    const QString archive = m_dir + "evil.zip";
    QVERIFY(craft(archive, {{"../evil.txt", "x"}, {"sub/inner.txt", "x"}, {"/abs.txt", "x"}, {"C:drive.txt", "x"},
                            {"back\\slash.txt", "x"}, {"..", "x"}, {"dir/", ""}, {"link", "/etc/passwd", ZIP_FL_ENC_UTF_8, true},
                            {"ok.txt", "fine"}}));
    const QString out = m_dir + "w/cat1/";
    QDir().mkpath(out);
    ccZip zip;
    zip.Init(archive);
    QCOMPARE(zip.count(), 9);
    int r = -1;
    zip.Decompress(out, QString(), &r);
    QCOMPARE(r, 1);
    QCOMPARE(filesIn(out), QStringList{"ok.txt"});
    QCOMPARE(filesIn(m_dir + "w"), QStringList{"cat1"});
    QCOMPARE(filesIn(m_dir), (QStringList{"evil.zip", "w"}));
}

void TestZip::linkAtDestinationNotFollowed()
{
    const QString archive = m_dir + "a.zip";
    QVERIFY(craft(archive, {{"pic.jpg", "new"}}));
    QVERIFY(writeAll(m_dir + "outside.txt", "keep"));
    QDir().mkpath(m_dir + "cat2");
    QVERIFY(QFile::link(m_dir + "outside.txt", m_dir + "cat2/pic.jpg"));
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    zip.Decompress(m_dir + "cat2", QString(), &r);
    QCOMPARE(r, 0);
    QCOMPARE(readAll(m_dir + "outside.txt"), QByteArray("keep"));
    QVERIFY(!QFileInfo(m_dir + "cat2/pic.jpg").isSymLink());
    QCOMPARE(readAll(m_dir + "cat2/pic.jpg"), QByteArray("new"));
}

void TestZip::damagedArchive()
{
    QVERIFY(writeAll(m_dir + "bad.zip", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'z')));
    ccZip zip;
    zip.Init(m_dir + "bad.zip");
    QCOMPARE(zip.count(), 0);
    int r = -1;
    zip.Decompress(m_dir + "out", QString(), &r);
    QVERIFY(r >= 2);
}

void TestZip::encrypted_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("asked");
    QTest::newRow("right password") << QStringList{"secret"} << true << 1;
    QTest::newRow("wrong then right") << QStringList{"nope", "secret"} << true << 2;
    QTest::newRow("empty answer, not asked again") << QStringList{""} << false << 1;
    QTest::newRow("cancelled") << QStringList{QString()} << false << 1;
}

void TestZip::encrypted()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    QFETCH(int, asked);
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without encryption");
    const QString archive = m_dir + "crypt.zip";
    QVERIFY(craft(archive, {{"Korvalo.kvl", "table", ZIP_FL_ENC_UTF_8, false, "secret"},
                            {"pic.jpg", "picture", ZIP_FL_ENC_UTF_8, false, "secret"}}));
    ScriptedQuestions q;
    for (const QString &a : answers) q.platformInputAnswers.enqueue(a);
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    zip.Decompress(m_dir + "out", QString(), &r);
    QCOMPARE(q.asked.size(), asked);
    QCOMPARE(q.asked.first().kind, QStringLiteral("platformInput"));
    QCOMPARE(q.asked.first().title, QStringLiteral("Fichier Crypté"));
    QCOMPARE(q.asked.first().text,
             QStringLiteral("Veuillez entrer le mot de passe!\n\nAvertissement : Si vous réenregistrez cette "
                            "catégorie, le mot de passe ne sera pas concervé."));
    if (opens) {
        QCOMPARE(r, 0);
        QCOMPARE(readAll(m_dir + "out/Korvalo.kvl"), QByteArray("table"));
        QCOMPARE(readAll(m_dir + "out/pic.jpg"), QByteArray("picture"));
    } else {
        QVERIFY(r >= 2);
        QVERIFY(ccZip::passwordRefused());
        QVERIFY(!QFile::exists(m_dir + "out/Korvalo.kvl"));
    }
}

void TestZip::failedCommitLeavesOldArchive()
{
    const QString archive = m_dir + "keep.zip";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    const QByteArray before = readAll(archive);
    ccZip zip;
    zip.CreateNew(archive);
    int r = -1;
    zip.AddData("Korvalo.kvl", "new", &r);
    KvlSaveTesting::setFailBeforeReplace(true);
    QVERIFY(!zip.Commit());
    KvlSaveTesting::setFailBeforeReplace(false);
    QCOMPARE(readAll(archive), before);
    QCOMPARE(filesIn(m_dir), QStringList{"keep.zip"});
}

void TestZip::unreadableFileRefusesArchive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no read permission") << "denied";
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("gone since listed") << "missing";
}

void TestZip::unreadableFileRefusesArchive()
{
    // An archive written without one of its files would lose it at the next opening.
    QFETCH(QString, kind);
    const QString archive = m_dir + "keep.kvl";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    const QByteArray before = readAll(archive);
    const QString bad = m_dir + "photo.jpg";
    if (kind == "denied") {
        QVERIFY(writeAll(bad, "picture"));
        QVERIFY(QFile::setPermissions(bad, {}));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    }
    QVERIFY(writeAll(m_dir + "good.txt", "good"));

    // In a process that permissions bind; the steps that go wrong show in the result.
    const int failed = Unprivileged::run({m_dir}, [&] {
        ccZip zip;
        zip.CreateNew(archive);
        int r = -1, added = -1, good = -1;
        zip.AddData("Korvalo.kvl", "table", &added);
        zip.AddFile(bad, false, true, &r);
        zip.AddFile(m_dir + "good.txt", false, true, &good);
        const bool committed = zip.Commit();
        return (added == 0 ? 0 : 1) | (r == 18 ? 0 : 2) | (good == 0 ? 0 : 4) | (committed ? 8 : 0)
               | (zip.lastError().contains("« photo.jpg »") ? 0 : 16);
    });
    QCOMPARE(failed, 0);
    QCOMPARE(readAll(archive), before);
    QVERIFY(!filesIn(m_dir).join(u' ').contains("kvlsave"));
}

void TestZip::crashLeftoversRemoved()
{
    const QString archive = m_dir + "keep.kvl";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    QVERIFY(crashWhileCommitting(archive));
    QVERIFY(crashWhileCommitting(m_dir + "other.kvl"));
    const QStringList afterCrash = filesIn(m_dir);
    const auto leftoversOf = [](const QStringList &files, const QString &name) {
        return files.filter(QRegularExpression("^\\." + QRegularExpression::escape(name) + "\\."));
    };
    QVERIFY(!leftoversOf(afterCrash, "keep.kvl").isEmpty());
    QVERIFY(!leftoversOf(afterCrash, "other.kvl").isEmpty());
    QVERIFY(!afterCrash.contains("other.kvl"));

    ccZip zip;
    zip.CreateNew(archive);
    int r = -1;
    zip.AddData("Korvalo.kvl", "table", &r);
    QVERIFY(zip.Commit());
    const QStringList after = filesIn(m_dir);
    QVERIFY(leftoversOf(after, "keep.kvl").isEmpty());
    QCOMPARE(leftoversOf(after, "other.kvl"), leftoversOf(afterCrash, "other.kvl"));
    QVERIFY(after.contains("keep.kvl"));
}

QTEST_MAIN(TestZip)
void TestZip::sizeLimits_data()
{
    QTest::addColumn<qint64>("freeSpace");
    QTest::addColumn<qint64>("tableLimit");   // -1: none
    QTest::addColumn<qint64>("declared");     // -1: the true size of "a.txt"
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("kept");
    // "a.txt" and "b.txt" inflate to 1000 bytes each, "Korvalo.kvl" to 10.
    const qint64 kPlenty = qint64(1) << 30;
    QTest::newRow("room for all") << qint64(2010) << qint64(-1) << qint64(-1) << 0
                                  << QStringList{"Korvalo.kvl", "a.txt", "b.txt"};
    QTest::newRow("no room for the second") << qint64(1500) << qint64(-1) << qint64(-1) << 2
                                            << QStringList{"a.txt"};
    QTest::newRow("no room at all") << qint64(0) << qint64(-1) << qint64(-1) << 2 << QStringList{};
    QTest::newRow("table over its limit") << kPlenty << qint64(9) << qint64(-1) << 2 << QStringList{"a.txt", "b.txt"};
    QTest::newRow("more than declared") << kPlenty << qint64(-1) << qint64(10) << 2 << QStringList{};
}

void TestZip::sizeLimits()
{
    QFETCH(qint64, freeSpace);
    QFETCH(qint64, tableLimit);
    QFETCH(qint64, declared);
    QFETCH(int, result);
    QFETCH(QStringList, kept);
    const QString archive = m_dir + "big.zip";
    QVERIFY(craft(archive, {{"a.txt", QByteArray(1000, 'a')}, {"b.txt", QByteArray(1000, 'b')},
                            {"Korvalo.kvl", "[FileInfo]"}}));
    if (declared >= 0) QVERIFY(TestFiles::declareFirstEntrySize(archive, quint32(declared)));
    const QString out = m_dir + "cat1/";
    QDir().mkpath(out);
    ccZip::setFreeSpaceForTesting(freeSpace);
    ccZip zip;
    zip.Init(archive);
    if (tableLimit >= 0) zip.setEntryLimit("Korvalo.kvl", tableLimit);
    int r = -1;
    zip.Decompress(out, QString(), &r);
    ccZip::setFreeSpaceForTesting(-1);
    QCOMPARE(r, result);
    QCOMPARE(filesIn(out), kept);
}

#include "tst_zip.moc"
