#include "Demarrage.h"
#include "Installation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalo2"));
    // Lets the desktop (Wayland above all) match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KVL_APP_ID));
    QApplication::setQuitOnLastWindowClosed(true);
    InstallerProgramme();
    Demarrage demarrage;
    if (!demarrage.Main(Demarrage::LigneDeCommande(QApplication::arguments()))) return 0;
    return app.exec();
}
