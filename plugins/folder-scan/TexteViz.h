#pragma once
// The folder scan's words: its section "Vizurerir" of the program's language file, else the
// built-in French text.
#include "LanguePlugin.h"
#include "LangueUsager.h"

inline QString TexteViz(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("Vizurerir", cle, francais);
}
inline QString TexteVizNombre(const char *cle, qint64 n, const QString &pluriel, const QString &singulier)
{
    return ::TexteNombre("Vizurerir", cle, n, pluriel, singulier);
}
