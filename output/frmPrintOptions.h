#pragma once
// The print options: the header title and caption template, and the header picture (the built-in
// one, or a picture of the user's copied into the print folder as print.image). Every closing,
// by its button or the close box, writes the four settings into print.ini; there is no cancel.
#include "TwoStepDialog.h"

#include <QImage>

class QCheckBox;
class QGroupBox;
class QLineEdit;

class frmPrintOptions : public TwoStepDialog
{
    Q_OBJECT
public:
    // The load reads the print folder's settings.
    explicit frmPrintOptions(const QString &dossierImpression, QWidget *parent = nullptr);

    QString DossierImpression;

    QLabel *Label1;
    QLineEdit *Text1;   // the caption template
    QLabel *Label2;
    QLineEdit *Text2;   // the title
    QLabel *Legende;    // what each placeholder of the template stands for, in the user's language
    QGroupBox *Frame1;
    QCheckBox *Check2;  // the built-in picture
    QCheckBox *Check1;  // print the picture
    QPushButton *btParcourir1;
    QLabel *Image1;     // the current header picture
    QLabel *Image2;     // hidden: the built-in picture
    QPushButton *btOK;

    QImage image1() const { return m_image1; }

    void Check2_Click();
    void btParcourir1_Click();
    void btOK_Click() { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override { close(); }

private:
    void setImage1(const QImage &image);
    void activer();

    QImage m_image1;
};

// The header picture that ships with the program (64 by 64).
QImage ImageEnteteIntegree();
