#pragma once
// An export request as the column chooser and the save dialog make it, for the writers' tests.
#include "DemandeExport.h"
#include "EntryFixtures.h"

#include <QList>
#include <QString>

namespace ExportFixtures {

// The columns `colonnes` (1-based) of the category, every entry or the selected ones, numbered or
// not, into `path`; `nom` is the category's name the pages show.
inline DemandeExport demande(const EntryFixtures::Category &c, const QString &path, const QList<int> &colonnes,
                             bool numeroter, bool selection, const QString &nom = QString())
{
    DemandeExport d = DemandeExport::pourCategorie(c.kvl);
    ChoixExport choix;
    for (int k = 1; k <= c.list.columnCount(); ++k) choix.lignes.append(colonnes.contains(k));
    choix.check1 = selection;
    choix.check3 = numeroter;
    d.appliquer(choix);
    d.nom = nom;
    d.siteWeb = QStringLiteral("https://korvalo.example/a&b");
    d.setChemin(path);
    return d;
}

} // namespace ExportFixtures
