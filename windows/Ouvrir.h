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

// The Open dialog's own filter: index 1 every file, 2 and 3 the category formats; the open
// plug-ins' filters follow from index 4. A filter only narrows what the dialog lists: the file
// chosen tells its kind itself (SorteDuFichier).
QString FiltreOuverture();

// Names of the open plug-ins in the order of their filters in the last Open dialog; the
// plug-in of filter index i is at position i - 3 (1-based), i.e. at(i - 4).
QStringList &ListePluginsOuverture();

// The Open dialog under that title: every file the program opens, the category formats and
// the open plug-ins' filters (ListePluginsOuverture filled anew); the folder chosen is kept for
// the next time. filterIndex: the filter chosen when it opens. Not accepted when the user
// cancelled.
FileDialogResult DemanderFichierOuverture(const QString &title, bool multiSelect, int filterIndex = 2);

// The Open command: the dialog (several files may be chosen), then OuvrirFichier on each.
void OuvrirCategorieDialogue();

// Opens one file into a new category window: a category file (either format) is read as a
// category, any other kind by the open plug-in whose filter names that kind's extensions,
// whatever filter the dialog had (`filterIndex` is kept for the callers' sake). Only a regular
// file is read; a file of no kind read here gets one message naming it and the kinds read. True
// when a window was made and filled; false when nothing stays open (the user has been told why,
// also when the category does not fit in memory). A file read through a plug-in goes to the
// recent files too, so that it can be read again from there.
bool OuvrirFichier(const QString &file, int filterIndex, bool reportAlreadyOpen);

// Reads a file of any kind the opener reads into a category without a window, whose list and
// working folder the caller made: Fichier > Importer reads its file so. False when no table was
// read (the user has been told why, or cancelled in the plug-in).
bool LireFichierDansCategorie(KvlClass *kvl, const QString &file);

// A new, empty category window with its own working folder, its caption and its tab, as the
// opener and the new-category dialog make it. nullptr (the user told why, the window closed)
// when no working folder could be made or no main window exists.
Form1 *NouvelleFenetreCategorie(const QString &caption);

// Hands the opener and the save road to the windows' menus and commands.
void InstallerOuvertureSauvegarde();
