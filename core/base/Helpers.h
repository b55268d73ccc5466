#pragma once
// Small text, path, list and folder helpers with exact results that the whole program uses.
// The path separator is "/" (the program's folders end with "/").
#include <QString>
#include <functional>

QString BoolVersTexte(bool flag);
qint16 BoolVersCoche(bool flag);
bool TexteVersBool(const QString &text);
int MaxLongueur(const QString &text, int n);
qint32 Maximum(qint32 a, qint32 b);
QString AjouteBackslash(const QString &path);
QString NomFichier(const QString &path);
QString Extension(const QString &path);
// A path as the program keeps it: absolute (from the current folder) and without "." or ".."
// steps; "" stays "".
QString CheminAbsolu(const QString &path);

// Deletes a category's working folder with everything in it; when keepDeleted is false the
// folder is made again, empty. Only a "cat<n>" folder directly under the temp root is ever
// touched; anything else is refused. Returns true when the folder was removed.
bool ViderDossier(const QString &folder, bool keepDeleted);

// The temp root under which the working folders live (set by the main window at load).
QString DossierTemp();
void setDossierTemp(const QString &folder);

// Closes every open category window through its own close handling. The main window installs
// the walk; without a main window it does nothing.
void FermerCategories();
void setFermerCategoriesHandler(std::function<void()> handler);
