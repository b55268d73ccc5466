// A picture file chosen by the user: the refusal check and the read at a box's size, over any
// bytes. Memory stays under the image readers' allocation limit (lowered here so that a run
// stays small); a large picture is read at the box's size.
#include "LectureImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_image";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);   // the image format plug-ins are found through it
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/image.jpg");
    QImageReader::setAllocationLimit(64);   // MiB
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();
    if (RefusImageImportee(path) == 0) (void)LireImage(path, QSize(96, 132));
    return 0;
}
