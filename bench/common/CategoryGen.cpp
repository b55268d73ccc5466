#include "CategoryGen.h"
#include "KvlListModel.h"

#include <malloc.h>
#include <vector>
#include <sys/resource.h>

namespace BenchGen {

QString cellText(int entry, int column)
{
    static const char16_t *const words[] = {u"Abbey Road", u"Pénélope", u"Vol. été", u"Kind of Blue", u"Zoé à Noël",
                                            u"Thriller", u"Ça plane", u"Blue Train"};
    return QString::fromUtf16(words[(entry + column * 3) % 8]) + u' ' + QString::number((entry * 31 + column) % 1000);
}

QStringList row(int entry, int columns)
{
    // The cells repeat every 1000 entries: those rows are made once and shared.
    static std::vector<QStringList> pool;
    static int poolColumns = -1;
    if (poolColumns != columns) {
        pool.assign(1000, QStringList());
        poolColumns = columns;
    }
    QStringList &r = pool[size_t(entry % 1000)];
    if (r.isEmpty())
        for (int c = 0; c < columns; ++c) r.append(cellText(entry, c));
    return r;
}

void fillCategory(KvlListModel &lv, int entries, int columns)
{
    for (int c = 1; c <= columns; ++c) lv.addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c));
    lv.beginBulk(entries);
    for (int i = 1; i <= entries; ++i)
        lv.appendRaw(row(i, columns), u'k' + QString::number(i), QString(), KvlIcon::NoIco);
    lv.endBulk();
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;   // small blocks and mapped ones
}

} // namespace BenchGen
