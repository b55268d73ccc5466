#pragma once
// The borrower list window: the borrowers of Korvalo.ini in a list of its own, where they are
// added, edited (frmContacts2) and deleted. "btOK" writes the whole list back and closes;
// "btAnnuler" or the close box close without writing anything.
#include "Emprunteurs.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class frmContacts : public QDialog
{
    Q_OBJECT
public:
    explicit frmContacts(const QString &iniPath, QWidget *parent = nullptr);

    const Emprunteurs::Carnet &carnet() const { return m_carnet; }

    QTreeWidget *ListView1 = nullptr;
    QPushButton *btAddContact = nullptr;
    QPushButton *btEditContact = nullptr;
    QPushButton *btSupprContact = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btAnnuler = nullptr;

private slots:
    void btAddContact_Click();
    void btEditContact_Click();
    void btSupprContact_Click();
    void btOK_Click();

private:
    // The selected row with the highest number, 0 when none is selected.
    int ligneChoisie() const;
    void afficher();
    void editer(int ligne);

    QString m_iniPath;
    Emprunteurs::Carnet m_carnet;
};
