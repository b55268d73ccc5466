#include "CategoryListView.h"

#include "IconRegistry.h"
#include "KvlListModel.h"
#include "LargeurTextes.h"
#include "Twips.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QItemSelection>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------- view

namespace {

// Paints a row's cells from the list's own Selected flags, the grid lines when the list asks
// for them, and the current entry's focus as a dotted frame around the row with no fill, so
// that a current entry that is not selected never looks selected.
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(CategoryListView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const KvlListModel *l = m_view->list();
        const int pos = l ? m_view->adapter()->entree(index.row()) : 0;
        const bool selected = l && pos >= 1 && pos <= l->count() && l->isSelected(pos);
        QStyleOptionViewItem opt(option);
        opt.state.setFlag(QStyle::State_Selected, selected);
        opt.state.setFlag(QStyle::State_HasFocus, false);
        QStyledItemDelegate::paint(painter, opt, index);
        const bool grid = m_view->gridLines();
        const bool focus = m_view->hasFocus() && m_view->currentIndex().row() == index.row();
        if (!grid && !focus) return;
        painter->save();
        const QRect r = opt.rect.adjusted(0, 0, -1, -1);
        if (grid) {
            painter->setPen(opt.palette.color(QPalette::Mid));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        if (focus) {
            QPen pen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            if (index.column() == 0) painter->drawLine(r.topLeft(), r.bottomLeft());
            if (index.column() == index.model()->columnCount() - 1) painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }

    // Every row as high as one with an icon, whether its entry has one or not (entries that a
    // plug-in brings have none): the view takes one row's height for all of them.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.decorationSize = m_view->iconSize();
        const QWidget *w = opt.widget ? opt.widget : m_view;
        s.setHeight(qMax(s.height(), w->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).height()));
        return s;
    }

private:
    CategoryListView *m_view;
};

// A column's sort arrow is the style's own sort indicator, drawn where and as the style draws
// it; any column whose header has an arrow shows it (a file may give several).
class CategoryHeader : public QHeaderView
{
public:
    explicit CategoryHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const QVariant order = model() ? model()->headerData(logicalIndex, orientation(), KvlTableAdapter::SortArrowRole)
                                       : QVariant();
        // As a plain header maps them: ascending shows the style's "down" arrow.
        option->sortIndicator = !order.isValid()                        ? QStyleOptionHeader::None
                                : order.toInt() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                        : QStyleOptionHeader::SortUp;
    }
};

} // namespace

CategoryListView::CategoryListView(QWidget *parent) : QAbstractItemView(parent)
{
    m_header = new CategoryHeader(this);
    // The fixed look of the report view: full-row selection of several rows, headers shown,
    // selection kept visible, rows scrolled one at a time.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(IconRegistry::SmallSize, IconRegistry::SmallSize));
    installerAccessibilite();
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    m_header->setSectionsClickable(true);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setMinimumSectionSize(0);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every title keeps room for an arrow, as in a sorting list; the arrows are the columns' own.
    m_header->setSortIndicatorShown(true);
    setItemDelegate(new RowDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    connect(m_header, &QHeaderView::sectionResized, this, &CategoryListView::headerResized);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) { emit columnClicked(section + 1); });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &CategoryListView::resizeColumnToContents);
    // The columns' extent sets the horizontal scroll range and moves the cells. A new column set
    // lays the header out at once; widths are laid out once after a run of them (a category of
    // many columns sets every width in turn).
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionResized, this, &CategoryListView::scheduleDelayedItemsLayout);
    connect(this, &QAbstractItemView::iconSizeChanged, this, [this] {
        m_rowHeight = -1;
        updateGeometries();
    });
}

int CategoryListView::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void CategoryListView::setColumnWidth(int column, int width)
{
    m_header->resizeSection(column, width);
}

int CategoryListView::rowHeight() const
{
    if (m_rowHeight >= 0) return m_rowHeight;
    const QAbstractItemModel *m = model();
    if (!m || m->rowCount(rootIndex()) == 0 || m->columnCount(rootIndex()) == 0) return 0;
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    int h = 0;
    for (int c = 0; c < m->columnCount(rootIndex()); ++c) {
        const QModelIndex cell = m->index(0, c, rootIndex());
        h = qMax(h, itemDelegateForIndex(cell)->sizeHint(opt, cell).height());
    }
    m_rowHeight = h;
    return h;
}

int CategoryListView::visibleRows() const
{
    const int h = rowHeight();
    return h > 0 ? qMax(1, viewport()->height() / h) : 1;
}

void CategoryListView::setModel(QAbstractItemModel *model)
{
    m_rowHeight = -1;
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
}

void CategoryListView::reset()
{
    m_rowHeight = -1;
    QAbstractItemView::reset();
}

void CategoryListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (start == 0) m_rowHeight = -1;
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void CategoryListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (start == 0) m_rowHeight = -1;
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

void CategoryListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_rowHeight = -1;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void CategoryListView::updateGeometries()
{
    if (m_laying) return;
    m_laying = true;
    // The header above the viewport, as high as it asks.
    if (m_header->isHidden()) {
        setViewportMargins(0, 0, 0, 0);
    } else {
        const int h = qBound(m_header->minimumHeight(), m_header->sizeHint().height(), m_header->maximumHeight());
        setViewportMargins(0, h, 0, 0);
        const QRect vg = viewport()->geometry();
        m_header->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
    }
    // Rows scroll one at a time, and the last row can come up to the bottom of the viewport.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int page = visibleRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, qMax(0, rows - page));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(qMax(1, fontMetrics().averageCharWidth() * 2));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, qMax(0, m_header->length() - width));
    m_header->setOffset(horizontalScrollBar()->value());
    m_laying = false;
    QAbstractItemView::updateGeometries();
}

void CategoryListView::scrollContentsBy(int dx, int)
{
    if (dx != 0) m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

int CategoryListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int CategoryListView::verticalOffset() const
{
    return verticalScrollBar()->value() * rowHeight();
}

bool CategoryListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

QRect CategoryListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || m_header->isSectionHidden(index.column())) return QRect();
    const int h = rowHeight();
    return QRect(m_header->sectionViewportPosition(index.column()), (index.row() - verticalScrollBar()->value()) * h,
                 m_header->sectionSize(index.column()), h);
}

QModelIndex CategoryListView::indexAt(const QPoint &point) const
{
    // Points above or below the viewport find the rows scrolled out of sight there (a keyboard
    // selection spans from one of those).
    const int h = rowHeight();
    if (!model() || h <= 0) return QModelIndex();
    const qint64 y = qint64(verticalScrollBar()->value()) * h + point.y();
    const qint64 row = y < 0 ? -1 : y / h;
    const int column = m_header->logicalIndexAt(point.x());
    if (row < 0 || row >= model()->rowCount(rootIndex()) || column < 0) return QModelIndex();
    return model()->index(int(row), column, rootIndex());
}

void CategoryListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model()) return;
    // Rows or columns changed just now: the scroll ranges first, as the delayed layout would set
    // them.
    const int rows = model()->rowCount(rootIndex());
    if (verticalScrollBar()->maximum() != qMax(0, rows - visibleRows()) ||
        horizontalScrollBar()->maximum() != qMax(0, m_header->length() - viewport()->width()))
        updateGeometries();
    const int row = index.row();
    const int top = verticalScrollBar()->value();
    const int page = visibleRows();
    switch (hint) {
    case PositionAtTop: verticalScrollBar()->setValue(row); break;
    case PositionAtBottom: verticalScrollBar()->setValue(row - page + 1); break;
    case PositionAtCenter: verticalScrollBar()->setValue(row - page / 2); break;
    case EnsureVisible:
        if (row < top) verticalScrollBar()->setValue(row);
        else if (row >= top + page) verticalScrollBar()->setValue(row - page + 1);
        break;
    }
    // The cell's column into view too, unless it is there already.
    const int width = viewport()->width();
    const int x = m_header->sectionPosition(index.column());
    const int w = m_header->sectionSize(index.column());
    const int offset = m_header->offset();
    if (hint == PositionAtCenter) horizontalScrollBar()->setValue(x - (width - w) / 2);
    else if (x - offset < 0 || w > width) horizontalScrollBar()->setValue(x);
    else if (x - offset + w > width) horizontalScrollBar()->setValue(x - width + w);
}

QModelIndex CategoryListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    if (rows == 0 || m->columnCount(rootIndex()) == 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return m->index(0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= visibleRows(); break;
    case MovePageDown: row += visibleRows(); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    case MoveLeft:
    case MoveRight: {
        // Whole rows are selected: left and right scroll the columns.
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    }
    return m->index(qBound(0, row, rows - 1), current.column(), rootIndex());
}

void CategoryListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QAbstractItemModel *m = model();
    if (!m || !selectionModel() || rect.isNull()) return;
    const int rows = m->rowCount(rootIndex());
    const int columns = m->columnCount(rootIndex());
    const QRect r = rect.normalized();
    const QModelIndex top = indexAt(QPoint(r.left(), r.top()));
    const QModelIndex bottom = indexAt(QPoint(r.right(), r.bottom()));
    if (!top.isValid() && !bottom.isValid()) {
        if (command & QItemSelectionModel::Clear) selectionModel()->clear();
        return;
    }
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    selectionModel()->select(QItemSelection(m->index(first, 0, rootIndex()), m->index(last, columns - 1, rootIndex())),
                             command);
}

int CategoryListView::sizeHintForColumn(int column) const
{
    const QAbstractItemModel *m = model();
    if (!m || column < 0 || column >= m->columnCount(rootIndex())) return -1;
    return largeursContenu({column}).front();
}

std::vector<int> CategoryListView::largeursContenu(const std::vector<int> &columns) const
{
    std::vector<int> widths(columns.size(), 0);
    const KvlListModel *l = list();
    const QAbstractItemModel *m = model();
    if (!l || !m || l->count() == 0) return widths;
    ensurePolished();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    // The room an icon takes beside the first column's text, as the style lays it out.
    QStyleOptionViewItem texte(opt);
    texte.features = QStyleOptionViewItem::HasDisplay;
    texte.text = QStringLiteral("x");
    QStyleOptionViewItem avecIcone(texte);
    avecIcone.features |= QStyleOptionViewItem::HasDecoration;
    avecIcone.decorationSize = iconSize();
    const int icone = style()->sizeFromContents(QStyle::CT_ItemViewItem, &avecIcone, QSize(), this).width() -
                      style()->sizeFromContents(QStyle::CT_ItemViewItem, &texte, QSize(), this).width();
    // Every entry's text weighed, then the delegate asked about the widest few alone.
    const std::vector<std::vector<int>> widest = TextesLesPlusLarges(*l, font(), columns, qMax(0, icone));
    for (size_t i = 0; i < columns.size(); ++i) {
        std::vector<int> rows = widest[i];
        if (rows.empty()) rows.push_back(1);   // a column of empty cells
        for (int pos : rows) {
            // An entry the filter hides has no row: the first row stands for it.
            const QModelIndex cell = m->index(qMax(0, m_adapter->ligne(pos)), columns[i], rootIndex());
            if (!cell.isValid()) continue;
            widths[i] = qMax(widths[i], itemDelegateForIndex(cell)->sizeHint(opt, cell).width());
        }
    }
    return widths;
}

void CategoryListView::resizeColumnToContents(int column)
{
    if (!model() || column < 0 || column >= m_header->count()) return;
    // As a tree view fits a column: its widest cell, or its title when that is wider.
    const int title = m_header->isHidden() ? 0 : m_header->sectionSizeHint(column);
    m_header->resizeSection(column, qMax(sizeHintForColumn(column), title));
}

KvlListModel *CategoryListView::list() const
{
    return m_adapter ? m_adapter->list() : nullptr;
}

void CategoryListView::setList(KvlListModel *list)
{
    if (m_adapter) {
        if (KvlListModel *old = m_adapter->list()) disconnect(old, nullptr, this, nullptr);
        QItemSelectionModel *sm = selectionModel();
        setModel(nullptr);
        delete sm;
        delete m_adapter;
        m_adapter = nullptr;
    }
    if (!list) return;
    m_adapter = new KvlTableAdapter(list, this);
    QItemSelectionModel *old = selectionModel();
    setModel(m_adapter);
    delete old;
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CategoryListView::viewSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CategoryListView::viewCurrentChanged);
    // During a reset the view's current index is gone; the list keeps the entry's own.
    connect(m_adapter, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    // The header paints each section asking whether its whole column is selected, a walk of
    // every row; it gets a selection of its own that stays empty.
    header()->setSelectionModel(new QItemSelectionModel(m_adapter, m_adapter));
    // Connected after the selection model's own handlers, so that the flags are put back on a
    // selection that the reset has just cleared.
    connect(m_adapter, &QAbstractItemModel::modelReset, this, [this] {
        m_syncing = false;
        restoreSelection();
    });
    connect(m_adapter, &KvlTableAdapter::columnsReset, this, &CategoryListView::applyColumnWidths);
    connect(m_adapter, &KvlTableAdapter::columnHeaderChanged, this, &CategoryListView::applyColumnWidth);
    connect(list, &KvlListModel::selectionChanged, this, &CategoryListView::listSelectionChanged);
    connect(list, &KvlListModel::selectionReset, this, &CategoryListView::restoreSelection);
    connect(list, &KvlListModel::ensureVisibleRequested, this, [this](int pos) {
        const int row = m_adapter->ligne(pos);
        if (row < 0) return;
        const QModelIndex i = m_adapter->index(row, 0);
        if (!i.isValid()) return;
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        scrollTo(i);
    });
    applyColumnWidths();
    restoreSelection();
}

void CategoryListView::setGridLines(bool on)
{
    if (KvlListModel *l = list()) l->GridLines = on;
    viewport()->update();
}

bool CategoryListView::gridLines() const
{
    const KvlListModel *l = list();
    return l && l->GridLines;
}

void CategoryListView::applyColumnWidths()
{
    const KvlListModel *l = list();
    if (!l) return;
    // With its updates off the header only stores each size: it does not work out the
    // positions and the region to repaint for every column (quadratic in the columns).
    const bool updates = header()->updatesEnabled();
    header()->setUpdatesEnabled(false);
    for (int c = 0; c < l->columnCount(); ++c) applyColumnWidth(c);
    header()->setUpdatesEnabled(updates);
    header()->viewport()->update();
}

void CategoryListView::applyColumnWidth(int section)
{
    const KvlListModel *l = list();
    if (!l || section < 0 || section >= l->columnCount()) return;
    const int px = qMax(0, Twips::toPixelsX(l->column(section + 1).Width, this));
    if (header()->sectionSize(section) == px) return;
    const bool was = m_syncing;
    m_syncing = true;
    header()->resizeSection(section, px);
    m_syncing = was;
}

void CategoryListView::headerResized(int section, int, int newSize)
{
    KvlListModel *l = list();
    if (m_syncing || !l || section < 0 || section >= l->columnCount()) return;
    // The user dragged a column edge: the width in twips belongs to the category.
    const bool was = m_syncing;
    m_syncing = true;
    l->setColumnWidth(section + 1, float(Twips::fromPixelsX(newSize, this)));
    m_syncing = was;
}

void CategoryListView::selectAll()
{
    const int rows = m_adapter ? m_adapter->rowCount() : 0;
    const int cols = m_adapter ? m_adapter->columnCount() : 0;
    if (rows == 0 || cols == 0 || selectionMode() == SingleSelection || selectionMode() == NoSelection) {
        QAbstractItemView::selectAll();
        return;
    }
    selectionModel()->select(QItemSelection(m_adapter->index(0, 0), m_adapter->index(rows - 1, cols - 1)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CategoryListView::paintEvent(QPaintEvent *event)
{
    const int h = rowHeight();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (h > 0 && rows > 0 && m_header->count() > 0) {
        QPainter painter(viewport());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int top = verticalScrollBar()->value();
        const QRect area = event->rect();
        const int first = top + qMax(0, area.top()) / h;
        const int last = qMin(rows - 1, top + qMax(0, area.bottom()) / h);
        for (int row = first; row <= last; ++row) {
            option.rect = QRect(0, (row - top) * h, viewport()->width(), h);
            paintRow(&painter, option, row);
        }
    }
    static const int awaited = qEnvironmentVariableIsSet("KVL_BENCH_SHOWN")
                                   ? qEnvironmentVariableIntValue("KVL_BENCH_SHOWN") : -1;
    if (awaited < 0 || !list() || list()->count() < awaited) return;
    // With the process's peak resident memory so far, in KiB.
    long peak = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
        std::fclose(status);
    }
    std::printf("shown peak=%ld\n", peak);
    std::fflush(stdout);
    ::_exit(0);
}

// The row's visible cells through the delegate, which takes the selection from the list's flags.
void CategoryListView::paintRow(QPainter *painter, const QStyleOptionViewItem &option, int row) const
{
    const QHeaderView *h = m_header;
    const int count = h->count();
    int left = h->visualIndexAt(0);
    int right = h->visualIndexAt(viewport()->width() - 1);
    if (left < 0) left = 0;
    if (right < 0) right = count - 1;
    QStyleOptionViewItem opt = option;
    opt.showDecorationSelected = true;   // whole rows are selected
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.palette.setCurrentColorGroup((opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive);
    for (int v = left; v <= right; ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical)) continue;
        const QModelIndex cell = model()->index(row, logical, rootIndex());
        opt.rect = QRect(h->sectionViewportPosition(logical), option.rect.y(), h->sectionSize(logical), option.rect.height());
        opt.viewItemPosition = count == 1 ? QStyleOptionViewItem::OnlyOne
                               : v == 0   ? QStyleOptionViewItem::Beginning
                               : v == count - 1 ? QStyleOptionViewItem::End
                                               : QStyleOptionViewItem::Middle;
        itemDelegateForIndex(cell)->paint(painter, opt, cell);
    }
}

QRegion CategoryListView::visualRegionForSelection(const QItemSelection &selection) const
{
    return selection.isEmpty() ? QRegion() : QRegion(viewport()->rect());
}

#include "moc_CategoryListView.cpp"
