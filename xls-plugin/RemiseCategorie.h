#pragma once
// Hands a table over to the host's category, by member name only: the titles become columns,
// each row an entry (its first value the entry's text, the others its sub-items). The tab-text
// plug-in reads its file row by row straight into it; the spreadsheet readers hand it the rows
// of a sheet whose cells they first gathered in a few bytes each (CellulesFeuille), so that a
// large file is never held twice over as texts.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

    // A row with its picture: a file name in the category's working folder, "" for none.
    virtual bool ligneImage(const QStringList &valeurs, const QString &image)
    {
        Q_UNUSED(image);
        return ligne(valeurs);
    }
    // After the rows, what a reader learns only at the end of its file: one more column (its
    // cells empty), and the value of a cell of a row already handed (rows from 1 in the order
    // handed, columns from 0). A receiver that keeps no rows refuses them.
    virtual bool colonne(const QString &titre)
    {
        Q_UNUSED(titre);
        return false;
    }
    virtual bool cellule(qint64 ligne, int colonne, const QString &valeur)
    {
        Q_UNUSED(ligne);
        Q_UNUSED(colonne);
        Q_UNUSED(valeur);
        return false;
    }
};


class RemiseCategorie : public TableSink
{
public:
    // kvl: the category object handed to initme (may be null: every call is then refused).
    explicit RemiseCategorie(QObject *kvl);
    bool titres(const QStringList &titres) override;
    bool ligne(const QStringList &valeurs) override;
    bool ligneImage(const QStringList &valeurs, const QString &image) override;
    bool colonne(const QString &titre) override;
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override;
    // Marks the category as changed (IlFautSauver), once the whole table is in.
    bool terminer();
    // Takes out every entry and column of the category, which was empty before the import:
    // an import that fails brings nothing in.
    void vider();

    // The category's working folder, where pictures go ("" when it has none).
    QString dossier() const;

    // Rows go in batches (ListItems.AddRows), a thousand by-name calls fewer for a thousand
    // rows, for a reader whose rows never hold more values than there are titles. The last
    // batch goes with envoyer(), which terminer(), colonne() and cellule() call too.
    void parLots() { m_parLots = true; }
    bool envoyer();

    qint64 entrees() const { return m_entrees; }
    // The host's reason for the first refusal, "" while none.
    QString erreur() const { return m_erreur; }

private:
    bool refus(const QString &quoi, const QString &pourquoi);

    QObject *m_kvl;
    QObject *m_colonnes = nullptr;
    QObject *m_items = nullptr;
    QObject *ajouter(const QStringList &valeurs);

    qint64 m_entrees = 0;
    qint64 m_base = 0;       // entries the category held before the first row
    bool m_parLots = false;
    QVariantList m_lot;
    QStringList m_images;
    QString m_erreur;
};
