#pragma once
// The count of a batch paste: the user types how many copies to paste. The dialog neither
// pastes nor touches the category.
#include "TwoStepDialog.h"

class QGroupBox;
class QLineEdit;

class frmCopieParLot : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmCopieParLot(QWidget *parent = nullptr);

    // 0 until "Copier" takes a whole number from 1 to 32767; 0 means nothing to paste. Any other
    // text is refused with a message that gives the range, and the dialog stays open.
    int NbCopies = 0;

    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtNbCopie = nullptr;
    QPushButton *btCopier = nullptr;
    QPushButton *Annuler = nullptr;
    QLabel *Picture1 = nullptr;

private slots:
    void btCopier_Click();
};
