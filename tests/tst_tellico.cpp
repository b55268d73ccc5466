// The Tellico reader: a collection saved by Tellico itself (tests/fixtures/tellico/livres.tc,
// made by make-livres.sh: several kinds of fields, two pictures, a loan made in Tellico's loan
// dialog), compared with the XML it holds; and collections built by hand after Tellico's DTD
// for what Tellico would not write: hostile picture names, entity declarations, damage.
#include "CollectedTable.h"
#include "LectureTellico.h"
#include "TestFiles.h"
#include "ZipFixture.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

namespace {

// Base folder of the Tellico fixtures, built by joining KVL_FIXTURES with a string literal.
// Callers append a file name to it, so it ends with a slash.
const QString tellico = QStringLiteral(KVL_FIXTURES "/tellico/");

// One entry of tellico.xml unzipped from the archive.
QByteArray partie(const QString &archive, const char *name)
{
    // A failed open, a missing entry or a short read all give an empty array, so callers cannot
    // tell these cases apart.
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        // The buffer is sized from the entry's stat size, and the read must fill it exactly, or
        // the result is cleared.
        out.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(z, name, 0);
        if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        if (f) zip_fclose(f);
    }
    // zip_discard closes the archive without writing anything back, which is all a read-only open
    // needs.
    zip_discard(z);
    return out;
}

// Default prolog: the XML declaration and Tellico's public DOCTYPE, on two lines. The entity row
// passes its own head in its place.
const QByteArray kTete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
                         "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n";

// A collection of two fields, a picture field and the given entries, after Tellico's DTD.
QByteArray collection(const QByteArray &entrees, const QByteArray &apres = "", const QByteArray &tete = kTete)
{
    // The header row the reader makes from this is "Titre|Mots|Image", built from the field
    // titles. Entries follow the fields inside collection, and apres (for example borrowers) goes
    // after collection but inside tellico.
    return tete + "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\"><collection title=\"C\" type=\"1\"><fields>"
                  "<field name=\"title\" title=\"Titre\" type=\"1\" flags=\"8\" category=\"G\"/>"
                  "<field name=\"keyword\" title=\"Mots\" type=\"1\" flags=\"7\" category=\"G\"/>"
                  "<field name=\"cover\" title=\"Image\" type=\"10\" category=\"G\"/></fields>"
           + entrees + "</collection>" + apres + "</tellico>";
}

} // namespace

class TstTellico : public QObject
{
    Q_OBJECT

private slots:
    void writtenByTellico();
    void sameAsTheXml();
    void builtByHand_data();
    void builtByHand();

private:
    // Each builtByHand row writes its archive as main.tc here, over the previous row's file.
    QTemporaryDir m_dir;
};

// Every kind of field as Tellico wrote it: the titles, several values, a table, a paragraph, a
// checked box, dates, the pictures copied out, the loan in the program's lent form.
void TstTellico::writtenByTellico()
{
    QTemporaryDir images;
    CollectedTable sink;
    // An empty QString means the read succeeded; a failure returns its cause in French.
    QCOMPARE(LireTellico(tellico + "livres.tc", sink, images.path()), QString());
    // Row 0 is the header of '|'-separated titles, and rows 1 to 3 are the entries.
    QCOMPARE(sink.rows.size(), 4);
    const QStringList titres = sink.rows[0].split(u'|');
    QCOMPARE(titres.size(), 34);
    QCOMPARE(titres.mid(0, 4), (QStringList{"Title", "Subtitle", "Author", "Editor"}));
    // The loan column is titled "Prêté" at index 24, and no "Loaned" title remains.
    QCOMPARE(titres.indexOf(QStringLiteral("Prêté")), 24);   // Tellico's "loaned" field
    QVERIFY(!titres.contains(QStringLiteral("Loaned")));
    const auto cellule = [&](int entree, const char *titre) {
        const QString row = sink.rows[entree];
        // The part before '#' holds the cells and the part after it names the picture. For an
        // unknown title, indexOf gives -1 and value returns an empty string, so a wrong title
        // fails the compare instead of crashing.
        return row.section(u'#', 0, 0).split(u'|').value(titres.indexOf(QString::fromUtf8(titre)));
    };
    QCOMPARE(cellule(1, "Title"), QStringLiteral("Dune"));
    QCOMPARE(cellule(1, "Genre"), QStringLiteral("Science-fiction; Aventure"));
    QCOMPARE(cellule(1, "Read"), QStringLiteral("Oui"));
    QCOMPARE(cellule(1, "Rating"), QStringLiteral("5"));
    QCOMPARE(cellule(1, "Citations"), QStringLiteral("La peur tue l'esprit - 12; Le dormeur doit se réveiller - 40"));
    QCOMPARE(cellule(1, "Quatrième"), QStringLiteral("Sur Arrakis, le désert. Fin."));
    QCOMPARE(cellule(1, "Date Created"), QStringLiteral("15/12/2026"));
    QCOMPARE(cellule(1, "Prêté"), QString());
    QCOMPARE(cellule(2, "Prêté"), QStringLiteral("Paul Martin - 15/12/2026"));
    QCOMPARE(cellule(3, "Author"), QStringLiteral("Dan Simmons; Un « autre » & co"));
    // The first picture field is the entry's picture too, its file copied out whole.
    QVERIFY(sink.rows[1].endsWith(QStringLiteral("#d41d8cd98f00b204e9800998ecf8427e.png")));
    QVERIFY(sink.rows[2].endsWith(QStringLiteral("#0cc175b9c0f1b6a831c399e269772661.png")));
    // The third entry has no picture, so its row has no '#' at all.
    QVERIFY(!sink.rows[3].contains(u'#'));
    // Each copied picture must match its images/ entry in the archive byte for byte.
    for (const char *name : {"d41d8cd98f00b204e9800998ecf8427e.png", "0cc175b9c0f1b6a831c399e269772661.png"})
        QCOMPARE(TestFiles::readAll(QDir(images.path()).filePath(QString::fromLatin1(name))),
                 partie(tellico + "livres.tc", (QByteArray("images/") + name).constData()));
    // Exactly the two pictures are copied, and nothing else lands in the folder.
    QCOMPARE(QDir(images.path()).entryList(QDir::Files).size(), 2);
}

// Each one-value text field of each entry reads as the XML holds it (read here with a plain
// stream reader, element by element).
void TstTellico::sameAsTheXml()
{
    CollectedTable sink;
    QCOMPARE(LireTellico(tellico + "livres.tc", sink, QString()), QString());
    // The same archive's tellico.xml is read with a plain stream reader, as an independent
    // reference.
    QXmlStreamReader xml(partie(tellico + "livres.tc", "tellico.xml"));
    QHash<QString, QString> titreDe;
    const QStringList titres = sink.rows[0].split(u'|');
    int n = 0, comparees = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Fields of types 4, 12 and 2 are left out of the name-to-title map, so their elements are
        // skipped below. The fields come before the entries, so the map is complete before the
        // first entry.
        if (xml.name() == u"field" && a.value("type") != u"4" && a.value("type") != u"12" && a.value("type") != u"2")
            titreDe.insert(a.value("name").toString(), a.value("title").toString());
        if (xml.name() != u"entry") continue;
        // The n-th entry element is matched with row n, since row 0 is the header.
        const QStringList cells = sink.rows[++n].section(u'#', 0, 0).split(u'|');
        while (xml.readNextStartElement()) {
            const QString nom = xml.name().toString();
            // Elements with no mapped title, such as multi-value containers, are skipped whole so
            // that the walk stays on the entry's direct children.
            if (!titreDe.contains(nom)) {
                xml.skipCurrentElement();
                continue;
            }
            QCOMPARE(cells.value(titres.indexOf(titreDe[nom])), xml.readElementText());
            ++comparees;
        }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(n, 3);
    // At least ten comparisons keep the test from passing with nothing compared.
    QVERIFY(comparees >= 10);
}

void TstTellico::builtByHand_data()
{
    QTest::addColumn<ZipFixture::Parts>("parts");
    // Cells are joined by '|', and "#name" is added when the entry has a picture.
    QTest::addColumn<QStringList>("rows");   // "a|b|c#picture"
    QTest::addColumn<QString>("cause");      // part of it; "" for none

    // If the fixture cannot be read, the picture bytes stay empty and the rows still run.
    const QByteArray png = TestFiles::readAll(QStringLiteral(KVL_FIXTURES "/tellico/livres.tc")).isEmpty()
                               ? QByteArray()
                               : partie(tellico + "livres.tc", "images/d41d8cd98f00b204e9800998ecf8427e.png");
    // An archive with tellico.xml and one picture under images/, named a.png unless another name
    // is given.
    const auto avec = [&](const QByteArray &xml, const QByteArray &image = "a.png") {
        return ZipFixture::Parts{{QStringLiteral("tellico.xml"), xml}, {QStringLiteral("images/") + image, png}};
    };
    // Entry 9's loan (its entryRef matches id="9") adds "Prêté" as a fourth column, with the
    // borrower's name, " - " and the day/month/year date. Keywords are joined with "; ", and entry
    // 7's a.png appears both as a cell and as the "#a.png" suffix.
    QTest::newRow("loans without a loaned field: the lent column is added")
        << avec(collection("<entry id=\"7\"><title>Un</title><cover>a.png</cover></entry>"
                           "<entry id=\"9\"><title>Deux</title><keywords><keyword>x</keyword><keyword>y</keyword></keywords></entry>",
                           "<borrowers><borrower name=\"Ann\"><loan uid=\"1\" entryRef=\"9\" loanDate=\"2005-03-12\"/></borrower></borrowers>"))
        << QStringList{"Titre|Mots|Image|Prêté", "Un||a.png#a.png", "Deux|x; y||Ann - 12/03/2005"} << "";
    // The unknown picture name stays in the cell, but no '#' suffix is added.
    QTest::newRow("a picture not in the archive: no picture")
        << avec(collection("<entry id=\"1\"><title>Un</title><cover>absente.png</cover></entry>"))
        << QStringList{"Titre|Mots|Image", "Un||absente.png"} << "";
    // Any picture name other than a bare file name, "sous/dossier.png" included, stops the read
    // after the header, with a cause naming both the picture and the entry.
    for (const char *name : {"../evasion.png", "/etc/evasion.png", "..\\evasion.png", "sous/dossier.png"})
        QTest::addRow("picture path %s leaves the archive", name)
            << avec(collection("<entry id=\"1\"><title>Un</title><cover>" + QByteArray(name) + "</cover></entry>"))
            << QStringList{"Titre|Mots|Image"} << QStringLiteral("l'image « %1 » de l'entrée « Un » est hors de l'archive").arg(QString::fromLatin1(name));
    // With no tellico.xml, not even a header row is made.
    QTest::newRow("no tellico.xml") << ZipFixture::Parts{{QStringLiteral("images/a.png"), png}} << QStringList()
                                    << "la collection ne contient pas de fichier tellico.xml";
    // An internal DOCTYPE subset declaring entities is refused before any row is made, whatever
    // the entities expand to.
    QTest::newRow("entity expansion")
        << avec(collection("<entry id=\"1\"><title>&b;</title></entry>", "",
                           "<!DOCTYPE tellico [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"))
        << QStringList() << "la partie tellico.xml de la collection déclare des entités";
    // 150 nested elements in a title pass the 100-level limit that the cause reports; the header
    // is already out.
    QTest::newRow("deep nesting")
        << avec(collection("<entry id=\"1\"><title>" + QByteArray("<b>").repeated(150) + "</title></entry>"))
        << QStringList{"Titre|Mots|Image"} << "imbrique ses éléments sur plus de 100 niveaux";
    QTest::newRow("another program's zip") << ZipFixture::Parts{{QStringLiteral("tellico.xml"), "<autre/>"}} << QStringList()
                                           << "n'est pas une collection Tellico";
    // The columns are known with the first entry: a later <fields> would widen the rows.
    QTest::newRow("fields after the entries")
        << avec(collection("<entry id=\"1\"><title>Un</title></entry><fields><field name=\"note\" title=\"Note\" type=\"1\"/></fields>"
                           "<entry id=\"2\"><title>Deux</title><note>n</note></entry>"))
        << QStringList{"Titre|Mots|Image", "Un||"} << "la collection déclare des champs après ses entrées";
    QTest::newRow("an entity the file does not declare")
        << avec(collection("<entry id=\"1\"><title>Un</title></entry><entry id=\"2\"><title>&nbsp;</title></entry>"))
        << QStringList{"Titre|Mots|Image", "Un||"} << "(ligne 3 : XML mal formé)";
    const QByteArray entier = collection("<entry id=\"1\"><title>Un</title></entry>");
    // The document stops just before </title>, so the unfinished entry gives no row.
    QTest::newRow("cut short") << avec(entier.left(entier.indexOf("</title>"))) << QStringList{"Titre|Mots|Image"}
                               << "s'arrête avant sa fin";
}

void TstTellico::builtByHand()
{
    QFETCH(ZipFixture::Parts, parts);
    QFETCH(QStringList, rows);
    QFETCH(QString, cause);
    const QString path = m_dir.filePath(QStringLiteral("main.tc"));
    QVERIFY(ZipFixture::ecrire(path, parts));
    QTemporaryDir images;
    CollectedTable sink;
    const QString lu = LireTellico(path, sink, images.path());
    // An empty cause means the read must succeed; otherwise the returned text only has to contain
    // the cause.
    if (cause.isEmpty()) QCOMPARE(lu, QString());
    else QVERIFY2(lu.contains(cause), qPrintable(lu));
    // The rows are compared exactly, including those made before a failure.
    QCOMPARE(sink.rows, rows);
    // Nothing but a picture of the archive's images/ folder is ever written, and only there.
    for (const QString &f : QDir(images.path()).entryList(QDir::Files | QDir::Hidden)) QCOMPARE(f, QStringLiteral("a.png"));
    // No evasion.png must appear beside main.tc.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("evasion.png"))));
}

QTEST_MAIN(TstTellico)
#include "tst_tellico.moc"
