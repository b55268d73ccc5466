// The Tellico reader over raw bytes: the archive, its directory, tellico.xml and the pictures
// as a file brings them, the pictures copied into a scratch folder.
#include "TellicoFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::env();
    TellicoFuzz::read(Fuzz::bytes(data, size));
    return 0;
}
