#pragma once
// What both .xlsx fuzz targets share: a table that keeps nothing and a check on the reader's
// outcome.
#include "LectureClasseur.h"

#include <cstdlib>

namespace XlsxFuzzSink {

struct Sink : TableSink
{
    bool titres(const QStringList &t) override { return !t.isEmpty(); }
    bool ligne(const QStringList &) override { return true; }
};

inline void read(const QByteArray &workbook)
{
    Sink sink;
    MiseEnTableau table(sink);
    const QString cause = LireXlsxDonnees(workbook, table);
    // A failure is always told in words; a table that ended was read without one.
    if (!cause.isEmpty() && table.etat() == MiseEnTableau::Etat::Fini) std::abort();
}

} // namespace XlsxFuzzSink
