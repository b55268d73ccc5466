#pragma once
// Zip archives built by hand for the readers of zip packages (workbooks, collections): each part
// deflated unless stored, in the order given.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <zip.h>

namespace ZipFixture {

using Parts = QList<QPair<QString, QByteArray>>;

// False when the archive cannot be written.
inline bool ecrire(const QString &path, const Parts &parts, bool stored = false)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto &[name, bytes] : parts) {
        zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, nullptr);
        zip_source_begin_write(src);
        zip_source_write(src, bytes.constData(), zip_uint64_t(bytes.size()));
        zip_source_commit_write(src);
        const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (stored) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

} // namespace ZipFixture
