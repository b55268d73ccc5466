#pragma once
// The split-a-column dialog, also the duplicate-a-column dialog: the user picks a column (C1) and
// names the new column inserted after it (nom); in split mode a separator (Separateur) cuts each
// cell in two. The work is ColumnOps::SeparerEn2 / DupliquerCol. One dialog per use, in one mode
// for its whole life; it closes itself after the work or on cancel.
#include <QDialog>
#include <QPointer>

class KvlClass;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSeparerEn2 : public QDialog
{
    Q_OBJECT
public:
    // Loads the dialog for the category (its Categorie), in split mode.
    explicit frmSeparerEn2(KvlClass *categorie, QWidget *parent = nullptr);

    // Switches the loaded dialog to duplicate mode (after the language file, so its captions stay).
    void ModeDuplication();
    bool duplication() const { return m_duplication; }

    QPointer<KvlClass> Categorie;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *C1 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *nom = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Separateur = nullptr;
    QPushButton *btseparer = nullptr;
    QPushButton *btDupliquer = nullptr;
    QPushButton *btAnnuler = nullptr;
    QProgressBar *PB = nullptr;

private slots:
    void btseparer_Click();
    void btDupliquer_Click();

private:
    void Form_Load();
    // The checks of both modes; false (after the message) when one refuses.
    bool verifier();

    bool m_duplication = false;
};
