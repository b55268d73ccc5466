#include "mExport.h"
#include "DossierDepart.h"

#include "AtomicFile.h"
#include "BuildInfo.h"
#include "EcrireExport.h"
#include "FichierSortie.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "ListFacade.h"
#include "frmExport.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "Questions.h"
#include "modLang.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {

ChoixColonnesExport &choixInstalle()
{
    static ChoixColonnesExport chooser;
    return chooser;
}

bool choisirColonnes(const QStringList &entetes, ChoixExport &choix)
{
    if (choixInstalle()) return choixInstalle()(entetes, choix);
    return !entetes.isEmpty();
}

const QString kExportInitDir = QStringLiteral("ExportInitDir");

} // namespace

void setChoixColonnesExport(ChoixColonnesExport chooser)
{
    choixInstalle() = std::move(chooser);
}

void ExporterCategorie(KvlClass *category, bool *selectionUniquement)
{
    if (!category || !category->MyLV()) return;
    DemandeExport demande = DemandeExport::pourCategorie(*category);
    demande.siteWeb = QStringLiteral(KVL_WEBSITE);

    // Every column starts chosen; the boxes start as the chooser's defaults.
    QStringList entetes;
    for (int k = 1; k <= demande.nombreColonnes(); ++k) entetes.append(demande.entete(k));
    ChoixExport choix;
    choix.lignes = QList<bool>(entetes.size(), true);
    if (!choisirColonnes(entetes, choix)) return;
    demande.appliquer(choix);
    if (selectionUniquement) *selectionUniquement = demande.selectionUniquement;

    FileDialogRequest req;
    req.title = Msg(216);
    req.filterIndex = int(FormatExport::HtmlAvecImages);
    req.initialDir = DossierDepart(category, kExportInitDir);
    // Discovered afresh at every export: the plug-in at type t is ListePluginsExport[t - 8].
    const FiltresPlugins plugins = FiltresExport();
    const QStringList &ListePluginsExport = plugins.noms;
    req.filter = FiltreExport() + plugins.filtre;

    // A name typed without an extension gets the chosen type's.
    const FileDialogResult res =
        DemanderFichierSortie(req, [&req](int type) { return ExtensionDuType(req.filter, type); });
    if (!res.accepted || res.files.isEmpty()) return;
    demande.setChemin(res.files.first());
    EcrireOption(kExportInitDir, demande.dossier);

    const int type = res.filterIndex;
    if (type <= 1) {
        AfficheMessage(Msg(46), 0, QString());
        return;
    }
    if (type >= PremierFormatPlugin) {
        const int p = type - PremierFormatPlugin;
        if (p >= ListePluginsExport.size()) return;
        // The host reports a failed call under the plug-in's name, and a plug-in reports its own
        // failures and returns normally: only a file the call has written (new, or newer than
        // the one it would replace) is shown.
        const QFileInfo avant(demande.chemin);
        const QDateTime ancien = avant.exists() ? avant.lastModified() : QDateTime();
        // A plug-in that takes the entries in batches shows the progress, and can be stopped,
        // through them.
        frmExportSuivi suivi(demande.chemin, QApplication::activeWindow());
        ListFacade *liste = FacadePourPlugins(category)->list();
        liste->setSuiviLecture([&suivi](qint64 faites, qint64 total) { return suivi.etape(faites, total); });
        const bool appele = ExporterAvecPlugin(ListePluginsExport.at(p), category, demande.chemin);
        liste->setSuiviLecture({});
        suivi.hide();
        if (!appele || suivi.arretDemande()) return;
        const QFileInfo apres(demande.chemin);
        const bool ecrit = apres.isFile() && (!ancien.isValid() || apres.lastModified() != ancien);
        if (ecrit && demande.voirResultat) MontrerFichier(demande.chemin, 140);
        return;
    }

    QString erreur;
    frmExportSuivi fenetre(demande.chemin, QApplication::activeWindow());
    SuiviExport suivi;
    suivi.etape = [&fenetre](qint64 faites, qint64 total) { return fenetre.etape(faites, total); };
    demande.suivi = &suivi;
    const bool ecrit = EcrireExport(FormatExport(type), demande, &erreur);
    fenetre.hide();
    // Stopped: no file, nothing to say.
    if (suivi.arrete()) return;
    if (!ecrit) {
        AfficheMessage(erreur.isEmpty() ? Msg(62) : Msg(62) + u'\n' + erreur, 0, QString());
        return;
    }
    // Without a program to show it, the user learns where the file is.
    if (demande.voirResultat) MontrerFichier(demande.chemin, 140);
}

void InstallerExport()
{
    Routines().ExporterCategorie = [](KvlClass *category) { ExporterCategorie(category); };
}
