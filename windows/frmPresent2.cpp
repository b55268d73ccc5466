/*
 * Paints the splash picture once into a pixmap, which a label covering the whole frameless dialog
 * shows. The dialog is clipped to a circle and centred on the screen. A timer then adds Interval
 * to a counter on each tick until the counter passes Limite, and the dialog accepts. Afficher's
 * exec() returns at that point.
 */
#include "frmPresent2.h"
#include "About.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>

namespace {
// Shape1: the oval outline of 5655 × 5655 twips (377 pixels) at the top left corner.
constexpr int Cote = 377;

QPixmap imageDemarrage()
{
    // Cote + 1 pixels a side, so that both pixel 0 and pixel 377 lie inside the picture.
    QPixmap pm(Cote + 1, Cote + 1);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // The same square as the window mask in oval(): (8, 8) to (370, 370).
    const QRectF disque(8, 8, 362, 362);
    QRadialGradient g(disque.center(), disque.width() / 2);
    g.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfc));
    g.setColorAt(0.7, QColor(0x9c, 0xc3, 0xe6));
    g.setColorAt(1.0, QColor(0x1d, 0x4e, 0x89));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x12, 0x33, 0x5c), 6));
    // Shrunk by 3 on each side, which is half the 6-pixel pen, so the pen's outer edge meets the
    // mask's circle and is not cut off.
    p.drawEllipse(disque.adjusted(3, 3, -3, -3));

    const int taille = 128;
    // Centred horizontally: the disc's centre x is 189, so a 128-pixel icon starts at x = 125.
    p.drawPixmap(QRect(int(disque.center().x()) - taille / 2, 70, taille, taille), About::ImageProgramme(taille));

    QFont titre = QApplication::font();
    titre.setPixelSize(44);
    titre.setBold(true);
    p.setFont(titre);
    p.setPen(QColor(0x12, 0x33, 0x5c));
    p.drawText(QRectF(8, 205, 362, 56), Qt::AlignCenter, QStringLiteral("Korvalo"));

    QFont sousTitre = QApplication::font();
    sousTitre.setPixelSize(18);
    p.setFont(sousTitre);
    p.drawText(QRectF(8, 258, 362, 30), Qt::AlignCenter, QStringLiteral("version 2.2"));
    return pm;
}
} // namespace

frmPresent2::frmPresent2(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmPresent2"));
    // The same size as the pixmap, so Image1 fills the window exactly.
    setFixedSize(Cote + 1, Cote + 1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, Cote + 1, Cote + 1);
    Image1->setPixmap(imageDemarrage());

    oval(this);
    m_compteur = 0.0f;

    // Centred on the screen: at start-up the frame's place is not known yet.
    move(screen()->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(Interval);
    connect(Timer1, &QTimer::timeout, this, &frmPresent2::Timer1_Timer);
    Timer1->start();
}

void frmPresent2::oval(QWidget *window)
{
    // Outside the circle the window is neither drawn nor clickable.
    window->setMask(QRegion(8, 8, 370 - 8, 370 - 8, QRegion::Ellipse));
}

void frmPresent2::Timer1_Timer()
{
    // With Interval 5, twenty ticks bring the count to exactly 100, which does not exceed Limite;
    // the next tick reaches 105 and closes the window.
    m_compteur += float(Interval);
    if (m_compteur > Limite) {
        Timer1->stop();
        accept();
    }
}

void frmPresent2::Afficher(QWidget *parent)
{
    // On the stack: the dialog is destroyed as soon as exec() returns.
    frmPresent2 splash(parent);
    splash.exec();
}

#include "moc_frmPresent2.cpp"
