#pragma once
// The tab-text plug-in: opens a tab-separated text table into a new category.
#include "TablePlugin.h"

class plainrows : public TablePlugin
{
    Q_OBJECT
    Q_PROPERTY(QString OpenFilter READ OpenFilter)

public:
    plainrows();
    Q_INVOKABLE void WhatIsIt(QString &retour);
    QString OpenFilter() const;
    // Problems are told to the user here, once, in the plug-in's own message box; the call
    // then returns normally, so that the host does not tell them a second time.
    Q_INVOKABLE void OpenFile(const QString &filename);
};
