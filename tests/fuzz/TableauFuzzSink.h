#pragma once
// What the text readers' fuzz targets share: a table that checks the order and the widths a
// category relies on (the names once and first, no row wider than the names) and makes every
// value safe for the table file as the hand-over does.
#include "CelluleSure.h"
#include "RemiseCategorie.h"

class TableauFuzzSink : public TableSink
{
public:
    bool titres(const QStringList &t) override
    {
        if (t.isEmpty() || titresRecus >= 0) __builtin_trap();
        titresRecus = t.size();
        for (const QString &v : t) CelluleSure(v);
        return true;
    }
    bool ligne(const QStringList &valeurs) override
    {
        if (titresRecus < 0 || valeurs.isEmpty() || valeurs.size() > titresRecus) __builtin_trap();
        for (const QString &v : valeurs) CelluleSure(v);
        ++rangs;
        return true;
    }

    qsizetype titresRecus = -1;
    qint64 rangs = 0;
};
