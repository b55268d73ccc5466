#pragma once
// The walk's rows before they go to the category: one column per column of the category (its
// content kind as the column's tag); the user may remove rows, then adds them all at once or
// starts a new search.
#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QTreeView;

// The rows as a table, without an object per row: a walk may bring hundreds of thousands.
class LignesResultat : public QAbstractTableModel
{
    Q_OBJECT
public:
    LignesResultat(const QStringList &titles, const QStringList &kinds, QList<QStringList> rows, QObject *parent);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Removes the rows at these positions (any order, repeats allowed).
    void supprimer(QList<int> rows);
    const QList<QStringList> &lignes() const { return m_rows; }

private:
    QStringList m_titles;
    QStringList m_kinds;
    QList<QStringList> m_rows;
};

class frmResultat : public QDialog
{
    Q_OBJECT
public:
    frmResultat(QObject *aKvl, const QStringList &titles, const QStringList &kinds, QList<QStringList> rows,
                QWidget *parent);
    LignesResultat *lignes() const { return m_model; }
    // The result of "Recommencer la recherche"; Escape or closing the window gives 0 (the
    // wizard ends), adding to the category gives Accepted.
    static constexpr int Recommencer = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btSupprCol_Click();
    void btSave_Click();

    QPointer<QObject> m_kvl;
    LignesResultat *m_model;
    QTreeView *ListView1;
};
