#include "AtomicFile.h"
#include "CausesEchec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace AtomicFile {

namespace {

QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int err)
{
    return CausesEchec::Systeme(err);
}

// Temporary files of a target start with this; the zip library's own temporary file is named
// after ours, so it carries the same prefix. A name too long for one more suffix is hashed.
QString leftoverPrefix(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    const QString prefix = u'.' + name + QStringLiteral(".kvlsave-");
    if (bytesOf(prefix).size() + 6 + 7 <= 255) return prefix;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return u'.' + QString::fromLatin1(hash) + QStringLiteral(".kvlsave-");
}

constexpr int kSuffix = 6;

bool suffixChars(QStringView s)
{
    if (s.size() != kSuffix) return false;
    for (const QChar c : s)
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
    return true;
}

// The temporary a replace makes is the prefix and six letters or digits; libzip writes an
// archive into a temporary of its own named after it: a dot and six more. Gives the first
// (the replace's own temporary, the group both belong to), or "" for any other name.
QString leftoverGroup(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix)) return QString();
    const QStringView rest = QStringView(name).mid(prefix.size());
    if (suffixChars(rest)) return name;
    if (rest.size() == 2 * kSuffix + 1 && rest.at(kSuffix) == u'.' && suffixChars(rest.left(kSuffix))
        && suffixChars(rest.mid(kSuffix + 1)))
        return name.left(prefix.size() + kSuffix);
    return QString();
}

// Takes the lock a running replace holds on its temporaries, without waiting; -1 when the file
// is held (or cannot be opened), else the locked descriptor.
int tryHold(const QString &path)
{
    const int fd = ::open(bytesOf(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the descriptor's file is still the one the path names: it was not removed or
// replaced between the listing and the lock.
bool sameFile(int fd, const QString &path)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(bytesOf(path).constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino && S_ISREG(b.st_mode);
}

// Locks the file of fd, a file this replace made (or libzip made for it), waiting out a look
// from another process, which holds it only for a moment; false when the path no longer names
// it (that look found it unlocked and removed it).
bool hold(int fd, const QString &path)
{
    int r;
    do r = ::flock(fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    return r == 0 && sameFile(fd, path);
}

bool sameInode(int a, int b)
{
    struct stat sa, sb;
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString randomSuffix()
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i) s += QLatin1Char(chars[QRandomGenerator::global()->bounded(62)]);
    return s;
}

} // namespace

void removeStaleLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    const QString prefix = leftoverPrefix(target);
    QMap<QString, QStringList> groups;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString group = leftoverGroup(name, prefix);
        if (!group.isEmpty()) groups[group].append(dir + u'/' + name);
    }
    for (const QStringList &files : std::as_const(groups)) {
        // A running replace holds at least one file of its group: then all of them stay.
        std::vector<int> held;
        bool stale = true;
        for (const QString &f : files) {
            const int fd = tryHold(f);
            if (fd < 0 || !sameFile(fd, f)) stale = false;
            if (fd >= 0) held.push_back(fd);
            if (!stale) break;
        }
        // Removed while locked, so no replace can take one of them up meanwhile.
        if (stale)
            for (const QString &f : files) ::unlink(bytesOf(f).constData());
        for (const int fd : held) ::close(fd);
    }
}

QString finalPath(const QString &path)
{
    QFileInfo fi(path);
    for (int depth = 0; depth < 40 && fi.isSymLink(); ++depth) {
        const QString next = fi.symLinkTarget();
        if (next.isEmpty()) return path;
        fi.setFile(next);
    }
    return fi.isSymLink() ? path : fi.filePath();   // a loop of links: nothing to follow
}

QString writeError(const QString &path, const QString &reason)
{
    // The bare name: the message box is small, and the user knows the file by its name.
    return CausesEchec::Message(CausesEchec::MsgEcritureImpossible).arg(QFileInfo(path).fileName(), reason);
}

TempFile::TempFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    const QString prefix = leftoverPrefix(target);
    removeStaleLeftovers(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = dir + u'/' + prefix + randomSuffix();
        // Mode 0666 less the umask: what a new file of the user gets.
        m_fd = ::open(bytesOf(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // Locked for as long as it is written, so that another process's look for left-overs
        // passes it by. That look may have found it before the lock and removed it: another name.
        // The lock belongs to the open file, which a duplicate keeps after closeHandle().
        const int locked = ::dup(m_fd);
        if (locked < 0 || !hold(locked, candidate)) {
            if (locked >= 0) ::close(locked);
            ::close(std::exchange(m_fd, -1));
            continue;
        }
        m_locks.push_back(locked);
        m_path = candidate;
        struct stat st;
        if (::fstat(m_fd, &st) == 0) m_newMode = st.st_mode & 0777;
        return;
    }
    failed(systemError(errno));
}

TempFile::~TempFile()
{
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_path.isEmpty()) ::unlink(bytesOf(m_path).constData());
    releaseLocks();
}

void TempFile::releaseLocks()
{
    for (const int fd : m_locks) ::close(fd);
    m_locks.clear();
}

void TempFile::holdWhatIsThere()
{
    if (m_path.isEmpty() || m_committed) return;
    // libzip's own temporary is made and renamed over ours inside zip_close: locking it keeps
    // the lock on the file that ours becomes.
    const QFileInfo info(m_path);
    const QString own = info.fileName();
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (name != own && leftoverGroup(name, leftoverPrefix(m_target)) != own) continue;
        const QString path = info.absolutePath() + u'/' + name;
        const int fd = ::open(bytesOf(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A file held already (ours, before libzip replaced it) is not locked twice: a second
        // lock on it from this process would wait for the first.
        const bool already = std::any_of(m_locks.begin(), m_locks.end(), [fd](int l) { return sameInode(fd, l); });
        if (!already && hold(fd, path)) m_locks.push_back(fd);
        else ::close(fd);
    }
}

bool TempFile::failed(const QString &reason)
{
    if (m_error.isEmpty()) m_error = writeError(m_target, reason);
    return false;
}

bool TempFile::closeHandle()
{
    if (m_fd < 0) return true;
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0 || failed(systemError(errno));
}

bool TempFile::commit(Durability durability)
{
    if (m_path.isEmpty()) return failed(CausesEchec::Message(CausesEchec::MsgTemporaireAbsent));
    const QByteArray temp = bytesOf(m_path);
    if (durability == Durability::ToDisk) {
        // A writer may have replaced the file by its path: sync what the path names now.
        const int fd = m_fd >= 0 ? m_fd : ::open(temp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int err = errno;
            if (fd >= 0 && fd != m_fd) ::close(fd);
            return failed(systemError(err));
        }
        if (fd != m_fd && ::close(fd) != 0) return failed(systemError(errno));
    }
    if (!closeHandle()) return false;

    const QByteArray target = bytesOf(m_target);
    struct stat st;
    const unsigned mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 0777) : m_newMode;
    if (::chmod(temp.constData(), mode) != 0) return failed(systemError(errno));
    if (::rename(temp.constData(), target.constData()) != 0) return failed(systemError(errno));
    m_committed = true;
    releaseLocks();
    if (durability == Durability::ToDisk) {
        // The rename itself reaches the disk with the folder; the new file is in place either way.
        const int dir = ::open(bytesOf(QFileInfo(m_target).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool write(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error,
           Durability durability)
{
    const QString target = finalPath(path);
    TempFile temp(target);
    const auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    if (!temp.isOpen()) return fail(temp.errorString());
    QFile f;
    if (!f.open(temp.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(writeError(target, f.errorString()));
    const bool written = writer(f);
    // The last buffered bytes are written only now: a full disk shows here, not in the writer.
    const bool flushed = f.flush() && f.error() == QFileDevice::NoError;
    const int err = errno;
    if (!written || !flushed) {
        // The file's own failure carries the system's cause; the words stay French.
        QString reason = CausesEchec::Message(CausesEchec::MsgEcritureInterrompue);
        if (f.error() != QFileDevice::NoError && err != 0) reason += QStringLiteral(" : ") + systemError(err);
        return fail(writeError(target, reason));
    }
    f.close();
    if (!temp.commit(durability)) return fail(temp.errorString());
    return true;
}

bool write(const QString &path, const QByteArray &bytes, QString *error, Durability durability)
{
    return write(path, [&](QIODevice &d) { return d.write(bytes) == bytes.size(); }, error, durability);
}

bool copy(const QString &source, const QString &target, QString *error, Durability durability)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = writeError(source, CausesEchec::Ouverture(source, errno));
        return false;
    }
    return write(target, [&in](QIODevice &out) {
        QByteArray buf(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buf.data(), buf.size());
            if (n < 0) return false;
            if (n == 0) return true;
            if (out.write(buf.constData(), n) != n) return false;
        }
    }, error, durability);
}

bool overwrite(const QString &path, const std::vector<QByteArray> &pieces, QString *error)
{
    const auto fail = [&](int err) {
        if (error) *error = writeError(path, CausesEchec::Systeme(err));
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct Closer
    {
        int fd;
        ~Closer()
        {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return fail(EPERM);
    off_t at = 0;
    for (const QByteArray &piece : pieces) {
        const char *d = piece.constData();
        qsizetype left = piece.size();
        while (left > 0) {
            const ssize_t n = ::pwrite(fd, d, size_t(left), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail(n < 0 ? errno : EIO);
            d += n;
            left -= n;
            at += n;
        }
    }
    if (::ftruncate(fd, at) != 0) return fail(errno);
    const int fdToClose = std::exchange(closer.fd, -1);
    if (::close(fdToClose) != 0) return fail(errno);
    return true;
}

} // namespace AtomicFile
