#pragma once
// A plug-in library's own texts in the program's language, through the program's one text
// service (core/base/Textes.h), which every plug-in library compiles in. The host names its
// current language file to every plug-in object before it calls it (SetLanguageFile); the library
// keeps it for all its objects and reads its texts from its own sections of it (one section per
// plug-in, "Vizurerir", "GridBook"…). A text the file does not give stays the built-in French one,
// so a user's own language file may translate the plug-ins too, or leave them French.
#include "Textes.h"

namespace LanguePlugin {

inline void Choisir(const QString &fichier) { ChoisirLangue(fichier); }
inline QString Fichier() { return LangueChoisie(); }
inline QString Texte(const char *section, const char *cle, const QString &francais)
{
    return ::Texte(section, cle, francais);
}

} // namespace LanguePlugin
