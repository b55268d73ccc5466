#pragma once
// Reading a tab-separated text table: line 1 holds the column titles, every further line one
// entry (field 1 its text, fields 2, 3… its sub-items), fields separated by TAB, with no
// quoting and no trimming. UTF-16 or UTF-8 by its byte-order mark, else Windows-1252 or UTF-8
// as the program's codec tells them; lines ended by CR LF, LF or CR.
#include "RemiseCategorie.h"

#include <QString>

struct BilanTexte
{
    QString erreur;              // "" unless the file could not be read as a table
    qint64 lignesCoupees = 0;    // lines with more fields than columns: the extra ones dropped
    qint64 premiereCoupee = 0;   // the line number of the first of them
    qint64 lignesVides = 0;      // blank lines skipped between the entries
};

// Feeds the table to `sink`. A blank line (empty, or tabs alone) is skipped; a line with more fields than there
// are titles keeps its first fields. Stops when the sink refuses a row.
BilanTexte LireTexteTabule(const QString &path, TableSink &sink);
