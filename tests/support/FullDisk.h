#pragma once
// A folder where writing runs out of room, for the tests of failed saves.
// Where mounting is allowed (root), a small tmpfs is mounted on the folder and filled up, so the
// writes fail with ENOSPC as on a real full disk. Elsewhere a file-size limit on this process
// makes the same writes fail (EFBIG): a real failed write() either way, never a skipped test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class FullDisk
{
public:
    explicit FullDisk(const QString &folder) : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        m_mounted = ::mount("tmpfs", path().constData(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~FullDisk()
    {
        release();
        if (m_mounted) ::umount2(path().constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // From now on a new file can take at most `room` bytes (whole pages on the tmpfs). The
    // filler lies in a sub-folder, out of the file listings of the folder itself.
    bool fill(qint64 room)
    {
        if (!m_mounted) {
            ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
            m_oldSignal = ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(room), m_oldLimit.rlim_max};
            m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            return m_limited;
        }
        QDir().mkpath(m_folder + QStringLiteral("/filler"));
        const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/filler/space"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray chunk(4096, 'x');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, chunk.constData(), size_t(chunk.size()))) > 0;) size += n;
        const bool full = errno == ENOSPC && ::ftruncate(fd, room < size ? size - room : 0) == 0;
        ::close(fd);
        return full;
    }

    // Gives the room back.
    void release()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            ::signal(SIGXFSZ, m_oldSignal);
            m_limited = false;
        }
        if (m_mounted) QFile::remove(m_folder + QStringLiteral("/filler/space"));
    }

private:
    QByteArray path() const { return QFile::encodeName(m_folder); }

    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
    sighandler_t m_oldSignal = SIG_DFL;
};
