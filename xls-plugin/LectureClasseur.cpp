#include "LectureClasseur.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Why a file cannot be opened, in words for the user (the platform's own texts are English).
QString illisible(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("le fichier ne peut pas être lu : il n'existe pas");
    if (info.isDir()) return QStringLiteral("le fichier ne peut pas être lu : c'est un dossier");
    if (!info.isReadable()) return QStringLiteral("le fichier ne peut pas être lu : vous n'avez pas le droit de le lire");
    return QStringLiteral("le fichier ne peut pas être lu");
}

} // namespace

QString LireClasseur(const QString &path, MiseEnTableau &table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return illisible(path);
    const QByteArray head = f.read(8);
    f.close();
    // An .xlsx workbook is a zip archive; an .xls one a compound document. Anything else (a text
    // file named .xls, an empty file) is no workbook, whatever its name says.
    if (head.startsWith("PK\x03\x04")) return LireXlsx(path, table);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return LireXls(path, table);
    return QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)");
}
