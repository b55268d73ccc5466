#pragma once
// The window menu's arrangements of the category windows inside the frame, and minimising or
// restoring every window of the program but the frame.
#include <QList>
#include <QRect>

class QMdiArea;
class QWidget;

namespace ArrangerFenetres {

// n tiles filling area: stacked one above the other (horizontal) or side by side (vertical);
// the last tile takes what the division leaves.
QList<QRect> Tuiles(const QRect &area, int n, bool horizontale);

void Cascade(QMdiArea *area);
// Every sub-window that is not minimised gets a tile.
void Mosaique(QMdiArea *area, bool horizontale);
// Minimised sub-windows lined up along the bottom edge, left to right.
void ArrangerIcones(QMdiArea *area);
// Every window of the program except the frame: the category windows and any other open
// top-level window (the tip of the day, the comparison window).
void MinimiserTout(QWidget *frame, QMdiArea *area, bool minimiser);

} // namespace ArrangerFenetres
