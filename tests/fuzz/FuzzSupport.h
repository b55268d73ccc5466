#pragma once
// What every fuzz target shares: one private folder per process (home, per-user data, settings,
// program folder and scratch files all inside it, removed at exit) and the writing of an input to
// a file there, for readers that take only a path.
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Call first in LLVMFuzzerTestOneInput: sets the process up on the first call.
inline const TestEnv &env()
{
    static int argc = 1;
    static char name[] = "kvlfuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Scratch files go to memory when it can hold them: the readers' writes sync to disk, which
    // would make each run wait on the disk.
    static const bool inMemory = qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 && qputenv("TMPDIR", "/dev/shm");
    static TestEnv e;
    (void)inMemory;
    return e;
}

// A fresh empty folder of that name inside the process's folder (its old content removed).
inline QString emptyFolder(const QString &name)
{
    const QString path = env().root() + name + u'/';
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Writes the input to path (replacing it); the path.
inline QString writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("fuzz: cannot write %s", qPrintable(path));
    if (size && f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        qFatal("fuzz: cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace Fuzz
