#pragma once
// The program's own message box and input box.
#include <QString>

// The program's name, the title of every message box that has none of its own.
inline QString NomProgramme() { return QStringLiteral("Korvalo"); }

// A message about a file: the text, then the file's path on a line of its own, so that the
// user always knows which file is meant.
inline QString MessageFichier(const QString &message, const QString &chemin)
{
    return message + QStringLiteral("\r\n") + chemin;
}

// Kind 0: "OK" alone (1); 1: "OK" 1 / "Annuler" 2; 4: "Oui" 6 / "Non" 7;
// any other kind: "Oui" 6 / "Non" 7 / "Annuler" 2. Closing the box gives 2. A question whose
// "Non" and "Annuler" would do the same is kind 4.
int AfficheMessage(const QString &text, int kind = 0, const QString &title = QString());
// The typed text when confirmed (possibly empty), the default when cancelled or closed.
QString SaisirTexte(const QString &prompt, const QString &defaultText = QString());
// Opens a file in the program the desktop gives its kind (a browser, a text editor). When none
// answers, message `numero` says so, with the file's path in place of its "%1", so that the user
// can open it by hand; false then.
bool MontrerFichier(const QString &fichier, int numero);
