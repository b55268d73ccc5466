#pragma once
// The command registry: routines of other parts of the program that the windows call, installed
// by the part that provides each (its install function), so that no part includes another's windows.
#include <QPoint>
#include <QString>
#include <functional>

class KvlClass;
class KvlListModel;
class QTreeView;
class QWidget;

// Routines of other parts of the program that the windows call. Each stays empty until the
// part providing it installs it; a menu item whose routine is missing is disabled.
struct KvlRoutines
{
    std::function<void()> NouvelleCategorie;
    std::function<void()> OuvrirCategorieDialogue;
    std::function<bool(const QString &file, int filterIndex, bool reportAlreadyOpen)> OuvrirFichier;
    // Saves a category (save as, without confirmation); false when cancelled or failed.
    std::function<bool(KvlClass *category, bool saveAs, bool noConfirmation)> SauverCategorie;
    // True while a save runs: category windows refuse to close meanwhile.
    std::function<bool()> EnregistrementEnCours;
    std::function<void(const QString &word)> ExecuterCommande;
    std::function<void()> Comparer2Categories;
    std::function<void()> Configuration;
    // Pops up the tab strip's context menu at a global position.
    std::function<void(const QPoint &globalPos)> MenuOnglet;
    // Entry and column commands on a category (delete entries, merge, split and duplicate
    // columns, view an entry, fit a list's columns, the batch-copy count: 0 = nothing to paste).
    std::function<void(KvlClass *category)> SupprimerEntrees;
    std::function<void(KvlClass *category)> FusionnerColonnes;
    std::function<void(KvlClass *category)> SeparerColonne;
    std::function<void(KvlClass *category)> DupliquerColonne;
    std::function<void(KvlClass *category)> Fusionner2Categories;
    std::function<void(KvlListModel *list, int position, const QString &folder)> AfficherEntree;
    std::function<void(QTreeView *list, QWidget *form)> AjustColListView;
    std::function<int()> NbCopiesParLot;

    // ---- entries (the editor, copy and paste)
    // Edits the current or the selected entries; returns the category's unsaved flag as left.
    std::function<bool(KvlClass *category, bool several, bool navigation)> EditerEntrees;
    // True when an entry was added.
    std::function<bool(KvlClass *category)> AjouterEntree;
    std::function<void(KvlListModel *list, const QString &folder)> CopierEntrees;
    // Pastes the transfer text `copies` times; true when entries were added.
    std::function<bool(KvlListModel *list, const QString &folder, int copies)> CollerEntrees;

    // ---- the category's shape, texts and comments
    // The column editor on a category.
    std::function<void(KvlClass *category)> EditerColonnes;
    std::function<void(KvlClass *category)> EditerPreenregistres;
    // The comments window under `caption` on the comment file; true when the text was changed.
    std::function<bool(KvlClass *category, const QString &caption, const QString &commentFile)> AfficherCommentaires;

    // ---- lending, search, statistics
    std::function<void(KvlClass *category)> PreterEntrees;
    std::function<void(KvlClass *category)> RendreEntrees;
    std::function<void(KvlClass *category)> AfficherStatistiques;
    // The borrower contacts window.
    std::function<void()> AfficherContacts;

    // ---- export, printing, plug-ins window
    std::function<void(KvlClass *category)> ExporterCategorie;
    // Prints a list under a title with the print settings of folder; true when the user changed
    // those settings.
    std::function<bool(KvlListModel *list, const QString &folder, const QString &title)> ImprimerListe;
    // The plug-ins window over a category, for the window whose handle is given.
    std::function<void(KvlClass *category, qint32 hwnd)> AfficherPlugins;
};
KvlRoutines &Routines();
