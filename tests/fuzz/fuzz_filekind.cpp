// Telling what a file is: its first bytes, and for a zip its directory and "mimetype" entry.
// The first input byte picks the name the file bears (the name decides only when the bytes do
// not); the file on disk and the same bytes in memory must be told alike.
#include "FuzzSupport.h"
#include "SorteFichier.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const noms[] = {"f", "f.kvl", "f.xls", "f.xlsx", "f.ods", "f.tc", "f.csv", "f.png"};
    static const QString dossier = Fuzz::emptyFolder(QStringLiteral("files"));
    if (size == 0) return 0;
    const QString nom = QString::fromLatin1(noms[data[0] % std::size(noms)]);
    const QByteArray octets = Fuzz::bytes(data + 1, size - 1);
    const QString file = Fuzz::writeInput(dossier + nom, data + 1, size - 1);
    const SorteFichier enMemoire = SorteDesOctets(octets, nom);
    if (SorteDuFichier(file) != enMemoire) std::abort();
    if (enMemoire != SorteFichier::Autre && ExtensionsDeLaSorte(enMemoire).isEmpty()) std::abort();
    return 0;
}
