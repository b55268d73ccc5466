/*
 * Loops on the save dialog, adding the chosen type's extension to a bare name, until a path is
 * settled or the user gives up.
 */
#include "FichierSortie.h"

#include "EcrireExport.h"
#include "MessageBoxes.h"
#include "modLang.h"

#include <QFileInfo>

FileDialogResult DemanderFichierSortie(FileDialogRequest demande, const std::function<QString(int)> &extension)
{
    demande.mode = FileDialogRequest::Save;
    demande.overwritePrompt = true;
    demande.mustExist = false;
    for (;;) {
        FileDialogResult r = questions().fileDialog(demande);
        if (!r.accepted || r.files.isEmpty()) return FileDialogResult();
        const QString tape = r.files.first();
        const QString complet = AvecExtension(tape, extension(r.filterIndex));
        r.files.first() = complet;
        // The dialog already asked about a name typed in full, so only a completed name that
        // exists needs asking here.
        if (complet == tape || !QFileInfo::exists(complet)) return r;
        const int reponse = AfficheMessage(MessageFichier(Msg(59), complet), 3, QString());
        // 6 keeps the completed path, 7 reopens the dialog below on it, and any other answer
        // cancels.
        if (reponse == 6) return r;
        if (reponse != 7) return FileDialogResult();
        demande.fileName = complet;
        demande.filterIndex = r.filterIndex;
    }
}
