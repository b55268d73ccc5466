// The .ods reader: spreadsheets saved by LibreOffice, each compared cell for cell with
// LibreOffice's own CSV export of the same file (tests/fixtures/ods/, made by make-ods.sh), and
// spreadsheets built by hand that claim too much (repeats, spaces, nesting, entities) or are
// damaged, each refused with its cause or read as far as its real cells go.
#include "CsvFixture.h"
#include "LectureClasseur.h"
#include "TestFiles.h"
#include "ZipFixture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString ods = QStringLiteral(KVL_FIXTURES "/ods/");

using Grille = CsvFixture::Grille;

struct Grid : TableSink
{
    Grille rows;
    bool titres(const QStringList &t) override
    {
        rows << t;
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        rows << v;
        return true;
    }
};

// The table the sheet layout keeps of a grid: titles up to the first empty one, then every row
// cut to the titles, but those left wholly blank.
Grille disposee(const Grille &g)
{
    Grille out;
    if (g.isEmpty() || g[0].value(0).isEmpty()) return out;
    const qsizetype n = std::find(g[0].begin(), g[0].end(), QString()) - g[0].begin();
    for (const QStringList &row : g) {
        QStringList r = row.mid(0, n);
        r.resize(n);
        if (r.join(QString()).isEmpty()) continue;
        out << r;
    }
    return out;
}

struct Lu
{
    QString cause;
    Grille rows;
    MiseEnTableau::Etat etat;
    qint64 vides = 0;
};

Lu lire(const QString &path)
{
    Grid g;
    MiseEnTableau table(g);
    const QString cause = LireClasseur(path, table);
    for (QStringList &r : g.rows) r.resize(g.rows.value(0).size());
    return {cause, g.rows, table.etat(), table.lignesVides()};
}

const QByteArray kNs = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// A spreadsheet written by hand around the rows of its first table.
ZipFixture::Parts contenu(const QByteArray &rows, const QByteArray &avant = "")
{
    return {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
            {QStringLiteral("content.xml"), avant + "<office:document-content " + kNs + "><office:body><office:spreadsheet>"
                                                "<table:table table:name=\"F\">" + rows
                                                + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

QByteArray cellule(const QByteArray &texte, const QByteArray &attributs = "")
{
    return "<table:table-cell office:value-type=\"string\"" + attributs + "><text:p>" + texte + "</text:p></table:table-cell>";
}

QByteArray ligne(const QByteArray &cellules, const QByteArray &attributs = "")
{
    return "<table:table-row" + attributs + ">" + cellules + "</table:table-row>";
}

} // namespace

class TstOpenDocument : public QObject
{
    Q_OBJECT

private slots:
    void likeLibreOfficeShowsIt_data();
    void likeLibreOfficeShowsIt();
    void emptyA1();
    void builtByHand_data();
    void builtByHand();
    void blankRows_data();
    void blankRows();
    void readFromMemory();

private:
    QTemporaryDir m_dir;
};

void TstOpenDocument::likeLibreOfficeShowsIt_data()
{
    QTest::addColumn<QString>("name");
    // The workbook fixtures saved again by LibreOffice, and a sheet of every kind of value it
    // formats: dates, times, percentages, currencies, booleans, merged and covered cells,
    // paragraphs, runs of spaces, repeated rows and cells, a comment, a second sheet.
    for (const char *name : {"table", "valeurs", "formules", "b1vide", "valeurs-lo"}) QTest::newRow(name) << QString::fromLatin1(name);
}

void TstOpenDocument::likeLibreOfficeShowsIt()
{
    QFETCH(QString, name);
    const Lu lu = lire(ods + name + ".ods");
    QCOMPARE(lu.cause, QString());
    QCOMPARE(lu.etat, MiseEnTableau::Etat::Fini);
    const Grille attendu = disposee(CsvFixture::lire(TestFiles::readAll(ods + name + ".csv")));
    QVERIFY(!attendu.isEmpty());
    QCOMPARE(lu.rows, attendu);
}

void TstOpenDocument::emptyA1()
{
    const Lu lu = lire(ods + "a1vide.ods");
    QCOMPARE(lu.cause, QString());
    QCOMPARE(lu.etat, MiseEnTableau::Etat::A1Vide);
    QVERIFY(lu.rows.isEmpty());
}

void TstOpenDocument::builtByHand_data()
{
    QTest::addColumn<ZipFixture::Parts>("parts");
    QTest::addColumn<QStringList>("rows");   // as "a|b"
    QTest::addColumn<QString>("cause");      // part of it; "" for none

    const QByteArray titres = ligne(cellule("T") + cellule("U"));
    QTest::newRow("an empty row repeated a billion times ends the sheet")
        << contenu(titres + ligne(cellule("a") + cellule("b")) + ligne("<table:table-cell/>", " table:number-rows-repeated=\"1000000000\""))
        << QStringList{"T|U", "a|b"} << "";
    QTest::newRow("an entry past a billion empty rows lies beyond the sheet")
        << contenu(titres + ligne("<table:table-cell/>", " table:number-rows-repeated=\"1000000000\"") + ligne(cellule("loin")))
        << QStringList() << "au-delà de la dernière ligne (1048576)";
    QTest::newRow("a filled cell repeated a billion times: the columns a sheet holds")
        << contenu(ligne(cellule("x", " table:number-columns-repeated=\"1000000000\"")) + ligne(""))
        << QStringList{QStringList(16384, QStringLiteral("x")).join(u'|')} << "";
    QTest::newRow("a filled row repeated a billion times is refused")
        << contenu(titres + ligne(cellule("a"), " table:number-rows-repeated=\"1000000000\"")) << QStringList()
        << "au-delà de la dernière ligne (1048576)";
    QTest::newRow("columns repeated beyond the titles are left")
        << contenu(titres + ligne(cellule("a") + cellule("b", " table:number-columns-repeated=\"999999999\"")))
        << QStringList{"T|U", "a|b"} << "";
    QTest::newRow("values without paragraphs")
        << contenu(ligne(cellule("V")) + ligne("<table:table-cell office:value-type=\"float\" office:value=\"2.5\"/>")
                   + ligne("<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>")
                   + ligne("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T10:20:30\"/>")
                   + ligne("<table:table-cell office:value-type=\"time\" office:time-value=\"PT26H03M04S\"/>")
                   + ligne("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>")
                   + ligne("<table:table-cell office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"3\"/>"))
        << QStringList{"V", "2.5", "25%", "29/02/2024 10:20:30", "26:03:04", "FAUX", "3 EUR"} << "";
    QTest::newRow("a billion spaces are refused")
        << contenu(ligne(cellule("a<text:s text:c=\"1000000000\"/>"))) << QStringList()
        << "contient un texte de plus de 32767 caractères";
    QTest::newRow("entity expansion is refused")
        << contenu(ligne(cellule("&b;")), "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>")
        << QStringList() << "déclaration de type de document";
    QTest::newRow("deep nesting is refused")
        << contenu(ligne(cellule(QByteArray("<text:span>").repeated(200) + "x" + QByteArray("</text:span>").repeated(200))))
        << QStringList() << "imbrique ses éléments sur plus de 100 niveaux";
    QTest::newRow("a text document is no spreadsheet")
        << ZipFixture::Parts{{QStringLiteral("content.xml"), "<office:document-content " + kNs + "><office:body><office:text/>"
                                                              "</office:body></office:document-content>"}}
        << QStringList() << "n'est pas un classeur OpenDocument";
    QTest::newRow("no table") << ZipFixture::Parts{{QStringLiteral("content.xml"), "<office:document-content " + kNs
                                                                                       + "><office:body><office:spreadsheet/>"
                                                                                         "</office:body></office:document-content>"}}
                              << QStringList() << "ne contient aucune feuille";
    QTest::newRow("encrypted") << contenu(titres) + ZipFixture::Parts{{QStringLiteral("META-INF/manifest.xml"),
                                                                       "<m:manifest xmlns:m=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                                                                       "<m:file-entry m:full-path=\"content.xml\"><m:encryption-data/>"
                                                                       "</m:file-entry></m:manifest>"}}
                               << QStringList() << "protégé par un mot de passe";
    // Cut inside the third row: the rows before it came, and the cause is told.
    const QByteArray entier = contenu(titres + ligne(cellule("a") + cellule("b")) + ligne(cellule("c"))).last().second;
    QTest::newRow("broken inside the table")
        << ZipFixture::Parts{{QStringLiteral("content.xml"), entier.left(entier.lastIndexOf("</text:p>"))}}
        << QStringList{"T|U", "a|b"} << "s'arrête avant sa fin";
}

void TstOpenDocument::builtByHand()
{
    QFETCH(ZipFixture::Parts, parts);
    QFETCH(QStringList, rows);
    QFETCH(QString, cause);
    const QString path = m_dir.filePath(QStringLiteral("main.ods"));
    QVERIFY(ZipFixture::ecrire(path, parts));
    const Lu lu = lire(path);
    if (cause.isEmpty()) QCOMPARE(lu.cause, QString());
    else QVERIFY2(lu.cause.contains(cause), qPrintable(lu.cause));
    if (!cause.isEmpty() && rows.isEmpty()) return;
    QStringList joined;
    for (const QStringList &r : lu.rows) joined << r.join(u'|');
    QCOMPARE(joined, rows);
}

// A sheet is read to its last row: an entry whose first cell is empty is an entry, and blank rows
// between entries (however they are written) are skipped and counted; those after the last
// entry are the sheet's padding. A sheet whose titles do not start at A1 is refused, as ever.
void TstOpenDocument::blankRows_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("read");   // as "a|b"
    QTest::addColumn<int>("blank");
    QTest::addColumn<int>("state");
    const QByteArray titres = ligne(cellule("T") + cellule("U"));
    const QByteArray vide = ligne("<table:table-cell/>");
    const int fini = int(MiseEnTableau::Etat::Fini);
    QTest::newRow("first entry without a first cell")
        << titres + ligne("<table:table-cell/>" + cellule("b")) + ligne(cellule("c")) << QStringList{"T|U", "|b", "c|"} << 0 << fini;
    QTest::newRow("blank rows between entries, repeated or not")
        << titres + ligne(cellule("a")) + ligne("<table:table-cell/>", " table:number-rows-repeated=\"3\"") + ligne(cellule("b"))
               + ligne("<table:table-cell office:value-type=\"string\"><text:p/></table:table-cell>") + ligne(cellule("", "") + cellule("c"))
        << QStringList{"T|U", "a|", "b|", "|c"} << 4 << fini;
    QTest::newRow("cells right of the titles make no entry")
        << titres + ligne("<table:table-cell table:number-columns-repeated=\"2\"/>" + cellule("hors")) + ligne(cellule("d"))
        << QStringList{"T|U", "d|"} << 1 << fini;
    QTest::newRow("blank rows at the end: padding")
        << titres + ligne(cellule("a")) + ligne("<table:table-cell/>", " table:number-rows-repeated=\"1048000\"") + vide
        << QStringList{"T|U", "a|"} << 0 << fini;
    QTest::newRow("titles below row 1: refused") << vide + titres + ligne(cellule("a")) << QStringList() << 0
                                                << int(MiseEnTableau::Etat::A1Vide);
}

void TstOpenDocument::blankRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, read);
    QFETCH(int, blank);
    QFETCH(int, state);
    const QString path = m_dir.filePath(QStringLiteral("vides.ods"));
    QVERIFY(ZipFixture::ecrire(path, contenu(rows)));
    const Lu lu = lire(path);
    QCOMPARE(lu.cause, QString());
    QCOMPARE(int(lu.etat), state);
    QStringList joined;
    for (const QStringList &r : lu.rows) joined << r.join(u'|');
    QCOMPARE(joined, read);
    QCOMPARE(lu.vides, blank);
}

// The fuzzing road: the same reader over bytes; a damaged archive says so.
void TstOpenDocument::readFromMemory()
{
    Grid g;
    MiseEnTableau table(g);
    const QByteArray bytes = TestFiles::readAll(ods + "table.ods");
    QCOMPARE(LireOdsDonnees(bytes, table), QString());
    QCOMPARE(g.rows.size(), 6);   // the titles and five entries, one without column A
    Grid g2;
    MiseEnTableau cut(g2);
    QVERIFY(LireOdsDonnees(bytes.left(bytes.size() / 2), cut).contains(QStringLiteral("endommagée")));
}

QTEST_MAIN(TstOpenDocument)
#include "tst_opendocument.moc"
