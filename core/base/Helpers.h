#pragma once
// Small text, path, list and folder helpers with exact results that the whole program uses.
// The path separator is "/" (the program's folders end with "/").
#include <QString>
#include <functional>
#include <optional>

QString BoolVersTexte(bool flag);
qint16 BoolVersCoche(bool flag);

// How stored texts (options, INI values, table-file fields) are read as Booleans and numbers.
// Each reading rule lives here once; a caller picks the rule its setting is defined with.

// False only for exactly "0"; any other text, the empty one included, is true.
bool TexteVersBool(const QString &text);
// True for "True" (any letter case) or a non-zero number; "False", "0" and anything else are false.
bool isTrueOrNonZero(QStringView text);
// The whole text as a number, blanks around it allowed, "," or "." as the decimal separator;
// nothing when it is not a finite number. `decimalNumber(t) == 1` tests "equals the number 1".
std::optional<double> decimalNumber(QStringView text);
// decimalNumber rounded to the nearest whole number (halves to even); nothing when the text is
// not a number or the result does not fit 16 bits.
std::optional<qint16> decimalInt16(QStringView text);
// The number the text starts with, after blanks and tabs, "." as the decimal separator; reading
// stops at the first character that cannot continue it. 0 (and found false) when none.
double leadingNumber(QStringView text, bool *found = nullptr);
// leadingNumber rounded to the nearest whole number, halves to even; 0 and ok false when the text
// does not start with a number or the result does not fit 32 bits.
qint32 leadingWholeNumber(QStringView text, bool *ok = nullptr);

// A name that can only land directly inside a given folder: not empty, not "." or "..", without
// "/", "\", a NUL or a leading drive ("C:"). Archive entries and picture names must pass it
// before they become paths.
bool isBareFileName(QStringView name);

int MaxLongueur(const QString &text, int n);
qint32 Maximum(qint32 a, qint32 b);
QString AjouteBackslash(const QString &path);
QString NomFichier(const QString &path);
QString Extension(const QString &path);
// A path as the program keeps it: absolute (from the current folder) and without "." or ".."
// steps; "" stays "".
QString CheminAbsolu(const QString &path);

// True for a "cat<n>" folder directly under the temp root (reached without links), whether or
// not it exists: the only folders the program deletes, and the only ones a pasted text may name
// as the source of its pictures.
bool EstDossierDeTravail(const QString &folder);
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
