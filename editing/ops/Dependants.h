#pragma once
// The dependent column and the entries that go together through it: the albums of one artist
// are deleted, lent and returned with the one the user selected, and counted together in the
// lending statistics.
#include <vector>

class KvlListModel;

namespace Dependants {

// The dependent column (1-based) when it names an existing column, else 0 (none).
int Colonne(const KvlListModel &lv, int dependantcol);

// Positions of the selected entries in list order and, with the dependency on (and a dependent
// column), of every entry whose dependent cell equals (exactly, case-sensitively; empty cells
// included) the dependent cell of a selected entry.
std::vector<int> Lignes(const KvlListModel &lv, int dependantcol, bool dependance);

} // namespace Dependants
