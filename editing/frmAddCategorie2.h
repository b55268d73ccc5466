#pragma once
// The new-category dialog: the user names the columns, orders them and may choose the dependent
// column; "Creer" checks the names (CategorieNeuve) and opens a new, unsaved category window
// with those columns and the lent column "Prêté" last. The list of names and the dependent
// column's list always hold the same names at the same places.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Form1;

class frmAddCategorie2 : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddCategorie2(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *btAddCol = nullptr;
    QPushButton *btSupprCol = nullptr;
    QPushButton *btUp = nullptr;
    QPushButton *btDown = nullptr;
    QCheckBox *cbDependant = nullptr;
    QComboBox *dependantcol = nullptr;
    QPushButton *btAjouter = nullptr;
    QPushButton *Annuler = nullptr;

    // The names in column order.
    QStringList noms() const;
    // The window "Creer" made; nullptr until then.
    Form1 *fenetreCreee() const { return m_fenetre; }

private:
    void Form_Load();
    void List1_Click();
    void Text1_Change(const QString &text);
    void btAddCol_Click();
    void btSupprCol_Click();
    void deplacer(int delta);
    void btAjouter_Click();
    void selectionner(int row);
    void ajouterDependante();
    // The last empty name's row, an empty name added at the end when there is none.
    int nomVide();

    Form1 *m_fenetre = nullptr;
};

// Shows the new-category dialog modally.
void NouvelleCategorie();
