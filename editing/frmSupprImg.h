#pragma once
// The question before a picture file is deleted: the picture, and "Oui", "Oui pour tous",
// "Non", "Non pour tous". "Non" is the default and the cancel button.
#include "TwoStepDialog.h"

class frmSupprImg : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmSupprImg(QWidget *parent = nullptr);

    QLabel *Img;
    QLabel *Label1;
    QPushButton *btOui;
    QPushButton *btOuiAll;
    QPushButton *btNon;
    QPushButton *btNonAll;

    // 1 Oui, 2 Oui pour tous, 3 Non (also when the window is closed), 4 Non pour tous.
    qint16 Reponse = 3;

protected:
    void reject() override;

private:
    void repondre(qint16 reponse);
};
