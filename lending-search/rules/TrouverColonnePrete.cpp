#include "TrouverColonnePrete.h"

#include "KvlClass.h"

bool TrouverColonnePrete(KvlClass *category)
{
    if (!category) return false;
    category->IndexColPrete = -1;
    const KvlListModel *lv = category->MyLV();
    if (!lv) return false;
    bool found = false;
    for (int c = 1; c <= lv->columnCount(); ++c) {
        if (lv->column(c).Text == QStringLiteral("Prêté")) {
            category->IndexColPrete = c;   // the last such column wins
            found = true;
        }
    }
    return found;
}
