#pragma once
// The text of the workbook writers' sheets, appended straight to the part's bytes in UTF-8,
// escaped as XML wants, without a QString or an XML writer object per cell.
#include "EcritureClasseur.h"
#include "TexteUtf16.h"

#include <QByteArray>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace EcritureXml {

// A number shows as many decimals as its text had: one cell style per count.
inline constexpr int MaxDecimales = 15;

inline int Decimales(const NombreCellule &n)
{
    return int(std::clamp<qsizetype>(n.format.size() - 2, 0, MaxDecimales));
}

// Whether the number rule (NombreDuTexte) needs to look at the text at all: a number starts
// with a digit or a minus and holds only digits, signs and decimal marks. Most cells are
// titles and names, which this tells at their first character.
inline bool PeutEtreNombre(QStringView v)
{
    if (v.isEmpty() || v.size() > 64) return false;
    const char16_t c0 = v.front().unicode();
    if (c0 != u'-' && (c0 < u'0' || c0 > u'9')) return false;
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if ((u < u'0' || u > u'9') && u != u'-' && u != u'.' && u != u',') return false;
    }
    return true;
}

// The shortest text that reads back as the same double.
inline void Nombre(QByteArray &out, double valeur)
{
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, valeur);
    out.append(b, qsizetype(r.ptr - b));
}

inline bool Blanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Whether the text starts or ends with white space, which the reader keeps only when told.
inline bool EspaceAuBord(QStringView v)
{
    return !v.isEmpty() && (Blanc(v.front().unicode()) || Blanc(v.back().unicode()));
}

inline void Utf8(QByteArray &out, char32_t c) { TexteUtf16::utf8(out, c); }

// f(i, code point) for each character; a lone surrogate comes as U+FFFD.
template <class F>
inline void Caracteres(QStringView v, F &&f)
{
    TexteUtf16::caracteres(v, [&](qsizetype i, char32_t c) { f(i, c == TexteUtf16::Seule ? char32_t(0xFFFD) : c); });
}

// "&", "<" and ">" as entities; false for any other character.
inline bool Entite(char32_t c, QByteArray &out)
{
    switch (c) {
    case U'&': out.append("&amp;", 5); return true;
    case U'<': out.append("&lt;", 4); return true;
    case U'>': out.append("&gt;", 4); return true;
    default: return false;
    }
}

// Whether the text is printable ASCII alone, without "&", "<", ">" or `autre`, and (with
// `espacesSeuls`) without a space at either end or beside another: most cells, which then go
// as they are (Ascii).
inline bool Simple(QStringView v, char16_t autre, bool espacesSeuls = false)
{
    const qsizetype n = v.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c < 0x20 || c > 0x7E || c == u'&' || c == u'<' || c == u'>' || c == autre) return false;
        if (espacesSeuls && c == u' ' && (i == 0 || i + 1 == n || v[i + 1] == u' ')) return false;
    }
    return true;
}

// A text of ASCII alone, a byte a character.
inline void Ascii(QByteArray &out, QStringView v)
{
    const qsizetype at = out.size();
    out.resize(at + v.size());
    char *d = out.data() + at;
    for (const QChar c : v) *d++ = char(c.unicode());
}

// A cell's text in a sheet of .xlsx: escaped; a control character, which XML cannot carry, as
// the format's "_xHHHH_" (so is a carriage return, which XML would fold), and an underscore
// that would start such a form as "_x005F_", so that the text reads back as it was.
inline void TexteXlsx(QByteArray &out, QStringView v)
{
    if (Simple(v, u'_')) {
        Ascii(out, v);
        return;
    }
    const auto hex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
    Caracteres(v, [&](qsizetype i, char32_t c) {
        if (Entite(c, out)) return;
        if ((c < 0x20 && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF) {
            char b[10];
            std::snprintf(b, sizeof b, "_x%04X_", unsigned(c));
            out.append(b, 7);
            return;
        }
        if (c == U'_' && i + 6 < v.size() && v[i + 1] == u'x' && hex(v[i + 2].unicode()) && hex(v[i + 3].unicode())
            && hex(v[i + 4].unicode()) && hex(v[i + 5].unicode()) && v[i + 6] == u'_') {
            out.append("_x005F_", 7);
            return;
        }
        Utf8(out, c);
    });
}

// A cell's paragraph in .ods: escaped; of a run of spaces, the first stays a space and the
// others go as one <text:s>, all of them at the paragraph's start or end; tabs and line breaks
// go as their elements (the format folds white space otherwise); a carriage return as a
// reference; the other control characters, which XML cannot carry, are left out.
inline void TexteOds(QByteArray &out, QStringView v)
{
    if (Simple(v, 0, true)) {
        Ascii(out, v);
        return;
    }
    const qsizetype n = v.size();
    qsizetype saut = -1;   // inside a run of spaces already written, up to here
    Caracteres(v, [&](qsizetype i, char32_t c) {
        if (i < saut) return;
        if (c == U' ') {
            qsizetype k = 0;
            while (i + k < n && v[i + k] == u' ') ++k;
            const qsizetype espace = i > 0 && i + k < n ? 1 : 0;
            if (espace) out.append(' ');
            if (k > espace) {
                if (k - espace > 1) {
                    out.append("<text:s text:c=\"");
                    out.append(QByteArray::number(k - espace));
                    out.append("\"/>");
                } else {
                    out.append("<text:s/>");
                }
            }
            saut = i + k;
            return;
        }
        if (Entite(c, out)) return;
        if (c == U'\t') out.append("<text:tab/>");
        else if (c == U'\n') out.append("<text:line-break/>");
        else if (c == U'\r') out.append("&#13;");
        else if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) Utf8(out, c);
    });
}

} // namespace EcritureXml
