#pragma once
// The worksheets of a workbook as the user chooses among them: each one's name and the rows of
// the table it would give (its title row included; 0 when it gives none: an empty sheet, or one
// whose A1 is empty). The names come from the workbook's directory of sheets (the .xlsx
// workbook part, the .ods tables, the .xls BOUNDSHEET records), in the order the readers number
// them; the rows from reading each sheet as an import reads it.
#include "LectureClasseur.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct FeuilleClasseur
{
    QString nom;
    qint64 lignes = 0;
};

// The sheets read from the first bytes on: at most this many are listed.
inline constexpr int kMaxFeuillesListees = 256;

// The worksheets of the workbook at `path` (.xls, .xlsx or .ods); "" or the cause. With `lignes`
// false only the names are read.
QString FeuillesDuClasseur(const QString &path, std::vector<FeuilleClasseur> *feuilles, bool lignes = true);
// The same over a workbook in memory, of the kind given (the fuzzing target).
QString FeuillesDesOctets(const QByteArray &octets, SorteFichier sorte, std::vector<FeuilleClasseur> *feuilles);

// Whether the spreadsheet (.ods) at `path` may hold more than one table, told from its content's
// bytes without parsing them: false only when at most one element in it can be a table (every
// start tag named "table" under any prefix counts), so that a workbook of one sheet is not read
// in full to learn there is nothing to choose. True when unsure (a damaged file, another kind).
bool PlusieursTablesPossibles(const QString &path);
// The same count over a content's bytes given in pieces: `morceau` is called with each piece
// in turn and the state `reste` carried between them; true as soon as two start tags are seen.
struct CompteTables
{
    int tables = 0;
    QByteArray reste;   // an unfinished tag at the end of the last piece
    bool morceau(QByteArrayView octets);
};

// How many of them give a table.
int FeuillesRemplies(const std::vector<FeuilleClasseur> &feuilles);
// The sheet read when none is named, numbered from 1: the first that gives a table, the first
// sheet when none does. The list's default choice; the readers' own choice without a name or a
// number follows the same rule (ChoixFeuille::premiereNonVide).
int FeuilleParDefaut(const std::vector<FeuilleClasseur> &feuilles);
// The choice a command line or a dialog makes: a sheet by name (case aside) or by number (from 1),
// else the first that holds cells.
ChoixFeuille ChoixDeFeuille(const QString &nom, int numero);
