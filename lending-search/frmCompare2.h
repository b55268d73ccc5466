#pragma once
// The column question of a comparison: one column of each category (Colonne index 0 for list 1,
// index 1 for list 2), the first of each chosen when the dialog first shows. OK is true once
// "Lancer la comparaison" accepted two columns; the choices stay readable after it closes.
#include "TwoStepDialog.h"

class KvlListModel;
class QComboBox;

class frmCompare2 : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmCompare2(QWidget *parent = nullptr);

    // Lists the column titles of each category, in column order.
    void setColonnes(const KvlListModel &liste1, const KvlListModel &liste2);

    bool OK = false;

    QLabel *Label1 = nullptr;
    QLabel *Label2[2] = {nullptr, nullptr};
    QComboBox *Colonne[2] = {nullptr, nullptr};
    QPushButton *btComparer = nullptr;
    QPushButton *Annuler = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btComparer_Click();

    bool m_active = false;
};
