#pragma once
// The work of the delete dialog frmSuppr without widgets: which entries it offers, the ticks and
// their counter, the dialog's own sort, and the deletion of the ticked entries with their
// pictures.
//
// A row stands for an entry by its position in the category's list. The dialog is modal and the
// category cannot change while it is open, so a position is the entry itself, whether or not the
// entry has a key (entries added by a plug-in have none) and whatever order a sort left the keys in.
#include <QString>
#include <functional>
#include <vector>

class KvlClass;
class KvlListModel;

namespace EntryDeletion {

// Deletes one picture file after the user's confirmation, as SupprimeImage does: `answer` is
// shared by every picture of one deletion (0 at first) and keeps "yes to all" (2) and "no to all"
// (4); returns true when the file was deleted.
using SupprimeImageFn = std::function<bool(const QString &path, qint16 &answer)>;

// Removes the entries at `positions` (given in the dialog's display order) in one pass. First,
// in that order, each entry's picture goes to `supprimeImage` with one shared answer, unless
// its tag is empty, is not a bare file name, or names the picture of an entry that stays.
// Changes neither the keys nor IlFautSauver.
void Supprimer(KvlClass &category, const std::vector<int> &positions, const SupprimeImageFn &supprimeImage);

// The rows of the dialog: the entries offered, their ticks and the counter.
class Liste
{
public:
    // Every row ticked, in list order; the sort goes back to "none yet" (column 0, ascending).
    void remplir(std::vector<int> positions);

    int rowCount() const { return int(m_rows.size()); }
    int position(int row) const { return m_rows[size_t(row)].position; }
    bool coche(int row) const { return m_rows[size_t(row)].coche; }
    void setCoche(int row, bool coche);
    int nbCoches() const { return m_nbCoches; }
    // "ticked / rows", as the counter label shows it.
    QString compteur() const;

    void tout();
    void rien();
    void inverser();
    // Ticks (or unticks) the given rows, e.g. the rows selected in the dialog's list.
    void cocherLignes(const std::vector<int> &rows, bool coche);

    // A click on header col0 (0-based): the same column again reverses the order, another column
    // sorts ascending; the list starts at column 0 ascending, so a first click there is descending.
    void clicEntete(const KvlListModel &lv, int col0);
    int colonneTri() const { return m_colonneTri; }
    int ordreTri() const { return m_ordreTri; }

    // Positions of the ticked rows, in display order.
    std::vector<int> cochees() const;

private:
    struct Row
    {
        int position;
        bool coche;
    };
    std::vector<Row> m_rows;
    int m_nbCoches = 0;
    int m_colonneTri = 0;
    int m_ordreTri = 0;
};

} // namespace EntryDeletion
