#pragma once
// What both Tellico fuzz targets share: a sink that takes every row, late column and late cell,
// and the checks on what the reader left in the pictures' folder.
#include "FuzzSupport.h"
#include "LectureTellico.h"

#include <QDir>
#include <cstdlib>

namespace TellicoFuzz {

struct Sink : TableSink
{
    qint64 lignes = 0;
    qsizetype colonnes = -1;
    bool titres(const QStringList &t) override
    {
        if (colonnes >= 0) std::abort();   // the titles come once, before every row
        colonnes = t.size();
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        if (colonnes < 0 || v.size() != colonnes) std::abort();
        ++lignes;
        return true;
    }
    bool colonne(const QString &) override
    {
        ++colonnes;
        return true;
    }
    bool cellule(qint64 ligne, int colonne, const QString &) override
    {
        if (ligne < 1 || ligne > lignes || colonne < 0 || colonne >= colonnes) std::abort();
        return true;
    }
};

inline void read(const QByteArray &collection)
{
    const QString images = Fuzz::emptyFolder(QStringLiteral("images"));
    Sink sink;
    LireTellicoDonnees(collection, sink, images);
    // Nothing is written but pictures with bare names, inside the folder.
    for (const QString &f : QDir(images).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.startsWith(u'.') || !QFileInfo(QDir(images).filePath(f)).isFile()) std::abort();
    if (QDir(Fuzz::env().root()).entryList(QDir::Files).contains(QStringLiteral("evasion.png"))) std::abort();
}

} // namespace TellicoFuzz
