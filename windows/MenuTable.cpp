/*
 * Builds the program's menus and toolbars from flat tables of rows. Construire reads the rows in
 * order: a Menu row starts a new top-level menu, a SousMenu row nests a submenu under a named
 * parent, and every other row becomes an item or a separator with its shortcut, index, tick and
 * visibility flags. An item that names a command sends its trigger through declencher into
 * LancerCommande with a ContexteCommande. Later, MajEtat enables each item, and each toolbar
 * button under the same owner, by CommandeDisponible for the window that the Cible picks.
 * ConstruireBarre builds a toolbar from kBoutons and hands clicks by key to
 * Routines().ExecuterCommande, and Item finds an item again by its name and index.
 */
#include "MenuTable.h"
#include "Form1.h"

#include "ActionsHistoire.h"
#include "Commandes.h"
#include "IconRegistry.h"
#include "KvlRoutines.h"
#include "modLang.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace MenuTable {

namespace {

// Packs the Ctrl modifier and the key into one int so it fits the row's shortcut field; Construire
// turns it back with QKeyCombination::fromCombined. For example, Ctrl(Qt::Key_N) is the Ctrl
// modifier bits ORed with the code of N.
constexpr int Ctrl(Qt::Key k) { return (Qt::CTRL | k).toCombined(); }
// Same as Ctrl but with Shift, as for mVoir's Shift+F2.
constexpr int Maj(Qt::Key k) { return (Qt::SHIFT | k).toCombined(); }
// A bare key with no modifier, as for F2 or F12; the value 0 in a row means no shortcut at all.
constexpr int Touche(Qt::Key k) { return int(k); }

// Name of the dynamic property that holds an item's or button's command string; declencher,
// MajEtat and the toolbar all read it.
constexpr const char *kCommande = "commande";
// Property that marks Jamais items. MajEtat skips these, so they stay disabled whatever their
// command's rule says.
constexpr const char *kJamais = "jamais";

// The category window's menu bar.
const Element kForm1[] = {
    {nullptr, "mFichier", "&Fichier", 0, -1, Menu, nullptr},
    {"mFichier", "mNouveau", "&Nouveau", 0, -1, SousMenu, nullptr},
    {"mNouveau", "mEntree", "Entrée", Ctrl(Qt::Key_E), -1, Aucun, "addentree"},
    {"mNouveau", "mCategorie", "Catégorie", Ctrl(Qt::Key_N), -1, Aucun, "addcat"},
    {"mNouveau", "mScriptDEdition", "Script d'Edition", 0, -1, Jamais, nullptr},
    {"mFichier", "mOuvrir", "&Ouvrir", Ctrl(Qt::Key_O), -1, Aucun, "ouvrir"},
    {"mFichier", "m16", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mFermer", "&Fermer", Ctrl(Qt::Key_W), -1, Aucun, "mFermer"},
    {"mFichier", "mFermerTout", "Fermer &tout", 0, -1, Aucun, "mFermerTout"},
    {"mFichier", "m00", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mEnregistrer", "&Enregistrer", Ctrl(Qt::Key_S), -1, Aucun, "save"},
    {"mFichier", "mEnregistrerSous", "Enregistrer &Sous", Touche(Qt::Key_F12), -1, Aucun, "mEnregistrerSous"},
    {"mFichier", "mEnregistrerTout", "Enregistrer &Tout", 0, -1, Aucun, "mEnregistrerTout"},
    {"mFichier", "m08", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mImporter", "&Importer", 0, -1, Aucun, "mImporter"},
    {"mFichier", "mExporter", "E&xporter", 0, -1, Aucun, "mExporter"},
    {"mFichier", "m01", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mImprimer", "Im&primer", Ctrl(Qt::Key_P), -1, Aucun, "print"},
    {"mFichier", "mBarRecent", "-", 0, -1, Cache, nullptr},
    {"mFichier", "mRecent", "", 0, 0, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 1, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 2, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 3, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 4, Cache, "mRecent"},
    {"mFichier", "m03", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mQuitter", "&Quitter", Ctrl(Qt::Key_Q), -1, Aucun, "mQuitter"},

    {nullptr, "mEdition", "&Edition", 0, -1, Menu, nullptr},
    {"mEdition", "mAnnuler", "Annuler", Ctrl(Qt::Key_Z), -1, Aucun, "mAnnuler"},
    {"mEdition", "mRetablir", "Rétablir", Ctrl(Qt::Key_Y), -1, Aucun, "mRetablir"},
    {"mEdition", "m19", "-", 0, -1, Aucun, nullptr},
    {"mEdition", "mVoir", "&Voir", Maj(Qt::Key_F2), -1, Aucun, "mVoir"},
    {"mEdition", "mModifierEnree", "&Modifier Entrée", Touche(Qt::Key_F2), -1, Aucun, "mModifierEnree"},
    {"mEdition", "mSupprimerEntree", "&Supprimer Entrée(s)", 0, -1, Aucun, "mSupprimerEntree"},
    {"mEdition", "m04", "-", 0, -1, Aucun, nullptr},
    {"mEdition", "mModifierCategorie", "Mo&difier Catégorie", Ctrl(Qt::Key_M), -1, Aucun, "editcat"},
    {"mEdition", "m05", "-", 0, -1, Aucun, nullptr},
    {"mEdition", "mCopier", "Co&pier", Ctrl(Qt::Key_C), -1, Aucun, "mCopier"},
    {"mEdition", "mColler", "Co&ller", Ctrl(Qt::Key_V), -1, Aucun, "mColler"},
    {"mEdition", "mCopieParLot", "Copie par lot", Ctrl(Qt::Key_B), -1, Aucun, "mCopieParLot"},
    {"mEdition", "m18", "-", 0, -1, Aucun, nullptr},
    {"mEdition", "mDudazidozr", "&Dudazidozr", Ctrl(Qt::Key_F), -1, Aucun, "rechercher"},
    {"mEdition", "mFiltrer", "&Filtrer la liste", Ctrl(Qt::Key_L), -1, Aucun, "filtrer"},
    {"mEdition", "mRemplacer", "Remplacer", Ctrl(Qt::Key_H), -1, Jamais, nullptr},
    {"mEdition", "m06", "-", 0, -1, Aucun, nullptr},
    {"mEdition", "mTxtPreEnregistre", "&Text Pré-enregistré", 0, -1, Aucun, "mTxtPreEnregistre"},

    {nullptr, "mOutils", "Ou&tils", 0, -1, Menu, nullptr},
    {"mOutils", "mFusionner2Colonnes", "&Fusionner 2 colonnes", Touche(Qt::Key_F6), -1, Aucun, "mFusionner2Colonnes"},
    {"mOutils", "mSeparer1ColonneEn2", "&Separer 1 colonne en 2", Touche(Qt::Key_F7), -1, Aucun, "mSeparer1ColonneEn2"},
    {"mOutils", "mDupliquerUneColonne", "&Dupliquer une colonne", Touche(Qt::Key_F8), -1, Aucun, "mDupliquerUneColonne"},
    {"mOutils", "m07", "-", 0, -1, Aucun, nullptr},
    {"mOutils", "mFusionner2Categories", "F&usionner 2 catégories", Touche(Qt::Key_F9), -1, Jamais, "mFusionner2Categories"},
    {"mOutils", "mComparer2Categories", "&Comparer 2 catégories", Touche(Qt::Key_F11), -1, Aucun, "mComparer2Categories"},
    {"mOutils", "mChercherDoublons", "Chercher les dou&blons", 0, -1, Aucun, "mChercherDoublons"},

    {nullptr, "mFonctionsDePret", "&Prêt", 0, -1, Menu, nullptr},
    {"mFonctionsDePret", "mMarquerCommePrete", "Marquer comme &Prêté", Touche(Qt::Key_F3), -1, Aucun, "preter"},
    {"mFonctionsDePret", "mMarquerCommerendu", "Marquer comme &Rendu", Touche(Qt::Key_F4), -1, Aucun, "rendu"},
    {"mFonctionsDePret", "m09", "-", 0, -1, Aucun, nullptr},
    {"mFonctionsDePret", "mEnvoyerMailAvertissement", "Envoyer un &mail d'avertissement", 0, -1, Jamais, nullptr},
    {"mFonctionsDePret", "mOrganiserSesContacts", "&Organiser ses contacts", 0, -1, Aucun, "mOrganiserSesContacts"},
    {"mFonctionsDePret", "m10", "-", 0, -1, Aucun, nullptr},
    {"mFonctionsDePret", "mStatistiques", "&Statistiques", 0, -1, Aucun, "mStatistiques"},

    {nullptr, "mOptions", "&Options", 0, -1, Menu, nullptr},
    {"mOptions", "mAfficherGrille", "Afficher la &Grille", Ctrl(Qt::Key_G), -1, Coche, "grille"},
    {"mOptions", "mAfficherImages", "Afficher &Images", Ctrl(Qt::Key_I), -1, Coche, "image"},
    {"mOptions", "mModifierCommentaires", "Modifier les &Commentaires", Ctrl(Qt::Key_T), -1, Aucun, "commentaire"},
    {"mOptions", "mRedimentionAutomatique", "&Redimension Automatique", Ctrl(Qt::Key_R), -1, Aucun, "mRedimentionAutomatique"},
    {"mOptions", "mRedimAuto2", "Redimension", Ctrl(Qt::Key_D), -1, Aucun, "mRedimAuto2"},
    {"mOptions", "mGrandesIcones", "&Grandes Icones", 0, -1, Coche, "mGrandesIcones"},
    {"mOptions", "mGroupes", "Panneau des gr&oupes", 0, -1, Cochable, "groupes"},
    {"mOptions", "m607", "-", 0, -1, Aucun, nullptr},
    {"mOptions", "mActualiser", "Actualiser", Touche(Qt::Key_F5), -1, Aucun, "mActualiser"},
    {"mOptions", "m11", "-", 0, -1, Aucun, nullptr},
    {"mOptions", "mConfiguration", "&Configuration", 0, -1, Aucun, "mConfiguration"},
    {"mOptions", "mLangue", "Langue", 0, -1, Aucun, "mLangue"},

    {nullptr, "mPlugin", "&Plugins", 0, -1, Menu, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 0, Aucun, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 1, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 2, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 3, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 4, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 5, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 6, Cache, "mPlugins"},
    {"mPlugin", "mPlugins", "(vide)", 0, 7, Cache, "mPlugins"},
    {"mPlugin", "m06v", "-", 0, -1, Aucun, nullptr},
    {"mPlugin", "mPlusPlugins", "Plus de plugins", 0, -1, Aucun, "mPlusPlugins"},

    {nullptr, "mFenetres", "&Fenêtre", 0, -1, Menu, nullptr},
    {"mFenetres", "mEnCascade", "En &cascade", 0, -1, Aucun, "mEnCascade"},
    {"mFenetres", "mMosaiqueHorizontale", "Mosaïque &horizontale", 0, -1, Aucun, "mMosaiqueHorizontale"},
    {"mFenetres", "mMosaiqueVerticale", "Mosaïque &verticale", 0, -1, Aucun, "mMosaiqueVerticale"},
    {"mFenetres", "mArrangeIcones", "&Arrange Icones", 0, -1, Aucun, "mArrangeIcones"},
    {"mFenetres", "m17", "-", 0, -1, Aucun, nullptr},
    {"mFenetres", "mMinimiserTout", "&Minimiser Tout", 0, -1, Aucun, "mMinimiserTout"},
    {"mFenetres", "mRestaurerTout", "&Restaurer Tout", 0, -1, Aucun, "mRestaurerTout"},

    {nullptr, "mAide", "&Aide", 0, -1, Menu, nullptr},
    {"mAide", "mAideDeKorvalo", "&Aide de Korvalo", Touche(Qt::Key_F1), -1, Aucun, "mAideDeKorvalo"},
    {"mAide", "m14", "-", 0, -1, Aucun, nullptr},
    {"mAide", "mKorvaloSurLeWeb", "&Korvalo sur le Web", 0, -1, Aucun, "mKorvaloSurLeWeb"},
    {"mAide", "m15", "-", 0, -1, Aucun, nullptr},
    {"mAide", "mAPropos", "A &Propos", 0, -1, Aucun, "aide"},
};

// The main window's menu bar, shown while no category window is active.
const Element kMDIForm1[] = {
    {nullptr, "mFichier", "&Fichier", 0, -1, Menu, nullptr},
    {"mFichier", "mNouveau", "&Nouveau", 0, -1, SousMenu, nullptr},
    {"mNouveau", "mCategorie", "Catégorie", Ctrl(Qt::Key_N), -1, Aucun, "addcat"},
    {"mNouveau", "mScriptDEdition", "Script d'Edition", 0, -1, Jamais, nullptr},
    {"mFichier", "mOuvrir", "&Ouvrir", Ctrl(Qt::Key_O), -1, Aucun, "ouvrir"},
    {"mFichier", "mImporter", "&Importer", 0, -1, Jamais, "mImporter"},
    {"mFichier", "mBarRecent", "-", 0, -1, Cache, nullptr},
    {"mFichier", "mRecent", "", 0, 0, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 1, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 2, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 3, Cache, "mRecent"},
    {"mFichier", "mRecent", "", 0, 4, Cache, "mRecent"},
    {"mFichier", "m01", "-", 0, -1, Aucun, nullptr},
    {"mFichier", "mQuitter", "&Quitter", Ctrl(Qt::Key_Q), -1, Aucun, "mQuitter"},

    {nullptr, "mOutils", "Ou&tils", 0, -1, Menu, nullptr},
    {"mOutils", "mComparer2Cat", "Comparer 2 catégories", 0, -1, Aucun, "mComparer2Categories"},

    {nullptr, "mOptions", "&Options", 0, -1, Menu, nullptr},
    {"mOptions", "mGrandesIcones", "&Grandes Icones", 0, -1, Cochable, "mGrandesIcones"},
    {"mOptions", "m07", "-", 0, -1, Aucun, nullptr},
    {"mOptions", "mConfiguration", "&Configuration", 0, -1, Aucun, "mConfiguration"},
    {"mOptions", "mLangue", "Langue", 0, -1, Aucun, "mLangue"},

    {nullptr, "mAide", "&Aide", 0, -1, Menu, nullptr},
    {"mAide", "mAideDeKorvalo", "&Aide de Korvalo", Touche(Qt::Key_F1), -1, Aucun, "mAideDeKorvalo"},
    {"mAide", "m04", "-", 0, -1, Aucun, nullptr},
    {"mAide", "mKorvaloSurLeWeb", "&Korvalo sur le Web", 0, -1, Aucun, "mKorvaloSurLeWeb"},
    {"mAide", "m03", "-", 0, -1, Aucun, nullptr},
    {"mAide", "mAPropos", "A &Propos", 0, -1, Aucun, "aide"},

    // Hidden by the load and never shown in this window; its items do nothing here.
    {nullptr, "mPlugin", "Plugin", 0, -1, Menu | Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 0, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 1, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 2, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 3, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 4, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 5, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 6, Cache, nullptr},
    {"mPlugin", "mPlugins", "(vide)", 0, 7, Cache, nullptr},
    {"mPlugin", "m06v", "-", 0, -1, Aucun, nullptr},
    {"mPlugin", "mPlusPlugins", "Plus de plugins", 0, -1, Aucun, nullptr},
};

// The holder's context menus; their top-level captions are never seen.
const Element kPopup[] = {
    {nullptr, "MenuClickDroit", "MenuClickDroit", 0, -1, Menu, nullptr},
    {"MenuClickDroit", "mAnnuler1", "Annuler", 0, -1, Aucun, "mAnnuler"},
    {"MenuClickDroit", "mRetablir1", "Rétablir", 0, -1, Aucun, "mRetablir"},
    {"MenuClickDroit", "b05", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit", "mEditerEntree", "Editer l'entrée", 0, -1, Aucun, "editentree"},
    {"MenuClickDroit", "mSupprEntree", "Supprimer Entrée", 0, -1, Aucun, "delentree"},
    {"MenuClickDroit", "b01", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit", "mEditerCategorie", "Editer Catégorie", 0, -1, Aucun, "editcat"},
    {"MenuClickDroit", "b02", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit", "mDudazidozr", "Dudazidozr", 0, -1, Aucun, "rechercher"},
    {"MenuClickDroit", "mCopier1", "Copier", 0, -1, Aucun, "mCopier"},
    {"MenuClickDroit", "mColler1", "Coller", 0, -1, Aucun, "mColler"},
    {"MenuClickDroit", "b03", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit", "mPrete", "Prêté", 0, -1, Aucun, "preter"},
    {"MenuClickDroit", "mRendu", "Rendu", 0, -1, Aucun, "rendu"},
    {"MenuClickDroit", "b04", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit", "mNouveau", "Nouveau", 0, -1, SousMenu, nullptr},
    {"mNouveau", "mNouvelleEntree", "Entrée", 0, -1, Aucun, "addentree"},
    {"mNouveau", "mNouvelleCategorie", "Catégorie", 0, -1, Aucun, "addcat"},

    {nullptr, "MenuClickDroit3", "MenuClickDroit3", 0, -1, Menu, nullptr},
    {"MenuClickDroit3", "mAnnuler3", "Annuler", 0, -1, Aucun, "mAnnuler"},
    {"MenuClickDroit3", "mRetablir3", "Rétablir", 0, -1, Aucun, "mRetablir"},
    {"MenuClickDroit3", "b34", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit3", "mEditerCategorie3", "Editer Catégorie", 0, -1, Aucun, "editcat"},
    {"MenuClickDroit3", "b32", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit3", "mDudazidozr3", "Dudazidozr", 0, -1, Aucun, "rechercher"},
    {"MenuClickDroit3", "mColler3", "Coller", 0, -1, Aucun, "mColler"},
    {"MenuClickDroit3", "b33", "-", 0, -1, Aucun, nullptr},
    {"MenuClickDroit3", "mNouveau3", "Nouveau", 0, -1, SousMenu, nullptr},
    {"mNouveau3", "mNouvelleEntree3", "Entrée", 0, -1, Aucun, "addentree"},
    {"mNouveau3", "mNouvelleCategorie3", "Catégorie", 0, -1, Aucun, "addcat"},

    {nullptr, "mMenuMdiTab", "MenuMdiTabStrip", 0, -1, Menu, nullptr},
    {"mMenuMdiTab", "mRestaurer", "Restaurer", 0, -1, Aucun, "ongletRestaurer"},
    {"mMenuMdiTab", "m01", "-", 0, -1, Aucun, nullptr},
    {"mMenuMdiTab", "mEnregistrer", "Enregistrer", 0, -1, Aucun, "ongletEnregistrer"},
    {"mMenuMdiTab", "mEnregistrerSous", "Enregistrer Sous", 0, -1, Aucun, "ongletEnregistrerSous"},
    {"mMenuMdiTab", "m03", "-", 0, -1, Aucun, nullptr},
    {"mMenuMdiTab", "mFemer", "Fermer", 0, -1, Aucun, "ongletFermer"},
    {"mMenuMdiTab", "mFermerTout", "Fermer Tout", 0, -1, Aucun, "mFermerTout"},

    {nullptr, "MenuExporte", "MenuExporte", 0, -1, Menu, nullptr},
    {"MenuExporte", "mSeclectAll", "Tout", 0, -1, Aucun, "choixTout"},
    {"MenuExporte", "mSelectRien", "Rien", 0, -1, Aucun, "choixRien"},
    {"MenuExporte", "b012", "-", 0, -1, Aucun, nullptr},
    {"MenuExporte", "mSelectInvert", "Inverser", 0, -1, Aucun, "choixInverser"},
};

// One button per row, in this order, with its command key, its tip and the icon names for the
// small and the large bar; an all-null row becomes a separator. Moving rows moves the buttons and
// the tips' places.
const Bouton kBoutons[] = {
    {"addentree", "Ajouter une entree (Ctrl+E)", "addentree", "addentree"},
    {"editentree", "Editer une entrée (Entree)", "editentree", "editentree"},
    {"delentree", "Supprimer Entrée (Suppr)", "delentree", "delentree"},
    {nullptr, nullptr, nullptr, nullptr},
    {"addcat", "Nouvelle Catégorie (Ctrl+N)", "addcat", "addcat"},
    {"editcat", "Editer catégorie (Ctrl+M)", "editcat", "editcat"},
    {nullptr, nullptr, nullptr, nullptr},
    {"ouvrir", "ouvrir une catégorie", "open", "open"},
    {"save", "Enregistrer la catégorie", "save", "save"},
    {"print", "Imprimer", "print", "print"},
    {nullptr, nullptr, nullptr, nullptr},
    {"preter", "Marquer comme Prete", "prete", "prete"},
    {"rendu", "Marquer comme Rendu", "rendu", "rendu"},
    {nullptr, nullptr, nullptr, nullptr},
    {"rechercher", "Dudazidozr", "rechercher", "rechercher"},
    {nullptr, nullptr, nullptr, nullptr},
    {"grille", "Afficher/Cacher la grille", "grille", "grille"},
    {"image", "Afficher/Cacher les images", "image", "image"},
    {"commentaire", "Afficher/Cacher les commentaires", "showtexte", "showtexte"},
    {nullptr, nullptr, nullptr, nullptr},
    {"apropos", "Boite de dialogue A porpos", "apropos", "apropos"},
    {"aide", "Afficher l'aide", "aide", "help"},
    // Last, so that the language files' tips keep their places; their tips name the step.
    {nullptr, nullptr, nullptr, nullptr},
    {"mAnnuler", "Annuler (Ctrl+Z)", "undo", "undo"},
    {"mRetablir", "Rétablir (Ctrl+Y)", "redo", "redo"},
};

// Qt has already toggled a checkable action by the time triggered fires, so the flip here undoes
// that. The tick stays as it was until the command sets it to match the window.
void declencher(QAction *a, QWidget *owner, Cible cible)
{
    // A ticked item shows its window's state, which the command itself sets.
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    ContexteCommande c;
    // The target window is whatever cible returns for the owner. With no cible, the command gets a
    // null window.
    c.fenetre = cible ? cible(owner) : nullptr;
    c.proprietaire = owner;
    // The item itself goes along, so the command can read the index property that rows such as
    // mRecent or mPlugins carry.
    c.source = a;
    // Connections are made only for rows with a command, so every action reaching this point
    // carries a non-empty command name.
    LancerCommande(a->property(kCommande).toString(), c);
}

// Whether the item is owner's own, not one of a window inside it (the frame holds the category
// windows, each with its menus).
bool appartient(const QObject *a, const QWidget *owner)
{
    // Walks up from the item's parent until it reaches owner or the top of the tree. A Form1
    // ancestor met before owner means the item belongs to a category window nested in the frame.
    // The check uses the class name, so subclasses of Form1 also count.
    for (const QObject *o = a->parent(); o && o != owner; o = o->parent())
        if (o->inherits("Form1")) return false;
    // Reached when owner was met, or when no ancestor at all was a Form1.
    return true;
}

} // namespace

// Spans over the static tables; the arrays last for the whole run, so the spans never dangle.
std::span<const Element> ArbreForm1() { return kForm1; }
std::span<const Element> ArbreMDIForm1() { return kMDIForm1; }
std::span<const Element> ArbrePopup() { return kPopup; }
std::span<const Bouton> Boutons() { return kBoutons; }

// Returns the top-level menus in table order, each with owner as its QObject parent. It does not
// attach them to any menu bar; the caller shows them.
QList<QMenu *> Construire(QWidget *owner, std::span<const Element> rows, Cible cible)
{
    QList<QMenu *> tops;
    QMenu *top = nullptr;
    // Cleared at each Menu row, so a parent name resolves only inside the current top menu. In
    // kForm1, for example, the row parented "mNouveau" finds the submenu that the earlier
    // mFichier/mNouveau row registered.
    QHash<QString, QMenu *> parents;   // the menu each parent name means in the current top menu
    for (const Element &e : rows) {
        const QString nom = QLatin1String(e.nom);
        const QString texte = QString::fromUtf8(e.texte);
        // The flags are a bitmask. A Cache flag on a Menu row hides the menu's own action, as for
        // kMDIForm1's mPlugin (Menu | Cache).
        if (e.etat & Menu) {
            top = new QMenu(texte, owner);
            top->setObjectName(nom);
            top->menuAction()->setObjectName(nom);
            if (e.etat & Cache) top->menuAction()->setVisible(false);
            parents.clear();
            parents.insert(nom, top);
            tops.append(top);
            continue;
        }
        // A parent name not yet registered falls back to the current top menu.
        QMenu *parent = parents.value(QLatin1String(e.parent), top);
        // Rows that come before any Menu row have no menu to go into and are dropped.
        if (!parent) continue;
        // The submenu registers its name, so the rows after it that name it as their parent land
        // inside it. It is parented to its menu, which deletes it along with itself.
        if (e.etat & SousMenu) {
            auto *sub = new QMenu(texte, parent);
            sub->setObjectName(nom);
            sub->menuAction()->setObjectName(nom);
            parent->addMenu(sub);
            parents.insert(nom, sub);
            continue;
        }
        // The caption "-" makes a separator. A separator still receives the name and flags, so
        // mBarRecent, marked Cache, starts hidden.
        QAction *a = texte == QLatin1String("-") ? parent->addSeparator() : parent->addAction(texte);
        a->setObjectName(nom);
        if (e.raccourci) a->setShortcut(QKeySequence(QKeyCombination::fromCombined(e.raccourci)));
        // Rows that share one name, such as mRecent 0 to 4 or mPlugins 0 to 7, are told apart only
        // by this property, which Item reads. A value of -1 sets no property.
        if (e.index >= 0) a->setProperty(kIndexProperty, e.index);
        // Coche starts ticked and Cochable starts unticked. For example, mAfficherGrille opens
        // checked while mGroupes does not, and mGrandesIcones is Coche in kForm1 but Cochable in
        // kMDIForm1.
        if (e.etat & (Coche | Cochable)) {
            a->setCheckable(true);
            a->setChecked(e.etat & Coche);
        }
        // Cache only hides the item at the start. Jamais also disables it and marks it, so that
        // MajEtat never enables it again.
        if (e.etat & (Cache | Jamais)) a->setVisible(false);
        if (e.etat & Jamais) {
            a->setEnabled(false);
            a->setProperty(kJamais, true);
        }
        // The command name is stored on the item for MajEtat and declencher, and
        // ActionsHistoire::Lier is given it too. Several rows can share one command, as
        // "rechercher" is shared by the Edition menu and both context menus.
        if (e.commande) {
            a->setProperty(kCommande, QLatin1String(e.commande));
            ActionsHistoire::Lier(a, QLatin1String(e.commande));
            // With owner as the context object, the connection ends when owner is destroyed; a and
            // cible are captured by value.
            QObject::connect(a, &QAction::triggered, owner, [a, owner, cible] { declencher(a, owner, cible); });
        }
    }
    return tops;
}

// Sets the enabled state of every item under owner from its command's rule, for the window that
// cible picks (null without one).
void MajEtat(QWidget *owner, Cible cible)
{
    ::Form1 *fenetre = cible ? cible(owner) : nullptr;
    // findChildren searches all descendants. This covers submenu items, and it also covers toolbar
    // buttons whose bar is a child of owner, since those buttons carry the same command property.
    for (QAction *a : owner->findChildren<QAction *>()) {
        // Skips Jamais items, items carrying ActionsHistoire's history property, and items of a
        // category window nested in owner; the window sets those items itself.
        if (a->property(kJamais).toBool() || a->property(ActionsHistoire::kProprieteHistoire).toBool() || !appartient(a, owner)) continue;
        const QString commande = a->property(kCommande).toString();
        // Separators and rows without a command keep whatever state they have.
        if (commande.isEmpty()) continue;
        // CommandeDisponible receives the same window, possibly null, that a triggered command
        // would get.
        a->setEnabled(CommandeDisponible(commande, fenetre));
    }
}

// Builds a toolbar on frame with small or large icons. The bar is not added to any layout or area
// here.
QToolBar *ConstruireBarre(QWidget *frame, const char *name, bool large)
{
    auto *bar = new QToolBar(frame);
    bar->setObjectName(QLatin1String(name));
    // A fixed bar: it cannot be moved or floated, and it shows no context menu.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Both the width and the height come from the registry's size for the chosen bar.
    const int side = large ? IconRegistry::LargeSize : IconRegistry::SmallSize;
    bar->setIconSize(QSize(side, side));
    for (const Bouton &b : kBoutons) {
        // A null key marks a separator row in kBoutons.
        if (!b.cle) {
            bar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.cle);
        // The tip is taken as written in the table; only the large bar's editcat tip is changed
        // below.
        QString tip = QString::fromUtf8(b.infobulle);
        // The large bar's tip leaves out the shortcut.
        if (large && key == QLatin1String("editcat")) tip = QStringLiteral("Editer catégorie");
        // The icon comes from the small or the large image list by the row's name. The text is
        // empty, so the button shows only its icon and its tip.
        QAction *a = bar->addAction(large ? IconRegistry::ImageList2(QLatin1String(b.grande))
                                          : IconRegistry::ImageList1(QLatin1String(b.petite)),
                                    QString());
        a->setToolTip(tip);
        // The key is stored three ways. "Key" is read by the click handler, the command property
        // lets MajEtat enable the button, and data holds the key as well.
        a->setProperty("Key", key);
        a->setProperty(kCommande, key);
        a->setData(key);
        // Only these two buttons can stay pressed; every other button is a plain push.
        if (key == QLatin1String("grille") || key == QLatin1String("image")) a->setCheckable(true);
        ActionsHistoire::Lier(a, key);
    }
    // One handler for the whole bar rather than one per button. As in declencher, it undoes Qt's
    // own toggle before the command runs.
    QObject::connect(bar, &QToolBar::actionTriggered, frame, [](QAction *a) {
        // A pressed button shows the state of the active window, which the command sets.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        const QString key = a->property("Key").toString();
        // Unlike menu items, a click passes only the key, with no ContexteCommande. When
        // ExecuterCommande is not set, the click does nothing.
        if (!key.isEmpty() && Routines().ExecuterCommande) Routines().ExecuterCommande(key);
    });
    return bar;
}

// Finds an item by object name among all descendants of owner and returns the first one whose
// index matches, or nullptr when none does.
QAction *Item(const QWidget *owner, const QString &name, int index)
{
    for (QAction *a : owner->findChildren<QAction *>(name)) {
        const QVariant i = a->property(kIndexProperty);
        // An item without an index counts as index 0. So Item(owner, "mOuvrir", 0) finds mOuvrir,
        // and Item(owner, "mRecent", 2) finds the third recent-file row.
        if (!i.isValid() ? index == 0 : i.toInt() == index) return a;
    }
    return nullptr;
}

} // namespace MenuTable
