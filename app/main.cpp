#include "Demarrage.h"
#include "Installation.h"
#include "LigneDeCommande.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Help, version and conversions answer without a window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const LigneDeCommande::Demande demande = LigneDeCommande::Analyser(arguments);
    if (demande.action != LigneDeCommande::Demande::Fenetre) return LigneDeCommande::SansFenetre(argc, argv, demande);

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
