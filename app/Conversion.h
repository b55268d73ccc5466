#pragma once
// Converting a file without a window (Korvalo2 --convert SOURCE TARGET): SOURCE is read into a
// category of its own, the way the program opens it, and written in the format TARGET's extension
// names, by the writer the program itself uses for that format. Readers and writers are rows of
// two tables keyed by extension, so a new format is one row.
#include <QString>
#include <QStringList>

class KvlClass;

namespace Conversion {

// The reading options of the command line (delimited text and workbooks).
struct OptionsLecture
{
    QChar separateur;        // null: detected
    QString codage;          // "" detected, else "UTF-8", "UTF-16" or "windows-1252"
    bool sansEntete = false; // the first row is an entry, not the column names
    QString feuille;         // a workbook's sheet by name
    int numeroFeuille = 0;   // or by number, 1 for the first; 0 with no name: the first holding cells
};

// A reader fills the empty category (its working folder made) from `path`; "" when read, else
// the cause in words for the user.
using Lecteur = QString (*)(const QString &path, KvlClass &category, const OptionsLecture &options);
// A writer writes the category to `path`; "" when written, else the cause.
using Ecrivain = QString (*)(KvlClass &category, const QString &path);

// The reader and writer of an extension (without the dot, any case); nullptr when the program
// reads or writes no such file.
Lecteur LecteurPour(const QString &extension);
Ecrivain EcrivainPour(const QString &extension);
// Every extension read and written, with their dots, in the tables' order (for the help).
QStringList ExtensionsLues();
QStringList ExtensionsEcrites();

} // namespace Conversion
