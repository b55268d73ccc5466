// The folder-scan plug-in as the program runs it: the library found and created by the host,
// its wizard driven window by window, the walk, the result window and the rows it hands to the
// category, and a second run on another category.
#include "CategoriePlugin.h"
#include "KvlClass.h"
#include "MediaFixtures.h"
#include "ModalScenario.h"
#include "KvlListModel.h"
#include "LateBinding.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace MediaFixtures;

namespace {

// Finds a descendant of w of type T by object name, searching all levels below w. A missing widget
// ends the whole run through qFatal with both names in the text, so a renamed control fails at
// once instead of as a null pointer later.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c) qFatal("no %s in %s", name, qPrintable(w->objectName()));
    return c;
}

// Clicks synchronously, so the slots connected to the button run before this returns.
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

// w must be a QMessageBox that shows button b; the scenarios call this only on the plug-in's
// question and message boxes.
void answer(QWidget *w, QMessageBox::StandardButton b)
{
    qobject_cast<QMessageBox *>(w)->button(b)->click();
}

QString messageText(QWidget *w) { return qobject_cast<QMessageBox *>(w)->text(); }

// Selecting the row and pressing Return is how a column's content is opened for editing: in
// scanIntoCategory the next window after this is "frmContenu".
void editRow(QWidget *frm3, int row)
{
    auto *list = child<QTreeWidget>(frm3, "Colonne");
    list->setCurrentItem(list->topLevelItem(row));
    QTest::keyClick(list, Qt::Key_Return);
}

// Writes the content kind straight into column 1 of the row, skipping frmContenu. The strings
// used, such as "Nom du Fichier", are the same ones the plug-in later stores after the "|" in its
// ColN lines.
void setContent(QWidget *frm3, int row, const QString &kind)
{
    child<QTreeWidget>(frm3, "Colonne")->topLevelItem(row)->setText(1, kind);
}

// One entry per category column, in list order, taken from the content column 1; a row with no
// content gives an empty string.
QStringList contents(QWidget *frm3)
{
    auto *list = child<QTreeWidget>(frm3, "Colonne");
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(1);
    return out;
}

// Reads every cell of the result view's model as text, row by row in model order. Callers that do
// not control the walk order sort the rows before comparing them.
QList<QStringList> resultRows(QWidget *frmResultat)
{
    QAbstractItemModel *m = child<QTreeView>(frmResultat, "ListView1")->model();
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

using Category = CategoriePlugin;

} // namespace

// QtTest runs the test slots in declaration order, and each data function is called when its own
// test runs. secondRunStartsFresh depends on m_folderA, which only scanIntoCategory sets, so that
// order matters. After each test, cleanup checks that no host-side "message" text was recorded.
class TstVizurerir : public QObject
{
    Q_OBJECT

private slots:
    // Sets up the settings home, the locale and the plug-in folder, then builds the media tree
    // shared by the tests.
    void initTestCase();
    // No call into the plug-in failed on the host's side.
    void cleanup() { QCOMPARE(m_questions->texts(QStringLiteral("message")), QStringList()); }
    void knownToTheHost();
    void scanIntoCategory();
    void secondRunStartsFresh();
    void volumeNameAndMissingExtensions();
    void categoryWithoutColumns();
    void resultsClosedEndTheWizard_data();
    void lentColumnNotOffered();
    void resultsClosedEndTheWizard();

private:
    // Runs the plug-in on the category as the plug-in menu does, without the renumbering.
    void showForm(KvlClass &kvl);
    // Makes the temporary folders; each newFolder result ends with a separator, which is why paths
    // are joined by plain concatenation.
    std::unique_ptr<TestEnv> m_env;
    // Records host-side texts; cleanup requires its "message" list to be empty.
    std::unique_ptr<ScriptedQuestions> m_questions;
    // The home folder with its trailing separator, which is what the first wizard page shows for a
    // new settings file.
    QString m_home;
    QString m_tree;
    // Set by scanIntoCategory and read by secondRunStartsFresh to check that a later run leaves
    // this category's settings unchanged.
    QString m_folderA;
};

void TstVizurerir::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_questions = std::make_unique<ScriptedQuestions>();
    m_home = m_env->newFolder(QStringLiteral("home"));
    // HOME is given without the trailing separator that newFolder adds.
    qputenv("HOME", QFile::encodeName(m_home.chopped(1)));
    // In the French locale scanIntoCategory only checks that the final message contains a comma
    // and ends with "s"; the elapsed part of that text varies between runs.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    setDossierPluginsForTesting(QStringLiteral(KVL_BIN_DIR "/plugins"));

    // Two folders hold four files. Only the three mp3 files match the chosen extensions, and "03
    // Fin.MP3" shows that the match ignores case. The final message still counts all 4 files.
    m_tree = m_env->newFolder(QStringLiteral("musique"));
    QDir().mkpath(m_tree + QStringLiteral("CD2"));
    // The size is 61 × 16000 bytes and the expected duration is 1:01. Likewise 125 × 16000 bytes
    // gives 2:05, so the duration follows the size at 16000 bytes per second.
    QVERIFY(TestFiles::writeAll(m_tree + QStringLiteral("01 Intro.mp3"), mp3("Intro", 61 * 16000)));
    // 5000 plain bytes with no tag: the expected row shows "* 02.mp3" as its title and 0:00 as its
    // duration.
    QVERIFY(TestFiles::writeAll(m_tree + QStringLiteral("02.mp3"), QByteArray(5000, 'x')));
    QVERIFY(TestFiles::writeAll(m_tree + QStringLiteral("CD2/03 Fin.MP3"), mp3("La fin", 125 * 16000)));
    QVERIFY(TestFiles::writeAll(m_tree + QStringLiteral("notes.txt"), "x"));
}

// Uses the host's own order of calls. The plug-in list is read first, then the object is created
// and initialised for column index 1 of the given category, and ShowForm is called by late
// binding. The scenario's windows are handled during that call. The plug-in object is destroyed
// before LibererFacePlugins releases the host's interfaces.
void TstVizurerir::showForm(KvlClass &kvl)
{
    PluginsAutres();   // the host knows its plug-ins once it has looked for them
    std::unique_ptr<QObject> plugin(CreerPlugin(QStringLiteral("Vizurerir")));
    QVERIFY(plugin);
    QVERIFY(InitPlugin(plugin.get(), QStringLiteral("Vizurerir"), 1, &kvl));
    QVERIFY(LateBinding::Appeler(plugin.get(), QStringLiteral("Vizurerir"), QStringLiteral("ShowForm")).ok);
    plugin.reset();
    LibererFacePlugins(&kvl);
}

void TstVizurerir::knownToTheHost()
{
    // Exactly one plug-in of kind "other" is installed.
    const QList<PluginInfo> others = PluginsAutres();
    QCOMPARE(others.size(), 1);
    QCOMPARE(others.at(0).name, QStringLiteral("Vizurerir"));
    QCOMPARE(others.at(0).kinds, QStringLiteral("other"));
    // The name is given in lower case here, so creation must not depend on the case of the name.
    std::unique_ptr<QObject> p(CreerPlugin(QStringLiteral("vizurerir")));
    QVERIFY(p);
    // Reads a text member through late binding with an empty second argument; each member below is
    // read this way.
    auto text = [&](const char *member) { return LateBinding::LireTexte(p.get(), QString(), QLatin1String(member)); };
    QCOMPARE(text("Name"), QStringLiteral("Vizurerir"));
    QCOMPARE(text("Description"),
             QStringLiteral("Lister vos fichiers rapidement. Reconnaissance des tags mp3. Calcul de leur durée"));
    // The three version strings are joined and compared as one string.
    QCOMPARE(text("VersionMajor") + text("VersionMinor") + text("VersionRevision"), QStringLiteral("153"));
    QVERIFY(!text("Author").isEmpty());
}

void TstVizurerir::scanIntoCategory()
{
    m_folderA = m_env->newFolder(QStringLiteral("catA"));
    // A category with three columns and one entry already in its list.
    Category a(m_folderA, {"Fichier", "Titre", "Durée"});
    // With this entry at position 1, the saved rows must land at positions 2 and 3.
    a.list.addEntry(0, QStringLiteral("k1"), QStringLiteral("Déjà là"));

    QString startShown;
    bool ouiChosen = false;
    QStringList afterChoices;
    QString summary;
    QString finalMessage;
    QList<QStringList> found, kept;
    QString added;
    int stopQuestions = 0;

    // Each step names the object name of the next modal window and what to do in it. s.done() is
    // checked after the run, so every step has to have been reached.
    Scenario s;
    s.then("frm1", [&](QWidget *w) {
         startShown = child<QLineEdit>(w, "Text1")->text();
         // Both radio buttons share the name "Option1": index 0 is "Oui", checked at the start.
         // The ini later holds SubDir=1.
         const auto options = w->findChildren<QRadioButton *>(QStringLiteral("Option1"));
         ouiChosen = options.at(0)->isChecked();
         options.at(1)->click();   // "Non", then back to "Oui"
         options.at(0)->click();
         child<QLineEdit>(w, "Text1")->setText(m_tree);
         click(w, "btSuivant");
     })
        .then("frm3", [&](QWidget *w) {
            // The two spaces are kept exactly: the summary and the ini both repeat "mp3  wav"
            // unchanged.
            child<QLineEdit>(w, "Text1")->setText(QStringLiteral("mp3  wav"));
            editRow(w, 1);
        })
        .then("frmContenu", [&](QWidget *w) {
            auto *combo = child<QComboBox>(w, "Combo1");
            combo->setCurrentIndex(combo->findText(QStringLiteral("mp3 tag Titre")));
            click(w, "btGO");
        })
        .then("frm3", [&](QWidget *w) { editRow(w, 2); })
        .then("frmContenu", [&](QWidget *w) { click(w, "btGO"); })   // nothing chosen
        .then("VizurerirQuestion", [&](QWidget *w) { answer(w, QMessageBox::Yes); })
        .then("frm3", [&](QWidget *w) { editRow(w, 0); })
        .then("frmContenu", [&](QWidget *w) { click(w, "btGO"); })
        .then("VizurerirQuestion", [&](QWidget *w) { answer(w, QMessageBox::No); })
        .then("frm3", [&](QWidget *w) {
            // By now row 1 holds the picked tag. Row 2 was confirmed empty with Yes and shows
            // "(vide)". Row 0 got No and stays "".
            afterChoices = contents(w);
            // These two kinds are set directly, and they reach the ini as Col1 and Col3.
            setContent(w, 0, QStringLiteral("Nom du Fichier"));
            setContent(w, 2, QStringLiteral("mp3 durée"));
            click(w, "btGO");
        })
        .then("frm4", [&](QWidget *w) {
            summary = child<QPlainTextEdit>(w, "Text1")->toPlainText();
            click(w, "btGO");
        })
        .then("VizurerirMessage", [&](QWidget *w) {
            // The message uses \r\n line breaks and the plug-in's own spelling, which the later
            // assertion matches exactly.
            finalMessage = messageText(w);
            answer(w, QMessageBox::Ok);
        })
        .then("frmResultat", [&](QWidget *w) {
            // Taken before the delete: three rows, one per mp3 file, and nothing for notes.txt.
            found = resultRows(w);
            auto *view = child<QTreeView>(w, "ListView1");
            // Selects the whole row whose first cell is "02". Delete then asks a question, and Yes
            // removes the row, leaving two.
            for (int r = 0; r < view->model()->rowCount(); ++r)
                if (view->model()->index(r, 0).data().toString() == QLatin1String("02"))
                    view->selectionModel()->select(view->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::keyClick(view, Qt::Key_Delete);
        })
        .then("VizurerirQuestion", [&](QWidget *w) { answer(w, QMessageBox::Yes); })
        .then("frmResultat", [&](QWidget *w) {
            kept = resultRows(w);
            // Hands the kept rows to the category. After its OK message the wizard starts over at
            // frm1.
            click(w, "btSave");
        })
        .then("VizurerirMessage", [&](QWidget *w) {
            added = messageText(w);
            answer(w, QMessageBox::Ok);
        })
        // The wizard starts over; its Cancel asks, No keeps the page, Yes ends.
        .then("frm1", [&](QWidget *w) { click(w, "btAnnuler"); })
        .then("VizurerirQuestion", [&](QWidget *w) {
            // The first stop question comes from Cancel; No keeps frm1 open. The second comes from
            // closing the window, and Yes ends the run, so the count is 2.
            ++stopQuestions;
            answer(w, QMessageBox::No);
        })
        .then("frm1", [&](QWidget *w) { w->close(); })
        .then("VizurerirQuestion", [&](QWidget *w) {
            ++stopQuestions;
            answer(w, QMessageBox::Yes);
        });
    showForm(a.kvl);
    QVERIFY(s.done());

    QCOMPARE(startShown, m_home);   // a new settings file starts in the home folder
    QVERIFY(ouiChosen);
    QCOMPARE(afterChoices, QStringList({"", "mp3 tag Titre", "(vide)"}));
    QCOMPARE(summary, QStringLiteral("Répertoire de départ\n    Chemin : %1\n\n    Sous Repertoires : OUI\n\n"
                                     "    Extentions : mp3  wav").arg(m_tree));
    // The fixed opening must match exactly: 4 files were analysed in 2 folders, one of them CD2.
    QVERIFY2(finalMessage.startsWith(QStringLiteral("Analyse de dossiers terminée: \r\n4 fichiers annalysés dans 2 dossiers\r\nen ")),
             qPrintable(finalMessage));
    QVERIFY(finalMessage.contains(u',') && finalMessage.endsWith(u's'));
    // Sorted so the check does not depend on the order in which the walk visited the files.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, (QList<QStringList>{{"01 Intro", "Intro", "1:01"}, {"02", "* 02.mp3", "0:00"},
                                        {"03 Fin", "La fin", "2:05"}}));
    QCOMPARE(kept.size(), 2);
    QCOMPARE(added, QStringLiteral("OK ajouté à la liste"));
    QCOMPARE(stopQuestions, 2);

    // The rows follow the entry already there, with their cells, no key and no picture.
    QCOMPARE(a.list.count(), 3);
    // List positions start at 1. Position 1 is the existing entry, and positions 2 and 3 must
    // equal the kept rows in the same order.
    for (int i = 2; i <= 3; ++i) {
        QCOMPARE(a.list.cells(i), kept.at(i - 2));
        QCOMPARE(a.list.key(i), QString());
        QCOMPARE(a.list.tag(i), QString());
        QCOMPARE(a.list.smallIconKey(i), QStringLiteral("noico"));
    }
    QVERIFY(a.kvl.IlFautSauver());

    // The ini is decoded with TextCodec and uses \r\n line ends. Each ColN pairs a category column
    // name with its content kind.
    const QString ini = TextCodec::decode(TestFiles::readAll(m_folderA + QStringLiteral("Vizurerir.ini")));
    QVERIFY2(ini.contains(QStringLiteral("StartRep=%1\r\n").arg(m_tree)), qPrintable(ini));
    QVERIFY2(ini.contains(QStringLiteral("\r\nSubDir=1\r\n")), qPrintable(ini));   // "Oui", sub-folders walked
    QVERIFY(ini.contains(QStringLiteral("Col1=Fichier|Nom du Fichier\r\nCol2=Titre|mp3 tag Titre\r\n"
                                        "Col3=Durée|mp3 durée\r\n")));
    QVERIFY(ini.contains(QStringLiteral("[Extensions]\r\nExtensions=mp3  wav\r\n")));
}

void TstVizurerir::secondRunStartsFresh()
{
    QVERIFY(!m_folderA.isEmpty());
    // Snapshot of category A's settings, compared again after the second run.
    const QByteArray before = TestFiles::readAll(m_folderA + QStringLiteral("Vizurerir.ini"));
    const QString folderB = m_env->newFolder(QStringLiteral("catB"));
    Category b(folderB, {"Nom", "Chemin"});

    QString startShown;
    int stopQuestions = 0;
    Scenario s;
    s.then("frm1", [&](QWidget *w) {
         startShown = child<QLineEdit>(w, "Text1")->text();
         click(w, "btAnnuler");
     }).then("VizurerirQuestion", [&](QWidget *w) {
        ++stopQuestions;
        answer(w, QMessageBox::Yes);
    });
    // The plug-in menu's road, a new object on the other category.
    QVERIFY(LancerPluginAutre(QStringLiteral("Vizurerir"), 2, &b.kvl));
    QVERIFY(s.done());

    // This category's own settings, made afresh; the stop question asked again.
    QCOMPARE(startShown, m_home);
    QCOMPARE(stopQuestions, 1);
    // A fresh settings file for b begins with its [FileInfo] section.
    QVERIFY(TestFiles::readAll(folderB + QStringLiteral("Vizurerir.ini")).startsWith("[FileInfo]\r\n"));
    QCOMPARE(TestFiles::readAll(m_folderA + QStringLiteral("Vizurerir.ini")), before);
    // Cancelling on the first page adds nothing and leaves nothing to save.
    QCOMPARE(b.list.count(), 0);
    QVERIFY(!b.kvl.IlFautSauver());
}

void TstVizurerir::volumeNameAndMissingExtensions()
{
    const QString folder = m_env->newFolder(QStringLiteral("catD"));
    Category d(folder, {"Disque", "Fichier"});
    // A start folder holding only a .txt file, while no extension has been entered yet.
    const QString start = m_env->newFolder(QStringLiteral("disque"));
    QVERIFY(TestFiles::writeAll(start + QStringLiteral("lisez-moi.txt"), "x"));

    QString proposed;
    bool finishEnabled = true, finishEnabledLater = false;
    QString complaint;
    QList<QStringList> rows;
    Scenario s;
    s.then("frm1", [&](QWidget *w) {
         child<QLineEdit>(w, "Text1")->setText(start);
         click(w, "btSuivant");
     })
        .then("frm3", [&](QWidget *w) {
            // "Nom du Cd" is the content that makes GO open an input box for the volume name.
            setContent(w, 0, QStringLiteral("Nom du Cd"));
            setContent(w, 1, QStringLiteral("Nom du Fichier"));
            click(w, "btGO");
        })
        .then("VizurerirSaisie", [&](QWidget *w) {
            // The proposed text is compared later with QStorageInfo's name for the start folder.
            proposed = qobject_cast<QInputDialog *>(w)->textValue();
            qobject_cast<QInputDialog *>(w)->setTextValue(QStringLiteral("Mon CD"));
            qobject_cast<QInputDialog *>(w)->accept();
        })
        .then("VizurerirMessage", [&](QWidget *w) {   // no extension yet
            complaint = messageText(w);
            // The message box's parent is the summary page, whose GO stays disabled while no
            // extension is set.
            finishEnabled = child<QAbstractButton>(w->parentWidget(), "btGO")->isEnabled();
            answer(w, QMessageBox::Ok);
        })
        .then("frm4", [&](QWidget *w) { click(w, "btPrecedent"); })
        .then("frm3", [&](QWidget *w) {
            // Once "txt" is entered, GO on frm3 asks for the volume name again. Rejecting the box
            // leaves that name empty, yet GO on frm4 is now enabled.
            child<QLineEdit>(w, "Text1")->setText(QStringLiteral("txt"));
            click(w, "btGO");
        })
        .then("VizurerirSaisie", [&](QWidget *w) { qobject_cast<QInputDialog *>(w)->reject(); })
        .then("frm4", [&](QWidget *w) {
            finishEnabledLater = child<QAbstractButton>(w, "btGO")->isEnabled();
            click(w, "btGO");
        })
        .then("VizurerirMessage", [&](QWidget *w) { answer(w, QMessageBox::Ok); })
        .then("frmResultat", [&](QWidget *w) {
            rows = resultRows(w);
            // Leaving the results with btQuitter does not save and brings back frm1.
            click(w, "btQuitter");
        })
        .then("frm1", [&](QWidget *w) { click(w, "btAnnuler"); })
        .then("VizurerirQuestion", [&](QWidget *w) { answer(w, QMessageBox::Yes); });
    showForm(d.kvl);
    QVERIFY(s.done());

    QCOMPARE(proposed, QStorageInfo(start).name());
    QCOMPARE(complaint, QStringLiteral("Erreur! Veuillez revenir en arrière pour saisir au moins une extention"));
    QVERIFY(!finishEnabled);
    QVERIFY(finishEnabledLater);
    // The cancelled input box leaves the volume name empty; restarting adds nothing.
    QCOMPARE(rows, (QList<QStringList>{{"", "lisez-moi"}}));
    QCOMPARE(d.list.count(), 0);
    QVERIFY(!d.kvl.IlFautSauver());
}

void TstVizurerir::categoryWithoutColumns()
{
    const QString folder = m_env->newFolder(QStringLiteral("catE"));
    // With no columns the plug-in shows only one message and writes no settings file.
    Category e(folder, {});
    QString message;
    Scenario s;
    s.then("VizurerirMessage", [&](QWidget *w) {
        message = messageText(w);
        answer(w, QMessageBox::Ok);
    });
    showForm(e.kvl);
    QVERIFY(s.done());
    QVERIFY(message.contains(QStringLiteral("aucune colonne")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Vizurerir.ini")));
    QCOMPARE(e.list.count(), 0);
}

void TstVizurerir::resultsClosedEndTheWizard_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close button") << false;
}

// Checks, for Escape and for the close button, that closing the result window ends the wizard.
// frm1 coming back again would count as a restart.
void TstVizurerir::resultsClosedEndTheWizard()
{
    QFETCH(bool, escape);
    Category f(m_env->newFolder(), {"Fichier"});
    const QString start = m_env->newFolder();
    QVERIFY(TestFiles::writeAll(start + QStringLiteral("a.txt"), "x"));

    // Should the first page come back, it is counted and left with the stop question.
    bool resultsLeft = false, restarted = false;
    // The scenario lists no window after frmResultat, so this timer handles anything that appears
    // later. It only acts once the results have been left: a returning frm1 is recorded and
    // closed, and the stop question is answered Yes.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!resultsLeft || !w || !w->isVisible()) return;
        if (w->objectName() == QLatin1String("frm1") && !restarted) {
            restarted = true;
            // The close is queued to run after this slot returns. Using w as the context drops the
            // call if w is destroyed first.
            QTimer::singleShot(0, w, [w] { w->close(); });
        } else if (w->objectName() == QLatin1String("VizurerirQuestion")) {
            answer(w, QMessageBox::Yes);
        }
    });
    watch.start(10);
    Scenario s;
    s.then("frm1", [&](QWidget *w) {
         child<QLineEdit>(w, "Text1")->setText(start);
         click(w, "btSuivant");
     })
        .then("frm3", [&](QWidget *w) {
            child<QLineEdit>(w, "Text1")->setText(QStringLiteral("txt"));
            setContent(w, 0, QStringLiteral("Nom du Fichier"));
            click(w, "btGO");
        })
        .then("frm4", [&](QWidget *w) { click(w, "btGO"); })
        .then("VizurerirMessage", [&](QWidget *w) { answer(w, QMessageBox::Ok); })
        .then("frmResultat", [&](QWidget *w) {
            resultsLeft = true;
            // Under a window manager, the key goes where the focus is, and Alt+F4 is openbox's close.
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                QTRY_VERIFY(QApplication::activeWindow() == w);
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), escape ? QStringLiteral("Escape") : QStringLiteral("alt+F4")});
            } else if (escape) {
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                w->close();
            }
        });
    showForm(f.kvl);
    QVERIFY(s.done());
    // The wizard must end here: frm1 never came back.
    QVERIFY(!restarted);
    QCOMPARE(f.list.count(), 0);
}

void TstVizurerir::lentColumnNotOffered()
{
    // Even a file datum stored for the lent column's position by an earlier run writes no loan.
    const QString folder = m_env->newFolder();
    Category g(folder, {"Fichier", "Prêté"});
    const QString start = m_env->newFolder();
    QVERIFY(TestFiles::writeAll(start + QStringLiteral("a.txt"), "x"));
    // Settings from an earlier run store "Extension" for the lent column, position 2. The start
    // folder and "txt" are already set, so frm1 can go on with Next alone.
    QVERIFY(TestFiles::writeAll(folder + QStringLiteral("Vizurerir.ini"),
                                TextCodec::encode(QStringLiteral("[Categories]\r\nStartRep=%1\r\nSubDir=1\r\n"
                                                                 "Col1=Fichier|Nom du Fichier\r\nCol2=Prêté|Extension\r\n"
                                                                 "[Extensions]\r\nExtensions=txt\r\n")
                                                      .arg(start))));
    QList<bool> hidden;
    QStringList shownKinds;
    bool resultsLentShown = true;
    Scenario s;
    s.then("frm1", [&](QWidget *w) { click(w, "btSuivant"); })
        .then("frm3", [&](QWidget *w) {
            auto *list = child<QTreeWidget>(w, "Colonne");
            // Records, for each column row, whether it is hidden and which kind it shows.
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                hidden << list->topLevelItem(i)->isHidden();
                shownKinds << list->topLevelItem(i)->text(1);
            }
            click(w, "btGO");
        })
        .then("frm4", [&](QWidget *w) { click(w, "btGO"); })
        .then("VizurerirMessage", [&](QWidget *w) { answer(w, QMessageBox::Ok); })
        .then("frmResultat", [&](QWidget *w) {
            // Column 1 of the result view is the lent column; the test expects it to be hidden.
            resultsLentShown = !child<QTreeView>(w, "ListView1")->isColumnHidden(1);
            click(w, "btSave");
        })
        .then("VizurerirMessage", [&](QWidget *w) { answer(w, QMessageBox::Ok); })
        .then("frm1", [&](QWidget *w) { click(w, "btAnnuler"); })
        .then("VizurerirQuestion", [&](QWidget *w) { answer(w, QMessageBox::Yes); });
    showForm(g.kvl);
    QVERIFY(s.done());
    // The lent column's row is hidden on frm3 and shows no kind, even though the ini stored one
    // for it.
    QCOMPARE(hidden, (QList<bool>{false, true}));
    QCOMPARE(shownKinds.value(1), QString());
    QVERIFY(!resultsLentShown);
    QCOMPARE(g.list.count(), 1);
    QCOMPARE(g.list.cell(1, 0), QStringLiteral("a"));
    // The saved row fills the file name and leaves the lent cell empty.
    QCOMPARE(g.list.cell(1, 1), QString());
}

QTEST_MAIN(TstVizurerir)
#include "tst_vizurerir.moc"
