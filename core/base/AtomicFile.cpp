#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace AtomicFile {

bool write(const QString &path, const std::function<bool(QIODevice &)> &writer)
{
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (!writer(f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&](QIODevice &d) { return d.write(bytes) == bytes.size(); });
}

bool replace(const QString &tempPath, const QString &target)
{
    if (QFile::exists(target)) QFile::setPermissions(tempPath, QFile::permissions(target));
    return ::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) == 0;
}

} // namespace AtomicFile
