#pragma once
// Writing a category, reached by member name, as the first sheet of a new `.xlsx` workbook:
// the column titles in row 1, entry n in row n + 1 (its text in column A, sub-item c in
// column c + 1), every entry and column in list order, selected or not.
#include <QObject>
#include <QString>

// The workbook is written beside `path` and put in its place only once complete, so a failed
// export leaves what was there. Returns "" on success, else the cause in words for the user.
QString EcrireClasseur(QObject *kvl, const QString &path);
