#pragma once
// What both sheet readers keep before the table is laid out. A workbook may store its cells in
// any order (column by column, rows out of order), so a reader gathers the whole sheet first
// and only then hands it, row by row, to the sheet layout. Texts are kept end to end as UTF-8
// and each cell in a few bytes, so that what is kept grows with the file's own size, never
// faster.
#include "MiseEnTableau.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringView>
#include <vector>

// A list of texts, end to end: a workbook's shared texts, or the texts of a sheet's own cells.
class TextesPartages
{
public:
    // Three times the distinct texts of 100 000 rows × 50 columns; a whole Excel 97–2003 sheet
    // (65 536 rows × 256 columns) holds about as many cells.
    static constexpr qsizetype kMax = 16 * 1024 * 1024;

    // False, with nothing added, once kMax texts are held.
    bool ajouter(QStringView texte);
    // The same for a text already in UTF-8 (valid, as the XML parser hands it): kept as it is.
    bool ajouterUtf8(QByteArrayView octets);
    qsizetype taille() const { return qsizetype(m_fins.size()); }
    bool vide(qsizetype i) const { return m_fins[size_t(i)] == debut(i); }
    // Every character as it was added: a leading U+FEFF is text, not a byte-order mark.
    QString texte(qsizetype i) const;

private:
    quint32 debut(qsizetype i) const { return i == 0 ? 0 : m_fins[size_t(i) - 1]; }

    QByteArray m_octets;
    std::vector<quint32> m_fins;   // a workbook's caps keep the texts far below 4 GiB
    QStringEncoder m_encodeur{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    mutable QStringDecoder m_decodeur{QStringDecoder::Utf8,
                                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

// The cells of one sheet as its reader meets them. Rows and columns count from 0; an empty text
// leaves the cell as it was. A cell met twice keeps the last text.
class CellulesFeuille
{
public:
    // `partages`: the workbook's shared texts, which cells name by their number; `table`: where
    // the sheet goes once gathered.
    CellulesFeuille(const TextesPartages &partages, MiseEnTableau &table) : m_partages(partages), m_table(table) {}

    // False, with nothing kept, once the sheet holds TextesPartages::kMax cells, or when the
    // receiver of the table wants no more rows (see arrete()): reading must stop.
    bool texte(quint32 ligne, quint32 colonne, QStringView texte);
    // A cell holding shared text `index`, which must exist.
    bool partage(quint32 ligne, quint32 colonne, quint32 index);
    // After texte() or partage() answered false: the user stopped the import, nothing is to be
    // laid out and nothing said; else trop() says why.
    bool arrete() const { return m_arrete; }
    // No cell has been met.
    bool vide() const { return m_cellules.empty(); }
    static QString trop();

    // Hands the rows to the table in order, up to the columns it wants, and stops where it ends
    // the table (titles missing from A1, or a refusal); true then. The caller ends a whole sheet
    // with fin(). After a failure, only the rows before row `avant` are handed over: the table
    // ends among them only when they hold no titles, else the failure stands.
    bool mettreEnTableau(quint32 avant = 0xFFFFFFFFu);

private:
    struct Cellule
    {
        quint32 ligne;
        quint32 colonne : 31;
        quint32 partagee : 1;
        quint32 texte;
    };
    bool garder(const Cellule &c);

    const TextesPartages &m_partages;
    MiseEnTableau &m_table;
    TextesPartages m_textes;
    std::vector<Cellule> m_cellules;
    quint32 m_lignesVues = 0;   // the highest row met, plus one
    bool m_arrete = false;
};
