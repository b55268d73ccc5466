/*
 * Resolves the dependent column against the list and gathers the entries that go with the
 * selection. Without a usable dependent column these are the selected positions alone; otherwise
 * they are every entry sharing the dependent cell of some selected entry.
 */
#include "Dependants.h"

#include "KvlListModel.h"

#include <QSet>
#include <QString>

namespace Dependants {

int Colonne(const KvlListModel &lv, int dependantcol)
{
    return dependantcol >= 1 && dependantcol <= lv.columnCount() ? dependantcol : 0;
}

std::vector<int> Lignes(const KvlListModel &lv, int dependantcol, bool dependance)
{
    const int n = lv.count();
    const int dep = dependance ? Colonne(lv, dependantcol) : 0;
    std::vector<int> out;
    if (dep == 0) {
        out.reserve(size_t(lv.selectedCount()));
        // The walk stops once every selected entry is found, so the tail of the list is not read.
        for (int i = 1; i <= n && int(out.size()) < lv.selectedCount(); ++i)
            if (lv.isSelected(i)) out.push_back(i);
        return out;
    }
    QSet<QString> valeurs;
    for (int i = 1; i <= n; ++i)
        if (lv.isSelected(i)) valeurs.insert(lv.cell(i, dep - 1));
    if (valeurs.isEmpty()) return out;
    for (int i = 1; i <= n; ++i)
        if (lv.isSelected(i) || valeurs.contains(lv.cell(i, dep - 1))) out.push_back(i);
    return out;
}

} // namespace Dependants
