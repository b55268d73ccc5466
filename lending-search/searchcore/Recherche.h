#pragma once
// Matching a search text against a category's entries, without widgets.
//
// An entry is read in the table file's line form: its cells up to the column count (missing ones
// empty), then its picture name, joined by "|", each value made safe as the table writes it
// (CaractereSur). Letter case is ignored by simple case folding, accented letters included
// ("é" finds "É"), but accents are not: "e" does not find "é".
#include <QString>

#include <functional>
#include <string>
#include <vector>

class KvlListModel;

namespace Recherche {

// What is searched for: the text as typed, and where.
struct Critere
{
    QString texte;
    // Every column searched: the whole line matches, "|" separators and picture name included.
    bool toutesColonnes = true;
    // One flag per column, 0-based; read only when toutesColonnes is false.
    std::vector<bool> colonnes;

    // Every column of a category of n columns, as when the window opens.
    void toutes(int n);
    // The chooser's answer: the flags as chosen; the whole line again when every one is set.
    void choisir(const std::vector<bool> &choix);
};

// One search text folded once, tried against entries one after another.
class Correspondance
{
public:
    Correspondance(const Critere &critere, int nbColonnes);
    // Whether the entry at pos (1-based) of the list contains the text. An empty text matches
    // nothing.
    bool trouve(const KvlListModel &liste, int pos);

private:
    bool contient() const;
    const Critere &m_critere;
    int m_nbColonnes;
    std::u16string m_motif;    // folded
    std::u16string m_tampon;   // folded line or cell under test
};

// How many threads share out a job of that many items: one below the threshold, else one per
// core.
size_t FilsPour(size_t travaux, size_t seuil);
// Runs travail(0) .. travail(parts - 1), each on a thread of its own but the first, which runs
// on the caller's; returns when all have ended.
void Repartir(size_t parts, const std::function<void(size_t)> &travail);

// Matches every entry of the list: one flag per entry, in list order. A big list is shared out
// among a few threads, which only read it.
std::vector<char> Trouver(const KvlListModel &liste, const Critere &critere, int nbColonnes);

// Message msg91 filled in one pass: "%1" becomes the search text and "%2" the count, so a text
// that itself holds "%2" is shown as typed.
QString TexteTrouve(const QString &modele, const QString &texte, int nombre);

} // namespace Recherche
