// Placeholder dialogs until the message box lands.
#include "MessageBoxes.h"
#include "Questions.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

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
    QMessageBox::information(QApplication::activeWindow(), title, text);
    return kind == 0 || kind == 1 ? 1 : 6;
}

QString frmInputTextShow(const QString &prompt, const QString &defaultText)
{
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), QString(), prompt, QLineEdit::Normal,
                                            defaultText, &ok);
    return ok ? t : defaultText;
}
