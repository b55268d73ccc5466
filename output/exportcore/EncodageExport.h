#pragma once
// A cell's text encoded straight into the export's bytes, as the list hands it (a narrow cell of
// Latin-1 as a QLatin1StringView, any other as a QStringView): no QString is made per cell. Each
// function gives the same bytes as encoding the QString of the cell the plain way (toUtf8, or
// SortieExport's Windows-1252 with numeric references), which the writers' tests compare.
#include "CaracteresEtroits.h"
#include "TexteUtf16.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace EncodageExport {

// What QString::toUtf8 puts for a surrogate that has no partner.
inline constexpr char kSurrogateSeule = '?';

// f(code point) for each character of the text; a lone surrogate comes as TexteUtf16::Seule.
template <class F>
inline void caracteres(QLatin1StringView v, F &&f)
{
    const uchar *p = reinterpret_cast<const uchar *>(v.data());
    for (qsizetype i = 0, n = v.size(); i < n; ++i) f(char32_t(p[i]));
}

template <class F>
inline void caracteres(QStringView v, F &&f)
{
    TexteUtf16::caracteres(v, [&](qsizetype, char32_t c) { f(c); });
}

inline void utf8(QByteArray &out, char32_t c)
{
    if (c == TexteUtf16::Seule) out.append(kSurrogateSeule);
    else TexteUtf16::utf8(out, c);
}

// "&#n;", a lone surrogate as U+FFFD.
inline void reference(QByteArray &out, char32_t c)
{
    char b[16];
    const int n = std::snprintf(b, sizeof b, "&#%u;", unsigned(c == TexteUtf16::Seule ? 0xFFFD : c));
    out.append(b, n);
}

// The text in UTF-8, each character first offered to `special(c, out)`, which returns true when
// it wrote the character itself.
template <class Special>
inline void enUtf8(QByteArray &out, QLatin1StringView v, Special &&special)
{
    caracteres(v, [&](char32_t c) {
        if (!special(c, out)) utf8(out, c);
    });
}
template <class Special>
inline void enUtf8(QByteArray &out, QStringView v, Special &&special)
{
    caracteres(v, [&](char32_t c) {
        if (!special(c, out)) utf8(out, c);
    });
}

// The text in UTF-8 as it is: a narrow cell's runs of ASCII in one copy each.
inline void brut(QByteArray &out, QLatin1StringView v)
{
    const char *p = v.data();
    const qsizetype n = v.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && uchar(p[j]) < 0x80) ++j;
        out.append(p + i, j - i);
        for (; j < n && uchar(p[j]) >= 0x80; ++j) utf8(out, char32_t(uchar(p[j])));
        i = j;
    }
}
inline void brut(QByteArray &out, QStringView v)
{
    caracteres(v, [&](char32_t c) { utf8(out, c); });
}

// Whether the text holds one of the characters (all below 0x80).
template <class View>
inline bool contient(View v, const char *quoi)
{
    bool trouve = false;
    caracteres(v, [&](char32_t c) {
        if (c < 0x80 && c && std::strchr(quoi, int(c))) trouve = true;
    });
    return trouve;
}

// "&", "<", ">" and the double quote as entities; false for any other character.
inline bool entiteHtml(char32_t c, QByteArray &out)
{
    switch (c) {
    case U'&': out.append("&amp;", 5); return true;
    case U'<': out.append("&lt;", 4); return true;
    case U'>': out.append("&gt;", 4); return true;
    case U'"': out.append("&quot;", 6); return true;
    default: return false;
    }
}

// The bytes of a narrow cell up to its first one that a page must change (markup, or outside
// printable ASCII), appended in one copy; returns where it stopped.
inline qsizetype asciiSimple(QByteArray &out, QLatin1StringView v, qsizetype i)
{
    const char *p = v.data();
    qsizetype j = i;
    for (const qsizetype n = v.size(); j < n; ++j) {
        const uchar c = uchar(p[j]);
        if (c < 0x20 || c > 0x7E || c == '&' || c == '<' || c == '>' || c == '"') break;
    }
    out.append(p + i, j - i);
    return j;
}

// The page without pictures: escaped, and ASCII alone, every other character as a reference.
template <class View>
inline void htmlAscii(QByteArray &out, View v)
{
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        // Runs of plain ASCII in one copy, the rest one character at a time.
        for (qsizetype i = 0; i < v.size();) {
            i = asciiSimple(out, v, i);
            if (i >= v.size()) break;
            const char32_t c = uchar(v.data()[i++]);
            if (entiteHtml(c, out)) continue;
            if (c < 0x80) out.append(char(c));
            else reference(out, c);
        }
        return;
    }
    caracteres(v, [&](char32_t c) {
        if (entiteHtml(c, out)) return;
        if (c < 0x80) out.append(char(c));
        else reference(out, c);
    });
}

// The accented small letters as the picture page writes them, "œ" as "oe"; null for the others.
inline const char *accentHtml(char32_t c)
{
    switch (c) {
    case U'à': return "&agrave;";
    case U'â': return "&acirc;";
    case U'ç': return "&ccedil;";
    case U'é': return "&eacute;";
    case U'è': return "&egrave;";
    case U'ê': return "&ecirc;";
    case U'ë': return "&euml;";
    case U'î': return "&icirc;";
    case U'ï': return "&iuml;";
    case U'ô': return "&ocirc;";
    case U'ù': return "&ugrave;";
    case U'œ': return "oe";
    default: return nullptr;
    }
}

// One character of the picture page: escaped, an accented letter as its entity, in
// Windows-1252, what the code page cannot hold as a reference.
inline void car1252(QByteArray &out, char32_t c)
{
    if (entiteHtml(c, out)) return;
    if (const char *e = accentHtml(c)) {
        out.append(e);
        return;
    }
    const int b = c < 0x10000 ? Etroits::octet(char16_t(c)) : -1;
    if (b >= 0) out.append(char(b));
    else reference(out, c);
}

// The picture page's text, as car1252 writes each character.
template <class View>
inline void html1252(QByteArray &out, View v)
{
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        for (qsizetype i = 0; i < v.size();) {
            i = asciiSimple(out, v, i);
            if (i < v.size()) car1252(out, char32_t(uchar(v.data()[i++])));
        }
    } else {
        caracteres(v, [&](char32_t c) { car1252(out, c); });
    }
}

} // namespace EncodageExport
