// The .ods reader over raw bytes: the archive, its directory and its deflated parts as a file
// brings them.
#include "LectureClasseur.h"
#include "ParallelFuzz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ParallelFuzz::lireOds(bytes);
    return 0;
}
