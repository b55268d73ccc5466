#pragma once
// The lend dialog: the borrower's name, typed or picked among the known borrowers of Korvalo.ini
// (sorted), and an optional e-mail address, filled in from the last borrower of that name.
// "Mettre à jour" confirms (OK), "Annuler" or the close box cancel. The dialog only asks: the
// lend registers the borrower and writes the cells.
#include "Emprunteurs.h"
#include "TwoStepDialog.h"

class QComboBox;
class QLineEdit;

class frmPreter : public TwoStepDialog
{
    Q_OBJECT
public:
    // Creates Korvalo.ini with the dialog's short default when it is missing, then lists its
    // borrowers.
    explicit frmPreter(const QString &iniPath, QWidget *parent = nullptr);

    bool OK = false;

    QLabel *Label1 = nullptr;
    QComboBox *noms = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *btMettreAJour = nullptr;
    QPushButton *btAnnuler = nullptr;

private slots:
    void noms_Change(const QString &text);
    void btMettreAJour_Click();

private:
    QList<Emprunteurs::Emprunteur> m_emprunteurs;
};
