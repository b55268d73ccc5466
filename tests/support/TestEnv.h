#pragma once
// Common set-up for every test program: test-mode standard paths, a private settings file,
// program folder and $XDG_DATA_HOME inside a temporary folder.
#include <QTemporaryDir>
#include <QString>

class TestEnv
{
public:
    // Call from initTestCase(); every test program gets its own settings and program folder.
    TestEnv();
    ~TestEnv();
    QString root() const { return m_dir.path() + u'/'; }
    QString programFolder() const { return root() + QStringLiteral("prog/"); }
    QString settingsFile() const { return root() + QStringLiteral("settings.conf"); }
    // A fresh sub-folder of the temporary folder.
    QString newFolder(const QString &name) const;
    // A fresh sub-folder with a name of its own ("new1", "new2"…).
    QString newFolder();

private:
    QTemporaryDir m_dir;
    int m_folders = 0;
};
