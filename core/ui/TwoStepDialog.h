#pragma once
// A modal dialog that closes in two steps: the first close request (a button or the window's
// close control) only hides it, which ends the modal wait while its fields stay readable; the
// caller reads them and then destroys it. Controls are named as the language files address them.
#include "DialogFrame.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

class TwoStepDialog : public QDialog
{
public:
    explicit TwoStepDialog(QWidget *parent, const char *name)
        : QDialog(parent, DialogFrameFlags | Qt::MSWindowsFixedSizeDialogHint)
    {
        setObjectName(QLatin1String(name));
        setModal(true);
    }

    // True once the first close request hid the dialog.
    bool isClosing() const { return m_fermeture; }

protected:
    // The platform writes the program's name in an empty title bar; a blank title keeps it empty
    // while windowTitle() stays as set.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (windowTitle().isEmpty() && windowHandle()) windowHandle()->setTitle(QStringLiteral(" "));
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!m_fermeture) {
            m_fermeture = true;
            event->ignore();
            hide();   // ends the modal wait
            return;
        }
        event->accept();
    }

    QLabel *addLabel(const char *name)
    {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }

    QPushButton *addButton(const char *name, const QString &text)
    {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    }

private:
    bool m_fermeture = false;
};
