#include "LectureImage.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// The kinds pictures always came in, first in the filter as they always were.
const QStringList &kindsOfOld()
{
    static const QStringList kinds{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                   QStringLiteral("jpeg"), QStringLiteral("jpe")};
    return kinds;
}

} // namespace

const QStringList &ExtensionsImages()
{
    // The plug-ins are found once; they do not change while the program runs.
    static const QStringList kinds = [] {
        QStringList all = kindsOfOld();
        QStringList others;
        for (const QByteArray &format : QImageReader::supportedImageFormats()) {
            const QString kind = QString::fromLatin1(format).toLower();
            if (!all.contains(kind) && !others.contains(kind)) others.append(kind);
        }
        others.sort();
        return all + others;
    }();
    return kinds;
}

QString FiltreImages()
{
    return QStringLiteral("Images|*.") + ExtensionsImages().join(QStringLiteral(";*."));
}

QImage LireImage(const QString &path, const QSize &boite)
{
    // Only plain files: opening a pipe would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize taille = reader.size();   // from the header, without decoding the picture
    if (taille.isValid() && boite.width() > 0 && boite.height() > 0
        && (taille.width() > boite.width() || taille.height() > boite.height()))
        reader.setScaledSize(boite);
    return reader.read();
}

int RefusImageImportee(const QString &source)
{
    const QFileInfo fi(source);
    if (!fi.exists()) return 0;
    if (!fi.isFile()) return 122;
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? 0 : 121;
}
