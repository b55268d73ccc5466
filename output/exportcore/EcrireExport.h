#pragma once
// Writes the export file of one built-in format. The file is replaced only once its new contents
// are complete (written beside it, then renamed over it), so a failed export leaves any earlier
// file of that name as it was.
#include <QString>

struct DemandeExport;

// The built-in formats by their place in the save dialog's type list.
enum class FormatExport {
    HtmlAvecImages = 2,
    HtmlSansImages = 3,
    TexteEncadre = 4,
    Csv = 5,                // commas
    CsvPointVirgule = 6,    // semicolons
    TexteTab = 7,
};
inline constexpr int PremierFormatPlugin = 8;

// The save dialog's built-in types: seven label and pattern pairs.
QString FiltreExport();

// The extension of the files of the filter's type `index` (1-based, as the save dialog counts
// them): its first pattern's, "" for "*.*" or an index out of the filter.
QString ExtensionDuType(const QString &filtre, int index);
// `path` with "." + `extension` added when its file name has no extension of its own (no dot),
// as saving a category adds ".kvl".
QString AvecExtension(const QString &path, const QString &extension);

// True when written; otherwise *erreur says why, naming the file, and nothing of this export is
// left beside it (the picture page's pictures go too). An export stopped through demande.suivi
// is not written either, and *erreur is left empty.
bool EcrireExport(FormatExport format, const DemandeExport &demande, QString *erreur = nullptr);
