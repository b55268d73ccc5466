#pragma once
// Where the program finds its files. Folder paths returned here end with "/".
#include <QString>

namespace Paths {

// Folder of the running executable: read-only resources (plugins/, lang/, astuces.txt,
// AideKvl/, IcoFile.ico).
QString programFolder();
// Per-user data folder: everything the program writes (Korvalo.ini, lang/default.ini, temp/).
QString userDataFolder();
// Where the Open and Save-as dialogs start before the user chose a folder: the user's documents
// folder, or the home folder when there is none.
QString documentsFolder();
// The program's settings file Korvalo.ini (the borrower list), in the per-user data folder.
QString korvaloIni();

// Tests point the program folder at a folder of their own.
void setProgramFolderForTesting(const QString &folder);

// Creates the folder (and parents) and gives it user-only access. True when it exists after.
bool makePrivateFolder(const QString &folder);

} // namespace Paths
