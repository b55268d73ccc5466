/*
 * Maps each command word from the menus, toolbars, tab strip and the routines' hooks to its
 * action, through one table whose rows give the word, whether it needs a category window, an
 * availability test, the action and the undo step it forms. LancerCommande finds the row and
 * checks that it is available. Unless the row says `Aucune`, it opens a history step on the
 * window's category, then runs the action and turns any exception into a message. ExecuterCommande
 * is the entry for bare words: it builds the context from the frame and the active category
 * window, and lets only four words run without a window. InstallerCommandes and InstallerFenetres
 * put these entry points and clipboard copy and paste into the shared routines object.
 */
#include "Commandes.h"
#include "mClipBoard.h"

#include "About.h"
#include "ActionsHistoire.h"
#include "ArrangerFenetres.h"
#include "BuildInfo.h"
#include "CategoryListView.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LargeursColonnes.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "PopupMenus.h"
#include "Questions.h"
#include "RecentFilesMenu.h"
#include "SauverTout.h"
#include "Twips.h"
#include "frmLang.h"
#include "frmOptions.h"
#include "frmTip.h"
#include "modLang.h"

#include <QAction>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QUrl>
#include <exception>

namespace {

// Shorthand for the shared routines object; every row reaches its routines through it.
KvlRoutines &R()
{
    return Routines();
}

// The main frame; it may be null, so rows test it before using it.
MDIForm1 *frame()
{
    return MDIForm1::instance();
}

// Libre rows run with no category window; Fenetre rows need a window whose mykvl is set, which
// CommandeDisponible checks before any action runs.
enum class Portee { Libre, Fenetre };

// The step of its window's undo history that a command is, declared on its row. A command run
// on a category window is one step by default (named by what it touched; a command that changed
// nothing leaves none); a step type names it better. `Aucune` is for what only changes the view
// (the grid, widths, the history itself) or whose own windows make their steps one by one.
struct Etape
{
    bool aucune = false;
    TypeEtape type = TypeEtape::Modification;
};
// Marks a row as no step: LancerCommande then passes a null category, so the type left at
// Modification is not used for a step.
constexpr Etape Aucune{true};
constexpr Etape De(TypeEtape type) { return {false, type}; }

// A row that omits its step forms a Modification step if it is a Fenetre row; "save" and
// "mExporter" are such rows.
struct Commande
{
    const char *nom;
    Portee portee;
    bool (*disponible)();   // nullptr: always
    void (*executer)(const ContexteCommande &c);
    Etape etape = {};
};

// Only reached from Fenetre rows, whose window and category CommandeDisponible has already found
// non-null.
KvlClass *cat(const ContexteCommande &c)
{
    return c.fenetre->mykvl;
}

// The frame's menu is updated once: it is skipped as the second call when the window given is the
// frame itself.
void majRecents(QWidget *window)
{
    if (window) MajMenuRecent(window);
    if (frame() && window != frame()) MajMenuRecent(frame());
}

// The window is watched through a QPointer because the save runs in between; if the window no
// longer exists afterwards, the caption and menus are left alone.
void enregistrer(Form1 *f, bool saveAs)
{
    QPointer<Form1> w(f);
    R().SauverCategorie(f->mykvl, saveAs, true);
    if (w) MajApresSauvegarde(w);
}

// Used with 1 copy by "mColler" and with NbCopiesParLot() by "mCopieParLot"; zero or fewer copies
// does nothing.
void coller(const ContexteCommande &c, int copies)
{
    // Pasting nothing leaves an earlier change marked: the flag is only ever set here.
    if (copies > 0 && R().CollerEntrees(cat(c)->MyLV(), cat(c)->TmpFolder(), copies)) cat(c)->setIlFautSauver(true);
}

// Records 1 (all), 2 (none) or 3 (invert) in the menu holder; when the owner is not a PopupMenus,
// nothing happens.
void choixSelection(const ContexteCommande &c, qint16 choix)
{
    if (auto *holder = qobject_cast<PopupMenus *>(c.proprietaire)) holder->ChoixSelection = choix;
}

// The tab menu's items act on the tab under the pointer at the last release of the strip, and
// on nothing when there was none.
Form1 *fenetreOnglet()
{
    MDIForm1 *m = frame();
    if (!m) return nullptr;
    bool ok = false;
    // The strip's tag holds the tab index as text; a tag that is not a number means there is no
    // tab.
    const int i = m->TabStripTag().toInt(&ok);
    if (!ok) return nullptr;
    const QString key = m->TabKey(i);
    if (key.isEmpty()) return nullptr;
    // activerCategorie also brings the window forward, which is all "ongletRestaurer" needs from
    // this call.
    Form1 *f = m->activerCategorie(key);
    // A window without a category counts as none, so the tab rows never act on it.
    return f && f->mykvl ? f : nullptr;
}

void grille(const ContexteCommande &c)
{
    // The new state is the inverse of the menu's check, so the menu item holds the state and the
    // toolbar button and view follow it.
    const bool g = !c.fenetre->mAfficherGrille->isChecked();
    c.fenetre->mAfficherGrille->setChecked(g);
    if (frame()) frame()->setButtonValue(QStringLiteral("grille"), g);
    // The grid setting is saved with the table; it does not mark the category changed.
    c.fenetre->list()->setGridLines(g);
}

void actualiser(const ContexteCommande &c)
{
    KvlListModel *list = c.fenetre->list();
    // Sorting is switched off and on rather than left as it is, which asks the list to sort again
    // by its current setting.
    list->setSorted(false);
    list->setSorted(true);
    // Positions are 1-based: 0 means no current entry, and then nothing is scrolled.
    if (list->current() > 0) list->ensureVisible(list->current());
    c.fenetre->RedrawAll(true);
}

void plugin(const ContexteCommande &c)
{
    // The plug-in's index comes from the menu item's "index" property, -1 with no source; an empty
    // name means no plug-in is launched.
    const int index = c.source ? c.source->property("index").toInt() : -1;
    const QString name = c.fenetre->pluginName(index);
    if (!name.isEmpty()) LancerPluginAutre(name, qint32(c.fenetre->internalWinId()), cat(c));
}

// The history's commands: while a save runs the list is being written, so it must not move.
bool histoireLibre()
{
    // When the save hook is unset, no save can be running and the history is free.
    return !Routines().EnregistrementEnCours || !Routines().EnregistrementEnCours();
}

// A row is available only when the routines object has that hook set; "addentree" stays
// unavailable until Routines().AjouterEntree is assigned.
#define ROUTINE(x) [] { return bool(Routines().x); }

// Looked up by name, first match first, so each word appears once; only NomsCommandes shows the
// table's order.
const Commande kCommandes[] = {
    // The words that need no category window.
    {"addcat", Portee::Libre, ROUTINE(NouvelleCategorie), [](const ContexteCommande &) { R().NouvelleCategorie(); }},
    {"apropos", Portee::Libre, nullptr, [](const ContexteCommande &) { frmTip::Afficher(true, frame()); }},
    {"aide", Portee::Libre, nullptr, [](const ContexteCommande &) { About::Afficher(frame()); }},
    {"ouvrir", Portee::Libre, ROUTINE(OuvrirCategorieDialogue),
     [](const ContexteCommande &c) {
         R().OuvrirCategorieDialogue();
         // The open dialog may add a recent file, so the owner's and the frame's menus are rebuilt
         // afterwards.
         majRecents(c.proprietaire);
     }},
    // The words of the toolbars and context menus.
    {"grille", Portee::Fenetre, nullptr, grille, Aucune},
    {"addentree", Portee::Fenetre, ROUTINE(AjouterEntree), [](const ContexteCommande &c) { R().AjouterEntree(cat(c)); }, De(TypeEtape::Ajout)},
    {"editentree", Portee::Fenetre, ROUTINE(EditerEntrees),
     [](const ContexteCommande &c) { R().EditerEntrees(cat(c), true, true); }, De(TypeEtape::Modification)},
    {"editcat", Portee::Fenetre, ROUTINE(EditerColonnes), [](const ContexteCommande &c) { c.fenetre->mModifierCategorie_Click(); }, De(TypeEtape::Colonnes)},
    {"image", Portee::Fenetre, nullptr, [](const ContexteCommande &c) { c.fenetre->mAfficherImages_Click(); }, Aucune},
    {"delentree", Portee::Fenetre, ROUTINE(SupprimerEntrees),
     [](const ContexteCommande &c) {
         // Keys are renumbered after the removal so that the remaining entries are numbered again.
         R().SupprimerEntrees(cat(c));
         RenumeroterCles(cat(c)->MyLV());
     }, De(TypeEtape::Suppression)},
    {"save", Portee::Fenetre, ROUTINE(SauverCategorie), [](const ContexteCommande &c) { enregistrer(c.fenetre, false); }},
    {"rechercher", Portee::Fenetre, ROUTINE(Rechercher), [](const ContexteCommande &c) { c.fenetre->mDudazidozr_Click(); }, Aucune},
    {"filtrer", Portee::Fenetre, nullptr, [](const ContexteCommande &c) { c.fenetre->mFiltrer_Click(); }, Aucune},
    {"groupes", Portee::Fenetre, nullptr, [](const ContexteCommande &c) { c.fenetre->mGroupes_Click(); }, Aucune},
    {"commentaire", Portee::Fenetre, ROUTINE(ModifierCommentaires),
     [](const ContexteCommande &c) { c.fenetre->mModifierCommentaires_Click(); }, De(TypeEtape::Commentaire)},
    {"preter", Portee::Fenetre, ROUTINE(PreterEntrees), [](const ContexteCommande &c) { R().PreterEntrees(cat(c)); }, De(TypeEtape::Pret)},
    {"rendu", Portee::Fenetre, ROUTINE(RendreEntrees), [](const ContexteCommande &c) { R().RendreEntrees(cat(c)); }, De(TypeEtape::Retour)},
    {"print", Portee::Fenetre, ROUTINE(ImprimerListe),
     [](const ContexteCommande &c) {
         // The print settings lie in the working folder: changing them changes the category.
         if (R().ImprimerListe(cat(c)->MyLV(), c.fenetre->ListView1, cat(c)->TmpFolder(), cat(c)->filename())) cat(c)->setIlFautSauver(true);
     }, Aucune},

    // File menu.
    {"mFermer", Portee::Fenetre, nullptr, [](const ContexteCommande &c) { c.fenetre->close(); }},
    {"mFermerTout", Portee::Libre, nullptr, [](const ContexteCommande &) { FermerCategories(); }},
    {"mEnregistrerSous", Portee::Fenetre, ROUTINE(SauverCategorie),
     [](const ContexteCommande &c) { enregistrer(c.fenetre, true); }},
    {"mEnregistrerTout", Portee::Fenetre, nullptr,
     [](const ContexteCommande &c) {
         // Saves every category, then refreshes the recent-file menus, since a save may have given
         // a category a new path.
         SauverTout();
         majRecents(c.proprietaire);
     }},
    {"mExporter", Portee::Fenetre, ROUTINE(ExporterCategorie), [](const ContexteCommande &c) { R().ExporterCategorie(cat(c)); }},
    {"mRecent", Portee::Libre, ROUTINE(OuvrirFichier),
     [](const ContexteCommande &c) {
         // The path is in the clicked item's "Tag" property; the menu is rebuilt even when no path
         // was found.
         const QString path = c.source ? c.source->property("Tag").toString() : QString();
         if (!path.isEmpty()) R().OuvrirFichier(path, 2, true);
         if (c.proprietaire) MajMenuRecent(c.proprietaire);
     }},
    {"mQuitter", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) frame()->close();
     }},

    // Edit menu.
    {"mVoir", Portee::Fenetre, ROUTINE(AfficherEntree),
     [](const ContexteCommande &c) {
         // Shows the current entry only when exactly one entry is selected, in a non-empty list.
         if (cat(c)->ItemsCount() != 0 && cat(c)->SelItemsCount() == 1)
             R().AfficherEntree(cat(c)->MyLV(), cat(c)->MyLV()->current(), cat(c)->TmpFolder());
     }},
    {"mModifierEnree", Portee::Fenetre, ROUTINE(EditerEntrees),
     [](const ContexteCommande &c) {
         if (cat(c)->ItemsCount() != 0) R().EditerEntrees(cat(c), true, true);
     }, De(TypeEtape::Modification)},
    {"mSupprimerEntree", Portee::Fenetre, ROUTINE(SupprimerEntrees),
     [](const ContexteCommande &c) {
         // Unlike "delentree", this also redraws the whole window after the keys are renumbered.
         R().SupprimerEntrees(cat(c));
         RenumeroterCles(cat(c)->MyLV());
         c.fenetre->RedrawAll(true);
     }, De(TypeEtape::Suppression)},
    {"mCopier", Portee::Fenetre, ROUTINE(CopierEntrees),
     [](const ContexteCommande &c) { R().CopierEntrees(cat(c)->MyLV(), cat(c)->TmpFolder()); }},
    {"mColler", Portee::Fenetre, ROUTINE(CollerEntrees), [](const ContexteCommande &c) { coller(c, 1); }, De(TypeEtape::Collage)},
    {"mCopieParLot", Portee::Fenetre, [] { return bool(Routines().CollerEntrees) && bool(Routines().NbCopiesParLot); },
     [](const ContexteCommande &c) { coller(c, R().NbCopiesParLot()); }, De(TypeEtape::CopieParLot)},
    {"mTxtPreEnregistre", Portee::Fenetre, ROUTINE(EditerPreenregistres),
     [](const ContexteCommande &c) { R().EditerPreenregistres(cat(c)); }, De(TypeEtape::Preenregistres)},

    // Tools and lending.
    {"mImporter", Portee::Fenetre, ROUTINE(Importer), [](const ContexteCommande &c) { R().Importer(cat(c)); },
     De(TypeEtape::Collage)},
    // Hidden items, as the program has always kept them; their routines say what they do.
    {"mFusionner2Categories", Portee::Fenetre, ROUTINE(Fusionner2Categories),
     [](const ContexteCommande &c) { R().Fusionner2Categories(cat(c)); }},
    {"mFusionner2Colonnes", Portee::Fenetre, ROUTINE(FusionnerColonnes),
     [](const ContexteCommande &c) { R().FusionnerColonnes(cat(c)); }, De(TypeEtape::Fusion)},
    {"mSeparer1ColonneEn2", Portee::Fenetre, ROUTINE(SeparerColonne), [](const ContexteCommande &c) { R().SeparerColonne(cat(c)); }, De(TypeEtape::Separation)},
    {"mDupliquerUneColonne", Portee::Fenetre, ROUTINE(DupliquerColonne),
     [](const ContexteCommande &c) { R().DupliquerColonne(cat(c)); }, De(TypeEtape::Duplication)},
    {"mChercherDoublons", Portee::Fenetre, ROUTINE(ChercherDoublons),
     [](const ContexteCommande &c) {
         // Duplicates are handled like a removal: keys renumbered, window redrawn, recorded as a
         // Suppression step.
         R().ChercherDoublons(cat(c));
         RenumeroterCles(cat(c)->MyLV());
         c.fenetre->RedrawAll(true);
     }, De(TypeEtape::Suppression)},
    {"mComparer2Categories", Portee::Libre, ROUTINE(Comparer2Categories),
     [](const ContexteCommande &) { R().Comparer2Categories(); }},
    {"mOrganiserSesContacts", Portee::Libre, ROUTINE(AfficherContacts), [](const ContexteCommande &) { R().AfficherContacts(); }},
    {"mStatistiques", Portee::Fenetre, ROUTINE(AfficherStatistiques),
     [](const ContexteCommande &c) { R().AfficherStatistiques(cat(c)); }},

    // Options.
    {"mRedimentionAutomatique", Portee::Fenetre, ROUTINE(AjustColListView),
     [](const ContexteCommande &c) { R().AjustColListView(c.fenetre->ListView1, c.fenetre); }, Aucune},
    {"mRedimAuto2", Portee::Fenetre, nullptr,
     [](const ContexteCommande &c) {
         // The list view's width in pixels is turned into twips, the unit the list keeps its
         // column widths in.
         RedimensionProportionnelle(c.fenetre->list(), Twips::fromPixelsX(c.fenetre->ListView1->width(), c.fenetre));
     }, Aucune},
    {"mGrandesIcones", Portee::Libre, nullptr,
     [](const ContexteCommande &c) {
         // Toggles the frame's option first, then copies its check into the menu of the category
         // window that was used, if the owner is one.
         if (!frame()) return;
         frame()->mGrandesIcones_Click();
         if (auto *f = qobject_cast<Form1 *>(c.proprietaire)) f->mGrandesIcones->setChecked(frame()->mGrandesIcones->isChecked());
     }},
    {"mActualiser", Portee::Fenetre, nullptr, actualiser, Aucune},
    {"mConfiguration", Portee::Libre, ROUTINE(Configuration),
     [](const ContexteCommande &c) {
         // Watched through a QPointer so that the redraw after the dialog is skipped if the window
         // no longer exists.
         QPointer<Form1> f = qobject_cast<Form1 *>(c.proprietaire);
         R().Configuration();
         // Font changes show at once in the window whose menu was used.
         if (f) f->RedrawAll(true);
     }},
    {"mLangue", Portee::Libre, nullptr, [](const ContexteCommande &) { frmLangShow(frame()); }},

    // The undo history.
    {"mAnnuler", Portee::Fenetre, [] { return histoireLibre() && ActionsHistoire::Possible(false); },
     [](const ContexteCommande &c) { c.fenetre->Annuler(); }, Aucune},
    {"mRetablir", Portee::Fenetre, [] { return histoireLibre() && ActionsHistoire::Possible(true); },
     [](const ContexteCommande &c) { c.fenetre->Retablir(); }, Aucune},

    // Plug-ins.
    {"mPlugins", Portee::Fenetre, nullptr, plugin, De(TypeEtape::Plugin)},
    {"mPlusPlugins", Portee::Fenetre, ROUTINE(AfficherPlugins),
     [](const ContexteCommande &c) { R().AfficherPlugins(cat(c), qint32(c.fenetre->internalWinId())); }, De(TypeEtape::Plugin)},

    // Windows.
    {"mEnCascade", Portee::Libre, nullptr, [](const ContexteCommande &) {
         // Each window arrangement acts on the frame's MDI area and does nothing without a frame.
         if (frame()) ArrangerFenetres::Cascade(frame()->MDIArea);
     }},
    {"mMosaiqueHorizontale", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) ArrangerFenetres::Mosaique(frame()->MDIArea, true);
     }},
    {"mMosaiqueVerticale", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) ArrangerFenetres::Mosaique(frame()->MDIArea, false);
     }},
    {"mArrangeIcones", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) ArrangerFenetres::ArrangerIcones(frame()->MDIArea);
     }},
    {"mMinimiserTout", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) ArrangerFenetres::MinimiserTout(frame(), frame()->MDIArea, true);
     }},
    {"mRestaurerTout", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) ArrangerFenetres::MinimiserTout(frame(), frame()->MDIArea, false);
     }},

    // Help.
    {"mAideDeKorvalo", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (frame()) frame()->mAideDeKorvalo_Click();
     }},
    {"mKorvaloSurLeWeb", Portee::Libre, nullptr,
     [](const ContexteCommande &) { questions().openUrl(QUrl(QStringLiteral(KVL_WEBSITE))); }},

    // The tab strip's menu.
    {"ongletRestaurer", Portee::Libre, nullptr, [](const ContexteCommande &) { fenetreOnglet(); }},

    // The column chooser's selection menu only records the choice in its holder.
    {"choixTout", Portee::Libre, nullptr, [](const ContexteCommande &c) { choixSelection(c, 1); }},
    {"choixRien", Portee::Libre, nullptr, [](const ContexteCommande &c) { choixSelection(c, 2); }},
    {"choixInverser", Portee::Libre, nullptr, [](const ContexteCommande &c) { choixSelection(c, 3); }},
    {"ongletEnregistrer", Portee::Libre, ROUTINE(SauverCategorie), [](const ContexteCommande &) {
         // Acts on the window of the tab under the pointer, not on the active window; with no such
         // tab nothing is saved.
         if (Form1 *f = fenetreOnglet()) enregistrer(f, false);
     }},
    {"ongletEnregistrerSous", Portee::Libre, ROUTINE(SauverCategorie), [](const ContexteCommande &) {
         if (Form1 *f = fenetreOnglet()) enregistrer(f, true);
     }},
    {"ongletFermer", Portee::Libre, nullptr, [](const ContexteCommande &) {
         if (Form1 *f = fenetreOnglet()) f->close();
     }},
};

#undef ROUTINE

// A linear search over the table; an unknown word gives null.
const Commande *trouver(const QString &nom)
{
    for (const Commande &c : kCommandes)
        if (nom == QLatin1String(c.nom)) return &c;
    return nullptr;
}

// The words ExecuterCommande knows, in the order they are tested; the first four need no window.
const char *const kMots[] = {"addcat", "apropos", "aide", "ouvrir", "grille", "addentree", "editentree", "editcat",
                             "image", "delentree", "save", "rechercher", "commentaire", "preter", "rendu", "print",
                             "mAnnuler", "mRetablir"};
// Number of leading words in kMots that run without a category window.
constexpr int kMotsLibres = 4;

} // namespace

Form1 *FenetreCategorieActive()
{
    return frame() ? frame()->activeCategoryWindow() : nullptr;
}

bool CommandeConnue(const QString &nom)
{
    return trouver(nom) != nullptr;
}

QStringList NomsCommandes()
{
    QStringList out;
    for (const Commande &c : kCommandes) out << QLatin1String(c.nom);
    return out;
}

// True exactly when LancerCommande, given a window, would open a history step for the word.
bool CommandeEstEtape(const QString &nom)
{
    const Commande *c = trouver(nom);
    return c && c->portee == Portee::Fenetre && !c->etape.aucune;
}

// Checks run in order: unknown word, then a missing window or category for Fenetre rows, then the
// row's own test, if it has one.
bool CommandeDisponible(const QString &nom, const Form1 *fenetre)
{
    const Commande *c = trouver(nom);
    if (!c) return false;
    if (c->portee == Portee::Fenetre && (!fenetre || !fenetre->mykvl)) return false;
    return !c->disponible || c->disponible();
}

void LancerCommande(const QString &nom, const ContexteCommande &contexte)
{
    const Commande *c = trouver(nom);
    if (!c || !CommandeDisponible(nom, contexte.fenetre)) return;
    // A command on a category window is a step of its history, as its row says.
    const bool pas = contexte.fenetre && c->portee == Portee::Fenetre && !c->etape.aucune;
    // Opened before the action; as a local it lasts until the function returns, which is after any
    // caught exception.
    EtapeAnnulable etape(pas ? contexte.fenetre->mykvl : nullptr, c->etape.type);
    // A failing step (a stale list position, a plug-in) is told to the user; the program goes on.
    try {
        c->executer(contexte);
    } catch (const std::exception &e) {
        AfficheMessage(QString::fromLocal8Bit(e.what()), 0, QString());
    } catch (...) {
        // Anything thrown that is not a std::exception is reported with a generic message,
        // Msg(203).
        AfficheMessage(Msg(203), 0, QString());
    }
}

// The owner is always the frame here; the window is the active category window, possibly none.
void ExecuterCommande(const QString &word)
{
    ContexteCommande c;
    c.proprietaire = frame();
    c.fenetre = FenetreCategorieActive();
    for (int i = 0; i < kMotsLibres; ++i) {
        if (word == QLatin1String(kMots[i])) {
            LancerCommande(word, c);
            return;
        }
    }
    // Words past the first four need a category window; without one they are dropped with no
    // message.
    if (!c.fenetre || !c.fenetre->mykvl) return;
    for (const char *mot : kMots) {
        if (word == QLatin1String(mot)) {
            LancerCommande(word, c);
            return;
        }
    }
    // A word not in kMots gets Msg(208) even when the table knows it; "mFermer", for instance,
    // ends here.
    AfficheMessage(Msg(208), 0, QString());
}

// Refreshes a window's caption and recent-file menus after a save of its category.
void MajApresSauvegarde(Form1 *fenetre)
{
    if (!fenetre) return;
    // A category still without a file (its save-as cancelled) keeps the caption it had.
    if (fenetre->mykvl && !fenetre->mykvl->CheminReel().isEmpty()) {
        // The caption is the file's name taken from the category's path.
        const QString caption = NomFichier(fenetre->mykvl->CheminReel());
        fenetre->setWindowTitle(caption);
    }
    majRecents(fenetre);
}

// Fits the column widths to a list width in twips, relative to the entry count; when
// LargeursProportionnelles fails, the widths are left unchanged and false is returned.
bool RedimensionProportionnelle(KvlListModel *list, double largeurListeTwips)
{
    if (!list) return false;
    std::vector<double> largeurs;
    // Columns are 1-based in the list, so column i goes to slot i - 1 of the vector.
    for (int i = 1; i <= list->columnCount(); ++i) largeurs.push_back(list->column(i).Width);
    if (!LargeursProportionnelles(largeurs, largeurListeTwips, list->count())) return false;
    for (int i = 1; i <= list->columnCount(); ++i) list->setColumnWidth(i, float(largeurs[size_t(i - 1)]));
    return true;
}

// Fills the shared routines' hooks with this file's entry points and the clipboard's copy and
// paste.
void InstallerCommandes()
{
    KvlRoutines &r = Routines();
    r.ExecuterCommande = [](const QString &word) { ExecuterCommande(word); };
    r.Configuration = [] { frmOptions::Afficher(frame()); };
    // Shows the tab strip's menu at the given point; the tab rows find their tab from the strip's
    // tag.
    r.MenuOnglet = [](const QPoint &p) { PopupMenus::Afficher("mMenuMdiTab", p); };
    // The list's context menus: entries selected (or over the picture pane), or none selected.
    r.MenuClickDroit = [](QWidget *, const QPoint &p) { PopupMenus::Afficher("MenuClickDroit", p); };
    r.MenuClickDroit3 = [](QWidget *, const QPoint &p) { PopupMenus::Afficher("MenuClickDroit3", p); };
    // Copy and paste of entries through the clipboard's transfer text.
    r.CopierEntrees = [](KvlListModel *list, const QString &folder) { ::CopierEntrees(list, folder); };
    r.CollerEntrees = [](KvlListModel *list, const QString &folder, int copies) {
        // The copy count is clamped to 0..32767 to fit qint16: 40000 becomes 32767 and -3 becomes
        // 0.
        return ::CollerEntrees(list, folder, qint16(qBound(0, copies, 32767)), Routines().RemplacerImage);
    };
}

void InstallerFenetres()
{
    // Opening and saving are installed before the commands.
    InstallerOuvertureSauvegarde();
    InstallerCommandes();
}
