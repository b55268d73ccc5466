#pragma once
// Shared by the tests of the save road: a category object without its window, working folders
// under the test's temp root, and the recent-files list set in one go.
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Options.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace SaveFixtures {

// A category window's object without the window: its list, working folder and file.
struct Category
{
    KvlListModel list;
    KvlClass kvl;
    Category(const QString &folder, const QString &file, const QString &type = QStringLiteral("2"))
    {
        kvl.setMyLV(&list);
        kvl.setTmpFolder(folder);
        kvl.setCheminReel(file);
        kvl.FileType = type;
        list.addColumn(0, QString(), QStringLiteral("Titre"));
        list.addColumn(0, QString(), QStringLiteral("Prêté"));
        list.addEntry(0, QStringLiteral("k1"), QStringLiteral("Abbey Road"));
        list.addEntry(0, QStringLiteral("k2"), QStringLiteral("Été indien"));
        kvl.setIndexColPrete(2);
        kvl.setIlFautSauver(true);
    }
};

// Working folders cat1, cat2… under a temp root.
struct Folders
{
    QString root;
    int count = 0;
    QString next()
    {
        const QString f = root + QStringLiteral("cat%1/").arg(++count);
        QDir().mkpath(f);
        return f;
    }
};

// The five recent-file slots, slot 1 first.
inline void setRecent(const QStringList &values)
{
    for (int i = 0; i < 5; ++i) EcrireOption(QStringLiteral("FRecent%1").arg(i + 1), values.value(i));
}

} // namespace SaveFixtures
