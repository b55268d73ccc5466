// The table file "Korvalo.kvl" read into a category from memory, as opening reads an archive's
// table where it was inflated (its cells borrowed from those bytes), then written back: the
// writer must take whatever the reader let in.
#include "BlocOctets.h"
#include "FuzzSupport.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString work = Fuzz::emptyFolder(QStringLiteral("work"));
    auto table = std::make_shared<BlocOctets>(size);
    if (size) std::memcpy(table->data(), data, size);
    table->used = size;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(work);
    ChargerCategorie(&cat, table);
    table.reset();   // the list alone keeps the bytes its entries borrow
    const QByteArray back = TableFileBytes(lv, cat.dependantcol(), QStringLiteral("2"));
    // What was read is written in full: one line per column and per entry at least.
    if (lv.columnCount() > 0 && back.count('\n') < lv.columnCount() + lv.count()) __builtin_trap();
    return 0;
}
