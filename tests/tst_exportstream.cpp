// The export's writers reading the list in bulk: each one's bytes against a plain reference
// that builds every field as a QString from the list's cells, for a category holding every kind
// of cell; the workbooks by the host's packed batches against the cell-by-cell road of an earlier
// host, and read back; a stopped export leaving no file; the picture page's boxes; the
// conversions to .tsv and .html; and the progress window with its stop.
#include "CollectedTable.h"
#include "Conversion.h"
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "EcritureClasseur.h"
#include "EntryFixtures.h"
#include "ExportFixtures.h"
#include "ExportHtml.h"
#include "ExportTexte.h"
#include "LectureClasseur.h"
#include "ListFacade.h"
#include "PluginInterface.h"
#include "MiseEnTableau.h"
#include "ScriptedQuestions.h"
#include "SortieExport.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "frmExport.h"
#include "mExport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <zip.h>

namespace {

// Every kind of cell: empty (first, middle, last), an entry shorter than the columns, the
// separators and quotes of each format, markup, Windows-1252 letters outside Latin-1, a letter
// no code page holds, a character outside the Basic Multilingual Plane, a lone surrogate, a
// control character, spaces at both ends, a tab and a line break inside a value.
QStringList lignesDures()
{
    return {
        QStringLiteral("|Zoé|a,b;c|12,50|"),
        QStringLiteral("œuvre € ’|\"cité\"|tab\there|-0|x"),
        QStringLiteral("😀 emoji|<&>|  deux  espaces  |ü û É Ā|007"),
        QString(QChar(0xD800)) + QStringLiteral("seul|\x01" "contrôle|ligne\nsuite|1965|"),
        QStringLiteral("court"),
        QStringLiteral("éèàçùœ|100 %|_x0041_|9.99|ÿ"),
    };
}

std::unique_ptr<EntryFixtures::Category> categorie(const QStringList &lignes = lignesDures())
{
    auto c = EntryFixtures::make({"Titre", "Auteur", "Notes", "Prix", "Dernière"}, lignes);
    for (int i : {2, 5})
        if (i <= c->list.count()) c->list.setSelected(i, true);
    return c;
}

// The category's name on the pages, as the tests read them.
DemandeExport demande(const EntryFixtures::Category &c, const QString &path, const QList<int> &colonnes, bool numeroter,
                      bool selection)
{
    return ExportFixtures::demande(c, path, colonnes, numeroter, selection, QStringLiteral("Liste"));
}

// ---- the plain references: every field a QString from DemandeExport::valeur, as the writers
// were first written.

QByteArray lignesCrLf(const QStringList &lignes)
{
    QByteArray out;
    for (const QString &l : lignes) out += l.toUtf8() + "\r\n";
    return out;
}

QByteArray referenceDelimitee(const DemandeExport &d, QChar sep, bool csv)
{
    const auto champ = [&](const QString &v) { return csv ? ChampCsv(v, sep) : ChampTab(v); };
    QStringList lignes, champs;
    if (d.numeroter) champs << champ(EnteteNumero());
    for (int k : d.colonnesChoisies()) champs << champ(d.entete(k));
    lignes << champs.join(sep);
    for (int i : d.lignes()) {
        champs.clear();
        if (d.numeroter) champs << QString::number(i);
        for (int k : d.colonnesChoisies()) champs << champ(d.valeur(i, k));
        lignes << champs.join(sep);
    }
    return (csv ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lignesCrLf(lignes);
}

QString premier(const QString &t)
{
    return t.left(!t.isEmpty() && t.at(0).isHighSurrogate() && t.size() > 1 ? 2 : 1);
}

// The entry rows of the plain table.
QByteArray referenceTable(const DemandeExport &d)
{
    QStringList l;
    for (int i : d.lignes()) {
        l << QStringLiteral("  <TR><a name=\"") + EchapperHtml(premier(d.valeur(i, 1))) + QStringLiteral("\">");
        if (d.numeroter) l << QStringLiteral("   <TD>%1</TD>").arg(i);
        for (int k : d.colonnesChoisies())
            l << QStringLiteral("   <TD>") + EchapperHtml(d.valeur(i, k)) + (k == 1 ? QStringLiteral("</TD>") : QStringLiteral("&nbsp;</TD>"));
        l << QStringLiteral("  </TR>");
    }
    for (QString &s : l) s = ReferencesAscii(s);
    return lignesCrLf(l);
}

// The entry rows of the picture page (no picture: the category has none).
QByteArray referencePage(const DemandeExport &d)
{
    const auto E = [](const QString &x) { return EntitesHtml(x); };
    QString page;
    for (int i : d.lignes()) {
        page += QStringLiteral("  <tr>\r\n   <td width=\"17%\" align=\"left\" valign=\"top\"><a name=\"")
                + E(EchapperHtml(premier(d.valeur(i, 1)))) + QStringLiteral("\"><a/>\r\n&nbsp;</td>   <td><div align=\"left\">\r\n");
        if (d.numeroter)
            page += QStringLiteral("<p><u>") + E(EchapperHtml(EnteteNumero())) + QString::number(i) + QStringLiteral("</u><br/></p>\r\n");
        for (int k : d.colonnesChoisies())
            page += QStringLiteral("<p><u>") + E(EchapperHtml(d.entete(k)) + QStringLiteral(": </u> ") + EchapperHtml(d.valeur(i, k)))
                    + QStringLiteral("</p>") + (k == 1 ? QString() : QStringLiteral("\r\n"));
        page += QStringLiteral("  </div></td></tr>\r\n");
    }
    return TextCodec::encodeWindows1252(SortieExport::referencesNumeriques(page));
}

// The part of a page from its first entry row to the end of its table.
QByteArray entrees(const QByteArray &page, const QByteArray &debut, const QByteArray &fin)
{
    const qsizetype a = page.indexOf(debut);
    const qsizetype b = page.lastIndexOf(fin);
    return a < 0 || b < a ? page : page.mid(a, b - a);
}

// An entry of a zip archive, "" when missing.
QByteArray entreeZip(const QString &archive, const char *nom)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, nom, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, nom, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// A host of an earlier build, by name as a plug-in sees it: the same category, but its list
// hands entries only one by one (no PackedRows).
class HoteCelluleParCellule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount)
    Q_PROPERTY(int ItemsCount READ ItemsCount)
    Q_PROPERTY(QObject *MyLV READ MyLV)
public:
    explicit HoteCelluleParCellule(KvlFacade *f) : m_f(f) {}
    int ColCount() const { return m_f->ColCount(); }
    int ItemsCount() const { return m_f->ItemsCount(); }
    QObject *MyLV() { return this; }
    Q_INVOKABLE QObject *ColumnHeaders(const QVariant &index = QVariant()) { return m_f->list()->ColumnHeaders(index); }
    Q_INVOKABLE QObject *ListItems(const QVariant &index = QVariant())
    {
        return index.isValid() ? m_f->list()->ListItems(index) : this;
    }

private:
    KvlFacade *m_f;
};

} // namespace

class TstExportStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void sameBytesAsThePlainPath_data();
    void sameBytesAsThePlainPath();
    void workbooksByBatchAsCellByCell_data();
    void workbooksByBatchAsCellByCell();
    void workbookAsOpenpyxlReadsIt();
    void packedRowsOfTheHost();
    void damagedBatchIsRefused_data();
    void damagedBatchIsRefused();
    void stoppedExportLeavesNoFile_data();
    void stoppedExportLeavesNoFile();
    void picturesKeepTheirProportions();
    void conversionsToTsvAndHtml();
    void progressWindowStops();

private:
    std::unique_ptr<TestEnv> env;
};

void TstExportStream::sameBytesAsThePlainPath_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("colonnes");
    QTest::addColumn<bool>("numeroter");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<int>("fois");   // the hard entries, so many times over
    const QList<int> toutes{1, 2, 3, 4, 5};
    for (FormatExport f : {FormatExport::Csv, FormatExport::CsvPointVirgule, FormatExport::TexteTab,
                           FormatExport::HtmlSansImages, FormatExport::HtmlAvecImages}) {
        const QByteArray n = QByteArray::number(int(f));
        QTest::newRow(n + " every column, numbered") << int(f) << toutes << true << false << 1;
        QTest::newRow(n + " columns 2 and 5, selected only") << int(f) << QList<int>{2, 5} << false << true << 1;
        QTest::newRow(n + " column 1 left out") << int(f) << QList<int>{3, 4} << true << false << 1;
        // Several rounds of shares on every core, the last one short.
        const int rondes = 2 * 4096 * qBound(1, QThread::idealThreadCount(), 16) / 6 + 5;
        QTest::newRow(n + " several rounds") << int(f) << toutes << true << false << rondes;
    }
}

void TstExportStream::sameBytesAsThePlainPath()
{
    QFETCH(int, format);
    QFETCH(QList<int>, colonnes);
    QFETCH(bool, numeroter);
    QFETCH(bool, selection);
    QFETCH(int, fois);
    QStringList lignes;
    for (int i = 0; i < fois; ++i) lignes << lignesDures();
    auto c = categorie(lignes);
    c->kvl.setTmpFolder(env->newFolder());
    const QString chemin = env->newFolder() + "sortie";
    const DemandeExport d = demande(*c, chemin, colonnes, numeroter, selection);
    QString erreur;
    QVERIFY2(EcrireExport(FormatExport(format), d, &erreur), qPrintable(erreur));
    const QByteArray ecrit = TestFiles::readAll(chemin);
    switch (FormatExport(format)) {
    case FormatExport::Csv: QCOMPARE(ecrit, referenceDelimitee(d, u',', true)); break;
    case FormatExport::CsvPointVirgule: QCOMPARE(ecrit, referenceDelimitee(d, u';', true)); break;
    case FormatExport::TexteTab: QCOMPARE(ecrit, referenceDelimitee(d, u'\t', false)); break;
    case FormatExport::HtmlSansImages: QCOMPARE(entrees(ecrit, "  <TR><a name", " </TABLE>"), referenceTable(d)); break;
    case FormatExport::HtmlAvecImages: QCOMPARE(entrees(ecrit, "  <tr>\r\n   <td width", " </table>"), referencePage(d)); break;
    default: QFAIL("format");
    }
}

void TstExportStream::workbooksByBatchAsCellByCell_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("partie");
    QTest::newRow("xlsx") << "xlsx" << "xl/worksheets/sheet1.xml";
    QTest::newRow("ods") << "ods" << "content.xml";
}

// The host's packed batches and an earlier host's cell-by-cell calls give the same sheet, and
// the program reads every cell back as it was (text cells; numbers have their own test).
void TstExportStream::workbooksByBatchAsCellByCell()
{
    QFETCH(QString, extension);
    QFETCH(QString, partie);
    QStringList lignes = lignesDures();
    // What a sheet can carry, and a first cell in every row: a reader's table ends at the first
    // empty one.
    lignes[0] = QStringLiteral("premier") + lignes[0];
    lignes[3] = QStringLiteral("seul|contrôle|ligne suite|1965|");
    // Enough entries for several rounds of batches on every core, each kind again and again.
    for (int i = 0; i < 2 * 1024 * qBound(1, QThread::idealThreadCount(), 16) + 100; ++i)
        lignes << lignes.at(i % 3) + QString::number(i);
    auto c = categorie(lignes);
    const auto ecrire = extension == u"ods" ? EcrireOds : EcrireClasseur;
    KvlFacade *facade = FacadePourPlugins(&c->kvl);
    const QString parLots = env->newFolder() + "lots." + extension;
    const QString parCellules = env->newFolder() + "cellules." + extension;
    QCOMPARE(ecrire(facade, parLots), QString());
    HoteCelluleParCellule ancien(facade);
    QCOMPARE(ecrire(&ancien, parCellules), QString());
    const QByteArray sheet = entreeZip(parLots, partie.toLatin1().constData());
    QVERIFY(sheet.size() > 100000);
    QCOMPARE(sheet, entreeZip(parCellules, partie.toLatin1().constData()));

    CollectedTable lu;
    MiseEnTableau table(lu);
    QCOMPARE(LireClasseur(parLots, table), QString());
    QCOMPARE(lu.rows.size(), c->list.count() + 1);
    QCOMPARE(lu.rows.first(), EntryFixtures::headers(c->list).join(u'|'));
    for (int i = 1; i <= c->list.count(); ++i) {
        const QStringList relu = lu.rows[i].split(u'|');
        for (int k = 0; k < c->list.columnCount(); ++k) {
            const QString v = c->list.cell(i, k);
            if (NombreDuTexte(v)) continue;
            QVERIFY2(relu.value(k) == v, qPrintable(QStringLiteral("%1 row %2 column %3: %4 / %5").arg(extension).arg(i).arg(k + 1).arg(relu.value(k), v)));
        }
    }
}

// Another program reads the same texts: openpyxl, cell for cell, where it is installed. (It
// does not undo the format's "_xHHHH_" escapes, which Korvalo, Excel and LibreOffice read: the
// cell that holds such a text literally is left out here.)
void TstExportStream::workbookAsOpenpyxlReadsIt()
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        QSKIP("python3-openpyxl is not installed");
    QStringList lignes = lignesDures();
    lignes[3] = QStringLiteral("seul|contrôle|ligne suite|1965|");
    auto c = categorie(lignes);
    const QString fichier = env->newFolder() + "openpyxl.xlsx";
    QCOMPARE(EcrireClasseur(FacadePourPlugins(&c->kvl), fichier), QString());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, openpyxl\n"
                            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                            "json.dump([[('' if c.value is None else c.value) for c in r] for r in ws.iter_rows()], sys.stdout)\n"),
             fichier});
    QVERIFY(p.waitForFinished(60000));
    const QJsonArray rangs = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    QCOMPARE(rangs.size(), c->list.count() + 1);
    for (int i = 1; i <= c->list.count(); ++i) {
        for (int k = 0; k < c->list.columnCount(); ++k) {
            const QString v = c->list.cell(i, k);
            const QJsonValue lu = rangs[i].toArray().at(k);
            if (v.startsWith(QLatin1String("_x"))) continue;
            if (const auto n = NombreDuTexte(v)) QCOMPARE(lu.toDouble(), n->valeur);
            else QCOMPARE(lu.toString(), v);
        }
    }
}

// PackedRows hands the entries as AddPackedRows takes them: narrow rows, wide rows, pictures.
void TstExportStream::packedRowsOfTheHost()
{
    auto c = categorie();
    c->list.setTag(3, QStringLiteral("trois.jpg"));
    QObject *items = FacadePourPlugins(&c->kvl)->list()->ListItems();
    const QVariantList lot = KvlByName::call(items, QStringLiteral("PackedRows"), {2, 100}).value.toList();
    QCOMPARE(lot.size(), 3);
    const QByteArray octets = lot[0].toByteArray(), rangs = lot[1].toByteArray();
    QCOMPARE(rangs.size(), qsizetype(5 * 12));
    QCOMPARE(lot[2].toStringList(), QStringList({QString(), "trois.jpg"}));
    LigneClasseur l;
    for (int i = 2; i <= 6; ++i) {
        QVERIFY(LireLigneEmballee(octets, rangs, i - 2, l));
        QStringList cellules;
        for (qsizetype k = 0; k < l.nombre(); ++k) cellules << l.cellule(k).toString();
        QCOMPARE(cellules, c->list.cells(i));
    }
    // Past the end: nothing more; outside the entries: refused.
    QCOMPARE(KvlByName::call(items, QStringLiteral("PackedRows"), {7, 10}).value.toList().value(1).toByteArray().size(), 0);
    QVERIFY(!KvlByName::call(items, QStringLiteral("PackedRows"), {0, 10}).ok);
    QVERIFY(!KvlByName::call(items, QStringLiteral("PackedRows"), {8, 10}).ok);
}

void TstExportStream::damagedBatchIsRefused_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QList<quint32>>("rang");
    QTest::addColumn<bool>("lu");
    QTest::newRow("narrow, whole") << QByteArray("ab\0c", 4) << QList<quint32>{0, 4, 0} << true;
    QTest::newRow("past the bytes") << QByteArray("ab") << QList<quint32>{1, 4, 0} << false;
    QTest::newRow("start past the bytes") << QByteArray("ab") << QList<quint32>{0xFFFFFFF0u, 0x20, 0} << false;
    QTest::newRow("wide, odd start") << QByteArray(6, 'a') << QList<quint32>{1, 2, 1} << false;
    QTest::newRow("wide, odd length") << QByteArray(6, 'a') << QList<quint32>{0, 3, 1} << false;
    QTest::newRow("empty row") << QByteArray() << QList<quint32>{0, 0, 0} << true;
}

void TstExportStream::damagedBatchIsRefused()
{
    QFETCH(QByteArray, octets);
    QFETCH(QList<quint32>, rang);
    QFETCH(bool, lu);
    const QByteArray rangs(reinterpret_cast<const char *>(rang.constData()), rang.size() * 4);
    LigneClasseur l;
    QCOMPARE(LireLigneEmballee(octets, rangs, 0, l), lu);
    QVERIFY(!LireLigneEmballee(octets, rangs, 1, l));
}

void TstExportStream::stoppedExportLeavesNoFile_data()
{
    QTest::addColumn<QString>("extension");
    for (const char *e : {"csv", "txt", "htm", "xlsx", "ods"}) QTest::newRow(e) << QString::fromLatin1(e);
}

// Stopped half-way, an export leaves the earlier file of that name as it was and nothing
// beside it; there is no message.
void TstExportStream::stoppedExportLeavesNoFile()
{
    QFETCH(QString, extension);
    QStringList lignes;
    for (int i = 0; i < 9000; ++i) lignes << QStringLiteral("entrée %1|b|c").arg(i);
    auto c = categorie(lignes);
    c->kvl.setTmpFolder(env->newFolder());
    const QString dossier = env->newFolder();
    const QString chemin = dossier + "ancien." + extension;
    QVERIFY(TestFiles::writeAll(chemin, "contenu d'avant"));
    qint64 vues = 0;
    const auto arreter = [&vues](qint64 faites, qint64) {
        vues = faites;
        return faites < 4096;
    };
    if (extension == u"xlsx" || extension == u"ods") {
        ListFacade *liste = FacadePourPlugins(&c->kvl)->list();
        liste->setSuiviLecture(arreter);
        const QString cause = (extension == u"ods" ? EcrireOds : EcrireClasseur)(FacadePourPlugins(&c->kvl), chemin);
        liste->setSuiviLecture({});
        QCOMPARE(cause, ExportArrete());
    } else {
        DemandeExport d = demande(*c, chemin, {1, 2, 3}, true, false);
        SuiviExport suivi;
        suivi.etape = arreter;
        d.suivi = &suivi;
        QString erreur = QStringLiteral("?");
        const FormatExport f = extension == u"csv" ? FormatExport::Csv
                               : extension == u"txt" ? FormatExport::TexteTab
                                                     : FormatExport::HtmlAvecImages;
        QVERIFY(!EcrireExport(f, d, &erreur));
        QCOMPARE(erreur, QString());
    }
    QVERIFY(vues >= 4096 && vues < 9000);
    QCOMPARE(TestFiles::readAll(chemin), QByteArray("contenu d'avant"));
    QCOMPARE(QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"ancien." + extension});
}

// A picture is fitted into its 150 by 200 box with its proportions: a tall cover fills the
// height, a wide one the width; one that cannot be read keeps the box.
void TstExportStream::picturesKeepTheirProportions()
{
    const QString travail = env->newFolder();
    for (const auto &[nom, w, h] : {std::tuple{"haute.png", 120, 180}, std::tuple{"large.png", 300, 100}}) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(travail + nom));
    }
    QVERIFY(TestFiles::writeAll(travail + "pas-une-image.jpg", "texte"));
    auto c = categorie({"a", "b", "c", "d"});
    c->list.setTag(1, QStringLiteral("haute.png"));
    c->list.setTag(2, QStringLiteral("large.png"));
    c->list.setTag(3, QStringLiteral("pas-une-image.jpg"));
    c->list.setTag(4, QStringLiteral("absente.jpg"));
    c->kvl.setTmpFolder(travail);
    const QString page = env->newFolder() + "page.htm";
    QVERIFY(EcrireExport(FormatExport::HtmlAvecImages, demande(*c, page, {1}, false, false)));
    QStringList tailles;
    for (const QByteArray &l : TestFiles::readAll(page).split('\n'))
        if (l.startsWith("<img ")) tailles << QString::fromLatin1(l.mid(l.indexOf("width"), l.indexOf(" alt") - l.indexOf("width")));
    QCOMPARE(tailles, QStringList({"width=\"133\" height=\"200\"", "width=\"150\" height=\"50\"",
                                   "width=\"150\" height=\"200\"", "width=\"150\" height=\"200\""}));
}

// --convert to .tsv writes tab text; to .html, the pictures beside the page when there are any.
void TstExportStream::conversionsToTsvAndHtml()
{
    auto c = categorie({"Dune|Herbert", "Ubik|Dick"});
    const QString travail = env->newFolder();
    c->kvl.setTmpFolder(travail);
    const QString dossier = env->newFolder();
    QVERIFY(Conversion::EcrivainPour(QStringLiteral("tsv")));
    QCOMPARE(Conversion::EcrivainPour(QStringLiteral("tsv"))(c->kvl, dossier + "a.tsv"), QString());
    QCOMPARE(TestFiles::readAll(dossier + "a.tsv"), QByteArray("Titre\tAuteur\tNotes\tPrix\tDernière\r\nDune\tHerbert\t\t\t\r\nUbik\tDick\t\t\t\r\n"));

    const auto html = Conversion::EcrivainPour(QStringLiteral("html"));
    QCOMPARE(html(c->kvl, dossier + "sans.html"), QString());
    QVERIFY(!QFileInfo::exists(dossier + "images"));
    QVERIFY(TestFiles::readAll(dossier + "sans.html").startsWith("<HTML>"));

    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(travail + "dune.png"));
    c->list.setTag(1, QStringLiteral("dune.png"));
    QCOMPARE(html(c->kvl, dossier + "avec.html"), QString());
    QVERIFY(TestFiles::readAll(dossier + "avec.html").contains("<img src=\"images/dune.png\" width=\"133\" height=\"200\""));
    QCOMPARE(TestFiles::readAll(dossier + "images/dune.png"), TestFiles::readAll(travail + "dune.png"));
}

// An export that lasts shows its progress window; "Arrêter" ends it, no file is left and the
// earlier one stays. The window counts entries.
void TstExportStream::progressWindowStops()
{
    QStringList lignes;
    for (int i = 0; i < 60000; ++i) lignes << QStringLiteral("entrée %1|b").arg(i);
    auto c = categorie(lignes);
    const QString chemin = env->newFolder() + "liste.csv";
    QVERIFY(TestFiles::writeAll(chemin, "avant"));
    ScriptedQuestions q;
    q.fileAnswers << ScriptedQuestions::files({chemin}, int(FormatExport::Csv));
    setChoixColonnesExport({});
    frmExportSuivi::delaiMs = 0;
    int maximum = 0;
    QString titre;
    bool vue = false;
    QTimer arret;
    arret.setInterval(0);
    QObject::connect(&arret, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<frmExportSuivi *>(w);
            if (!f || !f->isVisible() || vue) continue;
            vue = true;
            maximum = f->Barre->maximum();
            titre = f->windowTitle();
            if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"xcb" && qEnvironmentVariableIsSet("KVL_SCREENSHOT"))
                f->grab().save(qEnvironmentVariable("KVL_SCREENSHOT"));
            QTest::mouseClick(f->btArreter, Qt::LeftButton);
        }
    });
    arret.start();
    ExporterCategorie(&c->kvl);
    arret.stop();
    frmExportSuivi::delaiMs = 500;
    QVERIFY(vue);
    QCOMPARE(maximum, 60000);
    QVERIFY(titre.contains(QStringLiteral("liste.csv")));
    QCOMPARE(q.texts(QStringLiteral("message")), QStringList());
    QCOMPARE(TestFiles::readAll(chemin), QByteArray("avant"));
    QCOMPARE(QDir(QFileInfo(chemin).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.csv"});
}

QTEST_MAIN(TstExportStream)
#include "tst_exportstream.moc"
