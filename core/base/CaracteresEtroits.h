#pragma once
// The narrow form in which a category keeps most text: one byte per character, Latin-1, with
// the bytes 0x80 to 0x9F standing for the Windows-1252 characters ("œ", "€", "’"…) and the five
// bytes it leaves undefined standing for themselves. Header only, so that the plug-in libraries
// pack cells the way the list stores them without linking the program.
#include <QtGlobal>

namespace Etroits {

inline constexpr char16_t Hauts[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character, or -1 when it has none.
inline int octet(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (Hauts[i] == c) return 0x80 + i;
    return -1;
}

// The character a byte stands for.
inline char16_t caractere(quint8 b) { return (b & 0xE0) == 0x80 ? Hauts[b - 0x80] : char16_t(b); }

} // namespace Etroits
