#pragma once
// The layout of a sheet as the spreadsheet plug-in reads it: row 1 holds the titles from A1
// rightwards up to the first empty cell; each following row is one entry, column A its text,
// down to the last row that holds a cell. A row whose column A is empty is an entry all the
// same (a category holds such entries); a wholly blank row between entries is skipped and
// counted, so that the import can say so. Cells right of the last title are not read. The rows
// come in order, once a reader has gathered the whole sheet (CellulesFeuille); this keeps the
// rule and hands the table to a TableSink.
#include "RemiseCategorie.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <limits>

class MiseEnTableau
{
public:
    enum class Etat { Attente, EnCours, A1Vide, Fini, Refus };

    explicit MiseEnTableau(TableSink &sink) : m_sink(sink) {}

    // How many cells of a row are wanted, column A first (all of them until the titles are known).
    int colonnesUtiles() const { return m_colonnes < 0 ? std::numeric_limits<int>::max() : m_colonnes; }
    // Row `numero` (1-based; rows come in increasing order, missing ones are blank) with its
    // cells from column A. False once the table has ended (a first row that is not titles from
    // A1, or a refusal): the reader stops there.
    bool ligne(qint64 numero, QStringList cellules);
    // After the last row of the sheet.
    void fin();
    // Whether the receiver of the table wants no more rows.
    bool arretDemande() { return m_sink.arrete(); }
    // Rows of the sheet met so far while it is gathered.
    void parcourues(qint64 lignes) { m_sink.parcourues(lignes); }
    Etat etat() const { return m_etat; }
    // Wholly blank rows skipped between the titles and the last entry; those after it are
    // none of the table's.
    qint64 lignesVides() const { return m_vides; }

private:
    bool terminer(Etat e);

    TableSink &m_sink;
    Etat m_etat = Etat::Attente;
    qint64 m_attendue = 1;   // the row after the last one that held a cell
    qint64 m_vides = 0;
    int m_colonnes = -1;
};

// The text a user reading the sheet sees for a cell.
namespace TexteCellule {

// Whole numbers without decimals, others with the locale's decimal separator (no grouping,
// at most 15 significant digits so that binary noise does not show). A number format that fixes
// its decimals ("0.00") gives their count: the number shows exactly that many, as the sheet does.
QString Nombre(double v, int decimales = -1);
// The French short forms: "dd/MM/yyyy", "HH:mm" or "HH:mm:ss", or both separated by a space.
QString DateHeure(const QDate &date, const QTime &time, bool secondes);
// A date serial number (days since the sheet's epoch, fraction = time of day) shown under a
// number format that holds date and/or time parts. Falls back to Nombre when out of range.
QString Serie(double v, bool avecDate, bool avecHeure, bool secondes, bool epoque1904);

// The date and time parts a number format code shows (quoted texts, escapes and bracketed
// colours or locales aside; [h], [mm], [ss] count as time), and its fixed count of decimals
// when it shows a plain number ("0.00", "#,##0.00"; not a percentage, fraction or exponent).
struct Parties
{
    bool date = false;
    bool heure = false;
    bool secondes = false;
    int decimales = -1;   // the fixed count of decimals, -1 when the format fixes none
    bool estDate() const { return date || heure; }
};
Parties PartiesFormat(const QString &code);
// Built-in number formats 14–22, 27–36, 45–47 and 50–58 are dates or times; 2, 4, 39 and 40
// show two decimals.
Parties PartiesFormatPredefini(int id);

} // namespace TexteCellule
