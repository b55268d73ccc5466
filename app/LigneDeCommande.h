#pragma once
// The program's command line. Without options it is what it always was: every argument joined by
// blanks is one category to open, handed to the running instance when there is one. Options follow
// the usual conventions (QCommandLineParser): --help and --version answer on standard output,
// --convert SOURCE TARGET converts a file without a window, and the reading options go with it.
// An option the program does not know is a usage error (status 64, no window). "--" ends the
// options, so a file whose name starts with "-" opens after it. Qt's own options (-platform,
// -style…) are left to the application object.
#include "Conversion.h"

#include <QString>
#include <QStringList>

namespace LigneDeCommande {

// What the command line asks for.
struct Demande
{
    enum Action { Fenetre, Aide, Version, Convertir, Erreur };
    Action action = Fenetre;
    QString fichier;          // Fenetre: the category to open ("" for none)
    QString source, cible;    // Convertir
    Conversion::OptionsLecture options;
    QString erreur;           // Erreur: what is wrong, for standard error
    int numeroErreur = 0;     // the message saying it (0: erreur holds Qt's own words)
};

// Exit statuses besides 0 (done).
enum Sortie { SourceIllisible = 1, CibleImpossible = 2, Usage = 64 };

// Reads the arguments (the program's name first); needs no application object, so the window's
// road starts as before.
Demande Analyser(const QStringList &arguments);

// Answers a demand that needs no window (help, version, conversion, a wrong command line) on
// standard output and error, in the user's language, and gives the exit status. Needs a
// QCoreApplication (its name and folder).
int Executer(const Demande &demande);

// Executer inside an application object of its own that shows nothing (the offscreen platform):
// what main() calls for every demand but Fenetre.
int SansFenetre(int &argc, char **argv, const Demande &demande);

} // namespace LigneDeCommande
