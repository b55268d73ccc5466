/*
 * Installs the commands that change a category's shape in the command registry: new category,
 * comments, column editing, pre-recorded texts, and the column-mapping dialog used by pasted
 * pre-recorded texts. ModifierCommentaires marks the category modified only when the comments
 * dialog reports a change.
 */
#include "ShapeCommands.h"
#include "Commentaires.h"
#include "EntryTransfer.h"
#include "frmDragAndDrop.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "Ouvrir.h"
#include "frmAddCategorie2.h"
#include "frmCommentaires.h"
#include "frmEditerColonnes.h"
#include "frmPreEnregistre.h"
#include "modLang.h"

#include <QApplication>

void ModifierCommentaires(KvlClass *category)
{
    if (!category) return;
    // The caption shows the category's file name in parentheses after the comments title.
    const QString caption = Msg(77) + QStringLiteral(" (") + category->filename() + u')';
    if (AfficherCommentaires(Commentaires::Fichier(category->TmpFolder()), caption)) category->setIlFautSauver(true);
}

void InstallerFormeCategorie()
{
    KvlRoutines &r = Routines();
    r.NouvelleCategorie = NouvelleCategorie;
    r.ModifierCommentaires = ModifierCommentaires;
    r.EditerColonnes = EditerColonnesCategorie;
    r.EditerPreenregistres = EditerPreenregistres;
    r.CommentairesOuverture = [](const QString &path, KvlClass *) { return AfficherCommentaires(path); };
    // Pasted pre-recorded texts go through the same column-mapping dialog as pasted entries.
    r.DialogueCorrespondance =
        [](const QList<LigneMappage> &rows, const QString &caption) -> std::optional<QStringList> {
            // The dialog is parented to whatever modal window is active, so it opens above the
            // dialog that asked for it.
            frmDragAndDrop dialog(QApplication::activeModalWidget());
            dialog.AjouteLignes(rows);
            if (!caption.isEmpty()) dialog.setWindowTitle(caption);
            dialog.exec();
            // A cancelled dialog gives no value at all, unlike a mapping that yields an empty
            // list.
            if (!dialog.OK) return std::nullopt;
            return dialog.Departs();
        };
}
