#include "MessageBoxes.h"
#include "Questions.h"

int AfficheMessage(const QString &text, int kind, const QString &title)
{
    return questions().message(text, kind, title);
}

QString SaisirTexte(const QString &prompt, const QString &defaultText)
{
    return questions().inputText(prompt, defaultText);
}
