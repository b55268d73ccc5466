// The category list at work in its window: header clicks, the key table, double clicks and the
// context menus' hook, the picture pane, the cell tool tip, dragging and dropping entries with
// the column-mapping dialog, and copy and paste through the clipboard.
#include "CategoryListView.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "ModalDriver.h"
#include "Options.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Twips.h"
#include "frmDragAndDrop.h"
#include "mClipBoard.h"
#include "EntryCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QProcess>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QMimeData>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>

using EntryFixtures::rows;
using EntryFixtures::selectedPositions;

namespace {

void fill(KvlListModel *l, const QStringList &columns, const QStringList &entries)
{
    for (const QString &c : columns) l->addColumn(0, QString(), c, 1500);
    for (int i = 0; i < entries.size(); ++i) {
        const int pos = l->addEntry(0, QStringLiteral("k%1").arg(i + 1));
        l->setCells(pos, entries[i].split(u'|'));
        l->setSmallIcon(pos, KvlIcon::NoIco);
    }
}

void release(QWidget *w, Qt::MouseButton button)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drop(QWidget *viewport, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // As the platform does it: the drag enters the list, then drops there.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

// Answers the next mapping dialog: moves the source label of row `moveUp` (1-based, 0 none) one
// row up, records the rows, then confirms or cancels.
void answerMapping(QStringList *seen, int moveUp, bool confirm)
{
    onNextModal([=](QWidget *w) {
        auto *d = qobject_cast<frmDragAndDrop *>(w);
        QVERIFY(d);
        for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
            *seen << d->ListView1->topLevelItem(i)->text(0) + u'>' + d->ListView1->topLevelItem(i)->text(1);
        *seen << d->windowTitle();
        if (moveUp > 0) {
            d->ListView1->topLevelItem(moveUp - 1)->setSelected(true);
            d->Toolbar1->actions().first()->trigger();
        }
        (confirm ? d->btOK : d->btAnnuler)->click();
    });
}

bool underX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Puts the real pointer on a point of the list's rows and waits until the list has heard of it
// from the window system (under X the pointer is warped and the X server reports the move). It
// comes from a pixel aside, since a move to where the pointer already is tells nothing.
bool hover(Form1 *f, const QPoint &p)
{
    const QPoint target = f->ListView1->viewport()->mapToGlobal(p);
    const QPoint twips(int(std::lround(Twips::fromPixelsX(p.x(), f))), int(std::lround(Twips::fromPixelsY(p.y(), f))));
    QCursor::setPos(target + QPoint(1, 1));
    // The step aside only has to be seen before the move in: a miss shows in the wait below.
    (void)QTest::qWaitFor([&] { return QCursor::pos() == target + QPoint(1, 1); }, 1000);
    QTest::qWait(20);
    QCursor::setPos(target);
    return QTest::qWaitFor([&] { return QCursor::pos() == target && f->pointeur() == twips; }, 5000);
}

// A click (1) or a wheel step down (5) of the real pointer where it stands: under X through the
// X server, so that whichever window lies under the pointer takes it; offscreen a click only.
void pressAtPointer(QWidget *viewport, int xButton)
{
    if (underX()) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(xButton)}), 0);
        return;
    }
    QCOMPARE(xButton, 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(QCursor::pos()));
}

const QString kText = QStringLiteral("[Korvalo]\r\nA\tB\tC\t/nowhere/\r\na1\tb1\tc1\tp.jpg\r\na2\tb2\tc2\t\r\n");

} // namespace

class TstListEvents : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
    QStringList calls;

    Form1 *newWindow(const QStringList &columns, const QStringList &entries)
    {
        auto *f = frame->nouvelleFenetreCategorie();
        frame->TabsAdd(f->Tag(), QStringLiteral("cat"));
        f->mykvl->setTmpFolder(env->newFolder());
        fill(f->list(), columns, entries);
        f->resize(700, 500);
        return f;
    }

    // The tip shows only over the active window of an active program.
    bool frameActive()
    {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
    }
    void init()
    {
        EcrireOption(QStringLiteral("SizeForm1"), 0);
        frame = nouveauCadre();
        frame->show();
        // The main window set the temp root from the options: each test gets a fresh one here.
        setDossierTemp(env->newFolder());
        calls.clear();
        KvlRoutines &r = Routines();
        r.EditerEntrees = [this](KvlClass *c, bool several, bool nav) {
            calls << QStringLiteral("edit %1 %2").arg(several).arg(nav);
            c->setIlFautSauver(true);   // as the editor does after a change
            return true;
        };
        r.AfficherEntree = [this](KvlListModel *, int pos, const QString &) { calls << QStringLiteral("view %1").arg(pos); };
        r.AjouterEntree = [this](KvlClass *) { calls << QStringLiteral("add"); return true; };
        r.SupprimerEntrees = [this](KvlClass *) { calls << QStringLiteral("delete"); };
        r.MenuClickDroit = [this](QWidget *, const QPoint &) { calls << QStringLiteral("entry menu"); };
        r.MenuClickDroit3 = [this](QWidget *, const QPoint &) { calls << QStringLiteral("category menu"); };
    }
    void cleanup()
    {
        Routines() = KvlRoutines();
        frame.reset();
    }
    void cleanupTestCase() { setDossierTemp(QString()); }

    // ---- header clicks

    void columnClick_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("newKey");
        QTest::addColumn<int>("newOrder");
        QTest::addColumn<QStringList>("icons");
        QTest::newRow("another column") << true << 0 << 0 << 2 << 1 << 0 << QStringList{"", "down"};
        QTest::newRow("another column, descending") << true << 0 << 1 << 2 << 1 << 0 << QStringList{"", "down"};
        QTest::newRow("sort column ascending") << true << 1 << 0 << 2 << 1 << 1 << QStringList{"", "up"};
        QTest::newRow("sort column descending") << true << 1 << 1 << 2 << 1 << 0 << QStringList{"", "down"};
        QTest::newRow("unsorted list, its key") << false << 0 << 0 << 1 << 0 << 1 << QStringList{"up", ""};
    }
    void columnClick()
    {
        QFETCH(bool, sorted);
        QFETCH(int, key);
        QFETCH(int, order);
        QFETCH(int, column);
        Form1 *f = newWindow({"T", "N"}, {"b|2", "a|3", "c|1"});
        KvlListModel *l = f->list();
        l->Sorted = sorted;
        l->SortKey = qint16(key);
        l->SortOrder = order;
        l->setColumnIcon(key + 1, order == 0 ? QStringLiteral("down") : QStringLiteral("up"));
        f->mykvl->setIlFautSauver(false);
        emit f->ListView1->columnClicked(column);
        QVERIFY(l->Sorted);
        QTEST(int(l->SortKey), "newKey");
        QTEST(l->SortOrder, "newOrder");
        QTEST((QStringList{l->column(1).Icon, l->column(2).Icon}), "icons");
        QVERIFY(f->mykvl->IlFautSauver());
    }

    // ---- keys

    void keyTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<bool>("refresh");
        using A = Form1::ActionListe;
        QTest::newRow("Enter, empty") << 13 << 0 << 0 << 0 << int(A::Rien) << false << false;
        QTest::newRow("Enter") << 13 << 0 << 3 << 0 << int(A::Editer) << true << true;
        QTest::newRow("Shift+Enter, selection") << 13 << 1 << 3 << 1 << int(A::Voir) << true << true;
        QTest::newRow("Shift+Enter, none") << 13 << 1 << 3 << 0 << int(A::Rien) << true << true;
        QTest::newRow("Ctrl+Enter") << 13 << 2 << 3 << 1 << int(A::Rien) << true << true;
        QTest::newRow("Delete") << 46 << 0 << 3 << 1 << int(A::Supprimer) << false << true;
        QTest::newRow("Shift+Delete") << 46 << 1 << 0 << 0 << int(A::Supprimer) << false << true;
        QTest::newRow("Ctrl+A") << 65 << 2 << 3 << 0 << int(A::ToutSelectionner) << false << true;
        QTest::newRow("Ctrl+Shift+A") << 65 << 3 << 3 << 0 << int(A::Rien) << false << true;
        QTest::newRow("A") << 65 << 0 << 3 << 0 << int(A::Rien) << false << true;
        QTest::newRow("numpad +") << 107 << 0 << 0 << 0 << int(A::Ajouter) << true << true;
        QTest::newRow("Ctrl+numpad +") << 107 << 2 << 3 << 0 << int(A::Rien) << true << true;
        QTest::newRow("other key") << 0 << 0 << 3 << 1 << int(A::Rien) << false << false;
    }
    void keyTable()
    {
        QFETCH(int, code);
        QFETCH(int, shift);
        QFETCH(int, entries);
        QFETCH(int, selection);
        const Form1::Touche t = Form1::ActionTouche(code, shift, entries, selection);
        QTEST(int(t.action), "action");
        QTEST(t.consommee, "consumed");
        QTEST(t.rafraichir, "refresh");
    }

    // Real key presses on the list reach the routines; Ctrl+A selects every entry, Delete
    // renumbers the keys after the deletion.
    void keysOnTheList()
    {
        Form1 *empty = newWindow({"T"}, {});
        QTest::keyClick(empty->ListView1, Qt::Key_Return);
        QVERIFY(calls.isEmpty());

        Form1 *f = newWindow({"T"}, {"a", "b", "c"});
        KvlListModel *l = f->list();
        l->setSelected(2, true);
        f->mykvl->setIlFautSauver(false);
        QTest::keyClick(f->ListView1, Qt::Key_Return);
        QTest::keyClick(f->ListView1, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClick(f->ListView1, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(f->ListView1, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
        QTest::keyClick(f->ListView1, Qt::Key_Plus);   // the main keyboard's + adds nothing
        QCOMPARE(calls, (QStringList{"edit 1 1", "view 2", "add"}));
        QVERIFY(f->mykvl->IlFautSauver());

        QTest::keyClick(f->ListView1, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(l->selectedCount(), 1);
        QTest::keyClick(f->ListView1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(l->selectedCount(), 3);

        calls.clear();
        l->setKey(1, QStringLiteral("k9"));
        QTest::keyClick(f->ListView1, Qt::Key_Delete);
        QCOMPARE(calls, QStringList{"delete"});
        QCOMPARE(l->key(1), QStringLiteral("k1"));
    }

    // Double clicks act on exactly one selected entry; a right button release shows the entry
    // menu with a selection, the category menu without; the picture pane always the entry menu.
    void clicksAndMenus()
    {
        Form1 *f = newWindow({"T"}, {"a", "b"});
        KvlListModel *l = f->list();
        QWidget *vp = f->ListView1->viewport();
        release(vp, Qt::RightButton);
        QTest::mouseDClick(f->Img, Qt::LeftButton);
        release(f->Img, Qt::RightButton);
        l->setSelected(2, true);
        release(vp, Qt::RightButton);
        release(vp, Qt::LeftButton);
        f->ListView1_DblClick();
        QTest::mouseDClick(f->Img, Qt::LeftButton);
        l->setSelected(1, true);
        f->ListView1_DblClick();
        QTest::mouseDClick(f->Img, Qt::LeftButton);
        QCOMPARE(calls, (QStringList{"category menu", "entry menu", "entry menu", "view 2", "edit 1 1"}));
    }

    // Shift+Enter views the current entry, the one with the focus, among several selected.
    void shiftEnterViewsTheCurrentEntry()
    {
        Form1 *f = newWindow({"T"}, {"a", "b", "c", "d"});
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const auto centre = [&](int pos) { return f->ListView1->visualRect(f->ListView1->model()->index(pos - 1, 0)).center(); };
        QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, {}, centre(3));
        QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
        QTest::mouseClick(f->ListView1->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(4));
        QCOMPARE(selectedPositions(*f->list()), (QList<int>{1, 3, 4}));
        QTest::keyClick(f->ListView1, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(calls, QStringList{"view 4"});
    }

    // A right click below the rows clears the selection before the menu is chosen, so the
    // category menu shows and the selection stays as the menu found it; on a row the entry menu
    // shows with the selection.
    void rightClickBelowTheRows()
    {
        Form1 *f = newWindow({"T"}, {"a", "b", "c"});
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        KvlListModel *l = f->list();
        QStringList seen;
        const auto menu = [&](const char *name) {
            return [&, name](QWidget *, const QPoint &) { seen << QStringLiteral("%1 %2").arg(name).arg(l->selectedCount()); };
        };
        Routines().MenuClickDroit = menu("entry menu");
        Routines().MenuClickDroit3 = menu("category menu");
        CategoryListView *v = f->ListView1;
        const QPoint row2 = v->visualRect(v->model()->index(1, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, row2);
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, row2);
        QCOMPARE(l->selectedCount(), 1);
        const QPoint below(row2.x(), v->viewport()->height() - 3);
        QVERIFY(!v->indexAt(below).isValid());
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, below);
        QCOMPARE(seen, (QStringList{"entry menu 1", "category menu 0"}));
        QCOMPARE(l->selectedCount(), 0);
    }

    // ---- picture pane

    void picturePane_data()
    {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("shown");
        QTest::newRow("present") << "present" << true;
        QTest::newRow("pane off") << "off" << false;
        QTest::newRow("no entry") << "none" << false;
        QTest::newRow("empty tag") << "notag" << false;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("not a bare name") << "path" << false;
    }
    void picturePane()
    {
        QFETCH(QString, kase);
        Form1 *f = newWindow({"T"}, kase == QLatin1String("none") ? QStringList() : QStringList{"a"});
        const QString folder = f->mykvl->TmpFolder();
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(folder + QStringLiteral("p.bmp"), "BMP"));
        const QString elsewhere = env->newFolder();
        QVERIFY(img.save(elsewhere + QStringLiteral("q.bmp"), "BMP"));
        if (f->list()->count() > 0) {
            const QString tag = kase == QLatin1String("notag")     ? QString()
                                : kase == QLatin1String("missing") ? QStringLiteral("gone.bmp")
                                : kase == QLatin1String("path")    ? QStringLiteral("../") + QDir(elsewhere).dirName() + QStringLiteral("/q.bmp")
                                                                   : QStringLiteral("p.bmp");
            f->list()->setTag(1, tag);
        }
        f->mAfficherImages->setChecked(kase != QLatin1String("off"));
        f->Img->setPixmap(QPixmap::fromImage(img));   // whatever the pane showed before
        f->AfficheImageEnCours(1);
        QTEST(!f->Img->pixmap().isNull(), "shown");
    }

    // The picture of an entry deleted with nothing selected after it leaves the pane; deleting
    // another entry leaves it.
    void pictureGoesWithItsEntry()
    {
        Form1 *f = newWindow({"T"}, {"a", "b", "c"});
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(f->mykvl->TmpFolder() + QStringLiteral("p.bmp"), "BMP"));
        f->list()->setTag(2, QStringLiteral("p.bmp"));
        f->mAfficherImages->setChecked(true);
        f->list()->setSelected(2, true);
        f->RedrawAll(false);
        QVERIFY(!f->Img->pixmap().isNull());
        f->list()->selectAll(false);
        f->list()->removeEntry(3);
        f->RedrawAll(false);
        QVERIFY(!f->Img->pixmap().isNull());
        f->list()->removeEntry(2);
        f->RedrawAll(false);
        QVERIFY(f->Img->pixmap().isNull());
    }

    // ---- cell tool tip

    void toolTip_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("spare");   // column width less the text's width, in pixels
        QTest::addColumn<bool>("shown");
        QTest::newRow("as wide as its column") << 1 << "un texte assez long" << 0 << false;
        QTest::newRow("one pixel wider") << 1 << "un texte assez long" << -1 << true;
        QTest::newRow("narrower") << 1 << "court" << 5 << false;
        QTest::newRow("empty cell") << 1 << "" << -20 << false;
        // The first column's icon takes room from the text beside it.
        QTest::newRow("first column, cut short by the icon") << 0 << "un texte assez long" << 0 << true;
        QTest::newRow("first column, room beside the icon") << 0 << "un texte assez long" << 60 << false;
    }
    void toolTip()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, spare);
        Form1 *f = newWindow({"T", "N"}, {column == 0 ? text + QStringLiteral("|x") : QStringLiteral("x|") + text});
        QVERIFY(frameActive());
        const int tx = int(std::lround(1440.0 / Twips::dpiX(f)));
        const int px = QFontMetrics(f->ListView1->font()).horizontalAdvance(text);
        f->list()->setColumnWidth(column + 1, float((qMax(1, px + spare)) * tx));
        const QRect cell = f->ListView1->visualRect(f->ListView1->model()->index(0, column));
        QVERIFY(hover(f, cell.center()));
        f->ToolTipTimer_Timer();
        QTEST(f->myToolTipText->isVisible(), "shown");
        if (!f->myToolTipText->isVisible()) return;
        QCOMPARE(f->myToolTipText->toPlainText(), text);
        f->ToolTipTimer_Timer();   // stays while the pointer does not move
        QVERIFY(f->myToolTipText->isVisible());
        f->ListView1_MouseMove(cell.center());
        QVERIFY(!f->myToolTipText->isVisible());
    }

    // The tip in a narrow column is a box sized to its text, on one line, not the column's
    // width; it never takes the mouse: a double click on it reaches the list's row under it.
    void toolTipSizedToItsText()
    {
        const QString text = QStringLiteral("un texte assez long pour ne pas tenir dans sa colonne");
        Form1 *f = newWindow({"T", "N"}, {QStringLiteral("x|") + text, QStringLiteral("y|z")});
        QVERIFY(frameActive());
        f->list()->setColumnWidth(2, 600.0f);   // 40 pixels
        const QRect cell = f->ListView1->visualRect(f->ListView1->model()->index(0, 1));
        QVERIFY(hover(f, cell.center()));
        f->ToolTipTimer_Timer();
        QTextEdit *tip = f->myToolTipText;
        QVERIFY(tip->isVisible());
        const QFontMetrics fm(tip->font());
        QVERIFY(tip->width() > fm.horizontalAdvance(text));
        QVERIFY(tip->height() < 2 * fm.lineSpacing() + 2 * tip->frameWidth() + 2 * tip->document()->documentMargin());

        const QPoint onTip = tip->mapToGlobal(QPoint(8, tip->height() / 2));
        QWindow *window = frame->windowHandle();
        QVERIFY(window);
        QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(onTip));
        QCOMPARE(calls, QStringList{"view 2"});   // the tip lies below its own row
    }

    // A tip shown after another cell's tip holds its own whole text on one line, whatever size
    // the last one had: short then long, long then short, and so on, as a user's pointer goes.
    void toolTipWholeTextAfterAnotherCell()
    {
        const QStringList texts{QStringLiteral("La Valse à mille temps"),
                                QStringLiteral("The"),
                                QStringLiteral("Les Feuilles mortes, version intégrale de 1962 enregistrée en public"),
                                QStringLiteral("Ne me quitte pas"),
                                QStringLiteral("The Köln Concert, Part I, Part IIa, Part IIb, Part IIc"),
                                QStringLiteral("Amsterdam"),
                                QStringLiteral("La Valse à mille temps")};
        QStringList entries;
        for (const QString &t : texts) entries << QStringLiteral("x|") + t;
        Form1 *f = newWindow({"T", "Titre"}, entries);
        f->list()->setColumnWidth(2, 120.0f);   // 8 pixels: every text is cut
        QVERIFY(frameActive());
        QTextEdit *tip = f->myToolTipText;
        for (int i = 0; i < int(texts.size()); ++i) {
            const QRect cell = f->ListView1->visualRect(f->ListView1->model()->index(i, 1));
            QVERIFY(hover(f, cell.center()));
            f->ToolTipTimer_Timer();
            QVERIFY2(tip->isVisible(), qPrintable(texts[i]));
            QTest::qWait(50);   // what the window system does with the shown tip arrives now
            QCOMPARE(tip->toPlainText(), texts[i]);
            // The whole text on one line, with no scroll bar: nothing of it is cut.
            QVERIFY2(!tip->verticalScrollBar()->isVisible(), qPrintable(texts[i]));
            const QTextLayout *layout = tip->document()->firstBlock().layout();
            QVERIFY(layout);
            QCOMPARE(layout->lineCount(), 1);
            QVERIFY2(tip->document()->size().height() <= tip->viewport()->height() + 1, qPrintable(texts[i]));
            const QFontMetrics fm(tip->font());
            QVERIFY2(tip->viewport()->width() >= fm.horizontalAdvance(texts[i]), qPrintable(texts[i]));
            QVERIFY2(tip->width() < fm.horizontalAdvance(texts[i]) + 40, qPrintable(texts[i]));   // sized to it
        }
    }

    // Hovering a cut-off cell, on its text or on its row's icon, shows the tip and leaves the
    // pointer to the list: the tip lies beside the row, not under the pointer, so the window
    // system gives the list no Leave, and a click or the wheel where the pointer is reaches it.
    void toolTipLeavesThePointerToTheList_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("onIcon");
        QTest::newRow("first column, on the text") << 0 << false;
        QTest::newRow("first column, on the icon") << 0 << true;
        QTest::newRow("another column") << 1 << false;
    }
    void toolTipLeavesThePointerToTheList()
    {
        QFETCH(int, column);
        QFETCH(bool, onIcon);
        QStringList entries;
        for (int i = 1; i <= 60; ++i) entries << QStringLiteral("Bob Marley & The Wailers %1|Catch a Fire, deluxe edition %1").arg(i);
        Form1 *f = newWindow({"Artiste", "Album"}, entries);
        f->list()->setColumnWidth(1, 1500.0f);
        f->list()->setColumnWidth(2, 1500.0f);
        QVERIFY(frameActive());
        const QModelIndex index = f->ListView1->model()->index(4, column);
        const QRect cell = f->ListView1->visualRect(index);
        QVERIFY(hover(f, onIcon ? QPoint(cell.left() + 8, cell.center().y()) : cell.center()));
        f->ToolTipTimer_Timer();
        QTextEdit *tip = f->myToolTipText;
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->toPlainText(), f->list()->cell(5, column));
        QTest::qWait(300);   // whatever the window system says of the new window arrives now
        QVERIFY(tip->isVisible());
        const QRect row(f->ListView1->viewport()->mapToGlobal(QPoint(0, cell.top())),
                        QSize(f->ListView1->viewport()->width(), cell.height()));
        QVERIFY(!tip->geometry().intersects(row));
        QVERIFY(!tip->geometry().contains(QCursor::pos()));

        pressAtPointer(f->ListView1->viewport(), 1);
        QTRY_COMPARE(selectedPositions(*f->list()), QList<int>{5});
        if (!underX()) return;
        pressAtPointer(f->ListView1->viewport(), 5);
        QTRY_VERIFY(f->ListView1->verticalScrollBar()->value() > 0);
    }

    // A window opened again under a pointer that has not moved since, below its rows, shows no
    // tip for the cell where no pointer is: a tip needs the pointer over its cell.
    void noTipWhereThePointerIsNot()
    {
        const QStringList entries{QStringLiteral("Georges Brassens et ses amis|Le Gorille"),
                                  QStringLiteral("Barbara|Le Soleil noir")};
        Form1 *f = newWindow({"Artiste", "Album"}, entries);
        f->list()->setColumnWidth(1, 900.0f);
        QVERIFY(frameActive());
        const QRect last = f->ListView1->visualRect(f->ListView1->model()->index(1, 0));
        QVERIFY(hover(f, QPoint(20, last.bottom() + 40)));
        const QRect place = f->geometry();
        const QPointer<Form1> closing(f);
        f->close();
        QTRY_VERIFY(!closing || !closing->isVisible());

        Form1 *again = newWindow({"Artiste", "Album"}, entries);
        again->list()->setColumnWidth(1, 900.0f);
        again->setGeometry(place);
        frame->findChild<QMdiArea *>()->setActiveSubWindow(again);
        QVERIFY(frameActive());
        QTest::qWait(100);
        again->ToolTipTimer_Timer();
        QVERIFY(!again->myToolTipText->isVisible());
    }

    // The tip goes when the list scrolls, sorts or changes, when the pointer leaves the list,
    // and when the window is no longer the active one.
    void toolTipHides_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("scroll") << "scroll";
        QTest::newRow("sideways scroll") << "sideways";
        QTest::newRow("sort") << "sort";
        QTest::newRow("entry changed") << "change";
        QTest::newRow("entry removed") << "remove";
        QTest::newRow("pointer leaves") << "leave";
        QTest::newRow("another window active") << "window";
        QTest::newRow("category window moved") << "move";
        QTest::newRow("main window moved") << "frame";
        QTest::newRow("a window over the pointer") << "covered";
    }
    void toolTipHides()
    {
        QFETCH(QString, how);
        QStringList entries;
        for (int i = 1; i <= 100; ++i) entries << QStringLiteral("un texte bien trop long pour sa colonne %1|x%1").arg(i);
        Form1 *f = newWindow({"T", "N"}, entries);
        f->list()->setColumnWidth(1, 600.0f);
        f->list()->setColumnWidth(2, 12000.0f);   // wider than the window: the list scrolls sideways
        QVERIFY(frameActive());
        QVERIFY(hover(f, f->ListView1->visualRect(f->ListView1->model()->index(0, 0)).center()));
        f->ToolTipTimer_Timer();
        QVERIFY(f->myToolTipText->isVisible());
        QWidget cover;
        if (how == QLatin1String("scroll")) {
            f->ListView1->verticalScrollBar()->setValue(5);
        } else if (how == QLatin1String("sideways")) {
            f->ListView1->horizontalScrollBar()->setValue(30);
        } else if (how == QLatin1String("sort")) {
            f->list()->sortBy(1, 1);
        } else if (how == QLatin1String("change")) {
            f->list()->setText(1, QStringLiteral("autre"));
        } else if (how == QLatin1String("remove")) {
            f->list()->removeEntry(50);
        } else if (how == QLatin1String("leave")) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(f->ListView1->viewport(), &leave);
        } else if (how == QLatin1String("window")) {
            Form1 *other = newWindow({"T"}, {"a"});
            frame->findChild<QMdiArea *>()->setActiveSubWindow(other);
        } else if (how == QLatin1String("move")) {
            f->move(f->pos() + QPoint(15, 10));
        } else if (how == QLatin1String("frame")) {
            frame->move(frame->pos() + QPoint(15, 10));
        } else {
            cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            cover.setAttribute(Qt::WA_ShowWithoutActivating);
            cover.setGeometry(QRect(QCursor::pos() - QPoint(20, 20), QSize(40, 40)));
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
            QTRY_COMPARE(QApplication::widgetAt(QCursor::pos()), &cover);
            f->ToolTipTimer_Timer();
        }
        QTRY_VERIFY(!f->myToolTipText->isVisible());
    }

    // The timer follows option showInfobulles at each focus of the list; it runs from the start.
    void toolTipOption()
    {
        Form1 *f = newWindow({"T"}, {"a"});
        QVERIFY(f->ToolTipTimer->isActive());
        EcrireOption(QStringLiteral("showInfobulles"), 0);
        f->ListView1_GotFocus();
        QVERIFY(!f->ToolTipTimer->isActive());
        EcrireOption(QStringLiteral("showInfobulles"), 1);
        f->ListView1_GotFocus();
        QVERIFY(f->ToolTipTimer->isActive());
    }

    // ---- drag and drop

    // Entries of a category A, B, C dropped on one with A, B: three rows, C against "<perdu>";
    // C moved up takes B's place. Entries come without key or picture, selected beside the
    // earlier selection, and the category is marked changed. A cancel adds nothing.
    void dropWithMapping()
    {
        Form1 *f = newWindow({"A", "B"}, {"old|x"});
        KvlListModel *l = f->list();
        l->setSelected(1, true);
        f->mykvl->setIlFautSauver(false);
        QStringList seen;
        answerMapping(&seen, 0, false);
        drop(f->ListView1->viewport(), kText);
        QTRY_VERIFY(!seen.isEmpty());
        QCOMPARE(seen, (QStringList{"(1)A>(1)A", "(2)B>(2)B", "(3)C><perdu>", "Drag And Drop"}));
        QTest::qWait(20);
        QCOMPARE(l->count(), 1);
        QVERIFY(!f->mykvl->IlFautSauver());

        seen.clear();
        answerMapping(&seen, 3, true);
        drop(f->ListView1->viewport(), kText);
        QTRY_COMPARE(l->count(), 3);
        QCOMPARE(rows(*l), (QStringList{"old|x", "a1|c1", "a2|c2"}));
        QCOMPARE(l->tag(2), QString());
        QCOMPARE(l->key(2), QString());
        QCOMPARE(l->smallIconKey(2), QStringLiteral("noico"));
        QCOMPARE(selectedPositions(*l), (QList<int>{1, 2, 3}));
        QVERIFY(f->mykvl->IlFautSauver());
    }

    // Dropped "Pistes" cannot be moved opposite the lent column: the move passes over its row,
    // which keeps "<vide>", and no dropped entry looks lent.
    void dropNeverWritesTheLentColumn()
    {
        Form1 *f = newWindow({"Titre", "Prêté", "Pistes"}, {});
        KvlListModel *l = f->list();
        QStringList seen;
        answerMapping(&seen, 3, true);
        drop(f->ListView1->viewport(), QStringLiteral("[Korvalo]\r\nTitre\tPistes\t/x/\r\nAbbey Road\t12\t\r\n"));
        QTRY_COMPARE(l->count(), 1);
        QCOMPARE(seen.mid(0, 3), (QStringList{"(1)Titre>(1)Titre", "<vide>>(2)Prêté", "(2)Pistes>(3)Pistes"}));
        QCOMPARE(rows(*l), (QStringList{"12||Abbey Road"}));
    }

    // A drag starts only with a selection and marks its window; a drop there, or of text that is
    // not transfer text, does nothing; on another window it adds the entries; a drop that adds
    // nothing leaves the category unchanged.
    void dragBetweenWindows()
    {
        Form1 *source = newWindow({"A"}, {"s1", "s2"});
        Form1 *target = newWindow({"A"}, {});
        QVERIFY(!source->ListView1_OLEStartDrag());
        source->list()->setSelected(2, true);
        std::unique_ptr<QMimeData> data(source->ListView1_OLEStartDrag());
        QVERIFY(data);
        QCOMPARE(source->ListView1->property("Tag").toString(), QStringLiteral("SourceDrag"));
        drop(source->ListView1->viewport(), data->text());
        drop(target->ListView1->viewport(), QStringLiteral("s1\ts2"));
        QTest::qWait(30);
        QVERIFY(!QApplication::activeModalWidget());

        QStringList seen;
        answerMapping(&seen, 0, true);
        drop(target->ListView1->viewport(), data->text());
        QTRY_COMPARE(target->list()->count(), 1);
        QCOMPARE(target->list()->text(1), QStringLiteral("s2"));
        QVERIFY(target->mykvl->IlFautSauver());
        QCOMPARE(source->list()->count(), 2);
        source->ListView1_OLECompleteDrag();
        QVERIFY(source->ListView1->property("Tag").toString().isEmpty());

        Form1 *other = newWindow({"A"}, {});
        other->mykvl->setIlFautSauver(false);
        seen.clear();
        answerMapping(&seen, 0, true);
        drop(other->ListView1->viewport(), QStringLiteral("[Korvalo]\r\nA\t/x/\r\n"));
        QTRY_VERIFY(!seen.isEmpty());
        QTest::qWait(20);
        QCOMPARE(other->list()->count(), 0);
        QVERIFY(!other->mykvl->IlFautSauver());
    }

    // Moving rows: the first row does not go up, the last not down, nothing moves without a
    // selection; a move swaps source labels only and the selection follows.
    void mappingDialogMoves()
    {
        frmDragAndDrop d;
        d.AjouteLignes(LignesMappage({"A", "B", "C"}, {"X", "Y"}));
        struct Step { int select; const char *key; QStringList departs; int selectedAfter; };
        const QStringList start{"(1)A", "(2)B", "(3)C"};
        const Step steps[] = {
            {0, "up", start, 0},
            {0, "down", start, 0},
            {1, "up", start, 1},
            {3, "down", start, 3},
            {3, "up", {"(1)A", "(3)C", "(2)B"}, 2},
            {2, "down", start, 3},
        };
        for (const Step &s : steps) {
            d.ListView1->clearSelection();
            if (s.select) d.ListView1->topLevelItem(s.select - 1)->setSelected(true);
            d.Toolbar1_ButtonClick(QLatin1String(s.key));
            QCOMPARE(d.Departs(), s.departs);
            int sel = 0;
            for (int i = 0; i < 3; ++i)
                if (d.ListView1->topLevelItem(i)->isSelected()) sel = i + 1;
            QCOMPARE(sel, s.selectedAfter);
        }
        QCOMPARE(d.ListView1->topLevelItem(2)->text(1), QStringLiteral("<perdu>"));
    }

    // Dropped or pasted entries are selected and the first of them is brought into sight, in a
    // long list, sorted or not.
    void addedEntriesComeIntoSight_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("drop") << false << false;
        QTest::newRow("drop, sorted list") << false << true;
        QTest::newRow("paste") << true << false;
        QTest::newRow("paste, sorted list") << true << true;
    }
    void addedEntriesComeIntoSight()
    {
        QFETCH(bool, paste);
        QFETCH(bool, sorted);
        QStringList entries;
        for (int i = 1; i <= 300; ++i) entries << QStringLiteral("m%1|b|c").arg(i, 3, 10, QLatin1Char('0'));
        Form1 *f = newWindow({"A", "B", "C"}, entries);
        KvlListModel *l = f->list();
        if (sorted) l->setSorted(true);
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // In the sorted list the entries go to their place after "m150", far below the rows in sight.
        const QString text = sorted ? QStringLiteral("[Korvalo]\r\nA\tB\tC\t/nowhere/\r\nm150a\tb1\tc1\t\r\nm150b\tb2\tc2\t\r\n")
                                    : kText;
        QStringList seen;
        answerMapping(&seen, 0, true);
        if (paste) {
            QApplication::clipboard()->setText(text);
            QVERIFY(CollerEntrees(l, f->mykvl->TmpFolder(), 1, {}));
        } else {
            drop(f->ListView1->viewport(), text);
        }
        QTRY_COMPARE(l->count(), 302);
        const int first = sorted ? 151 : 301;
        QCOMPARE(selectedPositions(*l), (QList<int>{first, first + 1}));
        QCOMPARE(l->current(), first);
        CategoryListView *v = f->ListView1;
        QVERIFY(v->viewport()->rect().contains(v->visualRect(v->model()->index(first - 1, 0))));
    }

    // Ctrl+R measures the titles with the list's font, the one the options give the window.
    void fitColumnsWithTheListFont()
    {
        EcrireOption(QStringLiteral("FontSize"), QStringLiteral("20"));
        const auto usual = qScopeGuard([] { EcrireOption(QStringLiteral("FontSize"), QStringLiteral("8.25")); });
        Form1 *f = newWindow({"Un titre assez long", "B"}, {"a|b"});
        f->RedrawAll(true);
        const QFont listFont = f->ListView1->font();
        QCOMPARE(listFont.pointSizeF(), 20.0);
        AjustColListView(f->ListView1, f);
        const int title = QFontMetrics(listFont).horizontalAdvance(QStringLiteral("Un titre assez long"));
        QCOMPARE(f->ListView1->columnWidth(0), Twips::toPixelsX(Twips::fromPixelsX(title, f) + 550, f->ListView1));
    }

    // ---- clipboard

    // Copy with nothing selected says so and leaves the clipboard; a paste goes through the
    // mapping dialog captioned "Coller"; a picture clash answered "keep", then "rename", takes
    // the counter-prefixed name; a cancel pastes nothing; a foreign text, or one without
    // entries, pastes nothing and says to copy entries first.
    void copyAndPaste()
    {
        ScriptedQuestions q;
        const QString from = DossierTemp() + QStringLiteral("cat1/"), to = DossierTemp() + QStringLiteral("cat2/");
        QDir().mkpath(from);
        QDir().mkpath(to);
        QVERIFY(TestFiles::writeAll(from + QStringLiteral("p.jpg"), "new"));
        QVERIFY(TestFiles::writeAll(to + QStringLiteral("p.jpg"), "old"));
        KvlListModel src, dst;
        fill(&src, {"A", "B"}, {"a|b", "c|d"});
        fill(&dst, {"A"}, {"z"});
        src.setTag(2, QStringLiteral("p.jpg"));

        QApplication::clipboard()->setText(QStringLiteral("before"));
        CopierEntrees(&src, from);
        QCOMPARE(q.texts(QStringLiteral("message")), QStringList{"Rien n'a ete copié !"});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(!CollerEntrees(&dst, to, 1, {}));   // not transfer text: no dialog
        QApplication::clipboard()->setText(QStringLiteral("[Korvalo]\r\nA\tB\t") + from + QStringLiteral("\r\n"));
        QVERIFY(!CollerEntrees(&dst, to, 1, {}));
        const QString copierDabord = QStringLiteral("Copiez d'abord les entrées à coller (Ctrl+C), puis recommencez le collage");
        QCOMPARE(q.texts(QStringLiteral("message")), (QStringList{"Rien n'a ete copié !", copierDabord, copierDabord}));

        src.selectAll(true);
        CopierEntrees(&src, from);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("[Korvalo]\r\nA\tB\t") + from));
        QStringList seen;
        answerMapping(&seen, 0, false);
        QVERIFY(!CollerEntrees(&dst, to, 1, {}));
        QCOMPARE(dst.count(), 1);

        QStringList replaceAsked;
        const DemandeRemplacement keepOld = [&](const QString &existing, const QString &) {
            replaceAsked << QFileInfo(existing).fileName();
            return false;
        };
        q.messageAnswers.enqueue(6);
        seen.clear();
        answerMapping(&seen, 0, true);
        QVERIFY(CollerEntrees(&dst, to, 2, keepOld));
        QCOMPARE(seen.last(), QStringLiteral("Coller"));
        QCOMPARE(seen.first(), QStringLiteral("(1)A>(1)A"));
        QCOMPARE(rows(dst), (QStringList{"z", "a", "a", "c", "c"}));
        QCOMPARE(replaceAsked, QStringList{"p.jpg"});
        QCOMPARE(q.texts(QStringLiteral("message")).last(), QStringLiteral("Voulez vous que l'image a ajouter soit renomée?"));
        QCOMPARE(dst.tag(4), QStringLiteral("0p.jpg"));
        QCOMPARE(dst.tag(5), QStringLiteral("0p.jpg"));
        QCOMPARE(TestFiles::readAll(to + QStringLiteral("0p.jpg")), QByteArray("new"));
        QCOMPARE(TestFiles::readAll(to + QStringLiteral("p.jpg")), QByteArray("old"));
        QCOMPARE(selectedPositions(dst), (QList<int>{2, 4}));
    }
};

QTEST_MAIN(TstListEvents)
#include "tst_listevents.moc"
