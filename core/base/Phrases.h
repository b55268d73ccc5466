#pragma once
// Texts of several lines (a message box's) where one line is wanted: a terminal's, a log's.
#include <QString>

// The lines as one line of sentences: blank lines dropped, each line before another that ends
// without a mark of its own closed by a full stop, the lines joined by a blank.
QString EnPhrases(const QString &text);
