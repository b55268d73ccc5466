#include "LectureImage.h"

#include <QFileInfo>
#include <QImageReader>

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
