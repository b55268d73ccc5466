#pragma once
// What the plug-in's windows share: the frame of a wizard page (picture, separator, credit
// label), picture buttons, twips, and the plain message and input boxes with the library's
// title. Every text is the program's language's, else the built-in French one (TexteViz.h).
#include <QString>
#include <QStyle>

class QBoxLayout;
class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace Cadre {

// The title of its message and input boxes: the program's name, as every box of the program.
inline constexpr char Titre[] = "Korvalo";

// Answers of the message boxes, as the platform's box numbers them.
enum Reponse { Ok = 1, Annuler = 2, Oui = 6, Non = 7 };

// An OK box.
void Message(QWidget *parent, const QString &text);
// A Yes/No/Cancel box; closing it answers Cancel.
Reponse OuiNonAnnuler(QWidget *parent, const QString &text);
// A Yes/No box, for a question whose No and Cancel would do the same; true for Yes.
bool OuiNon(QWidget *parent, const QString &text);
// An input box; `ok` tells whether it was confirmed.
QString Saisir(QWidget *parent, const QString &prompt, const QString &proposed, bool *ok);

// A button that shows a picture and no caption.
QPushButton *BoutonImage(QWidget *parent, const char *name, QStyle::StandardPixmap picture,
                         const QString &toolTip = QString());
// Pixels for a length in twips on that widget's screen.
int Twips(const QWidget *w, int twips);

// Lays out a wizard page: the decorative picture at the left of `content`, then a separator,
// the credit label and the buttons at the right.
void Page(QDialog *page, QLayout *content, const QList<QPushButton *> &buttons);
QLabel *Credit(QWidget *parent);
QWidget *Separateur(QWidget *parent);

} // namespace Cadre
