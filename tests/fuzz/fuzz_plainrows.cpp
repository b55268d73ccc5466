// The tab-text reader over any bytes: decoding (Windows-1252 or UTF-8), line ends, fields and
// the table rules must never crash and stay linear. The bytes go through a file, as the
// plug-in reads them.
#include "LectureTexte.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

struct Comptage : TableSink
{
    qint64 cellules = 0;
    qsizetype colonnes = 0;
    bool titres(const QStringList &t) override
    {
        colonnes = t.size();
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        // The reader's promise: never more values than titles.
        if (v.size() > colonnes) __builtin_trap();
        cellules += v.size();
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Comptage sink;
    LireTexteTabule(path, sink);
    return 0;
}
