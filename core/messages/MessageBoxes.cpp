/*
 * Routes message boxes, text input and file opening through the shared question interface;
 * MontrerFichier reports a failed open with message numero.
 */
#include "MessageBoxes.h"
#include "Questions.h"
#include "modLang.h"

#include <QUrl>

int AfficheMessage(const QString &text, int kind, const QString &title)
{
    return questions().message(text, kind, title);
}

QString SaisirTexte(const QString &prompt, const QString &defaultText)
{
    return questions().inputText(prompt, defaultText);
}

bool MontrerFichier(const QString &fichier, int numero)
{
    if (questions().openUrl(QUrl::fromLocalFile(fichier))) return true;
    AfficheMessage(Msg(numero, {fichier}), 0, QString());
    return false;
}
