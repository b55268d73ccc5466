#pragma once
// Opening categories: the Open dialog, and the opener that turns a category file (either
// format) or a file an "open" plug-in imports into a new category window. Every road to a file
// (recent files, command line, second instance, last file, comparison) goes through OuvrirFichier.
#include "Questions.h"

#include <QString>
#include <QStringList>
#include <functional>

class Form1;
class KvlClass;

// The Open dialog's own filter: index 1 every file (refused), 2 and 3 the category formats;
// the open plug-ins' filters follow from index 4.
QString FiltreOuverture();

// Names of the open plug-ins in the order of their filters in the last Open dialog; the
// plug-in of filter index i is at position i - 3 (1-based), i.e. at(i - 4).
QStringList &ListePluginsOuverture();

// The Open dialog under that title: every file the program opens, the category formats and
// the open plug-ins' filters (ListePluginsOuverture filled anew); the filter "every file" is
// refused (msg46) and the dialog shown again; the folder chosen is kept for the next time.
// filterIndex: the filter chosen when it opens.
// Not accepted when the user cancelled.
FileDialogResult DemanderFichierOuverture(const QString &title, bool multiSelect, int filterIndex = 2);

// The Open command: the dialog (several files may be chosen), then OuvrirFichier on each.
void OuvrirCategorieDialogue();

// Opens one file into a new category window. filterIndex 2 or 3: a category file whatever its
// format; 4 and more: the plug-in of that dialog position. Only a regular file is read. True
// when a window was made and filled; false when nothing stays open (the user has been told
// why, also when the category does not fit in memory).
bool OuvrirFichier(const QString &file, int filterIndex, bool reportAlreadyOpen);

// Reads a file that the Open dialog offers (a category file, filterIndex 2 or 3, or a plug-in's,
// 4 and more) into a category without a window, whose list and working folder the caller made:
// Fichier > Importer reads its file so. False when no table was read (the user has been told
// why, or cancelled in the plug-in).
bool LireFichierDansCategorie(KvlClass *kvl, const QString &file, int filterIndex);

// A new, empty category window with its own working folder, its caption and its tab, as the
// opener and the new-category dialog make it. nullptr (the user told why, the window closed)
// when no working folder could be made or no main window exists.
Form1 *NouvelleFenetreCategorie(const QString &caption);

// Hands the opener and the save road to the windows' menus and commands.
void InstallerOuvertureSauvegarde();
