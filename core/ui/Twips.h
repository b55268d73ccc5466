#pragma once
// Window layouts are given in twips; a pixel is logical DPI / 1440 twips (15 twips at 96 DPI).
#include <QRect>

class QWidget;

namespace Twips {

// The logical DPI of the widget's screen (the primary screen without a widget; 96 without any).
double dpiX(const QWidget *w = nullptr);
double dpiY(const QWidget *w = nullptr);

int toPixelsX(double twips, const QWidget *w = nullptr);
int toPixelsY(double twips, const QWidget *w = nullptr);
double fromPixelsX(int pixels, const QWidget *w = nullptr);
double fromPixelsY(int pixels, const QWidget *w = nullptr);

// left, top, width, height in twips -> pixels.
QRect toPixels(double left, double top, double width, double height, const QWidget *w = nullptr);
// Places a control at a rectangle given in twips, in its parent's coordinates.
void place(QWidget *control, double left, double top, double width, double height);
// Moves a control to a left position given in twips, keeping its top.
void moveLeft(QWidget *control, double left);

} // namespace Twips
