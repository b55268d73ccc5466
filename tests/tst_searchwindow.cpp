// The search window as a real widget, offscreen: opening, search and its messages, the column
// choice, the keys of the result list, editing and viewing the found entries (the window hidden
// meanwhile, then back), its smallest size, and the search command's save-first questions.
#include "CategoryListView.h"
#include "CommandeRecherche.h"
#include "EntryCommands.h"
#include "EntryFixtures.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "Twips.h"
#include "frmDudazidoz.h"
#include "frmView.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>

using EntryFixtures::make;
using EntryFixtures::texts;

namespace {

// Builds five entries of title and director at positions 1 to 5. The real path gives the frame its
// title. Column index 1 here is 1-based and the width is in twips: openingAndMessages expects the
// view's section 0 to be 3000 twips wide once converted to pixels.
std::unique_ptr<EntryFixtures::Category> films()
{
    auto c = make({"Titre", "Réalisateur"},
                  {"Alien|Scott", "Brazil|Gilliam", "Casablanca|Curtiz", "Dune|Lynch", "Eraserhead|Lynch"});
    c->kvl.setCheminReel(QStringLiteral("/films/Films.kvl"));
    c->list.setColumnWidth(1, 3000.0f);
    return c;
}

// Stand-ins for the entry editor and viewer, recording their calls.
struct FakeEntryRoutines
{
    // The routines are copied whole at construction, and the destructor writes them back. The
    // editor and viewer installed below therefore never outlive the test that made this object.
    KvlRoutines saved = Routines();
    QList<QStringList> edited;        // the category's selected texts at each edit
    QList<bool> editArgs;             // several, navigation
    // Returned by the editor in place of a real "something changed" report. editFromResults sets
    // it false to check that the category's pending-change flag follows it.
    bool editReport = true;
    // Appended to every text the editor sees selected. Rows then show which entries were edited,
    // e.g. "Dune" becomes "Dune *" in the category and then in the results.
    QString editSuffix = QStringLiteral(" *");
    bool windowVisibleDuringEdit = true;
    QWidget *window = nullptr;
    QList<int> viewed;                // positions handed to the viewer
    QList<KvlListModel *> viewedLists;
    QString viewedFolder;

    FakeEntryRoutines()
    {
        // Walks the category's own list, not the search results, from position 1 to count()
        // inclusive. It records the texts selected there at the moment of the call, so a test sees
        // which category entries the window chose for the edit.
        Routines().EditerEntrees = [this](KvlClass *category, bool several, bool navigation) {
            KvlListModel *lv = category->MyLV();
            QStringList sel;
            for (int i = 1; i <= lv->count(); ++i)
                if (lv->isSelected(i)) {
                    sel << lv->text(i);
                    lv->setText(i, lv->text(i) + editSuffix);
                }
            edited << sel;
            editArgs = {several, navigation};
            // Recorded only when a test has set window, so tests that never set it leave the
            // default true.
            if (window) windowVisibleDuringEdit = window->isVisible();
            return editReport;
        };
        // Keeps every position and list it is given. The last folder wins, which is enough because
        // each test views at most once.
        Routines().AfficherEntree = [this](KvlListModel *list, int position, const QString &folder) {
            viewed << position;
            viewedLists << list;
            viewedFolder = folder;
        };
    }
    ~FakeEntryRoutines() { Routines() = saved; }
};

// Types into the box and clicks the search button, so the search takes the same path as a user's
// click, including the default-button change.
void search(frmDudazidoz &w, const QString &text)
{
    w.Text1->setText(text);
    w.btDudazidoz->click();
}

} // namespace

class TestSearchWindow : public QObject
{
    Q_OBJECT
private slots:
    // One environment serves every test of the class and lives until the object is destroyed.
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    // Each test that installs a column chooser gets it removed here. Without this, a later window
    // would find a chooser and enable btOptions, which openingAndMessages expects disabled.
    void cleanup() { Routines().ChoisirColonnes = nullptr; }

    void openingAndMessages();
    void columnChoice();
    void listKeys_data();
    void listKeys();
    void firstResultSelected();
    void editFromResults_data();
    void editFromResults();
    void hiddenWhileEditingAndViewing();
    void smallestSize();
    void printAndExportResults();
    void searchCommand_data();
    void searchCommand();

private:
    std::unique_ptr<TestEnv> env;
};

void TestSearchWindow::openingAndMessages()
{
    ScriptedQuestions sq;
    auto c = films();
    c->list.setTag(4, QStringLiteral("dune.jpg"));
    frmDudazidoz w;
    QVERIFY(!w.btOptions->isEnabled());   // no chooser installed
    w.setCategorie(&c->kvl);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Recherche"));
    QCOMPARE(w.Frame1->title(), QStringLiteral("Rechercher dans /films/Films.kvl"));
    QCOMPARE(EntryFixtures::headers(w.resultats().liste()), (QStringList{"Titre", "Réalisateur"}));
    // The stored width of 3000 twips must reach the view converted to pixels for this widget, not
    // taken as a raw number.
    QCOMPARE(w.ListView1->header()->sectionSize(0), Twips::toPixelsX(3000, w.ListView1));
    QVERIFY(w.btDudazidoz->isDefault());
    // Print and export stay disabled because neither ImprimerListe nor ExporterCategorie is
    // installed here. printAndExportResults installs them first and then finds both buttons
    // enabled.
    QVERIFY(!w.Command1->isEnabled() && !w.Command2->isEnabled());

    // The search ignores case: "LYNCH" matches the director "Lynch" of Dune and Eraserhead and
    // nothing else.
    search(w, QStringLiteral("LYNCH"));
    QCOMPARE(texts(w.resultats().liste()), (QStringList{"Dune", "Eraserhead"}));
    // The status line quotes the text as typed and gives the number of rows found.
    QCOMPARE(w.texteStatut(), QStringLiteral("'LYNCH' à été trouvé 2 fois"));
    // A successful search takes the default off the search button, so Enter then reaches the
    // result list instead of searching again.
    QVERIFY(!w.btDudazidoz->isDefault());
    // A search that finds rows asks nothing.
    QVERIFY(sq.asked.isEmpty());

    // The row's tool tip names its first two fields.
    const QRect r = w.ListView1->visualRect(w.ListView1->model()->index(0, 0));
    // The help event is aimed at the centre of the first row, in both viewport and global
    // coordinates, as a hovering pointer would send it.
    QHelpEvent help(QEvent::ToolTip, r.center(), w.ListView1->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(w.ListView1->viewport(), &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Dune <> Lynch"));

    // An empty text: msg13, the rows stay. The text is used as typed: " lynch" finds nothing.
    search(w, QString());
    // The empty search only showed its message: the earlier two rows are still listed.
    QCOMPARE(texts(w.resultats().liste()), (QStringList{"Dune", "Eraserhead"}));
    // The leading space is kept, and no field contains " lynch", so this search finds nothing.
    search(w, QStringLiteral(" lynch"));
    // Exactly two messages: the empty-text warning, then the not-found message. The earlier
    // "LYNCH" search added none.
    QCOMPARE(sq.texts(QStringLiteral("message")),
             (QStringList{"Veuillez entrer un texte à rechercher", "Désolé rien n'a été trouvé"}));
    // A search that finds nothing empties the list but leaves the status line on the last success.
    QCOMPARE(w.resultats().liste().count(), 0);
    QCOMPARE(w.texteStatut(), QStringLiteral("'LYNCH' à été trouvé 2 fois"));   // left as it was

    // The search box taking the focus makes the search button the default again.
    search(w, QStringLiteral("a"));
    QVERIFY(!w.btDudazidoz->isDefault());
    // A bare FocusIn event is enough; the window does not need real keyboard focus for this.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(w.Text1, &focus);
    QVERIFY(w.btDudazidoz->isDefault());
}

void TestSearchWindow::columnChoice()
{
    ScriptedQuestions sq;
    QList<ChoixColonnes> asked;
    QList<QList<bool>> answers{{false, true}, {}, {true, true}};
    // The dialog is copied into asked before it is changed, so each entry holds what the window
    // offered, not what was answered. Each call consumes one scripted answer, and an empty answer
    // means a cancel.
    Routines().ChoisirColonnes = [&](ChoixColonnes &d) {
        asked << d;
        const QList<bool> a = answers.takeFirst();
        if (a.isEmpty()) return false;   // cancelled
        d.choisies = a;
        return true;
    };
    auto c = films();
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    // Installing a chooser before setCategorie is what enables the options button.
    QVERIFY(w.btOptions->isEnabled());

    w.btOptions->click();
    QCOMPARE(asked[0].titre, QStringLiteral("Options de recherche"));
    QCOMPARE(asked[0].bouton, QStringLiteral("Valider"));
    QCOMPARE(asked[0].etiquette, QStringLiteral("Selectionnez dans quelles colonnes sera effectuée la recherche"));
    QCOMPARE(asked[0].colonnes, (QStringList{"Titre", "Réalisateur"}));
    // A fresh window offers every column as chosen.
    QCOMPARE(asked[0].choisies, (QList<bool>{true, true}));
    search(w, QStringLiteral("i"));   // only the director's column now
    // With only the director column: Gilliam and Curtiz contain an "i", Scott and Lynch do not.
    // Alien's "i" sits in its title, which is no longer searched.
    QCOMPARE(texts(w.resultats().liste()), (QStringList{"Brazil", "Casablanca"}));

    w.btOptions->click();   // cancelled: the choice stays
    // The second opening offers the choice left by the first answer, and the cancel keeps it.
    QCOMPARE(asked[1].choisies, (QList<bool>{false, true}));
    // With one column, the single field is searched and no field holds a "|", so nothing is found.
    search(w, QStringLiteral("|"));
    QCOMPARE(w.resultats().liste().count(), 0);

    w.btOptions->click();   // every column again: the whole line
    search(w, QStringLiteral("|"));
    // With every column, the fields are searched as one line joined by "|", so all five rows
    // match.
    QCOMPARE(w.resultats().liste().count(), 5);
}

void TestSearchWindow::listKeys_data()
{
    // Keys and modifiers are stored as plain ints and cast back in listKeys. An empty action means
    // the key must do nothing at all.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "edit";
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "edit";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "edit";
    QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << "view";
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "view";
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << "";
    QTest::newRow("Ctrl+Shift+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << "";
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier) << "fit";
    QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << int(Qt::ControlModifier | Qt::ShiftModifier) << "";
    QTest::newRow("Ctrl+Alt+R") << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::AltModifier) << "";
}

void TestSearchWindow::listKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    FakeEntryRoutines fake;
    auto c = films();
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    w.resize(1000, 400);
    w.show();
    search(w, QStringLiteral("lynch"));
    // The search selected the first result, so the selection is cleared before choosing the second
    // row alone. Eraserhead, at 1-based position 2, becomes both current and the only selected
    // row.
    w.resultats().liste().selectAll(false);
    w.resultats().liste().setCurrent(2);
    w.resultats().liste().setSelected(2, true);
    // Section widths before the key, so only Ctrl+D may be seen to change them.
    QList<int> widths;
    for (int i = 0; i < 2; ++i) widths << w.ListView1->header()->sectionSize(i);

    QTest::keyClick(w.ListView1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Only an edit key reaches the editor, and only once.
    QCOMPARE(fake.edited.size(), action == u"edit" ? 1 : 0);
    // The viewer receives the 1-based current position in the results, not a category position.
    QCOMPARE(fake.viewed, action == u"view" ? QList<int>{2} : QList<int>{});
    QList<int> after;
    for (int i = 0; i < 2; ++i) after << w.ListView1->header()->sectionSize(i);
    // Widths change for the fit key alone, and every other row must leave them exactly as they
    // were.
    QCOMPARE(after != widths, action == u"fit");
    if (action == u"edit") {
        QCOMPARE(fake.edited[0], QStringList{"Eraserhead"});
        QCOMPARE(fake.editArgs, (QList<bool>{true, false}));   // several entries, no navigation
    }
    if (action == u"view") {
        QCOMPARE(fake.viewedLists[0], &w.resultats().liste());
        // The viewer is handed the searched category's temporary folder, not a folder of its own.
        QCOMPARE(fake.viewedFolder, c->kvl.TmpFolder());
    }
    if (action == u"fit") {   // together the columns take the list's width less 340 twips
        const int total = after[0] + after[1];
        // Two pixels of slack absorb the rounding of the pixel-to-twip-to-pixel conversions.
        QVERIFY(qAbs(total - Twips::toPixelsX(Twips::fromPixelsX(w.ListView1->width(), w.ListView1) - 340, w.ListView1)) <= 2);
    }
}

// Right after a search the first result is selected and current: Enter edits it, with the
// category's selection made of that entry alone.
void TestSearchWindow::firstResultSelected()
{
    FakeEntryRoutines fake;
    auto c = films();
    // Alien is selected in the category before the search. The check at the end shows that the
    // edit replaces this selection instead of adding to it.
    c->list.setSelected(1, true);
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    w.resize(1000, 400);
    w.show();
    search(w, QStringLiteral("lynch"));
    const KvlListModel &rows = w.resultats().liste();
    QCOMPARE(rows.selectedCount(), 1);
    QVERIFY(rows.isSelected(1));
    // current() counts rows from 1 while the view's index counts from 0: both name Dune.
    QCOMPARE(rows.current(), 1);
    QCOMPARE(w.ListView1->currentIndex().row(), 0);
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    QCOMPARE(fake.edited, QList<QStringList>{QStringList{"Dune"}});
    // Only Dune remains selected in the category, so Alien's earlier selection was dropped for the
    // edit.
    QCOMPARE(c->list.selectedCount(), 1);
}

// Sort the category, search, sort it again, add and delete entries, then edit from the results:
// the entries the rows show are the ones edited; an earlier pending change is never cleared.
void TestSearchWindow::editFromResults_data()
{
    QTest::addColumn<bool>("editorReports");
    QTest::addColumn<bool>("pendingBefore");
    QTest::addColumn<bool>("pendingAfter");
    // Each row gives the editor's report, the pending flag before, and the flag expected after.
    // The flag ends true if either the editor reports a change or a change was already pending.
    QTest::newRow("changed") << true << false << true;
    QTest::newRow("unchanged, pending change kept") << false << true << true;
    QTest::newRow("unchanged") << false << false << false;
}

void TestSearchWindow::editFromResults()
{
    QFETCH(bool, editorReports);
    QFETCH(bool, pendingBefore);
    QFETCH(bool, pendingAfter);
    FakeEntryRoutines fake;
    fake.editReport = editorReports;
    auto c = films();
    KvlListModel &cat = c->list;
    // Column numbers are 1-based, so 2 is the director. A second click on the same column reverses
    // the order.
    cat.sortByColumnClick(2);   // by director: Curtiz, Gilliam, Lynch, Lynch, Scott
    cat.sortByColumnClick(2);   // descending
    c->kvl.setIlFautSauver(pendingBefore);
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    search(w, QStringLiteral("i"));
    QCOMPARE(texts(w.resultats().liste()), (QStringList{"Alien", "Brazil", "Casablanca"}));
    // All three results are selected in the view, and the edit is asked for all of them.
    w.ListView1->selectAll();

    // These steps move every entry after the search: a new sort, Zardoz inserted at position 1,
    // and Brazil removed by its key. The edit below must still find the shown entries, not the
    // positions they held when the search ran.
    cat.sortByColumnClick(1);
    cat.addEntry(1, QStringLiteral("k9"), QStringLiteral("Zardoz"));
    cat.removeEntry(cat.positionOfKey(QStringLiteral("k2")));   // Brazil
    // Zardoz is selected in the category; the edit drops it because no result shows it.
    cat.setSelected(1, true);
    w.Editer();

    // Brazil no longer exists, so only Alien and Casablanca reach the editor, both at once.
    QCOMPARE(fake.edited, QList<QStringList>{(QStringList{"Alien", "Casablanca"})});
    // Both entries carry the editor's suffix in their new places after the title sort, and no
    // other entry does.
    QCOMPARE(texts(cat), (QStringList{"Zardoz", "Alien *", "Casablanca *", "Dune", "Eraserhead"}));
    QCOMPARE(cat.selectedCount(), 2);   // the category keeps the selection made for the edit
    QCOMPARE(c->kvl.IlFautSauver(), pendingAfter);
    // The result rows show the edited texts. Brazil's row stays as it was even though its entry is
    // gone.
    QCOMPARE(texts(w.resultats().liste()), (QStringList{"Alien *", "Brazil", "Casablanca *"}));
}

// Run modally: the window is hidden while the editor or viewer runs, then comes back with its
// rows, and exec() returns only when it is closed. The viewer is the real one, on the rows.
void TestSearchWindow::hiddenWhileEditingAndViewing()
{
    FakeEntryRoutines fake;
    // InstallerOperationsEntrees replaces both routines. The fake editor is saved first and put
    // back, so only the viewer is real. The fake's destructor still restores everything at the
    // end.
    const auto fakeEdit = Routines().EditerEntrees;
    InstallerOperationsEntrees();   // the real viewer, with the scripted edit kept
    Routines().EditerEntrees = fakeEdit;
    auto c = films();
    frmDudazidoz w;
    fake.window = &w;
    w.setCategorie(&c->kvl);
    QString viewerTitle;
    QStringList rowsAfterEdit;
    bool closedFromSecondShowing = false;

    // Each onNextModal callback registers the next one before doing what opens the next modal
    // window. Each exec() blocks, so a callback registered afterwards would never run in time.
    onNextModal([&](QWidget *first) {
        QCOMPARE(first, &w);
        search(w, QStringLiteral("lynch"));
        // Dune, at position 1, is added to the selection the search already made, so F2 edits it.
        w.resultats().liste().setSelected(1, true);
        onNextModal([&](QWidget *again) {
            QCOMPARE(again, &w);
            rowsAfterEdit = texts(w.resultats().liste());
            // The viewer opens on the current row, so moving current to 2 makes it show
            // Eraserhead.
            w.resultats().liste().setCurrent(2);
            onNextModal([&](QWidget *viewer) {
                auto *v = qobject_cast<frmView *>(viewer);
                QVERIFY(v);
                viewerTitle = v->Label1->text();
                onNextModal([&](QWidget *last) {
                    closedFromSecondShowing = last == &w;
                    // The window's second showing is the one closed, and that closing ends the
                    // exec() started below.
                    w.btAnnuler->click();
                });
                // Closing the viewer is what brings the search window back and triggers the last
                // registered callback.
                v->btAnnuler->click();
            });
            QTest::keyClick(w.ListView1, Qt::Key_Return, Qt::ShiftModifier);
        });
        QTest::keyClick(w.ListView1, Qt::Key_F2);
    });
    w.exec();
    // Recorded from inside the editor call: the window was hidden while it ran.
    QVERIFY(!fake.windowVisibleDuringEdit);
    // The rows were read on the second showing, after the edit, and already carry the edited text.
    QCOMPARE(rowsAfterEdit, (QStringList{"Dune *", "Eraserhead"}));
    QCOMPARE(viewerTitle, QStringLiteral("Eraserhead"));
    QVERIFY(closedFromSecondShowing);
    QVERIFY(!w.isVisible());
}

void TestSearchWindow::printAndExportResults()
{
    ScriptedQuestions sq;
    QString folder, title;
    QStringList printed;
    // Returning true reports changed print settings, which is what marks the category modified in
    // the check below.
    Routines().ImprimerListe = [&](KvlListModel *list, const QWidget *, const QString &f, const QString &t) {
        printed = texts(*list);
        folder = f;
        title = t;
        return true;   // the user changed the print settings
    };
    auto c = films();
    // The category starts unmodified, so the later true can only come from printing.
    c->kvl.setIlFautSauver(false);
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    QVERIFY(w.Command2->isEnabled());
    search(w, QStringLiteral("lynch"));
    w.Command2->click();
    // Removed right after the click so that no later test finds this printer.
    Routines().ImprimerListe = nullptr;
    QCOMPARE(printed, (QStringList{"Dune", "Eraserhead"}));
    QCOMPARE(folder, c->kvl.TmpFolder());
    // The print title is the file name followed by the searched text in parentheses.
    QCOMPARE(title, c->kvl.filename() + QStringLiteral(" (lynch)"));
    QVERIFY(c->kvl.IlFautSauver());

    // Export takes the searched category itself.
    KvlClass *exported = nullptr;
    // A second window is used for export, so the print test above does not affect it.
    Routines().ExporterCategorie = [&](KvlClass *k) { exported = k; };
    frmDudazidoz w2;
    w2.setCategorie(&c->kvl);
    QVERIFY(w2.Command1->isEnabled());
    w2.Command1->click();
    Routines().ExporterCategorie = nullptr;
    QCOMPARE(exported, &c->kvl);
}

void TestSearchWindow::smallestSize()
{
    auto c = films();
    frmDudazidoz w;
    w.setCategorie(&c->kvl);
    w.show();
    // The resize asks for less than the minimum size, and the window must refuse to shrink below
    // it.
    w.resize(50, 50);
    QVERIFY(w.width() >= w.minimumWidth() && w.height() >= w.minimumHeight());
    QVERIFY(w.minimumWidth() > Twips::toPixelsX(8000, &w) && w.minimumHeight() > Twips::toPixelsY(3000, &w));
    // The list takes the outer size less 100 twips across and 1820 twips down, above the status bar.
    w.resize(1200, 700);
    // The resize may reach the window asynchronously, so the width is polled until it settles.
    QTRY_COMPARE(w.width(), 1200);
    // The outer height is taken as the client height plus 510 twips. The list height is then
    // compared with that outer height less 1820 twips, within two pixels.
    const int outerH = 700 + Twips::toPixelsY(510, &w);
    QVERIFY(qAbs(w.ListView1->height() - (outerH - Twips::toPixelsY(1820, &w))) <= 2);
    QVERIFY(w.ListView1->geometry().bottom() < w.StatusBar1->geometry().top());
}

void TestSearchWindow::searchCommand_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QStringList>("messages");
    // saveSetting records the save routine's arguments as 0 or 1, in the form
    // "saveAs,noConfirmation"; empty means it was never called. hasPath false means the category
    // was never saved. Only a cancelled first save stops the search, after a further "Recherche
    // annulée" message.
    QTest::addColumn<QString>("saveCall");   // "saveAs,noConfirmation" or empty
    QTest::addColumn<bool>("opens");
    const QString m43 = QStringLiteral("Pour que la recherche fonctionne correctement, veuillez enregistrer votre fichier.");
    const QString m45 = QStringLiteral(
        "Pour que la recherche tienne compte des modifications effectuées, veuillez enregistrer votre fichier.");
    QTest::newRow("unchanged") << false << true << true << QStringList{} << "" << true;
    QTest::newRow("modified, saved") << true << true << true << QStringList{m45} << "0,0" << true;
    QTest::newRow("modified, save declined: searched anyway") << true << true << false << QStringList{m45} << "0,0" << true;
    QTest::newRow("never saved, saved") << true << false << true << QStringList{m43} << "0,1" << true;
    QTest::newRow("never saved, cancelled") << true << false << false << QStringList{m43, "Recherche annulée"} << "0,1"
                                            << false;
}

void TestSearchWindow::searchCommand()
{
    QFETCH(bool, modified);
    QFETCH(bool, hasPath);
    QFETCH(bool, saves);
    QFETCH(QStringList, messages);
    QFETCH(QString, saveCall);
    QFETCH(bool, opens);
    ScriptedQuestions sq;
    // Every routine is copied here and written back right after the call. A failing QCOMPARE
    // returns early, and this order keeps the overrides from reaching other rows.
    const KvlRoutines saved = Routines();
    QString call;
    Routines().SauverCategorie = [&](KvlClass *, bool saveAs, bool noConfirmation) {
        call = QStringLiteral("%1,%2").arg(int(saveAs)).arg(int(noConfirmation));
        return saves;
    };
    // InstallerRecherche installs the real search command, which calls the scripted
    // SauverCategorie above.
    InstallerRecherche();
    auto c = films();
    // An empty real path makes the category count as never saved, which chooses the other message
    // and the "0,1" call.
    if (!hasPath) c->kvl.setCheminReel(QString());
    c->kvl.setIlFautSauver(modified);
    QString opened;
    // The window-closing callback is registered only when the window is expected, so a cancelled
    // search leaves opened empty.
    if (opens)
        onNextModal([&](QWidget *w) {
            opened = w->objectName();
            w->close();
        });
    Routines().Rechercher(&c->kvl);
    Routines() = saved;
    QCOMPARE(sq.texts(QStringLiteral("message")), messages);
    QCOMPARE(call, saveCall);
    QCOMPARE(opened, opens ? QStringLiteral("frmDudazidoz") : QString());
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
