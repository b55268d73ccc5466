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
    Csv = 5,
    TexteTab = 6,
};
inline constexpr int PremierFormatPlugin = 7;

// The save dialog's built-in types: six label and pattern pairs.
QString FiltreExport();

// True when written; otherwise *erreur says why, naming the file, and nothing of this export is
// left beside it (the picture page's pictures go too).
bool EcrireExport(FormatExport format, const DemandeExport &demande, QString *erreur = nullptr);
