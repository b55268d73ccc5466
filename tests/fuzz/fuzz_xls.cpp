// The .xls reader on arbitrary bytes: the compound document, the BIFF records and the cell
// texts, fed to a sheet layout that keeps what it is given; the sheet chosen as the .xlsx target
// chooses it.
#include "RemiseCategorie.h"
#include "XlsClasseur.h"
#include "XlsxFuzzSink.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

struct Collecte : TableSink
{
    bool titres(const QStringList &) override { return true; }
    bool ligne(const QStringList &) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Collecte sink;
    MiseEnTableau table(sink);
    LireXlsOctets(bytes, table, XlsxFuzzSink::choix(size));
    return 0;
}
