// Every road to a file opens it as what it is, whatever its name says: the Open dialog under any
// filter, Fichier > Importer, the recent files, a drop from a file manager and a hand-over from
// a second start, with the real table plug-ins. A workbook of several sheets holding a table
// asks which one, in the plug-in's own list; one holding a single table asks nothing.
#include "CollectedTable.h"
#include "Commandes.h"
#include "FeuillesClasseur.h"
#include "Form1.h"
#include "InstanceClass.h"
#include "Installation.h"
#include "KvlClass.h"
#include "ModalScenario.h"
#include "PlainMessageBoxes.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "Sauver.h"
#include "TableFile.h"
#include "TablePluginTests.h"
#include "TestFiles.h"
#include "ZipFixture.h"
#include "modLang.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QListWidget>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TstOpenRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyRoadOpensByContent_data();
    void everyRoadOpensByContent();
    void sheetsOfAWorkbook_data();
    void sheetsOfAWorkbook();
    void tablesSeenInTheBytes_data();
    void tablesSeenInTheBytes();
    void tablesLookStaysWithinBounds();
    void sheetListSaysWhatTheReaderSays_data();
    void sheetListSaysWhatTheReaderSays();
    void workbookAsksForItsSheet_data();
    void workbookAsksForItsSheet();
    void oneTableAsksNothing_data();
    void oneTableAsksNothing();

private:
    // The file of that kind, copied under a name without extension.
    QString sansExtension(const QString &kind);
    // Opens `file` by `road`; the window it made (for the import: the window imported into).
    Form1 *ouvrir(const QString &road, const QString &file);
    QList<Form1 *> fenetres() const { return m_roads->frame->categoryWindows(); }

    std::unique_ptr<TablePluginRoads> m_roads;
};

void TstOpenRoads::initTestCase()
{
    m_roads = std::make_unique<TablePluginRoads>();
    m_roads->choisirFeuilleParDefaut = false;   // the sheet's list is answered here
    InstallerProgramme();   // Importer and the comments window among the routines
    EcrireOption(QStringLiteral("commentAtStartup"), QStringLiteral("0"));
    // This window listens for a second start, as the program's does.
    const QString run = m_roads->env->newFolder(QStringLiteral("run"));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    QVERIFY(!m_roads->frame->My_Instance->PrevInstace());
}

void TstOpenRoads::cleanupTestCase()
{
    m_roads->frame->My_Instance->Class_Terminate98();
    m_roads.reset();
}

void TstOpenRoads::cleanup()
{
    for (Form1 *f : fenetres()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_roads->questions->asked.clear();
    QCOMPARE(fenetres().size(), 0);
}

QString TstOpenRoads::sansExtension(const QString &kind)
{
    const QString file = m_roads->files + kind + QStringLiteral("-sans");
    QFile::remove(file);
    if (kind == u"csv") TestFiles::writeAll(file, "Titre,Année\r\nDune,1965\r\nUbik,1969\r\n");
    else if (kind == u"tsv") TestFiles::writeAll(file, "Titre\tAnnée\r\nDune\t1965\r\nUbik\t1969\r\n");
    else if (kind == u"png") TestFiles::writeAll(file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    else if (kind == u"ods") QFile::copy(QStringLiteral(KVL_FIXTURES "/sheets/premiere-vide.ods"), file);
    else if (kind == u"xlsx") QFile::copy(QStringLiteral(KVL_FIXTURES "/sheets/premiere-vide.xlsx"), file);
    else if (kind == u"tc") QFile::copy(QStringLiteral(KVL_FIXTURES "/tellico/livres.tc"), file);
    else if (kind == u"kvl") {
        KvlListModel lv;
        KvlClass kvl;
        kvl.setMyLV(&lv);
        kvl.setTmpFolder(m_roads->env->newFolder(QStringLiteral("source-kvl")));
        lv.addColumn(0, QString(), QStringLiteral("Titre"));
        lv.addColumn(0, QString(), QStringLiteral("Année"));
        lv.addEntry(0, QStringLiteral("k1"), QStringLiteral("Dune"));
        lv.addEntry(0, QStringLiteral("k2"), QStringLiteral("Ubik"));
        kvl.setCheminReel(file);
        SauverFormat2(&kvl);
    }
    return file;
}

Form1 *TstOpenRoads::ouvrir(const QString &road, const QString &file)
{
    MDIForm1 *frame = m_roads->frame.get();
    if (road == u"dialog, category filter" || road == u"dialog, every file") {
        m_roads->questions->fileAnswers << ScriptedQuestions::files({file}, road.endsWith(u"file") ? 1 : 2);
        OuvrirCategorieDialogue();
    } else if (road == u"import") {
        Form1 *cible = NouvelleFenetreCategorie(QStringLiteral("Destination"));
        for (const char *c : {"Titre", "Année", "Prêté"}) cible->mykvl->MyLV()->addColumn(0, QString(), QString::fromUtf8(c));
        m_roads->questions->fileAnswers << ScriptedQuestions::files({file}, 2);
        LancerCommande(QStringLiteral("mImporter"), {cible, cible, nullptr});
        return cible->mykvl->ItemsCount() > 0 ? cible : nullptr;
    } else if (road == u"recent") {
        EcrireOption(QStringLiteral("FRecent1"), file);
        MajMenuRecent(frame);
        frame->mRecent_Click(0);
    } else if (road == u"drop") {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &entree);
        if (!entree.isAccepted()) return nullptr;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &drop);
        if (!drop.isAccepted()) return nullptr;
        QTest::qWait(50);
    } else if (road == u"second start") {
        // The program started again with the file, as a file manager starts it: it hands the
        // path over to this window and ends.
        static const QString xdg = m_roads->env->newFolder(QStringLiteral("second"));
        QProcess second;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("XDG_DATA_HOME"), xdg + QStringLiteral("data"));
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg + QStringLiteral("config"));
        second.setProcessEnvironment(pe);
        second.start(QStringLiteral(KVL_BIN_DIR "/Korvalo2"), {file});
        if (!second.waitForStarted()) return nullptr;
        (void)QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000);
        if (second.exitCode() != 0) return nullptr;
    } else if (road == u"hand-over") {
        QLocalSocket s;
        s.connectToServer(InstanceClass::socketPath());
        if (!s.waitForConnected(2000)) return nullptr;
        s.write(InstanceClass::message(InstanceClass::KindOpen, file));
        if (!QTest::qWaitFor([&] { return s.bytesAvailable() > 0; }, 5000)) return nullptr;
        QTest::qWait(50);
    }
    (void)QTest::qWaitFor([&] { return !fenetres().isEmpty() || !m_roads->messages().isEmpty(); }, 5000);
    return fenetres().isEmpty() ? nullptr : fenetres().last();
}

void TstOpenRoads::everyRoadOpensByContent_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("kind");
    for (const char *road : {"dialog, category filter", "dialog, every file", "import", "recent", "drop", "hand-over", "second start"})
        for (const char *kind : {"csv", "tsv", "ods", "xlsx", "tc", "kvl", "png"})
            QTest::addRow("%s, %s", road, kind) << QString::fromLatin1(road) << QString::fromLatin1(kind);
}

void TstOpenRoads::everyRoadOpensByContent()
{
    QFETCH(QString, road);
    QFETCH(QString, kind);
    const QString file = sansExtension(kind);
    Scenario s;
    // Delimited text shows its preview first; an import maps the columns.
    if (kind == u"csv") s.then("frmApercuCsv", [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btOK"))->click(); });
    if (road == u"import" && kind != u"png")
        s.then("frmDragAndDrop", [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btOK"))->click(); });
    PlainMessageBoxes boxes;
    Form1 *f = ouvrir(road, file);
    if (kind == u"png") {
        // One message, naming the file and what is read.
        QTRY_COMPARE(m_roads->messages(), QStringList{Msg(655, {file})});
        QVERIFY(Msg(655, {file}).contains(u".xlsx"));
        QCOMPARE(fenetres().size(), road == u"import" ? 1 : 0);
        return;
    }
    QVERIFY2(f, qPrintable(m_roads->messages().join(u'\n') + boxes.texts.join(u'\n')));
    QVERIFY(s.done());
    QVERIFY(m_roads->messages().isEmpty());
    QVERIFY2(f->mykvl->ItemsCount() >= 2, qPrintable(QString::number(f->mykvl->ItemsCount())));
    if (road != u"import") {
        QCOMPARE(f->Legende(), QFileInfo(file).fileName());
        // Opened again from the recent files, it is read the same way.
        QCOMPARE(FichiersRecents().first(), file);
    }
    if (kind == u"csv" || kind == u"tsv" || kind == u"kvl") QVERIFY(tableOf(*f->mykvl->MyLV()).join(u'\n').contains(u"Ubik"));
    if (kind == u"ods" || kind == u"xlsx") QVERIFY(tableOf(*f->mykvl->MyLV()).join(u'\n').contains(u"Été indien"));
}

void TstOpenRoads::sheetsOfAWorkbook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");   // name:rows
    QTest::addColumn<int>("byDefault");
    const QStringList trois{"Disques:3", "Livres:4", "Films:2"};
    const QStringList premiereVide{"Couverture:0", "Données:3"};
    for (const char *ext : {"ods", "xlsx", "xls"}) {
        QTest::addRow("three sheets, %s", ext) << QStringLiteral("feuilles.%1").arg(QLatin1String(ext)) << trois << 1;
        QTest::addRow("first sheet empty, %s", ext) << QStringLiteral("premiere-vide.%1").arg(QLatin1String(ext))
                                                   << premiereVide << 2;
    }
}

// The names and rows the list shows, from the file alone.
void TstOpenRoads::sheetsOfAWorkbook()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    QFETCH(int, byDefault);
    std::vector<FeuilleClasseur> feuilles;
    QCOMPARE(FeuillesDuClasseur(QStringLiteral(KVL_FIXTURES "/sheets/") + file, &feuilles), QString());
    QStringList seen;
    for (const FeuilleClasseur &f : feuilles) seen << QStringLiteral("%1:%2").arg(f.nom).arg(f.lignes);
    QCOMPARE(seen, sheets);
    QCOMPARE(FeuilleParDefaut(feuilles), byDefault);
    QCOMPARE(FeuillesRemplies(feuilles), int(sheets.size()) - (byDefault - 1));
    // The same bytes in memory give the same list.
    std::vector<FeuilleClasseur> enMemoire;
    const QString path = QStringLiteral(KVL_FIXTURES "/sheets/") + file;
    QCOMPARE(FeuillesDesOctets(TestFiles::readAll(path), SorteDuFichier(path), &enMemoire), QString());
    QCOMPARE(enMemoire.size(), feuilles.size());
}

void TstOpenRoads::workbookAsksForItsSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("shown");   // title, then the rows
    QTest::addColumn<int>("choice");          // 0: cancelled
    QTest::addColumn<QStringList>("rows");
    const QStringList fr{"Choisir une feuille", "Disques (3 lignes)", "Livres (4 lignes)", "Films (2 lignes)"};
    const QStringList en{"Choose a sheet", "Disques (3 rows)", "Livres (4 rows)", "Films (2 rows)"};
    const QStringList livres{"Titre|Auteur", "Nadja|Breton", "Zazie|Queneau", "Lélia|Sand"};
    for (const char *ext : {"xlsx", "ods", "xls"})
        QTest::addRow("%s, second sheet", ext) << QStringLiteral("feuilles.%1").arg(QLatin1String(ext)) << "" << fr << 2 << livres;
    QTest::newRow("English, default") << "feuilles.xlsx" << KVL_BIN_DIR "/lang/English.ini" << en << 1
                                      << QStringList{"Titre|Année", "Abbey Road|1969", "Été indien|1975"};
    QTest::newRow("cancelled") << "feuilles.ods" << "" << fr << 0 << QStringList{};
}

void TstOpenRoads::tablesSeenInTheBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tables");   // at most 2: the look stops there
    const QByteArray rows = "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell></table:table-row>";
    QTest::newRow("one table") << "<office:spreadsheet><table:table table:name=\"F\">" + rows + "</table:table></office:spreadsheet>" << 1;
    QTest::newRow("two tables") << "<table:table table:name=\"A\">" + rows + "</table:table><table:table>" + rows + "</table:table>" << 2;
    QTest::newRow("another prefix, no attribute") << "<t:table>" + rows + "</t:table>" << 1;
    QTest::newRow("no prefix, then one on a new line") << QByteArray("<table/><x:table\n") << 2;
    QTest::newRow("rows, columns and styles are not tables")
        << QByteArray("<table:table-row/><table:table-column/><style:table-properties/><table:tables/><tablex/>") << 0;
    QTest::newRow("an end tag is not one") << QByteArray("</table:table></table>") << 0;
}

// Whether a spreadsheet's content may hold two tables, from its bytes, cut anywhere: an
// element named "table" under any prefix counts.
void TstOpenRoads::tablesSeenInTheBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(int, tables);
    for (qsizetype cut = 0; cut <= content.size(); ++cut) {
        CompteTables compte;
        compte.morceau(QByteArrayView(content).first(cut));
        compte.morceau(QByteArrayView(content).sliced(cut));
        QVERIFY2(qMin(compte.tables, 2) == tables, qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(compte.tables)));
    }
    // Through a file: its content inflated from the archive.
    const QString path = m_roads->files + QStringLiteral("tables.ods");
    QVERIFY(ZipFixture::ecrire(path, {{QStringLiteral("content.xml"), content}}));
    QCOMPARE(PlusieursTablesPossibles(path), tables >= 2);
    // Unsure of a file it cannot read: the names are then read as before.
    QVERIFY(PlusieursTablesPossibles(path + QStringLiteral(".absent")));
}

// A content that inflates far past its archive's size is not inflated to its end: unsure, the
// names are read by the reading that keeps the bounds and says why it stops.
void TstOpenRoads::tablesLookStaysWithinBounds()
{
    const QByteArray content = "<table:table>" + QByteArray(20 << 20, ' ') + "</table:table>";
    const QString path = m_roads->files + QStringLiteral("bombe.ods");
    QVERIFY(ZipFixture::ecrire(path, {{QStringLiteral("content.xml"), content}}));
    QVERIFY(QFileInfo(path).size() < 1 << 20);
    QVERIFY(PlusieursTablesPossibles(path));
}

void TstOpenRoads::sheetListSaysWhatTheReaderSays_data()
{
    QTest::addColumn<bool>("ods");
    QTest::addColumn<ZipFixture::Parts>("parts");
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
                            " Target=\"xl/workbook.xml\"/></Relationships>";
    QTest::newRow("a zip that holds no workbook") << false << ZipFixture::Parts{{"lisezmoi.txt", "x"}};
    QTest::newRow("a workbook part cut short")
        << false << ZipFixture::Parts{{"_rels/.rels", rels}, {"xl/workbook.xml", "<workbook><sheets><sheet name=\"A\""}};
    QTest::newRow("an encrypted spreadsheet")
        << true << ZipFixture::Parts{{"META-INF/manifest.xml", "<manifest><file-entry><encryption-data/></file-entry></manifest>"},
                                     {"content.xml", QByteArray("\x8f\x12\x00garbage", 10)}};
    QTest::newRow("a spreadsheet content with a document type")
        << true << ZipFixture::Parts{{"content.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>"}};
}

// The list of sheets is read by the readers themselves: a workbook they refuse gives no list,
// and the user reads the reader's own words.
void TstOpenRoads::sheetListSaysWhatTheReaderSays()
{
    QFETCH(bool, ods);
    QFETCH(ZipFixture::Parts, parts);
    const QString path = m_roads->files + (ods ? QStringLiteral("refus.ods") : QStringLiteral("refus.xlsx"));
    QVERIFY(ZipFixture::ecrire(path, parts));
    const QByteArray bytes = TestFiles::readAll(path);
    CollectedTable sink;
    MiseEnTableau table(sink);
    const QString reader = ods ? LireOdsDonnees(bytes, table) : LireXlsxDonnees(bytes, table);
    QVERIFY(!reader.isEmpty());
    std::vector<FeuilleClasseur> feuilles;
    QCOMPARE(FeuillesDesOctets(bytes, ods ? SorteFichier::Ods : SorteFichier::Xlsx, &feuilles), reader);
    QCOMPARE(FeuillesDuClasseur(path, &feuilles, false), reader);
    QVERIFY(feuilles.empty());
}

// Through the plug-in's real window: the sheets, the first holding a table chosen, and the one
// the user picks read; cancelling opens nothing.
void TstOpenRoads::workbookAsksForItsSheet()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QStringList, shown);
    QFETCH(int, choice);
    QFETCH(QStringList, rows);
    setFichierLangue(language);
    const QString path = m_roads->files + QStringLiteral("classeur-") + file;
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(KVL_FIXTURES "/sheets/") + file, path));
    QStringList seen;
    int current = -1;
    Scenario s;
    s.then("frmFeuilles", [&](QWidget *w) {
        auto *liste = w->findChild<QListWidget *>(QStringLiteral("ListFeuilles"));
        seen << w->windowTitle();
        for (int i = 0; i < liste->count(); ++i) seen << liste->item(i)->text();
        current = liste->currentRow();
        if (choice == 0) {
            w->findChild<QPushButton *>(QStringLiteral("btAnnuler"))->click();
            return;
        }
        liste->setCurrentRow(choice - 1);
        w->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
    });
    PlainMessageBoxes boxes;
    const bool opened = OuvrirFichier(path, 2, true);
    setFichierLangue(QString());
    QVERIFY(s.done());
    QCOMPARE(seen, shown);
    QCOMPARE(current, 0);
    QCOMPARE(opened, choice != 0);
    QVERIFY(boxes.texts.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fenetres().size(), choice != 0 ? 1 : 0);
    if (choice != 0) QCOMPARE(tableOf(*fenetres().first()->mykvl->MyLV()), rows);
}

void TstOpenRoads::oneTableAsksNothing_data()
{
    QTest::addColumn<QString>("file");
    for (const char *ext : {"ods", "xlsx", "xls"}) QTest::addRow("%s", ext) << QStringLiteral("premiere-vide.%1").arg(QLatin1String(ext));
}

// A workbook whose first sheet is empty opens its one table, without a question.
void TstOpenRoads::oneTableAsksNothing()
{
    QFETCH(QString, file);
    PlainMessageBoxes boxes;
    QVERIFY(OuvrirFichier(QStringLiteral(KVL_FIXTURES "/sheets/") + file, 2, true));
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(m_roads->messages().isEmpty());
    QCOMPARE(tableOf(*fenetres().first()->mykvl->MyLV()), (QStringList{"Titre|Année", "Abbey Road|1969", "Été indien|1975"}));
}

QTEST_MAIN(TstOpenRoads)
#include "tst_openroads.moc"
