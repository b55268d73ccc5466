// The command line on arbitrary arguments (the input split at NUL bytes, the program's name
// first): what it asks for is told without a failure, and a conversion always names two files.
#include "LigneDeCommande.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("Korvalo2")};
    for (const QByteArray &a : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0'))
        arguments << QString::fromLocal8Bit(a);
    const LigneDeCommande::Demande d = LigneDeCommande::Analyser(arguments);
    if (d.action == LigneDeCommande::Demande::Convertir && (d.source.isNull() || d.cible.isNull())) std::abort();
    if (d.action == LigneDeCommande::Demande::Erreur && d.erreur.isNull() && d.numeroErreur == 0) std::abort();
    return 0;
}
