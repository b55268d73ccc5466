// INI files from outside: Korvalo.ini (the borrowers), print.ini (the print settings a category
// carries) and Vizurerir.ini (the folder scan's settings a category carries), each read by its
// own reader, and the generic reader's listing; a borrower is then registered into the file.
#include "Emprunteurs.h"
#include "FuzzSupport.h"
#include "IniFile.h"
#include "Reglages.h"
#include "ReglagesImpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = Fuzz::emptyFolder(QStringLiteral("ini"));
    const QString korvalo = Fuzz::writeInput(folder + QStringLiteral("Korvalo.ini"), data, size);
    Fuzz::writeInput(Impression::FichierIni(folder), data, size);
    const QString viz = Fuzz::writeInput(Reglages::Chemin(folder), data, size);

    IniFile ini(korvalo);
    if (!ini.load()) __builtin_trap();
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section)) {
            if (ini.value(section, key).size() > IniFile::MaxValue) __builtin_trap();
        }
    }
    const int count = Emprunteurs::LireNombre(ini);
    if (count < 0 || count > ini.lines().size()) __builtin_trap();
    if (Emprunteurs::LireListe(korvalo).size() != count) __builtin_trap();
    Emprunteurs::Enregistrer(korvalo, Emprunteurs::Emprunteur{QStringLiteral("Léa"), QStringLiteral("lea@exemple.fr")});

    Impression::LireEmpreinte(folder, {1500, 2000.5, 800});

    Reglages::LireDepart(viz);
    Reglages::Contenus(viz, 8);
    Reglages::ListeExtensions(Reglages::Extensions(viz));
    return 0;
}
