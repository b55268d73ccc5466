#pragma once
// A category as the host hands it to a plug-in: its object, its list and its working folder,
// without a window.
#include "KvlClass.h"
#include "KvlListModel.h"

#include <QStringList>

struct CategoriePlugin
{
    KvlListModel list;
    KvlClass kvl;
    CategoriePlugin(const QString &folder, const QStringList &columns)
    {
        kvl.setMyLV(&list);
        kvl.setTmpFolder(folder);
        for (const QString &c : columns) list.addColumn(0, QString(), c, 1440.0f);
    }
};
