// The rows a plug-in hands the list already packed (ListItems.AddPackedRows), on any bytes: the
// first byte gives the columns (1 to 16), the second how many row records follow, then the
// records, then the cells' bytes. Whatever the bytes, a row that does not fit is refused, every
// entry added holds no more cells than the columns, and each of its cells reads back.
#include "KvlListModel.h"
#include "LotEmballe.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    const int colonnes = 1 + data[0] % 16;
    const qsizetype enregistrements = qMin<qsizetype>(qsizetype(data[1]) * qsizetype(sizeof(LotEmballe::Rang)), qsizetype(size) - 2);
    KvlListModel liste;
    for (int c = 0; c < colonnes; ++c) liste.addColumn(0, QString(), QString::number(c));
    try {
        liste.appendPackedRows(QByteArrayView(bytes + 2 + enregistrements, qsizetype(size) - 2 - enregistrements),
                               QByteArrayView(bytes + 2, enregistrements), {QStringLiteral("image.png")});
    } catch (const std::invalid_argument &) {
    } catch (const KvlListError &) {
    }
    for (int n = 1; n <= liste.count(); ++n) {
        int cellules = 0;
        liste.forEachCell(n, [&](int, auto v) { cellules += v.size() >= 0; });
        if (cellules > colonnes || liste.cells(n).size() != cellules) __builtin_trap();
    }
    return 0;
}
