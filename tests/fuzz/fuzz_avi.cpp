// The AVI header reader of the folder scan on any bytes taken as the start of a file, and the
// texts made from what it found.
#include "MediaInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace MediaInfo;
    const std::optional<AviInfo> info = LireEntetesAvi(QByteArrayView(data, qsizetype(size)));
    if (info) {
        const QLocale c = QLocale::c();
        (void)AviResolution(*info);
        (void)AviFps(*info, c);
        (void)AviTotalFrames(*info);
        (void)AviDuree(*info);
    }
    return 0;
}
