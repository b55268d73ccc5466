#pragma once
// Ctrl+D's proportional fit, shared by the category window and the dialogs' lists: the columns
// keep their proportions and together take the list's width less 340 twips (room for the
// vertical scroll bar).
#include <vector>

// Scales `largeurs` (twips) in place and answers true; leaves them and answers false when the
// list has no row, the columns have no width, or the list is not wider than the margin.
bool LargeursProportionnelles(std::vector<double> &largeurs, double largeurListe, int rows);
