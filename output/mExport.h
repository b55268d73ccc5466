#pragma once
// The export command: the column chooser, the save dialog with the built-in types and each export
// plug-in's type, then the writer or the plug-in, and the result opened in the desktop's viewer
// when asked. InstallerExport() hands it to the windows through the command registry.
#include "DemandeExport.h"

#include <QStringList>
#include <functional>

class KvlClass;

// The column chooser: shown with one row per header text, every row selected and the boxes in
// their start states (as `choix` holds them); fills `choix` and returns true when confirmed.
using ChoixColonnesExport = std::function<bool(const QStringList &entetes, ChoixExport &choix)>;
// Installs the chooser (an empty one restores the default: every column, start states, confirmed).
void setChoixColonnesExport(ChoixColonnesExport chooser);

// Exports the category; when given, *selectionUniquement receives the chooser's "Selection
// uniquement" once confirmed. Only reads the category.
void ExporterCategorie(KvlClass *category, bool *selectionUniquement = nullptr);

void InstallerExport();
