#pragma once
// Replaces a file only once its new contents are complete: the bytes go to a new file in the
// same folder, which is flushed, closed and then renamed over the old one, keeping the old
// file's permissions. On any failure the old file is left byte-identical.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes);
// Lets the caller stream the contents; the writer returns false to abandon the replace.
bool write(const QString &path, const std::function<bool(QIODevice &)> &writer);
// Renames a finished temporary file over the target, copying the target's permissions first.
bool replace(const QString &tempPath, const QString &target);

} // namespace AtomicFile
