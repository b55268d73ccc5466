#pragma once
// The column tools over a category's list: merge two columns, split one column in two at a
// separator, duplicate a column. The dialogs frmFusionner and frmSeparerEn2 collect the choices,
// run the checks below and call these; the work itself needs no widget.
//
// Columns are 1-based. Every pass is one walk over the entries, linear in their number. The lent,
// dependent and sort columns keep naming the same columns afterwards (an index that names no
// column counts as none); the pass marks the category modified.
#include <QString>
#include <functional>

class KvlClass;
class KvlListModel;

namespace ColumnOps {

// Called with the number of entries done: once at the end of a pass, which takes well under a
// second even at a million entries.
using Progression = std::function<void(int done)>;

// Separator offered when none was stored yet (options FusionnerCol and SeparerEn2).
inline const QString &separateurParDefaut()
{
    static const QString s = QStringLiteral("_-_");
    return s;
}

// The lent, dependent and sort columns follow one change of the column set: column `retiree`
// removed (0: none), then a column inserted at `inseree` (0: none); `countAvant` columns before.
// The lent or dependent column removed leaves none; the sort column removed turns sorting off
// (sort column 1) and the entries keep their order.
void SuivreColonnes(KvlClass &category, int countAvant, int retiree, int inseree);

// Checks of the merge, in their order. The texts are those shown by the two column lists (a null
// text when nothing is chosen). Returns 0 when the merge may run, else the message number:
// 15 a text names no column, 16 the same name twice, 221 either is the lent column (it cannot be
// merged), 17 a "|" in the separator, 18 an empty separator (a question: the merge runs only
// when the user says Yes).
int VerifierFusion(const KvlListModel &lv, const QString &premiere, const QString &seconde, const QString &sep);

// Checks of the split (dupliquer false) and of the duplication, in their order: 19 no column
// chosen, 20 the text names no column, 563 split only: the lent column (it is not split), 21 no
// new name, 68 or 120 a new name holding "|" or a line break (the table file could not keep it,
// RefusTexteTable), 562 the lent column's name (ColonnePretee::NomReserve), 5 a column already
// bears the new name, case ignored (as the column editor compares), 22 split only: an empty
// separator. Texts may name a column as stored or as shown.
// 0 when it may run.
int VerifierSeparation(const KvlListModel &lv, const QString &colonne, const QString &nom, const QString &sep,
                       bool dupliquer);

// Appends column S's cell to column D's (D, then sep, then S, even when a cell is empty) in every
// entry, then removes column S with its header. The lent and dependent columns follow; removing
// one of them leaves none. Removing the sort column turns sorting off (sort column 1).
void FusionnerCol(KvlClass &category, int D, int S, const QString &sep, const Progression &progression = {});

// Halves column K's width, inserts after it a column `nom` of that width, and moves into it what
// follows the first occurrence of sep (exact, case-sensitive) in each entry's cell K; a cell
// without sep stays whole and its new cell is empty.
void SeparerEn2(KvlClass &category, int K, const QString &nom, const QString &sep,
                const Progression &progression = {});

// Inserts after column K a column `nom` of the same width holding a copy of every cell K.
void DupliquerCol(KvlClass &category, int K, const QString &nom, const Progression &progression = {});

} // namespace ColumnOps
