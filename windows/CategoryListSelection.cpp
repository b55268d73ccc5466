// The category list's selection, kept in the list's flags and mirrored in the view both ways,
// and the drag and drop of entries.
#include "CategoryListView.h"

#include "KvlListModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelection>
#include <QMimeData>

// ---------------------------------------------------------------- selection

namespace {

qint64 rowsIn(const QItemSelection &s)
{
    qint64 rows = 0;
    for (const QItemSelectionRange &r : s) rows += r.bottom() - r.top() + 1;
    return rows;
}

void setRows(const KvlTableAdapter *a, KvlListModel *l, const QItemSelection &s, bool on)
{
    for (const QItemSelectionRange &r : s)
        for (int row = r.top(); row <= r.bottom(); ++row) l->setSelected(a->entree(row), on);
}

} // namespace

void CategoryListView::viewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    KvlListModel *l = list();
    if (m_syncing || !l) return;
    m_syncing = true;
    // Small changes (a click, a few rows) go entry by entry; a large one (select all, a click
    // after select all, a long shift-click) is rebuilt from the view's whole selection, which
    // is a handful of ranges.
    constexpr qint64 kSmall = 4096;
    if (rowsIn(selected) + rowsIn(deselected) <= kSmall) {
        setRows(m_adapter, l, deselected, false);
        setRows(m_adapter, l, selected, true);
    } else if (m_adapter->filtre()) {
        // Only the rows shown can be selected: the entries the filter hides stay as they are
        // (never selected while it is on).
        const QItemSelection all = selectionModel()->selection();
        std::vector<bool> on(m_adapter->lignes().size(), false);
        for (const QItemSelectionRange &r : all)
            for (int row = r.top(); row <= r.bottom(); ++row) on[size_t(row)] = true;
        for (size_t row = 0; row < on.size(); ++row) {
            const int pos = m_adapter->entree(int(row));
            if (l->isSelected(pos) != on[row]) l->setSelected(pos, on[row]);
        }
    } else {
        const QItemSelection all = selectionModel()->selection();
        const qint64 total = rowsIn(all);
        const int n = l->count();
        if (total >= n) {
            l->selectAll(true);
        } else if (total <= n / 2) {
            l->selectAll(false);
            setRows(m_adapter, l, all, true);
        } else {
            // Mostly selected: select everything, then clear the gaps between the ranges.
            std::vector<bool> on(size_t(n), false);
            for (const QItemSelectionRange &r : all)
                for (int row = r.top(); row <= r.bottom(); ++row) on[size_t(row)] = true;
            l->selectAll(true);
            for (int row = 0; row < n; ++row)
                if (!on[size_t(row)]) l->setSelected(row + 1, false);
        }
    }
    m_syncing = false;
}

void CategoryListView::viewCurrentChanged(const QModelIndex &current)
{
    KvlListModel *l = list();
    if (m_syncing || !l) return;
    l->setCurrent(current.isValid() ? m_adapter->entree(current.row()) : 0);
}

void CategoryListView::listSelectionChanged(int pos, bool sel)
{
    if (m_syncing || !m_adapter) return;
    const int row = m_adapter->ligne(pos);
    if (row < 0) return;
    m_syncing = true;
    selectionModel()->select(m_adapter->index(row, 0),
                             (sel ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
    m_syncing = false;
}

void CategoryListView::restoreSelection()
{
    KvlListModel *l = list();
    if (m_syncing || !l) return;
    m_syncing = true;
    const int n = m_adapter->rowCount();
    const int cols = qMax(1, m_adapter->columnCount());
    const int sel = l->selectedCount();
    QItemSelection s;
    if (n > 0 && sel == l->count()) {
        s.select(m_adapter->index(0, 0), m_adapter->index(n - 1, cols - 1));
    } else if (sel > 0) {
        // Only a partial selection needs the walk; all and none are one step.
        int start = -1;
        for (int row = 0; row <= n; ++row) {
            const bool on = row < n && l->isSelected(m_adapter->entree(row));
            if (on && start < 0) start = row;
            if (!on && start >= 0) {
                s.select(m_adapter->index(start, 0), m_adapter->index(row - 1, cols - 1));
                start = -1;
            }
        }
    }
    // The ranges already span every column: no Rows flag, whose expansion merges range by range
    // (quadratic in the number of ranges of a scattered selection).
    if (m_adapter->columnCount() > 0 || s.isEmpty()) selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
    const int current = m_adapter->ligne(l->current());
    if (current >= 0 && current < n && m_adapter->columnCount() > 0 &&
        selectionModel()->currentIndex().row() != current)
        selectionModel()->setCurrentIndex(m_adapter->index(current, 0), QItemSelectionModel::NoUpdate);
    m_syncing = false;
    viewport()->update();
}

// ---------------------------------------------------------------- drag and drop

void CategoryListView::startDrag(Qt::DropActions)
{
    QMimeData *data = surDebutGlisser ? surDebutGlisser() : nullptr;
    if (!data) return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (surFinGlisser) surFinGlisser();
}

namespace {

// Any text is taken, as a copy; the window decides what it means.
bool accepteTexte(QDropEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasText()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void CategoryListView::dragEnterEvent(QDragEnterEvent *event)
{
    accepteTexte(event);
}

void CategoryListView::dragMoveEvent(QDragMoveEvent *event)
{
    accepteTexte(event);
}

void CategoryListView::dropEvent(QDropEvent *event)
{
    if (accepteTexte(event) && surDepot) surDepot(event->mimeData());
}
