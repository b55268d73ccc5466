// The category window: key, state, layout, status texts, plug-in menu, closing, and the list
// view's selection kept in step with the list model.
#include "CategoryListView.h"
#include "Environment.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TableFile.h"
#include "TrouverColonnePrete.h"
#include "Twips.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QQueue>
#include <QToolBar>
#include <QAccessible>
#include <QtTest>
#include <memory>

namespace {

class FixedClock : public Environment
{
public:
    // The instant now() returns on every call.
    QDateTime at;
    // Consumed from the front, one value per random() call.
    QList<double> randoms;
    QDateTime now() const override { return at; }
    double random() override { return randoms.isEmpty() ? 0.0 : randoms.takeFirst(); }
};

// Adds columns Col1..ColN, each 1500 wide, then loads entries in one bulk pass. Each entry has
// text "e<i>", one sub-item "v<i>", key "k<i>" and NoIco. Example: fillList(l, 2, 3) gives rows
// e1/v1, e2/v2, e3/v3 keyed k1..k3.
void fillList(KvlListModel *l, int columns, int entries)
{
    for (int c = 1; c <= columns; ++c) l->addColumn(0, QString(), QStringLiteral("Col%1").arg(c), 1500);
    // The bulk load is opened with the entry count and must be closed by endBulk before the list
    // is used.
    l->beginBulk(entries);
    for (int i = 1; i <= entries; ++i)
        l->appendRaw({QStringLiteral("e%1").arg(i), QStringLiteral("v%1").arg(i)}, QStringLiteral("k%1").arg(i),
                     QString(), KvlIcon::NoIco);
    l->endBulk();
}

// A list of its own in a small view on screen, as the row tests drive it.
bool showList(CategoryListView &view, KvlListModel &list)
{
    // Returns false if the window is never exposed; callers wrap the call in QVERIFY so that
    // geometry and painting checks only run on a shown view.
    view.setList(&list);
    view.resize(300, 200);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// Turns the view's 0-based selected rows into the 1-based positions the list uses, so both sides
// compare as sets.
QSet<int> viewRows(const CategoryListView &v)
{
    QSet<int> rows;
    for (const QModelIndex &i : v.selectionModel()->selectedRows()) rows.insert(i.row() + 1);
    return rows;
}

// Reads the list's own Selected flags over positions 1..count.
QSet<int> modelRows(const KvlListModel &l)
{
    QSet<int> rows;
    for (int p = 1; p <= l.count(); ++p)
        if (l.isSelected(p)) rows.insert(p);
    return rows;
}

} // namespace

// Each test function gets a fresh frame, built in init() and destroyed in cleanup(), while env
// lasts for the whole run. Hooks replaced in Routines() are reset after every test.
class TstCategoryWindow : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase; it makes the folders the tests hand out and holds the program
    // folder the language file goes into.
    std::unique_ptr<TestEnv> env;
    // Rebuilt for every test function; resetting it destroys its category windows.
    std::unique_ptr<MDIForm1> frame;

    // Creates a category window through the frame, titles it, and registers a tab under the
    // window's key (Tag). Without that tab, TabsCount and TabIndex would not see the window.
    Form1 *newWindow(const QString &caption = QStringLiteral("cat.kvl"))
    {
        auto *f = frame->nouvelleFenetreCategorie();
        f->setWindowTitle(caption);
        frame->TabsAdd(f->Tag(), caption);
        return f;
    }
    // Makes DossierTemp()/cat<n>/ containing an empty Korvalo.kvl, the shape of working folder the
    // close tests check for. Opening the file WriteOnly empties it if it already exists. The
    // returned path ends in a slash.
    QString newWorkingFolder(int n)
    {
        const QString f = DossierTemp() + QStringLiteral("cat%1/").arg(n);
        QDir().mkpath(f);
        QFile file(f + QStringLiteral("Korvalo.kvl"));
        file.open(QIODevice::WriteOnly);
        return f;
    }

private slots:
    // Points the plug-in folder at an empty folder so that windows made by other tests list no
    // plug-ins; pluginMenu swaps it only while it builds its window.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
    }
    // SizeForm1 is reset to 0 before the frame is built, because closing windows in an earlier
    // test writes the last state back into the settings.
    void init()
    {
        EcrireOption(QStringLiteral("SizeForm1"), 0);
        frame = nouveauCadre();
        frame->show();
    }
    // The default KvlRoutines replace the hooks the close tests install, so a refusing
    // SauverCategorie cannot leak into the next test's teardown.
    void cleanup()
    {
        Routines() = KvlRoutines();
        frame.reset();
    }

    // ---- key

    void keysAreDrawnUntilUnused()
    {
        // Must outlive every draw made while it is installed.
        FixedClock clock;
        clock.at = QDateTime(QDate(2024, 1, 1), QTime(1, 0, 0, 500));   // 3600.5 s
        // The first draw here serves the first call; the remaining two serve the second call, as
        // its comment traces.
        clock.randoms = {0.5, 0.5, 0.1};
        setEnvironment(&clock);
        // With no keys in use, a single draw of 0.5 at this time yields "a3850".
        QCOMPARE(Form1::TirerCle({}), QStringLiteral("a3850"));
        QCOMPARE(Form1::TirerCle({QStringLiteral("a3850")}), QStringLiteral("a3650"));   // 0.5 drawn again, then 0.1
        // Window a draws 0.2 and gets "a3700". Window b also draws 0.2 first, gets "a3700" again,
        // which a already holds, and draws 0.3 for "a3750". This shows a new window's key avoids
        // the keys of open windows.
        clock.randoms = {0.2, 0.2, 0.3};
        Form1 *a = newWindow();
        Form1 *b = newWindow();
        // Detached before the checks on the windows, since clock is destroyed when the function
        // returns.
        setEnvironment(nullptr);
        QCOMPARE(a->Tag(), QStringLiteral("a3700"));
        QCOMPARE(b->Tag(), QStringLiteral("a3750"));
        // Two tabs, one per window registered by newWindow.
        QCOMPARE(frame->TabsCount(), 2);
    }

    // ---- window state

    void sizeForm1_data()
    {
        // Each row is the stored SizeForm1 text and the window state it should produce.
        QTest::addColumn<QString>("option");
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("normal") << "0" << Qt::WindowNoState;
        QTest::newRow("minimised") << "1" << Qt::WindowMinimized;
        QTest::newRow("maximised") << "2" << Qt::WindowMaximized;
    }
    // The option is written before the frame is rebuilt, because init() already built one from
    // "0".
    void sizeForm1()
    {
        QFETCH(QString, option);
        QFETCH(Qt::WindowState, state);
        frame.reset();
        EcrireOption(QStringLiteral("SizeForm1"), option);
        frame = nouveauCadre();
        frame->show();
        // Only the minimised and maximised bits are compared; bits such as active are ignored.
        const auto minMax = Qt::WindowMinimized | Qt::WindowMaximized;
        Form1 *f = newWindow();
        QCOMPARE(f->windowState() & minMax, Qt::WindowStates(state));
        // A change of state is kept for the next window without rewriting the settings file...
        f->showMinimized();
        // The settings file still holds the value loaded at start.
        QCOMPARE(LireOption(QStringLiteral("SizeForm1")), option);
        Form1 *g = newWindow();
        // g takes the minimised state f just had, from memory rather than from the file.
        QCOMPARE(g->windowState() & minMax, Qt::WindowStates(Qt::WindowMinimized));
        // ... which is written when a window closes or the program quits.
        g->showNormal();
        // Closing g while it is normal writes "0".
        QVERIFY(g->close());
        QCOMPARE(LireOption(QStringLiteral("SizeForm1")), QStringLiteral("0"));
        // f is the last window when the frame closes, so its maximised state becomes "2".
        f->showMaximized();
        QVERIFY(frame->close());
        QCOMPARE(LireOption(QStringLiteral("SizeForm1")), QStringLiteral("2"));
    }

    // A window restored from maximised or minimised, or opened normal, gets a usable size inside
    // the frame, never just its title bar.
    void restoredWindowSize_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("opened normal") << "0";
        QTest::newRow("restored from minimised") << "1";
        QTest::newRow("restored from maximised") << "2";
    }
    void restoredWindowSize()
    {
        QFETCH(QString, option);
        frame.reset();
        EcrireOption(QStringLiteral("SizeForm1"), option);
        frame = nouveauCadre();
        // The frame is sized before it is shown so that the MDI viewport has a known, large area.
        frame->resize(1000, 700);
        frame->show();
        Form1 *f = newWindow();
        f->showNormal();
        // The usable area inside the frame, the bound both checks measure against.
        const QSize area = frame->MDIArea->viewport()->size();
        // The window must cover at least half of each side of the area, which rules out a window
        // reduced to its title bar.
        QVERIFY2(f->width() >= area.width() / 2 && f->height() >= area.height() / 2,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(f->width()).arg(f->height()).arg(area.width()).arg(area.height())));
        QVERIFY(f->width() <= area.width() && f->height() <= area.height());
        // The minimum sizes still hold.
        f->resize(10, 10);
        QVERIFY(f->width() >= Twips::toPixelsX(400, f) && f->height() >= Twips::toPixelsY(800, f));
    }

    // New windows cascade inside the frame instead of being pushed out of sight beside the others.
    void newWindowsStayInsideTheFrame()
    {
        frame->resize(1000, 700);
        QSet<int> lefts;
        // Six windows, enough for a cascade to run well past the first position.
        for (int i = 0; i < 6; ++i) {
            Form1 *f = newWindow();
            // The whole window rectangle, not only its corner, must lie inside the viewport.
            QVERIFY2(frame->MDIArea->viewport()->rect().contains(f->geometry()),
                     qPrintable(QStringLiteral("window %1 at %2,%3").arg(i).arg(f->x()).arg(f->y())));
            lefts.insert(f->x());
        }
        // At least two distinct left edges, so the windows are not all stacked at one x.
        QVERIFY(lefts.size() > 1);
    }

    // ---- layout

    void layout_data()
    {
        QTest::addColumn<int>("H");
        QTest::addColumn<int>("W");
        QTest::addColumn<bool>("picture");
        // Every value is in twips apart from the two flags. The "pane off" row keeps a 6000x9000
        // window and places the list at 0, 8890 wide and 5200 high. In the rows where the space
        // runs out, the list's width or height comes out as 15.
        QTest::addColumn<QList<int>>("expected");   // H, W, left, width, height, imgVisible, imgTop
        QTest::newRow("pane off") << 6000 << 9000 << false << QList<int>{6000, 9000, 0, 8890, 5200, 0, 0};
        QTest::newRow("pane on") << 6000 << 9000 << true << QList<int>{6000, 9000, 1500, 7400, 5200, 1, 1780};
        // A 300x200 request is raised to the 800x400 minimum.
        QTest::newRow("below minimum") << 300 << 200 << false << QList<int>{800, 400, 0, 290, 15, 0, 0};
        QTest::newRow("narrow with pane") << 4000 << 1000 << true << QList<int>{4000, 1000, 1500, 15, 3200, 1, 780};
        QTest::newRow("status taller than window") << 800 << 3000 << false << QList<int>{800, 3000, 0, 2890, 15, 0, 0};
    }
    void layout()
    {
        QFETCH(int, H);
        QFETCH(int, W);
        QFETCH(bool, picture);
        QFETCH(QList<int>, expected);
        // Only this row has a 900 status bar, which is taller than the 800 window; the others use
        // 300. Keying on the data tag spares the table an extra column.
        const int status = QTest::currentDataTag() == QByteArray("status taller than window") ? 900 : 300;
        const Form1::Disposition d = Form1::Calculer(H, W, status, picture);
        // imgTop counts only when the pane is visible; otherwise 0 is compared so the row's value
        // is not bound to it.
        QCOMPARE((QList<int>{d.H, d.W, d.listLeft, d.listWidth, d.listHeight, int(d.imgVisible), d.imgVisible ? d.imgTop : 0}),
                 expected);
        // With the pane on, the picture always starts 40 in.
        if (picture) QCOMPARE(d.imgLeft, 40);
    }

    void layoutAppliedToWidgets()
    {
        Form1 *f = newWindow();
        f->resize(700, 500);
        // The list's x is checked only after this call places the widgets.
        f->RedrawAll(true);
        QVERIFY(f->Img->isVisible());   // the pane starts on
        QCOMPARE(f->ListView1->x(), 100);   // 1500 twips at 96 dpi
        // Toggling the pane both moves the list back to 0 and writes AffImg as "0".
        f->mAfficherImages_Click();
        QVERIFY(!f->Img->isVisible());
        QCOMPARE(f->ListView1->x(), 0);
        QCOMPARE(LireOption(QStringLiteral("AffImg")), QStringLiteral("0"));
        // The list must end above the status bar, so the two never overlap.
        QVERIFY(f->ListView1->geometry().bottom() < f->StatusBar1->geometry().top());
        QVERIFY(f->ListView1->width() > 0 && f->ListView1->height() > 0);
    }

    // ---- status texts

    void statusTexts()
    {
        Form1 *f = newWindow();
        fillList(f->list(), 2, 5);
        // Positions 2 and 4, giving two selected entries.
        f->list()->setSelected(2, true);
        f->list()->setSelected(4, true);
        f->RedrawAll(false);
        QCOMPARE(f->panelText(1), QStringLiteral("5 entrée(s)"));
        QCOMPARE(f->panelText(2), QStringLiteral("2 selectionnée(s)"));
        // Panels 3 and 6 carry fixed key-state texts rather than counts.
        QCOMPARE(f->panelText(3), QStringLiteral("Maj"));
        QCOMPARE(f->panelText(6), QStringLiteral("DÉFIL"));
        // Selection changes refresh the texts without a redraw call.
        f->list()->selectAll(true);
        // QTRY polls while events are processed, so a refresh that arrives queued is still seen.
        QTRY_COMPARE(f->panelText(2), QStringLiteral("5 selectionnée(s)"));
    }

    void statusTextsFromLanguageFile()
    {
        QDir().mkpath(env->programFolder() + QStringLiteral("lang"));
        // Both %1 placeholders in msg94 take the entry count, hence "3 fiches (3)" for three
        // entries.
        QVERIFY(TestFiles::writeAll(env->programFolder() + QStringLiteral("lang/xx.ini"),
                                    "[other]\r\nmsg94=%1 fiches (%1)\r\nmsg95=%1 choisies\r\n[Form1]\r\n"
                                    "mAfficherGrille_C=Grille\r\n"));
        // Loads programFolder/lang/xx.ini and returns false if it cannot.
        QVERIFY(ChangeLangue(QStringLiteral("xx")));
        Form1 *f = newWindow();
        fillList(f->list(), 1, 3);
        f->RedrawAll(false);
        // The language is cleared for the later tests. The texts checked below were already set by
        // RedrawAll, so they keep the translation.
        setFichierLangue(QString());
        QCOMPARE(f->panelText(1), QStringLiteral("3 fiches (3)"));
        QCOMPARE(f->panelText(2), QStringLiteral("0 choisies"));
        // The caption comes from the [Form1] section's mAfficherGrille_C key.
        QCOMPARE(f->mAfficherGrille->text(), QStringLiteral("Grille"));
    }


    // ---- what the window shows of its list

    // The grid tick and both toolbar buttons show the list's own setting: the file's, then a
    // change made on the list.
    void gridTickFollowsTheList()
    {
        Form1 *f = newWindow();
        // The toolbar buttons follow the active window, so f is made active first.
        frame->MDIArea->setActiveSubWindow(f);
        const QString folder = newWorkingFolder(21);
        // The file turns grid lines off (GridLines=0), the opposite of the window's starting tick.
        QVERIFY(TestFiles::writeAll(folder + QStringLiteral("Korvalo.kvl"),
                                    "[FileInfo]\r\nType=KVL FILE\r\nVersion=2\r\n\r\n[ListView]\r\nGridLines=0\r\n"
                                    "Sorted=1\r\nSortKey=0\r\nSortOrder=0\r\nView=3\r\n\r\n[ColumHeaders]\r\nCount=1\r\n"
                                    "Colum1=Prêté|900|\r\nDependant=0\r\n\r\n[ListItems]\r\nCount=0\r\n"));
        // ChargerCategorie reads the category from this folder.
        f->mykvl->setTmpFolder(folder);
        QVERIFY(f->mAfficherGrille->isChecked());   // the window starts ticked
        ChargerCategorie(f->mykvl);
        QVERIFY(!f->mAfficherGrille->isChecked());
        // Both toolbars carry a "grille" button, and both must follow the file.
        for (QToolBar *bar : {frame->Toolbar1, frame->Toolbar2})
            QVERIFY(!frame->toolbarButton(bar, QStringLiteral("grille"))->isChecked());
        // A change made on the list alone, with no menu click, must reach the tick and the button.
        f->list()->setGridLines(true);
        QVERIFY(f->mAfficherGrille->isChecked());
        QVERIFY(frame->toolbarButton(frame->Toolbar1, QStringLiteral("grille"))->isChecked());

        // A window in the background keeps its own tick; the buttons stay the active window's.
        Form1 *other = newWindow(QStringLiteral("autre.kvl"));
        frame->MDIArea->setActiveSubWindow(other);
        // other is now active, so the buttons follow its grid-lines off setting.
        other->list()->setGridLines(false);
        QVERIFY(!frame->toolbarButton(frame->Toolbar1, QStringLiteral("grille"))->isChecked());
        // Switched off and then on again so that f's list really changes while it is in the
        // background.
        f->list()->setGridLines(false);
        f->list()->setGridLines(true);
        QVERIFY(f->mAfficherGrille->isChecked());
        // f's change moves its own tick but not the buttons, which still show other's setting.
        QVERIFY(!frame->toolbarButton(frame->Toolbar1, QStringLiteral("grille"))->isChecked());
        other->close();
    }

    // A click on a header sorts by that column through the list, marks the category changed;
    // the selection and the current entry go with their entries.
    void headerClickSorts()
    {
        Form1 *f = newWindow();
        f->resize(700, 500);
        KvlListModel *l = f->list();
        fillList(l, 2, 3);   // e1/v1, e2/v2, e3/v3
        l->setSelected(3, true);
        // View row 2 is list position 3, which is already the selected entry.
        f->ListView1->setCurrentIndex(f->ListView1->model()->index(2, 0));
        QCOMPARE(l->current(), 3);
        QHeaderView *h = f->ListView1->header();
        // Five pixels inside the second section's left edge, at mid height, so the click lands on
        // column 2 and not on a divider.
        const QPoint second(h->sectionViewportPosition(1) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, second);
        // Sorting marks the category as needing a save.
        QVERIFY(f->mykvl->IlFautSauver());
        // SortKey is 0-based, while column() below is 1-based: the second column is SortKey 1 and
        // column(2).
        QCOMPARE(int(l->SortKey), 1);
        // The first click shows "down"; the second flips it to "up".
        QCOMPARE(l->column(2).Icon, QStringLiteral("down"));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(l->column(2).Icon, QStringLiteral("up"));
        // After the second click e3 is first, and its selection and current mark moved with it
        // from 3 to 1.
        QCOMPARE(l->text(1), QStringLiteral("e3"));
        QVERIFY(l->isSelected(1));
        QCOMPARE(l->current(), 1);
        QCOMPARE(f->ListView1->currentIndex().row(), 0);
        QCOMPARE(viewRows(*f->ListView1), (QSet<int>{1}));
    }

    // Rows are painted from the list's Selected flags; a current entry that is not selected has
    // no highlight.
    void selectionPaintedFromTheList()
    {
        KvlListModel list;
        fillList(&list, 2, 4);
        CategoryListView view;
        view.resize(300, 200);
        view.setList(&list);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        // Row 0 becomes current and clearSelection then unselects it, so it is current without
        // being selected.
        view.setCurrentIndex(view.model()->index(0, 0));
        view.clearSelection();
        // Position 3 is view row 2.
        list.setSelected(3, true);
        QCOMPARE(list.selectedCount(), 1);
        const QImage img = view.viewport()->grab().toImage();
        // The active group is used because the view has focus.
        const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
        const auto highlighted = [&](int row) {
            const QRect r = view.visualRect(view.model()->index(row, 1));
            // Samples one pixel just above the centre of the second column's cell and needs the
            // exact highlight colour.
            return img.pixelColor(r.center().x(), r.center().y() - 2) == highlight;
        };
        QVERIFY(!highlighted(0));
        QVERIFY(!highlighted(1));
        QVERIFY(highlighted(2));
    }

    // The gradient band lies under the status bar; the first panel still shows the window's
    // own background.
    void statusPanelsPaintTheirBackground()
    {
        Form1 *f = newWindow();
        f->resize(700, 500);
        f->RedrawAll(true);
        // The first panel is found by its object name.
        QLabel *panel = f->StatusBar1->findChild<QLabel *>(QStringLiteral("Panel1"));
        QVERIFY(panel);
        const QImage img = panel->grab().toImage();
        // A pixel 8 px from the panel's right edge, at mid height, must still be the panel's own
        // Window colour, not the band.
        QCOMPARE(img.pixelColor(img.width() - 8, img.height() / 2), panel->palette().color(QPalette::Window));
    }

    // ---- plug-in menu

    void pluginMenu_data()
    {
        QTest::addColumn<int>("libraries");
        QTest::addColumn<int>("listed");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("seven") << 7 << 7;
        // Eight libraries list only seven items, so the menu shows at most seven.
        QTest::newRow("eight") << 8 << 7;
    }
    void pluginMenu()
    {
        QFETCH(int, libraries);
        QFETCH(int, listed);
        // KVL_TEST_PLUGIN_DIR is set by the build; without the built library the test is skipped
        // rather than failed.
        const QString source = QStringLiteral(KVL_TEST_PLUGIN_DIR) + QStringLiteral("/t_other.so");
        if (!QFile::exists(source)) QSKIP("test plug-ins not built");
        const QString dir = env->newFolder(QStringLiteral("plugins%1").arg(libraries));
        // One library copied under the names p1..pN, so every item's text comes from its file
        // name.
        for (int i = 1; i <= libraries; ++i) QFile::copy(source, dir + QStringLiteral("p%1.so").arg(i));
        // The folder is read when the window is created, so it is set only around newWindow and
        // then restored.
        setDossierPluginsForTesting(dir);
        Form1 *f = newWindow();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        // The whole menu is hidden when no plug-in is listed.
        QCOMPARE(f->mPlugin->menuAction()->isVisible(), listed > 0);
        // mPlugins holds eight items, one more than can be listed.
        for (int i = 0; i < 8; ++i) {
            // Item 0 stays visible (inside the hidden menu) when nothing is listed.
            QCOMPARE(f->mPlugins[i]->isVisible(), i < listed || (i == 0 && listed == 0));
            if (i < listed) {
                QCOMPARE(f->mPlugins[i]->text(), QStringLiteral("p%1").arg(i + 1));
                // pluginName gives the same name as the caption here, but is not read from the
                // caption, as the translated text below shows.
                QCOMPARE(f->pluginName(i), QStringLiteral("p%1").arg(i + 1));
            }
        }
        if (listed) {
            // A translated caption never changes which plug-in the item creates.
            f->mPlugins[0]->setText(QStringLiteral("Traduit"));
            QCOMPARE(f->pluginName(0), QStringLiteral("p1"));
        }
    }

    // ---- closing

    void closeRefusedWhileSaving()
    {
        Form1 *f = newWindow();
        f->mykvl->setTmpFolder(newWorkingFolder(11));
        f->mykvl->setIlFautSauver(true);
        int asked = 0;
        // While a save is in progress, close is refused before any save question, so asked stays
        // 0.
        Routines().EnregistrementEnCours = [] { return true; };
        Routines().SauverCategorie = [&](KvlClass *, bool, bool) { return ++asked, true; };
        QPointer<Form1> guard(f);
        QVERIFY(!f->close());
        QCOMPARE(asked, 0);
        // The window still exists and its working folder under the temp root is kept.
        QVERIFY(guard);
        QVERIFY(QFileInfo::exists(DossierTemp() + QStringLiteral("cat11")));
        // Once no save is running, the same window closes; SauverCategorie returns true in case it
        // is asked.
        Routines().EnregistrementEnCours = [] { return false; };
        QVERIFY(f->close());
    }

    void closeChangedCategory_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");
        // An unchanged category closes without calling SauverCategorie; a changed one calls it
        // once, and a false result (Cancel) keeps the window open.
        QTest::newRow("unchanged: no question") << false << false << 0 << true;
        QTest::newRow("changed, saved or No") << true << true << 1 << true;
        QTest::newRow("changed, Cancel") << true << false << 1 << false;
    }
    void closeChangedCategory()
    {
        QFETCH(bool, changed);
        QFETCH(bool, saveResult);
        QFETCH(int, asked);
        QFETCH(bool, closed);
        Form1 *f = newWindow();
        Form1 *other = newWindow(QStringLiteral("autre.kvl"));
        const QString folder = newWorkingFolder(12);
        f->mykvl->setTmpFolder(folder);
        f->mykvl->setIlFautSauver(changed);
        const QString key = f->Tag();
        int calls = 0;
        KvlClass *seen = nullptr;
        // Counts as saved only on a plain call, without save-as and with confirmation; any other
        // flags make it refuse, so the rows also check how close calls it.
        Routines().SauverCategorie = [&](KvlClass *c, bool saveAs, bool noConfirm) {
            seen = c;
            ++calls;
            return !saveAs && !noConfirm && saveResult;
        };
        // Tracks whether the window object is deleted after it closes.
        QPointer<Form1> guard(f);
        // Captured before close because f may be deleted afterwards.
        KvlClass *const category = f->mykvl;
        QCOMPARE(f->close(), closed);
        QCOMPARE(calls, asked);
        if (asked) QCOMPARE(seen, category);
        // The working folder is deleted exactly when the window closes.
        QCOMPARE(QFileInfo::exists(folder), !closed);
        // TabIndex returns 0 for a key with no tab.
        QCOMPARE(frame->TabIndex(key) != 0, !closed);
        // Closing f must leave other's tab in place.
        QVERIFY(frame->TabIndex(other->Tag()) != 0);
        // Deletion may come after close returns, so the check polls.
        QTRY_COMPARE(guard.isNull(), closed);
    }

    void closingDeletesOnlyWorkingFolders()
    {
        // A working folder outside the temp root is never deleted.
        Form1 *f = newWindow();
        // A folder made by env, outside DossierTemp(), so it is not a working folder.
        const QString outside = env->newFolder(QStringLiteral("cat5"));
        f->mykvl->setTmpFolder(outside);
        QVERIFY(f->close());
        QVERIFY(QFileInfo::exists(outside));
    }

    void fermerCategoriesGoesOnAfterARefusal()
    {
        Form1 *a = newWindow();
        Form1 *b = newWindow();
        Form1 *c = newWindow();
        // Only b has changes, and the hook below refuses to save them (Cancel).
        b->mykvl->setIlFautSauver(true);
        Routines().SauverCategorie = [](KvlClass *, bool, bool) { return false; };
        QPointer<Form1> pa(a), pb(b), pc(c);
        FermerCategories();
        // a and c close even though b, between them, refused.
        QTRY_VERIFY(pa.isNull() && pc.isNull());
        QVERIFY(pb);
        // The one tab left is b's.
        QCOMPARE(frame->TabsCount(), 1);
        // The main window cannot close while b refuses.
        QVERIFY(!frame->close());
    }

    // ---- lent column

    void trouverColonnePrete_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("index");
        // Only the exact text "Prêté" counts: "prêté" and "Prete" do not, nor does "Prêté " with a
        // trailing space. The index is 1-based, so in "one" the match in the second column gives
        // 2.
        QTest::newRow("none") << QStringList{"Titre", "prêté", "Prete"} << false << -1;
        QTest::newRow("one") << QStringList{"Titre", "Prêté", "Année"} << true << 2;
        // Matches at 1 and 3; the last match, 3, wins.
        QTest::newRow("several: last wins") << QStringList{"Prêté", "Titre", "Prêté", "Prêté "} << true << 3;
        QTest::newRow("no column") << QStringList{} << false << -1;
    }
    void trouverColonnePrete()
    {
        QFETCH(QStringList, columns);
        QFETCH(bool, found);
        QFETCH(int, index);
        KvlListModel list;
        KvlClass cat;
        cat.setMyLV(&list);
        // Preset to 7 so a miss shows it is overwritten with -1.
        cat.setIndexColPrete(7);
        for (const QString &c : columns) list.addColumn(0, QString(), c);
        QCOMPARE(TrouverColonnePrete(&cat), found);
        QCOMPARE(cat.IndexColPrete(), index);
        // The search adds no column.
        QCOMPARE(list.columnCount(), int(columns.size()));
    }

    // ---- list view and selection

    void selectionFromViewToModel()
    {
        KvlListModel list;
        fillList(&list, 3, 10);
        CategoryListView view;
        view.setList(&list);
        auto *sm = view.selectionModel();
        // View row 2 is position 3; rows 5..7 below are positions 6..8.
        sm->select(view.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sm->select(QItemSelection(view.model()->index(5, 0), view.model()->index(7, 0)),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(modelRows(list), (QSet<int>{3, 6, 7, 8}));
        QCOMPARE(list.selectedCount(), 4);
        // Row 6 is position 7, which leaves 3, 6 and 8.
        sm->select(view.model()->index(6, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(modelRows(list), (QSet<int>{3, 6, 8}));
        view.selectAll();
        QCOMPARE(list.selectedCount(), 10);
        view.clearSelection();
        QCOMPARE(list.selectedCount(), 0);
    }

    void selectionFromModelToView()
    {
        KvlListModel list;
        fillList(&list, 3, 10);
        list.setSelected(4, true);
        CategoryListView view;
        view.setList(&list);
        QCOMPARE(viewRows(view), (QSet<int>{4}));   // flags set before the view existed
        list.setSelected(9, true);
        list.setSelected(4, false);
        QCOMPARE(viewRows(view), (QSet<int>{9}));
        list.selectAll(true);
        QCOMPARE(viewRows(view).size(), 10);
        list.selectAll(false);
        QVERIFY(viewRows(view).isEmpty());
        // Sorting moves the flags with their entries; the view follows.
        list.setSelected(1, true);   // "e1"
        list.setSelected(2, true);   // "e2"
        // Sorting runs on the list alone; the view must follow it.
        list.sortBy(0, 1);
        QCOMPARE(viewRows(view), modelRows(list));
        QSet<int> texts;
        // Each text is "e<n>", so mid(1) yields n; the selection must still be on e1 and e2
        // wherever they moved.
        for (int p : modelRows(list)) texts.insert(list.text(p).mid(1).toInt());
        QCOMPARE(texts, (QSet<int>{1, 2}));
        // Removing and inserting entries keeps both sides equal.
        list.removeEntry(*modelRows(list).begin());
        list.addEntry(1, QString(), QStringLiteral("new"));
        QCOMPARE(viewRows(view), modelRows(list));
        QCOMPARE(list.selectedCount(), 1);
    }

    // A screen reader sees the list as a table whose cells read the list, and selects rows
    // through it; the list's own selection shows in the cells.
    void listIsATableToScreenReaders()
    {
        KvlListModel list;
        fillList(&list, 2, 50);
        CategoryListView view;
        QVERIFY(showList(view, list));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 50);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->columnDescription(1), QStringLiteral("Col2"));
        // One child per cell: 50 rows × 2 columns.
        QCOMPARE(iface->childCount(), 100);
        // Row 9, column 1 is entry 10's sub-item, "v10".
        QAccessibleInterface *cell = table->cellAt(9, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("v10"));
        QCOMPARE(cell->role(), QAccessible::Cell);
        // A cell's child index is row × columns + column: 9 × 2 + 1 = 19.
        QCOMPARE(iface->indexOfChild(cell), 19);
        QCOMPARE(iface->child(19), cell);
        // Row 50 is past the last row, so there is no cell.
        QVERIFY(!table->cellAt(50, 0));

        // Position 10 is table row 9, the row of the cell fetched above.
        list.setSelected(10, true);
        QVERIFY(cell->tableCellInterface()->isSelected());
        QCOMPARE(table->selectedRows(), QList<int>{9});
        // Table row 2 is list position 3.
        QVERIFY(table->selectRow(2));
        QVERIFY(list.isSelected(3));
        // Rows 2 and 9 are selected, two cells each, giving 4.
        QCOMPARE(table->selectedCellCount(), 4);
        QVERIFY(table->unselectRow(9));
        QVERIFY(!list.isSelected(10));
        // A cell on screen is found under its point; a cell out of sight says so.
        const QRect r = table->cellAt(0, 0)->rect();
        QCOMPARE(iface->childAt(r.center().x(), r.center().y()), table->cellAt(0, 0));
        // The last row lies far below a 200 px viewport.
        QVERIFY(table->cellAt(49, 0)->state().invisible);
    }

    // The mouse and the keys on the rows, as a user drives the list: clicks with and without
    // Shift/Ctrl, keys that move the current entry out of sight, the rows found again under the
    // pointer after scrolling.
    void mouseAndKeysOnTheRows()
    {
        KvlListModel list;
        fillList(&list, 2, 200);
        CategoryListView view;
        QVERIFY(showList(view, list));
        // Takes a 1-based position and returns the centre of that row's second cell.
        const auto centre = [&](int pos) { return view.visualRect(view.model()->index(pos - 1, 1)).center(); };
        const struct
        {
            int pos;
            Qt::KeyboardModifiers mods;
            QSet<int> selected;
        } clicks[] = {{3, {}, {3}}, {6, Qt::ShiftModifier, {3, 4, 5, 6}}, {4, Qt::ControlModifier, {3, 5, 6}},
                      {2, {}, {2}}};
        for (const auto &c : clicks) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, c.mods, centre(c.pos));
            QCOMPARE(modelRows(list), c.selected);
            QCOMPARE(list.current(), c.pos);
        }
        // Rows per visible page, used to predict where PageDown lands.
        const int page = view.viewport()->height() / view.rowHeight();
        QVERIFY(page > 1 && page < 50);
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int current;
            int selected;
        } keys[] = {{Qt::Key_Down, {}, 3, 1},           {Qt::Key_PageDown, {}, 3 + page, 1},
                    {Qt::Key_End, Qt::ShiftModifier, 200, 198 - page}, {Qt::Key_Home, {}, 1, 1},
                    {Qt::Key_Up, {}, 1, 1},             {Qt::Key_End, {}, 200, 1}};
        for (const auto &k : keys) {
            QTest::keyClick(&view, k.key, k.mods);
            QCOMPARE(list.current(), k.current);
            QCOMPARE(list.selectedCount(), k.selected);
            // The current row is in sight and is the row under its own rectangle.
            const QModelIndex i = view.model()->index(k.current - 1, 0);
            QVERIFY(view.viewport()->rect().contains(view.visualRect(i)));
            // After scrolling, the point at the row's own centre must map back to that row.
            QCOMPARE(view.indexAt(view.visualRect(i).center()).row(), k.current - 1);
        }
        // An entry added at the end and asked into sight comes into sight at once.
        list.addEntry(201, QString(), QStringLiteral("e201"));
        // Asked through the list, not the view; the view must scroll at once.
        list.ensureVisible(201);
        QVERIFY(view.viewport()->rect().contains(view.visualRect(view.model()->index(200, 0))));
        // Entry 199 is on screen after that scroll, so its centre can be clicked.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(199));
        QCOMPARE(modelRows(list), (QSet<int>{199}));
        // Below the columns' right edge there is no cell: a click there clears the selection.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(view.header()->length() + 5, centre(199).y()));
        QCOMPARE(list.selectedCount(), 0);
    }

    // What the standard report list did and ours keeps, one row per behaviour: the current row
    // after entries are removed (the entry that followed the first removed one, or the last),
    // kept in sight and moved on from by the keys; a double click on a header divider fitting
    // that column to its widest text; the sort indicator drawn by the style as a plain header
    // draws it.
    void standardListBehaviours_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QList<int>>("removed");   // positions, or the column for the divider
        QTest::addColumn<int>("expected");         // current row afterwards, 0 when not a removal
        // With the current entry at 151, removing 150..152 makes old 153, which followed 150, the
        // new 150. In the scattered row, old 121 follows 120 and becomes 120. When 198..200 go,
        // nothing follows, so the last entry left, 197, is current.
        QTest::newRow("removal: the entry that followed") << "remove" << QList<int>{150, 151, 152} << 150;
        QTest::newRow("removal, scattered: the first removed one's follower") << "remove" << QList<int>{120, 151, 160} << 120;
        QTest::newRow("removal of the last entries: the last one") << "remove" << QList<int>{198, 199, 200} << 197;
        QTest::newRow("removal of one entry") << "removeOne" << QList<int>{151} << 151;
        // Removing entry 10 only shifts the current entry from 151 to 150.
        QTest::newRow("removal of one entry before the current one") << "removeOne" << QList<int>{10} << 150;
        QTest::newRow("divider double click, first column") << "divider" << QList<int>{0} << 0;
        QTest::newRow("divider double click, second column") << "divider" << QList<int>{1} << 0;
        QTest::newRow("sort indicator, ascending") << "sort" << QList<int>{0} << 0;
        QTest::newRow("sort indicator, descending") << "sort" << QList<int>{1} << 0;
    }
    void standardListBehaviours()
    {
        QFETCH(QString, behaviour);
        QFETCH(QList<int>, removed);
        QFETCH(int, expected);
        KvlListModel list;
        fillList(&list, 2, 200);
        // Entry 77's second cell and entry 178's text are made the widest of their columns for the
        // divider rows.
        list.setSubItem(77, 1, QStringLiteral("the one cell of this column that is much wider than the others"));
        list.setText(178, QStringLiteral("e178, the widest entry of the first column by far"));
        CategoryListView view;
        QVERIFY(showList(view, list));
        if (behaviour.startsWith(QLatin1String("remove"))) {
            // The user is on row 151, far below the first page, with it selected.
            QTest::keyClick(&view, Qt::Key_Home);
            for (int i = 1; i < 151; ++i) QTest::keyClick(&view, Qt::Key_Down);
            QCOMPARE(list.current(), 151);
            if (behaviour == QLatin1String("removeOne")) {
                list.removeEntry(removed.first());
            } else {
                // One flag per entry, with entry p at index p − 1.
                std::vector<bool> out(size_t(list.count()), false);
                for (int p : removed) out[size_t(p - 1)] = true;
                list.removeEntries(out);
            }
            QCOMPARE(list.current(), expected);
            QCOMPARE(view.currentIndex().row(), expected - 1);
            const QModelIndex i = view.model()->index(expected - 1, 0);
            QVERIFY(view.viewport()->rect().contains(view.visualRect(i)));
            // Up then Down from the new current entry shows the keys go on from it.
            QTest::keyClick(&view, Qt::Key_Up);
            QCOMPARE(list.current(), expected - 1);
            QTest::keyClick(&view, Qt::Key_Down);
            QCOMPARE(list.current(), expected);
        } else if (behaviour == QLatin1String("divider")) {
            const int column = removed.first();
            QHeaderView *h = view.header();
            // The last pixel of the section, on the divider with the next one.
            const QPoint divider(h->sectionViewportPosition(column) + h->sectionSize(column) - 1, h->height() / 2);
            QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, divider);
            const QString widest = column == 0 ? list.text(178) : list.subItem(77, 1);
            // The widest text shows whole, and the column is as wide as its cells or title ask.
            const int asked = qMax(view.sizeHintForColumn(column), view.header()->sectionSizeHint(column));
            QVERIFY(view.fontMetrics().horizontalAdvance(widest) < view.columnWidth(column));
            QCOMPARE(view.columnWidth(column), asked);
            // The new width is written back to the list in twips.
            QCOMPARE(list.column(column + 1).Width, float(Twips::fromPixelsX(asked, &view)));   // the category keeps it
        } else {
            const bool descending = removed.first() == 1;
            // Column 2 is section 1; "down" is ascending and "up" descending, as the adapter test
            // also shows.
            list.setColumnIcon(2, descending ? QStringLiteral("up") : QStringLiteral("down"));
            // A plain header given the same model, alignment, sizes and indicator, used as the
            // reference image.
            QHeaderView plain(Qt::Horizontal);
            plain.setModel(view.model());
            plain.setDefaultAlignment(view.header()->defaultAlignment());
            plain.setHighlightSections(false);
            plain.setSortIndicatorShown(true);
            plain.setSortIndicator(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            for (int c = 0; c < 2; ++c) plain.resizeSection(c, view.header()->sectionSize(c));
            plain.resize(view.header()->size());
            plain.show();
            QVERIFY(QTest::qWaitForWindowExposed(&plain));
            QCOMPARE(view.header()->height(), plain.sizeHint().height());
            // Both grabs are converted to RGB32 so that a difference in pixel format alone cannot
            // fail the comparison.
            QCOMPARE(view.header()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    void adapterShowsCellsIconsAndWidths()
    {
        KvlListModel list;
        fillList(&list, 2, 3);
        // Entry 2 gets an icon, checked below on view row 1, column 0.
        list.setSmallIcon(2, KvlIcon::Ico);
        list.setColumnIcon(1, QStringLiteral("down"));
        list.setColumnWidth(2, 3000);
        CategoryListView view;
        view.setList(&list);
        const QAbstractItemModel *m = view.model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("v2"));
        QVERIFY(!m->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        // The "down" icon on column 1 reads back as ascending order; a column with no icon gives
        // no value.
        QCOMPARE(m->headerData(0, Qt::Horizontal, KvlTableAdapter::SortArrowRole).toInt(), int(Qt::AscendingOrder));
        QVERIFY(m->headerData(1, Qt::Horizontal, KvlTableAdapter::SortArrowRole).isNull());
        QCOMPARE(view.header()->sectionSize(1), 200);   // 3000 twips at 96 dpi
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
        list.setSubItem(3, 1, QStringLiteral("x"));
        // One setSubItem call emits exactly one dataChanged.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("x"));
        // A width dragged by the user is stored in twips.
        view.header()->resizeSection(0, 80);
        // 80 px × 15 twips per pixel at 96 dpi = 1200 twips.
        QCOMPARE(list.column(1).Width, 1200.0f);
        list.addColumn(0, QString(), QStringLiteral("Prêté"), 900);
        QCOMPARE(m->columnCount(), 3);
        // 900 twips / 15 = 60 px for the added column.
        QCOMPARE(view.header()->sectionSize(2), 60);
    }

    // Entries a plug-in brings have no icon; their rows are as high as rows with one, and the
    // text with its descenders fits above the grid line.
    void rowHeightWithoutIcons()
    {
        KvlListModel avec, sans;
        fillList(&avec, 2, 2);
        sans.addColumn(0, QString(), QStringLiteral("Titre"), 1500);
        sans.beginBulk(2);
        // "gqpy" has descenders, and KvlIcon::None leaves these rows with no icon at all.
        for (int i = 1; i <= 2; ++i) sans.appendRaw({QStringLiteral("gqpy")}, QString(), QString(), KvlIcon::None);
        sans.endBulk();
        CategoryListView v1, v2;
        v1.setList(&avec);
        v2.setList(&sans);
        v1.setGridLines(true);
        v2.setGridLines(true);
        v1.resize(300, 200);
        v2.resize(300, 200);
        v1.show();
        v2.show();
        // Shown together, v2 is exposed last, so waiting on it is enough.
        QVERIFY(QTest::qWaitForWindowExposed(&v2));
        const int h = v2.visualRect(v2.model()->index(1, 0)).height();
        QCOMPARE(h, v1.visualRect(v1.model()->index(1, 0)).height());
        // The iconless row still leaves room for an icon plus 2 px.
        QVERIFY(h >= v2.iconSize().height() + 2);
        // The row is taller than the font, so the descenders stay above the grid line.
        QVERIFY(h > QFontMetrics(v2.font()).height());
    }
};

QTEST_MAIN(TstCategoryWindow)
#include "tst_categorywindow.moc"
