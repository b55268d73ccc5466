// The .ods reader past the archive: the input is content.xml, packed stored into a spreadsheet
// so that mutations reach the XML reading of rows, repeats, cells and paragraphs.
#include "LectureClasseur.h"
#include "ZipPack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Sink : TableSink
{
    bool titres(const QStringList &t) override { return !t.isEmpty(); }
    bool ligne(const QStringList &) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Sink sink;
    MiseEnTableau table(sink);
    const QString cause = LireOdsDonnees(ZipPack::stocke({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                          {"content.xml", xml}}),
                                         table);
    if (!cause.isEmpty() && table.etat() == MiseEnTableau::Etat::Fini) std::abort();
    return 0;
}
