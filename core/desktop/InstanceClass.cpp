/*
 * Keeps one running instance per user through a local socket in a private folder. PrevInstace
 * probes that socket while holding a lock file. When no process of the same user answers, it
 * publishes its own server; otherwise it hands over, raises or closes the other instance, as
 * setActionCmd asks. Each request opens one connection, sends one record built by message and
 * waits for a one-byte reply, 'A' or 'R'. On the receiving side, onNewConnection checks the peer's
 * user id, onReadyRead gathers and checks the record in a socket property, and deliver runs the
 * signals and handlers from a queued call.
 */
#include "InstanceClass.h"
#include "Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The array also holds a terminating zero, so message copies exactly four bytes.
constexpr char kMagic[] = "KVLI";
constexpr char kVersion = 1;
// kConnectMs bounds the connect, the write and each wait on the lock file; kReplyMs bounds the
// wait for the one-byte answer.
constexpr int kConnectMs = 2000;
constexpr int kReplyMs = 5000;
constexpr int kIdleMs = 5000;   // a connection that says nothing is dropped after this

QString &folderOverride()
{
    static QString f;
    return f;
}

qint64 &acceptedUidOverride()
{
    static qint64 uid = -1;
    return uid;
}

uid_t acceptedUid()
{
    return acceptedUidOverride() >= 0 ? uid_t(acceptedUidOverride()) : geteuid();
}

// Asks the kernel for the pid and user id the peer had when it connected; a negative descriptor
// fails without the call, and callers treat false as an unknown peer.
bool peerCredentials(qintptr fd, ucred *cred)
{
    socklen_t len = sizeof(*cred);
    return fd >= 0 && getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, cred, &len) == 0;
}

// A real folder (no link) owned by this user with no access for anyone else.
bool makePrivate(const QString &folder)
{
    const QByteArray p = QFile::encodeName(QDir::cleanPath(folder));
    // mkdir makes only the last level, so the parent must exist; an existing folder is accepted
    // here and judged by the checks below.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    // lstat does not follow a link, so a symbolic link at that place is not a directory and fails.
    if (::lstat(p.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    // Only group and other bits are cleared: an existing folder with mode 0755 becomes 0700, and
    // one already 0700 is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0) return false;
    return true;
}

// Marks the socket done so later data is drained unread; the sender sees 'R' and its send returns
// false.
void refuse(QLocalSocket *s)
{
    s->setProperty("kvlDone", true);
    s->write("R", 1);
    s->flush();
    s->disconnectFromServer();
}

} // namespace

InstanceClass::InstanceClass(QObject *parent) : QObject(parent) {}

InstanceClass::~InstanceClass()
{
    Class_Terminate98();
}

QString InstanceClass::socketFolder()
{
    QString folder = folderOverride();
    if (!folder.isEmpty()) {
        // cleanPath drops the trailing slash, so QFileInfo::path is the override's parent, which
        // makePrivate's mkdir needs to exist.
        QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).path());
    } else {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) folder = runtime + QStringLiteral("/korvalo2/");
        else folder = QDir::tempPath() + QStringLiteral("/korvalo2-%1/").arg(geteuid());
    }
    if (!folder.endsWith(u'/')) folder += u'/';
    return makePrivate(folder) ? folder : QString();
}

QString InstanceClass::socketPath()
{
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("instance");
}

void InstanceClass::setSocketFolderForTesting(const QString &folder) { folderOverride() = folder; }
void InstanceClass::setAcceptedUidForTesting(qint64 uid) { acceptedUidOverride() = uid; }

QByteArray InstanceClass::message(Kind kind, const QString &path)
{
    // Layout: bytes 0-3 magic, 4 version, 5 kind, 6-7 zero, 8-11 payload length big-endian, then
    // the UTF-8 payload. KindOpen with "/a" gives 14 bytes with length 2, and KindFront gives the
    // 12-byte header alone. The size limit is applied by send.
    const QByteArray payload = path.toUtf8();
    QByteArray m(kMagic, 4);
    m.append(kVersion);
    m.append(char(kind));
    m.append(2, '\0');
    char len[4];
    qToBigEndian<quint32>(quint32(payload.size()), len);
    m.append(len, 4);
    m.append(payload);
    return m;
}

void InstanceClass::InitClass(QObject *parent)
{
    m_parent = parent;
}

void InstanceClass::Class_Terminate98()
{
    if (m_server) m_server->close();   // also removes the socket this instance published
}

bool InstanceClass::isReceiving() const
{
    return m_server && m_server->isListening();
}

bool InstanceClass::publish()
{
    const QString path = socketPath();
    if (path.isEmpty()) return false;
    // The server is made once and kept after close, so a later publish listens again on the same
    // object.
    if (!m_server) {
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceClass::onNewConnection);
    }
    if (m_server->isListening()) return true;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever holds the lock and found nobody answering may remove a socket left by a crash.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

bool InstanceClass::PrevInstace()
{
    m_prevHwnd = 0;
    m_prevTextHwnd = 0;
    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        qWarning("Korvalo: no private folder for the single-instance socket");
        return false;
    }
    {
        // Two starts at the same moment must not both become the running instance.
        QLockFile lock(folder + QStringLiteral("instance.lock"));
        // The result is ignored: after two seconds the probe goes on without the lock. The lock is
        // released when the block ends, after publish, so a start waiting on it finds this
        // instance listening.
        lock.tryLock(kConnectMs);
        QLocalSocket probe;
        probe.connectToServer(folder + QStringLiteral("instance"));
        if (probe.waitForConnected(kConnectMs)) {
            ucred cred;
            // Only a peer with this user id counts; a pid given as 0 still marks it found, as 1.
            if (peerCredentials(probe.socketDescriptor(), &cred) && cred.uid == geteuid())
                m_prevHwnd = cred.pid > 0 ? qint32(cred.pid) : 1;
        }
        probe.abort();
        if (m_prevHwnd < 1) {
            publish();
            return false;
        }
    }
    m_prevTextHwnd = m_prevHwnd;
    if (m_actionCmd == 1) {
        SendTexte(QString());
        SowPrev(0);
        // std::exit runs no destructors of local objects, so the server is closed here first.
        Class_Terminate98();
        std::exit(0);
    } else if (m_actionCmd == 2) {
        KillPrev(0);
        // Take its place once it stopped answering.
        for (int i = 0; i < 50; ++i) {
            QLocalSocket s;
            s.connectToServer(socketPath());
            if (!s.waitForConnected(100)) break;
            s.abort();
            QThread::msleep(100);
        }
        QLockFile lock(folder + QStringLiteral("instance.lock"));
        lock.tryLock(kConnectMs);
        publish();
    }
    return true;
}

bool InstanceClass::send(Kind kind, const QString &path)
{
    const QByteArray msg = message(kind, path);
    // A record longer than HeaderBytes + MaxPathBytes, 4108 bytes, is not sent at all.
    if (msg.size() > HeaderBytes + MaxPathBytes) return false;
    QLocalSocket s;
    s.connectToServer(socketPath());
    if (!s.waitForConnected(kConnectMs)) return false;
    ucred cred;
    if (!peerCredentials(s.socketDescriptor(), &cred) || cred.uid != geteuid()) return false;
    s.write(msg);
    if (!s.waitForBytesWritten(kConnectMs)) return false;
    // Waits until the reply byte arrives or one kReplyMs wait ends without data; getChar then
    // fails and send returns false, as it does for 'R'.
    while (s.bytesAvailable() < 1)
        if (!s.waitForReadyRead(kReplyMs)) break;
    char reply = 0;
    return s.getChar(&reply) && reply == 'A';
}

qint32 InstanceClass::SendTexte(const QString &text)
{
    if (!text.isEmpty()) m_commandLine = text;
    if (m_commandLine.isEmpty() || m_prevTextHwnd < 1) return 0;
    // The receiver runs in another folder: it gets an absolute path.
    return send(KindOpen, CheminAbsolu(m_commandLine)) ? 1 : 0;
}

qint32 InstanceClass::SowPrev(qint32 handle)
{
    // The handle only sets m_prevHwnd, which gates the call; send always uses socketPath.
    if (handle != 0) m_prevHwnd = handle;
    if (m_prevHwnd < 1) return 0;
    return send(KindFront, QString()) ? 1 : 0;
}

qint32 InstanceClass::KillPrev(qint32 handle)
{
    if (handle != 0) m_prevHwnd = handle;
    if (m_prevHwnd < 1) return 0;
    return send(KindClose, QString()) ? 1 : 0;
}

void InstanceClass::onNewConnection()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        ucred cred;
        // A peer whose user id is unknown or differs from acceptedUid is cut off before any byte
        // is read.
        if (!peerCredentials(s->socketDescriptor(), &cred) || cred.uid != acceptedUid()) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        // The timer starts at acceptance and data does not restart it, so any connection still
        // alive after kIdleMs is aborted. Using the socket as context stops it from firing once
        // the socket is deleted.
        QTimer::singleShot(kIdleMs, s, [s] {
            s->abort();
            s->deleteLater();
        });
    }
}

void InstanceClass::onReadyRead(QLocalSocket *s)
{
    if (s->property("kvlDone").toBool()) {
        s->readAll();
        return;
    }
    // Partial reads gather in the socket's kvlBuffer property until a whole record is there.
    QByteArray buf = s->property("kvlBuffer").toByteArray() + s->readAll();
    if (buf.size() > HeaderBytes + MaxPathBytes) return refuse(s);
    if (buf.size() < HeaderBytes) return (void)s->setProperty("kvlBuffer", buf);
    const auto kind = quint8(buf.at(5));
    const quint32 len = qFromBigEndian<quint32>(buf.constData() + 8);
    if (!buf.startsWith(kMagic) || buf.at(4) != kVersion || kind < KindOpen || kind > KindClose || buf.at(6) != 0
        || buf.at(7) != 0 || len > quint32(MaxPathBytes) || (kind != KindOpen && len != 0))
        return refuse(s);
    // With len 2: 13 bytes wait for more, 14 are a record, and 15 are refused, since a connection
    // carries one record.
    if (buf.size() < HeaderBytes + qsizetype(len)) return (void)s->setProperty("kvlBuffer", buf);
    if (buf.size() > HeaderBytes + qsizetype(len)) return refuse(s);
    QString path;
    if (kind == KindOpen) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        path = utf8(QByteArrayView(buf).sliced(HeaderBytes));
        // A missing path or one that is no regular file is still passed on: the opener tells the
        // user why it cannot be opened, and never reads such a path.
        if (utf8.hasError() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path)) return refuse(s);
    }
    // The kind and path are captured by value, so the queued call needs nothing from the socket.
    s->setProperty("kvlDone", true);
    s->setProperty("kvlBuffer", QVariant());
    s->write("A", 1);
    s->flush();
    s->disconnectFromServer();
    QMetaObject::invokeMethod(this, [this, kind, path] { deliver(Kind(kind), path); }, Qt::QueuedConnection);
}

void InstanceClass::deliver(Kind kind, const QString &path)
{
    // Each kind raises its signal first and then calls the installed handler, if any; onReadyRead
    // already limited the kind to 1..3.
    switch (kind) {
    case KindOpen:
        emit ReceiveOutputs(path);
        if (m_onReceive) m_onReceive(path);
        break;
    case KindFront:
        emit FrontRequested();
        if (m_onFront) m_onFront();
        break;
    case KindClose:
        emit CloseRequested();
        if (m_onClose) m_onClose();
        break;
    }
}

#include "moc_InstanceClass.cpp"
