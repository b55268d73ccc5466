#include "SorteFichier.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the bytes alone say. Rien: nothing that is read here (or nothing at all); ZipAutre: a zip
// that holds none of the parts that tell, or that cannot even be listed.
enum class ContenuFichier { Rien, Categorie, Xls, Xlsx, Ods, Tellico, ZipAutre, Texte };

struct ExtensionSorte
{
    const char *nom;
    SorteFichier sorte;
};

// Each kind's own extension first.
constexpr ExtensionSorte kExtensionsSortes[] = {
    {"kvl", SorteFichier::Categorie}, {"xls", SorteFichier::Xls},  {"xlsx", SorteFichier::Xlsx},
    {"ods", SorteFichier::Ods},       {"tc", SorteFichier::Tellico}, {"txt", SorteFichier::Texte},
    {"csv", SorteFichier::Texte},     {"tsv", SorteFichier::Texte},
};

} // namespace

SorteFichier SorteDuNom(const QString &nom)
{
    const QString ext = QFileInfo(nom).suffix();
    for (const ExtensionSorte &e : kExtensionsSortes)
        if (ext.compare(QLatin1String(e.nom), Qt::CaseInsensitive) == 0) return e.sorte;
    return SorteFichier::Autre;
}

namespace {

bool zipContient(zip_t *z, const char *nom, zip_flags_t flags = ZIP_FL_NOCASE)
{
    return zip_name_locate(z, nom, flags | ZIP_FL_ENC_GUESS) >= 0;
}

// The first bytes of the entry "mimetype" (an OpenDocument package's first entry).
QByteArray mimeDuZip(zip_t *z)
{
    const zip_int64_t index = zip_name_locate(z, "mimetype", ZIP_FL_ENC_GUESS);
    if (index < 0) return {};
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f) return {};
    QByteArray out(128, '\0');
    const zip_int64_t lus = zip_fread(f, out.data(), zip_uint64_t(out.size()));
    zip_fclose(f);
    out.resize(lus > 0 ? qsizetype(lus) : 0);
    return out.trimmed();
}

ContenuFichier contenuDuZip(zip_t *z)
{
    if (!z) return ContenuFichier::ZipAutre;
    ContenuFichier c = ContenuFichier::ZipAutre;
    // The category table's name is exact, as the opener looks it up; the other parts are found
    // whatever their case, as their readers find them.
    if (zipContient(z, "Korvalo.kvl", 0)) c = ContenuFichier::Categorie;
    else if (zipContient(z, "tellico.xml")) c = ContenuFichier::Tellico;
    else if (const QByteArray mime = mimeDuZip(z); !mime.isEmpty()) {
        if (mime.startsWith("application/vnd.oasis.opendocument.spreadsheet")) c = ContenuFichier::Ods;
    } else if (zipContient(z, "[Content_Types].xml")) {
        if (zipContient(z, "xl/workbook.xml")) c = ContenuFichier::Xlsx;
    } else if (zipContient(z, "content.xml")) {
        c = ContenuFichier::Ods;
    }
    zip_discard(z);
    return c;
}

// Text has no byte of a control character other than the line ends, TAB, form feed, the old
// end-of-file mark and escape; text in UTF-16 says so by its byte-order mark.
bool octetsDeTexte(QByteArrayView debut)
{
    if (debut.startsWith("\xFF\xFE") || debut.startsWith("\xFE\xFF")) return true;
    for (const char ch : debut) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r' || b == 0x0C || b == 0x1A || b == 0x1B) continue;
        return false;
    }
    return true;
}

// `ouvrirZip` opens the zip these bytes begin, when they begin one.
template <typename OuvrirZip>
ContenuFichier contenuDesOctets(QByteArrayView debut, OuvrirZip ouvrirZip)
{
    if (debut.isEmpty()) return ContenuFichier::Rien;
    QByteArrayView sansMarque = debut;
    // The table reader skips a UTF-8 byte-order mark; so does the recognition.
    if (sansMarque.startsWith("\xEF\xBB\xBF")) sansMarque = sansMarque.sliced(3);
    if (sansMarque.startsWith("[FileInfo]")) return ContenuFichier::Categorie;
    if (debut.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ContenuFichier::Xls;
    if (debut.startsWith("PK\x03\x04") || debut.startsWith("PK\x05\x06")) return contenuDuZip(ouvrirZip());
    return octetsDeTexte(debut) ? ContenuFichier::Texte : ContenuFichier::Rien;
}

SorteFichier sorteDecidee(ContenuFichier c, const QString &nom)
{
    switch (c) {
    case ContenuFichier::Categorie: return SorteFichier::Categorie;
    case ContenuFichier::Xls: return SorteFichier::Xls;
    case ContenuFichier::Xlsx: return SorteFichier::Xlsx;
    case ContenuFichier::Ods: return SorteFichier::Ods;
    case ContenuFichier::Tellico: return SorteFichier::Tellico;
    case ContenuFichier::ZipAutre:
    case ContenuFichier::Texte:
    case ContenuFichier::Rien: break;
    }
    // The bytes do not say it all: the name may still.
    const SorteFichier parNom = SorteDuNom(nom);
    if (parNom == SorteFichier::Categorie) return parNom;
    if (c == ContenuFichier::Texte) return SorteFichier::Texte;
    // A damaged or unusual zip named as a workbook or a collection, an empty or odd file named
    // as text or as a workbook: its reader says what is wrong with it.
    if (c == ContenuFichier::ZipAutre)
        return parNom == SorteFichier::Xlsx || parNom == SorteFichier::Ods || parNom == SorteFichier::Tellico
                   ? parNom
                   : SorteFichier::Autre;
    return parNom;
}

} // namespace

SorteFichier SorteDuFichier(const QString &path)
{
    // Opened without waiting and read only when it is a regular file: a pipe or a device given
    // as a path must not hold the program.
    const QByteArray chemin = QFile::encodeName(path);
    const int fd = ::open(chemin.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SorteFichier::Autre;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SorteFichier::Autre;
    }
    QByteArray debut(kOctetsSorte, '\0');
    qsizetype lus = 0;
    while (lus < debut.size()) {
        const ssize_t n = ::read(fd, debut.data() + lus, size_t(debut.size() - lus));
        if (n <= 0) break;
        lus += n;
    }
    debut.truncate(lus);
    ::close(fd);
    const ContenuFichier c = contenuDesOctets(debut, [&]() -> zip_t * {
        int erreur = 0;
        return zip_open(chemin.constData(), ZIP_RDONLY, &erreur);
    });
    return sorteDecidee(c, path);
}

SorteFichier SorteDesOctets(QByteArrayView octets, const QString &nom)
{
    const ContenuFichier c = contenuDesOctets(octets.first(qMin(octets.size(), kOctetsSorte)),
                                              [&] { return ZipEnMemoire(octets); });
    return sorteDecidee(c, nom);
}

zip_t *ZipEnMemoire(QByteArrayView octets)
{
    zip_error_t erreur;
    zip_error_init(&erreur);
    zip_source_t *src = zip_source_buffer_create(octets.data(), zip_uint64_t(octets.size()), 0, &erreur);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &erreur) : nullptr;
    if (!z && src) zip_source_free(src);
    zip_error_fini(&erreur);
    return z;
}

QStringList ExtensionsDeLaSorte(SorteFichier sorte)
{
    QStringList out;
    for (const ExtensionSorte &e : kExtensionsSortes)
        if (e.sorte == sorte) out << QLatin1String(e.nom);
    return out;
}
