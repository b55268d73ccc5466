#pragma once
// Where a window of its own (not a dialog, which the platform centres on its parent) opens:
// centred on the window it belongs to, and wholly on that window's screen, title bar and
// borders included.
class QWidget;

// Moves (and, when it is larger than the screen's free area, shrinks) `fenetre`, which is not
// shown yet or already is, so that its frame is centred on `sur`'s and lies inside the free
// area of `sur`'s screen. Without `sur`, the screen's centre. The frame of a window not yet
// shown is taken as wide as `sur`'s, both being framed by the same window manager.
void CentrerSur(QWidget *fenetre, const QWidget *sur);
