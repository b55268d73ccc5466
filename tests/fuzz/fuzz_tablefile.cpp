// The table file "Korvalo.kvl" read into a category, as opening does, then written back: the
// writer must take whatever the reader let in.
#include "FuzzSupport.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString work = Fuzz::emptyFolder(QStringLiteral("work"));
    Fuzz::writeInput(work + QStringLiteral("Korvalo.kvl"), data, size);
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(work);
    ChargerCategorie(&cat);
    const QByteArray back = TableFileBytes(lv, cat.dependantcol, QStringLiteral("2"));
    // What was read is written in full: one line per column and per entry at least.
    if (lv.columnCount() > 0 && back.count('\n') < lv.columnCount() + lv.count()) __builtin_trap();
    return 0;
}
