#pragma once
// The search command of a category window (its menu item, toolbar button, context menus and the
// command word "rechercher"): the save-first questions, then the search window on the category.
class KvlClass;

// A modified category is offered a save first (msg45), and one never saved must be saved or the
// search does not open (msg43, msg44). The search reads the list as it is now; the questions stay
// so that the table on disk matches what is searched.
void Rechercher(KvlClass *category);

// Installs Rechercher in the command registry (KvlRoutines.h).
void InstallerRecherche();
