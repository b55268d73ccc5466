#pragma once
// Pieces the editing dialogs share: their cancel picture button, the text a column list shows,
// the progress bar of a column pass.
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
class QTreeView;
class QWidget;

namespace EditingDialogs {

// Names and titles a modal dialog and makes its frame "Frame1".
QGroupBox *preparer(QDialog *dialog, const char *name, const QString &caption, const QString &frameTitle);
// A named pick-only list.
QComboBox *liste(QWidget *parent, const char *name);
// Applies the language file, then puts the separator stored under `option` in the box: the
// stored separator wins over any text the language file gives the box.
void traduireAvecSeparateur(QDialog *dialog, QLineEdit *separateur, const QString &option);
// The key of a key press made with Ctrl alone, else 0.
int toucheCtrl(const QEvent *event);
// The column keys of a dialog's own list: Ctrl+D scales the columns so that together they take
// the list's width less 340 twips (nothing without rows), Ctrl+R fits them to their contents
// (AjustColListView with the form's font). True when the event was one of them.
bool touchesColonnes(const QEvent *event, QTreeView *list, QWidget *form, int rows);
// A named plain-text label that wraps, and a named one-line text box.
QLabel *etiquette(QWidget *parent, const char *name, const QString &text);
QLineEdit *champ(QWidget *parent, const char *name);

// A named push button that Enter does not press unless it is made the default button.
QPushButton *bouton(QWidget *parent, const char *name, const QString &text);
// A named picture button (a picture of ImageList1) with its tool tip.
QPushButton *boutonImage(QWidget *parent, const char *name, const QString &picture, const QString &toolTip);
// Names a list of rows and makes it a report list: whole rows selected, several at a time
// (Ctrl and Shift), never edited in place, no tree decoration.
void preparerListe(QTreeView *list, const char *name);
// The separator box "Separateur" holding the default separator.
QLineEdit *champSeparateur(QWidget *parent);
// The hidden progress bar "PB" of a column pass.
QProgressBar *barre(QWidget *dialog);
// The picture button "btAnnuler" with the shared "annuler" picture; it answers Escape through
// the dialog's reject().
QPushButton *boutonAnnuler(QWidget *dialog, const QString &toolTip = QString());
// Fills a pick-only column list with the category's column names, nothing chosen.
void remplirColonnes(QComboBox *combo, const KvlListModel &lv);
// The text the list shows: null when nothing is chosen.
QString texteChoisi(const QComboBox *combo);
// Gives the dialog its width and the height its wrapped labels need at that width.
void dimensionner(QWidget *dialog, int width);
// Shows the bar over entries + 1 steps and returns the callback that advances it.
std::function<void(int)> demarrerProgression(QProgressBar *pb, int entries);

} // namespace EditingDialogs
