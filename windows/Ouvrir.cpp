#include "Ouvrir.h"
#include "AtomicFile.h"
#include "CausesEchec.h"
#include "CategoryFiles.h"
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
#include "Sauver.h"
#include "TableFile.h"
#include "modLang.h"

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

// A category too large for memory fails alone, with a message; the other windows go on.
void memoireInsuffisante(const QString &file)
{
    AfficheMessage(Msg(47) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n")
                       + CausesEchec::MemoireInsuffisanteOuverture(),
                   0, QString());
}

// Puts the category file's table into the working folder and reads it. False, the user told
// why, when nothing may stay open.
bool remplirCategorie(KvlClass *kvl, const QString &file, qint32 kind)
{
    // What a save of this file killed mid-way left beside it goes now; a running save's stays.
    AtomicFile::removeStaleLeftovers(AtomicFile::finalPath(file));
    if (kind == 2) {
        // A failure to write the working copy, which goes on after the window is shown, is told then.
        QObject::connect(kvl, &KvlClass::copieTableTerminee, kvl, [](const QString &erreur) {
            if (!erreur.isEmpty()) AfficheMessage(erreur, 0, QString());
        });
        if (!LireArchiveCategorie(kvl)) return false;
    } else {
        if (QFileInfo(file).size() > TailleMaxTable) {
            memoireInsuffisante(file);
            return false;
        }
        const QString table = kvl->TmpFolder() + QStringLiteral("Korvalo.kvl");
        QFile::remove(table);
        if (!QFile::copy(file, table)) {
            AfficheMessage(Msg(47) + QStringLiteral("\r\n") + file, 0, QString());
            return false;
        }
        ChargerCategorie(kvl);
    }
    // A refused table leaves no column (a read one has at least "Prêté"): the reader has said
    // why; keeping the window would make that file the category's path.
    return kvl->ColCount() > 0;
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
    frame->TabsAdd(form->Tag(), form->windowTitle());
    return form;
}

void OuvrirCategorieDialogue()
{
    ListePluginsOuverture().clear();
    FileDialogRequest req;
    req.mode = FileDialogRequest::Open;
    req.title = Msg(71);
    req.initialDir = LireOption(QStringLiteral("OpenInitDir"), Paths::documentsFolder());
    req.filterIndex = 2;
    req.multiSelect = true;
    req.mustExist = true;
    const FiltresPlugins plugins = FiltresOuverture();
    req.filter = FiltreOuverture() + plugins.filtre;
    ListePluginsOuverture() = plugins.noms;

    for (;;) {
        const FileDialogResult res = questions().fileDialog(req);
        if (!res.accepted || res.files.isEmpty()) return;
        const QString first = res.files.first();
        const QString folder = first.left(first.size() - NomFichier(first).size());
        EcrireOption(QStringLiteral("OpenInitDir"), folder);
        req.initialDir = folder;
        req.filterIndex = res.filterIndex;

        if (res.filterIndex == 1) {
            AfficheMessage(Msg(46), 0, QString());
            continue;
        }
        if (res.files.size() == 1) {
            if (OuvrirFichier(first, res.filterIndex, true)) return;
            continue;   // the opener has told the user why
        }
        for (const QString &path : res.files)
            if (!OuvrirFichier(path, res.filterIndex, true))
                AfficheMessage(Msg(47) + QStringLiteral("\r\n") + path, 0, QString());
        return;
    }
}

bool OuvrirFichier(const QString &file, int filterIndex, bool reportAlreadyOpen)
{
    // An empty recent-file slot or command line names no file: nothing to open, nothing to say.
    if (file.isEmpty()) return false;
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame) return false;

    if (Form1 *open = fenetreDejaOuverte(frame, file)) {
        if (reportAlreadyOpen) {
            AfficheMessage(Msg(48) + QStringLiteral("\r\n") + file, 0, QString());
            frame->MDIArea->setActiveSubWindow(open);
        }
        return false;
    }
    if (!QFileInfo::exists(file)) {
        AfficheMessage(Msg(49), 0, QString());
        SupprimerFichierRecent(file);
        return false;
    }
    // Only a regular file is read: a pipe or a device would hold the program for good.
    if (!QFileInfo(file).isFile()) {
        AfficheMessage(Msg(50), 0, QString());
        return false;
    }
    const bool categoryFile = filterIndex < 4;
    qint32 kind = 0;
    if (categoryFile) {
        kind = TypeFichierCategorie(file);
        if (kind == 0) {
            AfficheMessage(Msg(50), 0, QString());
            return false;
        }
    }

    Form1 *form = NouvelleFenetreCategorie(NomFichier(file));
    if (!form) return false;
    KvlClass *kvl = form->mykvl;

    if (categoryFile) {
        kvl->setCheminReel(file);
        kvl->FileType = QString::number(kind);
        bool lu = false;
        try {
            lu = remplirCategorie(kvl, file, kind);
        } catch (const std::bad_alloc &) {
            kvl->ClearLV();   // gives back what was read before telling the user
            memoireInsuffisante(file);
        }
        if (!lu) {
            abandonner(form);
            return false;
        }
        AjouterFichierRecent(file);
        MajMenuRecent(form);
    } else {
        KvlListModel *list = kvl->MyLV();
        list->GridLines = form->mAfficherGrille && form->mAfficherGrille->isChecked();
        list->View = 3;
        // A road that never showed the Open dialog finds the plug-ins of its filters first.
        if (ListePluginsOuverture().isEmpty()) ListePluginsOuverture() = FiltresOuverture().noms;
        const QString name = ListePluginsOuverture().value(filterIndex - 4);
        if (name.isEmpty()) {
            // No plug-in stands at that place: nothing was opened, so no empty window stays.
            abandonner(form);
            return false;
        }
        OuvrirAvecPlugin(name, qint32(form->internalWinId()), kvl, file);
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
    setCategorieOuverte([](const QString &path, const KvlClass *category) {
        MDIForm1 *frame = MDIForm1::instance();
        const Form1 *open = frame ? fenetreDejaOuverte(frame, path) : nullptr;
        return open && open->mykvl != category;
    });
}
