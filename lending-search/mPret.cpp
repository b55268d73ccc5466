/*
 * Wires the lending commands into the command registry. Each command refuses a missing category or
 * list, opens its dialogs modally on the main window, and leaves the work to the lending rules.
 * The rules receive the dialogs as callbacks.
 */
#include "mPret.h"

#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "Paths.h"
#include "Prets.h"
#include "frmContacts.h"
#include "frmPreter.h"
#include "frmStat.h"
#include "frmSuppDependant.h"
#include "modLang.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QWidget *fenetreParente()
{
    // Every dialog of these commands is parented on the main window instance.
    return MDIForm1::instance();
}

// The dependants question of both lending and returning: it carries the lending texts.
int demanderDependants()
{
    frmSuppDependant dialog(fenetreParente());
    dialog.setTextes(Msg(88), Msg(89), Msg(90));
    dialog.exec();
    // Choix stays 2 when the dialog is cancelled, which the rules read as Prets::Annule.
    return dialog.Choix;
}

bool demanderEmprunteur(QString *nom, QString *email)
{
    frmPreter dialog(Paths::korvaloIni(), fenetreParente());
    dialog.exec();
    // On cancel, nom and email are left untouched and the lend stops.
    if (!dialog.OK) return false;
    *nom = dialog.noms->currentText();
    *email = dialog.Text1->text();
    return true;
}

} // namespace

void PreterEntrees(KvlClass *category)
{
    // A category without its list view does nothing.
    if (!category || !category->MyLV()) return;
    Prets::PreterEntrees(*category, {demanderEmprunteur, demanderDependants}, Paths::korvaloIni());
}

void RendreEntrees(KvlClass *category)
{
    if (!category || !category->MyLV()) return;
    Prets::RendreEntrees(*category, demanderDependants);
}

void AfficherStatistiques(KvlClass *category)
{
    if (!category || !category->MyLV()) return;
    frmStat fenetre(fenetreParente());
    // The category must be set before exec, since the window reads it while open.
    fenetre.Categorie = category;
    fenetre.exec();
}

void OrganiserContacts()
{
    frmContacts fenetre(Paths::korvaloIni(), fenetreParente());
    fenetre.exec();
}

void InstallerPrets()
{
    // Until this runs, the registry entries do not point at these commands.
    KvlRoutines &r = Routines();
    r.PreterEntrees = PreterEntrees;
    r.RendreEntrees = RendreEntrees;
    r.AfficherStatistiques = AfficherStatistiques;
    r.AfficherContacts = OrganiserContacts;
}
