#include "LectureClasseur.h"
#include "TexteTableaux.h"
#include "PaquetZip.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

QString FichierIllisible(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return TexteClasseur("cause26", QStringLiteral("le fichier ne peut pas être lu : il n'existe pas"));
    case EISDIR: return TexteClasseur("cause27", QStringLiteral("le fichier ne peut pas être lu : c'est un dossier"));
    case EACCES:
    case EPERM: return TexteClasseur("cause28", QStringLiteral("le fichier ne peut pas être lu : vous n'avez pas le droit de le lire"));
    default: return TexteClasseur("cause29", QStringLiteral("le fichier ne peut pas être lu"));
    }
}

QString FichierIllisible(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) return FichierIllisible(ENOENT);
    if (info.isDir()) return FichierIllisible(EISDIR);
    if (!info.isReadable()) return FichierIllisible(EACCES);
    return FichierIllisible(0);
}

QString LireClasseur(const QString &path, MiseEnTableau &table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return FichierIllisible(path);
    const QByteArray head = f.read(8);
    f.close();
    // An .xlsx workbook is a zip archive; an .xls one a compound document. Anything else (a text
    // file named .xls, an empty file) is no workbook, whatever its name says.
    if (head.startsWith("PK\x03\x04")) {
        // Both zip workbooks: an OpenDocument one holds content.xml, an Office Open XML one its
        // content types.
        PaquetZip pkg;
        const bool ods = pkg.ouvrirFichier(path).isEmpty() && pkg.contient(QStringLiteral("content.xml"))
                         && !pkg.contient(QStringLiteral("[Content_Types].xml"));
        return ods ? LireOds(path, table) : LireXlsx(path, table);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return LireXls(path, table);
    return TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)"));
}
