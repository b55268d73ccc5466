#pragma once
// Hands a table over to the host's category, by member name only: the titles become columns,
// each row an entry (its first value the entry's text, the others its sub-items). Rows go in
// batches of a few hundred, one call each. The tab-text
// plug-in reads its file row by row straight into it; the spreadsheet readers hand it the rows
// of a sheet whose cells they first gathered in a few bytes each (CellulesFeuille), so that a
// large file is never held twice over as texts.
#include <QObject>
#include <QString>
#include <QStringList>

// Where a reader puts the table it finds. Each call answers false when the table must stop
// there (the receiver refused it and knows why).
class TableSink
{
public:
    virtual ~TableSink() = default;
    virtual bool titres(const QStringList &titres) = 0;
    // At most as many values as there are titles.
    virtual bool ligne(const QStringList &valeurs) = 0;
    // Whether the receiver wants no more rows (the user stopped the import): a reader that
    // works long before its first row asks now and then.
    virtual bool arrete() { return false; }
    // A reader that gathers the whole sheet before its first row tells now and then how many
    // rows it has met so far (the title row included), so that the user sees the count grow.
    virtual void parcourues(qint64 lignes) { (void)lignes; }
};


class RemiseCategorie : public TableSink
{
public:
    // kvl: the category object handed to initme (may be null: every call is then refused).
    explicit RemiseCategorie(QObject *kvl);
    // Rows still held go in: an import that ends without terminer() keeps what it handed over.
    ~RemiseCategorie() override;
    bool titres(const QStringList &titres) override;
    bool ligne(const QStringList &valeurs) override;
    // Marks the category as changed (IlFautSauver), once the whole table is in.
    bool terminer();
    // Takes the table back out of the category, which an import fills from empty: its entries
    // and columns go, and it is not marked changed. A failed or stopped import brings nothing.
    void annuler();

    // Entries handed over so far (rows held for the next batch included).
    qint64 entrees() const { return m_entrees + m_enAttente.size(); }
    // The host's reason for the first refusal, "" while none.
    QString erreur() const { return m_erreur; }

private:
    bool refus(const QString &quoi, const QString &pourquoi);
    // Hands the rows held over to the category: all at once (AddRows) where the host serves it,
    // else entry by entry and cell by cell.
    bool vider();
    bool ligneParLigne(const QStringList &valeurs);

    QObject *m_kvl;
    QObject *m_colonnes = nullptr;
    QObject *m_items = nullptr;
    qint64 m_entrees = 0;
    QString m_erreur;
    QList<QStringList> m_enAttente;
    bool m_parLots = true;
};
