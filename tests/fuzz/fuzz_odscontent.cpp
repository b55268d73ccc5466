// The .ods reader past the archive: the input is content.xml, packed stored into a spreadsheet
// so that mutations reach the XML reading of rows, repeats, cells and paragraphs.
#include "LectureClasseur.h"
#include "ParallelFuzz.h"
#include "ZipPack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray archive = ZipPack::stocke({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", xml}});
    ParallelFuzz::lireOds(archive);
    return 0;
}
