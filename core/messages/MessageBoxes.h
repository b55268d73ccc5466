#pragma once
// The program's own message box and input box.
#include <QString>

// Kind 0: "Oui" alone (1); 1: "Oui" 1 / "Annuler" 2; 4: "Oui" 6 / "Non" 7;
// any other kind: "Oui" 6 / "Non" 7 / "Annuler" 2. Closing the box gives 2.
int AfficheMessage(const QString &text, int kind = 0, const QString &title = QString());
// The typed text when confirmed (possibly empty), the default when cancelled or closed.
QString SaisirTexte(const QString &prompt, const QString &defaultText = QString());
// Opens a file in the program the desktop gives its kind (a browser, a text editor). When none
// answers, message `numero` says so, with the file's path in place of its "%1", so that the user
// can open it by hand; false then.
bool MontrerFichier(const QString &fichier, int numero);
