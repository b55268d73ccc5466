// The shared text codec on any bytes: the reading rule and the split into lines, which must cut
// where the bytes hold their line ends (INI writes splice lines by those cuts), and the way back,
// which must give the same text again (no character lost, none changed).
#include "TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextCodec::decode(bytes);
    if (text.count(u'\r') != bytes.count('\r') || text.count(u'\n') != bytes.count('\n')) std::abort();
    (void)TextCodec::splitLines(text);
    if (TextCodec::decode(TextCodec::encode(text)) != text) std::abort();
    // Without a UTF-16 mark, the reading by mark is the plain reading; with one, each pair of
    // bytes after it gives at most one character.
    int mark = 0;
    const TextCodec::Mark m = TextCodec::byteOrderMark(bytes, &mark);
    const QString byMark = TextCodec::decodeByMark(bytes);
    const bool utf16 = m == TextCodec::Mark::Utf16LE || m == TextCodec::Mark::Utf16BE;
    if (!utf16 && byMark != text) std::abort();
    if (utf16 && byMark.size() > (bytes.size() - mark + 1) / 2) std::abort();
    return 0;
}
