#pragma once
// The menu trees of the category window, the main window and the context-menu holder, and the
// buttons of both toolbars, as tables: every item with its name, caption, shortcut, initial state
// and the command it runs (Commandes.h). The windows build their menus from these rows and take
// each item's enabled state from its command, so an item is never wired by hand.
#include <QList>
#include <QString>
#include <span>

class Form1;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace MenuTable {

enum Etat : unsigned {
    Aucun = 0,
    Menu = 1u << 0,      // a top-level menu (its items follow, naming it as their parent)
    SousMenu = 1u << 1,  // a submenu inside the parent named
    Coche = 1u << 2,     // starts ticked (and can be ticked)
    Cochable = 1u << 3,  // can be ticked, starts unticked
    Cache = 1u << 4,     // hidden when the window opens
    Jamais = 1u << 5,    // hidden and disabled for good
};

struct Element
{
    const char *parent;    // menu holding the item; nullptr for a top-level menu
    const char *nom;       // objectName: the language files address the item by it
    const char *texte;     // caption, "-" for a separator
    int raccourci;         // key combination (QKeyCombination::toCombined), 0 for none
    int index;             // control-array index, -1 outside an array
    unsigned etat;
    const char *commande;  // command run on a click, nullptr for none
};

std::span<const Element> ArbreForm1();
std::span<const Element> ArbreMDIForm1();
// The context menus of the holder: entries, no selection, tab strip.
std::span<const Element> ArbrePopup();

struct Bouton
{
    const char *cle;       // command word; nullptr for a separator
    const char *infobulle;
    const char *petite;    // picture in ImageList1
    const char *grande;    // picture in ImageList2
};
// The 22 buttons of both toolbars, in order.
std::span<const Bouton> Boutons();

// Where the commands of a window's items act: the category window they take.
using Cible = ::Form1 *(*)(QWidget *owner);

// Builds the menus of `rows` as children of owner, in order, and connects every item to its
// command. Returns the top-level menus.
QList<QMenu *> Construire(QWidget *owner, std::span<const Element> rows, Cible cible);
// Enables every item and button of owner that runs a command, by that command's rule.
void MajEtat(QWidget *owner, Cible cible);
// The toolbar of the frame, its buttons from the table; a click runs ExecuterCommande(key).
QToolBar *ConstruireBarre(QWidget *frame, const char *name, bool large);

// An item of owner by name and array index (0 also for items outside an array).
QAction *Item(const QWidget *owner, const QString &name, int index = 0);

} // namespace MenuTable
