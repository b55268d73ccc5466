#pragma once
// Reading the first sheet of a workbook into the sheet layout (MiseEnTableau): `.xls` files
// through our own BIFF reader, `.xlsx` and `.ods` files through libzip and QXmlStreamReader.
// The kind is the one SorteDuFichier tells.
#include "MiseEnTableau.h"
#include "SorteFichier.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The largest sheet the spreadsheet programs make and open, in rows and columns: the OpenDocument
// and OOXML readers stop there, and the OpenDocument writer writes no further.
constexpr qint64 kMaxLignesFeuille = 1048576;
constexpr qint64 kMaxColonnesFeuille = 16384;

// Which sheet is read: the first worksheet, as the plug-in always reads; or one by its name (case
// aside) or its number among the worksheets (1 for the first); or the first worksheet that
// holds a cell. Chart and macro sheets are never read.
struct ChoixFeuille
{
    QString nom;
    int numero = 0;
    bool premiereNonVide = false;
};
// The cause when the workbook has no sheet of that name or number.
QString FeuilleAbsente(const ChoixFeuille &choix);

// Feeds the chosen sheet (the first by default) of the workbook at `path`, row by row, to `table` and ends it with
// fin(). Returns "" when the file was read as far as the table goes, else the cause of the
// failure in words for the user (the rows fed so far stay fed).
QString LireClasseur(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix = {});

// The three lines shown when the workbook's A1 is empty.
QString MessageA1Vide();

// Why the workbook's file cannot be read, in words for the user (the platform's own texts are
// English): from the system's error number, or from what stands at `path`.
QString FichierIllisible(int err);
QString FichierIllisible(const QString &path);

// The readers behind it.
QString LireXls(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix = {});
QString LireXlsx(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix = {});
QString LireOds(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix = {});
// The `.xlsx` and `.ods` readers over a workbook held in memory.
QString LireXlsxDonnees(const QByteArray &bytes, MiseEnTableau &table, const ChoixFeuille &choix = {});
QString LireOdsDonnees(const QByteArray &bytes, MiseEnTableau &table, const ChoixFeuille &choix = {});
// The names of the sheets the readers above number in an opened package, in their order, at
// most `max` of them: "" or the cause, in the readers' words.
class PaquetZip;
QString NomsFeuillesXlsx(const PaquetZip &pkg, QStringList *noms, int max);
QString NomsTablesOds(const PaquetZip &pkg, QStringList *noms, int max);
