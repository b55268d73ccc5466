#pragma once
// A new category's columns: the checks of the new-category dialog and the columns it gives the
// new window's category. frmAddCategorie2 collects the names; this part needs no widget.
#include <QStringList>

class KvlClass;

namespace CategorieNeuve {

// Width of every column of a new category, in twips.
constexpr float LargeurColonne = 1200.0f;

// The checks of "Creer", in their order: 53 a name is empty, 68 or 120 a name holds "|" or a
// line break, 562 the lent column's name, stored or shown (ColonnePretee::NomReserve), 54 no
// name at all, 55 a dependent column is asked for and the chosen one (1-based
// position among the names, 0 for none) has no name. 0 when the category may be made.
int Verifier(const QStringList &noms, bool dependant, int choisie);

// Gives the category one column per name, in order, then the lent column "Prêté" last, all
// LargeurColonne wide; the last column headed "Prêté" is the lent column; `dependante` (1-based,
// 0 none) is the dependent column. Grid lines on, no file path, changes to be saved.
void Remplir(KvlClass &category, const QStringList &noms, int dependante);

} // namespace CategorieNeuve
