/*
 * Chooses a file dialog's starting folder from the category's path or source property, else from
 * the saved option or the documents folder.
 */
#include "DossierDepart.h"
#include "KvlClass.h"
#include "Options.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

QString DossierDepart(const KvlClass *categorie, const QString &cle)
{
    const QString source = !categorie                             ? QString()
                           : !categorie->CheminReel().isEmpty() ? categorie->CheminReel()
                                                                : categorie->property(kCheminSource).toString();
    if (!source.isEmpty()) {
        const QFileInfo fichier(source);
        // A file whose folder has gone falls back to the option; the trailing slash opens the
        // dialog inside the folder.
        if (fichier.absoluteDir().exists()) return fichier.absolutePath() + u'/';
    }
    return LireOption(cle, Paths::documentsFolder());
}
