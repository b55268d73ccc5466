#pragma once
// The commands that change a category's shape: a new category, its comments, its columns, the
// pre-recorded texts of its columns. InstallerFormeCategorie() hands them to the windows through
// the command registry (KvlRoutines.h) and gives the opener its comments window.
class KvlClass;

// The comments of a category in the comments window, captioned with message 77 and the file
// name; a changed comment marks the category modified (an earlier change is never cleared).
void ModifierCommentaires(KvlClass *category);

void InstallerFormeCategorie();
