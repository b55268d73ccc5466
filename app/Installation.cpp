/*
 * InstallerProgramme calls each part's installer once, in a fixed sequence: first the allocator
 * setting, then the real question dialogs and the save-wait frame, then the windows and, after
 * them, each feature's routines.
 */
#include "Installation.h"
#include "RendreMemoire.h"
#include "Commandes.h"
#include "CommandeRecherche.h"
#include "EntryCommands.h"
#include "QtQuestions.h"
#include "SaveWaitFrame.h"
#include "ShapeCommands.h"
#include "frmCompare1.h"
#include "frmExport.h"
#include "frmPlugins.h"
#include "mExport.h"
#include "mPret.h"
#include "modImprimerLV.h"

void InstallerProgramme()
{
    ReglerAllocateur();
    installRealQuestions();
    SaveWaitFrame::install();
    InstallerFenetres();
    InstallerOperationsEntrees();
    InstallerFormeCategorie();
    InstallerChoixColonnes();
    InstallerPrets();
    InstallerRecherche();
    InstallerComparaison();
    InstallerImpression();
    InstallerFenetrePlugins();
    InstallerExport();
}
