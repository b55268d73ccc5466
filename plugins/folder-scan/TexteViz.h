#pragma once
// The folder scan's words: its section "Vizurerir" of the program's language file, else the
// built-in French text.
#include "LanguePlugin.h"

inline QString TexteViz(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("Vizurerir", cle, francais);
}
