#pragma once
// Writing a category, reached by member name, as the first sheet of a new `.xlsx` workbook:
// the column titles in row 1, entry n in row n + 1 (its text in column A, sub-item c in
// column c + 1), every entry and column in list order, selected or not. A value whose whole
// text is a number (a year, a page count, "12,5") is written as a number shown as typed, so
// spreadsheets sort and add it; every other value, and every column title, as text.
#include <QObject>
#include <QString>
#include <functional>

// The category's table as both workbook writers take it, by member name: `cellule(row, column,
// text)` for the titles (row 0) then each entry (rows from 1), columns from 0, in list order; an
// answer other than "" stops the walk with that cause. Refused before any cell when the
// category has more rows (titles included) or columns than `maxLignes`, `maxColonnes`.
QString ParcourirCategorie(QObject *kvl, qint64 maxLignes, qint64 maxColonnes,
                           const std::function<QString(qint64, qint64, const QString &)> &cellule);

#include <optional>

// A cell's text read as a number: its value and the number format that shows it with the
// text's decimals, trailing zeros included (the decimal mark is the reader's). Only an optional
// "-", digits and an optional decimal mark of the current language ("," in French, "." in
// English) with digits after it make a number, of at most 15
// significant digits (what a spreadsheet keeps exactly); "-0" and a code with leading zeros
// ("007") stay text. So does a mark followed by exactly three digits ("1,000", "1.000"): half
// the world reads it as a thousands separator, and a cell no reader can take two ways is the
// only one written as a number.
struct NombreCellule
{
    double valeur = 0;
    QByteArray format;   // "0", "0.0", "0.00"…
};
std::optional<NombreCellule> NombreDuTexte(const QString &texte);

// The workbook is written beside `path` and put in its place only once complete, so a failed
// export leaves what was there. Returns "" on success, else the cause in words for the user.
QString EcrireClasseur(QObject *kvl, const QString &path);

// The same as the first table of a new OpenDocument spreadsheet (`.ods`): a value that is a
// number by NombreDuTexte goes as a number showing its text's decimals, every other cell as text.
QString EcrireOds(QObject *kvl, const QString &path);
