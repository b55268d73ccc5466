/*
 * Builds a workbook as a zip archive: small parts stay in memory, and one large part is deflated
 * while it is produced, buffer by buffer on a background task, into a temporary file beside the
 * target. commencer opens the large part, prendre feeds it, terminer ends its deflate stream, and
 * fermer writes every part into a temporary archive with libzip and commits it. The first error is
 * kept in m_erreur and makes each later step fail with it. Grande holds the large part's state and
 * also serves libzip as a callback source that hands over the deflated bytes with their sizes and
 * CRC known in advance.
 */
#include "ArchiveClasseur.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "DeflateClasseur.h"
#include "TexteTableaux.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <future>
#include <new>
#include <zip.h>
#include <zlib.h>

namespace {

// A sheet is mostly the same few tags again and again: the fastest level already takes it to a
// tenth of its size, and a stronger one would cost more than the writing itself.
constexpr int kNiveau = 1;

} // namespace

struct ArchiveClasseur::Grande
{
    QByteArray nom;
    QTemporaryFile comprime;
    qint64 taille = 0;
    qint64 tailleComprimee = 0;
    // The CRC of no bytes, the starting point for crc32_combine.
    uLong crc = crc32_z(0, nullptr, 0);
    // The tail of the previous buffer, given to the next deflate so matches can reach back across
    // the boundary; 32 KiB is deflate's window.
    QByteArray amorce;
    QByteArray precedente;   // the buffer being deflated, or deflated last
    // At most one deflate is in flight; recevoir must collect it before another starts.
    std::future<std::pair<DeflateParallele::Echec, DeflateParallele::Flux>> enCours;
    qint64 longueurEnCours = 0;
    bool finie = false;

    // Where libzip reads the stream.
    zip_error_t erreur;
    qint64 lu = 0;

    Grande() { zip_error_init(&erreur); }
    ~Grande()
    {
        if (enCours.valid()) enCours.wait();
        zip_error_fini(&erreur);
    }

    // The part deflated last: its bytes go to the file. Empty when all went well.
    QString recevoir()
    {
        if (!enCours.valid()) return QString();
        // get() leaves the future invalid, so a second recevoir returns an empty string.
        auto [e, flux] = enCours.get();
        if (e == DeflateParallele::Echec::Memoire) return CausesEchec::MemoireInsuffisante().toLower();
        if (e != DeflateParallele::Echec::Aucun)
            return TexteClasseur("ods03", QStringLiteral("le classeur n'a pas pu être écrit (%1)")).arg(QStringLiteral("zlib"));
        for (const QByteArray &b : flux.blocs) {
            errno = 0;
            // A short write is a failure; without an errno it is reported as EIO.
            if (comprime.write(b) != b.size()) return CausesEchec::Systeme(errno ? errno : EIO);
        }
        // Joins the CRC so far with the buffer's own CRC, given the buffer's length: CRC(A) and
        // CRC(B) yield CRC(AB) without rereading A.
        crc = crc32_combine(crc, flux.crc, z_off_t(longueurEnCours));
        taille += longueurEnCours;
        tailleComprimee += flux.tailleComprimee;
        return QString();
    }

    static zip_int64_t source(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        Grande &g = *static_cast<Grande *>(ud);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Refused until terminer marks the part finished; each open rewinds the file, so
            // libzip may read it more than once.
            if (!g.finie || !g.comprime.seek(0)) {
                zip_error_set(&g.erreur, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            g.lu = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Each read is capped at 1 << 30 bytes; libzip asks again for the rest.
            const qint64 n = g.comprime.read(static_cast<char *>(data), qint64(qMin<zip_uint64_t>(len, 1 << 30)));
            if (n < 0) {
                zip_error_set(&g.erreur, ZIP_ER_READ, errno);
                return -1;
            }
            g.lu += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            // The macro checks that the buffer is large enough for a zip_stat_t and sets the error
            // otherwise.
            zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &g.erreur);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(g.taille);
            st->comp_size = zip_uint64_t(g.tailleComprimee);
            // The method and compressed size declared here let libzip copy the bytes as already
            // deflated.
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = quint32(g.crc);
            st->encryption_method = ZIP_EM_NONE;
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&g.erreur, data, len);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: zip_error_set(&g.erreur, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }
};

ArchiveClasseur::ArchiveClasseur(const QString &path) : m_final(AtomicFile::finalPath(path)) {}

ArchiveClasseur::~ArchiveClasseur() = default;

void ArchiveClasseur::echec(const QString &cause)
{
    // Only the first cause is kept; later failures do not overwrite it.
    if (m_erreur.isEmpty()) m_erreur = cause;
}

void ArchiveClasseur::ajouter(const char *nom, const QByteArray &octets, bool stocke)
{
    // The bytes are held until fermer; stocke selects storing over deflating there.
    m_parties.push_back({QByteArray(nom), octets, stocke, false});
}

void ArchiveClasseur::commencer(const char *nom)
{
    m_grande = std::make_unique<Grande>();
    m_grande->nom = nom;
    m_grande->comprime.setFileTemplate(QFileInfo(m_final).absolutePath() + QStringLiteral("/.classeur-XXXXXX"));
    // A failed open is only recorded: every later step then fails on m_erreur.
    if (!m_grande->comprime.open()) echec(CausesEchec::Systeme(errno));
    // An entry without bytes keeps the large part's position among the parts; fermer fills it from
    // Grande.
    m_parties.push_back({QByteArray(nom), QByteArray(), false, true});
    // Room for kTampon plus 1 MiB, so prendre can append rows before the buffer must be sent.
    m_tampon.reserve(kTampon + (1 << 20));
}

bool ArchiveClasseur::envoyer(bool fin)
{
    if (!m_grande || !m_erreur.isEmpty()) return false;
    Grande &g = *m_grande;
    // The previous deflate is collected first, so its bytes reach the file in order before
    // g.enCours is reused.
    if (const QString e = g.recevoir(); !e.isEmpty()) {
        echec(e);
        return false;
    }
    // This buffer is deflated while the next one is filled: the one deflated before, whose
    // pages are in already, once the deflating has let it go.
    QByteArray entree = std::exchange(m_tampon, QByteArray());
    // Detached means the finished task has dropped its share of the previous buffer; only then is
    // its allocation reused, without a copy. The final call needs no further buffer.
    if (!fin && g.precedente.isDetached()) {
        m_tampon = std::exchange(g.precedente, QByteArray());
        m_tampon.resize(0);
    }
    // This shared reference is how the next call learns whether the task has let the buffer go.
    g.precedente = entree;
    DeflateParallele::Suite suite;
    suite.amorce = g.amorce;
    suite.fin = fin;
    // The last 32 KiB prime the next buffer; right() returns the whole buffer when it is shorter.
    g.amorce = entree.right(32 * 1024);
    g.longueurEnCours = entree.size();
    try {
        g.enCours = std::async(std::launch::async, [entree, suite]() mutable {
            DeflateParallele::Flux flux;
            const auto e = DeflateParallele::Comprimer({entree}, kNiveau, &flux, {}, DeflateParallele::kTailleBloc, suite);
            entree = QByteArray();   // the writer takes it again for the next buffer
            return std::make_pair(e, std::move(flux));
        });
    } catch (const std::system_error &) {
        DeflateParallele::Flux flux;
        const auto e = DeflateParallele::Comprimer({entree}, kNiveau, &flux, {}, DeflateParallele::kTailleBloc, suite);
        std::promise<std::pair<DeflateParallele::Echec, DeflateParallele::Flux>> p;
        p.set_value(std::make_pair(e, std::move(flux)));
        g.enCours = p.get_future();
    }
    if (!fin) m_tampon.reserve(kTampon + (1 << 20));
    return true;
}

QString ArchiveClasseur::prendre(QByteArray &octets)
{
    // The buffer is sent only when it holds something and the rows would overflow its capacity; an
    // empty buffer takes them whatever their size.
    bool ok = m_tampon.isEmpty() || m_tampon.size() + octets.size() <= m_tampon.capacity() || envoyer(false);
    if (ok) {
        m_tampon.append(octets);
        ok = verser();
    }
    octets.resize(0);   // keeps its room for the next rows
    // The error returned is the first recorded one, which may come from an earlier step.
    return ok ? QString() : m_erreur;
}

bool ArchiveClasseur::terminer()
{
    // The last buffer goes with fin, closing the deflate stream; its result is collected here,
    // since no later envoyer will.
    if (!m_grande || !envoyer(true)) return false;
    if (const QString e = m_grande->recevoir(); !e.isEmpty()) {
        echec(e);
        return false;
    }
    if (!m_grande->comprime.flush()) {
        echec(CausesEchec::Systeme(errno));
        return false;
    }
    // From now on fermer may use the temporary file as the large part's source.
    m_grande->finie = true;
    return true;
}

QString ArchiveClasseur::fermer()
{
    // A recorded failure stops here, before any archive is created.
    if (!m_erreur.isEmpty()) return m_erreur;
    AtomicFile::TempFile temp(m_final);
    if (!temp.isOpen() || !temp.closeHandle()) return temp.errorString();
    int err = 0;
    // ZIP_TRUNCATE makes libzip ignore whatever the temporary file already holds.
    zip_t *z = zip_open(QFile::encodeName(temp.path()).constData(), ZIP_TRUNCATE, &err);
    if (!z) return TexteClasseur("cause23", QStringLiteral("le classeur ne peut pas être créé"));
    bool ok = true;
    for (const Partie &p : m_parties) {
        zip_source_t *src = nullptr;
        // The buffer source reads p.octets in place and frees nothing, so m_parties must outlive
        // zip_close.
        if (!p.grande) src = zip_source_buffer(z, p.octets.constData(), zip_uint64_t(p.octets.size()), 0);
        else if (m_grande && m_grande->finie) src = zip_source_function(z, &Grande::source, m_grande.get());
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t i = zip_file_add(z, p.nom.constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // After a failed zip_file_add the source is still the caller's to free; once added,
            // libzip owns it.
            zip_source_free(src);
            ok = false;
            break;
        }
        // The large part is deflated already: libzip copies it as it is.
        if (!p.grande && zip_set_file_compression(z, zip_uint64_t(i), p.stocke ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0) {
            ok = false;
            break;
        }
    }
    // zip_close writes the archive and only then reads every source, so a read failure of the
    // large part shows up here.
    if (!ok || zip_close(z) != 0) {
        const zip_error_t *e = zip_get_error(z);
        // A system error code from libzip becomes the system cause; any other error puts libzip's
        // message into the generic text.
        QString why = zip_error_code_system(e) != 0 && zip_error_system_type(e) == ZIP_ET_SYS
                          ? CausesEchec::Systeme(zip_error_code_system(e))
                          : TexteClasseur("ods03", QStringLiteral("le classeur n'a pas pu être écrit (%1)"))
                                .arg(QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error_t *>(e))));
        // After a failed zip_close the archive is still open and must be discarded.
        zip_discard(z);
        return why;
    }
    if (!temp.commit()) return temp.errorString();
    return QString();
}
