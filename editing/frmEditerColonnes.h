#pragma once
// The column editor: add, delete, rename and move the columns of one category and choose its
// dependent column. Every operation changes the category at once (EditerColonnes does the work)
// and marks it modified; there is no cancel. The button Enter presses follows the focus.
#include <QDialog>
#include <QPointer>

class KvlClass;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmEditerColonnes : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditerColonnes(KvlClass *categorie, QWidget *parent = nullptr);

    QPointer<KvlClass> Categorie;

    QLineEdit *newColonne = nullptr;
    QPushButton *btAjouter = nullptr;
    QComboBox *lstColonne1 = nullptr;
    QPushButton *btSupprimer = nullptr;
    QComboBox *lstColonne2 = nullptr;
    QLineEdit *newName = nullptr;
    QPushButton *ChangerNom = nullptr;
    QListWidget *lstColonne3 = nullptr;
    QPushButton *btMonter = nullptr;
    QPushButton *btDescendre = nullptr;
    QComboBox *lstColonne4 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command4 = nullptr;
    QProgressBar *PB = nullptr;

    // Refills the four lists from the category's columns and finds the lent column again.
    void lstRefresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void btAjouter_Click();
    void btSupprimer_Click();
    void ChangerNom_Click();
    void Command1_Click();
    void deplacer(bool versDroite);
    // The column a pick list names: the entry chosen when its text is shown unchanged, else the
    // column whose name the typed text is (case ignored); 0 for none.
    int colonneChoisie(const QComboBox *list) const;
    QGroupBox *cadre(const char *name, const QString &title);
};

// Opens the column editor on a category, modally.
void EditerColonnesCategorie(KvlClass *category);
