#include "Demarrage.h"
#include "EntryCommands.h"
#include "QtQuestions.h"
#include "SaveWaitFrame.h"
#include "mExport.h"
#include "mPret.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    QApplication::setQuitOnLastWindowClosed(true);
    installRealQuestions();
    SaveWaitFrame::install();
    InstallerOperationsEntrees();
    InstallerPrets();
    InstallerExport();
    Demarrage demarrage;
    if (!demarrage.Main(Demarrage::LigneDeCommande(QApplication::arguments()))) return 0;
    return app.exec();
}
