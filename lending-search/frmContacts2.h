#pragma once
// Adds or edits one borrower of the borrower list window: its tag (Ligne) is the row being edited,
// 0 for a new borrower. On acceptance it changes the window's list itself.
#include "Emprunteurs.h"
#include "TwoStepDialog.h"

class QLineEdit;

class frmContacts2 : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmContacts2(Emprunteurs::Carnet &carnet, QWidget *parent = nullptr);

    int Ligne = 0;

    QLabel *Label1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *btAjouter = nullptr;
    QPushButton *Annuler = nullptr;

    // True once a borrower was accepted into the list.
    bool Accepte = false;

private slots:
    void btAjouter_Click();

private:
    Emprunteurs::Carnet &m_carnet;
};
