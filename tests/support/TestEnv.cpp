#include "TestEnv.h"
#include "Options.h"
#include "Paths.h"

#include <QDir>
#include <QStandardPaths>

TestEnv::TestEnv()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(programFolder());
    Paths::setProgramFolderForTesting(programFolder());
    Options::setSettingsPathForTesting(settingsFile());
}

TestEnv::~TestEnv()
{
    Paths::setProgramFolderForTesting(QString());
    Options::setSettingsPathForTesting(QString());
}

QString TestEnv::newFolder(const QString &name) const
{
    const QString f = root() + name + u'/';
    QDir().mkpath(f);
    return f;
}
