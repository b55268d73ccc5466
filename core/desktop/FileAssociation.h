#pragma once
// The category file type and the desktop: a per-user freedesktop registration of *.kvl (a
// shared-mime-info package and a .desktop entry that opens the file with Korvalo2) for a program
// run from its build folder, and the lookup of the program that the desktop would use for a file.
// An installed program has its menu entry, file type and icons installed with it, for every user.
#include <QString>
#include <QStringList>

// Registers *.kvl for the current user under $XDG_DATA_HOME (~/.local/share): the package
// mime/packages/Korvalo2.xml and the entry applications/korvalo2.desktop, whose Exec passes the
// file path to the Korvalo2 of the program folder, and the program's icon (built into the
// program) as the scalable hicolor icon of the program and of the file type. The desktop
// databases are refreshed when their tools are installed and something changed. Every failure
// is ignored. An installed program (FileAssociation::installedWithSystemFiles()) writes nothing.
void AssocierExtension();

// The full path of the program that the desktop associates with the file (a relative file is
// taken in folder); "" when the file is missing or no program is associated.
QString TrouverExecutable(const QString &file, const QString &folder = QString());

namespace FileAssociation {

inline constexpr char MimeType[] = "application/x-korvalo";
inline constexpr char IconName[] = "korvalo2";

// True when the desktop entry and the MIME package installed with the program are present in
// the share/ folder of its install layout: the desktop already knows the file type for every
// user, and a per-user copy would only shadow it.
bool installedWithSystemFiles();
QString installedDesktopEntryPath();
QString installedMimePackagePath();

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute; ends with "/".
QString dataHome();
QString mimePackagePath();
QString desktopEntryPath();
// The icon files, in the user's hicolor theme: the program's (apps/korvalo2.svg) and the file
// type's (mimetypes/application-x-korvalo.svg).
QString programIconPath();
QString fileIconPath();
// The program's icon as built into it (SVG), and the MIME package of *.kvl (the same file the
// install puts under share/mime/packages/).
QByteArray iconBytes();
QByteArray mimePackageBytes();

// The Exec value that runs program with the file path (%f), quoted and escaped as the
// desktop entry format requires.
QString execLine(const QString &program);
// The arguments of an Exec value as the desktop reads them (field codes are kept as they are).
QStringList splitExec(const QString &exec);
// One value of a desktop entry or mimeapps.list file ("" when missing); keys are exact.
QString desktopFileValue(const QString &path, const QString &group, const QString &key);

} // namespace FileAssociation
