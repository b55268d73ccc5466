/*
 * Converts between twips and pixels using the logical DPI of a widget, else of the primary screen,
 * else 96, and places widgets by rectangles given in twips.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Twips {

namespace {
constexpr double kTwipsPerInch = 1440.0;

double screenDpi(const QWidget *w, bool x)
{
    // A widget's own DPI wins; qGuiApp is null when no QGuiApplication exists, and only then does
    // the fixed 96 apply.
    if (w) return x ? w->logicalDpiX() : w->logicalDpiY();
    if (qGuiApp) {
        if (const QScreen *s = QGuiApplication::primaryScreen())
            return x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    }
    return 96.0;
}
} // namespace

double dpiX(const QWidget *w) { return screenDpi(w, true); }
double dpiY(const QWidget *w) { return screenDpi(w, false); }

// Rounded to the nearest pixel: at 96 DPI, 1440 twips give 96 pixels and 2655 twips give 177.
int toPixelsX(double twips, const QWidget *w) { return int(std::lround(twips * dpiX(w) / kTwipsPerInch)); }
int toPixelsY(double twips, const QWidget *w) { return int(std::lround(twips * dpiY(w) / kTwipsPerInch)); }
double fromPixelsX(int pixels, const QWidget *w) { return pixels * kTwipsPerInch / dpiX(w); }
double fromPixelsY(int pixels, const QWidget *w) { return pixels * kTwipsPerInch / dpiY(w); }

QRect toPixels(double left, double top, double width, double height, const QWidget *w)
{
    return QRect(toPixelsX(left, w), toPixelsY(top, w), toPixelsX(width, w), toPixelsY(height, w));
}

void place(QWidget *control, double left, double top, double width, double height)
{
    // The control's own DPI sets the scale, so a control on another screen gets that screen's
    // size.
    control->setGeometry(toPixels(left, top, width, height, control));
}

void moveLeft(QWidget *control, double left)
{
    control->move(toPixelsX(left, control), control->y());
}

} // namespace Twips
