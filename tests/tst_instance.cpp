// Single running instance: real second processes hand their command line over.
#include "InstanceClass.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One run of the start-up stand-in, with what it said on stdout.
struct Run
{
    QProcess p;
    QStringList lines;

    // Starts the helper program asynchronously with `args`. A non-empty `cwd` makes relative paths
    // given to it resolve there. Callers poll `said()` or `finished()` to learn when it has got
    // somewhere.
    explicit Run(const QStringList &args, const QString &cwd = QString())
    {
        // KVL_INSTANCE_HELPER is a path defined at build time; the helper prints short status
        // lines such as RUNNING, OPEN, FRONT or HANDED that the tests match exactly.
        p.setProgram(QStringLiteral(KVL_INSTANCE_HELPER));
        p.setArguments(args);
        if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
        p.start();
    }
    // Destructor calls `end()`, so a helper still running when a test returns or fails is stopped
    // before the next test.
    ~Run() { end(); }
    QStringList out()
    {
        // `readAllStandardOutput` drains Qt's buffer, so the new lines are appended to `lines`.
        // That way `said()` still finds a line read by an earlier call. SkipEmptyParts drops the
        // empty piece after the final newline.
        lines += QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return lines;
    }
    // True once `line` has appeared at any point in the output, not only as the most recent line.
    bool said(const QString &line) { return out().contains(line); }
    bool finished() const { return p.state() == QProcess::NotRunning; }
    // The running instance ends cleanly when its input closes.
    void end()
    {
        if (finished()) return;
        // Closing stdin is the helper's cue to quit. It gets 5 seconds to do so, then it is killed
        // so the test cannot hang.
        p.closeWriteChannel();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
    }
};

// Builds a raw message by hand: "KVLI", a version byte, a kind byte, two zero bytes, then `len` as
// a 4-byte big-endian integer and the payload. `len` is written as given, even if it differs from
// the payload size, so tests can forge lengths. For example, record(1, 1, 4, "/tmp") is a 12-byte
// header plus 4 bytes, 16 in all.
QByteArray record(char version, char kind, quint32 len, const QByteArray &payload)
{
    QByteArray m("KVLI");
    m.append(version).append(kind).append(2, '\0');
    char l[4];
    qToBigEndian<quint32>(len, l);
    return m.append(l, 4).append(payload);
}

} // namespace

class TstInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStart_data();
    void secondStart();
    void endedByPrevInstace();
    void takeOver();
    void staleSocketRecovered();
    void badMessagesIgnored_data();
    void badMessagesIgnored();
    void absolutePathsPassedOn_data();
    void absolutePathsPassedOn();
    void otherUserIgnored();

private:
    // Starts the running instance and waits until it receives.
    std::unique_ptr<Run> startRunning();
    // Sends bytes on a fresh connection to an in-process receiver; the reply byte or "".
    QByteArray exchange(const QByteArray &bytes, bool closeAfterWrite);

    // Owns the temporary folders for the whole test case.
    std::unique_ptr<TestEnv> m_env;
    // Path of the files folder, used directly as a prefix: file names are appended without adding
    // a separator.
    QString m_files;
    // Absolute path of a catalogue whose name contains a space; its content is just "x".
    QString m_catalogue;
};

void TstInstance::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    const QString runtime = m_env->newFolder(QStringLiteral("run"));
    // Owner-only permissions (0700) on the runtime folder that will hold the socket folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both this process and the processes it starts use this folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::cleanPath(runtime)));
    // Environment set before any instance is created, so `socketFolder()` below already uses the
    // new runtime folder.
    m_files = m_env->newFolder(QStringLiteral("files"));
    m_catalogue = m_files + QStringLiteral("Mes CD.kvl");
    QVERIFY(TestFiles::writeAll(m_catalogue, "x"));
    // Guards the rest: every socket the tests create must live under this test's own runtime
    // folder, never the user's real one.
    QVERIFY(InstanceClass::socketFolder().startsWith(QDir::cleanPath(runtime) + QStringLiteral("/korvalo2")));
}

std::unique_ptr<Run> TstInstance::startRunning()
{
    // The wait result is ignored; callers check `said("RUNNING")` themselves. If the helper exits
    // early, the wait stops without using the full 10 seconds.
    auto running = std::make_unique<Run>(QStringList{QStringLiteral("start")});
    (void)QTest::qWaitFor([&] { return running->said(QStringLiteral("RUNNING")) || running->finished(); }, 10000);
    return running;
}

void TstInstance::secondStart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("opened");   // what the running instance opens, "" for nothing
    QTest::addColumn<QString>("reply");

    QTest::newRow("relative path") << QStringList{QStringLiteral("Mes CD.kvl")} << QStringLiteral("Mes CD.kvl")
                                   << QStringLiteral("HANDED 1 1 WINDOWS 0");
    QTest::newRow("no path") << QStringList{} << QString() << QStringLiteral("HANDED 0 1 WINDOWS 0");
    // Passed on as well: the running instance's opener tells the user what is wrong.
    QTest::newRow("missing file") << QStringList{QStringLiteral("absent.kvl")} << QStringLiteral("absent.kvl")
                                  << QStringLiteral("HANDED 1 1 WINDOWS 0");
    QTest::newRow("a folder") << QStringList{QStringLiteral(".")} << QStringLiteral(".")
                              << QStringLiteral("HANDED 1 1 WINDOWS 0");
}

void TstInstance::secondStart()
{
    QFETCH(QStringList, args);
    QFETCH(QString, opened);
    QFETCH(QString, reply);
    auto running = startRunning();
    QVERIFY(running->said(QStringLiteral("RUNNING")));

    // Runs in m_files, so relative arguments resolve against that folder. For example, "." becomes
    // cleanPath(m_files + "."), the folder itself without a trailing separator.
    Run second(QStringList{QStringLiteral("start")} + args, m_files);
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
    QCOMPARE(second.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.p.exitCode(), 0);
    // The second process prints exactly one line. In the rows above, its first number is 1 when a
    // path was given and 0 when none was.
    QCOMPARE(second.out(), QStringList{reply});

    // Opened first, then brought to the front; nothing else.
    QTRY_VERIFY_WITH_TIMEOUT(running->said(QStringLiteral("FRONT")), 5000);
    QStringList expected{QStringLiteral("RUNNING")};
    if (!opened.isEmpty()) expected << QStringLiteral("OPEN ") + QDir::cleanPath(m_files + opened);
    expected << QStringLiteral("FRONT");
    // The whole output of the running instance must match exactly: nothing besides RUNNING, an
    // optional OPEN line, then FRONT, in that order.
    QCOMPARE(running->out(), expected);
}

void TstInstance::endedByPrevInstace()
{
    auto running = startRunning();
    // A second start with "action1" and an absolute path prints nothing and exits 0. The running
    // instance still opens the path and comes to the front.
    Run second({QStringLiteral("action1"), m_catalogue});
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
    QCOMPARE(second.p.exitCode(), 0);
    QVERIFY(second.out().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(running->said(QStringLiteral("FRONT")), 5000);
    QVERIFY(running->said(QStringLiteral("OPEN ") + m_catalogue));
}

void TstInstance::takeOver()
{
    auto running = startRunning();
    // The second process reports TOOK-OVER, and the first one must then end on its own with exit
    // code 0.
    Run second({QStringLiteral("takeover")});
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
    QCOMPARE(second.out(), QStringList{QStringLiteral("TOOK-OVER")});
    QTRY_VERIFY_WITH_TIMEOUT(running->finished(), 5000);
    QCOMPARE(running->p.exitCode(), 0);
}

void TstInstance::staleSocketRecovered()
{
    {
        // Inside its own scope: after the kill, the Run destructor finds the process finished and
        // returns at once.
        auto crashed = startRunning();
        crashed->p.kill();
        crashed->p.waitForFinished();
    }
    // A killed instance leaves its socket file behind; the next instance must still become the
    // receiver despite it.
    QVERIFY(QFileInfo::exists(InstanceClass::socketPath()));

    auto running = startRunning();
    QVERIFY(running->said(QStringLiteral("RUNNING")));
    Run second({QStringLiteral("start"), m_catalogue});
    QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
    QCOMPARE(second.out(), QStringList{QStringLiteral("HANDED 1 1 WINDOWS 0")});
    QTRY_VERIFY_WITH_TIMEOUT(running->said(QStringLiteral("OPEN ") + m_catalogue), 5000);
}

// Returns "no connection" if no server answers within 2 seconds. That, like an empty reply,
// differs from "A", so callers treat it as a rejection.
QByteArray TstInstance::exchange(const QByteArray &bytes, bool closeAfterWrite)
{
    QLocalSocket s;
    s.connectToServer(InstanceClass::socketPath());
    if (!s.waitForConnected(2000)) return "no connection";
    s.write(bytes);
    s.flush();
    if (closeAfterWrite) {
        // With closeAfterWrite the client hangs up without reading, and no reply is awaited.
        s.disconnectFromServer();
        return QByteArray();
    }
    // The receiver lives in this process: keep its events running while waiting.
    (void)QTest::qWaitFor([&] { return s.bytesAvailable() > 0 || s.state() == QLocalSocket::UnconnectedState; }, 5000);
    return s.readAll();
}

void TstInstance::badMessagesIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closeAfterWrite");
    const QByteArray cat = m_catalogue.toUtf8();
    // A well-formed open request: version 1, kind 1, with the length matching the payload.
    const auto open = [](const QByteArray &p) { return record(1, 1, quint32(p.size()), p); };

    QTest::newRow("plain text") << QByteArray("open /etc/passwd please") << false;
    // Same record with only the four magic bytes replaced.
    QTest::newRow("wrong magic") << QByteArray("KVLX").append(open(cat).mid(4)) << false;
    QTest::newRow("wrong version") << record(2, 1, quint32(cat.size()), cat) << false;
    QTest::newRow("unknown kind") << record(1, 9, quint32(cat.size()), cat) << false;
    // The length field matches the payload here; only its size, 100000 bytes, makes it bad.
    QTest::newRow("oversized length") << record(1, 1, 100000, QByteArray(100000, 'a')) << false;
    // An absolute path of 5001 bytes in an otherwise valid record.
    QTest::newRow("oversized path") << open(QByteArray("/") + QByteArray(5000, 'a')) << false;
    // Four bytes beyond what the length field counts.
    QTest::newRow("trailing bytes") << open(cat) + "junk" << false;
    QTest::newRow("relative path") << open("Mes CD.kvl") << false;
    // The m_files prefix keeps the path absolute, so only the byte encoding is wrong.
    QTest::newRow("invalid UTF-8") << open(m_files.toUtf8() + "\xff\xfe.kvl") << false;
    QTest::newRow("NUL inside") << open(cat + QByteArray(1, '\0') + "x") << false;
    // Kind 2 is the front request, which must carry no payload.
    QTest::newRow("front with a path") << record(1, 2, quint32(cat.size()), cat) << false;
    // Claims 200 bytes but sends 4, then closes the connection, so the receiver is left with a
    // partial record.
    QTest::newRow("cut short") << record(1, 1, 200, "/tmp") << true;
}

void TstInstance::badMessagesIgnored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closeAfterWrite);
    // With no helper running, this in-process object becomes the receiver; `exchange()` below
    // connects to it.
    InstanceClass receiver;
    QVERIFY(!receiver.PrevInstace());
    QVERIFY(receiver.isReceiving());
    QSignalSpy opened(&receiver, &InstanceClass::ReceiveOutputs);
    QSignalSpy front(&receiver, &InstanceClass::FrontRequested);

    const QByteArray reply = exchange(bytes, closeAfterWrite);
    // Any reply but "A" counts as a rejection, including an empty one after a dropped connection.
    QVERIFY(reply != "A");
    // The receiver still works, and only the good message arrives.
    QCOMPARE(exchange(InstanceClass::message(InstanceClass::KindOpen, m_catalogue), false), QByteArray("A"));
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), m_catalogue);
    QCOMPARE(front.size(), 0);
}

void TstInstance::absolutePathsPassedOn_data()
{
    QTest::addColumn<QString>("path");
    // These absolute paths name no readable catalogue but are still handed on unchanged; checking
    // them is left to whatever handles ReceiveOutputs.
    QTest::newRow("missing file") << m_files + QStringLiteral("absent.kvl");
    QTest::newRow("a folder") << m_files;
    QTest::newRow("a device") << QStringLiteral("/dev/null");
}

void TstInstance::absolutePathsPassedOn()
{
    QFETCH(QString, path);
    InstanceClass receiver;
    QVERIFY(!receiver.PrevInstace());
    QSignalSpy opened(&receiver, &InstanceClass::ReceiveOutputs);
    // `InstanceClass::message` builds the well-formed record, unlike `record()`, so "A" is
    // expected.
    QCOMPARE(exchange(InstanceClass::message(InstanceClass::KindOpen, path), false), QByteArray("A"));
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), path);
}

void TstInstance::otherUserIgnored()
{
    InstanceClass receiver;
    QVERIFY(!receiver.PrevInstace());
    QSignalSpy opened(&receiver, &InstanceClass::ReceiveOutputs);
    QSignalSpy front(&receiver, &InstanceClass::FrontRequested);

    // The receiver takes this user for a stranger.
    InstanceClass::setAcceptedUidForTesting(qint64(geteuid()) + 1);
    {
        Run second({QStringLiteral("start"), m_catalogue});
        QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
        QCOMPARE(second.p.exitCode(), 0);
        // The second process still exits 0, but its reply differs from the accepted case in the
        // second number, and the receiver emits nothing.
        QCOMPARE(second.out(), QStringList{QStringLiteral("HANDED 0 0 WINDOWS 0")});
    }
    // Set back before the root-only part and the final exchange, which expects this user to be
    // accepted again.
    InstanceClass::setAcceptedUidForTesting(-1);

    // As root, a real process of another user, with the folders opened up for it.
    if (geteuid() == 0) {
        const QString socket = InstanceClass::socketFolder() + QStringLiteral("instance");
        QList<QByteArray> folders;
        // Collects the socket folder and each of its parents, up to and including the
        // environment's root folder. The loop condition `f.size() > rootSize - 1` still holds when
        // f equals the cleaned root.
        for (QString f = QDir::cleanPath(InstanceClass::socketFolder()); f.size() > QDir::cleanPath(m_env->root()).size() - 1;
             f = QFileInfo(f).path())
            folders.append(QFile::encodeName(f));
        // 0711 lets user 65534 pass through these folders without listing them.
        for (const QByteArray &f : folders) QCOMPARE(::chmod(f.constData(), 0711), 0);
        // The socket itself must be writable by the other user for it to connect.
        QCOMPARE(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
        // The helper switches to user 65534, connects to `socket` and asks to open the catalogue.
        Run stranger({QStringLiteral("asuser"), QStringLiteral("65534"), socket, m_catalogue});
        QTRY_VERIFY_WITH_TIMEOUT(stranger.finished(), 15000);
        // Folder permissions go back to 0700 before the results are checked.
        for (const QByteArray &f : folders) QCOMPARE(::chmod(f.constData(), 0700), 0);
        QCOMPARE(stranger.p.exitCode(), 0);
        // Nothing follows "REPLY ": the stranger received no reply byte.
        QCOMPARE(stranger.out(), QStringList{QStringLiteral("REPLY ")});
    }
    QCOMPARE(opened.size(), 0);
    QCOMPARE(front.size(), 0);

    // Once the override is reset, a request from this user is accepted again.
    QCOMPARE(exchange(InstanceClass::message(InstanceClass::KindOpen, m_catalogue), false), QByteArray("A"));
    QTRY_COMPARE(opened.size(), 1);
}

QTEST_MAIN(TstInstance)
#include "tst_instance.moc"
