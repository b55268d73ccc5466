#pragma once
// Replaces a file only once its new contents are complete: the bytes go to a new hidden file in
// the same folder, which is flushed and checked, synced to disk, given the old file's permissions
// and then renamed over the old one. On any failure the old file is left byte-identical.
// A symbolic link is followed to the file it names; the link itself stays.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

namespace AtomicFile {

// The file a write to `path` replaces: the end of a chain of symbolic links (it need not exist
// yet), or the path itself when it is no link.
QString finalPath(const QString &path);

// How far a replace goes before it counts as done: a working copy that can be rebuilt after a
// crash needs no sync to disk.
enum class Durability { ToDisk, CacheOnly };

// Removes what replaces of `target` (not a link: pass finalPath) that never finished left beside
// it: the hidden ".<name>.kvlsave-XXXXXX" temporaries and libzip's own ones named after them
// (".<name>.kvlsave-XXXXXX.YYYYYY"), nothing else. A running replace, of this process or another,
// holds a lock on its files, and they stay.
void removeStaleLeftovers(const QString &target);

// A new, empty, hidden file beside `target` (not a link: pass finalPath), named after it, with
// the permissions of a new file, locked until it is committed or dropped. Creating one first
// removes the stale left-overs of the same target. The file is removed when dropped, unless
// committed.
class TempFile
{
public:
    explicit TempFile(const QString &target);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    int handle() const { return m_fd; }
    // Closes the handle, for a writer that opens the file by its path; false when closing failed.
    bool closeHandle();
    // Syncs the file (ToDisk), gives it the target's permissions (a new file keeps its own) and
    // renames it over the target. False, with errorString() set, when any step fails.
    bool commit(Durability durability = Durability::ToDisk);
    QString errorString() const { return m_error; }
    // Locks what now makes up this temporary: the file at its path and libzip's temporary
    // beside it, for a writer that replaces the file by its path (libzip renames its own over it).
    void holdWhatIsThere();

private:
    bool failed(const QString &reason);
    void releaseLocks();

    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    std::vector<int> m_locks;   // descriptors holding the locks, kept apart from m_fd
    unsigned m_newMode = 0644;
    bool m_committed = false;
};

// The message of a file that could not be written, for the user: its bare name and the reason.
QString writeError(const QString &path, const QString &reason);

bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           Durability durability = Durability::ToDisk);
// Lets the caller stream the contents; the writer returns false to abandon the replace.
// `error` receives the cause of a failure, naming the file.
bool write(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error = nullptr,
           Durability durability = Durability::ToDisk);

// Replaces `target` by a copy of `source` (read through to its end), the same way.
bool copy(const QString &source, const QString &target, QString *error = nullptr,
          Durability durability = Durability::ToDisk);

// NOT atomic: writes the pieces over an existing regular file of one name (no link followed,
// no second hard link) and cuts it to their length, in the page cache only. For a scratch copy
// that the program can write again from memory, where a half-written file harms nothing and
// reusing the file's pages saves the cost of fresh ones. False (with the cause) when the file is
// missing, not a plain file, or a write fails: the caller then writes it the atomic way.
bool overwrite(const QString &path, const std::vector<QByteArray> &pieces, QString *error = nullptr);

} // namespace AtomicFile
