#pragma once
// The spreadsheet plug-in: opens the first sheet of an .xls, .xlsx or .ods workbook, or a
// Tellico collection, into a new category, and exports a category to a new .xlsx or .ods
// workbook (the kind its name ends with).
#include "TablePlugin.h"

class gridbook : public TablePlugin
{
    Q_OBJECT
    Q_PROPERTY(QString OpenFilter READ OpenFilter)
    Q_PROPERTY(QString ExportFilter READ ExportFilter)

public:
    gridbook();
    Q_INVOKABLE void WhatIsIt(QString &retour);
    QString OpenFilter() const;
    QString ExportFilter() const;
    // Failures are told to the user here, in the plug-in's own message box; the call then
    // returns normally, so that the host does not tell them a second time.
    Q_INVOKABLE void OpenFile(const QString &filename);
    Q_INVOKABLE void ExportToFile(const QString &filename);
};

