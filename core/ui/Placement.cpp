#include "Placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

QMargins cadreDe(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

} // namespace

void CentrerSur(QWidget *fenetre, const QWidget *sur)
{
    if (!fenetre) return;
    QScreen *ecran = sur ? sur->screen() : fenetre->screen();
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (!ecran) return;
    const QRect zone = ecran->availableGeometry();
    const QMargins bords = fenetre->isVisible() || !sur ? cadreDe(fenetre) : cadreDe(sur);
    // The window itself, shrunk to fit when its frame would not.
    const QSize place = zone.size().shrunkBy(bords);
    const QSize taille = fenetre->size().boundedTo(place).expandedTo(fenetre->minimumSize().boundedTo(place));
    QRect cadre(QPoint(0, 0), taille.grownBy(bords));
    cadre.moveCenter(sur ? sur->frameGeometry().center() : zone.center());
    cadre.moveLeft(qBound(zone.left(), cadre.left(), qMax(zone.left(), zone.right() - cadre.width() + 1)));
    cadre.moveTop(qBound(zone.top(), cadre.top(), qMax(zone.top(), zone.bottom() - cadre.height() + 1)));
    // A shown window's position is its frame's; one not shown yet is placed by its own area,
    // inside the frame it will get.
    if (fenetre->isVisible()) {
        if (taille != fenetre->size()) fenetre->resize(taille);
        fenetre->move(cadre.topLeft());
    } else fenetre->setGeometry(QRect(cadre.topLeft() + QPoint(bords.left(), bords.top()), taille));
}
