#pragma once
// The folder-choice dialog, through the question interface.
#include <QString>

class QWidget;

// The chosen folder, or "" when the user cancels. The dialog opens with initialFolder selected.
QString ParcourirRepertoire(QWidget *owner, const QString &title, const QString &initialFolder);
