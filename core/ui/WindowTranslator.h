#pragma once
// Applies the current language file to one window and its controls (keys as modLang.h says).
// A text the file lacks, or every text when there is no current file, goes back to the window's
// built-in text: switching languages, French included, never leaves another language's words.

#include <QStringList>

class QWidget;

void AppliqueLangue(QWidget *form);
// The keys of the window's section that AppliqueLangue would look up in the window's present
// state, in the order it looks them up; nothing is changed.
QStringList ClesLangue(QWidget *form);
