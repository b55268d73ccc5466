/*
 * Checks how TextCodec turns bytes into text and back, and how AtomicFile replaces a file as a
 * whole. Decoding takes UTF-8 when a mark starts the buffer or every sequence is valid, and
 * Windows-1252 otherwise. Each encoded text must decode back to itself. AtomicFile is tested with
 * a writer that gives up, a full disk, chains of symbolic links and a process killed mid-write;
 * each must leave the old content and no extra files. TestEnv, made once in initTestCase, gives
 * the root and the fresh folders that every file test writes into.
 */
#include "AtomicFile.h"
#include "FullDisk.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"

#include <QFile>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using TestFiles::readAll;

// Leaves what a crash in the middle of replacing `path` leaves: a child process starts the
// replace and dies while the new bytes are being written.
bool crashWhileWriting(const QString &path)
{
    // The child calls the writer and dies inside it with _exit(0), which skips destructors and
    // atexit handlers, so AtomicFile gets no chance to clean up. The trailing _exit(1) is reached
    // only if write returns without ever calling the writer.
    const pid_t pid = ::fork();
    if (pid == 0) {
        AtomicFile::write(path, [](QIODevice &d) {
            d.write(QByteArray(100000, 'x'));
            ::_exit(0);
            return true;
        });
        ::_exit(1);
    }
    int status = -1;
    // True only if fork succeeded and the child ended normally with status 0, which proves it died
    // inside the writer. A failed fork (-1) or a child killed by a signal gives false.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList filesIn(const QString &dir)
{
    // Hidden and System are included so that dot-files such as .cat.kvl.notes are counted. Sorting
    // by name makes list comparisons independent of directory order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestTextCodec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void lines_data();
    void lines();
    void atomicReplace();
    void atomicReplaceOnFullDisk();
    void atomicReplaceThroughLink();
    void atomicReplaceClearsCrashLeftovers();

private:
    std::unique_ptr<TestEnv> env;
};

void TestTextCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("abc|def") << "abc|def";
    // No valid UTF-8 sequence is present, so each byte is one Windows-1252 character, 0x80 and
    // 0x9C included.
    QTest::newRow("Windows-1252") << QByteArray("Pr\xeat\xe9 \x80 \x9c") << "Prêté € œ";
    QTest::newRow("UTF-8") << QByteArray("Pr\xc3\xaat\xc3\xa9 \xe2\x82\xac") << "Prêté €";
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbfZo\xc3\xa9") << "Zoé";
    // "\xc3\xa9" alone would be valid UTF-8, but the lone 0xE9 is not. Without a mark, one bad
    // sequence sends the whole buffer to Windows-1252, so the valid pair also reads as "Ã©".
    QTest::newRow("broken UTF-8 is Windows-1252") << QByteArray("\xc3\xa9 \xe9") << "Ã© é";
    // Overlong forms, surrogates (377 row) and code points past U+10FFFF (378 row) count as
    // invalid UTF-8 in the same way.
    QTest::newRow("overlong UTF-8 is Windows-1252") << QByteArray("\xc3\xa9\xc0\xaf") << "Ã©À¯";
    QTest::newRow("UTF-8 surrogate is Windows-1252") << QByteArray("\xc3\xa9\xed\xa0\x80") << "Ã©í\u00A0€";
    QTest::newRow("past U+10FFFF is Windows-1252") << QByteArray("\xc3\xa9\xf4\x90\x80\x80") << "Ã©ô\u0090€€";
    // 0x81 and 0x9D have no Windows-1252 character and become the code points of the same value;
    // the encode row "undefined codes go back" turns them back into those bytes.
    QTest::newRow("undefined codes kept") << QByteArray("a\x81\x9d") << QString("a") + QChar(0x81) + QChar(0x9d);
    // The mark decides: a stray byte costs one U+FFFD, not the reading of the whole file.
    QTest::newRow("mark and a stray byte") << QByteArray("\xef\xbb\xbf\xc3\xa9t\xe9 \xe2\x82\xac") << "ét\uFFFD €";
    // With a mark, the cut sequence "\xe2\x82" costs one U+FFFD per byte, and the CR LF after it
    // stays text.
    QTest::newRow("mark, cut sequence before a line end")
        << QByteArray("\xef\xbb\xbf" "a\xe2\x82\r\nb") << "a\uFFFD\uFFFD\r\nb";
    // The mark is dropped, so a buffer holding only the mark decodes to an empty string.
    QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf") << "";
    // Only the first mark is removed; a second one stays as U+FEFF.
    QTest::newRow("second mark is text") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a") << QChar(0xFEFF) + QStringLiteral("a");
    // Two of the three mark bytes are not a mark, and "\xef\xbb" followed by "a" is not valid
    // UTF-8, so Windows-1252 applies.
    QTest::newRow("half a mark is Windows-1252") << QByteArray("\xef\xbb" "a") << "ï»a";
}

void TestTextCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes), text);
}

void TestTextCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Every character has a Windows-1252 byte, so each one is encoded as one byte.
    QTest::newRow("fits") << "Prêté € œ" << QByteArray("Pr\xeat\xe9 \x80 \x9c");
    QTest::newRow("undefined codes go back") << QString("a") + QChar(0x81) << QByteArray("a\x81");
    // One character with no Windows-1252 byte sends the whole text to UTF-8, written without a
    // mark.
    QTest::newRow("does not fit: UTF-8, no BOM") << "é 日本" << QByteArray("\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    // Windows-1252 bytes that would read back as other text go out as UTF-8.
    QTest::newRow("1252 bytes that are UTF-8") << "Ã©" << QByteArray("\xc3\x83\xc2\xa9");
    // In Windows-1252, "ï»¿" would be exactly the mark's bytes, which decode would drop, so the
    // text goes out as UTF-8.
    QTest::newRow("1252 bytes that are the mark") << "ï»¿\u00e9" << QByteArray("\xc3\xaf\xc2\xbb\xc2\xbf\xc3\xa9");
    // A mark is written before a leading U+FEFF, so decode's removal of one mark gives the text
    // back.
    QTest::newRow("text starting with U+FEFF") << QChar(0xFEFF) + QStringLiteral("a") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a");
}

void TestTextCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(text), bytes);
    // Every encode row must also read back to its text.
    QCOMPARE(TextCodec::decode(bytes), text);
}

void TestTextCodec::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Any of CR LF, LF or CR ends a line. A final terminator adds no empty line, and empty text
    // gives no line at all.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed, empty line kept") << "a\r\n\nb\rc" << QStringList{"a", "", "b", "c"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestTextCodec::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextCodec::splitLines(text), lines);
    const QString p = env->root() + "lines.txt";
    QVERIFY(TextCodec::writeLines(p, lines));
    QFile f(p);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // writeLines ends each line with CR LF and encodes the result with encode. An empty list
    // writes an empty file.
    QCOMPARE(f.readAll(), TextCodec::encode(lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n"));
    QStringList back;
    QVERIFY(TextCodec::readLines(p, &back));
    QCOMPARE(back, lines);
}

void TestTextCodec::atomicReplace()
{
    const QString p = env->root() + "keep.txt";
    QVERIFY(AtomicFile::write(p, QByteArray("old")));
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // A writer that gives up leaves the old file as it was.
    QVERIFY(!AtomicFile::write(p, [](QIODevice &d) { d.write("half"); return false; }));
    QFile f(p);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    f.close();
    QVERIFY(AtomicFile::write(p, QByteArray("new")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    QCOMPARE(QFile::permissions(p) & QFile::ReadGroup, QFile::ReadGroup);
    // No temporary file named after keep.txt is left beside it.
    QCOMPARE(QDir(env->root()).entryList({"keep.txt*"}, QDir::Files), QStringList{"keep.txt"});
}

void TestTextCodec::atomicReplaceOnFullDisk()
{
    const QString dir = env->newFolder("full");
    FullDisk disk(dir);
    const QString p = dir + "cat.kvl";
    QVERIFY(AtomicFile::write(p, QByteArray("old content")));
    QVERIFY(disk.fill(0));
    // Small enough to sit in the write buffer until the very end.
    QString why;
    // The write must fail and fill why with a cause, instead of reporting success with lost bytes.
    QVERIFY(!AtomicFile::write(p, QByteArray("new content, longer than the old one"), &why));
    // The disk is released before reading back, so the checks do not depend on free space.
    disk.release();
    QVERIFY(!why.isEmpty());
    QCOMPARE(readAll(p), QByteArray("old content"));
    // The failed replace leaves no partial or temporary file in the folder.
    QCOMPARE(filesIn(dir), QStringList{"cat.kvl"});
}

void TestTextCodec::atomicReplaceThroughLink()
{
    // links/cat.kvl -> ../data/mid.kvl -> real.kvl: the file at the end of the chain is replaced,
    // the links stay links.
    const QString data = env->newFolder("data");
    const QString links = env->newFolder("links");
    const QString real = data + "real.kvl";
    QVERIFY(AtomicFile::write(real, QByteArray("old")));
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // The link targets are relative, so each one resolves against its link's own folder.
    QVERIFY(QFile::link("real.kvl", data + "mid.kvl"));
    QVERIFY(QFile::link("../data/mid.kvl", links + "cat.kvl"));
    QVERIFY(AtomicFile::write(links + "cat.kvl", QByteArray("new")));
    QCOMPARE(readAll(real), QByteArray("new"));
    // The first link still points at mid.kvl, not at a regular file written in its place.
    QCOMPARE(QFileInfo(links + "cat.kvl").symLinkTarget(), QFileInfo(data + "mid.kvl").absoluteFilePath());
    QVERIFY(QFileInfo(data + "mid.kvl").isSymLink());
    // The permissions of the file at the end of the chain survive its replacement.
    QCOMPARE(QFile::permissions(real) & QFile::ReadOther, QFile::ReadOther);
    QCOMPARE(filesIn(data), (QStringList{"mid.kvl", "real.kvl"}));
    QCOMPARE(filesIn(links), QStringList{"cat.kvl"});

    // A link to a file not there yet creates that file.
    QVERIFY(QFile::link(data + "later.kvl", links + "later.kvl"));
    QVERIFY(AtomicFile::write(links + "later.kvl", QByteArray("first")));
    QCOMPARE(readAll(data + "later.kvl"), QByteArray("first"));
    QVERIFY(QFileInfo(links + "later.kvl").isSymLink());
}

void TestTextCodec::atomicReplaceClearsCrashLeftovers()
{
    const QString dir = env->newFolder("crash");
    const QString p = dir + "cat.kvl";
    QVERIFY(AtomicFile::write(p, QByteArray("old")));
    // A user's hidden file whose name begins like cat.kvl's; the cleanup must not take it for a
    // leftover.
    QVERIFY(TestFiles::writeAll(dir + ".cat.kvl.notes", "the user's own hidden file"));
    // One crash replacing the existing cat.kvl and one writing other.kvl, which never existed.
    QVERIFY(crashWhileWriting(p));
    QVERIFY(crashWhileWriting(dir + "other.kvl"));
    const QStringList afterCrash = filesIn(dir);
    QCOMPARE(readAll(p), QByteArray("old"));
    QCOMPARE(afterCrash.size(), 4);   // the two files and one leftover of each crash

    // The next replace of the same file clears its own leftovers, and only those.
    QVERIFY(AtomicFile::write(p, QByteArray("new")));
    QCOMPARE(readAll(p), QByteArray("new"));
    const QStringList left = filesIn(dir);
    // The remaining files are .cat.kvl.notes, cat.kvl and other.kvl's leftover; cat.kvl's own
    // leftover is gone.
    QCOMPARE(left.size(), 3);
    QVERIFY(left.contains(".cat.kvl.notes"));
    QVERIFY(left.contains("cat.kvl"));
    // other.kvl was never created, because its only write died before finishing.
    QVERIFY(!left.contains("other.kvl"));
}

QTEST_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
