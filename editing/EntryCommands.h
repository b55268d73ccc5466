#pragma once
// The entry and column commands a category window runs on its category: edit or add entries,
// delete entries, merge, split or duplicate columns, view an entry, fit a list's columns, ask a
// batch-copy count. Each opens its dialog for the one call and destroys it. InstallerOperationsEntrees() hands them to
// the windows through the command registry (KvlRoutines.h).
#include <QString>

class KvlClass;
class KvlListModel;
class QAbstractItemView;
class QHeaderView;
class QWidget;

// The entry editor on the selected entries. One selected entry (or several when `several` is
// false) is edited in place: the selected entry that is the current one, else the first selected;
// previous/next (when `navigation`) move through the list, and afterwards the entry the editor
// ended on is the only one selected. Several selected entries with `several`: after the msg99
// warning (option MessageEditMulti), the values typed go into every selected entry, an empty
// value overwriting nothing. Returns true when something was changed, and then marks the category
// modified; a false result says nothing about earlier changes, so a caller only ever sets
// IlFautSauver from it, never clears it.
bool EditerEntrees(KvlClass *category, bool several, bool navigation);
// The editor on a new entry, refused with msg65 while every value is empty. The keys are
// renumbered, automatic sorting is turned off and the entry goes to the end, selected alone.
// True when an entry was added (the category is then marked modified).
bool AjouterEntree(KvlClass *category);
// The delete dialog; after a deletion the category is marked modified (an earlier change is never
// cleared); the keys are renumbered in every case.
void SupprimerEntrees(KvlClass *category);
void FusionnerColonnes(KvlClass *category);
void SeparerColonne(KvlClass *category);
void DupliquerColonne(KvlClass *category);
// The viewer on entry `position` of the list; nothing when the position names no entry.
void AfficherEntree(KvlListModel *list, int position, const QString &folder);
// The "merge two categories" command: a fixed message, nothing else.
void Fusionner2Categories(KvlClass *category);
// Sizes every column to its contents, then widens it to at least its header text, measured with
// the form's font, plus 550 twips.
void AjustColListView(QAbstractItemView *list, QWidget *form);
// The column header of a list (a tree view's or the category list's).
QHeaderView *EnteteListe(QAbstractItemView *list);
// The number of copies of a batch paste; 0 when nothing is to be pasted. With no entries on the
// clipboard the count is not asked for: msg150 says to copy them first.
int DemanderNbCopies();

// Installs the commands above in the command registry.
void InstallerOperationsEntrees();
