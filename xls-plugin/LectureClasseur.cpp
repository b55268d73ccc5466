#include "LectureClasseur.h"

#include <QFile>

QString LireClasseur(const QString &path, MiseEnTableau &table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("le fichier ne peut pas être lu (%1)").arg(f.errorString());
    const QByteArray head = f.read(8);
    f.close();
    // An .xlsx workbook is a zip archive; an .xls one a compound document.
    if (head.startsWith("PK\x03\x04")) return LireXlsx(path, table);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return LireXls(path, table);
    return QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)");
}
