#pragma once
// Finding duplicates in a category: entries whose cells in the chosen columns are the same once
// case, accents, spaces and punctuation are set aside (ClefDoublon). The dialog frmDoublons
// shows the groups and hands the ticked copies to the deletion (EntryDeletion).
//
// An entry whose chosen cells are all empty (or hold only punctuation) has nothing to compare
// and belongs to no group. A missing cell of a short entry reads as empty.
#include <QStringList>
#include <vector>

class KvlListModel;

namespace Doublons {

// One group: the positions of its entries, rising (the first is the one the list shows first).
using Groupe = std::vector<int>;

// The groups of two or more entries equal on the columns `colonnes` (0-based, any order,
// repeats ignored), ordered by their first entry. Every core takes a share of the list: each
// entry's comparison form is reduced to a 128-bit mark, the shares' marks sorted and merged, and
// the runs of one mark are the groups (two different forms share a mark with a chance of about
// one in 10^38).
std::vector<Groupe> Chercher(const KvlListModel &lv, std::vector<int> colonnes);

// The first entry (its position, 0 when none) equal on every column to an entry whose values
// are `valeurs` (column 1 first; missing values read as empty). Nothing is equal to values
// that are all empty.
int EntreeEgale(const KvlListModel &lv, const QStringList &valeurs);

// The positions to tick so that each group keeps its first entry: every other one.
std::vector<int> Copies(const std::vector<Groupe> &groupes);

} // namespace Doublons
