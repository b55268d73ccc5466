#pragma once
// First page of the wizard: the start folder and whether its sub-folders are walked. Every
// change is written to the category's settings at once.
#include <QDialog>

class Assistant;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frm1 : public QDialog
{
    Q_OBJECT
public:
    explicit frm1(Assistant &assistant);
    // Cancel and the close box ask the stop question; the page stays unless it is confirmed.
    void reject() override;

private:
    void Text1_Change();
    void btParcourir1_Click();
    void btSuivant_Click();

    Assistant &m_assistant;
    QLineEdit *Text1;
    QRadioButton *Option1[2];
    QPushButton *btSuivant;
};
