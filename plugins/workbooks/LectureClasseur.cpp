/*
 * Sends a workbook at a path to the reader of its kind and puts each failure into words for the
 * user. LireClasseur first opens the file only to test that it can be read; when it cannot,
 * FichierIllisible(path) tells why from what stands at the path. SorteDuFichier then picks
 * LireXls, LireXlsx or LireOds, and any other kind gets the not-a-workbook cause.
 */
#include "LectureClasseur.h"
#include "TexteTableaux.h"
#include "PaquetZip.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

QString FichierIllisible(int err)
{
    // ENOTDIR reads as a missing file and EPERM as a refusal; any other number, 0 included, gets
    // the plain cause.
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
    // The checks run in this order; a file that passes all three yet failed to open gets the plain
    // cause.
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
    // The readers open the path again themselves.
    f.close();
    switch (SorteDuFichier(path)) {
    case SorteFichier::Xls: return LireXls(path, table, choix);
    case SorteFichier::Xlsx: return LireXlsx(path, table, choix);
    case SorteFichier::Ods: return LireOds(path, table, choix);
    case SorteFichier::Tellico:
    case SorteFichier::Categorie:
    case SorteFichier::Texte:
    case SorteFichier::Autre: break;
    }
    return TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)"));
}

QString MessageA1Vide()
{
    return TexteClasseur("cause62", QStringLiteral("Le tableau doit commencer en cellule A1\n"
                          "La première ligne sera les titres des colonnes\n"
                          "La première colonne doit etre non vide pour toutes les entréees"));
}
