#pragma once
// Pieces the editing dialogs share beyond the common controls (Controles, core/ui): the frame
// of a column tool, its separator box, the column keys of their lists, the progress bar of a
// column pass.
#include <QString>
#include <functional>

class KvlListModel;
class QDialog;
class QEvent;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QAbstractItemView;
class QWidget;

namespace EditingDialogs {

// Names and titles a modal dialog and makes its frame "Frame1".
QGroupBox *preparer(QDialog *dialog, const char *name, const QString &caption, const QString &frameTitle);
// Applies the language file, then puts the separator stored under `option` in the box: the
// stored separator wins over any text the language file gives the box.
void traduireAvecSeparateur(QDialog *dialog, QLineEdit *separateur, const QString &option);
// The column keys of a dialog's own list: Ctrl+D scales the columns so that together they take
// the list's width less 340 twips (nothing without rows), Ctrl+R fits them to their contents
// (AjustColListView with the form's font). True when the event was one of them.
bool touchesColonnes(const QEvent *event, QAbstractItemView *list, QWidget *form, int rows);

// The separator box "Separateur" holding the default separator.
QLineEdit *champSeparateur(QWidget *parent);
// The hidden progress bar "PB" of a column pass.
QProgressBar *barre(QWidget *dialog);
// Shows the bar over entries + 1 steps and returns the callback that advances it.
std::function<void(int)> demarrerProgression(QProgressBar *pb, int entries);

} // namespace EditingDialogs
