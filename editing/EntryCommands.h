#pragma once
// The entry and column commands a category window runs on its category: delete entries, merge,
// split or duplicate columns, view an entry, fit a list's columns, ask a batch-copy count. Each
// opens its dialog for the one call and destroys it. InstallerOperationsEntrees() hands them to
// the windows through the command registry (KvlRoutines.h).
#include <QString>

class KvlClass;
class KvlListModel;
class QTreeView;
class QWidget;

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
void AjustColListView(QTreeView *list, QWidget *form);
// The number of copies of a batch paste; 0 when nothing is to be pasted.
int DemanderNbCopies();

// Installs the commands above in the command registry.
void InstallerOperationsEntrees();
