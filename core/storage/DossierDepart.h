#pragma once
// Where a file dialog of the program starts: in the folder of the category the user works on,
// else in the folder that dialog last chose (its option `cle`), else in the documents folder.
#include <QString>

class KvlClass;

QString DossierDepart(const KvlClass *categorie, const QString &cle);
