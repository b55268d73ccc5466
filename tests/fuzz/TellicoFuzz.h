#pragma once
// What both Tellico fuzz targets share: a sink that takes every row, late column and late cell,
// and the checks on what the reader left in the pictures' folder.
#include "FuzzSupport.h"
#include "LectureTellico.h"
#include "ParallelFuzz.h"

#include <QDir>
#include <cstdlib>

namespace TellicoFuzz {

// A collection's rows are exactly as wide as its titles.
struct Sink : ParallelFuzz::Journal
{
    qint64 lignes = 0;
    bool titres(const QStringList &t) override
    {
        Journal::titres(t);
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        if (v.size() != colonnes) std::abort();
        ++lignes;
        return Journal::ligne(v);
    }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        if (v.size() != colonnes) std::abort();
        ++lignes;
        return Journal::ligneImage(v, image);
    }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        if (ligne < 1 || ligne > lignes || colonne < 0 || colonne >= colonnes) std::abort();
        return Journal::cellule(ligne, colonne, valeur);
    }
};

inline void verifier(const QString &images)
{
    // Nothing is written but pictures with bare names, inside the folder.
    for (const QString &f : QDir(images).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.startsWith(u'.') || !QFileInfo(QDir(images).filePath(f)).isFile()) std::abort();
    if (QDir(Fuzz::env().root()).entryList(QDir::Files).contains(QStringLiteral("evasion.png"))) std::abort();
}

// Parsed on the reading thread, then on threads of its own: the same calls and cause.
inline void read(const QByteArray &collection)
{
    ParallelFuzz::deuxFois([&] {
        const QString images = Fuzz::emptyFolder(QStringLiteral("images"));
        Sink sink;
        const QString cause = LireTellicoDonnees(collection, sink, images);
        verifier(images);
        return sink.appels << cause;
    });
}

} // namespace TellicoFuzz
