#pragma once
// Reading CSV and other delimited text (",", ";", TAB or "|" between the fields, quoted as
// DecoupeCsv.h says) into a table, streamed from the file in pieces: what a reader holds at once
// is one piece and one row, whatever the file's size.
//
// The encoding is UTF-8 (with or without its byte-order mark), UTF-16 with its byte-order mark,
// or else Windows-1252: the whole file is valid UTF-8 or it is not. The delimiter is the one that
// splits the first lines most evenly. The first row gives the column names when it looks like
// names (no empty, repeated, numeric or date-like value), else the columns are named "Colonne 1",
// "Colonne 2"… Each choice may be given instead of detected (the preview dialog, a command line).
//
// Before a single row is handed over, the whole file is checked (and its rows counted): an open
// quote, a NUL byte, bytes that the encoding cannot read or a row beyond the bounds stop the
// reading with the cause and its line, so that nothing is half-imported. Rows shorter or longer
// than the first one are kept (the longer ones get columns of their own) and counted; rows of
// empty fields are skipped and counted.
#include "RemiseCategorie.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

enum class EncodageCsv
{
    Detecte,
    Utf8,
    Utf16LE,
    Utf16BE,
    Windows1252,
};

enum class EnteteCsv
{
    Detectee,
    Oui,
    Non,
};

struct OptionsCsv
{
    char16_t delimiteur = 0;   // 0: detected among , ; TAB |
    EncodageCsv encodage = EncodageCsv::Detecte;
    EnteteCsv entete = EnteteCsv::Detectee;
    // Without a delimiter in the first lines: TAB for a .tsv file, else ",".
    char16_t delimiteurParDefaut = u',';
};

// A file larger than this is refused: a category's table cannot hold it.
inline constexpr qint64 TailleMaxCsv = qint64(2) << 30;

struct BilanCsv
{
    QString erreur;                 // "" unless the file could not be read: the cause and its line
    char16_t delimiteur = 0;        // what was used
    EncodageCsv encodage = EncodageCsv::Detecte;
    bool entete = false;
    QStringList titres;             // the column names handed over
    qint64 rangs = 0;               // entries handed over (the file's rows, less the names)
    qint64 champsMultilignes = 0;   // cells whose line breaks became spaces
    qint64 rangsCourts = 0;         // rows with fewer fields than the first row
    qint64 premierCourt = 0;        // the line where the first of them starts
    qint64 rangsLongs = 0;          // rows with more fields than the first row
    qint64 premierLong = 0;
    qint64 lignesVides = 0;         // rows of empty fields skipped before a row that holds something
};

// The choices for a file without reading all of it (its first 64 KiB): the delimiter, the encoding
// (a byte-order mark, else UTF-8 when that part is UTF-8 holding a multi-byte sequence, else
// Windows-1252) and the header; what `options` gives is kept. `erreur` says when the file cannot
// be opened. The reading itself decides the encoding on the whole file.
BilanCsv DetecterCsv(const QString &path, const OptionsCsv &options);

// Reads the file into `sink`: the names, then every row. `arrete` (may be empty) is asked now
// and then during the check of the whole file, before any row.
BilanCsv LireCsv(const QString &path, const OptionsCsv &options, TableSink &sink);
// The same on bytes in memory (the fuzzing target).
BilanCsv LireCsvOctets(QByteArrayView octets, const OptionsCsv &options, TableSink &sink);

// The first `rangs` rows as the reading would hand them over, without checking the rest of the
// file (the preview). The column count is the widest of those rows.
BilanCsv ApercuCsv(const QString &path, const OptionsCsv &options, int rangs, TableSink &sink);

// The check of the whole file alone, as the reading makes it first: the entries it would give
// (`rangs`), the encoding it would use, or the cause of a refusal. `arrete` is asked now and then;
// when it says yes the result's `erreur` is "".
BilanCsv CompterCsv(const QString &path, const OptionsCsv &options, const std::function<bool()> &arrete);

// The name of a generated column: "Colonne 1"…
QString NomColonneCsv(qsizetype numero);

// Whether the file is read as tab text (LectureTexte.h) rather than as delimited text: not a
// .csv or .tsv file, and either its first line holds a TAB or it does not split into several
// fields at another delimiter. Tab text has no quoting: what it always read keeps reading the same.
bool LectureTabulee(const QString &path);
