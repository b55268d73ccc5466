#pragma once
// The table plug-ins' words in the program's language, else the built-in French text: what both
// say (section "Tableaux": the progress window, the stops, the hand-over's refusals) and the
// spreadsheet's own (section "GridBook": the workbook readers' and writer's causes).
#include "LanguePlugin.h"
#include "LangueUsager.h"

inline QString TexteTableaux(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("Tableaux", cle, francais);
}
inline QString TexteTableauxNombre(const char *cle, qint64 n, const QString &pluriel, const QString &singulier)
{
    return ::TexteNombre("Tableaux", cle, n, pluriel, singulier);
}

inline QString TexteClasseur(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("GridBook", cle, francais);
}
