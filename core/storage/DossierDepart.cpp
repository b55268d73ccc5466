#include "DossierDepart.h"
#include "KvlClass.h"
#include "Options.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

QString DossierDepart(const KvlClass *categorie, const QString &cle)
{
    if (categorie && !categorie->CheminReel().isEmpty()) {
        const QFileInfo fichier(categorie->CheminReel());
        if (fichier.absoluteDir().exists()) return fichier.absolutePath() + u'/';
    }
    return LireOption(cle, Paths::documentsFolder());
}
