// The table file "Korvalo.kvl" read into a category from memory, as opening reads an archive's
// table where it was inflated (its cells borrowed from those bytes), then written back: the
// writer must take whatever the reader let in.
#include "BlocOctets.h"
#include "FuzzSupport.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"

#include <cstring>

namespace {

// A category's list read from the bytes in a block, as opening reads an archive's table; the
// list alone keeps the bytes its entries borrow.
struct Lue
{
    KvlListModel lv;
    KvlClass cat;
    Lue(const void *data, size_t size, const QString &work)
    {
        auto table = std::make_shared<BlocOctets>(size);
        if (size) std::memcpy(table->data(), data, size);
        table->used = size;
        cat.setMyLV(&lv);
        cat.setTmpFolder(work);
        ChargerCategorie(&cat, std::move(table));
    }
    QByteArray ecrite() const { return TableFileBytes(lv, cat.dependantcol(), QStringLiteral("2")); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString work = Fuzz::emptyFolder(QStringLiteral("work"));
    const Lue lue(data, size, work);
    const QByteArray back = lue.ecrite();
    // What was read is written in full: one line per column and per entry at least.
    const KvlListModel &lv = lue.lv;
    if (lv.columnCount() > 0 && back.count('\n') < lv.columnCount() + lv.count()) __builtin_trap();
    // What was written reads back as the same list: written again, the bytes are the same. (A
    // table always says it is sorted: one read unsorted comes back sorted.)
    if (lv.columnCount() > 0 && lv.Sorted && Lue(back.constData(), size_t(back.size()), work).ecrite() != back)
        __builtin_trap();
    return 0;
}
