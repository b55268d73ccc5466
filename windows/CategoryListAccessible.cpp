// What assistive technologies (screen readers) see of the category list: a table of rows and
// columns whose cells read the list itself. The view keeps nothing per row, so a cell's
// accessible object is made only when a reader asks for that cell, and kept until the rows
// change.
#include "CategoryListView.h"

#include "KvlListModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QWindow>

namespace {

class TableAccessible;

class CelluleAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // Each cell keeps only its view and its row and column, and reads the model afresh on every
    // query, so it never holds a copy of an entry's text.
    CelluleAccessible(CategoryListView *view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        // A cell outlives row changes until the table drops it, so a cell whose row is past the
        // model's current count is invalid. For example, row 10 after the list shrinks to 5 rows
        // reads as empty, with no rectangle and no state.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount() && m_column < m_view->model()->columnCount();
    }
    // A cell has no QObject of its own; it exists only as an interface registered by id in cellAt.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // Goes back through Qt's factory lookup, which fabrique answers with the view's
    // TableAccessible.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name and value kinds carry the cell's display text; every other kind is empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return QString();
        return m_view->model()->index(m_row, m_column).data().toString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid()) return QRect();
        const QRect r = m_view->visualRect(m_view->model()->index(m_row, m_column));
        // visualRect is in viewport coordinates, and readers expect screen coordinates, so the
        // corner is mapped to global.
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        s.selectable = true;
        s.selected = isSelected();
        const KvlListModel *list = m_view->list();
        // The list's current entry is mapped to its row through the adapter. An entry with no
        // shown row never matches, and focus also needs the view itself to have focus.
        s.focused = list && m_view->adapter()->ligne(list->current()) == m_row && m_view->hasFocus();
        // A cell scrolled out of the viewport, above, below or sideways, is marked invisible.
        s.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(m_view->model()->index(m_row, m_column)));
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override
    {
        const KvlListModel *list = m_view ? m_view->list() : nullptr;
        // Selection is read from the list's own flags through entree(row), not from the view's
        // selection model.
        return list && m_row < m_view->adapter()->rowCount() && list->isSelected(m_view->adapter()->entree(m_row));
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Guarded, so a cell a reader still holds after the view is destroyed sees null and turns
    // invalid.
    QPointer<CategoryListView> m_view;
    int m_row, m_column;
};

// The view's widget interface, also exposed as a table. Its children are the cells in row-major
// order, made on demand by cellAt.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TableAccessible(CategoryListView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~TableAccessible() override { oublierCellules(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        // Index to cell: with 3 columns, child 7 is row 2, column 1.
        return columns > 0 && index >= 0 && index < childCount() ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
        // The inverse of child(): row 2, column 1 with 3 columns gives 7.
        return cell ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Readers give screen coordinates, and indexAt wants viewport ones.
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // Row in the high 32 bits, column in the low, so each cell has one key; row 2, column 1
        // gives 0x0000000200000001.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
        if (const auto it = m_cellules.constFind(key); it != m_cellules.cend())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it)) return known;
        auto *cell = new CelluleAccessible(view(), row, column);
        // Qt's registry owns the cell from here; only its id is kept, for oublierCellules to
        // delete.
        m_cellules.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int columnCount() const override { return view()->model() ? view()->model()->columnCount() : 0; }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QString columnDescription(int column) const override
    {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return QString(); }

    int selectedRowCount() const override { return liste() ? liste()->selectedCount() : 0; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const KvlListModel *l = liste())
            for (int pos = l->firstSelected(); pos > 0 && pos <= l->count(); ++pos)
                if (l->isSelected(pos) && view()->adapter()->ligne(pos) >= 0) rows.append(view()->adapter()->ligne(pos));
        return rows;
    }
    // Whole rows are selected, so each selected row counts as all of its columns.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int row : selectedRows())
            for (int c = 0; c < columnCount(); ++c) cells.append(cellAt(row, c));
        return cells;
    }
    bool isRowSelected(int row) const override
    {
        return liste() && row >= 0 && row < rowCount() && liste()->isSelected(view()->adapter()->entree(row));
    }
    bool selectRow(int row) override { return choisir(row, true); }
    bool unselectRow(int row) override { return choisir(row, false); }
    // Whole rows are selected, never columns.
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // After any change of rows or columns a stored cell's row and column may name another entry,
    // so all are dropped and remade when asked.
    void modelChange(QAccessibleTableModelChangeEvent *) override { oublierCellules(); }

private:
    // widget() is the view given to the constructor.
    CategoryListView *view() const { return static_cast<CategoryListView *>(widget()); }
    KvlListModel *liste() const { return view()->list(); }
    bool choisir(int row, bool on)
    {
        // Writes the list's flags; the view's own selection follows through the list's
        // selectionChanged signal.
        if (!liste() || row < 0 || row >= rowCount()) return false;
        liste()->setSelected(view()->adapter()->entree(row), on);
        return true;
    }
    void oublierCellules()
    {
        for (QAccessible::Id id : std::as_const(m_cellules)) QAccessible::deleteAccessibleInterface(id);
        m_cellules.clear();
    }

    // cellAt is const yet fills this cache, hence mutable. It maps packed row and column keys to
    // registered ids.
    mutable QHash<quint64, QAccessible::Id> m_cellules;
};

// Qt asks each installed factory by class name. Only a CategoryListView gets a TableAccessible,
// and null leaves every other object to other factories.
QAccessibleInterface *fabrique(const QString &classname, QObject *object)
{
    if (classname == QLatin1String("CategoryListView"))
        if (auto *view = qobject_cast<CategoryListView *>(object)) return new TableAccessible(view);
    return nullptr;
}

} // namespace

void CategoryListView::installerAccessibilite()
{
    // The constructor calls this for every view, but a static local is initialised once, so the
    // factory is installed only once.
    static const bool installe = (QAccessible::installFactory(fabrique), true);
    Q_UNUSED(installe);
}
