#pragma once
// The search window's result rows and the entries they lead to, without widgets.
//
// A search reads the category's list as it is now (never a file written earlier), so what is
// found is what the window shows. Each row keeps the number that names its entry in the category
// (KvlListModel::entryId), never a position or a "k" + position key: sorting the category, or
// adding or deleting entries, never makes a row lead to another entry, and a row whose entry was
// deleted leads nowhere.
#include "KvlListModel.h"
#include "Recherche.h"

#include <QString>
#include <vector>

class ResultatsRecherche
{
public:
    // The rows: the category's columns (texts and widths, without their tags); per row the
    // line's cells, the picture name as tag, "k" + the entry's ordinal in the list as key, and
    // the picture icon.
    KvlListModel &liste() { return m_liste; }
    const KvlListModel &liste() const { return m_liste; }

    // The window's opening: no row, the category's columns, first column ascending, unsorted.
    void preparer(const KvlListModel &categorie);
    // Replaces the rows by the category's entries that match, in list order; `dossier` is the
    // working folder holding the pictures (ending with "/"). Returns the number of rows.
    int rechercher(const KvlListModel &categorie, const Recherche::Critere &critere, const QString &dossier);

    // The row's tool tip: its first field, " <> ", its second (the picture name for a category
    // of one column).
    QString infoBulle(int ligne) const;
    // The category position of the entry that row (1-based) shows; 0 when it is gone.
    int entree(const KvlListModel &categorie, int ligne) const;

    // Editing from the results: the category's selection becomes the entries of the selected
    // rows (a row whose entry is gone is left out). Returns how many entries were selected.
    int transfererSelection(KvlListModel &categorie) const;
    // After the edit: every selected row takes its entry's texts again (text and sub-items; its
    // picture name and icon stay).
    void actualiserSelection(const KvlListModel &categorie);

    // A click on the header of result column pos (1-based): the sort column flips its order,
    // another column sorts ascending; later searches keep that order. No header arrow is set.
    void trierParColonne(int pos);

private:
    // Category entry ids of the selected rows, with the rows, sorted by id.
    std::vector<std::pair<quint64, int>> lignesChoisies() const;
    quint64 idEntree(int ligne) const;

    KvlListModel m_liste;
    // m_entrees[k]: the category entry of the row whose own id is m_premierId + k. Rows are made
    // in one go by a search and never added or removed otherwise, so their ids are consecutive.
    std::vector<quint64> m_entrees;
    quint64 m_premierId = 0;
};
