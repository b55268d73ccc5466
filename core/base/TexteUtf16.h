#pragma once
// A UTF-16 text walked by character, and a character written in UTF-8, for the writers that
// encode cells straight into their output's bytes (the export's text formats, the spreadsheet
// plug-in's sheets). Header only, for the plug-in libraries and the program alike.
#include <QByteArray>
#include <QStringView>

namespace TexteUtf16 {

// What a surrogate without its partner comes as: each writer says what it becomes.
inline constexpr char32_t Seule = 0xFFFFFFFF;

// f(index, code point) for each character, a surrogate pair as one.
template <class F>
inline void caracteres(QStringView v, F &&f)
{
    const char16_t *p = v.utf16();
    const qsizetype n = v.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if ((c & 0xF800) != 0xD800) {
            f(i, char32_t(c));
        } else if (c < 0xDC00 && i + 1 < n && (p[i + 1] & 0xFC00) == 0xDC00) {
            f(i, char32_t(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00)));
            ++i;
        } else {
            f(i, Seule);
        }
    }
}

// A code point (not Seule) in UTF-8.
inline void utf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        const char b[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        out.append(b, 2);
    } else if (c < 0x10000) {
        const char b[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                           char(0x80 | (c & 0x3F))};
        out.append(b, 4);
    }
}

} // namespace TexteUtf16
