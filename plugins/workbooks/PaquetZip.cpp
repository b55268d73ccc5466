#include "PaquetZip.h"
#include "TexteTableaux.h"
#include "LectureClasseur.h"

#include "CausesEchec.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <zip.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// What a part may inflate to. The sheet is read as a stream, so its cap bounds time only:
// 1 GiB holds 100 000 rows of 50 cells at 200 bytes of XML each, with room to spare. The shared
// strings stay in memory (as UTF-8, never more than the part's own size): 256 MiB holds five
// million distinct cell texts of 30 characters with their markup. Styles: the 64 000 cell
// formats a workbook may hold take about 10 MiB. Relationships, workbook, content types: a few
// KiB in practice.
qint64 plafond(PartieXml::Sorte s)
{
    switch (s) {
    case PartieXml::Sorte::Feuille: return 1024 * MiB;
    case PartieXml::Sorte::Chaines: return 256 * MiB;
    case PartieXml::Sorte::Styles: return 32 * MiB;
    case PartieXml::Sorte::Petite: break;
    }
    return 16 * MiB;
}

// The sheet may inflate to 1 GiB, and the work of reading it grows with that: it must also stay
// within a ratio of its compressed size. Sheet XML deflates 5 to 30 times, up to about 100 when
// it repeats one styled cell; deflate itself goes to about 1000, which only a bomb reaches. The
// other parts are bounded by their caps alone: honest shared strings whose texts repeat inflate
// well beyond 100 times. Small parts are never judged by their ratio.
qint64 rapportMax(PartieXml::Sorte s) { return s == PartieXml::Sorte::Feuille ? 250 : 0; }
constexpr qint64 kSansRapport = 1 * MiB;

} // namespace

qint64 BornePartie(PartieXml::Sorte sorte, qint64 compresse)
{
    const qint64 rapport = rapportMax(sorte);
    return rapport > 0 ? std::min(plafond(sorte), std::max(kSansRapport, compresse * rapport)) : plafond(sorte);
}

namespace {

// The XML reader compares each attribute of a tag with the others; workbook tags carry a few,
// the root up to some thirty namespaces.
constexpr int kAttributsMax = 256;

QString enMio(qint64 bytes) { return QString::number(bytes / MiB); }

} // namespace

// One entry of the archive, inflated as it is read, that stops (with a cause) at its caps. It
// may be read on a thread of its own: the archive is reached under the package's lock.
class FluxPartie
{
public:
    // `xml` false: raw bytes (a picture), bounded by size and ratio only.
    FluxPartie(std::mutex &verrou, zip_file_t *f, const QString &nom, qint64 compresse, qint64 cap, qint64 rapport,
               PaquetZip::Nature nature, bool xml = true)
        : m_verrou(verrou), m_file(f), m_nom(nom), m_nature(nature), m_xml(xml), m_plafond(cap),
          m_plafondRapport(rapport > 0 ? std::max(kSansRapport, compresse * rapport) : std::numeric_limits<qint64>::max()),
          m_rapport(rapport)
    {
    }
    ~FluxPartie()
    {
        std::lock_guard l(m_verrou);
        zip_fclose(m_file);
    }
    const QString &cause() const { return m_cause; }

    // Up to `maxSize` bytes: how many, 0 at the end, -1 on a failure (see cause()).
    qint64 lire(char *data, qint64 maxSize)
    {
        if (!m_cause.isEmpty()) return -1;
        // The archive is inflated a fixed block at a time, whatever the reader asks for: a
        // damaged part then gives the same bytes before its failure to every reader.
        if (m_dans == m_tenus) {
            zip_int64_t lus;
            {
                std::lock_guard l(m_verrou);
                lus = zip_fread(m_file, m_bloc.data(), zip_uint64_t(m_bloc.size()));
            }
            if (lus < 0) {
                const zip_error_t *e = zip_file_get_error(m_file);
                m_cause = TextePaquet(m_nature, TexteClasseur("cause47", QStringLiteral("la partie %1 du classeur ne peut pas être lue : %2")), TexteClasseur("tccause47", QStringLiteral("la partie %1 de la collection ne peut pas être lue : %2")))
                              .arg(m_nom, CauseZip(zip_error_code_zip(e), zip_error_code_system(e), m_nature));
                return -1;
            }
            m_dans = 0;
            m_tenus = qsizetype(lus);
            if (lus == 0) return 0;
        }
        const qint64 n = std::min<qint64>(maxSize, m_tenus - m_dans);
        std::memcpy(data, m_bloc.constData() + m_dans, size_t(n));
        m_dans += qsizetype(n);
        // The bytes before the first bound crossed are still handed over, so that the rows
        // they hold are read; the next read fails with the cause.
        enum Borne { Aucune, Plafond, Rapport, Attributs };
        qint64 room = n;
        Borne borne = Aucune;
        auto borner = [&](qint64 r, Borne b) {
            if (r < room) {
                room = std::max<qint64>(r, 0);
                borne = b;
            }
        };
        borner(m_plafond - m_lu, Plafond);
        borner(m_plafondRapport - m_lu, Rapport);
        if (m_xml) borner(compterAttributs(data, room), Attributs);
        m_lu += room;
        switch (borne) {
        case Aucune: return n;
        case Plafond:
            m_cause = TextePaquet(m_nature, TexteClasseur("cause48", QStringLiteral("la partie %1 du classeur est trop volumineuse une fois décompressée (plus de %2 Mio)")), TexteClasseur("tccause48", QStringLiteral("la partie %1 de la collection est trop volumineuse une fois décompressée (plus de %2 Mio)")))
                          .arg(m_nom, enMio(m_plafond));
            break;
        case Rapport:
            m_cause = TextePaquet(m_nature, TexteClasseur("cause49", QStringLiteral("la partie %1 du classeur se décompresse en plus de %2 fois sa taille : "
                                     "le fichier est endommagé ou piégé")), TexteClasseur("tccause49", QStringLiteral("la partie %1 de la collection se décompresse en plus de %2 fois sa taille : le fichier est endommagé ou piégé")))
                          .arg(m_nom)
                          .arg(m_rapport);
            break;
        case Attributs:
            m_cause = TextePaquet(m_nature, TexteClasseur("cause50", QStringLiteral("la partie %1 du classeur contient une balise de plus de %2 attributs")), TexteClasseur("tccause50", QStringLiteral("la partie %1 de la collection contient une balise de plus de %2 attributs")))
                          .arg(m_nom)
                          .arg(kAttributsMax);
            break;
        }
        return room > 0 ? room : -1;
    }

private:
    // Follows the tags through the raw bytes and counts the "=" of each outside quotes; the
    // bytes before the one that gives a tag too many (all `n` when none does). Text cannot hold
    // a bare "<", so tags are found reliably (a comment or CDATA section counts as one tag,
    // which no workbook minds).
    qint64 compterAttributs(const char *data, qint64 n)
    {
        qint64 i = 0;
        while (i < n) {
            if (!m_dansBalise) {
                // Text up to the next tag, and a quoted value to its end, are skipped whole.
                const void *lt = std::memchr(data + i, '<', size_t(n - i));
                if (!lt) return n;
                i = static_cast<const char *>(lt) - data + 1;
                m_dansBalise = true;
                m_attributs = 0;
            } else if (m_guillemet) {
                const void *q = std::memchr(data + i, m_guillemet, size_t(n - i));
                if (!q) return n;
                i = static_cast<const char *>(q) - data + 1;
                m_guillemet = 0;
            } else {
                const char c = data[i];
                if (c == '"' || c == '\'') m_guillemet = c;
                else if (c == '>') m_dansBalise = false;
                else if (c == '=' && ++m_attributs > kAttributsMax) return i;
                ++i;
            }
        }
        return n;
    }

    std::mutex &m_verrou;
    zip_file_t *m_file;
    QByteArray m_bloc = QByteArray(64 * 1024, Qt::Uninitialized);
    qsizetype m_dans = 0, m_tenus = 0;   // of the block inflated
    QString m_nom;
    PaquetZip::Nature m_nature;
    bool m_xml;
    qint64 m_plafond;
    qint64 m_plafondRapport;
    qint64 m_rapport;
    qint64 m_lu = 0;
    bool m_dansBalise = false;
    char m_guillemet = 0;
    int m_attributs = 0;
    QString m_cause;
};

QString CauseZip(int zipError, int systemError, PaquetZip::Nature nature)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
        return TextePaquet(nature, TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)")), TexteClasseur("tccause30", QStringLiteral("le fichier n'est pas une collection Tellico (.tc)")));
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_INVAL:
        return TextePaquet(nature, TexteClasseur("cause52", QStringLiteral("l'archive du classeur est endommagée (fichier tronqué ou abîmé)")), TexteClasseur("tccause52", QStringLiteral("l'archive de la collection est endommagée (fichier tronqué ou abîmé)")));
    case ZIP_ER_COMPNOTSUPP:
        return TextePaquet(nature, TexteClasseur("cause53", QStringLiteral("le classeur est compressé d'une manière que ce programme ne sait pas lire")), TexteClasseur("tccause53", QStringLiteral("la collection est compressée d'une manière que ce programme ne sait pas lire")));
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return TextePaquet(nature, TexteClasseur("cause33", QStringLiteral("le classeur est protégé par un mot de passe")), TexteClasseur("tccause33", QStringLiteral("la collection est protégée par un mot de passe")));
    case ZIP_ER_MEMORY:
        return TextePaquet(nature, TexteClasseur("cause54", QStringLiteral("la mémoire manque pour lire le classeur")), TexteClasseur("tccause54", QStringLiteral("la mémoire manque pour lire la collection")));
    case ZIP_ER_NOENT:
        return FichierIllisible(ENOENT);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_TELL:
        return FichierIllisible(systemError);
    default:
        return TextePaquet(nature, TexteClasseur("cause55", QStringLiteral("le classeur ne peut pas être lu (erreur %1 de l'archive)")), TexteClasseur("tccause55", QStringLiteral("la collection ne peut pas être lue (erreur %1 de l'archive)"))).arg(zipError);
    }
}

PaquetZip::~PaquetZip()
{
    if (m_zip) zip_discard(m_zip);
}

namespace {

// Opens the archive over `src` (taken over in every case); "" or the cause. An archive that
// starts like one but has no directory at its end is a damaged one, not some other file.
QString ouvrirSource(zip_source_t *src, zip_error_t *err, bool commeUneArchive, zip_t **out, PaquetZip::Nature nature)
{
    if (src) {
        *out = zip_open_from_source(src, ZIP_RDONLY, err);
        if (*out) return QString();
        zip_source_free(src);
    }
    const int code = zip_error_code_zip(err);
    if (code == ZIP_ER_NOZIP && commeUneArchive) return CauseZip(ZIP_ER_INCONS, 0, nature);
    return CauseZip(code, zip_error_code_system(err), nature);
}

bool commenceCommeUneArchive(const QByteArray &head) { return head.startsWith("PK\x03\x04"); }

} // namespace

QString PaquetZip::ouvrirFichier(const QString &path)
{
    QFile f(path);
    const bool archive = f.open(QIODevice::ReadOnly) && commenceCommeUneArchive(f.read(4));
    f.close();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &err);
    const QString why = ouvrirSource(src, &err, archive, &m_zip, m_nature);
    zip_error_fini(&err);
    return why;
}

QString PaquetZip::ouvrirDonnees(const QByteArray &bytes)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    const QString why = ouvrirSource(src, &err, commenceCommeUneArchive(bytes), &m_zip, m_nature);
    zip_error_fini(&err);
    return why;
}

QString TextePaquet(PaquetZip::Nature nature, const QString &classeur, const QString &collection)
{
    return nature == PaquetZip::Nature::Classeur ? classeur : collection;
}

QString PaquetZip::extraire(const QString &name, const QString &dest, qint64 cap, bool *absente) const
{
    *absente = false;
    const zip_int64_t i = m_zip ? zip_name_locate(m_zip, name.toUtf8().constData(), 0) : -1;
    if (i < 0) {
        *absente = true;
        return QString();
    }
    zip_stat_t st;
    zip_stat_init(&st);
    std::unique_lock verrou(m_verrou);
    zip_file_t *f = zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)
                        ? zip_fopen_index(m_zip, zip_uint64_t(i), 0)
                        : nullptr;
    if (!f) {
        const zip_error_t *e = zip_get_error(m_zip);
        return TextePaquet(m_nature, TexteClasseur("cause47", QStringLiteral("la partie %1 du classeur ne peut pas être lue : %2")),
                           TexteClasseur("tccause47", QStringLiteral("la partie %1 de la collection ne peut pas être lue : %2")))
            .arg(name, CauseZip(zip_error_code_zip(e), zip_error_code_system(e), m_nature));
    }
    verrou.unlock();
    FluxPartie flux(m_verrou, f, name, qint64(st.comp_size), cap, rapportMax(PartieXml::Sorte::Feuille), m_nature, false);
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return CausesEchec::Systeme(errno);
    char buf[65536];
    QString why;
    for (;;) {
        const qint64 n = flux.lire(buf, sizeof buf);
        if (n < 0) {
            why = flux.cause();
            break;
        }
        if (n == 0) break;
        if (out.write(buf, n) != n) {
            why = CausesEchec::Systeme(errno);
            break;
        }
    }
    if (why.isEmpty() && !out.flush()) why = CausesEchec::Systeme(errno);
    out.close();
    if (!why.isEmpty()) QFile::remove(dest);
    return why;
}

bool PaquetZip::contient(const QString &name) const
{
    std::lock_guard verrou(m_verrou);
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

PartieXml::PartieXml(const PaquetZip &pkg, const QString &name, Sorte sorte, bool doctype)
    : m_nom(name), m_nature(pkg.nature())
{
    zip_t *z = pkg.archive();
    std::unique_lock verrou(pkg.verrou());
    const zip_int64_t i = z ? zip_name_locate(z, name.toUtf8().constData(), ZIP_FL_NOCASE) : -1;
    if (i < 0) return;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool stat = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE);
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    m_presente = true;
    if (!f || !stat) {
        if (f) zip_fclose(f);
        const zip_error_t *e = zip_get_error(z);
        echec(TextePaquet(m_nature, TexteClasseur("cause47", QStringLiteral("la partie %1 du classeur ne peut pas être lue : %2")), TexteClasseur("tccause47", QStringLiteral("la partie %1 de la collection ne peut pas être lue : %2")))
                  .arg(name, CauseZip(zip_error_code_zip(e), zip_error_code_system(e), m_nature)));
        return;   // present, but unreadable, and said so
    }
    verrou.unlock();
    m_flux = std::make_unique<FluxPartie>(pkg.verrou(), f, name, qint64(st.comp_size), plafond(sorte), rapportMax(sorte), m_nature);
    // The size the archive gives is only a guess: it chooses the threads, never a bound.
    const bool fils = (st.valid & ZIP_STAT_SIZE) && qint64(st.size) >= ReglageDeLectureXml().seuilFils;
    FluxPartie *flux = m_flux.get();
    m_lecture = std::make_unique<LectureExpat>(LectureExpat::Regles{name, m_nature == PaquetZip::Nature::Collection, doctype},
                                               [flux](char *data, qint64 max, QString *cause) {
                                                   const qint64 n = flux->lire(data, max);
                                                   if (n < 0) *cause = flux->cause();
                                                   return n;
                                               },
                                               fils);
}

PartieXml::~PartieXml()
{
    m_lecture.reset();   // its threads read the part
}

bool PartieXml::suivant()
{
    if (!m_lecture || m_fini || !m_echec.isEmpty()) return false;
    xml.m_decode = false;
    while (!xml.m_lot || m_position >= xml.m_lot->jetons.size()) {
        if (xml.m_lot && xml.m_lot->dernier) {
            m_fini = true;
            m_causeFin = xml.m_lot->cause;
            xml.m_jeton = nullptr;
            return false;
        }
        std::shared_ptr<const LotXml> lot = m_lecture->suivant();
        for (const NomXml &n : lot->nouveauxNoms) m_noms.push_back(n);
        xml.m_lot = std::move(lot);
        xml.m_noms = &m_noms;
        m_position = 0;
    }
    xml.m_jeton = &xml.m_lot->jetons[m_position++];
    return true;
}

bool PartieXml::ouvrant()
{
    while (suivant())
        if (xml.isStartElement()) return true;
    return false;
}

bool PartieXml::texteTropLong()
{
    echec(TextePaquet(m_nature, TexteClasseur("cause58", QStringLiteral("la partie %1 du classeur contient un texte de plus de %2 caractères, "
                                                                      "plus qu'une cellule ne peut en contenir")),
                      TexteClasseur("tccause58", QStringLiteral("la partie %1 de la collection contient un texte de plus de %2 caractères, plus qu'une cellule ne peut en contenir")))
              .arg(m_nom)
              .arg(kMaxTexteCellule));
    return false;
}

bool PartieXml::texte(QString &out, qsizetype deja)
{
    out.clear();
    int depth = 1;
    while (depth > 0 && suivant()) {
        if (xml.isStartElement()) ++depth;
        else if (xml.isEndElement()) --depth;
        else if (xml.isCharacters()) {
            if (deja + out.size() + xml.text().size() > kMaxTexteCellule) return texteTropLong();
            // Most elements hold one run of text: it is taken as it is, not appended piece by piece.
            if (out.isEmpty()) out = xml.texte();
            else out += xml.text();
        }
    }
    return depth == 0;
}

bool PartieXml::sauter()
{
    int depth = 1;
    while (depth > 0 && suivant()) {
        if (xml.isStartElement()) ++depth;
        else if (xml.isEndElement()) --depth;
    }
    return depth == 0;
}

QString PartieXml::cause() const
{
    if (!m_echec.isEmpty()) return m_echec;
    return m_causeFin;
}
