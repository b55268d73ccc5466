// The tab-text import: titles, then rows, as the plug-in hands them to the category (each value
// made safe for the table file on the way).
#include "FuzzSupport.h"
#include "LectureTexte.h"
#include "TableauFuzzSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzz::emptyFolder(QStringLiteral("tab")) + QStringLiteral("import.txt");
    Fuzz::writeInput(path, data, size);
    TableauFuzzSink sink;
    const BilanTexte bilan = LireTexteTabule(path, sink);
    if (bilan.lignesCoupees < 0 || (bilan.lignesCoupees > 0) != (bilan.premiereCoupee > 1)) __builtin_trap();
    // A blank line is counted only before an entry: never more than the lines the file holds.
    if (bilan.lignesVides < 0 || bilan.lignesVides > qint64(size)) __builtin_trap();
    return 0;
}
