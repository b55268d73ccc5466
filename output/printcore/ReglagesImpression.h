#pragma once
// The print settings of one print folder: print.ini (section "Impression") and the header
// picture print.image. A category's working folder is a print folder, so both travel with the
// category when it is saved as an archive.
#include <QByteArray>
#include <QList>
#include <QString>

namespace Impression {

inline constexpr const char *Section = "Impression";
inline constexpr const char *TitreDefaut = "Korvalo v2.2 by Belvarin";
inline constexpr const char *TexteDefaut = "%titre% - %nb% %nomcat%";
// The template shown when none is stored, in the program's language (msg604).
QString TexteParDefaut();

// Both names are appended to the folder as they stand.
QString FichierIni(const QString &dossier);
QString FichierImage(const QString &dossier);

// A stored number: the leading digits with an optional fraction, "." or "," as the separator
// (a file written where the comma is the decimal separator keeps its fractions); 0 when the
// text does not start with a number.
double Nombre(const QString &texte);
// A width as print.ini keeps it: "." as the separator whatever the locale, at most two decimals.
QString TexteNombre(double valeur);

struct Reglages
{
    double affImg = 1;      // 1: the header picture is printed
    double imgDefaut = 0;   // not 0: the built-in picture rather than print.image
    QString titre = QLatin1String(TitreDefaut);
    QString texte = QLatin1String(TexteDefaut);
    double selOnly = 0;     // 1: the selected entries only
    // The printed columns spread over the page's width, their widths in proportion. Key
    // AjusterPage; without it, on for a folder that never printed (no width stored yet).
    bool ajusterPage = true;
    bool operator==(const Reglages &) const = default;
};
Reglages LireReglages(const QString &dossier);

// What the options window writes at each closing, in this order: AffImg, ImgDefaut, Texte, Titre.
bool EcrireOptions(const QString &dossier, bool affImg, bool imgDefaut, const QString &texte, const QString &titre);
bool EcrireSelOnly(const QString &dossier, int index);
bool EcrireAjusterPage(const QString &dossier, bool ajuster);

// ColWidth1..n, each defaulting to its entry of `defauts`.
QList<double> LireLargeurs(const QString &dossier, const QList<double> &defauts);
bool EcrireLargeurs(const QString &dossier, const QList<double> &largeurs);

// The caption of the header: every "%titre%" or "%title%", then every "%nb%" or "%count%", then
// every "%nomcat%" or "%category%" replaced, each on the result of the one before
// (case-sensitive). Both languages' placeholders work whatever the program's language.
QString ComposerLegende(const QString &modele, const QString &titre, const QString &nb, const QString &nomcat);

// What a print call may change in a folder, as the readers see it: the settings, the widths
// (defaults included, to the precision they are stored with) and the picture. Two snapshots
// differ only when something really changed, not when a value was written again or a default
// was stored for the first time.
struct Empreinte
{
    Reglages reglages;
    QList<QString> largeurs;
    QByteArray image;          // hash of print.image, empty when missing
    bool operator==(const Empreinte &) const = default;
};
Empreinte LireEmpreinte(const QString &dossier, const QList<double> &defautsLargeurs);

} // namespace Impression
