#include "ShapeCommands.h"

#include "Commentaires.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "Ouvrir.h"
#include "frmAddCategorie2.h"
#include "frmCommentaires.h"
#include "frmEditerColonnes.h"
#include "frmPreEnregistre.h"
#include "modLang.h"

void ModifierCommentaires(KvlClass *category)
{
    if (!category) return;
    const QString caption = Msg(77) + QStringLiteral(" (") + category->filename() + u')';
    if (AfficherCommentaires(Commentaires::Fichier(category->TmpFolder()), caption)) category->setIlFautSauver(true);
}

void InstallerFormeCategorie()
{
    KvlRoutines &r = Routines();
    r.NouvelleCategorie = NouvelleCategorie;
    r.ModifierCommentaires = ModifierCommentaires;
    r.EditerColonnes = EditerColonnesCategorie;
    r.EditerPreenregistres = EditerPreenregistres;
    setCommentairesOuverture([](const QString &path, KvlClass *) { return AfficherCommentaires(path); });
}
