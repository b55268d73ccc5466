/*
 * Lays out a print job as pages of drawing traces and later paints them. ComposerPages hands the
 * job to Compositeur, after first spreading the column widths over the table's width when
 * ajusterPage is set. Compositeur walks the rows, splits each cell into lines with DecouperTexte,
 * measures them through a MesureTexte and breaks pages at a bottom limit. Positions travel in
 * sheet units and are scaled to paper millimetres when a trace is made. PeindrePages turns those
 * millimetres into device units only at paint time, and MesurePeripherique keeps the metrics of
 * the last font asked about.
 */
#include "MiseEnPage.h"

#include "KvlListModel.h"
#include "LangueDepart.h"
#include "modLang.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Millimetres per inch, the link between a device's dots per inch and paper millimetres.
constexpr double MmParPouce = 25.4;

QFont policeQt(const PoliceImpression &p)
{
    QFont f(p.famille);
    f.setPointSizeF(p.points);
    f.setBold(p.gras);
    return f;
}

// One cell as printed: its height (mm), the index of the line that passed the bottom limit
// (-1 when the cell was printed to its end) and how many lines the whole cell has.
struct Cellule
{
    double hauteur = 0;
    int debordement = -1;
    int lignes = 0;
};

class Compositeur
{
public:
    Compositeur(const TravailImpression &t, const MesureTexte &m) : m_travail(t), m_mesure(m) {}

    // x and y stay in sheet units, while heights come back from cellule in paper mm, so y grows by
    // hauteurLigne / EchelleY. Entries are numbered from 1 in the list; column 0 takes the entry's
    // text and the others its sub-items.
    QList<PageImprimee> composer()
    {
        using namespace Feuille;
        nouvellePage();
        if (!m_travail.image.isNull()) {
            Trace t;
            t.genre = Trace::Image;
            // The icon box scaled to paper: 4.23 sheet units on each side become 10.575 mm, both
            // scales being 2.5.
            t.zone = QRectF(Icone.left() * EchelleX, Icone.top() * EchelleY, Icone.width() * EchelleX,
                            Icone.height() * EchelleY);
            t.image = m_travail.image;
            page().prepend(t);   // under the caption, as the preview shows it
        }
        // Header and entries use TaillePolice as is (6 points), whereas the sheet's labels are
        // scaled by EchelleY to 15 points.
        const PoliceImpression entete{QLatin1String(PoliceLV1), TaillePolice, true};
        const PoliceImpression corps{m_travail.policeListe, TaillePolice, false};

        // The header row, on the first page only; its overflow is not looked at.
        double x = LV1.left();
        double y = LV1.top();
        double hauteurLigne = 0;
        for (const ColonneImprimee &c : m_travail.colonnes) {
            if (c.largeur <= 0) continue;
            hauteurLigne = std::max(hauteurLigne, cellule(c.entete, c.largeur, x, y, entete, 0).hauteur);
            x += c.largeur;
        }
        cadres(y, hauteurLigne);

        const KvlListModel *liste = m_travail.liste;
        const int n = liste ? liste->count() : 0;
        int premiereLigne = 0;
        bool sautEnAttente = false;
        // r advances only when a row is finished or skipped; a row cut by the page bottom stays on
        // r, with premiereLigne set to its first unprinted line.
        for (int r = 1; r <= n;) {
            if (m_travail.selectionSeule && !liste->isSelected(r)) {
                ++r;
                continue;
            }
            if (sautEnAttente) {
                // The row before ended exactly at the bottom: this one opens the next page.
                nouvellePage();
                y = LV1.top() - RemonteeSuite;
                hauteurLigne = 0;
                sautEnAttente = false;
            }
            // hauteurLigne is the previous row's height in mm, or 0 after a page break, so the new
            // row starts where the last frame ends.
            y += hauteurLigne / EchelleY;
            x = LV1.left();
            hauteurLigne = 0;
            int debordementLigne = -1;
            int plusLongue = 0;
            for (int c = 0; c < m_travail.colonnes.size(); ++c) {
                const ColonneImprimee &col = m_travail.colonnes.at(c);
                if (col.largeur <= 0) continue;
                const QString texte = c == 0 ? liste->text(r) : liste->subItem(r, c);
                const Cellule cell = cellule(texte, col.largeur, x, y, corps, premiereLigne);
                hauteurLigne = std::max(hauteurLigne, cell.hauteur);
                plusLongue = std::max(plusLongue, cell.lignes);
                // All cells of a row share the font and the starting y, so each one that overflows
                // does so at the same line index; keeping the last one found is enough.
                if (cell.debordement > -1) debordementLigne = cell.debordement;
                x += col.largeur;
            }
            cadres(y, hauteurLigne);
            if (debordementLigne > -1 && plusLongue > debordementLigne + 1) {
                // Lines remain: the same row goes on at the top of a new page.
                nouvellePage();
                y = LV1.top() - RemonteeSuite;
                hauteurLigne = 0;
                premiereLigne = debordementLigne + 1;
                continue;
            }
            // The row ended on the very line that crossed the limit, so the break waits for a next
            // printed row and no empty trailing page is made after the last one.
            if (debordementLigne > -1) {
                sautEnAttente = true;
                hauteurLigne = 0;
            }
            premiereLigne = 0;
            ++r;
        }
        return m_pages;
    }

private:
    // Traces always go to the last page; composer calls nouvellePage before any trace is added.
    PageImprimee &page() { return m_pages.last(); }

    void texte(double xMm, double yMm, const QString &t, const PoliceImpression &p, const QRectF &coupe = QRectF())
    {
        Trace tr;
        tr.genre = Trace::Texte;
        tr.zone = QRectF(xMm, yMm, 0, 0);
        tr.coupe = coupe;
        tr.texte = t;
        tr.police = p;
        page().append(tr);
    }

    // A label of the sheet at its place on paper, its font scaled with the sheet.
    void etiquette(const QRectF &zone, const char *famille, const QString &t)
    {
        using namespace Feuille;
        // The position is scaled from sheet units to mm, and the size too: 6 points become 15.
        texte(zone.left() * EchelleX, zone.top() * EchelleY, t,
              PoliceImpression{QLatin1String(famille), TaillePolice * EchelleY, false});
    }

    void nouvellePage()
    {
        using namespace Feuille;
        // The caption is shrunk once, on the first page, and reused on every later one. Its room
        // is (76.20 − 9.00) × 2.5 = 168 mm less the 2 mm gap, so 166 mm.
        if (m_pages.isEmpty()) {
            // The caption stops short of the page number, which sits on the same line.
            const PoliceImpression p{QLatin1String(PoliceNomCat), TaillePolice * EchelleY, false};
            m_legende = ResserrerTexte(m_travail.legende, (Page.left() - NomCat.left()) * EchelleX - EcartLegende,
                                       [&](const QString &t) { return m_mesure.largeur(t, p); });
        }
        m_pages.append(PageImprimee());
        etiquette(Feuille::NomCat, Feuille::PoliceNomCat, m_legende);
        // The page number is the count of pages so far, so pages are numbered from 1.
        etiquette(Feuille::Page, Feuille::PolicePage, QString::number(m_pages.size()));
    }

    Cellule cellule(const QString &t, double largeur, double x, double y, const PoliceImpression &p,
                    int premiereLigne)
    {
        using namespace Feuille;
        // The lines fit between the margins; each starts one margin inside the frame, in place
        // of the blank the splitter puts before a line's first word, so that every line of the
        // cell starts at the same place. A line is painted only between the frame's lines.
        const double gauche = x * EchelleX;
        const double largeurMm = largeur * EchelleX;
        const QStringList lignes =
            DecouperTexte(t, largeurMm - 2 * MargeCellule, [&](const QString &s) { return m_mesure.largeur(s, p); });
        // One line height serves every line of the cell, as MesureTexte gives it for this font.
        const double h = m_mesure.hauteur(p);
        // Half the frame's width, so the clip stays inside the drawn line on both sides.
        const double trait = EpaisseurCadre / 2;
        double yMm = y * EchelleY;
        Cellule c;
        c.lignes = int(lignes.size());
        int imprimees = 0;
        // Starting at premiereLigne resumes a row cut by the previous page. A cell with fewer
        // lines than that prints nothing and gets height 0.
        for (int i = premiereLigne; i < lignes.size(); ++i) {
            const QString &ligne = lignes.at(i);
            texte(gauche + MargeCellule, yMm, ligne.startsWith(u' ') ? ligne.mid(1) : ligne, p,
                  QRectF(gauche + trait, yMm + trait, largeurMm - 2 * trait, h - 2 * trait));
            ++imprimees;
            yMm += h;
            if (yMm > LimiteBas) {
                c.debordement = i;
                break;
            }
        }
        c.hauteur = h * imprimees;
        return c;
    }

    // Every printed column gets its frame, drawn after the row's texts.
    void cadres(double y, double hauteur)
    {
        using namespace Feuille;
        // The height is 0 when no column is printed or no cell had a line left, and then no frame
        // is drawn.
        if (hauteur <= 0) return;
        double x = LV1.left() * EchelleX;
        for (const ColonneImprimee &c : m_travail.colonnes) {
            if (c.largeur <= 0) continue;
            Trace t;
            t.genre = Trace::Cadre;
            // x is already in mm here, while y arrives in sheet units and hauteur in mm.
            t.zone = QRectF(x, y * EchelleY, c.largeur * EchelleX, hauteur);
            page().append(t);
            x += c.largeur * EchelleX;
        }
    }

    const TravailImpression &m_travail;
    const MesureTexte &m_mesure;
    QList<PageImprimee> m_pages;
    QString m_legende;
};

} // namespace

const QFontMetricsF &MesurePeripherique::metriques(const PoliceImpression &police) const
{
    // The metrics are rebuilt only when the font differs from the cached one, PoliceImpression
    // comparing family, size and weight.
    if (!m_metriques || !(m_police == police)) {
        m_metriques.emplace(policeQt(police), m_device);
        m_police = police;
    }
    return *m_metriques;
}

double MesurePeripherique::largeur(const QString &texte, const PoliceImpression &police) const
{
    // Device pixels to mm: at 600 dpi, 600 pixels give 25.4 mm.
    return metriques(police).horizontalAdvance(texte) * MmParPouce / m_device->logicalDpiX();
}

double MesurePeripherique::hauteur(const PoliceImpression &police) const
{
    return metriques(police).height() * MmParPouce / m_device->logicalDpiY();
}

QString ResserrerTexte(const QString &texte, double largeurMm, const std::function<double(const QString &)> &largeur)
{
    // A text that fits is returned untouched, with no ellipsis.
    if (largeur(texte) <= largeurMm) return texte;
    const QString points(QChar(0x2026));
    // k characters kept, the first half from the start; a cut never splits a surrogate pair.
    const auto forme = [&](qsizetype k) {
        // Example: k = 5 keeps 3 characters from the start and 2 from the end.
        qsizetype debut = (k + 1) / 2, fin = k / 2;
        if (debut > 0 && texte.at(debut - 1).isHighSurrogate()) --debut;
        if (fin > 0 && texte.at(texte.size() - fin).isLowSurrogate()) --fin;
        return texte.left(debut) + points + texte.right(fin);
    };
    // Binary search for the largest k whose shortened form fits. haut starts one below the size,
    // since keeping everything plus the ellipsis is wider than the text itself. When nothing fits,
    // k = 0 leaves the ellipsis alone, whether or not it fits.
    qsizetype bas = 0, haut = texte.size() - 1;
    while (bas < haut) {
        const qsizetype milieu = (bas + haut + 1) / 2;
        if (largeur(forme(milieu)) <= largeurMm) bas = milieu;
        else haut = milieu - 1;
    }
    return forme(bas);
}

QStringList DecouperTexte(const QString &texte, double largeurMm, const std::function<double(const QString &)> &largeur)
{
    const float limite = float(largeurMm);
    auto tropLarge = [&](const QString &s) { return largeur(s) > limite; };
    // lignes starts with one empty line, which ranger fills and then follows with a new one; that
    // is why an empty text returns one empty line.
    QStringList lignes{QString()};
    QString courante;
    // Stores the line being built as the last line and opens a new empty one.
    auto ranger = [&] {
        lignes.last() = courante;
        lignes.append(QString());
    };
    // Consecutive blanks give empty words, each adding one more blank to the line.
    const QStringList mots = texte.isEmpty() ? QStringList() : texte.split(u' ');
    for (const QString &mot : mots) {
        if (tropLarge(mot)) {
            // An overlong word always starts on a line of its own.
            if (!courante.isEmpty()) ranger();
            courante.clear();
            for (const QChar ch : mot) {
                const QString candidat = courante + ch;
                if (tropLarge(candidat)) {
                    // A character that alone is wider than the limit still takes a line to itself.
                    if (!courante.isEmpty()) ranger();
                    courante = ch;
                } else {
                    courante = candidat;
                }
            }
            // The word's last piece is stored at once, leaving the empty last line that a text
            // ending with a cut word ends with.
            if (!courante.isEmpty()) {
                ranger();
                courante.clear();
            }
        } else {
            // Joining with a blank makes the first line, and a line after a cut word, start with
            // one. A word that wraps starts its new line without a blank.
            const QString candidat = courante + u' ' + mot;
            if (tropLarge(candidat)) {
                if (!courante.isEmpty()) ranger();
                courante = mot;
            } else {
                courante = candidat;
            }
        }
    }
    if (!courante.isEmpty()) lignes.last() = courante;
    return lignes;
}

QList<double> LargeursAjustees(const QList<double> &largeurs, double largeurTotale)
{
    double somme = 0;
    // Only positive widths count in the sum, and the others are copied as they are. Example: {10,
    // 0, 30} over 74.35 gives {18.5875, 0, 55.7625}.
    for (double l : largeurs) somme += std::max(0.0, l);
    if (somme <= 0) return largeurs;
    QList<double> out;
    out.reserve(largeurs.size());
    for (double l : largeurs) out.append(l > 0 ? l * largeurTotale / somme : l);
    return out;
}

QList<PageImprimee> ComposerPages(const TravailImpression &travail, const MesureTexte &mesure)
{
    if (!travail.ajusterPage) return Compositeur(travail, mesure).composer();
    // The job is copied so that the caller's widths stay as they were; LV1.width() is in sheet
    // units, like the columns.
    TravailImpression ajuste = travail;
    QList<double> largeurs;
    for (const ColonneImprimee &c : travail.colonnes) largeurs.append(c.largeur);
    largeurs = LargeursAjustees(largeurs, Feuille::LV1.width());
    for (qsizetype i = 0; i < largeurs.size(); ++i) ajuste.colonnes[i].largeur = largeurs.at(i);
    return Compositeur(ajuste, mesure).composer();
}

bool PeindrePages(const QList<PageImprimee> &pages, QPagedPaintDevice *device, QString *erreur)
{
    QPainter p;
    if (!p.begin(device)) {
        if (erreur) *erreur = Msg(206);
        return false;
    }
    // Device units per mm: at 600 dpi, about 23.6.
    const double kx = device->logicalDpiX() / MmParPouce;
    const double ky = device->logicalDpiY() / MmParPouce;
    auto versPeripherique = [&](const QRectF &mm) {
        return QRectF(mm.left() * kx, mm.top() * ky, mm.width() * kx, mm.height() * ky);
    };
    QPen cadre(Qt::black);
    // The 0.1 mm frame width is converted to device units with the horizontal scale.
    cadre.setWidthF(Feuille::EpaisseurCadre * kx);
    for (int i = 0; i < pages.size(); ++i) {
        // Every page after the first asks the device for a new page; on failure the painter is
        // ended and msg207 is given.
        if (i > 0 && !device->newPage()) {
            if (erreur) *erreur = Msg(207);
            p.end();
            return false;
        }
        for (const Trace &t : pages.at(i)) {
            // A cell's line is cut to the inside of its frame; nothing else is cut.
            if (t.coupe.isNull()) p.setClipping(false);
            else p.setClipRect(versPeripherique(t.coupe));
            switch (t.genre) {
            case Trace::Texte: {
                // Fonts are sized in points on the device itself; the text hangs from its top.
                const QFont f = policeQt(t.police);
                p.setFont(f);
                p.setPen(Qt::black);
                const QRectF z = versPeripherique(t.zone);
                // drawText takes the baseline, so the font's ascent on the device is added to the
                // trace's top.
                p.drawText(QPointF(z.left(), z.top() + QFontMetricsF(f, device).ascent()), t.texte);
                break;
            }
            case Trace::Cadre:
                p.setPen(cadre);
                p.setBrush(Qt::NoBrush);
                p.drawRect(versPeripherique(t.zone));
                break;
            case Trace::Image:
                // The picture is stretched to its box.
                p.drawImage(versPeripherique(t.zone), t.image);
                break;
            }
        }
    }
    // The result of ending the painter is the result of the whole print.
    return p.end();
}

QString QuestionNombrePages(int pages)
{
    return MsgNombre(209, 781, pages, {QString::number(pages)});
}
