#pragma once
// A cell as a category can hold it. The table file separates fields with "|" and entries with
// line breaks, so wherever a value enters a category from outside (a paste, a drop, a folder
// scan, a spreadsheet or text import) "|" becomes "¦" and a line break (CR LF, LF or CR) one
// space: the category shows at once what will be saved, and no column ever shifts. Header
// only, so that the plug-in libraries use the same rule without linking the program.
#include <QString>

// What one character becomes in a cell: "|" the broken bar, a line end (CR or LF) a space; any
// other stays. A CR LF pair is one line end: the caller drops the LF after a CR. The table
// file's writer applies the same rule to every value, so that no field shifts even for a value
// that never passed through CelluleSure, and whoever reads a list in the table's line form too.
constexpr char16_t CaractereSur(char16_t c)
{
    switch (c) {
    case u'|': return 0x00A6;
    case u'\r':
    case u'\n': return u' ';
    default: return c;
    }
}

inline QString CelluleSure(QString text)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'|' || c == u'\r' || c == u'\n') break;
    }
    // Most cells hold neither: they stay shared, uncopied.
    if (i == text.size()) return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(i));
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        out.append(QChar(CaractereSur(c)));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
    }
    return out;
}
