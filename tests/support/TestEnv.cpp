#include "TestEnv.h"
#include "Options.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

TestEnv::TestEnv()
{
    // Test-mode standard paths live under $HOME/.qttest whatever $XDG_DATA_HOME says: a home of
    // its own keeps one run's per-user files (Korvalo.ini among them) from the next run and from
    // the same test program running elsewhere at the same time.
    QDir().mkpath(root() + QStringLiteral("home"));
    qputenv("HOME", QFile::encodeName(root() + QStringLiteral("home")));
    QStandardPaths::setTestModeEnabled(true);
    // The per-user folders (settings, Korvalo.ini, the temp root) hang off the home folder: each
    // run gets its own, so two runs of one test program never share them.
    qputenv("HOME", QFile::encodeName(root() + QStringLiteral("home")));
    QDir().mkpath(root() + QStringLiteral("home"));
    // The desktop registration writes under $XDG_DATA_HOME: keep it inside the test folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root() + QStringLiteral("xdg-data")));
    QDir().mkpath(programFolder());
    // Until a language is chosen the desktop's decides: the tests start in French whatever the
    // machine speaks, and the programs they start do too.
    qunsetenv("LC_ALL");
    qputenv("LC_MESSAGES", "C");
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

QString TestEnv::newFolder()
{
    return newFolder(QStringLiteral("new%1").arg(++m_folders));
}
