/*
 * Places the frame's MDI sub-windows: it cascades them, tiles the visible non-minimised ones into
 * strips computed by Tuiles, lines minimised ones up along the bottom edge, and minimises or
 * restores every sub-window along with the other top-level windows. Every entry point returns at
 * once on a null area except MinimiserTout, which still handles the top-level windows.
 */
#include "ArrangerFenetres.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace ArrangerFenetres {

QList<QRect> Tuiles(const QRect &area, int n, bool horizontale)
{
    QList<QRect> out;
    if (n <= 0 || area.isEmpty()) return out;
    const int total = horizontale ? area.height() : area.width();
    // Integer division: for a total of 100 and n of 3, pas is 33, tiles start at 0, 33 and 66, and
    // the last one is 34 long.
    const int pas = total / n;
    for (int i = 0; i < n; ++i) {
        const int debut = i * pas;
        const int taille = i == n - 1 ? total - debut : pas;
        out.append(horizontale ? QRect(area.left(), area.top() + debut, area.width(), taille)
                               : QRect(area.left() + debut, area.top(), taille, area.height()));
    }
    return out;
}

void Cascade(QMdiArea *area)
{
    if (area) area->cascadeSubWindows();
}

void Mosaique(QMdiArea *area, bool horizontale)
{
    if (!area) return;
    QList<QMdiSubWindow *> fenetres;
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized()) fenetres.append(w);
    // Tiles follow creation order, not stacking order.
    const QList<QRect> tuiles = Tuiles(area->viewport()->rect(), int(fenetres.size()), horizontale);
    for (int i = 0; i < tuiles.size(); ++i) {
        QMdiSubWindow *w = fenetres.at(i);
        // A maximised window is restored first so it takes its tile instead of staying maximised.
        if (w->isMaximized()) w->showNormal();
        w->setGeometry(tuiles.at(i));
    }
}

void ArrangerIcones(QMdiArea *area)
{
    if (!area) return;
    const QRect zone = area->viewport()->rect();
    int x = zone.left();
    int y = zone.bottom();
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize s = w->size();
        // A new row starts only when the current row already holds a window, so a window wider
        // than the area still gets a place.
        if (x > zone.left() && x + s.width() > zone.right()) {
            x = zone.left();
            y -= s.height();
        }
        // Puts the window's bottom edge on the row's line y; the next row then sits one window
        // height higher.
        w->move(x, y - s.height() + 1);
        x += s.width();
    }
}

void MinimiserTout(QWidget *frame, QMdiArea *area, bool minimiser)
{
    const auto appliquer = [minimiser](QWidget *w) {
        if (minimiser) w->showMinimized();
        else w->showNormal();
    };
    if (area) {
        // The area maximises the next window whenever a maximised one is minimised: not while
        // every one of them goes down.
        const bool maximiseSuivante = !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        if (minimiser) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
        for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder)) appliquer(w);
        // The option is put back only if it was off before, leaving any earlier setting as it was.
        if (minimiser && maximiseSuivante) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Menus, popups, tooltips, hidden windows and the frame itself are left alone.
        if (w == frame || !w->isVisible() || qobject_cast<QMenu *>(w) || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip)
            continue;
        appliquer(w);
    }
}

} // namespace ArrangerFenetres
