#pragma once
// The `.xls` reader from bytes in memory: LireXls reads the file and hands its bytes here, and
// the fuzzing target feeds it directly.
#include "LectureClasseur.h"

#include <QByteArray>
#include <QString>

// Feeds the first worksheet of the BIFF5/BIFF8 workbook in `file` (a compound document) to
// `table`, as LireXls does.
QString LireXlsOctets(const QByteArray &file, MiseEnTableau &table, const ChoixFeuille &choix = {});
