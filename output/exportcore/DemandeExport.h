#pragma once
// What an export writes: the category's rows and columns as the user chose them in the column
// chooser, the options ticked there, and the output file chosen in the save dialog. Every writer
// reads the same request, so the rules on rows, columns and numbering live here once.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class KvlClass;
class KvlListModel;
struct AjoutsImages;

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
};
