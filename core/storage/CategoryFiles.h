#pragma once
// The file side of opening a category: what kind of file it is, extracting an archive into
// the category's working folder, and making working folders under the temp root.
#include <QString>

#include <functional>

class KvlClass;

// The largest table file that is opened (2 GiB), in either format.
constexpr qint64 TailleMaxTable = qint64(2) << 30;

// 1 = format 1.4 (starts with "[FileInfo]"), 2 = archive holding the entry "Korvalo.kvl",
// 0 = anything else. A file that cannot be read shows "trap" and gives 0.
qint32 TypeFichierCategorie(const QString &path);
// Extracts the archive CheminReel into TmpFolder (the password is asked again). An entry that
// does not fit the free space, or a table over TailleMaxTable, fails the extraction. On failure
// shows msg52, clears the list and returns false.
bool DecompresserCategorie(KvlClass *category);
// Opens a category archive into the category's list: its entries extracted into TmpFolder as
// above, except the table, inflated once into memory and read from there; its working copy is
// then written into TmpFolder on another thread (KvlClass::AttendreCopieTable; a failure is told
// through copieTableTerminee). False when nothing may stay open: the user has been told why
// (msg52, or the reader's msg50).
bool LireArchiveCategorie(KvlClass *category);
// Puts the category file `file` of kind `kind` (1 or 2) into the category's working folder
// (TmpFolder, set) and reads it into its list, as the opener does for a window and the command
// line's conversion for none. False, the user told why through the message box, when nothing
// may stay open. May throw std::bad_alloc (the caller tells it with SignalerMemoireInsuffisante).
bool RemplirCategorie(KvlClass *category, const QString &file, qint32 kind);
// Tells the user that the category `file` does not fit in memory.
void SignalerMemoireInsuffisante(const QString &file);
// Creates a new empty working folder "cat<n>" (n from 1 to 500, user-only access) under the
// temp root and returns its path ending with "/". Returns "" when no folder could be made
// (no temp root, all 500 numbers in use, or the folder cannot be created); the caller reports it.
QString CreerDossierTemp();
// Removes the working folders that a run which ended without closing its windows left under
// the temp root: every cat<n> folder directly under it that belongs to this user. Only the
// running instance calls it, before it opens any category, since every such folder is then a
// leftover.
void ViderDossiersRestants();

// Tests hold the thread writing a working copy just before it writes, as a slow disk would.
namespace KvlOpenTesting {
void setBeforeWorkingCopy(std::function<void()> hold);
}
