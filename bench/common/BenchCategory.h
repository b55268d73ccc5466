#pragma once
// A category object with its own list, filled with repeating generated entries.
#include "CategoryGen.h"
#include "KvlClass.h"
#include "KvlListModel.h"

namespace BenchGen {

struct Category
{
    KvlListModel list;
    KvlClass kvl;
    explicit Category(int n)
    {
        kvl.setMyLV(&list);
        fillRepeating(list, n);
    }
};

} // namespace BenchGen
