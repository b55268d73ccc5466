/*
 * Passes the folder choice on to the shared question interface.
 */
#include "FolderChoice.h"
#include "Questions.h"

QString ParcourirRepertoire(QWidget *owner, const QString &title, const QString &initialFolder)
{
    return questions().chooseFolder(owner, title, initialFolder);
}
