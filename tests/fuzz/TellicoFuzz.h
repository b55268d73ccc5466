#pragma once
// What both Tellico fuzz targets share: a sink that takes every row, late column and late cell,
// and the checks on what the reader left in the pictures' folder.
#include "FuzzSupport.h"
#include "LectureTellico.h"
#include "ParallelFuzz.h"

#include <QDir>
#include <cstdlib>

namespace TellicoFuzz {

struct Sink : ParallelFuzz::Journal
{
    qint64 lignes = 0;
    qsizetype colonnes = -1;
    bool titres(const QStringList &t) override
    {
        if (colonnes >= 0) std::abort();   // the titles come once, before every row
        colonnes = t.size();
        Journal::titres(t);
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        if (colonnes < 0 || v.size() != colonnes) std::abort();
        ++lignes;
        return Journal::ligne(v);
    }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        if (colonnes < 0 || v.size() != colonnes) std::abort();
        ++lignes;
        return Journal::ligneImage(v, image);
    }
    bool colonne(const QString &titre) override
    {
        ++colonnes;
        return Journal::colonne(titre);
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

// Read on one thread, then on several: the same calls and cause.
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
