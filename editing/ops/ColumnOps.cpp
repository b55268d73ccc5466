#include "ColumnOps.h"
#include "ColonnePretee.h"
#include "EditerColonnes.h"

#include "KvlClass.h"
#include "TableFile.h"

#include <algorithm>

namespace ColumnOps {

namespace {

// The first column headed exactly `text`, as stored or as shown (the lent column under its
// language's name); 0 when none is (or nothing was chosen).
int colonne(const KvlListModel &lv, const QString &text)
{
    if (text.isNull()) return 0;
    for (int c = 1; c <= lv.columnCount(); ++c)
        if (lv.column(c).Text == text || ColonnePretee::Affiche(lv.column(c).Text) == text) return c;
    return 0;
}

bool existe(const KvlListModel &lv, const QString &text)
{
    return colonne(lv, text) > 0;
}

// Where a column index points after the column `retiree` was removed (0: none removed) and a
// column was inserted at `inseree` (0: none inserted). `aucune` is the index's value for "no
// such column"; an index outside 1..count before the change counts as none too.
int suivre(int col, int count, int retiree, int inseree, int aucune)
{
    if (col == aucune) return col;
    if (col < 1 || col > count) return col == 0 ? 0 : aucune;
    if (retiree) {
        if (col == retiree) return aucune;
        if (col > retiree) --col;
    }
    if (inseree && col >= inseree) ++col;
    return col;
}

} // namespace

// A sort column that is gone turns sorting off at column 1, so the entries keep their order and
// a saved sort key names an existing column.
void SuivreColonnes(KvlClass &cat, int countAvant, int retiree, int inseree)
{
    KvlListModel &lv = *cat.MyLV();
    cat.setIndexColPrete(suivre(cat.IndexColPrete(), countAvant, retiree, inseree, -1));
    cat.setDependantcol(suivre(cat.dependantcol(), countAvant, retiree, inseree, 0));
    const int tri = suivre(lv.SortKey + 1, countAvant, retiree, inseree, -1);
    if (tri < 1) {
        lv.Sorted = false;
        lv.SortKey = 0;
    } else {
        lv.SortKey = qint16(tri - 1);
    }
}

int VerifierFusion(const KvlListModel &lv, const QString &premiere, const QString &seconde, const QString &sep)
{
    if (!existe(lv, premiere) || !existe(lv, seconde)) return 15;
    if (premiere == seconde) return 16;
    // The lent column neither disappears nor takes another column's cells.
    for (const QString &texte : {premiere, seconde})
        if (EditerColonnes::EstColonnePrete(lv, texte, colonne(lv, texte))) return 221;
    if (sep.contains(u'|')) return 17;
    if (sep.isEmpty()) return 18;
    return 0;
}

int VerifierSeparation(const KvlListModel &lv, const QString &colonne, const QString &nom, const QString &sep,
                       bool dupliquer)
{
    if (colonne.isEmpty()) return 19;
    if (!existe(lv, colonne)) return 20;
    // The lent column is written by lending alone: it is not split (a copy of it is a plain
    // column, under a name of its own).
    if (!dupliquer && EditerColonnes::EstColonnePrete(lv, colonne, ColumnOps::colonne(lv, colonne))) return 563;
    if (nom.isEmpty()) return 21;
    if (const int refus = RefusTexteTable(nom)) return refus;
    if (ColonnePretee::NomReserve(nom)) return 562;
    // One name, one column, as the column editor keeps them ("prêté" included).
    if (EditerColonnes::ColonneNommee(lv, nom)) return 5;
    if (!dupliquer && sep.isEmpty()) return 22;
    return 0;
}

void FusionnerCol(KvlClass &cat, int D, int S, const QString &sep, const Progression &progression)
{
    KvlListModel &lv = *cat.MyLV();
    const int count = lv.columnCount();
    if (D == S || D < 1 || S < 1 || D > count || S > count) return;   // the checks rule these out
    cat.PreciserEtape(TypeEtape::Fusion, {ColonnePretee::Affiche(lv.column(D).Text), ColonnePretee::Affiche(lv.column(S).Text)});
    // One pass of the list over its entries' bytes; column S goes with its header.
    lv.mergeColumns(D, S, sep);
    if (progression) progression(lv.count());
    SuivreColonnes(cat, count, S, 0);
    cat.setIlFautSauver(true);
}

void SeparerEn2(KvlClass &cat, int K, const QString &nom, const QString &sep, const Progression &progression)
{
    KvlListModel &lv = *cat.MyLV();
    const int count = lv.columnCount();
    if (K < 1 || K > count) return;
    cat.PreciserEtape(TypeEtape::Separation, {ColonnePretee::Affiche(lv.column(K).Text)});
    lv.setColumnWidth(K, lv.column(K).Width / 2);
    lv.splitColumn(K, sep, nom, lv.column(K).Width);
    if (progression) progression(lv.count());
    SuivreColonnes(cat, count, 0, K + 1);
    cat.setIlFautSauver(true);
}

void DupliquerCol(KvlClass &cat, int K, const QString &nom, const Progression &progression)
{
    KvlListModel &lv = *cat.MyLV();
    const int count = lv.columnCount();
    if (K < 1 || K > count) return;
    cat.PreciserEtape(TypeEtape::Duplication, {ColonnePretee::Affiche(lv.column(K).Text)});
    lv.duplicateColumn(K, nom, lv.column(K).Width);
    if (progression) progression(lv.count());
    SuivreColonnes(cat, count, 0, K + 1);
    cat.setIlFautSauver(true);
}

} // namespace ColumnOps
