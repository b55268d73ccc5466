#pragma once
// The column-mapping dialog of a paste or a drop of entries (and of pre-recorded texts): one row
// per position, the source column ("Départ") against the destination column ("Arrivée"). The
// user moves the source labels up and down; the destination labels never move.
#include "EntryTransfer.h"
#include "TwoStepDialog.h"

#include <QList>
#include <QStringList>
#include <optional>

class QAction;
class QToolBar;
class QTreeWidget;

class frmDragAndDrop : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmDragAndDrop(QWidget *parent = nullptr);

    QLabel *Label1;
    QTreeWidget *ListView1;
    QToolBar *Toolbar1;
    QPushButton *btOK;
    QPushButton *btAnnuler;

    // True once the user confirmed with "Valider".
    bool OK = false;

    void AjouteLignes(const QList<LigneMappage> &rows);
    // The "Départ" labels of the rows, in their order.
    QStringList Departs() const;
    // Toolbar button "up" moves the selected row's source label up, any other key down, past
    // the fixed row (LigneEchange).
    void Toolbar1_ButtonClick(const QString &key);

    // Fills a dialog for these columns, shows it modally with the caption (its own when empty) and
    // returns the source number of each destination column; nothing when cancelled.
    static std::optional<QList<int>> Demander(const QStringList &sources, const QStringList &destinations,
                                              const QString &caption = QString(), QWidget *parent = nullptr);

protected:
    void reject() override;

private:
    void btOK_Click();
    void btAnnuler_Click();
    int ligneSelectionnee() const;
    QList<bool> m_fixes;   // per row: the lent column's row, which does not move
    void echange(int row, int other);
};
