// The Tellico reader past the archive: the input is tellico.xml, packed stored beside one
// picture (images/a.png) so that mutations reach the fields, entries, pictures and loans.
#include "TellicoFuzz.h"
#include "ZipPack.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::env();
    TellicoFuzz::read(ZipPack::stocke({{"tellico.xml", Fuzz::bytes(data, size)}, {"images/a.png", "\x89PNG\r\n\x1a\n"}}));
    return 0;
}
