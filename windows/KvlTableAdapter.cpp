#include "CategoryListView.h"
#include "ColonnePretee.h"

#include "IconRegistry.h"
#include "KvlListModel.h"

// ---------------------------------------------------------------- adapter

KvlTableAdapter::KvlTableAdapter(KvlListModel *list, QObject *parent) : QAbstractTableModel(parent), m_list(list)
{
    m_columns = list->columnCount();
    // Structural changes of the column set shift every cell: the view starts afresh.
    const auto begin = [this] { beginResetModel(); };
    const auto end = [this] {
        m_columns = m_list->columnCount();
        endResetModel();
        emit columnsReset();
    };
    connect(list, &KvlListModel::aboutToReset, this, begin);
    connect(list, &KvlListModel::resetDone, this, end);
    connect(list, &KvlListModel::columnsAboutToChange, this, begin);
    connect(list, &KvlListModel::columnsChanged, this, end);
    connect(list, &KvlListModel::entriesAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first - 1, last - 1); });
    connect(list, &KvlListModel::entriesInserted, this, [this] { endInsertRows(); });
    connect(list, &KvlListModel::entriesAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first - 1, last - 1); });
    connect(list, &KvlListModel::entriesRemoved, this, [this] { endRemoveRows(); });
    connect(list, &KvlListModel::entryChanged, this, [this](int pos) {
        if (m_columns > 0) emit dataChanged(index(pos - 1, 0), index(pos - 1, m_columns - 1));
    });
    connect(list, &KvlListModel::headerChanged, this, [this](int pos) {
        emit headerDataChanged(Qt::Horizontal, pos - 1, pos - 1);
        emit columnHeaderChanged(pos - 1);
    });
}

int KvlTableAdapter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_list ? 0 : m_list->count();
}

int KvlTableAdapter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant KvlTableAdapter::data(const QModelIndex &index, int role) const
{
    if (!m_list || !index.isValid()) return QVariant();
    const int pos = index.row() + 1;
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
    const KvlColumn &c = m_list->column(section + 1);
    if (role == Qt::DisplayRole) return ColonnePretee::Affiche(c.Text);
    if (role == SortArrowRole) {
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
