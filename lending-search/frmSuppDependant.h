#pragma once
// The dependants question: the selected entries only (Option1 index 0, chosen at the opening), or
// also the entries that share their dependent values (index 1). Every caller sets the caption and
// both option texts after creating it. Choix is 2 until "Valider"; cancelling keeps it at 2.
#include "TwoStepDialog.h"

class QRadioButton;

class frmSuppDependant : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmSuppDependant(QWidget *parent = nullptr);

    // Caption and the two option texts, as the caller gives them.
    void setTextes(const QString &caption, const QString &option0, const QString &option1);

    int Choix = 2;

    QLabel *Label1 = nullptr;
    QRadioButton *Option1[2] = {nullptr, nullptr};
    QPushButton *btAjouter = nullptr;
    QPushButton *Annuler = nullptr;

private slots:
    void btAjouter_Click();

private:
    int m_index = 0;
};
