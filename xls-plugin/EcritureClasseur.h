#pragma once
// Writing a category, reached by member name, as the first sheet of a new `.xlsx` workbook:
// the column titles in row 1, entry n in row n + 1 (its text in column A, sub-item c in
// column c + 1), every entry and column in list order, selected or not.
#include <QObject>
#include <QString>
#include <functional>

// The category's table as both workbook writers take it, by member name: `cellule(row, column,
// text)` for the titles (row 0) then each entry (rows from 1), columns from 0, in list order; an
// answer other than "" stops the walk with that cause. Refused before any cell when the
// category has more rows (titles included) or columns than `maxLignes`, `maxColonnes`.
QString ParcourirCategorie(QObject *kvl, qint64 maxLignes, qint64 maxColonnes,
                           const std::function<QString(qint64, qint64, const QString &)> &cellule);

// The workbook is written beside `path` and put in its place only once complete, so a failed
// export leaves what was there. Returns "" on success, else the cause in words for the user.
QString EcrireClasseur(QObject *kvl, const QString &path);

// The same as the first table of a new OpenDocument spreadsheet (`.ods`): a text that reads as a
// number (digits, a "-", a "." and digits, at most 15 significant digits, no leading zero)
// goes as a number showing the same text, every other cell as text.
QString EcrireOds(QObject *kvl, const QString &path);
