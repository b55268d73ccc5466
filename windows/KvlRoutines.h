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
    // Entry and column commands on a category (edit and add entries: true when something
    // changed, so a caller only ever sets IlFautSauver from the result; delete entries, merge, split and duplicate
    // columns, view an entry, fit a list's columns, the batch-copy count: 0 = nothing to paste).
    std::function<bool(KvlClass *category, bool several, bool navigation)> EditerEntrees;
    std::function<bool(KvlClass *category)> AjouterEntree;
    std::function<void(KvlClass *category)> SupprimerEntrees;
    std::function<void(KvlClass *category)> FusionnerColonnes;
    std::function<void(KvlClass *category)> SeparerColonne;
    std::function<void(KvlClass *category)> DupliquerColonne;
    std::function<void(KvlClass *category)> Fusionner2Categories;
    std::function<void(KvlListModel *list, int position, const QString &folder)> AfficherEntree;
    std::function<void(QTreeView *list, QWidget *form)> AjustColListView;
    std::function<int()> NbCopiesParLot;
    // Lending: lend or return the selected entries, the lending statistics, the borrower list
    // window (modal, no category).
    std::function<void(KvlClass *category)> PreterEntrees;
    std::function<void(KvlClass *category)> RendreEntrees;
    std::function<void(KvlClass *category)> AfficherStatistiques;
    std::function<void()> frmContacts;
    // Export of a category (the category window's export item, the search window's button).
    std::function<void(KvlClass *category)> ExporterCategorie;
};
KvlRoutines &Routines();
