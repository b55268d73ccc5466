#pragma once
// Shared by the tests of languages and messages: both language folders emptied before each test,
// language files written in their own encoding, and what lang/default.ini recorded.
#include "IniFile.h"
#include "Paths.h"
#include "TestEnv.h"
#include "TextCodec.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

class LangFixture
{
public:
    // Call from initTestCase: the per-user data folder (and so lang/default.ini) lies in the
    // test's own folder.
    void setUp()
    {
        m_env = std::make_unique<TestEnv>();
        QVERIFY(Paths::userDataFolder().startsWith(m_env->root()));
    }
    // Call from init: no language file, no default.ini, no settings.
    void reset()
    {
        QDir(userLang()).removeRecursively();
        QDir(progLang()).removeRecursively();
        QFile::remove(m_env->programFolder() + QStringLiteral("Korvalo2.ini"));
        QFile::remove(m_env->settingsFile());
        setFichierLangue(QString());
        setLangChangeHandler(nullptr);
    }

    QString userLang() const { return Paths::userDataFolder() + QStringLiteral("lang/"); }
    QString progLang() const { return m_env->programFolder() + QStringLiteral("lang/"); }
    static void writeFile(const QString &path, const QStringList &lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(TextCodec::writeLines(path, lines));
    }
    static QString recorded(const QString &key, bool *found = nullptr)
    {
        IniFile ini(FichierLangueDefaut());
        ini.load();
        return ini.value(QStringLiteral("other"), key, QString(), found);
    }

    std::unique_ptr<TestEnv> m_env;
};
