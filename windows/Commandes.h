#pragma once
// The commands of the menus, the toolbars and the context menus, by name: whether each needs a
// category window, when it is available (its routine installed) and what it does. Menu items and
// toolbar buttons are enabled by CommandeDisponible, so one rule serves both. ExecuterCommande
// runs the short command words of the toolbars and context menus through the same table.
#include <QString>
#include <QStringList>

class Form1;
class KvlListModel;
class QAction;
class QWidget;

struct ContexteCommande
{
    Form1 *fenetre = nullptr;         // the category window acted on, nullptr when none
    QWidget *proprietaire = nullptr;  // the window whose item was used (frame, Form1, holder)
    QAction *source = nullptr;        // that item (a recent file, a plug-in item)
};

// The category window the frame's commands act on: its current one, which stays known while
// another top-level window (the tip of the day, the comparison window) is active.
Form1 *FenetreCategorieActive();

bool CommandeConnue(const QString &nom);
// Every command of the table, by name.
QStringList NomsCommandes();
// Whether running the command on a category window opens a step of its undo history.
bool CommandeEstEtape(const QString &nom);
// The command exists, its routine is installed, and it has the category window it needs.
bool CommandeDisponible(const QString &nom, const Form1 *fenetre);
// Runs a command when it is available. An error escaping it is reported; it never ends the
// program.
void LancerCommande(const QString &nom, const ContexteCommande &contexte);

// Runs a command word. "addcat", "apropos", "aide" and "ouvrir" need no window; the others act on
// the active category window and do nothing without one; an unknown word shows "Rien".
void ExecuterCommande(const QString &word);

// After a save from a menu: the window's caption and tab show the file name when the category
// has one, and the recent-file menus are brought up to date.
void MajApresSauvegarde(Form1 *fenetre);

// Proportional fit: every column scaled by (list width - 340) / sum of the widths, in twips.
// False, with nothing changed, for a list without entries or columns, or a ratio of 0 or less.
bool RedimensionProportionnelle(KvlListModel *list, double largeurListeTwips);

// Puts the dispatcher, the options dialog and the tab menu in the command registry.
void InstallerCommandes();
// Everything the windows' menus reach in this folder: the commands above, and the opener with
// the save road (InstallerOuvertureSauvegarde). The start-up runs it before the main window is
// made; so does every test that makes one.
void InstallerFenetres();
