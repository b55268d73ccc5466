#pragma once
// Copy and paste of entries through the clipboard, and the drop of entries, as transfer text
// (EntryTransfer.h) mapped onto the category's columns by the user (frmDragAndDrop).
#include "CopieImage.h"
#include "EntryTransfer.h"

#include <QString>

class KvlListModel;

// Puts the selected entries of list on the clipboard; folder is the category's working folder.
// With nothing selected, says so (msg97) and leaves the clipboard alone.
void CopierEntrees(KvlListModel *list, const QString &folder);
// Whether the clipboard holds entries copied by CopierEntrees.
bool EntreesCopiees();
// Pastes the clipboard's entries into list (working folder `folder`) after the user mapped the
// columns, each entry `copies` times. True when entries were added; false, with nothing changed,
// when the clipboard holds no copied entry (msg222 then says to copy them first), the mapping
// was cancelled or nothing was added.
// The caller marks the category changed when it is true. `remplacer` asks whether a pasted
// picture replaces one of the same name; without it the old picture is kept (and msg27 offers
// a new name).
bool CollerEntrees(KvlListModel *list, const QString &folder, qint16 copies, const DemandeRemplacement &remplacer);

// The paste road itself, for a transfer text from anywhere (the clipboard, a file brought in by
// Fichier > Importer): the mapping dialog under `caption`, then the entries added as a paste adds
// them. With `seulePretee`, the lent column takes nothing but the source's lent column, whatever
// the user moved against it. True when entries were added; false, nothing changed, otherwise.
bool CollerTransfert(KvlListModel *list, const QString &folder, const TexteTransfert &texte, qint16 copies,
                     const QString &caption, const DemandeRemplacement &remplacer, bool seulePretee = false);

// Adds the entries of a dropped transfer text to list (working folder `folder`) after the user
// mapped the columns (the dialog keeps its own caption); their pictures come as a paste brings
// them, with the same questions. Returns the entries added: 0 for a text that is not a transfer
// text, a cancelled mapping or a text without entries.
int DeposerEntrees(KvlListModel *list, const QString &text, const QString &folder, const DemandeRemplacement &remplacer);
