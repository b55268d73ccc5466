#pragma once
// The table plug-ins' words in the program's language, else the built-in French text: what both
// say (section "Tableaux": the progress window, the stops, the hand-over's refusals) and the
// spreadsheet's own (section "GridBook": the workbook readers' and writer's causes).
#include "LanguePlugin.h"

inline QString TexteTableaux(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("Tableaux", cle, francais);
}

inline QString TexteClasseur(const char *cle, const QString &francais)
{
    return LanguePlugin::Texte("GridBook", cle, francais);
}
