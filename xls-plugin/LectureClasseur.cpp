#include "LectureClasseur.h"
#include "TexteTableaux.h"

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

QString FeuilleAbsente(const ChoixFeuille &choix)
{
    return TexteClasseur("cause63", QStringLiteral("le classeur n'a pas de feuille « %1 »"))
        .arg(choix.nom.isEmpty() ? QString::number(choix.numero) : choix.nom);
}

QString LireClasseur(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return FichierIllisible(path);
    const QByteArray head = f.read(8);
    f.close();
    // An .xlsx workbook is a zip archive; an .xls one a compound document. Anything else (a text
    // file named .xls, an empty file) is no workbook, whatever its name says.
    if (head.startsWith("PK\x03\x04")) return LireXlsx(path, table, choix);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return LireXls(path, table, choix);
    return TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)"));
}

QString MessageA1Vide()
{
    return TexteClasseur("cause62", QStringLiteral("Le tableau doit commencer en cellule A1\n"
                          "La première ligne sera les titres des colonnes\n"
                          "La première colonne doit etre non vide pour toutes les entréees"));
}
