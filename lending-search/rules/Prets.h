#pragma once
// Lending and returning the selected entries of a category, without widgets: the two dialogs
// come in as callbacks, every message goes through the question interface.
//
// A lent entry's cell in the lent column ("Prêté") holds the borrower's name, " - " and the day of
// the loan as dd/MM/yyyy, the form the statistics order; an empty cell means not lent.
#include <QDate>
#include <QString>
#include <functional>

class KvlClass;
class KvlListModel;

namespace Prets {

// The answer of the dependants dialog (its Choix): the selected entries only, also the entries
// sharing their dependent values, or cancelled.
enum Choix { SelectionSeule = 0, AvecDependants = 1, Annule = 2 };

struct Dialogues
{
    // The lend dialog: false when cancelled, else the name and e-mail address typed.
    std::function<bool(QString *nom, QString *email)> emprunteur;
    // The dependants dialog, titled with the lending texts; returns a Choix.
    std::function<int()> dependants;
};

// The lent cell of a loan to `nom` on `jour`.
QString CellulePret(const QString &nom, const QDate &jour);

// Selects every entry whose cell in column `col` (1-based) equals that of an entry selected now
// (exactly, empty cells included). Nothing when col names no column.
void EtendreSelection(KvlListModel &lv, int col);

// Lends the selected entries: refusals msg220 (nothing selected) and msg31 (no lent column); then
// the lend dialog, the registration of a new borrower in `iniPath`, the dependants question when
// the category has a dependent column, and the lent cells, asking msg32 before replacing a loan
// until it is confirmed once. Marks the category modified once the cells were handled.
void PreterEntrees(KvlClass &category, const Dialogues &dialogues, const QString &iniPath);

// Marks the selected entries returned: the same refusals, then the dependants question (with a
// dependent column) or msg33. With a dependent column, the entries lent to the same borrower on
// the same day as a returned entry come back with it, whatever was chosen.
void RendreEntrees(KvlClass &category, const std::function<int()> &dependants);

} // namespace Prets
