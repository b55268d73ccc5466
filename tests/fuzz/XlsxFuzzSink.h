#pragma once
// What both .xlsx fuzz targets share: the sheet asked for, and the reading done both ways
// (ParallelFuzz.h) with a check on its outcome.
#include "LectureClasseur.h"
#include "ParallelFuzz.h"

#include <cstdlib>

namespace XlsxFuzzSink {

// The sheet asked for, by the input's size: the first worksheet, the first holding a cell (each
// sheet read in turn), or one by name (the names read and compared).
inline ChoixFeuille choix(size_t size)
{
    ChoixFeuille c;
    if (size % 3 == 1) c.premiereNonVide = true;
    if (size % 3 == 2) c.nom = QStringLiteral("Feuil2");
    return c;
}

inline void read(const QByteArray &workbook)
{
    ParallelFuzz::deuxFois([&] {
        ParallelFuzz::Journal sink;
        MiseEnTableau table(sink);
        const QString cause = LireXlsxDonnees(workbook, table, choix(size_t(workbook.size())));
        // A failure is always told in words; a table that ended was read without one.
        if (!cause.isEmpty() && table.etat() == MiseEnTableau::Etat::Fini) std::abort();
        return sink.appels << cause;
    });
}

} // namespace XlsxFuzzSink
