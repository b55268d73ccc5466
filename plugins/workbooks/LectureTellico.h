#pragma once
// Reading a Tellico collection (`.tc`: a zip holding `tellico.xml` and its pictures under
// `images/`) as a table: every field a column titled by the field's title, in the collection's
// order; each entry a row. A field of several values gives them joined by "; ", a table field
// its rows joined the same way (the columns of a row by " - "), a date field "dd/MM/yyyy", a
// checked box "Oui", and every value one line (a run of line breaks becomes one space).
//
// The first picture field also gives the entry's picture: its file is copied from the archive
// into `dossierImages` (bare picture names only; a name that leads out of the archive ends the
// reading) and handed with the row. Tellico's own "loaned" field becomes the lent column
// "Prêté" (one is added at the end when the collection has loans but no such field), filled
// once the loans, which follow the entries in the file, are read: the borrower, " - " and the
// day of the loan.
#include "RemiseCategorie.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Feeds the first collection of the file at `path` to `sink`. `dossierImages` "" leaves the
// pictures in the archive (the rows then have none). Returns "" when the whole collection was
// read, else the cause in words for the user (the rows fed so far stay fed).
QString LireTellico(const QString &path, TableSink &sink, const QString &dossierImages);
// The same over a collection held in memory (`bytes` must outlive the call).
QString LireTellicoDonnees(const QByteArray &bytes, TableSink &sink, const QString &dossierImages);

// The lent column's title and a lent cell, as the program's lending writes them.
inline constexpr char16_t kColonnePretee[] = u"Prêté";
QString CellulePretee(const QString &emprunteur, const QDate &jour);
