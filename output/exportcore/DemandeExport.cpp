/*
 * Builds one export request: pourCategorie reads the category with every column chosen, appliquer
 * lays the chooser's answer over it, setChemin adds the save dialog's path, and the rest turns
 * 1-based positions into the list's rows and cells.
 */
#include "DemandeExport.h"
#include "ColonnePretee.h"

#include "Helpers.h"
#include "KvlClass.h"

DemandeExport DemandeExport::pourCategorie(const KvlClass &category)
{
    DemandeExport d;
    d.liste = category.MyLV();
    d.nom = category.filename();
    d.dossierTravail = category.TmpFolder().isEmpty() ? QString() : AjouteBackslash(category.TmpFolder());
    d.colonnes.assign(size_t(d.nombreColonnes()), true);
    return d;
}

void DemandeExport::appliquer(const ChoixExport &choix)
{
    // Every column starts unchosen, so with 3 columns and a chooser answer of 2 rows, column 3
    // stays off; rows beyond the column count are ignored.
    colonnes.assign(size_t(nombreColonnes()), false);
    for (qsizetype r = 0; r < choix.lignes.size() && r < qsizetype(colonnes.size()); ++r)
        colonnes[size_t(r)] = choix.lignes.at(r);
    selectionUniquement = choix.check1;
    voirResultat = choix.check2;
    numeroter = choix.check3;
}

void DemandeExport::setChemin(const QString &path)
{
    chemin = path;
    titreFichier = NomFichier(path);
    // For "C:/a/b.htm", titreFichier is "b.htm" and dossier "C:/a/".
    dossier = path.left(path.size() - titreFichier.size());
}

int DemandeExport::total() const
{
    return liste ? liste->count() : 0;
}

int DemandeExport::nombreColonnes() const
{
    return liste ? liste->columnCount() : 0;
}

QList<int> DemandeExport::lignes() const
{
    QList<int> out;
    if (!liste) return out;
    const int m = total();
    out.reserve(selectionUniquement ? liste->selectedCount() : m);
    for (int i = 1; i <= m; ++i)
        if (!selectionUniquement || liste->isSelected(i)) out.append(i);
    return out;
}

QList<int> DemandeExport::colonnesChoisies() const
{
    QList<int> out;
    const int n = nombreColonnes();
    for (int k = 1; k <= n; ++k)
        if (estChoisie(k)) out.append(k);
    return out;
}

bool DemandeExport::estChoisie(int k) const
{
    // k of 0 or past the flags gives false instead of reading out of range.
    return k >= 1 && size_t(k) <= colonnes.size() && colonnes[size_t(k - 1)];
}

QString DemandeExport::entete(int k) const
{
    return ColonnePretee::Affiche(liste->column(k).Text);
}

QString DemandeExport::valeur(int i, int k) const
{
    // Column k is cell k - 1 of the list, so k = 1 reads cell 0, the entry's own text.
    return liste->cell(i, k - 1);
}

QString DemandeExport::image(int i) const
{
    return liste->tag(i);
}
