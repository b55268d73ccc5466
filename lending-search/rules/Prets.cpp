/*
 * Runs lending and returning on a category's selected entries. The shared checks in verifier run
 * first, then the dialogs given as callbacks, then an optional selection widening through
 * Dependants. Finally the lent column's cells are rewritten and the category is marked modified.
 */
#include "Prets.h"

#include "Dependants.h"
#include "Emprunteurs.h"
#include "Environment.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "TrouverColonnePrete.h"
#include "modLang.h"

namespace Prets {

namespace {

// The refusals both routines share; true when the work may go on.
bool verifier(KvlClass &category)
{
    if (category.SelItemsCount() < 1) {
        AfficheMessage(Msg(220), 0, QString());
        return false;
    }
    // This call also sets IndexColPrete, which both routines read afterwards, so it must stay
    // before them.
    if (!TrouverColonnePrete(&category)) {
        AfficheMessage(Msg(31), 0, QString());
        return false;
    }
    return true;
}

} // namespace

QString CellulePret(const QString &nom, const QDate &jour)
{
    return nom + QStringLiteral(" - ") + jour.toString(QStringLiteral("dd/MM/yyyy"));
}

void EtendreSelection(KvlListModel &lv, int col)
{
    if (Dependants::Colonne(lv, col) == 0) return;
    for (int p : Dependants::Lignes(lv, col, true)) lv.setSelected(p, true);
}

void PreterEntrees(KvlClass &category, const Dialogues &dialogues, const QString &iniPath)
{
    if (!verifier(category)) return;
    QString nom, email;
    // A missing callback or a cancel stops before anything changes.
    if (!dialogues.emprunteur || !dialogues.emprunteur(&nom, &email)) return;

    KvlListModel &lv = *category.MyLV();
    if (Dependants::Colonne(lv, category.dependantcol()) != 0) {
        // A missing dependants callback counts as a cancel.
        const int choix = dialogues.dependants ? dialogues.dependants() : Annule;
        if (choix != SelectionSeule && choix != AvecDependants) return;
        if (choix == AvecDependants) EtendreSelection(lv, category.dependantcol());
    }

    // IndexColPrete is 1-based and cells are 0-based, so lent column 3 means cell index 2.
    const int col = category.IndexColPrete() - 1;
    const QString cellule = CellulePret(nom, environment().now().date());
    bool remplacer = false, prete = false;
    // The scan stops once it has met as many selected entries as are selected, widened ones
    // included.
    for (int i = 1, vus = 0, n = lv.count(); i <= n && vus < lv.selectedCount(); ++i) {
        if (!lv.isSelected(i)) continue;
        ++vus;
        if (!lv.cell(i, col).isEmpty() && !remplacer) {
            // Refused: this entry keeps its loan and the question comes back at the next lent one.
            if (AfficheMessage(Msg(32), 1, QString()) != 1) continue;
            // After the first confirmation, later loans are replaced without asking again.
            remplacer = true;
        }
        lv.setCell(i, col, cellule);
        prete = true;
    }
    // A loan cancelled at any question changes nothing, the borrowers included.
    if (!prete) return;
    Emprunteurs::Enregistrer(iniPath, {nom, email});
    category.setIlFautSauver(true);
}

void RendreEntrees(KvlClass &category, const std::function<int()> &dependants)
{
    if (!verifier(category)) return;
    KvlListModel &lv = *category.MyLV();
    const bool avecColonne = Dependants::Colonne(lv, category.dependantcol()) != 0;
    if (avecColonne) {
        const int choix = dependants ? dependants() : Annule;
        if (choix != SelectionSeule && choix != AvecDependants) return;
        if (choix == AvecDependants) EtendreSelection(lv, category.dependantcol());
        // Entries lent to the same borrower on the same day come back together.
        EtendreSelection(lv, category.IndexColPrete());
    } else if (AfficheMessage(Msg(33), 4, QString()) != 6) {
        return;
    }

    const int col = category.IndexColPrete() - 1;
    for (int i = 1, vus = 0, n = lv.count(); i <= n && vus < lv.selectedCount(); ++i) {
        if (!lv.isSelected(i)) continue;
        ++vus;
        // An empty lent cell means returned.
        lv.setCell(i, col, QString());
    }
    category.setIlFautSauver(true);
}

} // namespace Prets
