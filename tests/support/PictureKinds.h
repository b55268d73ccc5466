#pragma once
// Pictures in the kinds today's desktops hold, made by the tests: PNG, WebP and TIFF through
// Qt's writers, SVG as text. A kind whose plug-in is missing is said so, since the package
// recommends them (scripts/install-deps installs them).
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <QtTest>

namespace PictureKinds {

inline void rows()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"png", "webp", "tiff", "svg"}) QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Writes a 40 × 30 picture of that kind; an empty text, or why it could not.
inline QString write(const QString &path, const QString &kind, QColor colour = Qt::red)
{
    if (!QImageReader::supportedImageFormats().contains(kind.toLatin1()))
        return QStringLiteral("no Qt image plug-in reads %1: scripts/install-deps").arg(kind);
    if (kind == QLatin1String("svg")) {
        QFile f(path);
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                               "<rect width=\"40\" height=\"30\" fill=\"" + colour.name().toLatin1() + "\"/></svg>\n";
        return f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size() ? QString() : f.errorString();
    }
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colour);
    QImageWriter writer(path, kind.toLatin1());
    return writer.write(img) ? QString() : writer.errorString();
}

} // namespace PictureKinds
