#pragma once
// Printing a list (a category's entries, or a result list) as a framed table on A4 pages,
// through the print preview. The settings of the print live in print.ini and print.image of
// the print folder.
#include <QString>

class KvlListModel;
class QWidget;

// Shows the preview, stores the column widths, and when the user chose a printer composes the
// pages, asks whether to go on with their count and only then sends them. True when the print
// settings or the header picture of the folder really changed, so a caller whose folder is a
// category's working folder marks the category changed. `titre` replaces "%nomcat%"; `vue` is
// the view that shows the list (its width and font), nullptr for a list shown nowhere.
bool ImprimerListe(KvlListModel *liste, const QWidget *vue, const QString &dossier, const QString &titre);

// Installs ImprimerListe into the command registry.
void InstallerImpression();
