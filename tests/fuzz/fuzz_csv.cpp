// The CSV reader on bytes in memory. The first byte picks the choices a user or a command line
// may force (delimiter, encoding, names row); the rest is the file. Whatever the bytes, the table
// has its names first, then rows no wider than the names, and a refused file hands nothing over.
#include "FuzzSupport.h"
#include "LectureCsv.h"
#include "TableauFuzzSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::env();
    if (size == 0) return 0;
    const uint8_t choix = data[0];
    OptionsCsv options;
    const char16_t delimiteurs[] = {0, u',', u';', u'\t', u'|', 0, 0, 0};
    options.delimiteur = delimiteurs[choix & 7];
    options.encodage = EncodageCsv((choix >> 3) % 5);
    options.entete = EnteteCsv((choix >> 6) % 3);
    TableauFuzzSink sink;
    const BilanCsv b = LireCsvOctets(QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), options, sink);
    if (!b.erreur.isEmpty() && sink.titresRecus >= 0) __builtin_trap();
    if (b.erreur.isEmpty() && (sink.titresRecus < 0 || sink.rangs != b.rangs)) __builtin_trap();
    if (b.rangsCourts + b.rangsLongs > b.rangs || b.champsMultilignes < 0) __builtin_trap();
    return 0;
}
