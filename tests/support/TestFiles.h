#pragma once
// Whole-file reads and writes for test fixtures.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace TestFiles {

// The file's bytes, empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents; false when it cannot be written.
inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Makes the first entry of a zip archive declare another inflated size, in its local header
// and in the central directory, as a forged archive would.
inline bool declareFirstEntrySize(const QString &path, quint32 size)
{
    QByteArray bytes = readAll(path);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    if (!bytes.startsWith(QByteArray("PK\x03\x04", 4)) || central < 0) return false;
    qToLittleEndian<quint32>(size, bytes.data() + 22);
    qToLittleEndian<quint32>(size, bytes.data() + central + 24);
    return writeAll(path, bytes);
}

} // namespace TestFiles
