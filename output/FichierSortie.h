#pragma once
// The save dialog of a file the program writes for the user (an export, a PDF print).
#include "Questions.h"

#include <functional>

// Shows the save dialog until the user has a file: a name typed without an extension gets the
// extension of the chosen type (`extension(filterIndex)`, "" for none), as saving a category
// adds ".kvl", and when a file of that completed name exists the user is asked (Yes replaces
// it, No shows the dialog again, Cancel stops). A name typed with its extension was asked about
// by the dialog itself. The result's first file is the completed path; not accepted when the
// user cancelled.
FileDialogResult DemanderFichierSortie(FileDialogRequest demande, const std::function<QString(int)> &extension);
