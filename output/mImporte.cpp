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

// The file to import, chosen in the Open dialog's filters; its filter index too. Empty when
// the user cancelled.
std::pair<QString, int> choisirFichier()
{
    FileDialogRequest req;
    req.mode = FileDialogRequest::Open;
    req.title = Msg(400);
    req.initialDir = LireOption(QStringLiteral("OpenInitDir"), Paths::documentsFolder());
    req.filterIndex = 2;
    req.mustExist = true;
    const FiltresPlugins plugins = FiltresOuverture();
    req.filter = FiltreOuverture() + plugins.filtre;
    ListePluginsOuverture() = plugins.noms;
    for (;;) {
        const FileDialogResult res = questions().fileDialog(req);
        if (!res.accepted || res.files.isEmpty()) return {};
        const QString file = res.files.first();
        const QString folder = file.left(file.size() - NomFichier(file).size());
        EcrireOption(QStringLiteral("OpenInitDir"), folder);
        if (res.filterIndex != 1) return {file, res.filterIndex};
        AfficheMessage(Msg(46), 0, QString());
        req.initialDir = folder;
        req.filterIndex = res.filterIndex;
    }
}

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
    const auto [file, filterIndex] = choisirFichier();
    if (file.isEmpty()) return;
    CategorieLue source;
    if (source.dossier.isEmpty()) {
        AfficheMessage(Msg(202, {DossierTemp()}), 0, QString());
        return;
    }
    if (!LireFichierDansCategorie(&source.kvl, file, filterIndex)) return;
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
