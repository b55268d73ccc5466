// Fichier > Importer: the entries of a CSV file or of another category file pasted into the
// active category through the real preview and column-mapping dialogs, as one undo step; a
// cancelled mapping or a file that cannot be read changes nothing, and the file read for the
// import leaves no working folder behind.
#include "Commandes.h"
#include "Installation.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "KvlClass.h"
#include "ModalScenario.h"
#include "PlainMessageBoxes.h"
#include "TableFile.h"
#include "TablePluginTests.h"
#include "TestFiles.h"
#include "frmDragAndDrop.h"
#include "modLang.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

class TstImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void csvPastedAsOneStep();
    void categoryFileKeepsTheLentColumnToItsOwn();
    void nothingChanges_data();
    void nothingChanges();
    void inTheUsersLanguage_data();
    void inTheUsersLanguage();

private:
    // The category window imported into: Titre, Auteur, Prêté, and one entry.
    Form1 *destination();
    // Fichier > Importer answered with this file under the filter of plug-in `plugin` ("" for
    // the category files).
    void importer(const QString &file, const QString &plugin);
    QStringList workingFolders() const { return QDir(m_temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    std::unique_ptr<TablePluginRoads> m_roads;
    QString m_temp;
    Form1 *m_form = nullptr;
};

void TstImporter::initTestCase()
{
    m_roads = std::make_unique<TablePluginRoads>();
    InstallerProgramme();   // the routines every menu item reaches, Importer among them
    m_temp = LireOption(QStringLiteral("TempFolder"), QString());
}

void TstImporter::cleanupTestCase() { m_roads.reset(); }

void TstImporter::init()
{
    m_roads->questions->asked.clear();
    m_form = destination();
    QVERIFY(m_form);
}

void TstImporter::cleanup()
{
    m_form->mykvl->setIlFautSauver(false);
    m_form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Form1 *TstImporter::destination()
{
    Form1 *f = NouvelleFenetreCategorie(QStringLiteral("Livres"));
    if (!f) return nullptr;
    KvlListModel *lv = f->mykvl->MyLV();
    for (const char *c : {"Titre", "Auteur", "Prêté"}) lv->addColumn(0, QString(), QString::fromUtf8(c), 1440.0f);
    const int pos = lv->addEntry(0, QStringLiteral("k1"));
    lv->setCells(pos, {QStringLiteral("Solaris"), QStringLiteral("Lem"), QString()});
    return f;
}

void TstImporter::importer(const QString &file, const QString &plugin)
{
    const FiltresPlugins plugins = FiltresOuverture();
    const int index = plugin.isEmpty() ? 2 : int(plugins.noms.indexOf(plugin)) + 4;
    m_roads->questions->fileAnswers << ScriptedQuestions::files({file}, index);
    LancerCommande(QStringLiteral("mImporter"), {m_form, m_form, nullptr});
}

// A CSV file through its preview (the delimiter changed there) and the mapping: its entries
// come in as one step named like a paste, which undo takes back and redo brings again.
void TstImporter::csvPastedAsOneStep()
{
    const QString file = m_roads->files + QStringLiteral("livres.csv");
    QVERIFY(TestFiles::writeAll(file, "Auteur;Titre;Note\r\nHerbert;Dune;\"lu\r\ndeux fois\"\r\nDick;Ubik;\r\n"));
    const QStringList avant = EntryFixtures::rows(*m_form->mykvl->MyLV());
    const QStringList dossiers = workingFolders();
    QStringList mapping;
    Scenario s;
    s.then("frmApercuCsv", [](QWidget *w) {
         // The plug-in's own window, reached by the names of its controls.
         auto *separateur = w->findChild<QComboBox *>(QStringLiteral("cbSeparateur"));
         auto *apercu = w->findChild<QTableWidget *>(QStringLiteral("ListView1"));
         QCOMPARE(separateur->currentIndex(), 1);   // detected ";"
         separateur->setCurrentIndex(0);            // "," splits nothing…
         QCOMPARE(apercu->columnCount(), 1);
         separateur->setCurrentIndex(1);            // …";" again
         QCOMPARE(apercu->columnCount(), 3);
         QCOMPARE(apercu->rowCount(), 2);
         w->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
     }).then("frmDragAndDrop", [&](QWidget *w) {
        auto *d = qobject_cast<frmDragAndDrop *>(w);
        mapping = d->Departs();
        d->btOK->click();
    });
    PlainMessageBoxes boxes;
    importer(file, QStringLiteral("plainrows"));
    QVERIFY(s.done());
    // Columns by name; the lent column takes nothing from a file that has none.
    QCOMPARE(mapping, (QStringList{"(2)Titre", "(1)Auteur", Msg(74), "(3)Note"}));
    QCOMPARE(EntryFixtures::rows(*m_form->mykvl->MyLV()), (QStringList{"Solaris|Lem|", "Dune|Herbert|", "Ubik|Dick|"}));
    QCOMPARE(boxes.texts.size(), 1);   // the reading's report: a cell on two lines
    QVERIFY(m_form->mykvl->IlFautSauver());
    QCOMPARE(workingFolders(), dossiers);
    QCOMPARE(m_roads->messages(), QStringList());

    QUndoStack *h = m_form->Histoire();
    QCOMPARE(h->count(), 1);
    QCOMPARE(h->undoText(), Msg(311, {QStringLiteral("2")}));
    h->undo();
    QCOMPARE(EntryFixtures::rows(*m_form->mykvl->MyLV()), avant);
    QVERIFY(!m_form->mykvl->IlFautSauver());
    h->redo();
    QCOMPARE(m_form->mykvl->ItemsCount(), 3);
}

// A category file (here with its own lent column and a lent entry): its lent column goes to
// the lent column, and nothing else may, even when the user moves another column against it.
void TstImporter::categoryFileKeepsTheLentColumnToItsOwn()
{
    const QString file = m_roads->files + QStringLiteral("autres.kvl");
    {
        auto c = EntryFixtures::make({"Titre", "Prêté", "Auteur"}, {"Dune|Marc 01/02/2024|Herbert", "Ubik||Dick"});
        const QString work = m_roads->env->newFolder(QStringLiteral("autres"));
        c->kvl.setTmpFolder(work);
        c->kvl.setCheminReel(file);
        QVERIFY(SauverFormat2(&c->kvl));
    }
    for (bool moved : {false, true}) {
        Scenario s;
        s.then("frmDragAndDrop", [moved](QWidget *w) {
            auto *d = qobject_cast<frmDragAndDrop *>(w);
            if (moved) {
                // "Auteur" of the file moved down against the lent column: the lent row does not
                // take it, so the mapping stays as proposed.
                d->ListView1->setCurrentItem(d->ListView1->topLevelItem(1));
                d->ListView1->topLevelItem(1)->setSelected(true);
                d->Toolbar1_ButtonClick(QStringLiteral("down"));
            }
            d->btOK->click();
        });
        importer(file, QString());
        QVERIFY(s.done());
    }
    QCOMPARE(EntryFixtures::rows(*m_form->mykvl->MyLV()),
             (QStringList{"Solaris|Lem|", "Dune|Herbert|Marc 01/02/2024", "Ubik|Dick|", "Dune|Herbert|Marc 01/02/2024",
                          "Ubik|Dick|"}));
    QCOMPARE(m_form->Histoire()->count(), 2);
}

// Nothing changes when the user cancels a dialog or when the file cannot be read; the file
// itself is never written.
void TstImporter::nothingChanges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cancel");   // the window whose Annuler is clicked, "" for none
    QTest::addColumn<QString>("told");     // what the user is told, "" for nothing
    QTest::newRow("preview cancelled") << QByteArray("A,B\n1,2\n") << "frmApercuCsv" << "";
    QTest::newRow("mapping cancelled") << QByteArray("A,B\n1,2\n") << "frmDragAndDrop" << "";
    QTest::newRow("open quote") << QByteArray("A,B\n1,\"2\n") << ""
                                << "L'importation de lu.csv s'est arrêtée : le guillemet ouvert à la ligne 2 n'est "
                                   "jamais fermé.\nRien n'a été importé.";
    QTest::newRow("names only") << QByteArray("Titre,Auteur\n") << ""
                                << "Le fichier lu.csv ne contient aucune entrée à importer.";
}

void TstImporter::nothingChanges()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cancel);
    QFETCH(QString, told);
    const QString file = m_roads->files + QStringLiteral("lu.csv");
    QVERIFY(TestFiles::writeAll(file, bytes));
    const QStringList avant = EntryFixtures::rows(*m_form->mykvl->MyLV());
    const QStringList dossiers = workingFolders();
    Scenario s;
    s.then("frmApercuCsv", [cancel](QWidget *w) {
        const bool annuler = cancel == QLatin1String("frmApercuCsv");
        w->findChild<QPushButton *>(annuler ? QStringLiteral("btAnnuler") : QStringLiteral("btOK"))->click();
    });
    if (cancel == QLatin1String("frmDragAndDrop"))
        s.then("frmDragAndDrop", [](QWidget *w) { qobject_cast<frmDragAndDrop *>(w)->btAnnuler->click(); });
    PlainMessageBoxes boxes;
    importer(file, QStringLiteral("plainrows"));
    QVERIFY(s.done());
    QCOMPARE(EntryFixtures::rows(*m_form->mykvl->MyLV()), avant);
    QCOMPARE(m_form->mykvl->ColCount(), 3);
    QCOMPARE(m_form->Histoire()->count(), 0);
    QVERIFY(!m_form->mykvl->IlFautSauver());
    QCOMPARE(boxes.texts + m_roads->messages(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(workingFolders(), dossiers);
    QCOMPARE(TestFiles::readAll(file), bytes);
}

// The preview, the mapping's caption and the plug-in's report speak the program's language.
void TstImporter::inTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");   // "" for the built-in French texts
    QTest::addColumn<QStringList>("preview"); // title, names row, Import button
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box");
    QTest::newRow("français") << ""
                              << QStringList{"Importer un fichier texte", "La première ligne donne les noms des colonnes",
                                             "Importer"}
                              << "Importer"
                              << "1 ligne avait moins de champs que la première (ligne 3) ; ses dernières cellules "
                                 "sont vides.";
    QTest::newRow("English") << KVL_BIN_DIR "/lang/English.ini"
                             << QStringList{"Import a text file", "The first line gives the column names", "Import"}
                             << "Import"
                             << "1 line had fewer fields than the first one (line 3); its last cells are empty.";
}

void TstImporter::inTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, preview);
    QFETCH(QString, caption);
    QFETCH(QString, box);
    setFichierLangue(language);
    const QString file = m_roads->files + QStringLiteral("langue.csv");
    QVERIFY(TestFiles::writeAll(file, "Titre|Auteur\nDune|Herbert\nUbik\n"));
    QStringList seen;
    QString seenCaption;
    Scenario s;
    s.then("frmApercuCsv", [&](QWidget *w) {
         seen << w->windowTitle() << w->findChild<QAbstractButton *>(QStringLiteral("chkEntete"))->text()
              << w->findChild<QPushButton *>(QStringLiteral("btOK"))->text();
         w->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
     }).then("frmDragAndDrop", [&](QWidget *w) {
        seenCaption = w->windowTitle();
        qobject_cast<frmDragAndDrop *>(w)->btOK->click();
    });
    PlainMessageBoxes boxes;
    importer(file, QStringLiteral("plainrows"));
    setFichierLangue(QString());
    QVERIFY(s.done());
    QCOMPARE(seen, preview);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(boxes.texts, QStringList{box});
    QCOMPARE(m_form->mykvl->ItemsCount(), 3);
}

QTEST_MAIN(TstImporter)
#include "tst_importer.moc"
