/*
 * Tests of the zip archive class: writing and reading entries, adding to an existing archive,
 * extracting archives built directly with libzip, password prompts, saves that fail or crash,
 * limits on extracted sizes, and the parallel deflate that compresses a table in blocks before the
 * archive is written. The helpers build archives with libzip, list folders, kill a save half-way
 * in a child process, and check deflate output with zlib and libzip. init gives each test, and
 * each data row, a new folder and clears the process-wide switches that some tests turn on. The
 * progress callback, the free-space override and the deflate failure injection are also
 * process-wide, so each test that sets one clears it right after the call it affects.
 */
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "Unprivileged.h"
#include "DeflateParallele.h"
#include "AtomicFile.h"
#include "BlocOctets.h"
#include "ccZip.h"

#include <QtTest>

#include <QRandomGenerator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include "TestFiles.h"

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// Archives as other programs make them, built with libzip directly.
struct Crafted
{
    // Passed to libzip unchanged; nameFlags tells libzip which encoding these bytes are in.
    QByteArray name;            // raw bytes
    QByteArray data;
    zip_flags_t nameFlags = ZIP_FL_ENC_UTF_8;
    // When true, the entry is marked as a Unix symbolic link, and data becomes its target.
    bool link = false;
    // When set, the entry is encrypted with AES-256 under this password.
    const char *password = nullptr;
};

// Writes a new archive at path, replacing any file there; returns false if the open, any add or
// the final close fails.
bool craft(const QString &path, const QList<Crafted> &entries)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const Crafted &e : entries) {
        // With freep 0, libzip reads e.data from the caller's buffer when it writes at zip_close,
        // so entries must outlive that call; it does, since it is held for the whole function.
        zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, e.nameFlags);
        // A source that zip_file_add rejects is still ours to free; zip_discard then drops the
        // archive so no partial file is written.
        if (i < 0) { zip_source_free(src); zip_discard(za); return false; }
        // The upper 16 bits of the external attributes hold the Unix mode, so S_IFLNK | 0777 makes
        // extractors treat the entry as a symbolic link.
        if (e.link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (e.password) zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, e.password);
    }
    // libzip writes everything here, so a write failure shows only in this result.
    return zip_close(za) == 0;
}

// Sorted by name and including hidden entries and subfolders, so dot-prefixed temporaries and
// created folders show up when lists are compared.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Leaves what a crash while the archive is being compressed leaves: a child process starts the
// save and dies half-way.
bool crashWhileCommitting(const QString &archive)
{
    // 2 MiB of random bytes, so the commit has enough data to report progress before it ends.
    QByteArray noise(1 << 21, Qt::Uninitialized);
    // fillRange counts 32-bit words: 2^21 / 4 = 524288 words fill every byte.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // The child does the save; _exit skips destructors and exit handlers, so what it leaves on
    // disk is what a crash would leave.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ccZip zip;
        zip.CreateNew(archive);
        int r = -1;
        zip.AddData("noise.bin", noise, &r);
        // Once progress passes 30%, the child quits mid-commit with status 0, the status the
        // parent checks for.
        setProgressionArchive([](double fraction) {
            if (fraction > 0.3) ::_exit(0);
        });
        // Reached only if Commit returns before progress passes 0.3; status 1 then makes the
        // helper return false.
        zip.Commit();
        ::_exit(1);
    }
    int status = -1;
    // True only if the fork worked, the child was reaped and it exited normally with 0, which only
    // the progress callback does.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The raw deflate stream inflated whole: empty (with *ended false) when it does not end, or
// ends before its last byte.
QByteArray inflateRaw(const std::vector<QByteArray> &blocks, bool *ended)
{
    // Negative window bits select a raw deflate stream, with no zlib header or trailer, as stored
    // in zip entries.
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    QByteArray out;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    int ret = Z_OK;
    // Blocks are fed one after another into a single inflate stream, so a block decodes only if it
    // continues the stream left by the block before it.
    for (size_t i = 0; i < blocks.size() && ret == Z_OK; ++i) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(blocks[i].constData()));
        z.avail_in = uInt(blocks[i].size());
        // Output is drained in 64 KiB chunks until this block's input is used up or the stream
        // ends or fails.
        while (ret == Z_OK && z.avail_in > 0) {
            z.next_out = reinterpret_cast<Bytef *>(buf.data());
            z.avail_out = uInt(buf.size());
            ret = inflate(&z, Z_NO_FLUSH);
            out.append(buf.constData(), buf.size() - qsizetype(z.avail_out));
            if (ret == Z_BUF_ERROR) ret = Z_OK;   // no progress: more input wanted
        }
        // The stream must end exactly with the last block.
        if (ret == Z_STREAM_END && (z.avail_in > 0 || i + 1 != blocks.size())) ret = Z_DATA_ERROR;
    }
    // Frees the zlib state on every path.
    inflateEnd(&z);
    *ended = ret == Z_STREAM_END;
    // A failed stream returns empty, so a non-empty input compares unequal; for empty input the
    // caller checks ended as well.
    return *ended ? out : QByteArray();
}

// Text like a table's, with repeats reaching far back (so a block that referred to input it was
// not primed with would inflate wrong), or noise that deflate cannot shrink.
QByteArray sample(qsizetype size, bool noise)
{
    // Seeded with the size, so the same size always gives the same bytes.
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(size);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = noise ? char(gen.generate()) : i >= 20000 && (i / 7) % 3 ? b[i - 20000] : char('a' + gen.bounded(26));
    return b;
}

// The bytes cut into pieces at the given sizes (the rest in a last piece), empty pieces kept.
std::vector<QByteArray> cut(const QByteArray &all, const QList<qsizetype> &sizes)
{
    // mid() returns fewer bytes past the end, so at moves by what was taken: 10 bytes cut at {4,
    // 0, 20} give 4 bytes, an empty piece, 6 bytes and an empty last piece.
    std::vector<QByteArray> pieces;
    qsizetype at = 0;
    for (qsizetype n : sizes) {
        pieces.push_back(all.mid(at, n));
        at += pieces.back().size();
    }
    pieces.push_back(all.mid(at));
    return pieces;
}

// An archive read back by libzip: each entry's name, method and inflated bytes, checked
// against the CRC it declares.
struct ReadEntry
{
    QString name;
    int method = -1;
    QByteArray data;
    bool crcRight = false;
};

// ZIP_CHECKCONS makes an inconsistent archive fail to open, which gives an empty list; reading
// stops at the first entry that cannot be stat'ed.
QList<ReadEntry> readWithLibzip(const QString &path)
{
    QList<ReadEntry> entries;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) break;
        // The buffer is sized from the uncompressed size the entry declares.
        ReadEntry e{QString::fromUtf8(st.name), int(st.comp_method), QByteArray(qsizetype(st.size), Qt::Uninitialized)};
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        // True only if the full declared size was read.
        const bool read = zf && zip_fread(zf, e.data.data(), st.size) == zip_int64_t(st.size);
        char extra = 0;
        // Reading to the end makes libzip check the CRC.
        e.crcRight = read && zip_fread(zf, &extra, 1) == 0
                     && crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())) == st.crc;
        // Closed whenever it was opened, even if the read fell short.
        if (zf) zip_fclose(zf);
        entries.append(e);
    }
    // Opened read-only, so it is closed without writing anything.
    zip_discard(za);
    return entries;
}

} // namespace

// Each test slot runs in a new folder that init prepares.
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
    void runningSaveKeepsItsFiles();
    void sizeLimits_data();
    void sizeLimits();
    void tableDeclaredFarTooLarge();
    void parallelDeflate_data();
    void parallelDeflate();
    void parallelDeflateFailure_data();
    void parallelDeflateFailure();
    void deflatedAheadReadBack();

private:
    // Created once for the whole run; it hands out the test folders.
    std::unique_ptr<TestEnv> m_env;
    // The current test's folder; names are appended to it directly, so it ends with a separator.
    QString m_dir;
};

void TestZip::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void TestZip::init()
{
    // The counter is static, so each test function and each data row gets its own folder, t1, t2
    // and so on.
    static int n = 0;
    m_dir = m_env->newFolder(QStringLiteral("t%1").arg(++n));
    // Cleared before every test, because a failing check returns before a test can clear these
    // itself.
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
    // Init resets the level to 5 even though 9 was set before it.
    QCOMPARE(zip.Level, 5);
    QString name = "x";
    // With no entries, index 1 is out of range and the name comes back empty.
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
    // Entries are kept in the order they were added, with b.txt listed once.
    QCOMPARE(zip.Col(), (QStringList{"été.jpg", "b.txt", "Korvalo.kvl"}));
    QCOMPARE(zip.Comm(), QStringLiteral("Korvalo v2.2 by Belvarin"));
    QString name;
    // Indices start at 1: 3 gives the third entry, while 0 and 4 are out of range and clear the
    // name.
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
    // After the commit, the owner can read the archive and no temporary is left next to it.
    QVERIFY(QFileInfo(archive).permissions() & QFile::ReadOwner);
    QVERIFY(QDir(m_dir + "out").entryList(QDir::Files | QDir::Hidden) == QStringList{"a.kvl"});
}

void TestZip::growExistingArchive()
{
    const QString archive = m_dir + "g.zip";
    // Made with libzip so the reader is tested on an archive it did not write.
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    QVERIFY(writeAll(m_dir + "new.txt", "new"));
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    // Adding after Init keeps the old entries and puts the new one last.
    zip.AddFile(m_dir + "new.txt", false, true, &r);
    QVERIFY(zip.Commit());
    // Opened again to read back what the commit wrote.
    zip.Init(archive);
    QCOMPARE(zip.Col(), (QStringList{"old.txt", "new.txt"}));
}

void TestZip::olderArchiveNames()
{
    // Names without the UTF-8 flag are in the DOS code page: "été" is 82 74 82 there.
    const QString archive = m_dir + "dos.zip";
    // ZIP_FL_ENC_CP437 writes the bytes as given, without the UTF-8 flag.
    QVERIFY(craft(archive, {{"\x82t\x82.jpg", "p", ZIP_FL_ENC_CP437}}));
    ccZip zip;
    zip.Init(archive);
    QCOMPARE(zip.Col(), QStringList{"été.jpg"});
    int r = -1;
    // Extraction uses the decoded name.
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
    // An empty destination gives result 1 and writes nothing to the working directory or next to
    // the archive.
    zip.Decompress(QString(), QString(), &r);
    QCOMPARE(r, 1);
    QCOMPARE(filesIn(QDir::currentPath()), before);
    QCOMPARE(filesIn(m_dir), QStringList{"a.zip"});
}

void TestZip::unsafeEntriesSkipped()
{
    const QString archive = m_dir + "evil.zip";
    // Nine entries: only ok.txt is a plain name; the others hold a parent step, a folder part, an
    // absolute path, a drive letter, a backslash, a lone "..", a folder entry and a symbolic link.
    QVERIFY(craft(archive, {{"../evil.txt", "x"}, {"sub/inner.txt", "x"}, {"/abs.txt", "x"}, {"C:drive.txt", "x"},
                            {"back\\slash.txt", "x"}, {"..", "x"}, {"dir/", ""}, {"link", "/etc/passwd", ZIP_FL_ENC_UTF_8, true},
                            {"ok.txt", "fine"}}));
    const QString out = m_dir + "w/cat1/";
    QDir().mkpath(out);
    ccZip zip;
    zip.Init(archive);
    // count() lists all nine, including those that extraction will skip.
    QCOMPARE(zip.count(), 9);
    int r = -1;
    zip.Decompress(out, QString(), &r);
    QCOMPARE(r, 1);
    // Only ok.txt is written, with no sub folder, and nothing lands in the folders above it.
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
    // A symbolic link already sits where the entry will be written, pointing outside the folder.
    QVERIFY(QFile::link(m_dir + "outside.txt", m_dir + "cat2/pic.jpg"));
    ccZip zip;
    zip.Init(archive);
    int r = -1;
    zip.Decompress(m_dir + "cat2", QString(), &r);
    QCOMPARE(r, 0);
    QCOMPARE(readAll(m_dir + "outside.txt"), QByteArray("keep"));
    // The link is replaced by a regular file holding the entry, and the file it pointed to keeps
    // its content.
    QVERIFY(!QFileInfo(m_dir + "cat2/pic.jpg").isSymLink());
    QCOMPARE(readAll(m_dir + "cat2/pic.jpg"), QByteArray("new"));
}

void TestZip::damagedArchive()
{
    // A local-header signature followed by 200 filler bytes, with no end record, so nothing can be
    // listed.
    QVERIFY(writeAll(m_dir + "bad.zip", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'z')));
    ccZip zip;
    zip.Init(m_dir + "bad.zip");
    QCOMPARE(zip.count(), 0);
    int r = -1;
    zip.Decompress(m_dir + "out", QString(), &r);
    // Extracting an archive that did not open gives a result of 2 or more.
    QVERIFY(r >= 2);
}

void TestZip::encrypted_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("asked");
    QTest::newRow("right password") << QStringList{"secret"} << true << 1;
    QTest::newRow("wrong then right") << QStringList{"nope", "secret"} << true << 2;
    // An empty answer is a refusal and the prompt is not shown again; a null QString stands for
    // cancel.
    QTest::newRow("empty answer, not asked again") << QStringList{""} << false << 1;
    QTest::newRow("cancelled") << QStringList{QString()} << false << 1;
}

void TestZip::encrypted()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    QFETCH(int, asked);
    // libzip may be built without AES support.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without encryption");
    const QString archive = m_dir + "crypt.zip";
    // Both entries use the same password, so one accepted answer opens both: "right password"
    // expects one prompt, not two.
    QVERIFY(craft(archive, {{"Korvalo.kvl", "table", ZIP_FL_ENC_UTF_8, false, "secret"},
                            {"pic.jpg", "picture", ZIP_FL_ENC_UTF_8, false, "secret"}}));
    ScriptedQuestions q;
    // Each prompt takes the next queued answer.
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
        // A refusal sets a static flag, which init clears for the next test.
        QVERIFY(ccZip::passwordRefused());
        QVERIFY(!QFile::exists(m_dir + "out/Korvalo.kvl"));
    }
}

void TestZip::failedCommitLeavesOldArchive()
{
    const QString archive = m_dir + "keep.zip";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    const QByteArray before = readAll(archive);
    {
        ccZip zip;
        zip.CreateNew(archive);
        int r = -1;
        zip.AddData("Korvalo.kvl", "new", &r);
        // Makes the commit fail just before the new archive would replace the old one.
        KvlSaveTesting::setFailBeforeReplace(true);
        QVERIFY(!zip.Commit());
        KvlSaveTesting::setFailBeforeReplace(false);
    }
    QCOMPARE(readAll(archive), before);
    // The old bytes stay and no temporary is left behind.
    QCOMPARE(filesIn(m_dir), QStringList{"keep.zip"});

    // The deflate done before the archive is written fails: on one block of a small table, on
    // a block in the middle of a large one (the others on their threads), out of memory or in zlib.
    using DeflateParallele::Echec;
    const struct
    {
        qsizetype size;
        int block;
        Echec echec;
        const char *cause;
    } cases[] = {{3, 0, Echec::Zlib, "la compression a échoué"},
                 {3, 0, Echec::Memoire, "Mémoire insuffisante"},
                 {8 << 20, 5, Echec::Memoire, "Mémoire insuffisante"},
                 {8 << 20, 17, Echec::Zlib, "la compression a échoué"}};
    for (const auto &c : cases) {
        ccZip zip;
        zip.CreateNew(archive);
        int r = -1;
        zip.AddData("Korvalo.kvl", sample(c.size, false), &r);
        QCOMPARE(r, 0);
        // Cleared right after Commit, before any check can return, so later cases compress
        // normally.
        DeflateParalleleTesting::setEchecAuBloc(c.block, c.echec);
        const bool committed = zip.Commit();
        DeflateParalleleTesting::setEchecAuBloc(-1, Echec::Aucun);
        QVERIFY(!committed);
        // The message names the archive in « » quotes and gives the cause.
        QVERIFY2(zip.lastError().contains("« keep.zip »") && zip.lastError().contains(QString::fromUtf8(c.cause)),
                 qPrintable(zip.lastError()));
        QCOMPARE(readAll(archive), before);
        QCOMPARE(filesIn(m_dir), QStringList{"keep.zip"});
    }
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
        // No permission bits at all, so an unprivileged reader cannot open it.
        QVERIFY(QFile::setPermissions(bad, {}));
    } else if (kind == "pipe") {
        // A named pipe in place of the picture; the "missing" case never creates the file.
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
        // Each failed expectation sets its own bit: 1 the data was not added, 2 the bad file's
        // result was not 18, 4 good.txt was not added, 8 the commit succeeded, 16 the message does
        // not name photo.jpg; 0 means all held.
        return (added == 0 ? 0 : 1) | (r == 18 ? 0 : 2) | (good == 0 ? 0 : 4) | (committed ? 8 : 0)
               | (zip.lastError().contains("« photo.jpg »") ? 0 : 16);
    });
    QCOMPARE(failed, 0);
    QCOMPARE(readAll(archive), before);
    // No save temporary, whose names contain "kvlsave", is left.
    QVERIFY(!filesIn(m_dir).join(u' ').contains("kvlsave"));
}

void TestZip::crashLeftoversRemoved()
{
    const QString archive = m_dir + "keep.kvl";
    QVERIFY(craft(archive, {{"old.txt", "old"}}));
    // One crashed save over an existing archive and one for an archive that does not exist yet.
    QVERIFY(crashWhileCommitting(archive));
    QVERIFY(crashWhileCommitting(m_dir + "other.kvl"));
    const QStringList afterCrash = filesIn(m_dir);
    const auto leftoversOf = [](const QStringList &files, const QString &name) {
        // Left-overs of a save start with a dot, the archive's name, then another dot.
        return files.filter(QRegularExpression("^\\." + QRegularExpression::escape(name) + "\\."));
    };
    QVERIFY(!leftoversOf(afterCrash, "keep.kvl").isEmpty());
    QVERIFY(!leftoversOf(afterCrash, "other.kvl").isEmpty());
    // The crash did not create other.kvl.
    QVERIFY(!afterCrash.contains("other.kvl"));

    ccZip zip;
    zip.CreateNew(archive);
    int r = -1;
    zip.AddData("Korvalo.kvl", "table", &r);
    // A later save of keep.kvl clears its own left-overs and leaves those of other.kvl as they
    // were.
    QVERIFY(zip.Commit());
    const QStringList after = filesIn(m_dir);
    QVERIFY(leftoversOf(after, "keep.kvl").isEmpty());
    QCOMPARE(leftoversOf(after, "other.kvl"), leftoversOf(afterCrash, "other.kvl"));
    QVERIFY(after.contains("keep.kvl"));
}

// Another replace of the same file looks for left-overs while an archive is being written: in the
// middle of libzip's writing, and after libzip has renamed its temporary over ours. The running
// save holds its files locked, so it finishes whole.
void TestZip::runningSaveKeepsItsFiles()
{
    const QString archive = m_dir + "running.kvl";
    QByteArray noise(1 << 21, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Names of this archive's save temporaries start with this prefix.
    const QString prefix = ".running.kvl.kvlsave-";
    QStringList seen;
    bool looked = false;
    // Starts a second save's temporary for the same archive, as another replace would, then
    // records the temporaries present.
    const auto lookFromElsewhere = [&] {
        const AtomicFile::TempFile other(archive);
        seen += filesIn(m_dir).filter(prefix);
    };
    ccZip zip;
    zip.CreateNew(archive);
    int r = -1;
    zip.AddData("noise.bin", noise, &r);
    // libzip's temporary is ours with a dot and six word characters added.
    const QRegularExpression libzipOwn("^\\.running\\.kvl\\.kvlsave-\\w{6}\\.\\w{6}$");
    // Looks once, on the first progress report after libzip's temporary has appeared.
    setProgressionArchive([&](double) {
        if (!looked && !filesIn(m_dir).filter(libzipOwn).isEmpty()) {
            looked = true;
            lookFromElsewhere();
        }
    });
    // Called just before the replace; returning true lets it go ahead.
    zip.setBeforeReplace([&](QString *) {
        lookFromElsewhere();
        return true;
    });
    const bool committed = zip.Commit();
    // Cleared so that no later progress report calls this lambda, which refers to this test's
    // locals.
    setProgressionArchive({});
    QVERIFY2(committed, qPrintable(zip.lastError()));
    QVERIFY(looked);
    // Mid-way: ours and libzip's (with the other replace's own); before the rename: ours alone.
    QCOMPARE(seen.filter(libzipOwn).size(), 1);
    // Five names across the two looks, one of them libzip's.
    QCOMPARE(seen.size(), 5);
    // After the commit no temporary with the prefix remains.
    QVERIFY(filesIn(m_dir).filter(prefix).isEmpty());
    ccZip back;
    back.Init(archive);
    QCOMPARE(back.Col(), QStringList{"noise.bin"});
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
    // 2010 = 1000 + 1000 + 10, just enough for all three.
    QTest::newRow("room for all") << qint64(2010) << qint64(-1) << qint64(-1) << 0
                                  << QStringList{"Korvalo.kvl", "a.txt", "b.txt"};
    // a.txt takes 1000 of 1500; b.txt would bring the total to 2000, so neither it nor the table
    // after it is kept.
    QTest::newRow("no room for the second") << qint64(1500) << qint64(-1) << qint64(-1) << 2
                                            << QStringList{"a.txt"};
    QTest::newRow("no room at all") << qint64(0) << qint64(-1) << qint64(-1) << 2 << QStringList{};
    // The table, "[FileInfo]", is 10 bytes, one over the limit of 9; the other two files are
    // written.
    QTest::newRow("table over its limit") << kPlenty << qint64(9) << qint64(-1) << 2 << QStringList{"a.txt", "b.txt"};
    // a.txt declares 10 bytes but inflates to 1000, and nothing is kept.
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
    // Rewrites the size declared for a.txt, the first entry.
    if (declared >= 0) QVERIFY(TestFiles::declareFirstEntrySize(archive, quint32(declared)));
    const QString out = m_dir + "cat1/";
    QDir().mkpath(out);
    // Replaces the measured free space; set back to -1 before any check can return.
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

// A table of a few bytes declaring a gigabyte reads as the bytes it holds (its checksum holds),
// and the room taken for it is what a deflate stream of its size could give, not the gigabyte.
void TestZip::tableDeclaredFarTooLarge()
{
    const QString archive = m_dir + "gonfle.zip";
    // 4000 repeated bytes compress well, so libzip stores the entry deflated.
    const QByteArray table = "[FileInfo]\r\nType=KVL FILE\r\n" + QByteArray(4000, 'x');   // deflated
    QVERIFY(craft(archive, {{"Korvalo.kvl", table}}));
    QVERIFY(TestFiles::declareFirstEntrySize(archive, quint32(1) << 30));
    const QString out = m_dir + "gonfle/";
    QDir().mkpath(out);
    // 4 GiB of free space, so the declared gigabyte alone would fit.
    ccZip::setFreeSpaceForTesting(qint64(4) << 30);
    ccZip zip;
    zip.Init(archive);
    // The table is held in memory and handed over by takeKept instead of being read back from
    // disk.
    zip.setKeptInMemory("Korvalo.kvl");
    int r = -1;
    zip.Decompress(out, QString(), &r);
    ccZip::setFreeSpaceForTesting(-1);
    QCOMPARE(r, 0);
    const std::shared_ptr<BlocOctets> kept = zip.takeKept();
    QVERIFY(kept);
    // Only the used bytes are compared; the capacity can be larger.
    QCOMPARE(QByteArray(kept->data(), qsizetype(kept->used)), table);
    QVERIFY2(kept->capacity() <= BlocOctets::kHugePage, qPrintable(QString::number(kept->capacity())));
}

void TestZip::parallelDeflate_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<QList<qsizetype>>("pieces");   // sizes of the first pieces, the rest after
    // Passed as the block size in parallelDeflate, so the cases sit just below, at and above block
    // boundaries.
    const qsizetype b = 64 * 1024;   // the block size of these cases
    QTest::newRow("empty") << qsizetype(0) << false << QList<qsizetype>{};
    QTest::newRow("one byte") << qsizetype(1) << false << QList<qsizetype>{};
    QTest::newRow("block - 1") << b - 1 << false << QList<qsizetype>{};
    QTest::newRow("one block") << b << false << QList<qsizetype>{};
    QTest::newRow("block + 1") << b + 1 << false << QList<qsizetype>{};
    // Block boundaries fall inside pieces and next to an empty one; the last piece is 3b + 5 - (b
    // + 15) = 2b - 10 bytes.
    QTest::newRow("priming across pieces") << 3 * b + 5 << false << QList<qsizetype>{b - 10, 0, 20, 5};
    // 41 blocks, enough for several threads; the pieces are 100, 13b, 0 and 7b + 1 bytes, with 20b
    // - 98 left for the last.
    QTest::newRow("on threads") << 40 * b + 3 << false << QList<qsizetype>{100, 13 * b, 0, 7 * b + 1};
    // Random bytes, cut half-way through the first block.
    QTest::newRow("noise on threads") << 20 * b + 1 << true << QList<qsizetype>{b / 2};
}

void TestZip::parallelDeflate()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, noise);
    QFETCH(QList<qsizetype>, pieces);
    const QByteArray input = sample(size, noise);
    QList<double> reported;
    DeflateParallele::Flux flux;
    // Level 5 and 64 KiB blocks; each block reports its progress to the lambda.
    const auto e = DeflateParallele::Comprimer(cut(input, pieces), 5, &flux, [&](double f) { reported << f; }, 64 * 1024);
    QCOMPARE(int(e), int(DeflateParallele::Echec::Aucun));
    bool ended = false;
    // The blocks together are one raw deflate stream that ends exactly at the end of the last
    // block.
    QCOMPARE(inflateRaw(flux.blocs, &ended), input);
    QVERIFY(ended);
    // The CRC and both sizes describe the whole input and the sum of the blocks.
    QCOMPARE(flux.crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size()))));
    QCOMPARE(flux.taille, qint64(size));
    qint64 compressed = 0;
    for (const QByteArray &b : flux.blocs) compressed += b.size();
    QCOMPARE(flux.tailleComprimee, compressed);
    // One report per block, in order, the last at the end.
    QCOMPARE(reported.size(), qsizetype(flux.blocs.size()));
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    // Even the empty input must give a block and a report, since last() needs one.
    QCOMPARE(reported.last(), 1.0);
    // Incompressible input may grow by under 1%: 20b + 1 = 1310721 bytes must compress to fewer
    // than 1323828.
    if (noise) QVERIFY(compressed < size + size / 100);
}

void TestZip::parallelDeflateFailure_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("echec");
    QTest::newRow("memory, first block") << 0 << int(DeflateParallele::Echec::Memoire);
    QTest::newRow("memory, a middle block") << 9 << int(DeflateParallele::Echec::Memoire);
    QTest::newRow("zlib, the last block") << 23 << int(DeflateParallele::Echec::Zlib);
}

void TestZip::parallelDeflateFailure()
{
    QFETCH(int, block);
    QFETCH(int, echec);
    DeflateParallele::Flux flux;
    DeflateParalleleTesting::setEchecAuBloc(block, DeflateParallele::Echec(echec));
    // 24 blocks, indices 0 to 23, in one piece and with no progress callback.
    const auto e = DeflateParallele::Comprimer({sample(24 * 64 * 1024, false)}, 5, &flux, {}, 64 * 1024);
    DeflateParalleleTesting::setEchecAuBloc(-1, DeflateParallele::Echec::Aucun);
    QCOMPARE(int(e), echec);
    // A failure leaves no blocks in the output.
    QVERIFY(flux.blocs.empty());
}

void TestZip::deflatedAheadReadBack()
{
    // A table in pieces deflated on every core beside a picture deflated by libzip: our reader,
    // libzip and an outside tool read the same bytes back, in the order and methods they were added.
    const QByteArray table = sample(3 * 1024 * 1024 + 17, false);
    // Random bytes, so the picture does not compress.
    const QByteArray picture = sample(100000, true);
    QVERIFY(writeAll(m_dir + "pic.jpg", picture));
    const QString archive = m_dir + "deflated.kvl";
    QList<double> reported;
    setProgressionArchive([&](double f) { reported << f; });
    {
        ccZip zip;
        zip.CreateNew(archive);
        zip.setComm("Korvalo v2.2 by Belvarin");
        int r = -1, p = -1;
        // The table is passed as three pieces of 1000 bytes, 1 MiB and the rest.
        zip.AddData("Korvalo.kvl", cut(table, {1000, 1 << 20}), &r);
        zip.AddFile(m_dir + "pic.jpg", false, true, &p);
        QCOMPARE(r, 0);
        QCOMPARE(p, 0);
        QVERIFY(zip.Commit());
    }
    setProgressionArchive(nullptr);
    // Progress moves with each block deflated, then through the archive's writing.
    QVERIFY(reported.size() >= 12);
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    QVERIFY(reported.first() < 0.2);
    QVERIFY(reported.last() > 0.99 && reported.last() <= 1.0);

    // libzip reads it independently and checks each entry's CRC.
    const QList<ReadEntry> read = readWithLibzip(archive);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].name, QStringLiteral("Korvalo.kvl"));
    // Both entries are stored deflated.
    QCOMPARE(read[0].method, int(ZIP_CM_DEFLATE));
    QVERIFY(read[0].data == table);
    QVERIFY(read[0].crcRight);
    QCOMPARE(read[1].name, QStringLiteral("pic.jpg"));
    QCOMPARE(read[1].method, int(ZIP_CM_DEFLATE));
    QVERIFY(read[1].data == picture);
    QVERIFY(read[1].crcRight);

    ccZip zip;
    // Our own reader gives back the comment and the same bytes.
    zip.Init(archive);
    QCOMPARE(zip.Comm(), QStringLiteral("Korvalo v2.2 by Belvarin"));
    const QString out = m_env->newFolder("deflated-out");
    int r = -1;
    zip.Decompress(out, QString(), &r);
    QCOMPARE(r, 0);
    QVERIFY(readAll(out + "Korvalo.kvl") == table);
    QVERIFY(readAll(out + "pic.jpg") == picture);

    // If unzip is installed, its test mode must also accept the archive; otherwise this check is
    // skipped.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        QProcess test;
        test.start(unzip, {"-tq", archive});
        QVERIFY(test.waitForFinished());
        QCOMPARE(test.exitCode(), 0);
    }
}

#include "tst_zip.moc"
