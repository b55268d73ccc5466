#include "Demarrage.h"
#include "Installation.h"
#include "LigneDeCommande.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Help, version, conversions and a wrong command line answer without a window, and hand
    // nothing to a running instance.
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
    // The file as the command line named it: after "--", and without Qt's own options.
    if (!demarrage.Main(demande.fichier)) return 0;
    return app.exec();
}
