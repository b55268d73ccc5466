// The spreadsheet plug-in's OpenDocument and Tellico roads, through the program's Open and
// Export dialogs and the plug-in library the build made: a spreadsheet and a collection come
// in as new categories (the collection's pictures in the working folder, its loans in the lent
// column), a damaged one brings nothing in, and a category goes out as an .ods that LibreOffice
// reads with the same values (tests/fixtures/ods/export-lo.csv: LibreOffice's CSV export, as
// shown, of the file this writer made of the same category).
#include "CsvFixture.h"
#include "EcritureClasseur.h"
#include "ImportStop.h"
#include "EcrireExport.h"
#include "Form1.h"
#include "KvlClass.h"
#include "LectureClasseur.h"
#include "PlainMessageBoxes.h"
#include "StatPrets.h"
#include "TablePluginTests.h"
#include "TestFiles.h"
#include "ZipFixture.h"
#include "mExport.h"

#include <QDir>
#include <QtTest>

namespace {

const QString ods = QStringLiteral(KVL_FIXTURES "/ods/");
const QString tellico = QStringLiteral(KVL_FIXTURES "/tellico/");

// The category exported to export-lo.csv: numbers, texts that only look like numbers, runs of
// spaces, the lent column.
const QStringList kExportee{"Titre|Année|Prix|Code|Prêté", "Dune|1965|12.5|007|Ann - 01/02/2024",
                            "  Deux  espaces|-3|1.50|1e5|", "Été ¦ 日本|0|0.1|1,5|"};

} // namespace

class TstGridbookFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void openThroughTheDialog_data();
    void openThroughTheDialog();
    void collectionPicturesAndLoans();
    void failedImportBringsNothing_data();
    void failedImportBringsNothing();
    void stoppedImportBringsNothing();
    void exportReadByLibreOffice();

private:
    Form1 *seule() const
    {
        const QList<Form1 *> w = m_roads->frame->categoryWindows();
        return w.size() == 1 ? w.first() : nullptr;
    }
    std::unique_ptr<TablePluginRoads> m_roads;
};

void TstGridbookFormats::initTestCase() { m_roads = std::make_unique<TablePluginRoads>(); }

void TstGridbookFormats::cleanup()
{
    for (Form1 *f : m_roads->frame->categoryWindows()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_roads->questions->asked.clear();
}

void TstGridbookFormats::cleanupTestCase() { m_roads.reset(); }

void TstGridbookFormats::openThroughTheDialog_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("first");
    QTest::newRow(".ods") << ods + "valeurs.ods" << 5 << "Valeur|42|-3.25|29/02/2024|31/12/2023 23:59:58|a¦b c";
    QTest::newRow(".tc") << tellico + "livres.tc" << 3 << "";
}

void TstGridbookFormats::openThroughTheDialog()
{
    QFETCH(QString, file);
    QFETCH(int, entries);
    QFETCH(QString, first);
    QVERIFY(FiltresOuverture().filtre.contains(
        QStringLiteral("|Excel, OpenDocument, Tellico (*.xls;*.xlsx;*.ods;*.tc)|*.xls;*.xlsx;*.ods;*.tc")));
    PlainMessageBoxes boxes;
    m_roads->openThroughDialog(file, QStringLiteral("gridbook"));
    Form1 *f = seule();
    QVERIFY(f);
    QCOMPARE(f->mykvl->MyLV()->count(), entries);
    if (!first.isEmpty()) QCOMPARE(tableOf(*f->mykvl->MyLV()).join(u'|'), first);
    QVERIFY(!f->mykvl->IlFautSauver());
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(m_roads->messages(), QStringList());
}

// Each entry's picture is in the category's working folder under the name its tag gives, and
// the program finds the lent column and reads the loan.
void TstGridbookFormats::collectionPicturesAndLoans()
{
    PlainMessageBoxes boxes;
    m_roads->openThroughDialog(tellico + "livres.tc", QStringLiteral("gridbook"));
    Form1 *f = seule();
    QVERIFY(f);
    KvlListModel &lv = *f->mykvl->MyLV();
    QStringList tags;
    for (int n = 1; n <= lv.count(); ++n) {
        tags << lv.tag(n);
        if (!lv.tag(n).isEmpty()) {
            QVERIFY(QFileInfo::exists(QDir(f->mykvl->TmpFolder()).filePath(lv.tag(n))));
            QCOMPARE(lv.smallIconKey(n), QStringLiteral("ico"));
        }
    }
    QCOMPARE(tags.size(), 3);
    QCOMPARE(tags.count(QString()), 1);
    int pretee = 0;
    for (int k = 1; k <= lv.columnCount(); ++k)
        if (lv.column(k).Text == QStringLiteral("Prêté")) pretee = k;
    QVERIFY(pretee > 1);
    QStringList pretes;
    for (int n = 1; n <= lv.count(); ++n)
        if (!lv.subItem(n, pretee - 1).isEmpty()) pretes << lv.text(n) + u'=' + lv.subItem(n, pretee - 1);
    QCOMPARE(pretes, QStringList{"Fondation=Paul Martin - 15/12/2026"});
    QCOMPARE(boxes.texts, QStringList());
    // Known at once, as for a category file: the statistics (and the loan window, and the
    // filter of lent entries) count the loan without another one being made first.
    QCOMPARE(f->mykvl->IndexColPrete(), pretee);
    const QString rapport = StatPrets::Rapport(*f->mykvl, QDate(2026, 12, 16));
    QVERIFY2(rapport.contains(QStringLiteral("Colonne des prêts : Prêté\r\n")), qPrintable(rapport));
    QVERIFY2(rapport.contains(QStringLiteral("[Paul Martin]\r\n  Nb entrées prêtées")), qPrintable(rapport));
}

void TstGridbookFormats::failedImportBringsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ZipFixture::Parts>("parts");
    QTest::addColumn<QString>("cause");
    const QByteArray png = TestFiles::readAll(ods + "a1vide.ods").left(64);
    const QByteArray tete = "<tellico xmlns=\"http://periapsis.org/tellico/\"><collection title=\"C\" type=\"1\"><fields>"
                            "<field name=\"title\" title=\"Titre\" type=\"1\" category=\"G\"/>"
                            "<field name=\"cover\" title=\"Image\" type=\"10\" category=\"G\"/></fields>";
    // The first entry's picture is copied before the second entry's path is found hostile.
    QTest::newRow("picture path leaving the archive")
        << "evasion.tc"
        << ZipFixture::Parts{{QStringLiteral("tellico.xml"), tete + "<entry id=\"1\"><title>Un</title><cover>a.png</cover></entry>"
                                                                    "<entry id=\"2\"><title>Deux</title><cover>../../x.png</cover></entry>"
                                                                    "</collection></tellico>"},
                             {QStringLiteral("images/a.png"), png}}
        << "l'image « ../../x.png » de l'entrée « Deux » est hors de l'archive";
    QTest::newRow("no tellico.xml") << "vide.tc" << ZipFixture::Parts{{QStringLiteral("images/a.png"), png}}
                                    << "la collection ne contient pas de fichier tellico.xml";
    QTest::newRow("spreadsheet broken after its first rows")
        << "casse.ods"
        << ZipFixture::Parts{{QStringLiteral("content.xml"),
                              "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                              "<table:table><table:table-row><table:table-cell><text:p>T</text:p></table:table-cell></table:table-row>"
                              "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell></table:table-row>"
                              "<table:table-row><table:table-cell><text:p>b"}}
        << "s'arrête avant sa fin";
}

// Whatever went in before the fault is taken out again, so no window stays, and the user is told the file, the cause and that nothing came in.
void TstGridbookFormats::failedImportBringsNothing()
{
    QFETCH(QString, name);
    QFETCH(ZipFixture::Parts, parts);
    QFETCH(QString, cause);
    const QString file = m_roads->files + name;
    QVERIFY(ZipFixture::ecrire(file, parts));
    PlainMessageBoxes boxes;
    m_roads->openThroughDialog(file, QStringLiteral("gridbook"));
    // The table taken back out leaves the window without a column, which the opener closes
    // (its working folder, pictures and all, goes with it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_roads->frame->categoryWindows().size(), 0);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("L'importation de %1 a échoué : ").arg(name)), qPrintable(boxes.texts[0]));
    QVERIFY2(boxes.texts[0].contains(cause), qPrintable(boxes.texts[0]));
    QVERIFY2(boxes.texts[0].endsWith(QStringLiteral("Rien n'a été importé.")), qPrintable(boxes.texts[0]));
    QCOMPARE(m_roads->messages(), QStringList());
}

// "Arrêter" in the progress window of a long collection: the entries and pictures handed over
// before the stop are taken out again.
void TstGridbookFormats::stoppedImportBringsNothing()
{
    QByteArray xml = "<tellico><collection title=\"C\" type=\"1\"><fields><field name=\"title\" title=\"Titre\" type=\"1\"/>"
                     "<field name=\"cover\" title=\"Image\" type=\"10\"/></fields>"
                     "<entry id=\"0\"><title>premier</title><cover>a.png</cover></entry>";
    for (int n = 1; n < 400000; ++n) xml += "<entry id=\"" + QByteArray::number(n) + "\"><title>Entrée " + QByteArray::number(n) + "</title></entry>";
    xml += "</collection></tellico>";
    const QString file = m_roads->files + "longue.tc";
    QVERIFY(ZipFixture::ecrire(file, {{QStringLiteral("tellico.xml"), xml}, {QStringLiteral("images/a.png"), "png"}}));
    ImportStop stop;
    PlainMessageBoxes boxes;
    m_roads->openThroughDialog(file, QStringLiteral("gridbook"));
    QVERIFY(stop.clicked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_roads->frame->categoryWindows().size(), 0);
    QCOMPARE(boxes.texts, QStringList{"L'importation de longue.tc a échoué : vous avez demandé l'arrêt.\nRien n'a été importé."});
}

// Through the Export dialog under the plug-in's filter, a name ending with .ods: the file is an
// OpenDocument spreadsheet (its kind stored first), and it reads back as LibreOffice read it.
void TstGridbookFormats::exportReadByLibreOffice()
{
    KvlClass kvl;
    KvlListModel lv;
    QWidget window;
    kvl.setMyLV(&lv);
    kvl.setListView(new QWidget(&window));
    kvl.setWait(new QWidget(&window));
    for (const QString &t : kExportee.first().split(u'|')) lv.addColumn(0, QString(), t);
    for (qsizetype n = 1; n < kExportee.size(); ++n) {
        const QStringList cells = kExportee[n].split(u'|');
        const int pos = lv.addEntry(0, QString(), cells[0]);
        for (qsizetype j = 1; j < cells.size(); ++j) lv.setSubItem(pos, int(j), cells[j]);
    }
    PlainMessageBoxes boxes;
    const QString file = m_roads->files + "sortie.ods";
    QFile::remove(file);
    const FiltresPlugins plugins = FiltresExport();
    QVERIFY(plugins.filtre.contains(QStringLiteral("|Excel, OpenDocument (*.xlsx;*.ods)|*.xlsx;*.ods")));
    m_roads->questions->fileAnswers << ScriptedQuestions::files({file}, int(plugins.noms.indexOf(QStringLiteral("gridbook"))) + PremierFormatPlugin);
    ExporterCategorie(&kvl);
    QCOMPARE(boxes.texts, QStringList());
    const QByteArray bytes = TestFiles::readAll(file);
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    QVERIFY(bytes.mid(38, 46) == "application/vnd.oasis.opendocument.spreadsheet");
    QCOMPARE(SorteDuFichier(file), SorteFichier::Ods);

    CollectedTable lu;
    MiseEnTableau table(lu);
    QCOMPARE(LireClasseur(file, table), QString());
    QStringList attendu;
    for (const QStringList &row : CsvFixture::lire(TestFiles::readAll(ods + "export-lo.csv"))) attendu << row.join(u'|');
    // LibreOffice read each value as it was shown; "1,5" is a number, shown with its reader's
    // decimal mark, as the .xlsx writer makes it too.
    QStringList commeLibreOffice = kExportee;
    commeLibreOffice[3].replace(QStringLiteral("|1,5|"), QStringLiteral("|1.5|"));
    QCOMPARE(attendu, commeLibreOffice);
    QCOMPARE(lu.rows, kExportee);
}

QTEST_MAIN(TstGridbookFormats)
#include "tst_gridbookformats.moc"
