#pragma once
// What an export writes: the category's rows and columns as the user chose them in the column
// chooser, the options ticked there, and the output file chosen in the save dialog. Every writer
// reads the same request, so the rules on rows, columns and numbering live here once.
#include "KvlListModel.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class KvlClass;
struct AjoutsImages;

// How far an export has gone, for a progress bar or a terminal: `etape(faites, total)` is told
// the entries written so far, every few thousand, and answers false to stop the export (which
// then leaves no file). Stopped stays true once it has.
class SuiviExport
{
public:
    std::function<bool(qint64 faites, qint64 total)> etape;

    // Every `Pas` entries, and at the end; false once stopped.
    bool avancer(qint64 faites, qint64 total)
    {
        if (m_arrete) return false;
        if (etape && (faites % Pas == 0 || faites == total) && !etape(faites, total)) m_arrete = true;
        return !m_arrete;
    }
    bool arrete() const { return m_arrete; }
    void arreter() { m_arrete = true; }

    static constexpr qint64 Pas = 4096;

private:
    bool m_arrete = false;
};

// The column chooser's answer: row k - 1 of its list stands for column k; Check1 "Selection
// uniquement", Check2 "Voir le resultat", Check3 "Numéroter". The defaults are the chooser's
// start states (every row selected is up to the caller, which knows the column count).
struct ChoixExport
{
    QList<bool> lignes;
    bool check1 = false;
    bool check2 = true;
    bool check3 = true;
};

struct DemandeExport
{
    const KvlListModel *liste = nullptr;
    QString nom;              // the category's file name, "" when never saved
    QString dossierTravail;   // the category's working folder (pictures), ending with "/"
    std::vector<bool> colonnes;   // colonnes[k - 1]: column k is exported
    bool selectionUniquement = false;
    bool numeroter = true;
    bool voirResultat = true;
    QString chemin;           // the output file, as entered in the save dialog
    QString titreFichier;     // its file-name part
    QString dossier;          // chemin less titreFichier: the output folder, ending with "/"
    QString siteWeb;          // the product's web site, linked from the picture page's footer
    // Where the picture page records what it adds beside the page, so that a failed export can
    // take it away again (EcrireExport sets it for the write).
    AjoutsImages *ajouts = nullptr;
    // Told how far the writing is; null: nobody watches.
    SuiviExport *suivi = nullptr;

    // Reads the category (list, name, working folder); every column chosen, start options.
    static DemandeExport pourCategorie(const KvlClass &category);
    // Takes the chooser's rows and boxes in.
    void appliquer(const ChoixExport &choix);
    // Sets chemin, and titreFichier and dossier from it.
    void setChemin(const QString &path);

    // M: every entry of the list, whatever the selected-only flag says (titles show it).
    int total() const;
    int nombreColonnes() const;
    // The exported entries' 1-based positions in list order: all, or the selected ones. Each
    // position is also the row's number when numbering is on.
    QList<int> lignes() const;
    // The chosen columns' 1-based positions, in column order.
    QList<int> colonnesChoisies() const;
    bool estChoisie(int k) const;
    // Column k's header text; value k of entry i (the entry's text for k = 1).
    QString entete(int k) const;
    QString valeur(int i, int k) const;
    // The entry's picture file name, relative to the working folder ("" for none).
    QString image(int i) const;

    // f(k, value) for each chosen column k of entry i, in column order, without a QString per
    // cell: the value is a QLatin1StringView or a QStringView that lasts for the call; a cell
    // the entry does not hold comes empty.
    template <class F>
    void cellules(int i, F &&f) const
    {
        const int n = nombreColonnes();
        int vues = 0;
        liste->forEachCell(i, [&](int col, auto v) {
            vues = col + 1;
            if (col < n && estChoisie(col + 1)) f(col + 1, v);
        });
        for (int k = vues + 1; k <= n; ++k)
            if (estChoisie(k)) f(k, QLatin1StringView());
    }
    // Whether the writing goes on after `faites` of `total` entries (see SuiviExport).
    bool avancer(qint64 faites, qint64 total) const { return !suivi || suivi->avancer(faites, total); }
};
