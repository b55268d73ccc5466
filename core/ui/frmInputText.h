#pragma once
// The program's one-line input box: a prompt, a text field, "OK" (Enter) and "Annuler"
// (Escape). Its caption and prompt are the caller's.
#include "TwoStepDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmInputText : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmInputText(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *btOk;
    QPushButton *btAnnuler;

    // True when the user confirmed with "OK".
    bool OK = false;

    // Shows the box modally; the typed text when confirmed (possibly empty), else the default.
    static QString Saisir(const QString &prompt, const QString &defaultText, QWidget *parent = nullptr);

protected:
    void reject() override;

private:
    void btOk_Click();
    void btAnnuler_Click();
};
