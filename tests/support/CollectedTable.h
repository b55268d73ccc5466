#pragma once
// A sink that records the table a sheet reader hands over: the titles, then each row, as
// "a|b|c". Widget-free, for the reader tests that link no plug-in window.
#include "RemiseCategorie.h"

#include <QStringList>

struct CollectedTable : TableSink
{
    QStringList rows;
    bool titres(const QStringList &t) override
    {
        rows << t.join(u'|');
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        rows << v.join(u'|');
        return true;
    }
};
