#pragma once
// The layout of a printed list: a framed table on A4 pages, measured and placed in millimetres
// from the top-left corner of the printable area, with the header picture, caption and page
// number taken from the preview sheet at their places scaled up to the page.
//
// The pages are composed first as a list of traces (texts, frames, the picture), measured with
// the printer's own fonts; nothing reaches the printer until the user has answered the page
// count question, and then the traces are painted with every millimetre converted to device
// units, so fonts keep their exact sizes.
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KvlListModel;
class QPaintDevice;
class QPagedPaintDevice;

// The preview sheet: an A4 page at two fifths, in sheet units (millimetres of the sheet).
namespace Feuille {
inline constexpr double Largeur = 84.0;
inline constexpr double Hauteur = 118.8;
inline constexpr QRectF Icone{4.23, 4.23, 4.23, 4.23};
inline constexpr QRectF NomCat{9.00, 4.76, 40.48, 4.50};
inline constexpr QRectF Page{76.20, 4.76, 4.50, 4.50};
inline constexpr QRectF LV1{4.23, 10.58, 74.35, 101.86};
inline constexpr const char *PoliceNomCat = "Arial Black";
inline constexpr const char *PolicePage = "Arial";
inline constexpr const char *PoliceLV1 = "Arial";
inline constexpr double TaillePolice = 6;   // points, the three of them
// Paper millimetres per sheet unit, across and down (both 2.5).
inline constexpr double EchelleX = 210.0 / Largeur;
inline constexpr double EchelleY = 297.0 / Hauteur;
// A cell stops once its next line would start below this (paper mm).
inline constexpr double LimiteBas = 270.0;
// Paper mm kept free between the caption and the page number.
inline constexpr double EcartLegende = 2.0;
// On a new page the table goes on this far above the column list's top (sheet units).
inline constexpr double RemonteeSuite = 2.0;
// Paper mm between a cell's frame and its text, on either side; the frames' line width.
inline constexpr double MargeCellule = 0.5;
inline constexpr double EpaisseurCadre = 0.1;
} // namespace Feuille

struct PoliceImpression
{
    QString famille;
    double points = 0;
    bool gras = false;
    bool operator==(const PoliceImpression &) const = default;
};

// Text measures of the printer, in paper millimetres.
class MesureTexte
{
public:
    virtual ~MesureTexte() = default;
    virtual double largeur(const QString &texte, const PoliceImpression &police) const = 0;
    // The height of a line ("A") in that font.
    virtual double hauteur(const PoliceImpression &police) const = 0;
};

// Measures on a paint device (the chosen printer).
class MesurePeripherique : public MesureTexte
{
public:
    explicit MesurePeripherique(const QPaintDevice *device) : m_device(device) {}
    double largeur(const QString &texte, const PoliceImpression &police) const override;
    double hauteur(const PoliceImpression &police) const override;

private:
    const QFontMetricsF &metriques(const PoliceImpression &police) const;

    const QPaintDevice *m_device;
    // The metrics of the last font asked about: a table asks about one or two fonts.
    mutable std::optional<QFontMetricsF> m_metriques;
    mutable PoliceImpression m_police;
};

// The lines of `texte` that fit `largeurMm`, by the width function: split at every blank, a line
// begins with a blank before its first word, a word wider than the line is cut into pieces of
// as many characters as fit. An empty text gives one empty line; a text that ends with a cut
// word ends with an empty line.
QStringList DecouperTexte(const QString &texte, double largeurMm, const std::function<double(const QString &)> &largeur);

// The text as it fits `largeurMm` on one line: unchanged when it fits, else its start and its
// end around an ellipsis, as much of both as fits (a file name at the end stays readable).
QString ResserrerTexte(const QString &texte, double largeurMm, const std::function<double(const QString &)> &largeur);

struct Trace
{
    enum Genre { Texte, Cadre, Image };
    Genre genre = Texte;
    QRectF zone;              // mm; a text's top-left corner is the top of its line
    QRectF coupe;             // mm; a cell's line is painted only inside it (null: not cut)
    QString texte;
    PoliceImpression police;
    QImage image;
};
using PageImprimee = QList<Trace>;

struct ColonneImprimee
{
    QString entete;
    double largeur = 0;       // sheet units; 0 or less: not printed
};

struct TravailImpression
{
    QString legende;          // the header caption, with the number of entries
    QImage image;             // the header picture, stretched to its box; null for none
    QList<ColonneImprimee> colonnes;
    const KvlListModel *liste = nullptr;
    bool selectionSeule = false;
    QString policeListe;      // the printed list's font, for the entries
    bool ajusterPage = false; // the printed columns fill the column list's width
};

// The widths spread over `largeurTotale` in proportion to the given ones; a column of width 0
// or less stays out. Unchanged when no column is printed.
QList<double> LargeursAjustees(const QList<double> &largeurs, double largeurTotale);

// Composes every page. There is always a first page (picture, caption, page number, header
// row); a page is started only when something remains to go on it. With ajusterPage the
// columns are first spread over the width of the sheet's column list. A cell's lines are split to
// its width less a margin on either side and all start one margin inside the frame.
QList<PageImprimee> ComposerPages(const TravailImpression &travail, const MesureTexte &mesure);

// Paints composed pages on a paged device, one device page per page. False (with a reason)
// when painting cannot start.
bool PeindrePages(const QList<PageImprimee> &pages, QPagedPaintDevice *device, QString *erreur = nullptr);

// The question asked before anything is sent (msg209).
QString QuestionNombrePages(int pages);
