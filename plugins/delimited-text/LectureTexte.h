#pragma once
// Reading a tab-separated text table: line 1 holds the column titles, every further line one
// entry (field 1 its text, fields 2, 3… its sub-items), fields separated by TAB, with no
// quoting and no trimming. Windows-1252 or UTF-8 (with or without byte-order mark), lines
// ended by CR LF, LF or CR.
#include "RemiseCategorie.h"

#include <QString>

struct BilanTexte
{
    QString erreur;              // "" unless the file could not be read as a table
    qint64 lignesCoupees = 0;    // lines with more fields than columns: the extra ones dropped
    qint64 premiereCoupee = 0;   // the line number of the first of them
};

// Feeds the table to `sink`. An empty line is skipped; a line with more fields than there
// are titles keeps its first fields. Stops when the sink refuses a row.
BilanTexte LireTexteTabule(const QString &path, TableSink &sink);
