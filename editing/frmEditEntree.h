#pragma once
// The entry editor: one row per column of the category, a value field offering the column's
// pre-recorded texts and expanding date placeholders, the entry's picture, and previous/next
// through the category. For one existing entry the caller calls Charge and the editor writes the
// entry back itself; with Entree.SansNavigation the caller adds the rows, then reads them and
// the picture name after the editor closes (a new entry, several entries at once).
//
// The first close request (confirm, cancel, the close box) only hides the window and sets
// DejaFerme; a caller that shows the editor again clears DejaFerme first.
#include "EntreeEditee.h"
#include "TwoStepDialog.h"

class QComboBox;
class QGroupBox;
class QTreeWidget;

class frmEditEntree : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmEditEntree(QWidget *parent = nullptr);
    ~frmEditEntree() override;

    // What is edited: the rows, the picture name and the entry they come from and go back to.
    EntreeEditee Entree;
    bool DejaFerme = false;

    // Loads entry Index of Liste into the rows, the picture and the value field.
    void Charge();
    // Adds a row (column name, value, the column's pre-recorded texts).
    void AjouterLigne(const QString &colonne, const QString &valeur, const QString &tag);

    QLabel *Label1;
    QTreeWidget *LV;
    QComboBox *Combo1;
    QPushButton *btplus;
    QPushButton *btmoins;
    QGroupBox *Frame1;
    QLabel *Img;
    QLabel *Label2;
    QPushButton *btPrecedent;
    QPushButton *btSuivant;
    QPushButton *btAjouter;
    QPushButton *Annuler;
    QLabel *Picture1;

    void btAjouter_Click();
    void Annuler_Click();
    void btPrecedent_Click();
    void btSuivant_Click();
    void btplus_Click();
    void btmoins_Click();
    void Img_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void EnregistrerEntree();
    void ChargeCombo();
    void Combo1_Change();
    void Combo1_Click(int index);
    // Combo1_KeyDown; true when the key was used up.
    bool Combo1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void LV_ItemClick();
    void deplacer(int pas);
    // The refusal of "|" and line breaks: makes the offending row current and says so.
    bool refuseBarre();
    void appliquerLargeur();
    // Shows the loaded entry: rows, picture, and row 1's value in the field.
    void afficherEntree();
    void afficherLignes();
    void afficherValeur(int row);
    void prendreTexte(const QString &texte);
    void selectionnerLigne(int row);
    void afficherImage();
    // Focus to the value field, which reloads it from the current row.
    void focusValeur();

    int m_choisi = -1;            // drop-down entry chosen by the user, -1 for none
    bool m_chargement = false;    // rows being rebuilt: row changes are not the user's
    // Set by the user's own edit of the field, with the text before it: only such a change
    // expands placeholders, and only in what was typed.
    bool m_saisie = false;
    QString m_avantSaisie;
};
