/*
 * Scales column widths in place so they keep their proportions and together fill the list's width
 * less a 340-twip margin.
 */
#include "LargeursColonnes.h"

#include <numeric>

bool LargeursProportionnelles(std::vector<double> &largeurs, double largeurListe, int rows)
{
    const double total = std::accumulate(largeurs.begin(), largeurs.end(), 0.0);
    if (rows <= 0 || !(total > 0)) return false;
    const double facteur = (largeurListe - 340.0) / total;
    if (!(facteur > 0)) return false;
    for (double &w : largeurs) w *= facteur;
    return true;
}
