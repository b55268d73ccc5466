#pragma once
// Applies the current language file to one window and its controls (keys as modLang.h says).

class QWidget;

void AppliqueLangue(QWidget *form);
