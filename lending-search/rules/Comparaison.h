#pragma once
// The comparison of two categories on one column each, without widgets: which entries of each
// list have no counterpart in the other. Values are compared in upper case, character by
// character by character code. The categories are only read: the walk sorts copies of (value,
// position) of its own, so each list keeps its order and its sort settings, whatever collation
// the list itself sorts with.
#include <QString>
#include <functional>
#include <vector>

class KvlListModel;

namespace Comparaison {

struct Resultat
{
    // 1-based positions in the order the walk meets them: ascending compared value, equal values
    // in list order (the first ones pair up, the surplus is listed).
    std::vector<int> absentsDeListe2;   // entries of list 1 that list 2 lacks
    std::vector<int> absentsDeListe1;   // entries of list 2 that list 1 lacks
};

// The walk's progress: the current positions i + j (1-based), at most count1 + count2 + 1.
using Progression = std::function<void(qint64 valeur)>;

// Compares list 1 on its 0-based column c1 with list 2 on c2 (0 = the entry's text, k = its
// sub-item k). A cell the entry does not hold reads as empty.
Resultat Comparer(const KvlListModel &liste1, int c1, const KvlListModel &liste2, int c2,
                  const Progression &progression = {});

// Makes `resultat` a list of copies: the source's column headers (text and key, default width)
// and the entries at `positions` (text and sub-items up to the source's last column, without
// key, picture or icon), in that order.
void CopierEntrees(const KvlListModel &source, const std::vector<int> &positions, KvlListModel &resultat);

// The window's caption once a comparison completed: rows of the list of list-2 entries first.
QString Legende(int lignesListe2, int lignesListe1);
// The box that closes a comparison; empty when both result lists have rows (no box).
QString TexteResultat(int lignesListe2, int lignesListe1, const QString &chemin1, const QString &chemin2);
// The box for a category without entry: side 1 or 2.
QString TexteCategorieVide(int cote);
// The title of the printed list of list-2 entries that list 1 (at chemin1) lacks.
QString TitreImpression(const QString &chemin1);

} // namespace Comparaison
