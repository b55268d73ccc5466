#pragma once
// The parts as a zip archive in memory, each stored (not deflated), so that a fuzz target's
// mutations reach the XML readers rather than dying on a checksum.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <zip.h>

namespace ZipPack {

inline QByteArray stocke(const QList<QPair<const char *, QByteArray>> &parts)
{
    QByteArray out;
    zip_source_t *mem = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!mem) return out;
    zip_source_keep(mem);
    if (zip_t *z = zip_open_from_source(mem, ZIP_TRUNCATE, nullptr)) {
        for (const auto &[name, bytes] : parts) {
            zip_source_t *s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            const zip_int64_t i = s ? zip_file_add(z, name, s, 0) : -1;
            if (i < 0) zip_source_free(s);
            else zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
        }
        if (zip_close(z) != 0) zip_discard(z);
    }
    zip_stat_t st;
    if (zip_source_stat(mem, &st) == 0 && zip_source_open(mem) == 0) {
        out.resize(qsizetype(st.size));
        if (zip_source_read(mem, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
        zip_source_close(mem);
    }
    zip_source_free(mem);
    return out;
}

} // namespace ZipPack
