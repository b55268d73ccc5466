#pragma once
// Runs part of a test in a child process that file permissions bind. CI runs the tests as the
// superuser, who reads and writes any file: there the child first hands the given paths to the
// unprivileged user 65534 and drops to that user, so "unreadable" and "unwritable" mean what they
// say. Under any other user the child simply runs as that user.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Unprivileged {

constexpr uid_t kUser = 65534;
constexpr int kSetupFailed = 125;

namespace detail {

inline bool handOver(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    return ::lchown(p.constData(), kUser, kUser) == 0;
}

// Gives the paths, and everything under them, to the user; lets it search the folders between
// the temp root and the paths. Nothing outside the temp root is touched.
inline bool prepare(const QStringList &paths)
{
    const QString tempRoot = QFileInfo(QDir::tempPath()).canonicalFilePath();
    for (const QString &path : paths) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || tempRoot.isEmpty() || !canonical.startsWith(tempRoot + u'/')) return false;
        if (!handOver(canonical)) return false;
        QDirIterator it(canonical, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (!handOver(it.next())) return false;
        for (QString up = QFileInfo(canonical).path(); up.startsWith(tempRoot + u'/'); up = QFileInfo(up).path()) {
            const QByteArray u = QFile::encodeName(up);
            struct stat st {};
            if (::stat(u.constData(), &st) != 0 || ::chmod(u.constData(), (st.st_mode & 07777) | S_IXOTH) != 0)
                return false;
        }
    }
    return true;
}

inline bool dropRights()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0 && ::geteuid() == kUser;
}

// Every path must still be reachable once the rights are gone, or the work would fail for the
// wrong reason.
inline bool reachable(const QStringList &paths)
{
    for (const QString &path : paths) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    }
    return true;
}

} // namespace detail

// The work's result (0 to 124) as the child's exit code; -1 when the child could not start or
// could not give up the superuser's rights. The work must not use QVERIFY and friends: it runs
// in another process; it returns a code that the test compares.
inline int run(const QStringList &paths, const std::function<int()> &work)
{
    std::fflush(nullptr);   // buffered output would be written twice
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 && !(detail::prepare(paths) && detail::dropRights())) ::_exit(kSetupFailed);
        if (!detail::reachable(paths)) ::_exit(kSetupFailed);
        // _exit: the child must not run the parent's exit handlers (temporary folders would go).
        ::_exit(work());
    }
    int status = 0;
    pid_t waited = -1;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != pid || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == kSetupFailed ? -1 : code;
}

} // namespace Unprivileged
