/*
 * Lists a workbook's sheets for .xls, .xlsx and .ods, from a file or from bytes, and can count how
 * many rows each holds. The names come from the .xls workbook stream's records or from the
 * package's sheet list. To count, each sheet is read in full through a sink that only counts the
 * rows it is given. PlusieursTablesPossibles scans an .ods content.xml as a stream, through
 * CompteTables, to tell whether it may hold more than one table without reading any cell.
 */
#include "FeuillesClasseur.h"
#include "BiffFlux.h"
#include "CfbConteneur.h"
#include "PaquetZip.h"
#include "TexteTableaux.h"
#include "XlsClasseur.h"
#include "XlsErreur.h"

#include <QFile>

#include <functional>

#include <zip.h>

namespace {

// Each block read from content.xml is 1 MiB, so the scan holds one block plus a tag cut at a
// block's end.
constexpr qint64 kMioFeuilles = 1024 * 1024;

QString pasLisible()
{
    return TexteClasseur("feuilles01", QStringLiteral("la liste des feuilles du classeur ne peut pas être lue"));
}

// The sheets of an .xlsx or .ods package, opened (`ouvert` "") or not (the cause).
QString nomsPaquet(const PaquetZip &pkg, const QString &ouvert, SorteFichier sorte, QStringList *noms)
{
    // A package that failed to open passes on its cause unchanged, so file and byte callers share
    // one path.
    if (!ouvert.isEmpty()) return ouvert;
    return sorte == SorteFichier::Ods ? NomsTablesOds(pkg, noms, kMaxFeuillesListees)
                                      : NomsFeuillesXlsx(pkg, noms, kMaxFeuillesListees);
}

// The worksheets of an .xls workbook: its BOUNDSHEET records of worksheets, among the global
// records before their EOF.
QString nomsXls(const QByteArray &fichier, QStringList *noms)
{
    QByteArray flux;
    if (QString cause = Cfb::fluxClasseur(fichier, &flux); !cause.isEmpty()) return cause;
    try {
        Biff::Flux f(flux);
        Biff::Enregistrement e;
        // The first record must be 0x0809. Its first 16-bit field tells whether names are in BIFF8
        // text (0x0600) or in the older single-byte form, decoded as windows-1252.
        if (!f.suivant(e) || e.type != 0x0809) return pasLisible();
        const bool biff8 = Biff::Lecteur(e, false).u16() == 0x0600;
        QStringDecoder page("windows-1252");
        // Stops at the 0x000A record, or once kMaxFeuillesListees names are kept.
        while (f.suivant(e) && e.type != 0x000A && noms->size() < kMaxFeuillesListees) {
            if (e.type != 0x0085) continue;
            Biff::Lecteur l(e, false);
            // The 4-byte field and the next byte are read past; the name is kept only when the
            // following byte is 0.
            l.u32();
            l.u8();
            if (l.u8() == 0) *noms << l.texte(biff8, false, false, page);
        }
    } catch (const XlsErreur &e) {
        return e.cause;
    }
    return QString();
}

// The rows sheet after sheet, as the reader `lire` lays each out.
struct CompteLignes : TableSink
{
    qint64 n = 0;
    // The title row counts too, so a sheet with titles alone counts 1 and is non-empty for
    // FeuillesRemplies.
    bool titres(const QStringList &) override { return ++n, true; }
    bool ligne(const QStringList &) override { return ++n, true; }
};

void compter(std::vector<FeuilleClasseur> *feuilles, const std::function<void(int, MiseEnTableau &)> &lire)
{
    for (size_t i = 0; i < feuilles->size(); ++i) {
        CompteLignes compte;
        MiseEnTableau table(compte);
        // Sheets are numbered from 1, and counting reads every sheet once in full.
        lire(int(i + 1), table);
        (*feuilles)[i].lignes = compte.n;
    }
}

void remplir(const QStringList &noms, std::vector<FeuilleClasseur> *feuilles)
{
    feuilles->clear();
    for (const QString &nom : noms) feuilles->push_back({nom, 0});
}

ChoixFeuille numero(int n)
{
    ChoixFeuille c;
    c.numero = n;
    return c;
}

} // namespace

QString FeuillesDuClasseur(const QString &path, std::vector<FeuilleClasseur> *feuilles, bool lignes)
{
    feuilles->clear();
    const SorteFichier sorte = SorteDuFichier(path);
    QStringList noms;
    QString cause;
    if (sorte == SorteFichier::Xls) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return FichierIllisible(path);
        cause = nomsXls(f.readAll(), &noms);
    } else if (sorte == SorteFichier::Xlsx || sorte == SorteFichier::Ods) {
        PaquetZip pkg;
        cause = nomsPaquet(pkg, pkg.ouvrirFichier(path), sorte, &noms);
    } else {
        cause = TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)"));
    }
    if (!cause.isEmpty()) return cause;
    remplir(noms, feuilles);
    // The reader's result is ignored: a sheet that fails partway keeps the count of rows given
    // before it stopped.
    if (lignes) compter(feuilles, [&](int n, MiseEnTableau &table) { LireClasseur(path, table, numero(n)); });
    return QString();
}

QString FeuillesDesOctets(const QByteArray &octets, SorteFichier sorte, std::vector<FeuilleClasseur> *feuilles)
{
    feuilles->clear();
    QStringList noms;
    QString cause;
    if (sorte == SorteFichier::Xls) cause = nomsXls(octets, &noms);
    else if (sorte == SorteFichier::Xlsx || sorte == SorteFichier::Ods) {
        PaquetZip pkg;
        cause = nomsPaquet(pkg, pkg.ouvrirDonnees(octets), sorte, &noms);
    }
    else return pasLisible();
    if (!cause.isEmpty()) return cause;
    remplir(noms, feuilles);
    compter(feuilles, [&](int n, MiseEnTableau &table) {
        if (sorte == SorteFichier::Xls) LireXlsOctets(octets, table, numero(n));
        else if (sorte == SorteFichier::Xlsx) LireXlsxDonnees(octets, table, numero(n));
        else LireOdsDonnees(octets, table, numero(n));
    });
    return QString();
}

bool CompteTables::morceau(QByteArrayView octets)
{
    // A start tag's name is at most this long here; a longer one is no table's.
    constexpr qsizetype kNom = 256;
    const auto nomCar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == '.' || c == ':' || uchar(c) >= 0x80;
    };
    QByteArray joint;
    // A tag cut at the previous piece's end is joined to this piece, e.g. "<table:ta" then "ble
    // …". The table count carries over between calls.
    if (!reste.isEmpty()) {
        joint = reste + octets.toByteArray();
        octets = joint;
        reste.clear();
    }
    const char *d = octets.data();
    const qsizetype n = octets.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != '<') continue;
        qsizetype j = i + 1;
        while (j < n && j - i <= kNom && nomCar(d[j])) ++j;
        // The name runs to the piece's end, so it is kept in `reste` and judged with the next
        // piece.
        if (j == n && j - i <= kNom) {
            // The name may go on in the next piece.
            reste = QByteArray(d + i, n - i);
            return tables >= 2;
        }
        const QByteArrayView nom(d + i + 1, j - i - 1);
        const char apres = d[j];
        // Only a name followed by '>', '/' or white space counts, and '-' is a name character, so
        // "table:table-row" never matches.
        const bool fin = apres == '>' || apres == '/' || apres == ' ' || apres == '\t' || apres == '\r' || apres == '\n';
        if (fin && (nom == "table" || nom.endsWith(":table")) && ++tables >= 2) return true;
        i = j - 1;
    }
    return tables >= 2;
}

bool PlusieursTablesPossibles(const QString &path)
{
    int erreur = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &erreur);
    // An archive that cannot be opened answers true, and the reading will give the cause.
    if (!z) return true;
    const zip_int64_t index = zip_name_locate(z, "content.xml", ZIP_FL_NOCASE);
    zip_stat_t st;
    const bool connue = index >= 0 && zip_stat_index(z, zip_uint64_t(index), 0, &st) == 0;
    zip_file_t *f = connue ? zip_fopen_index(z, zip_uint64_t(index), 0) : nullptr;
    // Stays true unless all of content.xml is read and fewer than two tables were seen.
    bool plusieurs = true;
    if (f) {
        // Inflated within the bounds the reader keeps: past them, unsure, and the reading says why.
        const qint64 plafond = BornePartie(PartieXml::Sorte::Feuille, qint64(st.comp_size));
        qint64 total = 0;
        CompteTables compte;
        QByteArray bloc(kMioFeuilles, '\0');
        for (;;) {
            const zip_int64_t lus = zip_fread(f, bloc.data(), zip_uint64_t(bloc.size()));
            total += qMax<zip_int64_t>(lus, 0);
            if (lus < 0 || total > plafond) break;   // damaged or too large: the reading will say so
            if (lus == 0) {
                plusieurs = compte.tables >= 2;
                break;
            }
            // A second table ends the read early, and the answer stays true.
            if (compte.morceau(QByteArrayView(bloc.constData(), qsizetype(lus)))) break;
        }
        zip_fclose(f);
    }
    zip_discard(z);
    return plusieurs;
}

int FeuillesRemplies(const std::vector<FeuilleClasseur> &feuilles)
{
    int n = 0;
    for (const FeuilleClasseur &f : feuilles)
        if (f.lignes > 0) ++n;
    return n;
}

int FeuilleParDefaut(const std::vector<FeuilleClasseur> &feuilles)
{
    for (size_t i = 0; i < feuilles.size(); ++i)
        if (feuilles[i].lignes > 0) return int(i + 1);
    // With no sheet holding rows, or none listed, sheet 1 is chosen.
    return 1;
}

ChoixFeuille ChoixDeFeuille(const QString &nom, int numero)
{
    ChoixFeuille c;
    c.nom = nom;
    c.numero = numero;
    // With neither a name nor a number given, the first sheet holding rows is wanted.
    c.premiereNonVide = nom.isEmpty() && numero == 0;
    return c;
}
