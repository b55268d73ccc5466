#pragma once
// What a file is, told by the file itself: the one answer every road to a file asks (the Open
// dialog whatever its filter, Fichier > Importer, the command line, a hand-over from a second
// start, the recent files, a drop), and the spreadsheet plug-in too, which compiles this file in.
//
// The name's extension says first; the content decides when the name says nothing, or when it
// says something else than the bytes: a category (the 1.4 table, or a zip holding the table
// "Korvalo.kvl"), a Tellico collection (a zip holding tellico.xml), an OpenDocument spreadsheet
// (its "mimetype" entry, or content.xml without the OOXML parts), an .xlsx workbook
// ([Content_Types].xml and xl/workbook.xml), an .xls workbook (a compound document), or text,
// which the delimited-text plug-in reads (tab text or CSV, as it decides). Only the first bytes
// of the file are read, and for a zip its directory and at most its "mimetype" entry.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum class SorteFichier { Autre, Categorie, Xls, Xlsx, Ods, Tellico, Texte };

// The kind of the file at `path`; Autre when it cannot be read or is of no kind read here.
// A file named .kvl that is no category is a Categorie all the same: the opener then says it is
// no valid category file, which is what its name promised.
SorteFichier SorteDuFichier(const QString &path);
// The same over bytes in memory (the whole file) and its name (the fuzzing target).
SorteFichier SorteDesOctets(QByteArrayView octets, const QString &nom);

// The kind the name alone tells, by its extension; Autre for any other name.
SorteFichier SorteDuNom(const QString &nom);

// The extensions (lower case, without the dot) that name files of that kind; the first is the
// kind's own. Empty for Autre.
QStringList ExtensionsDeLaSorte(SorteFichier sorte);

// A zip archive over bytes in memory, which must outlive it (libzip's zip_discard frees it);
// nullptr when the bytes are no archive libzip can list.
struct zip;
struct zip *ZipEnMemoire(QByteArrayView octets);

// How many bytes of a file the content is told from.
inline constexpr qsizetype kOctetsSorte = 64 * 1024;
