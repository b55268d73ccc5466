#include "mImporte.h"
#include "CategoryFiles.h"
#include "EntryTransfer.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "PluginHost.h"
#include "Questions.h"
#include "mClipBoard.h"
#include "modLang.h"

#include <QPointer>

namespace {

// The category a file is read into for the length of an import: a list and a working folder
// of its own, the folder removed at the end (once its table's working copy is written).
struct CategorieLue
{
    KvlListModel liste;
    KvlClass kvl;
    QString dossier = CreerDossierTemp();
    CategorieLue() { kvl.setMyLV(&liste); kvl.setTmpFolder(dossier); }
    ~CategorieLue()
    {
        if (dossier.isEmpty()) return;
        kvl.TmpFolder();
        ViderDossier(dossier, true);
    }
};

} // namespace

void Importer(KvlClass *category)
{
    if (!category || !category->MyLV()) return;
    const FileDialogResult choix = DemanderFichierOuverture(Msg(400), false);
    if (!choix.accepted) return;
    const QString file = choix.files.first();
    CategorieLue source;
    if (source.dossier.isEmpty()) {
        AfficheMessage(Msg(202, {DossierTemp()}), 0, QString());
        return;
    }
    if (!LireFichierDansCategorie(&source.kvl, file)) return;
    if (source.liste.count() == 0) {
        AfficheMessage(Msg(401, {NomFichier(file)}), 0, QString());
        return;
    }
    // Every entry of the file, in the transfer text a copy makes of them.
    source.liste.selectAll();
    const std::optional<TexteTransfert> texte = LireTexteTransfert(TexteTransfertEntrees(source.liste, source.dossier));
    if (!texte) return;
    QPointer<KvlClass> cible(category);
    EtapeAnnulable etape(category, TypeEtape::Collage);
    if (CollerTransfert(category->MyLV(), category->TmpFolder(), *texte, 1, Msg(402), Routines().RemplacerImage, true)
        && cible)
        category->setIlFautSauver(true);
}
