#pragma once
// The category list as the user sees it: a table adapter over the category's list model and the
// tree view that shows it. The adapter holds no copy of the entries; it answers from the model
// and turns the model's change signals into the view's. Selection is kept in the model's
// Selected flags and mirrored in the view both ways, without walking every entry per event;
// rows are painted from the flags, so a repaint never searches the view's selection ranges.
// The current entry is the model's too, so that it follows its entry through a sort.
// The view keeps nothing per row: every row is as high as the first, so a row's place on the
// screen is worked out from its number (a tree view keeps an item per row, 40 bytes each).
#include "KvlListModel.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <vector>

class QHeaderView;
class QItemSelection;
class QMimeData;
class QWidget;

class KvlTableAdapter : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KvlTableAdapter(KvlListModel *list, QObject *parent = nullptr);
    // Header data: the order the column's arrow shows (Qt::SortOrder: its "down" picture is
    // ascending, "up" descending), none without an arrow.
    static constexpr int SortArrowRole = Qt::UserRole + 1;

    KvlListModel *list() const { return m_list; }

    // ---- the rows shown. Without a filter every entry is a row, in its place; with one, the
    // rows are the entries kept (rising positions), the list itself unchanged.
    bool filtre() const { return m_filtre; }
    // The entry (1-based position) shown on a row; the row (0-based) showing an entry, -1 when
    // the entry is hidden.
    int entree(int row) const { return m_filtre ? m_rows[size_t(row)] : row + 1; }
    int ligne(int pos) const;
    const std::vector<int> &lignes() const { return m_rows; }
    // Shows only these entries (rising positions), or every entry again; one reset either way.
    void montrerEntrees(std::vector<int> positions);
    void toutMontrer();
    // While filtered, a reset of the list (a sort, a replay, new columns) asks for the rows
    // afresh: the filter gives them from the list as it now is. An entry added while filtered
    // is shown; a removed one leaves its row.
    std::function<std::vector<int>()> surReinitialisation;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Column set or widths changed in the model: the view applies the widths again.
    void columnsReset();
    void columnHeaderChanged(int section);

private:
    void finReinitialisation();

    QPointer<KvlListModel> m_list;
    int m_columns = 0;   // columns as last announced to the view
    bool m_filtre = false;
    std::vector<int> m_rows;          // while filtered: the entries shown
    int m_insertion = -1;             // while filtered: the row where entries are being inserted
    int m_retraitDebut = -1, m_retraitFin = -1;   // rows of entries being removed
};

// A report view: the column header above rows of one height, scrolled one row at a time.
class CategoryListView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit CategoryListView(QWidget *parent = nullptr);

    QHeaderView *header() const { return m_header; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // The height of every row, from the first row's cells (0 while the list is empty).
    int rowHeight() const;

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    // The widest cell of the column over every row.
    int sizeHintForColumn(int column) const override;
    // The same for several columns (0-based) in one pass over the entries, as Ctrl+R fits them.
    std::vector<int> largeursContenu(const std::vector<int> &columns) const;
    void reset() override;

    // Shows a list; nullptr detaches. The list must outlive the view or be detached first.
    void setList(KvlListModel *list);
    KvlListModel *list() const;
    KvlTableAdapter *adapter() const { return m_adapter; }

    // Grid lines follow the list's GridLines setting; this sets it and repaints.
    void setGridLines(bool on);
    bool gridLines() const;

    // Column widths from the list (twips) to the header, in one pass.
    void applyColumnWidths();

    // Drag and drop of entries, provided by the window that shows the list: the dragged data
    // (nullptr: nothing to drag), the end of a drag started here, and text dropped on the list.
    std::function<QMimeData *()> surDebutGlisser;
    std::function<void()> surFinGlisser;
    std::function<void(const QMimeData *)> surDepot;

signals:
    // A click on the header of column pos (1-based).
    void columnClicked(int pos);

public slots:
    // One range for the whole list (the tree view's own walks every row).
    void selectAll() override;
    // Fits a column to its widest cell or its title (a double click on its header divider).
    void resizeColumnToContents(int column);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    // Whole rows, from the row under the rectangle's top to the one under its bottom.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    // A selection change repaints the visible rows, never a region walked row by row.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void changeEvent(QEvent *event) override;
    // Paints the visible rows' cells through the delegate, which takes the selection from the
    // list's flags. Under KVL_BENCH_SHOWN=<entries> (set by the launch benchmark only), the
    // first paint of a list holding at least that many entries prints "shown" with the peak
    // resident memory and ends the process.
    void paintEvent(QPaintEvent *event) override;
    // Entries leave as transfer text, copied only; any text may be dropped, the window decides.
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void viewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void viewCurrentChanged(const QModelIndex &current);
    void listSelectionChanged(int pos, bool selected);
    void restoreSelection();
    void headerResized(int section, int oldSize, int newSize);
    void applyColumnWidth(int section);

private:
    // Lets screen readers see the list as a table (CategoryListAccessible.cpp); once per program.
    static void installerAccessibilite();
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, int row) const;
    int visibleRows() const;   // rows that fit whole in the viewport, at least one

    QHeaderView *m_header = nullptr;
    KvlTableAdapter *m_adapter = nullptr;
    mutable int m_rowHeight = -1;   // -1: to be worked out again
    bool m_syncing = false;         // true while one side of the selection follows the other
    bool m_laying = false;          // true while the geometries are being set
};
