#pragma once
// Where a file dialog of the program starts: in the folder of the file the category the user
// works on came from, whatever its kind, else in the folder that dialog last chose (its option `cle`), else in the documents folder.
#include <QString>

class KvlClass;

// The category's dynamic property naming the file a plug-in read it from (a .csv, .ods, .tc…),
// which has no category path of its own.
inline constexpr const char *kCheminSource = "CheminSource";

QString DossierDepart(const KvlClass *categorie, const QString &cle);
