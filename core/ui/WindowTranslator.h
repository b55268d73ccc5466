#pragma once
// Applies the current language file to one window and its controls (keys as modLang.h says).

#include <QStringList>

class QWidget;

void AppliqueLangue(QWidget *form);
// The keys of the window's section that AppliqueLangue would look up in the window's present
// state, in the order it looks them up; nothing is changed.
QStringList ClesLangue(QWidget *form);
