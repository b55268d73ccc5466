#pragma once
// The merge-two-columns dialog: the user picks the column that receives the merged values (C1),
// the column appended to it and then removed (C2) and a separator; the merge itself is
// ColumnOps::FusionnerCol. One dialog per use; it closes itself after a merge or on cancel.
#include <QDialog>
#include <QPointer>

class KvlClass;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmFusionner : public QDialog
{
    Q_OBJECT
public:
    // Loads the dialog for the category (its Categorie).
    explicit frmFusionner(KvlClass *categorie, QWidget *parent = nullptr);

    QPointer<KvlClass> Categorie;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *C1 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *C2 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Separateur = nullptr;
    QPushButton *btfusionner = nullptr;
    QPushButton *btAnnuler = nullptr;
    QProgressBar *PB = nullptr;

private slots:
    void btfusionner_Click();

private:
    void Form_Load();
};
