#include "EditerColonnes.h"

#include "KvlClass.h"
#include "TableFile.h"

namespace EditerColonnes {

namespace {

void apres(KvlClass &cat)
{
    cat.setIndexColPrete(ColonnePrete(*cat.MyLV()));
    cat.setIlFautSauver(true);
}

// Where a column index points after columns a and a + 1 were exchanged.
int echange(int col, int a)
{
    if (col == a) return a + 1;
    if (col == a + 1) return a;
    return col;
}

} // namespace

bool MemeNom(const QString &a, const QString &b)
{
    return a.toLower() == b.toLower();
}

int ColonneNommee(const KvlListModel &lv, const QString &nom)
{
    // The lent column answers to its stored name and to the one the user reads.
    const QString wanted = nom.toLower();
    for (int c = 1; c <= lv.columnCount(); ++c)
        if (lv.column(c).Text.toLower() == wanted || ColonnePretee::Affiche(lv.column(c).Text).toLower() == wanted)
            return c;
    return 0;
}

int VerifierAjout(const KvlListModel &lv, const QString &nom)
{
    if (nom.isEmpty()) return 4;
    if (const int refus = RefusTexteTable(nom)) return refus;
    if (ColonnePretee::NomReserve(nom)) return 562;
    if (ColonneNommee(lv, nom)) return 5;
    return 0;
}

void Ajouter(KvlClass &cat, const QString &nom)
{
    cat.MyLV()->addColumn(0, QString(), nom, 800.0f);
    apres(cat);
}

// The lent column is refused under any spelling the editor resolves to it ("prêté" typed in
// lower case names the same column), so the test is on the column itself as well as the text.
bool EstColonnePrete(const KvlListModel &lv, const QString &texte, int k)
{
    if (texte == NomColonnePrete() || texte == ColonnePretee::NomAffiche()) return true;
    return k >= 1 && k <= lv.columnCount() && lv.column(k).Text == NomColonnePrete();
}

int VerifierSuppression(const KvlListModel &lv, const QString &texte, int k)
{
    if (texte.isEmpty()) return 6;
    if (EstColonnePrete(lv, texte, k)) return 7;
    if (k < 1) return 6;
    return 0;
}

void Supprimer(KvlClass &cat, int k, const ColumnOps::Progression &progression)
{
    KvlListModel &lv = *cat.MyLV();
    const int count = lv.columnCount();
    if (k < 1 || k > count) return;
    const int n = lv.count();
    if (progression && n > 0) progression(0);
    // One pass over the entries: the model cuts the cell out of each entry that holds it.
    lv.removeColumn(k);
    if (progression && n > 0) progression(n);
    ColumnOps::SuivreColonnes(cat, count, k, 0);
    apres(cat);
}

int VerifierRenommage(const KvlListModel &lv, const QString &texte, int k, const QString &nom)
{
    if (EstColonnePrete(lv, texte, k)) return 9;
    if (nom.isEmpty()) return 10;
    if (k < 1 || k > lv.columnCount()) return 10;
    if (const int refus = RefusTexteTable(nom)) return refus;
    if (ColonnePretee::NomReserve(nom)) return 562;
    if (ColonneNommee(lv, nom)) return 11;
    return 0;
}

void Renommer(KvlClass &cat, int k, const QString &nom)
{
    KvlListModel &lv = *cat.MyLV();
    if (k < 1 || k > lv.columnCount()) return;
    lv.setColumnText(k, nom);
    apres(cat);
}

void ChoisirDependante(KvlClass &cat, int k)
{
    cat.setDependantcol(k >= 1 && k <= cat.MyLV()->columnCount() ? k : 0);
    cat.setIlFautSauver(true);
}

bool Deplacer(KvlClass &cat, int k, bool versDroite, int *nouvelle)
{
    KvlListModel &lv = *cat.MyLV();
    const int count = lv.columnCount();
    if (k < 1 || k > count) return false;
    const int a = versDroite ? k : k - 1;
    if (a < 1 || a + 1 > count) return false;
    // The whole column travels: header text, width, pre-recorded texts, sort arrow and cells.
    lv.moveColumn(a + 1, a);
    cat.setDependantcol(echange(cat.dependantcol(), a));
    lv.SortKey = qint16(echange(lv.SortKey + 1, a) - 1);
    apres(cat);
    if (nouvelle) *nouvelle = versDroite ? k + 1 : k - 1;
    return true;
}

} // namespace EditerColonnes
