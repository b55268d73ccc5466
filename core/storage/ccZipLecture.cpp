// Reading a category archive: its entries extracted into a working folder, one of them (the
// table) optionally kept in memory instead, bounded alike, and written to the folder later.
#include "ccZip.h"
#include "AtomicFile.h"
#include "BlocOctets.h"
#include "modLang.h"
#include "CausesEchec.h"
#include "Helpers.h"
#include "Questions.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 g_freeSpace = -1;

bool isLinkOrFolder(zip_t *za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const mode_t mode = mode_t(attr >> 16) & S_IFMT;
    return mode == S_IFLNK || mode == S_IFDIR;
}

// A file of the working folder written without following or creating a link; a file left
// incomplete is removed. errno tells why the last step failed.
class FichierSansLien
{
public:
    explicit FichierSansLien(const QString &dest) : m_path(QFile::encodeName(dest))
    {
        if (QFileInfo(dest).isSymLink()) ::unlink(m_path.constData());
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0) m_errno = errno;
    }
    ~FichierSansLien() { finish(false); }
    FichierSansLien(const FichierSansLien &) = delete;
    FichierSansLien &operator=(const FichierSansLien &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool write(const char *p, qint64 n)
    {
        while (n > 0) {
            const ssize_t w = ::write(m_fd, p, size_t(std::min<qint64>(n, qint64(1) << 30)));
            if (w < 0) {
                if (errno == EINTR) continue;
                m_errno = errno;
                return false;
            }
            p += w;
            n -= w;
        }
        return true;
    }
    // Closes the file; it is removed unless ok and closed cleanly. True when it stays.
    bool finish(bool ok)
    {
        if (m_fd < 0) return false;
        if (::close(m_fd) != 0 && ok) {
            m_errno = errno;
            ok = false;
        }
        m_fd = -1;
        if (!ok) ::unlink(m_path.constData());
        return ok;
    }
    int error() const { return m_errno; }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_errno = 0;
};

// Writes one entry, at most limit bytes: an entry that inflates to more than it declared (or
// than the space left) is stopped.
bool extractEntry(zip_file_t *zf, const QString &dest, qint64 limit, qint64 *written, bool *overLimit)
{
    *written = 0;
    *overLimit = false;
    FichierSansLien out(dest);
    if (!out.isOpen()) return false;
    bool ok = true;
    std::vector<char> buf(256 * 1024);
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        if (n > limit - *written) {
            *overLimit = true;
            ok = false;
            break;
        }
        if (!out.write(buf.data(), n)) { ok = false; break; }
        *written += n;
    }
    return out.finish(ok);
}

// Inflates one entry into a block, at most limit bytes, in place: the bytes are never copied.
// The checksum is checked when libzip reads past the last byte, which also finds an entry that
// inflates past what it declared (declared < 0: none known, the block then grows).
std::shared_ptr<BlocOctets> inflateEntry(zip_file_t *zf, qint64 declared, qint64 limit, bool *ok, bool *overLimit)
{
    *ok = false;
    *overLimit = false;
    qint64 want = declared >= 0 ? declared : std::min<qint64>(limit, qint64(1) << 20);
    auto block = std::make_shared<BlocOctets>(size_t(want));
    qint64 got = 0;
    for (;;) {
        if (got == want) {
            if (declared >= 0 || got >= limit) {
                // Full: one more byte would be too many, and reading it checks the checksum.
                char extra;
                const zip_int64_t n = zip_fread(zf, &extra, 1);
                if (n > 0) *overLimit = true;
                *ok = n == 0;
                break;
            }
            // No declared size: a block twice as large, the bytes so far moved over once.
            want = std::min(limit, want * 2);
            auto larger = std::make_shared<BlocOctets>(size_t(want));
            memcpy(larger->data(), block->data(), size_t(got));
            block = std::move(larger);
        }
        const zip_int64_t n = zip_fread(zf, block->data() + got, zip_uint64_t(std::min<qint64>(want - got, qint64(64) << 20)));
        if (n < 0) break;
        if (n == 0) {
            *ok = true;
            break;
        }
        got += n;
    }
    block->used = size_t(got);
    if (!*ok) return nullptr;
    return block;
}

// The same for a deflated entry whose sizes and checksum are declared, in one call: its
// compressed bytes read whole, then inflated straight into the block by libdeflate, three times
// as fast as the stream above. A size declared too large is let through as the stream lets it,
// the checksum deciding. False when the entry is not of that kind (then read as a stream).
bool inflateWhole(zip_t *za, zip_uint64_t idx, const zip_stat_t &st, std::shared_ptr<BlocOctets> *block,
                  bool *ok, bool *overLimit)
{
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & needed) != needed || st.comp_method != ZIP_CM_DEFLATE || st.size == 0 || st.comp_size == 0)
        return false;
    // Deflate never grows its input by more than a few bytes per 64 KiB: a larger claim is damage,
    // left to the stream to find, and the compressed bytes held stay below the inflated ones.
    if (st.comp_size > st.size + st.size / 256 + 4096) return false;
    auto packed = std::make_unique<BlocOctets>(size_t(st.comp_size));
    zip_file_t *raw = zip_fopen_index(za, idx, ZIP_FL_COMPRESSED);
    if (!raw) return false;
    *ok = false;
    *overLimit = false;
    zip_uint64_t got = 0;
    while (got < st.comp_size) {
        const zip_int64_t n = zip_fread(raw, packed->data() + got, st.comp_size - got);
        if (n <= 0) break;
        got += zip_uint64_t(n);
    }
    zip_fclose(raw);
    if (got < st.comp_size) return true;
    // Deflate grows its input at most 1032-fold: room for a size declared beyond that is never
    // taken, so that a few bytes declaring gigabytes cost what they can hold.
    const size_t room = size_t(std::min<zip_uint64_t>(st.size, st.comp_size * 1032 + 4096));
    auto out = std::make_shared<BlocOctets>(room);
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    if (!d) throw std::bad_alloc();
    size_t inflated = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(d, packed->data(), size_t(st.comp_size), out->data(),
                                                              room, &inflated);
    libdeflate_free_decompressor(d);
    packed.reset();
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE) *overLimit = true;
    if (r != LIBDEFLATE_SUCCESS || quint32(libdeflate_crc32(0, out->data(), inflated)) != st.crc) return true;
    out->used = inflated;
    *block = std::move(out);
    *ok = true;
    return true;
}

// Bytes the extraction may write into a folder: what its filesystem has free for this user.
qint64 freeSpace(const QString &folder)
{
    if (g_freeSpace >= 0) return g_freeSpace;
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    return free >= 0 ? free : std::numeric_limits<qint64>::max();
}

struct ArchiveFermee
{
    zip_t *za;
    ~ArchiveFermee() { zip_discard(za); }
};

struct EntreeFermee
{
    zip_file_t *zf;
    ~EntreeFermee() { zip_fclose(zf); }
};

} // namespace

void ccZip::setFreeSpaceForTesting(qint64 bytes) { g_freeSpace = bytes; }

void ccZip::setKeptInMemory(const QString &name)
{
    m_keptName = name;
    m_kept.reset();
}

std::shared_ptr<BlocOctets> ccZip::takeKept()
{
    return std::move(m_kept);
}

QString EcrireEntreeGardee(const QString &folder, const QString &name, const BlocOctets &bytes)
{
    const QString dest = AjouteBackslash(folder) + name;
    FichierSansLien out(dest);
    const bool ok = out.isOpen() && out.write(bytes.data(), qint64(bytes.used)) && out.finish(true);
    if (ok) return QString();
    return AtomicFile::writeError(dest, CausesEchec::Systeme(out.error() ? out.error() : EIO));
}

void ccZip::Decompress(const QString &folder, const QString &names, int *result)
{
    int dummy = 0;
    int &r = result ? *result : dummy;
    m_info.clear();
    m_kept.reset();
    if (folder.isEmpty()) { r = 1; return; }
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(m_name).constData(), ZIP_RDONLY, &err);
    if (!za) {
        m_info += Msg(695, {m_name}) + u'\n';
        r = 9;
        return;
    }
    const ArchiveFermee closeArchive{za};
    if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
    const QString dir = AjouteBackslash(folder);
    // What the extraction may still write: no entry may fill the disk. An entry kept in memory
    // counts too, since it is written to the folder afterwards.
    qint64 room = freeSpace(dir);
    int warnings = 0, failures = 0, passwordFailures = 0;
    QByteArray password;
    bool havePassword = false;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n <= 0) ++warnings;
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_uint64_t idx = zip_uint64_t(i);
        const char *raw = zip_get_name(za, idx, ZIP_FL_ENC_GUESS);
        if (!raw) { ++failures; continue; }
        const QString name = QString::fromUtf8(raw);
        if (!names.isEmpty() && name != names) continue;
        if (!isBareFileName(name) || isLinkOrFolder(za, idx)) {
            m_info += QStringLiteral("  ") + Msg(696, {name}) + u'\n';
            ++warnings;
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        const bool stated = zip_stat_index(za, idx, 0, &st) == 0;
        const bool encrypted = stated && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        const bool limited = m_limitBytes >= 0 && name == m_limitName;
        // An entry larger than the space left, or a table larger than the reader takes, is not
        // begun; one inflating past its declared size is stopped. Either ends the extraction.
        qint64 limit = room;
        qint64 declared = -1;
        if (stated && (st.valid & ZIP_STAT_SIZE)) {
            const bool tooLarge = st.size > zip_uint64_t(room) || (limited && st.size > zip_uint64_t(m_limitBytes));
            if (tooLarge) {
                m_info += QStringLiteral("  ") + Msg(697, {name}) + u'\n';
                ++failures;
                break;
            }
            limit = declared = qint64(st.size);
        } else if (limited) {
            limit = std::min(limit, m_limitBytes);
        }
        zip_file_t *zf = nullptr;
        if (!encrypted) {
            zf = zip_fopen_index(za, idx, 0);
        } else {
            // The known password first; then ask, a few times at most, until refused.
            if (havePassword) zf = zip_fopen_index_encrypted(za, idx, 0, password.constData());
            for (int attempt = 0; !zf && attempt < 3 && !passwordRefused(); ++attempt) {
                QString answer;
                const bool ok = questions().platformInput(passwordPrompt(), passwordTitle(), QString(), &answer, true);
                if (!ok || answer.isEmpty()) {
                    setPasswordRefused(true);
                    break;
                }
                password = TextCodec::encode(answer);
                havePassword = true;
                zf = zip_fopen_index_encrypted(za, idx, 0, password.constData());
            }
            if (!zf) {
                m_info += QStringLiteral("  ") + Msg(698, {name}) + u'\n';
                ++passwordFailures;
                continue;
            }
        }
        if (!zf) { ++failures; continue; }
        const EntreeFermee closeEntry{zf};
        qint64 written = 0;
        bool overLimit = false;
        bool ok = false;
        if (!m_keptName.isEmpty() && name == m_keptName) {
            // A later entry of the same name replaces it, as it would replace the file.
            m_kept.reset();
            if (encrypted || !inflateWhole(za, idx, st, &m_kept, &ok, &overLimit))
                m_kept = inflateEntry(zf, declared, limit, &ok, &overLimit);
            if (m_kept) written = qint64(m_kept->used);
        } else {
            ok = extractEntry(zf, dir + name, limit, &written, &overLimit);
        }
        room -= written;
        if (overLimit) {
            m_info += QStringLiteral("  ") + Msg(697, {name}) + u'\n';
            ++failures;
            break;
        }
        if (ok) {
            m_info += QStringLiteral("  ") + Msg(699, {name}) + u'\n';
        } else {
            m_info += QStringLiteral("  ") + Msg(700, {name}) + u'\n';
            ++(encrypted ? passwordFailures : failures);
        }
    }
    r = failures ? 2 : passwordFailures ? 82 : warnings ? 1 : 0;
    if (r >= 2) m_kept.reset();
}
