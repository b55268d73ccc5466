/*
 * Presents a list model of 1-based entry positions as a flat Qt table of 0-based rows, optionally
 * restricted to a sorted subset of positions (the filter). The list's signals are turned into row
 * insertions, removals, data changes and full resets. While filtered, m_rows holds the shown
 * positions in ascending order. Each "about to" handler stores where the change lands
 * (m_insertion, m_retraitDebut, m_retraitFin), and its matching "done" handler reads those values,
 * so the two must arrive in pairs.
 */
#include "CategoryListView.h"
#include "ColonnePretee.h"

#include "IconRegistry.h"
#include "KvlListModel.h"

#include <algorithm>

// ---------------------------------------------------------------- adapter

KvlTableAdapter::KvlTableAdapter(KvlListModel *list, QObject *parent) : QAbstractTableModel(parent), m_list(list)
{
    m_columns = list->columnCount();
    // Structural changes of the column set shift every cell: the view starts afresh.
    const auto begin = [this] { beginResetModel(); };
    const auto end = [this] {
        // The count is read again before the reset ends, so views that query columns afterwards
        // get the new set.
        m_columns = m_list->columnCount();
        finReinitialisation();
        emit columnsReset();
    };
    connect(list, &KvlListModel::aboutToReset, this, begin);
    connect(list, &KvlListModel::resetDone, this, end);
    connect(list, &KvlListModel::columnsAboutToChange, this, begin);
    connect(list, &KvlListModel::columnsChanged, this, end);
    // While filtered, entries added are shown where they go among the rows, and the rows of the
    // entries that follow them move on.
    connect(list, &KvlListModel::entriesAboutToBeInserted, this, [this](int first, int last) {
        if (!m_filtre) {
            // Unfiltered rows are positions minus one: entries 3..4 become rows 2..3.
            beginInsertRows(QModelIndex(), first - 1, last - 1);
            return;
        }
        // New entries are shown even if the filter would not pick them. For example, with m_rows
        // {2,5,9}, inserting 5..6 gives m_insertion 1 and rows 1..2 announced.
        m_insertion = int(std::lower_bound(m_rows.begin(), m_rows.end(), first) - m_rows.begin());
        beginInsertRows(QModelIndex(), m_insertion, m_insertion + last - first);
    });
    connect(list, &KvlListModel::entriesInserted, this, [this](int first, int last) {
        if (m_filtre) {
            const int k = last - first + 1;
            // Later positions move up by k before the new ones go in: {2,5,9} becomes {2,7,11},
            // then {2,5,6,7,11}.
            for (size_t r = size_t(m_insertion); r < m_rows.size(); ++r) m_rows[r] += k;
            std::vector<int> nouvelles(static_cast<size_t>(k));
            for (int i = 0; i < k; ++i) nouvelles[size_t(i)] = first + i;
            m_rows.insert(m_rows.begin() + m_insertion, nouvelles.begin(), nouvelles.end());
        }
        endInsertRows();
    });
    connect(list, &KvlListModel::entriesAboutToBeRemoved, this, [this](int first, int last) {
        if (!m_filtre) {
            beginRemoveRows(QModelIndex(), first - 1, last - 1);
            return;
        }
        m_retraitDebut = int(std::lower_bound(m_rows.begin(), m_rows.end(), first) - m_rows.begin());
        // For example, with m_rows {2,5,9}, removing 4..6 gives the range [1,2), so only row 1
        // goes. If no shown entry is in the range, no removal is announced.
        m_retraitFin = int(std::upper_bound(m_rows.begin(), m_rows.end(), last) - m_rows.begin());
        if (m_retraitFin > m_retraitDebut) beginRemoveRows(QModelIndex(), m_retraitDebut, m_retraitFin - 1);
    });
    connect(list, &KvlListModel::entriesRemoved, this, [this](int first, int last) {
        if (!m_filtre) {
            endRemoveRows();
            return;
        }
        const int k = last - first + 1;
        // Positions after the range move down even when no shown row was removed: {2,5,9} ends as
        // {2,6}.
        for (size_t r = size_t(m_retraitFin); r < m_rows.size(); ++r) m_rows[r] -= k;
        const bool lignes = m_retraitFin > m_retraitDebut;
        m_rows.erase(m_rows.begin() + m_retraitDebut, m_rows.begin() + m_retraitFin);
        // The flag is taken before the erase, and endRemoveRows is called only if beginRemoveRows
        // was.
        if (lignes) endRemoveRows();
    });
    connect(list, &KvlListModel::entryChanged, this, [this](int pos) {
        const int row = ligne(pos);
        // Hidden entries and a table without columns emit nothing.
        if (m_columns > 0 && row >= 0) emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    connect(list, &KvlListModel::headerChanged, this, [this](int pos) {
        // Header positions are 1-based, sections 0-based.
        emit headerDataChanged(Qt::Horizontal, pos - 1, pos - 1);
        emit columnHeaderChanged(pos - 1);
    });
}

void KvlTableAdapter::finReinitialisation()
{
    if (m_filtre) {
        // Without a callback to rebuild the shown positions, the filter is dropped and every entry
        // shows.
        if (surReinitialisation) {
            m_rows = surReinitialisation();
        } else {
            m_filtre = false;
            m_rows = {};
        }
    }
    endResetModel();
}

int KvlTableAdapter::ligne(int pos) const
{
    // Out-of-range positions give -1, like entries the filter hides.
    if (!m_filtre) return m_list && pos >= 1 && pos <= m_list->count() ? pos - 1 : -1;
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), pos);
    // Binary search needs m_rows ascending.
    return it != m_rows.end() && *it == pos ? int(it - m_rows.begin()) : -1;
}

void KvlTableAdapter::montrerEntrees(std::vector<int> positions)
{
    beginResetModel();
    m_filtre = true;
    // The caller supplies positions in ascending order, as ligne and the insert and remove
    // handlers rely on it.
    m_rows = std::move(positions);
    endResetModel();
}

void KvlTableAdapter::toutMontrer()
{
    if (!m_filtre) return;
    beginResetModel();
    m_filtre = false;
    m_rows = {};
    endResetModel();
}

int KvlTableAdapter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_list) return 0;
    // While filtered, the row count is the number of shown positions, not the list's size.
    return m_filtre ? int(m_rows.size()) : m_list->count();
}

int KvlTableAdapter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant KvlTableAdapter::data(const QModelIndex &index, int role) const
{
    if (!m_list || !index.isValid()) return QVariant();
    const int pos = entree(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_list->cell(pos, index.column());
    case Qt::DecorationRole:
        if (index.column() == 0) {
            const QString key = m_list->smallIconKey(pos);
            if (!key.isEmpty()) return IconRegistry::SmallIcon(key);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant KvlTableAdapter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_list || orientation != Qt::Horizontal || section < 0 || section >= m_list->columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // column takes the 1-based number of the section.
    const KvlColumn &c = m_list->column(section + 1);
    if (role == Qt::DisplayRole) return ColonnePretee::Affiche(c.Text);
    if (role == SortArrowRole) {
        // A "down" icon is reported as ascending order and "up" as descending; any other icon
        // gives no arrow.
        if (c.Icon == QLatin1String("down")) return int(Qt::AscendingOrder);
        if (c.Icon == QLatin1String("up")) return int(Qt::DescendingOrder);
    }
    return QVariant();
}

Qt::ItemFlags KvlTableAdapter::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}
