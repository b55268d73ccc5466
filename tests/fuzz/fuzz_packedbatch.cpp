// A batch of rows the host hands a plug-in that exports (ListItems.PackedRows), read as the
// spreadsheet writers read it, on any bytes: the first byte gives how many row records follow,
// then the records, then the cells' bytes. Whatever the bytes, a row is read or refused, never
// read outside them, and a row read has one cell more than its NULs and no NUL left inside.
#include "EcritureClasseur.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    const qsizetype enregistrements = qMin<qsizetype>(qsizetype(data[0]) * 12, qsizetype(size) - 1);
    const QByteArrayView rangs(bytes + 1, enregistrements);
    const QByteArrayView octets(bytes + 1 + enregistrements, qsizetype(size) - 1 - enregistrements);
    LigneClasseur l;
    for (qsizetype i = 0; i <= enregistrements / 12; ++i) {
        if (!LireLigneEmballee(octets, rangs, i, l)) continue;
        if (l.nombre() < 1 || l.fins.back() != l.texte.size()) __builtin_trap();
        for (char16_t c : l.texte)
            if (c == 0) __builtin_trap();
        for (qsizetype k = 0; k < l.nombre(); ++k) (void)l.cellule(k).size();
    }
    return 0;
}
