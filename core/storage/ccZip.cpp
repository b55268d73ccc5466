#include "ccZip.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "DeflateParallele.h"
#include "Helpers.h"
#include "Questions.h"
#include "TextCodec.h"
#include "modLang.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_passwordRefused = false;
bool g_failBeforeReplace = false;
std::function<void(double)> g_progression;

QByteArray pathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

QString readError(const QString &file, const QString &reason)
{
    return CausesEchec::Message(CausesEchec::MsgLectureImpossible).arg(QFileInfo(file).fileName(), reason);
}

// Why libzip failed, in the program's words: libzip's own are English.
QString causeZip(zip_error_t *ze)
{
    if (zip_error_system_type(ze) == ZIP_ET_SYS && zip_error_code_system(ze) != 0)
        return CausesEchec::Systeme(zip_error_code_system(ze));
    switch (zip_error_code_zip(ze)) {
    case ZIP_ER_MEMORY: return CausesEchec::Systeme(ENOMEM);
    case ZIP_ER_NOENT: return CausesEchec::Systeme(ENOENT, CausesEchec::Acces::Lecture);
    case ZIP_ER_EXISTS: return CausesEchec::Systeme(EEXIST);
    case ZIP_ER_RDONLY: return CausesEchec::Systeme(EROFS);
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB: return CausesEchec::Message(CausesEchec::MsgArchiveEndommagee);
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return CausesEchec::Message(CausesEchec::MsgMotDePasse);
    default: return CausesEchec::Message(CausesEchec::MsgErreurArchive).arg(zip_error_code_zip(ze));
    }
}

QString causeZip(zip_t *za)
{
    return causeZip(zip_get_error(za));
}

// Why the file cannot be read as a regular file, empty when it can. Opened without blocking,
// so that a pipe does not hang the save.
QString cannotRead(const QString &file)
{
    const int fd = ::open(pathBytes(file).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return CausesEchec::Ouverture(file, errno);
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? QString() : CausesEchec::Message(CausesEchec::MsgPasUnFichier);
}

// The share of the progress that zip_close reports: what is left after the deflate done
// beforehand; and the temporary the archive is written into.
struct Etendue
{
    double debut = 0, longueur = 1;
    AtomicFile::TempFile *tmp = nullptr;
    bool tenu = false;
};

void progress(zip_t *, double fraction, void *ud)
{
    Etendue &e = *static_cast<Etendue *>(ud);
    // libzip reports first once its own temporary is made: locked from then on, it carries the
    // lock over when it is renamed over ours.
    if (!e.tenu && e.tmp) {
        e.tmp->holdWhatIsThere();
        e.tenu = true;
    }
    if (g_progression) g_progression(e.debut + e.longueur * fraction);
}

} // namespace

// Bytes to deflate before the archive is written, then their deflate stream, which libzip
// copies as the entry's data: the source tells it the data is already deflated, with its size
// and CRC, so zip_close neither inflates nor compresses it again.
struct ccZip::Precomprime
{
    std::vector<QByteArray> pieces;
    qint64 taille = 0;
    int niveau = 5;
    bool pret = false;
    DeflateParallele::Flux flux;
    size_t bloc = 0;        // where reading is: block, then byte in it
    qsizetype octet = 0;
    zip_error_t erreur;

    Precomprime() { zip_error_init(&erreur); }
    ~Precomprime() { zip_error_fini(&erreur); }

    static zip_int64_t source(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *tenu = static_cast<std::shared_ptr<Precomprime> *>(ud);
        Precomprime &p = **tenu;
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            if (!p.pret) {
                zip_error_set(&p.erreur, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            p.bloc = 0;
            p.octet = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t lu = 0;
            char *vers = static_cast<char *>(data);
            while (lu < len && p.bloc < p.flux.blocs.size()) {
                const QByteArray &b = p.flux.blocs[p.bloc];
                const zip_uint64_t n = qMin(len - lu, zip_uint64_t(b.size() - p.octet));
                std::memcpy(vers + lu, b.constData() + p.octet, size_t(n));
                lu += n;
                p.octet += qsizetype(n);
                if (p.octet == b.size()) {
                    ++p.bloc;
                    p.octet = 0;
                }
            }
            return zip_int64_t(lu);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &p.erreur);
            if (!st) return -1;
            st->size = zip_uint64_t(p.taille);
            st->valid |= ZIP_STAT_SIZE;
            if (p.pret) {
                st->comp_size = zip_uint64_t(p.flux.tailleComprimee);
                st->comp_method = ZIP_CM_DEFLATE;
                st->crc = p.flux.crc;
                st->encryption_method = ZIP_EM_NONE;
                st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&p.erreur, data, len);
        case ZIP_SOURCE_FREE: delete tenu; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: zip_error_set(&p.erreur, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }
};

void setProgressionArchive(std::function<void(double)> handler)
{
    g_progression = std::move(handler);
}

namespace KvlSaveTesting {
void setFailBeforeReplace(bool fail) { g_failBeforeReplace = fail; }
bool failBeforeReplace() { return g_failBeforeReplace; }
} // namespace KvlSaveTesting

ccZip::ccZip() = default;

ccZip::~ccZip()
{
    if (m_za) zip_discard(m_za);
}

void ccZip::setEntryLimit(const QString &name, qint64 maxBytes)
{
    m_limitName = name;
    m_limitBytes = maxBytes;
}

void ccZip::setPasswordRefused(bool refused) { g_passwordRefused = refused; }
bool ccZip::passwordRefused() { return g_passwordRefused; }

QString ccZip::passwordTitle()
{
    return Msg(211);
}

QString ccZip::passwordPrompt()
{
    return Msg(212);
}

void ccZip::Init(const QString &path)
{
    if (m_za) zip_discard(m_za);
    m_za = nullptr;
    m_col.clear();
    m_comm.clear();
    m_info.clear();
    m_name = path;
    m_fresh = false;
    m_writeFailed = false;
    m_precomprimes.clear();
    m_octetsFichiers = 0;
    Level = 5;
    if (!QFileInfo(path).isFile()) return;
    int err = 0;
    zip_t *za = zip_open(pathBytes(path).constData(), ZIP_RDONLY, &err);
    if (!za) return;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        const QString s = QString::fromUtf8(name);
        m_col.append(s);
        m_info += s + u'\n';
    }
    int len = 0;
    const char *comment = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW);
    if (comment && len > 0) {
        m_comm = TextCodec::decode(QByteArray(comment, len));
        m_info += m_comm + u'\n';
    }
    zip_discard(za);
}

void ccZip::CreateNew(const QString &path)
{
    Init(QString());
    m_name = path;
    m_fresh = true;
}

void ccZip::GetFile(int index, QString *name) const
{
    *name = (index >= 1 && index <= count()) ? m_col.at(index - 1) : QString();
}

void ccZip::fail(const QString &why)
{
    m_writeFailed = true;
    if (m_error.isEmpty()) m_error = why;
}

void ccZip::addName(const QString &name)
{
    if (!m_col.contains(name)) m_col.append(name);
    m_info += name + u'\n';
}

// The archive is built in a new hidden file beside the file it replaces (the file a link names,
// so that the link stays); Commit renames it over that file.
bool ccZip::openWriter()
{
    if (m_za) return true;
    if (m_writeFailed) return false;
    if (m_name.isEmpty()) { fail(CausesEchec::Message(CausesEchec::MsgSansChemin)); return false; }
    const QString target = AtomicFile::finalPath(m_name);
    m_tmp = std::make_unique<AtomicFile::TempFile>(target);
    if (!m_tmp->isOpen()) { fail(m_tmp->errorString()); return false; }
    const bool grow = !m_fresh && QFileInfo(target).isFile();
    if (grow) {
        // Growing an existing archive: start from a copy of it.
        QFile old(target);
        QFile out;
        // Qt's own error texts are English: the causes come from the system's error numbers.
        if (!old.open(QIODevice::ReadOnly)) {
            fail(readError(target, CausesEchec::Ouverture(target, errno)));
            return false;
        }
        if (!out.open(m_tmp->handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            fail(AtomicFile::writeError(target, CausesEchec::Systeme(errno)));
            return false;
        }
        int err = 0;
        bool lecture = false;
        while (!old.atEnd()) {
            errno = 0;
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty()) { err = errno; lecture = true; break; }
            if (out.write(chunk) != chunk.size()) { err = errno; break; }
        }
        if (err == 0 && old.atEnd() && !out.flush()) err = errno;
        if (!old.atEnd() || out.error() != QFileDevice::NoError || err != 0) {
            const auto cote = lecture ? CausesEchec::Acces::Lecture : CausesEchec::Acces::Ecriture;
            fail(AtomicFile::writeError(target, CausesEchec::Systeme(err != 0 ? err : EIO, cote)));
            return false;
        }
    }
    if (!m_tmp->closeHandle()) { fail(m_tmp->errorString()); return false; }
    int err = 0;
    m_za = zip_open(pathBytes(m_tmp->path()).constData(), grow ? 0 : (ZIP_CREATE | ZIP_TRUNCATE), &err);
    if (!m_za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        fail(AtomicFile::writeError(target, causeZip(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

// Adds a source under an entry name at the object's compression level; a refused source is freed.
bool ccZip::addEntry(const QString &entry, zip_source *src)
{
    if (!src) return false;
    const zip_int64_t idx = zip_file_add(m_za, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        return false;
    }
    zip_set_file_compression(m_za, zip_uint64_t(idx), Level <= 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             zip_uint32_t(qBound(0, Level, 9)));
    addName(entry);
    return true;
}

void ccZip::AddFile(const QString &file, bool recurse, bool junkPaths, int *result)
{
    int dummy = 0;
    int &r = result ? *result : dummy;
    const QFileInfo info(file);
    if (info.isSymLink()) { r = 12; return; }   // links are never followed
    if (info.isDir()) {
        r = 12;
        if (recurse) addFolderFiles(file, junkPaths, &r);
        return;
    }
    // A file that cannot be read would be missing from the archive: the archive is refused
    // rather than written without it. Opening it is the only sure test (the permission bits
    // do not tell what this process may read).
    const QString unreadable = cannotRead(file);
    if (!unreadable.isEmpty()) {
        fail(readError(file, unreadable));
        r = 18;
        return;
    }
    if (!openWriter()) { r = 15; return; }
    QString entry = junkPaths ? info.fileName() : QDir::fromNativeSeparators(file);
    while (entry.startsWith(u'/')) entry.remove(0, 1);
    zip_source_t *src = zip_source_file(m_za, pathBytes(file).constData(), 0, -1);
    if (!src) {
        fail(readError(file, causeZip(m_za)));
        r = 18;
        return;
    }
    if (!addEntry(entry, src)) {
        fail(AtomicFile::writeError(m_name, causeZip(m_za)));
        r = 15;
        return;
    }
    m_octetsFichiers += info.size();
    r = 0;
}

void ccZip::addFolderFiles(const QString &folder, bool junkPaths, int *result)
{
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        int r = 0;
        AddFile(it.next(), false, junkPaths, &r);
        if (r == 0 || *result == 12) *result = r;
    }
}

void ccZip::AddData(const QString &entryName, const QByteArray &bytes, int *result)
{
    AddData(entryName, std::vector<QByteArray>{bytes}, result);
}

void ccZip::AddData(const QString &entryName, const std::vector<QByteArray> &pieces, int *result)
{
    int dummy = 0;
    int &r = result ? *result : dummy;
    if (!isBareFileName(entryName)) { r = 12; return; }
    if (!openWriter()) { r = 15; return; }
    qint64 total = 0;
    for (const QByteArray &piece : pieces) total += piece.size();
    zip_source_t *src = nullptr;
    std::shared_ptr<Precomprime> precomprime;
    if (Level > 0 && total > 0) {
        // Deflated by Commit; the pieces are shared, not copied.
        precomprime = std::make_shared<Precomprime>();
        precomprime->pieces = pieces;
        precomprime->taille = total;
        precomprime->niveau = qBound(1, Level, 9);
        auto *tenu = new std::shared_ptr<Precomprime>(precomprime);
        src = zip_source_function(m_za, &Precomprime::source, tenu);
        if (!src) delete tenu;
    } else {
        std::vector<zip_buffer_fragment_t> fragments;
        for (const QByteArray &piece : pieces) {
            if (piece.isEmpty()) continue;
            m_buffers.push_back(piece);   // shared, not copied
            fragments.push_back({reinterpret_cast<zip_uint8_t *>(const_cast<char *>(m_buffers.back().constData())),
                                 zip_uint64_t(piece.size())});
        }
        // The source keeps its own list of the fragments; their bytes stay in m_buffers.
        src = zip_source_buffer_fragment(m_za, fragments.data(), fragments.size(), 0);
    }
    if (!addEntry(entryName, src)) {
        fail(AtomicFile::writeError(m_name, causeZip(m_za)));
        r = 15;
        return;
    }
    if (precomprime) m_precomprimes.push_back(precomprime);
    r = 0;
}

// Deflates the data added for it, on every core, before zip_close copies it. *part is the
// share of the whole progress this took.
bool ccZip::comprimerEnAvance(double *part)
{
    *part = 0;
    std::vector<std::shared_ptr<Precomprime>> vivants;   // an entry added again drops its older source
    qint64 octets = 0;
    for (const std::weak_ptr<Precomprime> &w : m_precomprimes) {
        if (std::shared_ptr<Precomprime> p = w.lock()) {
            octets += p->taille;
            vivants.push_back(std::move(p));
        }
    }
    const double tout = double(octets + m_octetsFichiers);
    for (const std::shared_ptr<Precomprime> &p : vivants) {
        const double poids = double(p->taille) / tout, debut = *part;
        const DeflateParallele::Echec e = DeflateParallele::Comprimer(p->pieces, p->niveau, &p->flux, [&](double f) {
            if (g_progression) g_progression(debut + poids * f);
        });
        if (e != DeflateParallele::Echec::Aucun) {
            fail(AtomicFile::writeError(m_name, e == DeflateParallele::Echec::Memoire
                                                    ? CausesEchec::MemoireInsuffisante()
                                                    : CausesEchec::Message(CausesEchec::MsgCompressionEchouee)));
            return false;
        }
        p->pieces.clear();
        p->pret = true;
        *part += poids;
    }
    return true;
}

bool ccZip::Commit()
{
    if (m_writeFailed) {
        if (m_za) zip_discard(m_za);
        m_za = nullptr;
        m_tmp.reset();
        return false;
    }
    if (!m_za) return true;
    if (!m_comm.isEmpty()) {
        const QByteArray c = TextCodec::encode(m_comm);
        zip_set_archive_comment(m_za, c.constData(), zip_uint16_t(qMin<qsizetype>(c.size(), 65535)));
    }
    Etendue reste;
    reste.tmp = m_tmp.get();
    if (!comprimerEnAvance(&reste.debut)) {
        zip_discard(m_za);
    } else {
        reste.longueur = 1 - reste.debut;
        zip_register_progress_callback_with_state(m_za, 0.01, progress, nullptr, &reste);
        if (zip_close(m_za) != 0) {
            fail(AtomicFile::writeError(m_name, causeZip(m_za)));
            zip_discard(m_za);
        } else {
            m_tmp->holdWhatIsThere();   // what the path names now, had libzip reported nothing
        }
    }
    m_za = nullptr;
    m_buffers.clear();
    m_precomprimes.clear();
    m_octetsFichiers = 0;
    if (!m_writeFailed && m_beforeReplace) {
        QString why;
        if (!m_beforeReplace(&why)) fail(why);
    }
    m_beforeReplace = nullptr;
    if (!m_writeFailed && g_failBeforeReplace)
        fail(AtomicFile::writeError(m_name, QStringLiteral("échec provoqué avant le remplacement")));
    // Synced to disk, then renamed over the old file; dropping an uncommitted file removes it.
    if (!m_writeFailed && !m_tmp->commit()) fail(m_tmp->errorString());
    m_tmp.reset();
    return !m_writeFailed;
}
