#pragma once
// Reading the first sheet of a workbook into the sheet layout (MiseEnTableau): `.xls` files
// through our own BIFF reader, `.xlsx` and `.ods` files through libzip and QXmlStreamReader.
// The kind is told by the file's content, not by its name.
#include "MiseEnTableau.h"

#include <QByteArray>
#include <QString>

// What a file is, told by its content: a workbook of one of the three kinds, a Tellico
// collection (a zip holding tellico.xml), or something else.
enum class SorteFichier { Xls, Xlsx, Ods, Tellico, Autre };
SorteFichier SorteDuFichier(const QString &path);

// Feeds the first sheet of the workbook at `path`, row by row, to `table` and ends it with
// fin(). Returns "" when the file was read as far as the table goes, else the cause of the
// failure in words for the user (the rows fed so far stay fed).
QString LireClasseur(const QString &path, MiseEnTableau &table);

// Why the workbook's file cannot be read, in words for the user (the platform's own texts are
// English): from the system's error number, or from what stands at `path`.
QString FichierIllisible(int err);
QString FichierIllisible(const QString &path);

// The readers behind it.
QString LireXls(const QString &path, MiseEnTableau &table);
QString LireXlsx(const QString &path, MiseEnTableau &table);
QString LireOds(const QString &path, MiseEnTableau &table);
// The `.xlsx` and `.ods` readers over a workbook held in memory.
QString LireXlsxDonnees(const QByteArray &bytes, MiseEnTableau &table);
QString LireOdsDonnees(const QByteArray &bytes, MiseEnTableau &table);
