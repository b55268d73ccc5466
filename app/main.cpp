#include "Demarrage.h"
#include "Installation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    QApplication::setQuitOnLastWindowClosed(true);
    InstallerProgramme();
    Demarrage demarrage;
    if (!demarrage.Main(Demarrage::LigneDeCommande(QApplication::arguments()))) return 0;
    return app.exec();
}
