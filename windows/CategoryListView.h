#pragma once
// The category list as the user sees it: a table adapter over the category's list model and the
// tree view that shows it. The adapter holds no copy of the entries; it answers from the model
// and turns the model's change signals into the view's. Selection is kept in the model's
// Selected flags and mirrored in the view both ways, without walking every entry per event;
// rows are painted from the flags, so a repaint never searches the view's selection ranges.
// The current entry is the model's too, so that it follows its entry through a sort.
#include "KvlListModel.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTreeView>
#include <functional>

class QItemSelection;
class QMimeData;
class QWidget;

class KvlTableAdapter : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KvlTableAdapter(KvlListModel *list, QObject *parent = nullptr);
    // Header data: the column's sort arrow ("down"/"up" picture), drawn above the text by the
    // header rather than beside it, so that it never takes the text's room.
    static constexpr int SortArrowRole = Qt::UserRole + 1;

    KvlListModel *list() const { return m_list; }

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
    QPointer<KvlListModel> m_list;
    int m_columns = 0;   // columns as last announced to the view
};

class CategoryListView : public QTreeView
{
    Q_OBJECT
public:
    explicit CategoryListView(QWidget *parent = nullptr);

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

protected:
    // A selection change repaints the visible rows; the tree view's own region walks the rows
    // between the range's ends, which at a million entries costs a stutter per click.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    // Paints the row's visible cells through the delegate, which takes the selection from the
    // list's flags: the tree view's own row painting asks its selection ranges about every cell.
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Under KVL_BENCH_SHOWN=<entries> (set by the launch benchmark only), the first paint of a
    // list holding at least that many entries prints "shown" and ends the process.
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
    KvlTableAdapter *m_adapter = nullptr;
    bool m_syncing = false;   // true while one side of the selection follows the other
};
