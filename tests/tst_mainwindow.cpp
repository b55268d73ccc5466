// The main window: tab strip, toolbars, temp root, help, recent files and translation.
#include "Form1.h"
#include "Questions.h"
#include "KvlListModel.h"
#include "KvlClass.h"
#include "EtapeCategorie.h"
#include "Helpers.h"
#include "IconRegistry.h"
#include "Commandes.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "ModalDriver.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "modLang.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

// Checks the main frame MDIForm1 and its category windows Form1 through Qt Test. The checks cover
// the tab strip, the menus that follow the active window, the title and tab marks for unsaved
// changes, the toolbars, the temp folder choice, help, recent files and translation. initTestCase
// builds one TestEnv for the whole run. Before each test, init resets two options and builds a
// fresh frame, shown at 800x600. Tests watch dispatch by installing lambdas in Routines(), and
// ScriptedQuestions records or answers messages. cleanup drops those lambdas before the frame
// goes, so no hook outlives the locals it captured by reference.
class TstMainWindow : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept for every test; supplies the program folder, the
    // scratch root and new folders.
    std::unique_ptr<TestEnv> env;
    // Rebuilt in init and destroyed in cleanup, so each test starts from a frame with no tabs and
    // no category windows.
    std::unique_ptr<MDIForm1> frame;

    // Opens a category window the way its creator does: the window is created and activated first,
    // then its tab is added under the window's Tag. Several tests depend on that order.
    Form1 *newWindow(const QString &caption)
    {
        auto *f = frame->nouvelleFenetreCategorie();
        f->setWindowTitle(caption);
        frame->TabsAdd(f->Tag(), caption);
        return f;
    }
    // Writes lang/<name>.ini under the program folder, creating the folder first. A failed QVERIFY
    // here returns only from the helper, but the failure is still recorded for the calling test.
    void writeLanguage(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(env->programFolder() + QStringLiteral("lang"));
        QVERIFY(TestFiles::writeAll(env->programFolder() + QStringLiteral("lang/") + name + QStringLiteral(".ini"), text));
    }

private slots:
    // Points the plugin folder at a new folder of its own, so no plugin is found.
    // laterItemsDisabledUntilTheirRoutineExists relies on that when it expects a hidden plugin
    // menu.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
    }
    // Options are written before the frame is built because construction reads them (toolbarSwitch
    // shows GrandesIcones being read). This keeps an earlier test's choice from leaking into the
    // next frame.
    void init()
    {
        EcrireOption(QStringLiteral("SizeForm1"), 0);
        EcrireOption(QStringLiteral("GrandesIcones"), 0);
        frame = nouveauCadre();
        frame->resize(800, 600);
        frame->show();
    }
    // Routines go back to a default KvlRoutines first, because test lambdas capture locals of the
    // finished test by reference. Then the frame is destroyed and the language file is cleared.
    void cleanup()
    {
        Routines() = KvlRoutines();
        frame.reset();
        setFichierLangue(QString());
    }

    // ---- image lists

    void imageLists()
    {
        QCOMPARE(IconRegistry::ImageList1Keys().size(), 36);
        QCOMPARE(IconRegistry::ImageList2Keys().size(), 23);
        QCOMPARE(IconRegistry::ImageList1Index(QStringLiteral("grille")), 1);
        QCOMPARE(IconRegistry::ImageList1Index(QStringLiteral("open")), 35);
        QCOMPARE(IconRegistry::ImageList2Index(QStringLiteral("help")), 14);
        // No picture of either list is ever blank.
        for (const QString &k : IconRegistry::ImageList1Keys())
            QVERIFY2(!IconRegistry::ImageList1(k).pixmap(16).isNull(), qPrintable(k));
        for (const QString &k : IconRegistry::ImageList2Keys())
            QVERIFY2(!IconRegistry::ImageList2(k).pixmap(32).isNull(), qPrintable(k));
        for (const char *k : {"noico", "ico", "icoerror", "up", "down"})
            QVERIFY(!IconRegistry::SmallIcon(QLatin1String(k)).isNull());
        // A key that exists only in the small list gives a null icon from the large list, rather
        // than a substitute picture.
        QVERIFY(IconRegistry::ImageList2(QStringLiteral("ok")).isNull());   // not in the large list
    }

    // ---- tab strip

    void tabsAddRemoveRename()
    {
        QCOMPARE(frame->TabsCount(), 0);
        // TabsAdd returns the new tab's 1-based position (1, then 2). A key already in use returns
        // 0 and adds nothing, so the count stays 2.
        QCOMPARE(frame->TabsAdd(QStringLiteral("a1"), QStringLiteral("un.kvl")), 1);
        QCOMPARE(frame->TabsAdd(QStringLiteral("a2"), QStringLiteral("deux.kvl")), 2);
        QCOMPARE(frame->TabsAdd(QStringLiteral("a1"), QStringLiteral("doublon")), 0);   // a key names one tab
        QCOMPARE(frame->TabsCount(), 2);
        QVERIFY(frame->TabsSetCaption(QStringLiteral("a2"), QStringLiteral("renommé.kvl")));
        QCOMPARE(frame->TabCaption(QStringLiteral("a2")), QStringLiteral("renommé.kvl"));
        QVERIFY(!frame->TabsSetCaption(QStringLiteral("a9"), QStringLiteral("x")));
        // A second removal of the same key reports false. After a1 goes, a2 moves to position 1,
        // and TabKey(2) is empty because only one tab is left.
        QVERIFY(frame->TabsRemove(QStringLiteral("a1")));
        QVERIFY(!frame->TabsRemove(QStringLiteral("a1")));
        QCOMPARE(frame->TabIndex(QStringLiteral("a2")), 1);
        QCOMPARE(frame->TabKey(1), QStringLiteral("a2"));
        QCOMPARE(frame->TabKey(2), QString());
    }

    // Each row names an x position relative to the tab rectangles and the tag expected after a
    // left release there. The tag is the tab's position as text ("1", "2"), not its key.
    void tabHitTest_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("tag");
        QTest::newRow("inside first") << "first+1" << "1";
        QTest::newRow("left edge of first") << "first" << "";
        QTest::newRow("inside second") << "second+1" << "2";
        QTest::newRow("right edge of second") << "secondEnd" << "";
        QTest::newRow("right of the last tab") << "beyond" << "";
    }
    void tabHitTest()
    {
        QFETCH(QString, where);
        QFETCH(QString, tag);
        // No tab under the pointer: no tab recorded.
        frame->TabStrip1_MouseUp(Qt::LeftButton, 10);
        QCOMPARE(frame->TabStripTag(), QString());
        frame->TabsAdd(QStringLiteral("a1"), QStringLiteral("un.kvl"));
        frame->TabsAdd(QStringLiteral("a2"), QStringLiteral("deux.kvl"));
        const QRect first = frame->TabStrip1->tabRect(0), second = frame->TabStrip1->tabRect(1);
        // Both edges count as outside. For a first tab spanning 0 to 99 (width 100), x = 1 records
        // "1", x = 0 records "", and x = left + width lies one pixel past QRect::right().
        const int x = where == QLatin1String("first+1") ? first.left() + 1
                      : where == QLatin1String("first") ? first.left()
                      : where == QLatin1String("second+1") ? second.left() + 1
                      : where == QLatin1String("secondEnd") ? second.left() + second.width()
                                                            : second.left() + second.width() + 40;
        // The left-edge row is only meaningful if the first tab starts at 0, so that assumption is
        // checked.
        if (where == QLatin1String("first")) QCOMPARE(first.left(), 0);
        frame->TabStrip1_MouseUp(Qt::LeftButton, x);
        QCOMPARE(frame->TabStripTag(), tag);
        // A later release outside every tab forgets the earlier one, so that the tab menu never
        // acts on a tab the pointer is not on; the right button shows that menu at the pointer.
        frame->TabStrip1_MouseUp(Qt::LeftButton, first.left() + 2);
        QCOMPARE(frame->TabStripTag(), QStringLiteral("1"));
        QPoint shownAt;
        // The tab menu hook records where it would be shown.
        Routines().MenuOnglet = [&](const QPoint &p) { shownAt = p; };
        // The third argument is the screen point handed to the menu; it is independent of the x
        // used for the hit test.
        frame->TabStrip1_MouseUp(Qt::RightButton, second.left() + second.width() + 40, QPoint(5, 6));
        QCOMPARE(frame->TabStripTag(), QString());
        QCOMPARE(shownAt, QPoint(5, 6));
    }

    void tabClickEnabled()
    {
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        Form1 *b = newWindow(QStringLiteral("b.kvl"));
        QCOMPARE(frame->activeCategoryWindow(), b);
        QVERIFY(frame->TabClickEnabled);   // set again by b's activation
        QCOMPARE(frame->SelectedTabKey(), b->Tag());
        frame->TabClickEnabled = false;
        // TabStrip1_Click takes a 0-based index while TabIndex is 1-based, hence the minus one.
        // With TabClickEnabled false, the click leaves b active.
        frame->TabStrip1_Click(frame->TabIndex(a->Tag()) - 1);
        QCOMPARE(frame->activeCategoryWindow(), b);
        frame->TabClickEnabled = true;
        // With the flag back on, the same click activates a and selects its tab. Activation leaves
        // the flag set.
        frame->TabStrip1_Click(frame->TabIndex(a->Tag()) - 1);
        QCOMPARE(frame->activeCategoryWindow(), a);
        QCOMPARE(frame->SelectedTabKey(), a->Tag());
        QVERIFY(frame->TabClickEnabled);
        // A tab whose key names no window does nothing.
        frame->TabsAdd(QStringLiteral("a99999"), QStringLiteral("orphelin"));
        frame->TabStrip1_Click(frame->TabIndex(QStringLiteral("a99999")) - 1);
        QCOMPARE(frame->activeCategoryWindow(), a);
    }

    void activeWindowMenusReplaceTheFrames()
    {
        // With no category window, the bar's first menu belongs to the frame itself.
        QCOMPARE(frame->menuBar()->actions().first()->menu()->parent(), frame.get());
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        // Once a window is active, the bar carries exactly that window's top menus, the second
        // being mEdition.
        QCOMPARE(frame->menuBar()->actions().size(), a->topMenus().size());
        QCOMPARE(frame->menuBar()->actions().at(1)->menu()->objectName(), QStringLiteral("mEdition"));
        QVERIFY(!a->mFermerTout->isVisible());
        Form1 *b = newWindow(QStringLiteral("b.kvl"));
        frame->MDIArea->setActiveSubWindow(a);
        // Close-all appears on a once a second window exists and a is activated again.
        QVERIFY(a->mFermerTout->isVisible());   // two windows: close all shown
        QVERIFY(b->close());
        QVERIFY(a->close());
        // After both windows close, the frame's five menus come back. QTRY_COMPARE spins the event
        // loop until the count matches, so the swap need not happen inside close().
        QTRY_COMPARE(frame->menuBar()->actions().size(), 5);
    }

    // The window just opened counts its own tab, which its creator adds after its activation.
    void closeAllOfferedWithTwoWindows()
    {
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        // With a single window, neither close-all nor save-all is offered.
        QVERIFY(!a->mFermerTout->isVisible() && !a->mEnregistrerTout->isVisible());
        Form1 *b = newWindow(QStringLiteral("b.kvl"));
        QCOMPARE(frame->activeCategoryWindow(), b);
        QVERIFY(b->mFermerTout->isVisible() && b->mEnregistrerTout->isVisible());
        QVERIFY(b->close());
        // Closing b makes a active again, and a drops close-all because only one window is left.
        QTRY_COMPARE(frame->activeCategoryWindow(), a);
        QVERIFY(!a->mFermerTout->isVisible());
    }

    // Ctrl+W closes the active category: the sub-window's own menu must not claim it too.
    void ctrlWClosesTheCategory()
    {
        newWindow(QStringLiteral("a.kvl"));
        QPointer<Form1> b = newWindow(QStringLiteral("b.kvl"));
        frame->activateWindow();
        // The frame must be the active window for its shortcut to receive the key.
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QCOMPARE(frame->activeCategoryWindow(), b.data());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_W,
                        Qt::ControlModifier);
        // QPointer turns null only when b is deleted, so a merely hidden window would fail here.
        QTRY_VERIFY(b.isNull());
        // The closed window's tab goes with it, leaving a's tab alone.
        QCOMPARE(frame->TabsCount(), 1);
    }

    // ---- the window conventions of the desktop

    // The title and the tab carry the unsaved-changes mark while the category has changes to
    // save; a save, or an undo back to the saved state, takes it away.
    void unsavedChangesShowOnTitleAndTab()
    {
        Form1 *f = newWindow(QStringLiteral("a.kvl"));
        f->list()->addColumn(0, QString(), QStringLiteral("Titre"));
        // addColumn may set the changed flag, so it is cleared to start from a saved state.
        f->mykvl->setIlFautSauver(false);
        // The window title carries Qt's "[*]" placeholder. The tab shows a plain caption and uses
        // a trailing "*" as its mark.
        QCOMPARE(f->windowTitle(), QStringLiteral("a.kvl[*]"));
        QVERIFY(!f->isWindowModified());
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("a.kvl"));
        {
            // The inner braces end the step object's life before the checks, so the step is
            // complete when Annuler undoes it.
            EtapeAnnulable etape(f->mykvl, TypeEtape::Ajout);
            f->list()->appendRaw({QStringLiteral("x")}, QString(), QString(), KvlIcon::NoIco);
            f->mykvl->setIlFautSauver(true);
        }
        QVERIFY(f->isWindowModified());
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("a.kvl*"));
        // Legende returns the caption without any mark.
        QCOMPARE(f->Legende(), QStringLiteral("a.kvl"));
        // Undoing back to the saved state removes the mark from both title and tab; Retablir
        // brings it back.
        f->Annuler();
        QVERIFY(!f->isWindowModified());
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("a.kvl"));
        f->Retablir();
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("a.kvl*"));
        f->mykvl->setIlFautSauver(false);   // what a save ends with
        QVERIFY(!f->isWindowModified());
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("a.kvl"));
        // A new caption (save as) keeps the mark's place.
        f->setWindowTitle(QStringLiteral("b.kvl"));
        QCOMPARE(f->windowTitle(), QStringLiteral("b.kvl[*]"));
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("b.kvl"));
    }

    // The frame's title names the maximised window with its mark, whichever window becomes the
    // current one: Ctrl+W on another tab leaves the title of the window that comes back.
    void frameTitleFollowsTheCurrentWindow()
    {
        // The title as the window system shows it: Qt's "[*]" is the mark or nothing.
        const auto titre = [this] {
            QString t = frame->windowTitle();
            return t.replace(QLatin1String("[*]"), frame->isWindowModified() ? QStringLiteral("*") : QString());
        };
        Form1 *a = newWindow(QStringLiteral("c1.kvl"));
        a->list()->addColumn(0, QString(), QStringLiteral("Titre"));
        // Maximised, so that the frame's title names this window.
        a->showMaximized();
        {
            EtapeAnnulable etape(a->mykvl, TypeEtape::Ajout);
            a->list()->appendRaw({QStringLiteral("x")}, QString(), QString(), KvlIcon::NoIco);
            a->mykvl->setIlFautSauver(true);
        }
        QPointer<Form1> b = newWindow(QStringLiteral("c2.kvl"));
        b->showMaximized();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QCOMPARE(frame->activeCategoryWindow(), b.data());
        QTRY_COMPARE(titre(), QStringLiteral("Korvalo v2 - [c2.kvl]"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(b.isNull());
        QCOMPARE(frame->activeCategoryWindow(), a);
        // When b closes, a comes back as current with the mark left by the step above. The frame
        // title picks up a's mark as the tab does.
        QTRY_COMPARE(titre(), QStringLiteral("Korvalo v2 - [c1.kvl*]"));
        QCOMPARE(frame->TabCaption(a->Tag()), QStringLiteral("c1.kvl*"));
        // Saved: the mark goes from the title as from the tab.
        a->mykvl->setIlFautSauver(false);
        // No polling is needed here: clearing the flag updates the frame title at once.
        QCOMPARE(titre(), QStringLiteral("Korvalo v2 - [c1.kvl]"));
    }

    // The Fenêtre menu lists the open categories in tab order, the active one ticked; Alt+n
    // activates the n-th; closing a window brings back the one active before it.
    void windowMenuListsTheCategories()
    {
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        Form1 *b = newWindow(QStringLiteral("b.kvl"));
        Form1 *c = newWindow(QStringLiteral("c&d.kvl"));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // Lists the visible window items that carry non-empty data. Each entry is its text, " +"
        // when checked, a space and its shortcut. For example "&3 c&&d.kvl + Alt+3" shows the "&"
        // in the caption doubled, so it is not read as a mnemonic.
        const auto liste = [this] {
            QStringList out;
            QMenu *menu = nullptr;
            for (QAction *m : frame->menuBar()->actions())
                if (m->menu() && m->menu()->objectName() == QLatin1String("mFenetres")) menu = m->menu();
            // Returns a marker instead of failing, so the comparison that follows shows the
            // missing menu in its output.
            if (!menu) return QStringList{QStringLiteral("no menu")};
            for (QAction *x : menu->actions())
                if (x->isVisible() && x->data().isValid() && !x->data().toString().isEmpty())
                    out << x->text() + (x->isChecked() ? QStringLiteral(" +") : QString()) + u' ' +
                               x->shortcut().toString(QKeySequence::PortableText);
            return out;
        };
        // The last window opened is the active one, so the third item is ticked.
        QCOMPARE(liste(), (QStringList{"&1 a.kvl Alt+1", "&2 b.kvl Alt+2", "&3 c&&d.kvl + Alt+3"}));

        // Alt+1 goes to the menu bar and activates the first category in tab order.
        QTest::keyClick(frame->menuBar(), Qt::Key_1, Qt::AltModifier);
        QTRY_COMPARE(frame->activeCategoryWindow(), a);
        QCOMPARE(liste(), (QStringList{"&1 a.kvl + Alt+1", "&2 b.kvl Alt+2", "&3 c&&d.kvl Alt+3"}));
        QCOMPARE(frame->SelectedTabKey(), a->Tag());
        QTest::keyClick(frame->menuBar(), Qt::Key_3, Qt::AltModifier);
        QTRY_COMPARE(frame->activeCategoryWindow(), c);

        // a, then c were active: closing c brings a back, not the first or the next tab.
        QVERIFY(c->close());
        QTRY_COMPARE(frame->activeCategoryWindow(), a);
        QCOMPARE(frame->SelectedTabKey(), a->Tag());
        // After c closes, the remaining items keep their numbers and a stays ticked.
        QCOMPARE(liste(), (QStringList{"&1 a.kvl + Alt+1", "&2 b.kvl Alt+2"}));
        (void)b;
    }

    // Ctrl+Q quits through the usual question for each category with changes.
    void ctrlQQuitsWithTheUsualQuestions()
    {
        // While in scope, ScriptedQuestions records each question and answers it from
        // platformAnswers in queue order.
        ScriptedQuestions q;
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        a->mykvl->setIlFautSauver(true);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // Cancel stops the quit: one question with Msg(160) is asked and the frame stays visible.
        q.platformAnswers.enqueue(MsgBox::Cancel);
        QTest::keyClick(frame->menuBar(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(q.texts("platformMessage"), QStringList{Msg(160)});
        QVERIFY(frame->isVisible());   // cancelled: nothing closes
        // No closes the window without saving, so the frame hides and every tab is removed.
        q.platformAnswers.enqueue(MsgBox::No);
        QTest::keyClick(frame->menuBar(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!frame->isVisible());
        QCOMPARE(frame->TabsCount(), 0);
    }

    // With several categories to save, each question says which one it asks about.
    void quitQuestionsNameTheirCategory()
    {
        ScriptedQuestions q;
        // The English file from the build folder supplies question texts that contain the category
        // name.
        setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
        for (const char *nom : {"a.kvl", "b.kvl"}) {
            Form1 *f = newWindow(QLatin1String(nom));
            // Each window gets a real path under the scratch root, and its changed flag is set so
            // closing asks about it.
            f->mykvl->setCheminReel(env->root() + QLatin1String(nom));
            f->mykvl->setIlFautSauver(true);
        }
        q.platformAnswers.enqueue(MsgBox::No);
        q.platformAnswers.enqueue(MsgBox::No);
        frame->close();
        QStringList textes = q.texts("platformMessage");
        // The order in which the two windows are asked is not fixed, so the texts are sorted
        // before comparing.
        textes.sort();
        QCOMPARE(textes, (QStringList{"Do you want to save the changes to the category \"a.kvl\"?",
                                      "Do you want to save the changes to the category \"b.kvl\"?"}));
    }

    // ---- toolbars

    void toolbarSwitch()
    {
        // Each bar holds 25 actions: Toolbar1 at 16 px is shown and Toolbar2 at 32 px is hidden.
        // Only one is visible at a time.
        QVERIFY(!frame->Toolbar1->isHidden());
        QVERIFY(frame->Toolbar2->isHidden());
        QCOMPARE(frame->Toolbar1->actions().size(), 25);
        QCOMPARE(frame->Toolbar2->actions().size(), 25);
        QCOMPARE(frame->Toolbar1->iconSize(), QSize(16, 16));
        QCOMPARE(frame->Toolbar2->iconSize(), QSize(32, 32));
        // Each click swaps the bars, ticks the menu item to match and stores the choice as "1" or
        // "0".
        frame->mGrandesIcones_Click();
        QVERIFY(frame->Toolbar1->isHidden());
        QVERIFY(!frame->Toolbar2->isHidden());
        QVERIFY(frame->mGrandesIcones->isChecked());
        QCOMPARE(LireOption(QStringLiteral("GrandesIcones")), QStringLiteral("1"));
        frame->mGrandesIcones_Click();
        QVERIFY(!frame->Toolbar1->isHidden());
        QCOMPARE(LireOption(QStringLiteral("GrandesIcones")), QStringLiteral("0"));
        // The choice survives a restart.
        EcrireOption(QStringLiteral("GrandesIcones"), 1);
        MDIForm1 other;
        QVERIFY(other.Toolbar1->isHidden());
        QVERIFY(!other.Toolbar2->isHidden());
        QVERIFY(other.mGrandesIcones->isChecked());
    }

    void toolbarButtonsDispatchTheirKey()
    {
        QStringList words;
        // The command hook records each key the buttons dispatch.
        Routines().ExecuterCommande = [&](const QString &w) { words << w; };
        frame->majMenus();
        QAction *grille = frame->toolbarButton(frame->Toolbar2, QStringLiteral("grille"));
        // majMenus leaves the grid button disabled while no category window is open.
        QVERIFY(!grille->isEnabled());   // needs a category window
        newWindow(QStringLiteral("a.kvl"));
        // Opening a window enables the button again without another majMenus call.
        QVERIFY(grille->isEnabled());
        // The pressed state is set through setButtonValue. Triggering only dispatches the key and
        // leaves that state unchanged.
        frame->setButtonValue(QStringLiteral("grille"), true);
        grille->trigger();
        frame->toolbarButton(frame->Toolbar1, QStringLiteral("ouvrir"))->trigger();
        QCOMPARE(words, (QStringList{"grille", "ouvrir"}));
        QVERIFY(grille->isChecked());   // only the command changes the pressed state
        // The tooltip comes from the default language, since no language file is set.
        QCOMPARE(frame->toolbarButton(frame->Toolbar2, QStringLiteral("aide"))->toolTip(), QStringLiteral("Afficher l'aide"));
    }

    // A button works only when its command can run: its routine exists and, for a command on a
    // category, a category window is open; the others are disabled, as the menu items are.
    void toolbarButtonsFollowTheirCommands()
    {
        ScriptedQuestions q;   // the tip window reports the missing tips file
        int opened = 0;
        Routines().OuvrirCategorieDialogue = [&] { ++opened; };
        frame->majMenus();
        for (QToolBar *bar : {frame->Toolbar1, frame->Toolbar2}) {
            // Buttons that act on a category are disabled with no window open. Buttons whose
            // routine exists and needs no category stay enabled.
            for (const char *key : {"addentree", "delentree", "addcat", "save", "print", "preter", "grille", "commentaire", "image"})
                QVERIFY2(!frame->toolbarButton(bar, QLatin1String(key))->isEnabled(), key);
            for (const char *key : {"ouvrir", "apropos", "aide"})
                QVERIFY2(frame->toolbarButton(bar, QLatin1String(key))->isEnabled(), key);
        }
        frame->toolbarButton(frame->Toolbar1, QStringLiteral("ouvrir"))->trigger();
        QCOMPARE(opened, 1);
        QStringList shown;
        for (const char *key : {"apropos", "aide"}) {
            // The handler runs when the next modal window opens. It records the window's name and
            // closes it, so trigger() returns.
            onNextModal([&](QWidget *w) {
                shown << w->objectName();
                w->close();
            });
            frame->toolbarButton(frame->Toolbar2, QLatin1String(key))->trigger();
        }
        QCOMPARE(shown, (QStringList{"frmTip", "About"}));
        // The picture button works on the active window.
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        // A new window shows pictures. The picture button turns them off on the active window, and
        // the large bar's copy of the button follows.
        QVERIFY(a->mAfficherImages->isChecked());
        frame->toolbarButton(frame->Toolbar1, QStringLiteral("image"))->trigger();
        QVERIFY(!a->mAfficherImages->isChecked());
        QVERIFY(!frame->toolbarButton(frame->Toolbar2, QStringLiteral("image"))->isChecked());
        // Entry routines installed later enable their buttons at the next refresh; they work on
        // the active category.
        QList<KvlClass *> worked;
        // The comma operator records the class, then returns true as the routine's result.
        Routines().AjouterEntree = [&](KvlClass *c) { return worked << c, true; };
        // The class is recorded only when both several and navigation are true, so the check also
        // pins the arguments the edit button passes.
        Routines().EditerEntrees = [&](KvlClass *c, bool several, bool navigation) {
            return worked << (several && navigation ? c : nullptr), true;
        };
        Routines().SupprimerEntrees = [&](KvlClass *c) { worked << c; };
        frame->majMenus();
        for (const char *key : {"addentree", "editentree", "delentree"})
            frame->toolbarButton(frame->Toolbar1, QLatin1String(key))->trigger();
        // All three buttons act on the active window's class a->mykvl.
        QCOMPARE(worked, (QList<KvlClass *>{a->mykvl, a->mykvl, a->mykvl}));
    }

    void buttonsReleasedWhenTheLastCategoryCloses()
    {
        newWindow(QStringLiteral("a.kvl"));
        newWindow(QStringLiteral("b.kvl"));
        for (const char *key : {"grille", "image"})
            QVERIFY(frame->toolbarButton(frame->Toolbar1, QLatin1String(key))->isChecked());
        // Closing every category releases the grid and picture buttons on both bars.
        FermerCategories();
        QTRY_COMPARE(frame->categoryWindows().size(), 0);
        for (QToolBar *bar : {frame->Toolbar1, frame->Toolbar2})
            for (const char *key : {"grille", "image"}) QVERIFY2(!frame->toolbarButton(bar, QLatin1String(key))->isChecked(), key);
    }

    // ---- temp root

    void tempRoot_data()
    {
        // An empty value means the option holds the default folder.
        QTest::addColumn<QString>("option");   // "", "existing" or "missing"
        QTest::newRow("no option: default created") << "";
        QTest::newRow("existing folder") << "existing";
        QTest::newRow("missing folder: default") << "missing";
    }
    void tempRoot()
    {
        QFETCH(QString, option);
        // The default folder is removed first, so its creation by ChoisirDossierTemp can be
        // observed.
        const QString defaut = Paths::userDataFolder() + QStringLiteral("temp");
        QDir(defaut).removeRecursively();
        const QString existing = env->newFolder(QStringLiteral("montemp"));
        // A folder under a parent that does not exist. It is never created, as the check after the
        // branch shows.
        const QString missing = env->root() + QStringLiteral("absent/temp");
        const QString value = option == QLatin1String("existing") ? existing
                              : option == QLatin1String("missing") ? missing
                                                                   : QString();
        EcrireOption(QStringLiteral("TempFolder"), value.isEmpty() ? defaut : value);
        // An existing folder is used as it stands and the default is left uncreated. A missing
        // folder falls back to the default, which is created with owner-only permissions: read,
        // write and execute for the owner, nothing for group or others.
        const QString chosen = MDIForm1::ChoisirDossierTemp();
        if (option == QLatin1String("existing")) {
            QCOMPARE(chosen, existing);
            QVERIFY(!QFileInfo::exists(defaut));
        } else {
            QCOMPARE(chosen, defaut);
            QVERIFY(QFileInfo(defaut).isDir());
            const QFile::Permissions p = QFile::permissions(defaut);
            QVERIFY(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(!(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                           QFile::WriteOther | QFile::ExeOther)));
        }
        QVERIFY(!QFileInfo::exists(missing));
        // The option keeps its value even when the fallback was taken.
        QCOMPARE(LireOption(QStringLiteral("TempFolder")), value.isEmpty() ? defaut : value);   // never rewritten
        // Building a frame sets DossierTemp to the chosen folder, with AjouteBackslash adding the
        // trailing separator.
        MDIForm1 other;
        QCOMPARE(DossierTemp(), AjouteBackslash(chosen));
    }

    // ---- help and recent files

    void help()
    {
        ScriptedQuestions q;
        // Without AideKvl/index.html, a message names the file it looked for and no URL is opened.
        frame->mAideDeKorvalo_Click();
        // The message names the file it looked for.
        QCOMPARE(q.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("Fichier non trouvé\r\n") + env->programFolder() + QStringLiteral("AideKvl/index.html")});
        QVERIFY(q.openedUrls.isEmpty());
        QDir().mkpath(env->programFolder() + QStringLiteral("AideKvl"));
        QFile f(env->programFolder() + QStringLiteral("AideKvl/index.html"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Once the file exists, it is opened as a local URL and no new message is added, so the
        // count stays at one.
        frame->mAideDeKorvalo_Click();
        QCOMPARE(q.openedUrls, QList<QUrl>{QUrl::fromLocalFile(f.fileName())});
        QCOMPARE(q.texts(QStringLiteral("message")).size(), 1);

        // No browser to show it: the user learns where the guide is.
        struct SansNavigateur : ScriptedQuestions
        {
            // Inverts the base result, so the open is still recorded but reported as failed.
            bool openUrl(const QUrl &url) override { return !ScriptedQuestions::openUrl(url); }
        } sans;
        // The failure message is Msg(104) with %1 replaced by the guide's path.
        frame->mAideDeKorvalo_Click();
        QCOMPARE(sans.texts(QStringLiteral("message")),
                 QStringList{Msg(104).replace(QStringLiteral("%1"), f.fileName())});
        QVERIFY(sans.texts(QStringLiteral("message")).first().contains(QStringLiteral("n'a pas pu être ouvert")));
    }

    // ---- window menu

    // The cascade gives every window the size it opens with, which a restore comes back to;
    // minimising all leaves no window maximised, also when they were.
    void cascadeAndMinimiseAll()
    {
        Form1 *a = newWindow(QStringLiteral("a.kvl"));
        Form1 *b = newWindow(QStringLiteral("b.kvl"));
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QSize ouverture = a->sizeHint();
        // A precondition on the size the window opens with, relative to the MDI viewport.
        QVERIFY(ouverture.width() > frame->MDIArea->viewport()->width() / 2);
        a->showMaximized();
        b->showMaximized();
        // LancerCommande runs a menu command by its name. Minimising all also minimises windows
        // that were maximised.
        LancerCommande(QStringLiteral("mMinimiserTout"), {});
        QVERIFY(a->isMinimized() && b->isMinimized());
        LancerCommande(QStringLiteral("mRestaurerTout"), {});
        QVERIFY(!a->isMinimized() && !b->isMinimized());

        LancerCommande(QStringLiteral("mEnCascade"), {});
        for (Form1 *f : {a, b}) {
            QVERIFY(!f->isMaximized());
            // The cascade brings each window back to its opening size and out of the maximised
            // state.
            QCOMPARE(f->size(), ouverture);
        }
        // The cascade offsets the windows, so their positions differ.
        QVERIFY(a->pos() != b->pos());
        b->showMinimized();
        b->showNormal();
        // A minimise followed by a restore returns b to its opening size.
        QCOMPARE(b->size(), ouverture);
    }

    void recentItemsOpenThroughTheOpener()
    {
        QStringList opened;
        // The opener hook records file, index and report flag; arg(bool) prints true as 1.
        Routines().OuvrirFichier = [&](const QString &file, int index, bool report) {
            opened << QStringLiteral("%1|%2|%3").arg(file).arg(index).arg(report);
            return true;
        };
        // The path is kept in the item's "Tag" property. Showing the item and refreshing enables
        // it.
        frame->mRecent[2]->setProperty("Tag", QStringLiteral("/x/y.kvl"));
        frame->mRecent[2]->setVisible(true);
        frame->majMenus();
        QVERIFY(frame->mRecent[2]->isEnabled());
        frame->mRecent[2]->trigger();
        // Triggering the third item (index 2) opens its path with index 2 and reporting on.
        QCOMPARE(opened, QStringList{QStringLiteral("/x/y.kvl|2|1")});
        // The item's index is also stored under kIndexProperty.
        QCOMPARE(frame->mRecent[2]->property(kIndexProperty).toInt(), 2);
    }

    void laterItemsDisabledUntilTheirRoutineExists()
    {
        // The compare item stays disabled until its routine is installed and majMenus runs again.
        auto *comparer = frame->findChild<QAction *>(QStringLiteral("mComparer2Cat"));
        QVERIFY(!comparer->isEnabled());
        int shown = 0;
        Routines().Comparer2Categories = [&] { ++shown; };
        frame->majMenus();
        QVERIFY(comparer->isEnabled());
        comparer->trigger();
        QCOMPARE(shown, 1);
        // With the plugin folder empty, the plugin menu is hidden.
        QVERIFY(!frame->mPlugin->menuAction()->isVisible());
    }

    // ---- translation

    void translationOfBothWindows()
    {
        // Each section targets one form: _C keys set captions and _TT_n keys set tooltips numbered
        // from 1. Toolbar1_TT_1 lands on action 0 and Toolbar2_TT_22 on action 21. [other] holds
        // the messages.
        writeLanguage(QStringLiteral("en"),
                      "[MDIForm1]\r\nCaption=Korvalo EN\r\nmFichier_C=&File\r\nmRecent_C_3=ignored\r\n"
                      "Toolbar1_TT_1=Add an entry\r\nToolbar2_TT_22=Help\r\n"
                      "[Form1]\r\nmFichier_C=&File!\r\nmAfficherImages_C=Show &pictures\r\nmPlugins_C_3=x\r\n"
                      "[other]\r\nmsg94=%1 entries\r\n");
        Form1 *before = newWindow(QStringLiteral("a.kvl"));
        // ChangeLangue loads the file, and langChange applies it to the frame and to windows
        // already open.
        QVERIFY(ChangeLangue(QStringLiteral("en")));
        frame->langChange();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Korvalo EN"));
        QCOMPARE(frame->findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File"));
        QCOMPARE(frame->Toolbar1->actions().at(0)->toolTip(), QStringLiteral("Add an entry"));
        QCOMPARE(frame->Toolbar2->actions().at(21)->toolTip(), QStringLiteral("Help"));
        // The already open category window is translated again too.
        QCOMPARE(before->mAfficherImages->text(), QStringLiteral("Show &pictures"));
        Form1 *after = newWindow(QStringLiteral("b.kvl"));
        // A window opened later takes its captions from the [Form1] section, so its "&File!"
        // differs from the frame's "&File".
        QCOMPARE(after->findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File!"));
        after->RedrawAll(false);
        // RedrawAll(false) fills the status panel from msg94, giving "0 entries" for an empty
        // list.
        QCOMPARE(after->panelText(1), QStringLiteral("0 entries"));
        // The frame's load applies the stored language.
        EcrireOption(QStringLiteral("KVLLangue"), QStringLiteral("en"));
        setFichierLangue(QString());
        MDIForm1 other;
        QCOMPARE(other.windowTitle(), QStringLiteral("Korvalo EN"));
        // Resets the stored language so it does not carry into another run.
        EcrireOption(QStringLiteral("KVLLangue"), QStringLiteral("default"));
    }
};

// Creates the application and runs every private slot, with init and cleanup around each one. The
// moc include is needed because Q_OBJECT sits in this .cpp.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
