#pragma once
#include <functional>
// Archive access for category files, over libzip. One object per archive operation: Init (or
// CreateNew) first, then reads (count, GetFile), one Decompress, or a series of AddFile /
// AddData calls finished by one Commit. The archive is written once, in one pass, beside the
// target and renamed over it only when complete, so a failed save never harms the old file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace AtomicFile { class TempFile; }
class BlocOctets;
struct zip;
struct zip_source;

class ccZip
{
public:
    ccZip();
    ~ccZip();   // an archive that was never committed is dropped, the old file untouched
    ccZip(const ccZip &) = delete;
    ccZip &operator=(const ccZip &) = delete;

    // Entry names in archive order (plus the names added since).
    const QStringList &Col() const { return m_col; }
    int count() const { return int(m_col.size()); }
    QString Name() const { return m_name; }
    QString Comm() const { return m_comm; }
    void setComm(const QString &comment) { m_comm = comment; }
    int Level = 5;

    // Binds the object to an archive path and reads an existing archive's entries and comment.
    // Files added afterwards grow that archive.
    void Init(const QString &path);
    // Binds the object to a path whose archive is built anew: Commit replaces the old file.
    void CreateNew(const QString &path);

    // Adds one file. junkPaths stores it under its bare name; recurse adds a folder's files.
    // result: 0 queued for the archive, 12 nothing to add (a link or a folder), 15 archive cannot
    // be created, 18 file cannot be read. After 15 or 18 Commit fails: an archive is never
    // written without a file it was given.
    void AddFile(const QString &file, bool recurse, bool junkPaths, int *result);
    // Adds bytes under a bare entry name (a table already in memory is not read back from disk).
    void AddData(const QString &entryName, const QByteArray &bytes, int *result);
    // The same for bytes in pieces that follow each other: they are read in turn, never joined.
    // Compressed, such data is deflated by Commit on every core before the archive is written.
    void AddData(const QString &entryName, const std::vector<QByteArray> &pieces, int *result);
    // Runs once the archive is written, just before it replaces the old file; false (with the
    // cause in *why) keeps the old file and fails the Commit.
    void setBeforeReplace(std::function<bool(QString *why)> check) { m_beforeReplace = std::move(check); }
    // Writes the archive and renames it over Name (over the file Name links to, keeping the
    // link). False on any failure (the old file stays byte-identical); true with nothing written
    // when nothing was added.
    bool Commit();
    // The first failure of AddFile, AddData or Commit, for the user: it names the file (bare name).
    QString lastError() const { return m_error; }

    // The entry name at a 1-based index, empty outside 1..count.
    void GetFile(int index, QString *name) const;
    // Extracts into folder (every entry when names is empty), overwriting existing files.
    // Only entries with a bare file name are written; links and paths are skipped (warning).
    // An entry whose declared size exceeds the free space left (or its limit, see setEntryLimit),
    // or that inflates past its declared size, is not kept and ends the extraction (result 2).
    // result: 0 success, 1 warning (entries skipped, empty archive, or empty folder text: nothing
    // done), 2 an entry failed, 9 archive unreadable, 82 encrypted entries without a good password.
    void Decompress(const QString &folder, const QString &names, int *result);
    // Decompress keeps the entry of that name in memory instead of writing it (the table, read
    // from there), bounded as a written entry is: free space, entry limit, declared size,
    // checksum. takeKept gives it after an extraction that succeeded; null otherwise.
    void setKeptInMemory(const QString &name);
    std::shared_ptr<BlocOctets> takeKept();
    // The entry of that name is refused by Decompress when it declares more than maxBytes.
    void setEntryLimit(const QString &name, qint64 maxBytes);
    // Tests stand in for the free space of the extraction folder's filesystem (-1: the real one).
    static void setFreeSpaceForTesting(qint64 bytes);

    // Text gathered since the last listing or extraction began.
    QString GetZipInfo() const { return m_info; }

    // Once refused (an empty answer), the password is not asked again until reset; the
    // category extraction resets it before every extraction.
    static void setPasswordRefused(bool refused);
    static bool passwordRefused();

    static QString passwordTitle();
    static QString passwordPrompt();

private:
    struct Precomprime;
    bool openWriter();
    bool comprimerEnAvance(double *part);
    void addName(const QString &name);
    bool addEntry(const QString &entry, zip_source *src);
    void addFolderFiles(const QString &folder, bool junkPaths, int *result);
    void fail(const QString &why);

    QStringList m_col;
    QString m_name;
    QString m_comm;
    QString m_info;
    QString m_error;
    QString m_keptName;
    std::shared_ptr<BlocOctets> m_kept;
    QString m_limitName;
    qint64 m_limitBytes = -1;
    bool m_fresh = false;
    bool m_writeFailed = false;
    zip *m_za = nullptr;
    std::unique_ptr<AtomicFile::TempFile> m_tmp;
    std::vector<QByteArray> m_buffers;   // kept alive until the archive is written
    std::vector<std::weak_ptr<Precomprime>> m_precomprimes;   // held by their sources
    qint64 m_octetsFichiers = 0;         // bytes of the files added, for the progress
    std::function<bool(QString *)> m_beforeReplace;
};

// Writes an entry that Decompress kept in memory into folder as the extraction would (no link
// followed, a partial file removed). "" on success, else why, in French words.
QString EcrireEntreeGardee(const QString &folder, const QString &name, const BlocOctets &bytes);

// Progress of writing an archive, from 0 to 1, reported while it is compressed (nothing by default).
void setProgressionArchive(std::function<void(double)> handler);

// Tests make the next replace of a category file fail just before the rename.
namespace KvlSaveTesting {
void setFailBeforeReplace(bool fail);
bool failBeforeReplace();
} // namespace KvlSaveTesting
