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
    // A row's picture follows its values after "#".
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        rows << v.join(u'|') + (image.isEmpty() ? QString() : u'#' + image);
        return true;
    }
    // A late column joins the titles; a late cell replaces the value in its row.
    bool colonne(const QString &titre) override
    {
        if (rows.isEmpty()) return false;
        rows[0] += u'|' + titre;
        return true;
    }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        if (ligne < 1 || ligne >= rows.size()) return false;
        QString &row = rows[ligne];
        const qsizetype hash = row.indexOf(u'#');
        const QString image = hash < 0 ? QString() : row.mid(hash);
        QStringList cells = (hash < 0 ? row : row.left(hash)).split(u'|');
        const qsizetype width = rows[0].count(u'|') + 1;
        if (cells.size() < width) cells.resize(width);
        if (colonne < 0 || colonne >= cells.size()) return false;
        cells[colonne] = valeur;
        row = cells.join(u'|') + image;
        return true;
    }
};
