#pragma once
// Small categories for the entry and column tests, written as text: columns by name, entries as
// "cell|cell|…" rows (a row may hold fewer cells than there are columns).
#include "KvlClass.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace EntryFixtures {

struct Category
{
    KvlListModel list;
    KvlClass kvl;
    Category() { kvl.setMyLV(&list); }
};

// Columns of 1440 twips; entries keyed "k" + position.
inline std::unique_ptr<Category> make(const QStringList &columns, const QStringList &rows)
{
    auto c = std::make_unique<Category>();
    for (const QString &name : columns) c->list.addColumn(0, QString(), name, 1440.0f);
    for (int i = 0; i < rows.size(); ++i) {
        const int pos = c->list.addEntry(0, QStringLiteral("k%1").arg(i + 1));
        c->list.setCells(pos, rows[i].split(u'|'));
    }
    return c;
}

// Every entry as "cell|cell|…", padded with empty cells to the column count.
inline QStringList rows(const KvlListModel &lv)
{
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i) {
        QStringList cells;
        for (int c = 0; c < lv.columnCount(); ++c) cells << lv.cell(i, c);
        out << cells.join(u'|');
    }
    return out;
}

inline QStringList headers(const KvlListModel &lv)
{
    QStringList out;
    for (int c = 1; c <= lv.columnCount(); ++c) out << lv.column(c).Text;
    return out;
}

// The entries' first cells, in list order.
inline QStringList texts(const KvlListModel &lv)
{
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i) out << lv.text(i);
    return out;
}

// Positions of the selected entries, in list order.
inline QList<int> selectedPositions(const KvlListModel &lv)
{
    QList<int> out;
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.isSelected(i)) out << i;
    return out;
}

} // namespace EntryFixtures
