#include "EcritureClasseur.h"
#include "ArchiveClasseur.h"
#include "CaracteresEtroits.h"
#include "EcritureXml.h"
#include "LectureClasseur.h"
#include "RemiseCategorie.h"
#include "TexteTableaux.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "ColonnePretee.h"
#include "Parallele.h"
#include "PluginInterface.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <future>

using namespace KvlByName;

namespace {

// The largest sheet a workbook holds.
constexpr qint64 MaxLignes = kMaxLignesFeuille;
constexpr qint64 MaxColonnes = kMaxColonnesFeuille;
constexpr int MaxCaracteres = 32767;   // of one cell
// Entries asked of the host in one call.
constexpr int TailleLotExport = 1024;

QString texte(const Result &r) { return r.value.toString(); }

// "A", "B"… "Z", "AA"… as a sheet names column `col` (0-based).
QByteArray lettres(qint64 col)
{
    QByteArray out;
    for (qint64 n = col + 1; n > 0; n = (n - 1) / 26) out.prepend(char('A' + (n - 1) % 26));
    return out;
}

QString celluleTropLongue(qint64 row, qint64 col)
{
    return TexteClasseur("cause18", QStringLiteral("la cellule %1 dépasse les %2 caractères qu'une cellule peut contenir"))
        .arg(QString::fromLatin1(lettres(col) + QByteArray::number(row + 1)))
        .arg(MaxCaracteres);
}

const char kTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Feuil1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

const char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// A number shows as many decimals as its text had (NombreDuTexte): cell style 1 + d shows d
// decimals, by a format of its own ("0", "0.0"…), style 0 being the plain one.
QByteArray styles()
{
    QByteArray numFmts, xfs;
    for (int d = 0; d <= EcritureXml::MaxDecimales; ++d) {
        const QByteArray code = d ? "0." + QByteArray(d, '0') : QByteArray("0");
        numFmts += "<numFmt numFmtId=\"" + QByteArray::number(164 + d) + "\" formatCode=\"" + code + "\"/>";
        xfs += "<xf numFmtId=\"" + QByteArray::number(164 + d) +
               "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    const QByteArray n = QByteArray::number(EcritureXml::MaxDecimales + 1);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<numFmts count=\"" + n + "\">" + numFmts + "</numFmts>"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"" + QByteArray::number(EcritureXml::MaxDecimales + 2) + "\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + xfs + "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

} // namespace

std::optional<NombreCellule> NombreDuTexte(QStringView texte)
{
    // An optional "-", digits, and an optional mark with digits after it: nothing else.
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = texte.size();
    const bool moins = n > 0 && texte.front() == u'-';
    qsizetype i = moins ? 1 : 0;
    const qsizetype debutEntier = i;
    while (i < n && chiffre(texte[i])) ++i;
    const QStringView entier = texte.sliced(debutEntier, i - debutEntier);
    QStringView decimales;
    if (entier.isEmpty()) return std::nullopt;
    if (i < n) {
        const QChar marque = texte[i];
        if (marque != u'.' && marque != u',') return std::nullopt;
        // A reader shows a number with its own language's decimal mark, so only that mark makes
        // a number: "9,99" read back in English would become "9.99". The other mark keeps its text.
        if (QString(marque) != QLocale().decimalPoint()) return std::nullopt;
        const qsizetype debut = ++i;
        while (i < n && chiffre(texte[i])) ++i;
        if (i < n || i == debut) return std::nullopt;
        decimales = texte.sliced(debut);
    }
    // "007" or "01234" is a code, not a number: a number would lose its zeros.
    if (entier.size() > 1 && entier.front() == u'0') return std::nullopt;
    // "1,000" is a thousand to an English reader and one to a French one: it keeps its text.
    if (decimales.size() == 3) return std::nullopt;
    QString chiffres = entier.toString();
    chiffres += decimales;
    qsizetype zeros = 0;
    while (zeros < chiffres.size() && chiffres.at(zeros) == u'0') ++zeros;
    if (chiffres.size() - zeros > 15) return std::nullopt;
    NombreCellule nombre;
    bool ok = false;
    nombre.valeur = ((moins ? QStringLiteral("-") : QString()) + entier.toString() + u'.'
                     + (decimales.isEmpty() ? QStringLiteral("0") : decimales.toString())).toDouble(&ok);
    if (!ok || (nombre.valeur == 0 && moins)) return std::nullopt;
    // The typed decimals stay shown, trailing zeros included.
    nombre.format = "0";
    if (!decimales.isEmpty()) nombre.format += '.' + QByteArray(decimales.size(), '0');
    return nombre;
}

QString ExportArrete()
{
    // Never shown: a stopped export says nothing.
    return QStringLiteral("\x1b");
}

bool LireLigneEmballee(QByteArrayView octets, QByteArrayView rangs, qsizetype i, LigneClasseur &ligne)
{
    constexpr qsizetype kRang = 3 * qsizetype(sizeof(quint32));
    if (i < 0 || i >= rangs.size() / kRang) return false;
    quint32 r[3];
    std::memcpy(r, rangs.data() + i * kRang, sizeof r);
    const quint64 fin = quint64(r[0]) + r[1];
    if (fin > quint64(octets.size())) return false;
    ligne.vider();
    const char *d = octets.data() + r[0];
    if (r[2]) {
        if (r[0] % 2 || r[1] % 2) return false;
        ligne.texte.resize(r[1] / 2);
        std::memcpy(ligne.texte.data(), d, r[1]);
    } else {
        ligne.texte.resize(r[1]);
        for (quint32 k = 0; k < r[1]; ++k) ligne.texte[k] = Etroits::caractere(quint8(d[k]));
    }
    // Each NUL ends a cell and leaves the text.
    size_t w = 0;
    for (size_t k = 0; k < ligne.texte.size(); ++k) {
        if (ligne.texte[k]) ligne.texte[w++] = ligne.texte[k];
        else ligne.fins.push_back(w);
    }
    ligne.fins.push_back(w);
    ligne.texte.resize(w);
    return true;
}

QString ParcourirLignes(QObject *kvl, qint64 maxLignes, qint64 maxColonnes,
                        const std::function<QString(qint64, const LigneClasseur &, QByteArray &)> &ligne,
                        const std::function<QString(QByteArray &)> &verser)
{
    QObject *lv = object(get(kvl, QStringLiteral("MyLV")));
    const Result colCount = get(kvl, QStringLiteral("ColCount"));
    const Result itemsCount = get(kvl, QStringLiteral("ItemsCount"));
    if (!lv || !colCount || !itemsCount) return TexteClasseur("cause20", QStringLiteral("la catégorie à exporter est introuvable"));
    const qint64 cols = colCount.value.toLongLong();
    const qint64 items = itemsCount.value.toLongLong();
    if (items + 1 > maxLignes)
        return TexteClasseur("cause21", QStringLiteral("la catégorie a %1 entrées, une feuille Excel n'en contient que %2")).arg(items).arg(maxLignes - 1);
    if (cols > maxColonnes)
        return TexteClasseur("cause22", QStringLiteral("la catégorie a %1 colonnes, une feuille Excel n'en contient que %2")).arg(cols).arg(maxColonnes);
    LigneClasseur l;
    QByteArray octets;
    for (qint64 k = 1; k <= cols; ++k) {
        const Result title = get(object(call(lv, QStringLiteral("ColumnHeaders"), {k})), QStringLiteral("Text"));
        if (!title) return TexteClasseur("cause24", QStringLiteral("le titre de la colonne %1 est illisible (%2)")).arg(k).arg(title.error);
        // The lent column under the name the text exports give it too; every reader takes it back.
        l.ajouter(ColonnePretee::Affiche(texte(title)));
    }
    if (QString e = ligne(0, l, octets); !e.isEmpty()) return e;
    if (QString e = verser(octets); !e.isEmpty()) return e;
    const auto illisible = [](qint64 n, const QString &why) {
        return TexteClasseur("cause25", QStringLiteral("l'entrée %1 est illisible (%2)")).arg(n).arg(why);
    };
    QObject *liste = object(get(lv, QStringLiteral("ListItems")));
    if (ALaMethode(liste, "PackedRows")) {
        // A round asks the host for a batch per core, makes each batch's rows on its own core,
        // and hands their bytes over in order; while one round's rows are made, the next
        // round's batches are asked for and the last round's bytes handed over.
        struct Part
        {
            qint64 premier = 0;
            QByteArray octets, rangs, sortie;
            QString erreur;
        };
        const size_t threads = threadsForParts(size_t(items), TailleLotExport);
        std::vector<Part> jeux[2] = {std::vector<Part>(threads), std::vector<Part>(threads)};
        size_t pleines[2] = {0, 0};
        qint64 n = 1;
        // The next round's batches into a set; "" or the cause.
        const auto demander = [&](int j) -> QString {
            pleines[j] = 0;
            for (; pleines[j] < threads && n <= items; ++pleines[j]) {
                const Result lot = call(liste, QStringLiteral("PackedRows"), {n, TailleLotExport});
                if (!lot) return illisible(n, lot.error);
                const QVariantList morceaux = lot.value.toList();
                if (morceaux.isEmpty()) return ExportArrete();
                Part &p = jeux[j][pleines[j]];
                p.premier = n;
                p.octets = morceaux.value(0).toByteArray();
                p.rangs = morceaux.value(1).toByteArray();
                const qint64 nombre = qMin<qint64>(p.rangs.size() / qsizetype(3 * sizeof(quint32)), items - n + 1);
                if (nombre == 0) return illisible(n, QStringLiteral("PackedRows"));
                p.rangs.truncate(qsizetype(nombre) * qsizetype(3 * sizeof(quint32)));
                n += nombre;
            }
            return QString();
        };
        const auto faire = [&](int j) {
            runParts(pleines[j], [&](size_t k) {
                Part &p = jeux[j][k];
                // Filled apart from the others: the parts lie side by side, and a size written
                // on every append would bounce their cache line between the cores.
                QByteArray sortie = std::move(p.sortie);
                sortie.resize(0);   // keeps what it holds for the next round
                QString erreur;
                LigneClasseur ligneDeLaPart;
                const qsizetype nombre = p.rangs.size() / qsizetype(3 * sizeof(quint32));
                for (qsizetype i = 0; i < nombre && erreur.isEmpty(); ++i) {
                    if (!LireLigneEmballee(p.octets, p.rangs, i, ligneDeLaPart)) {
                        erreur = illisible(p.premier + i, QStringLiteral("PackedRows"));
                        break;
                    }
                    // An entry holds no cells past its last value: they are empty, as by name.
                    while (ligneDeLaPart.nombre() < cols) ligneDeLaPart.fins.push_back(ligneDeLaPart.texte.size());
                    erreur = ligne(p.premier + i, ligneDeLaPart, sortie);
                }
                p.sortie = std::move(sortie);
                p.erreur = std::move(erreur);
            });
        };
        // The round being made; it ends before the parts it fills go (a future waits as it goes).
        std::future<void> enCours;
        if (QString e = demander(0); !e.isEmpty()) return e;
        if (pleines[0] > 0) enCours = std::async(std::launch::async, faire, 0);
        for (int j = 0; pleines[j] > 0; j = 1 - j) {
            const QString demande = demander(1 - j);
            enCours.get();
            if (demande.isEmpty() && pleines[1 - j] > 0) enCours = std::async(std::launch::async, faire, 1 - j);
            for (size_t k = 0; k < pleines[j]; ++k) {
                if (!jeux[j][k].erreur.isEmpty()) return jeux[j][k].erreur;
                if (QString e = verser(jeux[j][k].sortie); !e.isEmpty()) return e;
            }
            if (!demande.isEmpty()) return demande;
        }
        return QString();
    }
    // A host of an earlier build: every cell by name.
    for (qint64 n = 1; n <= items; ++n) {
        l.vider();
        QObject *item = object(call(lv, QStringLiteral("ListItems"), {n}));
        const Result text = get(item, QStringLiteral("Text"));
        if (!text) return illisible(n, text.error);
        l.ajouter(texte(text));
        for (qint64 c = 1; c < cols; ++c) {
            const Result sub = call(item, QStringLiteral("SubItems"), {c});
            if (!sub) return illisible(n, sub.error);
            l.ajouter(texte(sub));
        }
        if (QString e = ligne(n, l, octets); !e.isEmpty()) return e;
        if (QString e = verser(octets); !e.isEmpty()) return e;
    }
    return QString();
}

QString EcrireClasseur(QObject *kvl, const QString &path)
{
    ArchiveClasseur archive(path);
    archive.ajouter("[Content_Types].xml", QByteArray(kTypes));
    archive.ajouter("_rels/.rels", QByteArray(kRels));
    archive.ajouter("xl/workbook.xml", QByteArray(kWorkbook));
    archive.ajouter("xl/_rels/workbook.xml.rels", QByteArray(kWorkbookRels));
    archive.ajouter("xl/styles.xml", styles());
    archive.commencer("xl/worksheets/sheet1.xml");
    if (!archive.erreur().isEmpty()) return archive.erreur();
    QByteArray &x = archive.flux();
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>";
    std::vector<QByteArray> colonnes;   // each column's letters, made with the titles' row
    // Column titles are text whatever they hold; a value that is a number is written as one.
    const auto ligne = [&colonnes](qint64 row, const LigneClasseur &l, QByteArray &x) -> QString {
        const QByteArray r = QByteArray::number(row + 1);
        x += "<row r=\"" + r + "\">";
        for (qsizetype c = 0; c < l.nombre(); ++c) {
            const QStringView v = l.cellule(c);
            if (v.isEmpty()) continue;
            if (v.size() > MaxCaracteres) return celluleTropLongue(row, c);
            if (row == 0)
                while (qsizetype(colonnes.size()) <= c) colonnes.push_back(lettres(qint64(colonnes.size())));
            x += "<c r=\"";
            x += c < qsizetype(colonnes.size()) ? colonnes[size_t(c)] : lettres(c);
            x += r;
            const std::optional<NombreCellule> n = row > 0 && EcritureXml::PeutEtreNombre(v) ? NombreDuTexte(v) : std::nullopt;
            if (n) {
                x += "\" s=\"";
                x += QByteArray::number(1 + EcritureXml::Decimales(*n));
                x += "\"><v>";
                EcritureXml::Nombre(x, n->valeur);
                x += "</v></c>";
            } else {
                x += EcritureXml::EspaceAuBord(v) ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" : "\" t=\"inlineStr\"><is><t>";
                EcritureXml::TexteXlsx(x, v);
                x += "</t></is></c>";
            }
        }
        x += "</row>";
        return QString();
    };
    const QString e = ParcourirLignes(kvl, MaxLignes, MaxColonnes, ligne,
                                      [&archive](QByteArray &octets) { return archive.prendre(octets); });
    if (!e.isEmpty()) return e;
    x += "</sheetData></worksheet>";
    if (!archive.terminer()) return archive.erreur();
    return archive.fermer();
}
