#pragma once
// Hands a table over to the host's category, by member name only: the titles become columns,
// each row an entry (its first value the entry's text, the others its sub-items, maybe a
// picture). Rows go in batches of a thousand, one call each. The tab-text
// plug-in reads its file row by row straight into it; the spreadsheet readers hand it the rows
// of a sheet whose cells they first gathered in a few bytes each (CellulesFeuille), so that a
// large file is never held twice over as texts.
#include "LotEmballe.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Whether a host object has a member of that name (a host of an earlier build may lack one).
bool ALaMethode(QObject *o, const char *nom);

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

    // A row cut out of one text, for a reader that keeps no string per cell: `nombre` cells,
    // cell k being texte from fins[k - 1] (0 for the first) to fins[k].
    virtual bool ligneTexte(const char16_t *texte, const qsizetype *fins, qsizetype nombre)
    {
        QStringList valeurs;
        valeurs.reserve(nombre);
        for (qsizetype k = 0; k < nombre; ++k) {
            const qsizetype a = k ? fins[k - 1] : 0;
            valeurs.append(QStringView(texte + a, fins[k] - a).toString());
        }
        return ligne(valeurs);
    }
    // Rows packed on the reader's side, their cells already safe for a category.
    virtual bool lignes(const LotEmballe &lot)
    {
        for (qsizetype i = 0; i < lot.nombre(); ++i) {
            const QString image = lot.image(i);
            if (!(image.isEmpty() ? ligne(lot.valeurs(i)) : ligneImage(lot.valeurs(i), image))) return false;
        }
        return true;
    }
    // How many rows will come, when the reader knows it before the first.
    virtual void attendues(qint64 rangs) { Q_UNUSED(rangs); }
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
    bool ligneImage(const QStringList &valeurs, const QString &image) override;
    bool colonne(const QString &titre) override;
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override;
    // One call for the whole batch where the host takes packed rows, else row by row.
    bool lignes(const LotEmballe &lot) override;
    void attendues(qint64 rangs) override;
    // Marks the category as changed (IlFautSauver), once the whole table is in.
    bool terminer();
    // Takes the table back out of the category, which an import fills from empty: its entries
    // and columns go, rows still held are dropped, and it is not marked changed. A failed or
    // stopped import brings nothing.
    void annuler();

    // The category's working folder, where pictures go ("" when it has none).
    QString dossier() const;

    // Hands the rows held over now; terminer(), colonne() and cellule() do so first, and so
    // does the destructor.
    bool envoyer();

    // Entries handed over so far (rows held for the next batch included).
    qint64 entrees() const { return m_entrees + m_enAttente.size(); }
    // The host's reason for the first refusal, "" while none.
    QString erreur() const { return m_erreur; }

private:
    bool refus(const QString &quoi, const QString &pourquoi);
    // One entry and its cells by by-name calls, for a host without AddRows; null when refused.
    QObject *ajouter(const QStringList &valeurs);
    bool ligneParLigne(const QStringList &valeurs, const QString &image);
    // After a batch of `rangs` rows was refused: counts the rows that went in before the refused
    // one, whose first value `premiere` gives, and keeps the cause.
    bool refusDansLot(qsizetype rangs, const std::function<QString(qsizetype)> &premiere, const QString &pourquoi);

    QObject *m_kvl;
    QObject *m_colonnes = nullptr;
    QObject *m_items = nullptr;
    qint64 m_entrees = 0;
    qint64 m_base = 0;   // entries the category held before the first row
    QString m_erreur;
    // The next batch: its rows, and their pictures (shorter than the rows while the last ones
    // have none, empty for a table without pictures).
    QList<QStringList> m_enAttente;
    QStringList m_images;
    bool m_parLots = true;   // false once the host is found without AddRows
    bool m_emballes = false; // the host takes packed rows (AddPackedRows)
};
