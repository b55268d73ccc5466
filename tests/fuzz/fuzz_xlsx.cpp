// The .xlsx reader over raw bytes: the archive, its directory and its deflated parts as a file
// brings them.
#include "LectureClasseur.h"
#include "XlsxFuzzSink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    XlsxFuzzSink::read(bytes);
    return 0;
}
