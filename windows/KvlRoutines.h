#pragma once
// The command registry: routines of other parts of the program that the windows call, installed
// by the part that provides each (its install function), so that no part includes another's windows.
#include "EntryTransfer.h"

#include <QPoint>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KvlClass;
class KvlListModel;
class QAbstractItemView;
class QWidget;

// A choice of columns in the column chooser used as a plain check list (its option boxes hidden):
// the caller gives the texts (empty: the chooser's own) and the rows with their start selection;
// a confirmed choice leaves in `choisies` the rows the user left selected, at least one.
struct ChoixColonnes
{
    QString titre;
    QString etiquette;
    QString bouton;
    QStringList colonnes;
    QList<bool> choisies;
};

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
    // The duplicates window over a category, which may delete the copies the user ticks.
    std::function<void(KvlClass *category)> ChercherDoublons;
    std::function<void(KvlListModel *list, int position, const QString &folder)> AfficherEntree;
    std::function<void(QAbstractItemView *list, QWidget *form)> AjustColListView;
    std::function<int()> NbCopiesParLot;
    // Copy of the selected entries as transfer text; paste of the clipboard's transfer text
    // `copies` times (true when entries were added).
    std::function<void(KvlListModel *list, const QString &folder)> CopierEntrees;
    std::function<bool(KvlListModel *list, const QString &folder, int copies)> CollerEntrees;
    // The shape of a category: its comments, its columns (the column editor), the pre-recorded
    // texts of its columns.
    std::function<void(KvlClass *category)> ModifierCommentaires;
    std::function<void(KvlClass *category)> EditerColonnes;
    std::function<void(KvlClass *category)> EditerPreenregistres;
    // The column chooser; true when the user confirmed a choice.
    std::function<bool(ChoixColonnes &choix)> ChoisirColonnes;
    // Lending: lend or return the selected entries, the lending statistics, the borrower list
    // window (modal, no category).
    std::function<void(KvlClass *category)> PreterEntrees;
    std::function<void(KvlClass *category)> RendreEntrees;
    std::function<void(KvlClass *category)> AfficherStatistiques;
    std::function<void()> AfficherContacts;
    // The context menus of a category window at a global position: the entry menu (shown when
    // entries are selected, and over the picture pane) and the category menu (none selected).
    std::function<void(QWidget *window, const QPoint &globalPos)> MenuClickDroit;
    std::function<void(QWidget *window, const QPoint &globalPos)> MenuClickDroit3;
    // The search command of a category window: the save-first questions, then the search window.
    std::function<void(KvlClass *category)> Rechercher;

    // ---- questions the editing part answers for the others
    // The comments window shown at opening when option commentAtStartup is on: shows the comment
    // file modally and writes it back; true when the user changed the text.
    std::function<bool(const QString &commentFile, KvlClass *category)> CommentairesOuverture;
    // Whether a pasted picture replaces the picture of the same name (the replace dialog).
    std::function<bool(const QString &existing, const QString &incoming)> RemplacerImage;
    // Whether to delete an entry's picture file; `answer` is shared by one deletion and keeps
    // "yes to all" (2) and "no to all" (4). The delete dialog's default.
    std::function<bool(const QString &path, qint16 &answer)> SupprimerImage;
    // The column-mapping dialog for pasted pre-recorded texts: the source labels in the order the
    // user left them against the fixed destinations (LignesMappage), nothing when cancelled.
    std::function<std::optional<QStringList>(const QList<LigneMappage> &rows, const QString &caption)>
        DialogueCorrespondance;

    // ---- printing, plug-ins window
    // Prints a list under a title with the print settings of folder; `view` is the list view
    // showing it (its width scales the printed columns, its font is the print's), nullptr for a
    // list shown nowhere. True when the user changed those settings.
    std::function<bool(KvlListModel *list, const QWidget *view, const QString &folder, const QString &title)> ImprimerListe;
    // The plug-ins window over a category, for the window whose handle is given.
    std::function<void(KvlClass *category, qint32 hwnd)> AfficherPlugins;
    // The hidden Import item of the category window: files are imported through the plug-in
    // filters of the Open dialog, so it does nothing.
    std::function<void(KvlClass *category)> Importer;
    // Export of a category (the category window's export item, the search window's button).
    std::function<void(KvlClass *category)> ExporterCategorie;
};
KvlRoutines &Routines();
