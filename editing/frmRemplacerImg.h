#pragma once
// The question before a picture file is written over by an incoming file of the same name: the
// old picture at the left, the new one at the right, "Oui" or "Non" (the default and cancel
// button).
#include "TwoStepDialog.h"

class frmRemplacerImg : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmRemplacerImg(QWidget *parent = nullptr);

    // Img[0]: the picture already in the folder; Img[1]: the incoming one.
    QLabel *Img[2];
    QLabel *Label1;
    QPushButton *btOui;
    QPushButton *btNon;

    // True once "Oui" was pressed.
    bool Remplacer = false;

protected:
    void reject() override;
};
