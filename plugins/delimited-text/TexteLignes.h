#pragma once
// The tab-text plug-in's words in the program's language (section "PlainRows" of the language
// file), else the built-in French text: the delimited-text reader's causes, its preview and its
// reports.
#include "LanguePlugin.h"
#include "LangueUsager.h"

inline QString TexteLignes(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("PlainRows", cle, francais);
}
inline QString TexteLignesNombre(const char *cle, qint64 n, const QString &pluriel, const QString &singulier)
{
    return ::TexteNombre("PlainRows", cle, n, pluriel, singulier);
}
