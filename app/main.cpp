#include "CommandeRecherche.h"
#include "Demarrage.h"
#include "EntryCommands.h"
#include "QtQuestions.h"
#include "SaveWaitFrame.h"
#include "ShapeCommands.h"
#include "frmExport.h"
#include "frmCompare1.h"
#include "frmPlugins.h"
#include "mPret.h"
#include "modImprimerLV.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    QApplication::setQuitOnLastWindowClosed(true);
    installRealQuestions();
    SaveWaitFrame::install();
    InstallerOperationsEntrees();
    InstallerFormeCategorie();
    InstallerChoixColonnes();
    InstallerPrets();
    InstallerRecherche();
    InstallerComparaison();
    InstallerImpression();
    InstallerFenetrePlugins();
    Demarrage demarrage;
    if (!demarrage.Main(Demarrage::LigneDeCommande(QApplication::arguments()))) return 0;
    return app.exec();
}
