// The .ods reader over raw bytes: the archive, its directory and its deflated parts as a file
// brings them.
#include "LectureClasseur.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Sink : TableSink
{
    bool titres(const QStringList &t) override { return !t.isEmpty(); }
    bool ligne(const QStringList &) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Sink sink;
    MiseEnTableau table(sink);
    const QString cause = LireOdsDonnees(bytes, table);
    // A failure is always told in words; a table that ended was read without one.
    if (!cause.isEmpty() && table.etat() == MiseEnTableau::Etat::Fini) std::abort();
    return 0;
}
