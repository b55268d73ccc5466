/*
 * Checks and builds a new category's columns. Verifier tests the names in a fixed order and
 * returns the first message number that applies, or 0. Remplir clears the category and gives it
 * the named columns plus the lent column last.
 */
#include "CategorieNeuve.h"

#include "ColumnOps.h"
#include "KvlClass.h"
#include "TableFile.h"

namespace CategorieNeuve {

int Verifier(const QStringList &noms, bool dependant, int choisie)
{
    for (const QString &n : noms)
        if (n.isEmpty()) return 53;
    for (const QString &n : noms)
        if (const int refus = RefusTexteTable(n)) return refus;
    // The lent column comes by itself: no other column takes its name, in either language.
    for (const QString &n : noms)
        if (ColonnePretee::NomReserve(n)) return 562;
    if (noms.isEmpty()) return 54;
    // choisie is 1-based: with 3 names, 4 or 0 gives 55.
    if (dependant && (choisie < 1 || choisie > noms.size() || noms.at(choisie - 1).isEmpty())) return 55;
    return 0;
}

void Remplir(KvlClass &cat, const QStringList &noms, int dependante)
{
    KvlListModel &lv = *cat.MyLV();
    // The old columns and entries go before the new columns are added.
    cat.ClearLV();
    cat.setDependantcol(dependante);
    for (const QString &n : noms) lv.addColumn(0, QString(), n, LargeurColonne);
    lv.addColumn(0, QString(), NomColonnePrete(), LargeurColonne);
    // The lent column's index is looked up only after every column exists.
    cat.setIndexColPrete(ColonnePrete(lv));
    cat.setCheminReel(QString());
    lv.setGridLines(true);
    // The new category is marked to be saved.
    cat.setIlFautSauver(true);
}

} // namespace CategorieNeuve
