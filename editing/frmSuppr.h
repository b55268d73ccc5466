#pragma once
// The delete dialog: lists the category's selected entries (and, on request, the entries that
// share their dependent value), every row ticked; "Supprimer" removes the ticked entries with
// their pictures after the picture questions, in the order the rows are shown. The work is
// EntryDeletion; this window shows the rows and forwards the user's ticks.
#include "EntryDeletion.h"

#include <QDialog>
#include <QPointer>

class KvlClass;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;
class SupprRowsModel;

class frmSuppr : public QDialog
{
    Q_OBJECT
public:
    explicit frmSuppr(QWidget *parent = nullptr);
    ~frmSuppr() override;

    // Shows the dialog modally for the category; true when "Supprimer" was pressed (also with
    // nothing ticked), false when the dialog was closed in any other way. Neither renumbers the
    // keys nor marks the category modified: that is the caller's.
    bool Supprimer(KvlClass *category);

    // The picture question and deletion (SupprimeImage); by default the one installed for every
    // dialog. Without one, pictures stay in the working folder.
    EntryDeletion::SupprimeImageFn supprimeImage;

    QPointer<KvlClass> Categorie;
    bool Resultat = false;
    int NbCoches() const { return m_liste.nbCoches(); }
    const EntryDeletion::Liste &lignes() const { return m_liste; }

    QLabel *Label1 = nullptr;
    QPushButton *btTout = nullptr;
    QPushButton *btRien = nullptr;
    QPushButton *btInverser = nullptr;
    QPushButton *btCSel = nullptr;
    QPushButton *btUSel = nullptr;
    QTreeView *ListView1 = nullptr;
    QCheckBox *ckDependant = nullptr;
    QLabel *Lcount = nullptr;
    QPushButton *btAjouter = nullptr;
    QPushButton *Annuler = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void ckDependant_Click();
    void btAjouter_Click();
    void ListView1_ColumnClick(int section);

private:
    void RemplitListe();
    void AfficheCompteur();
    // Runs a change of the rows' ticks or order and shows the rows and the counter again.
    template <class F>
    void changerLignes(F &&f);
    std::vector<int> lignesSelectionnees() const;

    EntryDeletion::Liste m_liste;
    SupprRowsModel *m_model = nullptr;
};
