#include "PaquetZip.h"
#include "TexteTableaux.h"
#include "LectureClasseur.h"

#include "CausesEchec.h"
#include "LectureParallele.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <zip.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The offset of the first byte that does not begin a well-formed UTF-8 character (no overlong
// form, no surrogate, nothing beyond U+10FFFF), -1 when there is none.
qsizetype premiereFauteUtf8(const char *data, qsizetype n)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < n) {
        if (d[i] < 0x80) {
            ++i;
            continue;
        }
        const unsigned char c = d[i];
        qsizetype longueur = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) longueur = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            longueur = 3;
            if (c == 0xE0) min2 = 0xA0;
            if (c == 0xED) max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            longueur = 4;
            if (c == 0xF0) min2 = 0x90;
            if (c == 0xF4) max2 = 0x8F;
        } else
            return i;
        if (i + longueur > n || d[i + 1] < min2 || d[i + 1] > max2) return i;
        for (qsizetype k = 2; k < longueur; ++k)
            if ((d[i + k] & 0xC0) != 0x80) return i;
        i += longueur;
    }
    return -1;
}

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

// The reader is fed at most this much at a time (see ReglageParallele::bloc).
constexpr qint64 kBloc = 16 * 1024;

// No token of an honest workbook comes near this (the longest is a cell text of 32 767
// characters, at most 12 bytes each as character references); it keeps one text, one tag
// or one run of white space from filling memory, and bounds the work the XML reader does on
// the attributes of one tag.
constexpr qint64 kOctetsParJeton = 512 * 1024;
// Workbook XML nests about ten deep.
constexpr int kProfondeurMax = 100;
// The XML reader compares each attribute of a tag with the others (time grows with the square
// of their number); workbook tags carry a few, the root up to some thirty namespaces.
constexpr int kAttributsMax = 256;
// A piece read apart measures its tokens in characters: one that takes more than this many
// (a quarter of the bytes of the bound above, every character taking at most four bytes, less
// a block) is refused there, and the part's own reader meets it under the bound in bytes.
constexpr qint64 kCaracteresParJetonMorceau = (kOctetsParJeton - 2 * kBloc) / 4;
// The namespaces of the enclosing elements are kept this deep (a level that repeats lies above).
constexpr int kProfondeurEspaces = 8;

QString enMio(qint64 bytes) { return QString::number(bytes / MiB); }

} // namespace

// One entry of the archive as a sequential device, inflated as it is read, that stops (with
// a cause) at its caps.
class FluxPartie : public QIODevice
{
public:
    // `xml` false: raw bytes (a picture), bounded by size and ratio only.
    FluxPartie(zip_file_t *f, const QString &nom, qint64 compresse, qint64 cap, qint64 rapport, PaquetZip::Nature nature,
               bool xml = true)
        : m_file(f), m_nom(nom), m_nature(nature), m_xml(xml), m_plafond(cap),
          m_plafondRapport(rapport > 0 ? std::max(kSansRapport, compresse * rapport) : std::numeric_limits<qint64>::max()),
          m_rapport(rapport)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~FluxPartie() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    // Reads what follows the end of the document: libzip checks a part's checksum only once
    // all of it has been read, and a damaged part must not pass for a whole one.
    void vider()
    {
        char buf[16384];
        while (read(buf, sizeof buf) > 0) {}
    }
    const QString &cause() const { return m_cause; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_cause.isEmpty()) return -1;
        // The archive is inflated a fixed block at a time, whatever the reader asks for: a
        // damaged part then gives the same bytes before its failure to every reader.
        if (m_dans == m_tenus) {
            const zip_int64_t lus = zip_fread(m_file, m_bloc.data(), zip_uint64_t(m_bloc.size()));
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
    qint64 writeData(const char *, qint64) override { return -1; }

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
    zip_file_t *f = zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)
                        ? zip_fopen_index(m_zip, zip_uint64_t(i), 0)
                        : nullptr;
    if (!f) {
        const zip_error_t *e = zip_get_error(m_zip);
        return TextePaquet(m_nature, TexteClasseur("cause47", QStringLiteral("la partie %1 du classeur ne peut pas être lue : %2")),
                           TexteClasseur("tccause47", QStringLiteral("la partie %1 de la collection ne peut pas être lue : %2")))
            .arg(name, CauseZip(zip_error_code_zip(e), zip_error_code_system(e), m_nature));
    }
    FluxPartie flux(f, name, qint64(st.comp_size), cap, rapportMax(PartieXml::Sorte::Feuille), m_nature, false);
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return CausesEchec::Systeme(errno);
    char buf[65536];
    QString why;
    for (;;) {
        const qint64 n = flux.read(buf, sizeof buf);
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
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

PartieXml::PartieXml(const PaquetZip &pkg, const QString &name, Sorte sorte, bool doctype)
    : m_nom(name), m_nature(pkg.nature()), m_doctype(doctype), m_bloc(std::clamp<qint64>(ReglageLectureParallele().bloc, 1, kBloc))
{
    zip_t *z = pkg.archive();
    const zip_int64_t i = z ? zip_name_locate(z, name.toUtf8().constData(), ZIP_FL_NOCASE) : -1;
    if (i < 0) return;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool stat = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE);
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f || !stat) {
        if (f) zip_fclose(f);
        const zip_error_t *e = zip_get_error(z);
        echec(TextePaquet(m_nature, TexteClasseur("cause47", QStringLiteral("la partie %1 du classeur ne peut pas être lue : %2")), TexteClasseur("tccause47", QStringLiteral("la partie %1 de la collection ne peut pas être lue : %2")))
                  .arg(name, CauseZip(zip_error_code_zip(e), zip_error_code_system(e), m_nature)));
        m_presente = true;   // but unreadable, and said so
        return;
    }
    m_presente = true;
    m_flux = std::make_unique<FluxPartie>(f, name, qint64(st.comp_size), plafond(sorte), rapportMax(sorte), m_nature);
}

PartieXml::PartieXml(const QByteArray &debut, const QByteArray &octets, const QByteArray &fin, const QString &nom,
                     PaquetZip::Nature nature, int profondeur)
    : m_nom(nom), m_nature(nature), m_bloc(kBloc), m_presente(true), m_morceau(true), m_profondeur(profondeur)
{
    m_armee = true;
    // Fed a block at a time like the part: the stream reader slows down on a large buffer.
    m_rendus = {debut, octets, fin};
}

PartieXml::~PartieXml() = default;

qint64 PartieXml::lireSource(char *buf, qint64 max)
{
    while (!m_rendus.isEmpty()) {
        const QByteArray &b = m_rendus.front();
        if (m_rendusPos < b.size()) {
            const qint64 n = std::min<qint64>(max, b.size() - m_rendusPos);
            std::memcpy(buf, b.constData() + m_rendusPos, size_t(n));
            m_rendusPos += n;
            return n;
        }
        m_rendus.removeFirst();
        m_rendusPos = 0;
    }
    if (!m_flux) return 0;
    const qint64 n = m_flux->read(buf, max);
    return n > 0 ? n : 0;
}

void PartieXml::rendre(QList<QByteArray> octets)
{
    if (m_rendusPos > 0 && !m_rendus.isEmpty()) {
        m_rendus.front().remove(0, m_rendusPos);
        m_rendusPos = 0;
    }
    octets.append(m_rendus);
    m_rendus = std::move(octets);
}

void PartieXml::donner(const char *data, qint64 n, bool tout)
{
    if (m_fauteUtf8) return;
    QByteArray bloc;
    bloc.reserve(m_retenue.size() + n);
    bloc.append(m_retenue).append(data, qsizetype(n));
    m_retenue.clear();
    // A character cut at the end of the block waits for the next one: the reader's decoder
    // never sees a sequence in two parts, so what it makes of a faulty one does not hang on
    // where the blocks end.
    qsizetype fin = bloc.size();
    qsizetype i = fin - 1;
    while (i >= 0 && i >= fin - 3 && (static_cast<unsigned char>(bloc[i]) & 0xC0) == 0x80) --i;
    if (!tout && i >= 0) {
        const auto tete = static_cast<unsigned char>(bloc[i]);
        const qsizetype long_ = tete >= 0xF0 ? 4 : tete >= 0xE0 ? 3 : tete >= 0xC0 ? 2 : 1;
        if (fin - i < long_) fin = i;
    }
    m_retenue = bloc.mid(fin);
    bloc.truncate(fin);
    if (m_valider) {
        // Bytes that are not UTF-8 end the reading where they stand, at the same place however
        // the part is fed (the reader's decoder would stop at a place that depends on it).
        const qsizetype faute = premiereFauteUtf8(bloc.constData(), bloc.size());
        if (faute >= 0) {
            bloc.truncate(faute);
            m_retenue.clear();
            m_fauteUtf8 = true;
        }
    }
    if (m_caracteres == 0 && !bloc.isEmpty()) m_premier = bloc[0];
    // The parallel reading matches the reader's character offsets against the bytes.
    if (!m_armee || m_parallele)
        for (const char c : std::as_const(bloc)) m_caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    xml.addData(bloc);
}

bool PartieXml::donnerBorne(const char *data, qint64 n, qint64 *pris)
{
    const qint64 place = kOctetsParJeton - m_depuisMarque;
    if (place <= 0) {
        m_causeJeton = TextePaquet(m_nature, TexteClasseur("cause51", QStringLiteral("la partie %1 du classeur contient un élément trop grand pour être lu "
                                                                                  "(plus de %2 Kio d'un seul tenant)")),
                                   TexteClasseur("tccause51", QStringLiteral("la partie %1 de la collection contient un élément trop grand pour être lu (plus de %2 Kio d'un seul tenant)")))
                           .arg(m_nom)
                           .arg(kOctetsParJeton / 1024);
        return false;
    }
    *pris = std::min(std::min(n, m_bloc), place);
    m_depuisMarque += *pris;
    donner(data, *pris);
    return true;
}

bool PartieXml::alimenterBloc()
{
    char buf[kBloc];
    const qint64 place = std::max<qint64>(std::min(m_bloc, kOctetsParJeton - m_depuisMarque), 1);
    const qint64 n = lireSource(buf, place);
    qint64 pris = 0;
    if (n > 0) return donnerBorne(buf, n, &pris);
    if (!m_retenue.isEmpty()) {
        donner(nullptr, 0, true);   // a character cut by the end of the part
        return true;
    }
    m_finAtteinte = true;
    return false;
}

bool PartieXml::alimenter()
{
    if (m_arret) return false;
    if (m_fauteUtf8) {
        xml.raiseError(QStringLiteral("UTF-8"));
        return false;
    }
    return m_parallele ? m_parallele->alimenter() : alimenterBloc();
}

void PartieXml::repeter(Repetition *r, QStringView qualifie)
{
    if (!r) {
        m_parallele.reset();   // its bytes go back to the reader
        return;
    }
    if (m_armee || m_morceau || !m_flux) return;
    m_armee = true;
    m_espaces.resize(std::min<size_t>(m_espaces.size(), size_t(std::max(m_profondeur, 0))));
    // UTF-8 only (the pieces are cut in bytes and declared so), and a level whose namespaces are known.
    const QString codage = xml.documentEncoding().toString().toUpper();
    const bool utf8 = (codage.isEmpty() && (m_premier == '<' || m_premier == '\xEF')) || codage == u"UTF-8" || codage == u"UTF8"
                      || codage == u"US-ASCII";
    if (!utf8 || m_profondeur < 1 || m_profondeur > kProfondeurEspaces || size_t(m_profondeur) != m_espaces.size()) return;
    // From here the bytes are checked as UTF-8 on one thread as on several, so that both stop
    // at the same place on a faulty one.
    m_valider = true;
    if (ReglageLectureParallele().fils == 0) return;
    m_parallele = LectureParallele::creer(*this, *r, qualifie, m_espaces);
}

bool PartieXml::suivant()
{
    if (!m_presente || m_fini || !m_echec.isEmpty() || !m_causeJeton.isEmpty()) return false;
    m_depuisMarque = 0;
    QXmlStreamReader::TokenType t;
    while ((t = xml.readNext()) == QXmlStreamReader::Invalid && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && alimenter()) {}
    const qint64 offset = xml.characterOffset();
    if (m_morceau && offset - m_finJeton > kCaracteresParJetonMorceau) {
        echec(QStringLiteral("jeton"));   // never shown: the piece is read again by the part's reader
        return false;
    }
    m_finJeton = offset;
    switch (t) {
    case QXmlStreamReader::StartElement:
        if (!m_armee && m_profondeur < kProfondeurEspaces) {
            m_espaces.resize(size_t(m_profondeur) + 1);
            m_espaces.back() = xml.namespaceDeclarations();
        }
        if (++m_profondeur > kProfondeurMax) {
            echec(TextePaquet(m_nature, TexteClasseur("cause56", QStringLiteral("la partie %1 du classeur imbrique ses éléments sur plus de %2 niveaux")), TexteClasseur("tccause56", QStringLiteral("la partie %1 de la collection imbrique ses éléments sur plus de %2 niveaux")))
                      .arg(m_nom)
                      .arg(kProfondeurMax));
            return false;
        }
        return true;
    case QXmlStreamReader::EndElement:
        --m_profondeur;
        return true;
    case QXmlStreamReader::DTD:
        // A declaration that names its type and declares nothing costs nothing; entities,
        // even unused, are the road to expansion, and a workbook never declares any.
        if (m_doctype && xml.entityDeclarations().isEmpty() && xml.notationDeclarations().isEmpty()
            && !xml.text().contains(u'['))
            return true;
        echec(TextePaquet(m_nature, TexteClasseur("cause57", QStringLiteral("la partie %1 du classeur contient une déclaration de type de document, "
                             "qu'un classeur ne contient jamais")), TexteClasseur("tccause57", QStringLiteral("la partie %1 de la collection déclare des entités, qu'une collection ne contient jamais")))
                  .arg(m_nom));
        return false;
    case QXmlStreamReader::EndDocument:
        m_fini = true;
        m_finAtteinte = true;
        if (m_flux) m_flux->vider();
        return false;
    case QXmlStreamReader::Invalid:
        m_fini = true;
        return false;
    default:
        return true;
    }
}

bool PartieXml::ouvrant()
{
    while (suivant())
        if (xml.isStartElement()) return true;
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
            if (deja + out.size() + xml.text().size() > kMaxTexteCellule) {
                echec(TextePaquet(m_nature, TexteClasseur("cause58", QStringLiteral("la partie %1 du classeur contient un texte de plus de %2 caractères, "
                                     "plus qu'une cellule ne peut en contenir")), TexteClasseur("tccause58", QStringLiteral("la partie %1 de la collection contient un texte de plus de %2 caractères, plus qu'une cellule ne peut en contenir")))
                          .arg(m_nom)
                          .arg(kMaxTexteCellule));
                return false;
            }
            // Most elements hold one run of text: it is taken as it is, not appended piece by piece.
            if (out.isEmpty()) out = xml.text().toString();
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
    if (m_arret) return QString();
    if (!m_causeJeton.isEmpty()) return m_causeJeton;
    // A failure of the archive counts once the reader has taken every byte before it (the
    // parallel reading takes bytes ahead of it).
    if (m_flux && m_finAtteinte && !m_flux->cause().isEmpty()) return m_flux->cause();
    if (!xml.hasError()) return QString();
    const QString what = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                             ? TexteClasseur("cause59", QStringLiteral("elle s'arrête avant sa fin"))
                             : TexteClasseur("cause60", QStringLiteral("XML mal formé"));
    return TextePaquet(m_nature, TexteClasseur("cause61", QStringLiteral("la partie %1 du classeur est illisible (ligne %2 : %3)")), TexteClasseur("tccause61", QStringLiteral("la partie %1 de la collection est illisible (ligne %2 : %3)"))).arg(m_nom).arg(xml.lineNumber() + m_lignesSautees).arg(what);
}
