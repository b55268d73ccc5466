/*
 * Finds the lent column by name and records its position in the category.
 */
#include "TrouverColonnePrete.h"

#include "KvlClass.h"

bool TrouverColonnePrete(KvlClass *category)
{
    if (!category) return false;
    category->setIndexColPrete(category->MyLV() ? ColonnePrete(*category->MyLV()) : -1);
    return category->IndexColPrete() > 0;
}
