#pragma once
// Bringing a picture file into a category's working folder under a given name, with the
// replace-or-rename rule both the picture chooser and the paste of entries follow. The questions
// to the user come in as functions, so that this stays free of widgets.
#include <QString>
#include <functional>

// What became of a picture file brought into a folder.
struct AjoutImage
{
    enum Issue {
        Copiee,     // copied under its own name, which was free
        Remplacee,  // the folder's file of that name was replaced (or was the file itself)
        Renommee,   // copied under a free name "0" + name, "1" + name…
        Refusee,    // the user kept the old file and did not want a new name: nothing copied
        Echec       // nothing could be copied (no such source, a name that is not bare, a failed copy)
    };
    Issue issue = Echec;
    QString nom;    // the name in the folder, for Copiee, Remplacee and Renommee
};

// Asks whether the folder's picture `existing` is to be replaced by `incoming`.
using DemandeRemplacement = std::function<bool(const QString &existing, const QString &incoming)>;

// Copies the picture file source into folder as name (a bare file name). When the name is taken,
// remplacer(existing, incoming) decides whether to write over the old file; if not, renommer()
// decides whether to copy it under the first free name n + name (n = 0, 1, 2…). A replaced file
// is swapped in whole (the old one stays on any failure). A source that is the folder's file of
// that name is left as it is without a question; a source that is not a readable file is a
// failure without a question.
AjoutImage CopieImage(const QString &folder, const QString &name, const QString &source,
                      const DemandeRemplacement &remplacer, const std::function<bool()> &renommer);
