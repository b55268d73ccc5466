/*
 * Works out the program's folders: the executable's folder (replaceable by tests), the per-user
 * data folder (created on each call), the documents folder with home as fallback, and the settings
 * file inside the data folder.
 */
#include "Paths.h"
#include "Helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Paths {

namespace {
QString &overrideFolder()
{
    // Empty means no override; setProgramFolderForTesting with an empty folder clears it.
    static QString f;
    return f;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty()) return overrideFolder();
    return AjouteBackslash(QCoreApplication::applicationDirPath());
}

QString userDataFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/Korvalo2");
    // Its result is not checked, so the path is returned even if the folder could not be created.
    QDir().mkpath(dir);
    return AjouteBackslash(dir);
}

QString documentsFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return AjouteBackslash(!dir.isEmpty() && QDir(dir).exists() ? dir : QDir::homePath());
}

QString korvaloIni()
{
    return userDataFolder() + QStringLiteral("Korvalo.ini");
}

void setProgramFolderForTesting(const QString &folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : AjouteBackslash(folder);
}

bool makePrivateFolder(const QString &folder)
{
    QDir d;
    if (!d.mkpath(folder)) return false;
    // Applied even when the folder already existed, so its access narrows to the owner.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace Paths
