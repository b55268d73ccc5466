/*
 * Shows a message or asks for a line of text. Two functions go through the shared questions()
 * object, and two open the frmMsg and frmInputText dialogs over the active window.
 */
#include "MessageBoxes.h"
#include "Questions.h"
#include "frmInputText.h"
#include "frmMsg.h"

#include <QApplication>

int AfficheMessage(const QString &text, int kind, const QString &title)
{
    return questions().message(text, kind, title);
}

QString SaisirTexte(const QString &prompt, const QString &defaultText)
{
    return questions().inputText(prompt, defaultText);
}

int frmMsgShow(const QString &text, int kind, const QString &title)
{
    return frmMsg::Afficher(text, kind, title, QApplication::activeWindow());
}

QString frmInputTextShow(const QString &prompt, const QString &defaultText)
{
    return frmInputText::Saisir(prompt, defaultText, QApplication::activeWindow());
}
