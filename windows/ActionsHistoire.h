#pragma once
// The Undo and Redo items of every menu and the toolbar's two buttons: their captions and their
// state come from one place, the frame's undo group, whose active history is the active category
// window's. An item names the step it would take back or do again ("Annuler la suppression de
// 3 entrées"), in the language chosen now, and is greyed when there is none.
#include <QString>

class QAction;

namespace ActionsHistoire {

// Set on every item linked to the group: its state is the group's, never recomputed elsewhere.
inline constexpr const char *kProprieteHistoire = "suitHistoire";

// Links the item to the group when its command is undo or redo; nothing for any other command.
void Lier(QAction *a, const QString &commande);
// The caption for the active history's next undo (or redo): "Annuler" alone when there is none.
QString Texte(bool retablir);
// The active history has a step to take back (or do again).
bool Possible(bool retablir);

} // namespace ActionsHistoire
