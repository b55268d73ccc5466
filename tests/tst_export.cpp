// The export command driven with scripted answers: the column chooser's answer, the save dialog
// (its types, the plug-ins' types, the start folder), each built-in type, the type without a
// format, an export plug-in, a file that cannot be written and the viewer; and once with the real
// save dialog, which must ask before replacing a file.
#include "EcrireExport.h"
#include "EntryFixtures.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "QtQuestions.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "mExport.h"
#include "modLang.h"

#include <QAbstractButton>
#include "frmExport.h"
#include <QFileDialog>
#include <QListWidget>
#include <QCheckBox>
#include <QMessageBox>
#include <QtTest>

namespace {

// A chooser that answers as scripted and keeps the rows it was shown.
struct Chooser
{
    bool ok = true;
    ChoixExport answer;
    bool fill = true;   // false: keep the start states the export handed in
    QStringList shownRows;
    ChoixExport startStates;
    int shown = 0;

    void install()
    {
        setChoixColonnesExport([this](const QStringList &rows, ChoixExport &choix) {
            ++shown;
            shownRows = rows;
            startStates = choix;
            if (fill) choix = answer;
            return ok;
        });
    }
};

// A desktop where no program answers to show a file.
struct SansNavigateur : ScriptedQuestions
{
    bool openUrl(const QUrl &url) override { return !ScriptedQuestions::openUrl(url); }
};

std::unique_ptr<EntryFixtures::Category> categorie(const QString &workingFolder)
{
    auto c = EntryFixtures::make({"Titre", "Auteur"}, {"Élan|Zoé", "beta|Marc"});
    c->kvl.setTmpFolder(workingFolder);
    c->list.setSelected(2, true);
    return c;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { setChoixColonnesExport({}); }

    void chooserCancelled();
    void saveDialogAndStartFolder();
    void builtInTypes_data();
    void builtInTypes();
    void extensionAddedAsksBeforeReplacing();
    void pluginTypes_data();
    void pluginTypes();
    void noViewer_data();
    void noViewer();
    void unwritableFile();
    void failedPageTakesItsPicturesAway_data();
    void failedPageTakesItsPicturesAway();
    void realSaveDialogAsksBeforeReplacing();
    void realColumnChooser();

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedQuestions> q;
    Chooser chooser;
    QString documents;
    int settings = 0;
};

void TestExport::initTestCase()
{
    env = std::make_unique<TestEnv>();
    installRealQuestions();
    // The first export starts in the user's documents folder.
    qputenv("HOME", QFile::encodeName(env->root() + QStringLiteral("home")));
    documents = env->root() + QStringLiteral("home/Documents/");
    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(Paths::documentsFolder(), documents);
    // Two export plug-ins and one that only opens files.
    const QString plugins = env->newFolder("plugins");
    for (const char *name : {"t_export.so", "t_open.so", "t_openexport.so"})
        QVERIFY(QFile::copy(QStringLiteral(KVL_TEST_PLUGIN_DIR "/") + name, plugins + name));
    setDossierPluginsForTesting(plugins);
}

void TestExport::init()
{
    q.reset();   // before the next one installs itself: dropping one restores the real dialogs
    q = std::make_unique<ScriptedQuestions>();
    chooser = Chooser();
    chooser.install();
    // Fresh options for each test: the first export starts in the documents folder.
    Options::setSettingsPathForTesting(env->root() + QStringLiteral("settings%1.conf").arg(++settings));
    Options::reopen();
}

void TestExport::chooserCancelled()
{
    auto c = categorie(env->newFolder());
    chooser.ok = false;
    bool selection = false;
    ExporterCategorie(&c->kvl, &selection);
    QCOMPARE(chooser.shown, 1);
    QCOMPARE(chooser.shownRows, QStringList({"Titre", "Auteur"}));
    // Every row starts selected; "Voir le resultat" and "Numéroter" ticked.
    QCOMPARE(chooser.startStates.lignes, QList<bool>({true, true}));
    QVERIFY(!chooser.startStates.check1 && chooser.startStates.check2 && chooser.startStates.check3);
    QVERIFY(q->asked.isEmpty());
    QVERIFY(!selection);
}

void TestExport::saveDialogAndStartFolder()
{
    auto c = categorie(env->newFolder());
    const QString folder = env->newFolder("sorties");
    InstallerExport();
    QVERIFY(Routines().ExporterCategorie);

    // Cancelled: nothing written, the start folder stays the documents folder.
    Routines().ExporterCategorie(&c->kvl);
    QCOMPARE(q->fileRequests.size(), 1);
    const FileDialogRequest r = q->fileRequests.at(0);
    QCOMPARE(r.mode, FileDialogRequest::Save);
    QCOMPARE(r.title, QStringLiteral("Exporter"));
    QCOMPARE(r.filter, FiltreExport() + QStringLiteral("|Export test|*.exp|Les deux|*.oe"));
    QCOMPARE(nameFiltersFromPairs(r.filter).size(), 9);
    QVERIFY(r.filter.contains(QStringLiteral("|CSV (séparateur virgule) (*.csv)|*.csv|CSV (séparateur point-virgule) (*.csv)|*.csv|")));
    QCOMPARE(r.filterIndex, 2);
    QCOMPARE(r.initialDir, documents);
    QVERIFY(r.overwritePrompt);

    // The type without a format: msg46, nothing written, yet the folder is kept for next time.
    q->fileAnswers << ScriptedQuestions::files({folder + "liste"}, 1);
    ExporterCategorie(&c->kvl);
    QCOMPARE(q->texts("message"), QStringList{Msg(46)});
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(q->openedUrls.isEmpty());

    ExporterCategorie(&c->kvl);
    QCOMPARE(q->fileRequests.size(), 3);
    QCOMPARE(q->fileRequests.at(2).initialDir, folder);

    // In English: the dialog is "Export", and so are its CSV types.
    setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    ExporterCategorie(&c->kvl);
    setFichierLangue(QString());
    QCOMPARE(q->fileRequests.at(3).title, QStringLiteral("Export"));
    QVERIFY(q->fileRequests.at(3).filter.contains(QStringLiteral("|CSV (comma separated) (*.csv)|*.csv|CSV (semicolon separated) (*.csv)|*.csv|")));
}

void TestExport::builtInTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("voir");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("page with pictures") << 2 << true << ".htm" << QByteArray("<!DOCTYPE html");
    QTest::newRow("page without pictures") << 3 << true << ".htm" << QByteArray("<HTML>\r\n");
    QTest::newRow("framed text") << 4 << true << ".txt" << QByteArray("        \\\\\\|///\r\n");
    QTest::newRow("csv") << 5 << true << ".csv" << QByteArray("\xef\xbb\xbf" "Auteur\r\nMarc\r\n");
    QTest::newRow("csv, semicolons") << 6 << true << ".csv" << QByteArray("\xef\xbb\xbf" "Auteur\r\nMarc\r\n");
    QTest::newRow("tab text") << 7 << true << ".txt" << QByteArray("Auteur\r\nMarc\r\n");
    QTest::newRow("tab text, not shown") << 7 << false << ".txt" << QByteArray("Auteur\r\nMarc\r\n");
}

// The chooser's rows and boxes reach the writer; a name typed without an extension gets the
// type's, and that file is the one opened when asked.
void TestExport::builtInTypes()
{
    QFETCH(int, type);
    QFETCH(bool, voir);
    QFETCH(QString, extension);
    QFETCH(QByteArray, start);
    auto c = categorie(env->newFolder());
    chooser.answer.lignes = {false, true};
    chooser.answer.check1 = true;    // only the selected entry, "beta|Marc"
    chooser.answer.check2 = voir;
    chooser.answer.check3 = false;
    const QString tape = env->newFolder() + "sans extension";
    const QString path = tape + extension;
    q->fileAnswers << ScriptedQuestions::files({tape}, type);
    bool selection = false;
    ExporterCategorie(&c->kvl, &selection);

    QVERIFY(selection);
    QVERIFY(!QFileInfo::exists(tape));
    QVERIFY(TestFiles::readAll(path).startsWith(start));
    QCOMPARE(q->fileRequests.size(), 1);
    QVERIFY(q->texts("message").isEmpty());
    QCOMPARE(q->openedUrls, voir ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    QCOMPARE(LireOption("ExportInitDir"), path.left(path.lastIndexOf(u'/') + 1));
    QVERIFY(!c->kvl.IlFautSauver());
    QCOMPARE(c->list.selectedCount(), 1);
}

// The extension added names a file that is there: the user is asked (No chooses again, Yes
// replaces it); a plug-in's type gives its own extension.
void TestExport::extensionAddedAsksBeforeReplacing()
{
    auto c = categorie(env->newFolder());
    chooser.answer.lignes = {true, true};
    chooser.answer.check2 = false;
    chooser.answer.check3 = false;
    const QString folder = env->newFolder();
    QVERIFY(TestFiles::writeAll(folder + "liste.csv", "earlier"));
    q->fileAnswers << ScriptedQuestions::files({folder + "liste"}, int(FormatExport::Csv));
    q->messageAnswers << 7;   // No: the dialog again, which the user cancels
    ExporterCategorie(&c->kvl);
    QCOMPARE(q->texts("message"), QStringList{Msg(59) + "\r\n" + folder + "liste.csv"});
    QCOMPARE(q->fileRequests.size(), 2);
    QCOMPARE(q->fileRequests.at(1).fileName, folder + "liste.csv");
    QCOMPARE(TestFiles::readAll(folder + "liste.csv"), QByteArray("earlier"));

    q->fileAnswers << ScriptedQuestions::files({folder + "liste"}, int(FormatExport::Csv));
    q->messageAnswers << 6;
    ExporterCategorie(&c->kvl);
    QVERIFY(TestFiles::readAll(folder + "liste.csv").startsWith("\xef\xbb\xbfTitre,Auteur\r\n"));

    q->fileAnswers << ScriptedQuestions::files({folder + "autre"}, PremierFormatPlugin);
    ExporterCategorie(&c->kvl);
    QVERIFY(QFileInfo(folder + "autre.exp").isFile());
    QVERIFY(!QFileInfo::exists(folder + "autre"));
}

void TestExport::pluginTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("voir");
    QTest::newRow("first export plug-in") << PremierFormatPlugin << true;
    QTest::newRow("second export plug-in") << PremierFormatPlugin + 1 << true;
    QTest::newRow("result not asked for") << PremierFormatPlugin << false;
}

// The plug-in gets the category (initme) and writes the file itself; the host shows the file
// when the user asked for it, and never after a failed call.
void TestExport::pluginTypes()
{
    QFETCH(int, type);
    QFETCH(bool, voir);
    auto c = categorie(env->newFolder());
    chooser.answer.lignes = {true, true};
    chooser.answer.check2 = voir;
    const QString path = env->newFolder() + "sortie.exp";
    q->fileAnswers << ScriptedQuestions::files({path}, type);
    ExporterCategorie(&c->kvl);
    QCOMPARE(TestFiles::readAll(path), QByteArray("Élan|Zoé\nbeta|Marc\n"));
    QCOMPARE(q->openedUrls, voir ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    QVERIFY(q->texts("message").isEmpty());

    // A call that fails (the plug-in cannot write there) is reported by the host; nothing shown.
    q->openedUrls.clear();
    q->fileAnswers << ScriptedQuestions::files({env->root() + "pas de dossier/sortie.exp"}, type);
    ExporterCategorie(&c->kvl);
    QVERIFY(q->openedUrls.isEmpty());
    QCOMPARE(q->texts("message").size() + q->texts("platformMessage").size(), 1);
}

void TestExport::noViewer_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("framed text") << 4;
    QTest::newRow("export plug-in") << PremierFormatPlugin;
}

// "Voir le resultat" with nothing to show the file: the user learns where it is.
void TestExport::noViewer()
{
    QFETCH(int, type);
    q.reset();
    q = std::make_unique<SansNavigateur>();
    auto c = categorie(env->newFolder());
    chooser.answer.lignes = {true, true};
    const QString path = env->newFolder() + "sortie.exp";
    q->fileAnswers << ScriptedQuestions::files({path}, type);
    ExporterCategorie(&c->kvl);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(q->openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(q->texts("message"), QStringList{Msg(140).replace(QStringLiteral("%1"), path)});
    QVERIFY(q->texts("message").first().contains(QStringLiteral("n'a pas pu être affiché")));
}

// A file that cannot be written is reported, and there is nothing to show.
void TestExport::unwritableFile()
{
    auto c = categorie(env->newFolder());
    const QString path = env->root() + "pas de dossier/liste.csv";
    q->fileAnswers << ScriptedQuestions::files({path}, 5);
    ExporterCategorie(&c->kvl);
    const QStringList shown = q->texts("message");
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith(Msg(62) + u'\n'));
    QVERIFY(shown[0].contains(QStringLiteral("liste.csv")));
    QVERIFY(q->openedUrls.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

// A page with pictures that fails at its last step (here: the name is a folder, so the finished
// file cannot be renamed over it) takes away the pictures it copied, and images/ when it made
// it; what was in images/ before stays, an identical picture it reused included.
void TestExport::failedPageTakesItsPicturesAway_data()
{
    QTest::addColumn<bool>("imagesBefore");
    QTest::newRow("images/ made by the export") << false;
    QTest::newRow("images/ already there") << true;
}

void TestExport::failedPageTakesItsPicturesAway()
{
    QFETCH(bool, imagesBefore);
    const QString work = env->newFolder();
    auto c = categorie(work);
    QVERIFY(TestFiles::writeAll(work + "a.jpg", "AAA") && TestFiles::writeAll(work + "b.jpg", "BBB"));
    c->list.setTag(1, QStringLiteral("a.jpg"));
    c->list.setTag(2, QStringLiteral("b.jpg"));
    const QString out = env->newFolder();
    if (imagesBefore) {
        QVERIFY(QDir().mkpath(out + "images"));
        QVERIFY(TestFiles::writeAll(out + "images/a.jpg", "AAA") && TestFiles::writeAll(out + "images/b.jpg", "old"));
    }
    QVERIFY(QDir().mkpath(out + "liste.htm/dedans"));
    chooser.answer.lignes = {true, true};
    chooser.answer.check2 = true;
    q->fileAnswers << ScriptedQuestions::files({out + "liste.htm"}, 2);
    ExporterCategorie(&c->kvl);

    QCOMPARE(q->texts("message").size(), 1);
    QVERIFY(q->texts("message").first().startsWith(Msg(62)));
    QVERIFY(q->openedUrls.isEmpty());
    if (!imagesBefore) {
        QVERIFY(!QFileInfo::exists(out + "images"));
        return;
    }
    QCOMPARE(QDir(out + "images").entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(TestFiles::readAll(out + "images/b.jpg"), QByteArray("old"));
}

// The real save dialog: choosing an existing file asks first; "No" keeps the file.
void TestExport::realSaveDialogAsksBeforeReplacing()
{
    q.reset();
    auto c = categorie(env->newFolder());
    const QString folder = env->newFolder("existant");
    const QString path = folder + "liste.csv";
    QVERIFY(TestFiles::writeAll(path, "earlier"));
    EcrireOption(QStringLiteral("ExportInitDir"), folder);

    bool asked = false;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        QVERIFY(d);
        QCOMPARE(d->selectedNameFilter(), nameFiltersFromPairs(FiltreExport()).at(1));
        d->selectNameFilter(nameFiltersFromPairs(FiltreExport()).at(4));
        d->selectFile(path);
        onNextModal([&](QWidget *box) {
            auto *m = qobject_cast<QMessageBox *>(box);
            QVERIFY(m);
            asked = true;
            m->button(QMessageBox::No)->click();
        });
        QMetaObject::invokeMethod(d, "accept");
        // Still open after "No": the user gives up.
        QVERIFY(d->isVisible());
        d->reject();
    });
    ExporterCategorie(&c->kvl);
    QVERIFY(asked);
    QCOMPARE(TestFiles::readAll(path), QByteArray("earlier"));
}

void TestExport::realColumnChooser()
{
    InstallerChoixColonnes();   // the real chooser, as the program installs it
    auto c = categorie(env->newFolder());
    const QString path = env->newFolder("choix") + QStringLiteral("liste.txt");
    q->fileAnswers << ScriptedQuestions::files({path}, int(FormatExport::TexteTab));
    QStringList rows;
    bool startChecks[3] = {};
    onNextModal([&](QWidget *w) {
        auto *f = qobject_cast<frmExport *>(w);
        QVERIFY(f);
        for (int i = 0; i < f->List1->count(); ++i) rows << f->List1->item(i)->text();
        startChecks[0] = f->Check1->isChecked();
        startChecks[1] = f->Check2->isChecked();
        startChecks[2] = f->Check3->isChecked();
        f->List1->item(0)->setSelected(false);   // the second column alone
        f->Check1->setChecked(true);             // selected entries only
        f->Check2->setChecked(false);            // do not open the result
        f->btExporter->click();
    });
    bool selection = false;
    ExporterCategorie(&c->kvl, &selection);
    QCOMPARE(rows, (QStringList{"Titre", "Auteur"}));
    QVERIFY(!startChecks[0] && startChecks[1] && startChecks[2]);
    QVERIFY(selection);
    const QByteArray written = TestFiles::readAll(path);
    QVERIFY2(written.contains("Marc") && !written.contains("Zo") && !written.contains("beta"), written.constData());
    QVERIFY(q->openedUrls.isEmpty());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
