#include "Ouvrir.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "CategoryFiles.h"
#include "DossierDepart.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "Questions.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "SorteFichier.h"
#include "Sauver.h"
#include "TableFile.h"
#include "modLang.h"
#include "mImporte.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>

#include <new>

namespace {

// The same file whatever the road to it ("./", "..", a link); letter case still counts.
QString cheminCanonique(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

Form1 *fenetreDejaOuverte(MDIForm1 *frame, const QString &file)
{
    const QString wanted = cheminCanonique(file);
    for (Form1 *f : frame->categoryWindows()) {
        if (!f->mykvl || f->mykvl->CheminReel().isEmpty()) continue;
        if (cheminCanonique(f->mykvl->CheminReel()) == wanted) return f;
    }
    return nullptr;
}

// Closes a window that could not be filled: nothing in it is to be saved.
void abandonner(Form1 *form)
{
    if (form->mykvl) form->mykvl->setIlFautSauver(false);
    form->close();
}

// The comment file shown at opening, unless it is missing, empty or holds only a line end.
// True when the user changed the comments.
bool afficherCommentaires(Form1 *form)
{
    if (!Routines().CommentairesOuverture) return false;
    if (!CommentairesALOuverture()) return false;
    const QString path = form->mykvl->DossierTravailSansAttendre() + QStringLiteral("Korvalo.txt");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = f.readAll();
    f.close();
    if (content.isEmpty() || content == "\r\n") return false;
    try {
        return Routines().CommentairesOuverture(path, form->mykvl);
    } catch (...) {
        return false;
    }
}

// A category file of that kind read into the category, which takes its path. False, the user
// told why, when nothing may stay.
bool lireCategorie(KvlClass *kvl, const QString &file, qint32 kind)
{
    kvl->setCheminReel(file);
    kvl->FileType = QString::number(kind);
    try {
        return RemplirCategorie(kvl, file, kind);
    } catch (const std::bad_alloc &) {
        kvl->ClearLV();   // gives back what was read before telling the user
        SignalerMemoireInsuffisante(file);
        return false;
    }
}

// The open plug-in that reads the file: the one whose Open filter names the file's own extension
// when that is none of the kinds told here (another plug-in's format), else the one whose filter
// names an extension of the file's kind. "" when none does.
QString pluginDuFichier(const QString &file, SorteFichier sorte)
{
    const FiltresPlugins plugins = FiltresOuverture();
    // "|description|patterns" for each plug-in, in the order of its name.
    const QStringList parts = plugins.filtre.split(u'|');
    auto pluginListant = [&](const QStringList &extensions) -> QString {
        for (qsizetype i = 0; i < plugins.noms.size() && 2 * i + 2 < parts.size(); ++i)
            for (const QString &motif : parts[2 * i + 2].split(u';', Qt::SkipEmptyParts))
                if (extensions.contains(motif.trimmed().section(u'.', -1), Qt::CaseInsensitive)) return plugins.noms[i];
        return QString();
    };
    const QString ext = QFileInfo(file).suffix();
    if (!ext.isEmpty() && SorteDuNom(file) == SorteFichier::Autre)
        if (QString p = pluginListant({ext}); !p.isEmpty()) return p;
    return sorte == SorteFichier::Autre ? QString() : pluginListant(ExtensionsDeLaSorte(sorte));
}

// What every road checks before it reads a file: that it is there, a regular file, and of a
// kind read here, which the file itself tells: a category file's format in `*kind`, else the
// plug-in that reads it in `*plugin`. False, the user told why.
bool fichierLisible(const QString &file, qint32 *kind, QString *plugin)
{
    *kind = 0;
    plugin->clear();
    if (!QFileInfo::exists(file)) {
        AfficheMessage(MessageFichier(Msg(49), file), 0, QString());
        SupprimerFichierRecent(file);
        return false;
    }
    // Only a regular file is read: a pipe or a device would hold the program for good.
    const SorteFichier sorte = QFileInfo(file).isFile() ? SorteDuFichier(file) : SorteFichier::Autre;
    if (sorte == SorteFichier::Categorie) {
        *kind = TypeFichierCategorie(file);
        if (*kind != 0) return true;
        AfficheMessage(MessageFichier(Msg(50), file), 0, QString());
        return false;
    }
    if (QFileInfo(file).isFile()) *plugin = pluginDuFichier(file, sorte);
    if (!plugin->isEmpty()) return true;
    // One message, whatever the file is: which file, and what is read here.
    AfficheMessage(Msg(655, {file}), 0, QString());
    return false;
}

} // namespace

QString FiltreOuverture()
{
    return FiltreSauvegarde();
}

QStringList &ListePluginsOuverture()
{
    static QStringList names;
    return names;
}

Form1 *NouvelleFenetreCategorie(const QString &caption)
{
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame) return nullptr;
    Form1 *form = frame->nouvelleFenetreCategorie();
    const QString folder = CreerDossierTemp();
    if (folder.isEmpty()) {
        AfficheMessage(Msg(202, {DossierTemp()}), 0, QString());
        abandonner(form);
        return nullptr;
    }
    form->mykvl->setTmpFolder(folder);
    form->setWindowTitle(caption);
    frame->TabsAdd(form->Tag(), form->TexteOnglet());
    return form;
}

FileDialogResult DemanderFichierOuverture(const QString &title, bool multiSelect, int filterIndex)
{
    ListePluginsOuverture().clear();
    FileDialogRequest req;
    req.mode = FileDialogRequest::Open;
    req.title = title;
    {
        const Form1 *active = MDIForm1::instance() ? MDIForm1::instance()->activeCategoryWindow() : nullptr;
        req.initialDir = DossierDepart(active ? active->mykvl : nullptr, QStringLiteral("OpenInitDir"));
    }
    req.filterIndex = filterIndex;
    req.multiSelect = multiSelect;
    req.mustExist = true;
    const FiltresPlugins plugins = FiltresOuverture();
    req.filter = FiltreOuverture() + plugins.filtre;
    ListePluginsOuverture() = plugins.noms;
    const FileDialogResult res = questions().fileDialog(req);
    if (!res.accepted || res.files.isEmpty()) return {};
    const QString first = res.files.first();
    EcrireOption(QStringLiteral("OpenInitDir"), first.left(first.size() - NomFichier(first).size()));
    return res;
}

void OuvrirCategorieDialogue()
{
    const FileDialogResult res = DemanderFichierOuverture(Msg(71), true);
    if (!res.accepted) return;
    if (res.files.size() == 1) {
        // Opened or not, the user is back where they were: the opener has told why it failed.
        OuvrirFichier(res.files.first(), res.filterIndex, true);
        return;
    }
    for (const QString &path : res.files)
        if (!OuvrirFichier(path, res.filterIndex, true))
            AfficheMessage(Msg(47) + QStringLiteral("\r\n") + path, 0, QString());
}

bool OuvrirFichier(const QString &file, int /*filterIndex*/, bool reportAlreadyOpen)
{
    // An empty recent-file slot or command line names no file: nothing to open, nothing to say.
    if (file.isEmpty()) return false;
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame) return false;

    if (Form1 *open = fenetreDejaOuverte(frame, file)) {
        if (reportAlreadyOpen) {
            AfficheMessage(MessageFichier(Msg(48), file), 0, QString());
            frame->MDIArea->setActiveSubWindow(open);
        }
        return false;
    }
    qint32 kind = 0;
    QString plugin;
    if (!fichierLisible(file, &kind, &plugin)) return false;
    const bool categoryFile = kind != 0;

    Form1 *form = NouvelleFenetreCategorie(NomFichier(file));
    if (!form) return false;
    KvlClass *kvl = form->mykvl;

    if (categoryFile) {
        if (!lireCategorie(kvl, file, kind)) {
            abandonner(form);
            return false;
        }
        AjouterFichierRecent(file);
        MajMenuRecent(form);
    } else {
        KvlListModel *list = kvl->MyLV();
        list->GridLines = form->mAfficherGrille && form->mAfficherGrille->isChecked();
        list->View = 3;
        // A plug-in that went through but brought no table (the user cancelled it, or it told
        // why it could not) leaves no empty window behind; a failing one keeps its window.
        if (OuvrirAvecPlugin(plugin, qint32(form->internalWinId()), kvl, file) && kvl->ColCount() == 0) {
            abandonner(form);
            return false;
        }
        // Opened again from the recent files, it is read again the same way.
        if (kvl->ColCount() > 0) {
            AjouterFichierRecent(file);
            MajMenuRecent(form);
        }
    }

    if (LireOption(QStringLiteral("AffImg"), QStringLiteral("0")) == QLatin1String("0")) form->ActiveImage();
    // The list is read: its "please wait" frame goes before the comments window comes.
    if (form->fOuvrir) form->fOuvrir->hide();
    // From here on every change of the category is a step of its history.
    form->mykvl->ArmerGarde();
    // A comment changed there is the window's first step: it can be taken back like any other.
    bool commentChanged = false;
    {
        EtapeAnnulable etape(form->mykvl, TypeEtape::Commentaire);
        commentChanged = afficherCommentaires(form);
    }

    // What the reader or a plug-in added is part of the file as opened; a comment the user
    // changed just now is not saved yet: its step marked the category, and undoing it comes back
    // to the state as opened.
    if (!commentChanged || !kvl->IlFautSauver()) kvl->setIlFautSauver(commentChanged);
    return true;
}

bool LireFichierDansCategorie(KvlClass *kvl, const QString &file)
{
    qint32 kind = 0;
    QString plugin;
    if (!kvl || !fichierLisible(file, &kind, &plugin)) return false;
    if (kind != 0) return lireCategorie(kvl, file, kind);
    return OuvrirAvecPlugin(plugin, 0, kvl, file) && kvl->ColCount() > 0;
}

void InstallerOuvertureSauvegarde()
{
    KvlRoutines &r = Routines();
    r.OuvrirCategorieDialogue = [] { OuvrirCategorieDialogue(); };
    r.OuvrirFichier = [](const QString &file, int filterIndex, bool report) {
        return OuvrirFichier(file, filterIndex, report);
    };
    r.SauverCategorie = [](KvlClass *category, bool saveAs, bool noConfirmation) {
        return SauverCategorie(category, saveAs, noConfirmation);
    };
    r.EnregistrementEnCours = [] { return EnregistrementEnCours(); };
    r.Importer = &Importer;
    setCategorieOuverte([](const QString &path, const KvlClass *category) {
        MDIForm1 *frame = MDIForm1::instance();
        const Form1 *open = frame ? fenetreDejaOuverte(frame, path) : nullptr;
        return open && open->mykvl != category;
    });
}
