#pragma once
// The named controls every dialog of the program builds alike: labels, boxes, buttons, picture
// buttons from ImageList1, report lists, column lists. Controls are named after their control
// names, so the language files reach them.
#include <QString>

class KvlListModel;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QToolButton;
class QIcon;
class QWidget;

namespace Controles {

// A named pick-only list.
QComboBox *liste(QWidget *parent, const char *name);
// The key of a key press made with Ctrl alone, else 0.
int toucheCtrl(const QEvent *event);
// A named plain-text label that wraps, and a named one-line text box.
QLabel *etiquette(QWidget *parent, const char *name, const QString &text);
QLineEdit *champ(QWidget *parent, const char *name);
// A named push button that Enter does not press unless it is made the default button.
QPushButton *bouton(QWidget *parent, const char *name, const QString &text);
// A named picture button (a picture of ImageList1, at `taille` pixels when given) with its
// tool tip.
QPushButton *boutonImage(QWidget *parent, const char *name, const QString &picture, const QString &toolTip,
                         int taille = 0);
// A named tool button showing a picture (the dialogs' own pictures and the image
// lists' alike), with its tool tip.
QToolButton *boutonOutil(QWidget *parent, const char *name, const QIcon &picture, const QString &toolTip = QString());
// Names a list of rows and makes it a report list: whole rows selected, several at a time
// (Ctrl and Shift), never edited in place, no tree decoration.
void preparerListe(QTreeView *list, const char *name);
// The picture button "btAnnuler" with the shared "annuler" picture; it answers Escape through
// the dialog's reject().
QPushButton *boutonAnnuler(QWidget *dialog, const QString &toolTip = QString());
// Fills a pick-only column list with the category's column names, nothing chosen.
void remplirColonnes(QComboBox *combo, const KvlListModel &lv);
// The text the list shows: null when nothing is chosen.
QString texteChoisi(const QComboBox *combo);
// Gives the dialog its width and the height its wrapped labels need at that width.
void dimensionner(QWidget *dialog, int width);

} // namespace Controles
