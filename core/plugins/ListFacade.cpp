/*
 * Exposes a category's list model to plug-ins as Qt objects reached by name. A KvlFacade per
 * category holds a ListFacade, whose column and entry collections hand out small proxies. Each
 * proxy forwards its properties to the model by position. Proxies are made on first request,
 * cached per position and owned by their collection. releaseProxies deletes them all when a
 * hand-over ends, and the sort is applied again if entries were added. Model errors reach the
 * caller as KvlListError exceptions thrown through these calls.
 */
#include "ListFacade.h"
#include "ColonnePretee.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Twips.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace {

// A position argument: missing or empty means "not given" (0); anything else must be a number.
int positionArg(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return 0;
    bool ok = false;
    // A text such as "3" converts to 3; one such as "x" fails the conversion and is refused as a
    // type mismatch.
    const int p = v.toInt(&ok);
    if (!ok) throw KvlListError(KvlListError::InvalidPosition, "Type mismatch");
    return p;
}

QString textArg(const QVariant &v)
{
    // An invalid variant becomes a null QString instead of going through a conversion.
    return v.isValid() ? v.toString() : QString();
}

} // namespace

// ---------------------------------------------------------------- geometry

bool GeometryFacade::Visible() const
{
    const QObject *t = target();
    // Without a target (no category, or a category without its window) the list reads as hidden
    // and setVisible does nothing.
    return t && t->property("visible").toBool();
}

void GeometryFacade::setVisible(bool v)
{
    QObject *t = target();
    if (t) t->setProperty("visible", v);
}

int GeometryFacade::edge(int which) const
{
    const QObject *t = target();
    if (!t) return 0;
    // The geometry is in pixels; which picks left, top, width or height in that order, and the
    // value is converted to twips and rounded to the nearest whole twip.
    const QRect r = t->property("geometry").toRect();
    const int px[] = {r.x(), r.y(), r.width(), r.height()};
    // Left and width are horizontal, top and height vertical.
    return int(std::lround(which % 2 == 0 ? Twips::fromPixelsX(px[which]) : Twips::fromPixelsY(px[which])));
}

void GeometryFacade::setEdge(int which, int twips)
{
    QObject *t = target();
    if (!t) return;
    QRect r = t->property("geometry").toRect();
    // Same numbering as edge: 0 and 2 are horizontal, 1 and 3 vertical, and any other value is
    // taken as the height. Moving keeps the size, and a negative width or height is held at 0.
    const int px = which % 2 == 0 ? Twips::toPixelsX(twips) : Twips::toPixelsY(twips);
    switch (which) {
    case 0: r.moveLeft(px); break;
    case 1: r.moveTop(px); break;
    case 2: r.setWidth(qMax(0, px)); break;
    default: r.setHeight(qMax(0, px)); break;
    }
    // The rectangle read is a copy, so the whole geometry is written back.
    t->setProperty("geometry", r);
}

// ---------------------------------------------------------------- column

ColumnFacade::ColumnFacade(ListFacade *list, int pos, QObject *parent) : QObject(parent), m_list(list), m_pos(pos) {}

// The model is looked up again on every access, so a proxy throws once its category has no list.
KvlListModel &ColumnFacade::model() const { return m_list->model(); }
QString ColumnFacade::Text() const { return model().column(m_pos).Text; }
void ColumnFacade::setText(const QString &t) { model().setColumnText(m_pos, t); }
double ColumnFacade::Width() const { return model().column(m_pos).Width; }
void ColumnFacade::setWidth(double twips) { model().setColumnWidth(m_pos, float(twips)); }
QString ColumnFacade::Tag() const { return model().column(m_pos).Tag; }
void ColumnFacade::setTag(const QString &t) { model().setColumnTag(m_pos, t); }
QString ColumnFacade::Key() const { return model().column(m_pos).Key; }

// ---------------------------------------------------------------- entry

ListItemFacade::ListItemFacade(ListFacade *list, int pos, QObject *parent)
    : QObject(parent), m_list(list), m_pos(pos)
{
}

KvlListModel &ListItemFacade::model() const { return m_list->model(); }
// The position is fixed when the proxy is made. After a sort or a removal, the same proxy
// addresses whatever entry now stands at that position.
QString ListItemFacade::Text() const { return model().text(m_pos); }
void ListItemFacade::setText(const QString &t) { model().setText(m_pos, t); }
QString ListItemFacade::SubItems(int j) const { return model().subItem(m_pos, j); }
void ListItemFacade::setSubItems(int j, const QString &value) { model().setSubItem(m_pos, j, value); }
QString ListItemFacade::Tag() const { return model().tag(m_pos); }
void ListItemFacade::setTag(const QString &t) { model().setTag(m_pos, t); }
QString ListItemFacade::Key() const { return model().key(m_pos); }
void ListItemFacade::setKey(const QString &k) { model().setKey(m_pos, k); }
QString ListItemFacade::SmallIcon() const { return model().smallIconKey(m_pos); }
void ListItemFacade::setSmallIcon(const QString &k) { model().setSmallIcon(m_pos, k); }
bool ListItemFacade::Selected() const { return model().isSelected(m_pos); }
void ListItemFacade::setSelected(bool s) { model().setSelected(m_pos, s); }

// ---------------------------------------------------------------- collections

ColumnHeadersFacade::ColumnHeadersFacade(ListFacade *list) : QObject(list), m_list(list) {}

int ColumnHeadersFacade::Count() const { return m_list->model().columnCount(); }

QObject *ColumnHeadersFacade::Item(const QVariant &index)
{
    const int pos = positionArg(index);
    // The returned column is discarded; only the check matters, so that no proxy is cached for a
    // bad position.
    m_list->model().column(pos);   // throws for a position outside the columns
    // A reference into the cache: the first request for a position stores the new proxy there, and
    // later requests return it.
    ColumnFacade *&c = m_columns[pos];
    if (!c) c = new ColumnFacade(m_list, pos, this);
    return c;
}

QObject *ColumnHeadersFacade::Add(const QVariant &position, const QVariant &key, const QVariant &text,
                                  const QVariant &width)
{
    // A missing width reaches the model as -1. A width that is given but is not a number is
    // refused before any column is added.
    float w = -1.0f;
    if (width.isValid() && !width.isNull()) {
        bool ok = false;
        w = float(width.toDouble(&ok));
        if (!ok) throw KvlListError(KvlListError::InvalidSubItem, "Type mismatch");
    }
    // A table brought in names its lent column either way ("Prêté", or "Lent" as an English
    // export heads it): that column is the source's lent column, kept under the stored name.
    const QString name = ColonnePretee::TitreEntrant(textArg(text));
    // The model reports the position it actually used, which may differ from the one asked for (0
    // when none is given).
    const int pos = m_list->model().addColumn(positionArg(position), textArg(key), name, w);
    return Item(pos);
}

void ColumnHeadersFacade::Clear() { m_list->model().clearColumns(); }

void ColumnHeadersFacade::releaseProxies()
{
    // In the order they were made, as for the entries: a table of many thousand columns would
    // otherwise search the children for each one.
    m_columns.clear();
    // A copy of the child list, since each delete unlinks a child from its parent while the loop
    // runs.
    const QObjectList made = children();
    for (QObject *o : made)
        if (qobject_cast<ColumnFacade *>(o)) delete o;
}

ListItemsFacade::ListItemsFacade(ListFacade *list) : QObject(list), m_list(list) {}

int ListItemsFacade::Count() const { return m_list->model().count(); }

QObject *ListItemsFacade::itemAt(int pos)
{
    m_list->model().text(pos);   // throws for a position outside the entries
    ListItemFacade *&it = m_items[pos];
    if (!it) it = new ListItemFacade(m_list, pos, this);
    return it;
}

QObject *ListItemsFacade::Item(const QVariant &index)
{
    // A text that is not a whole number is a key: "12" still means position 12, while "abc" looks
    // up the entry whose key is abc.
    if (index.typeId() == QMetaType::QString) {
        bool isNumber = false;
        index.toString().toInt(&isNumber);
        if (!isNumber) return itemAt(m_list->model().positionOfKey(index.toString()));
    }
    return itemAt(positionArg(index));
}

QObject *ListItemsFacade::Add(const QVariant &position, const QVariant &key, const QVariant &text, const QVariant &,
                              const QVariant &smallIcon)
{
    KvlListModel &m = m_list->model();
    // Set before the icon is checked: even if the addition is undone below, the hand-over still
    // reapplies the sort at its end.
    const int pos = m.addEntry(positionArg(position), textArg(key), textArg(text));
    m_added = true;
    const QString icon = textArg(smallIcon);
    if (!icon.isEmpty()) {
        try {
            // On failure the entry just added is removed before the error goes on, so the list is
            // left as it was.
            m.setSmallIcon(pos, icon);
        } catch (...) {
            m.removeEntry(pos);   // an unknown icon refuses the whole addition
            throw;
        }
    }
    return itemAt(pos);
}

int ListItemsFacade::AddRows(const QVariant &rows, const QStringList &tags)
{
    // Anything other than a QList<QStringList> is refused; the list is then read through its own
    // storage.
    if (rows.metaType() != QMetaType::fromType<QList<QStringList>>()) throw std::invalid_argument("AddRows: not a list of rows");
    // Read in place: a million rows are never copied, nor wrapped one by one.
    const QList<QStringList> &lignes = *static_cast<const QList<QStringList> *>(rows.constData());
    KvlListModel &m = m_list->model();
    m_added = m_added || !lignes.isEmpty();
    m.beginBulk();   // no room reserved: batch after batch, the list grows as a vector grows
    int added = 0;
    try {
        for (const QStringList &cells : lignes) {
            // With three columns a row of four cells throws; with no column one cell is still
            // allowed. Rows appended before the bad one stay, and endBulk still runs.
            if (cells.size() > std::max(1, m.columnCount())) throw KvlListError(KvlListError::InvalidSubItem, "Invalid property value");
            // tags.value gives an empty tag past the end of tags, so rows beyond it get no icon.
            const QString tag = tags.value(added);
            m.appendRaw(cells, QString(), tag, tag.isEmpty() ? KvlIcon::None : KvlIcon::Ico);
            ++added;
        }
    } catch (...) {
        m.endBulk();
        throw;
    }
    m.endBulk();
    return added;
}

int ListItemsFacade::AddPackedRows(const QByteArray &cells, const QByteArray &rows, const QStringList &tags)
{
    KvlListModel &m = m_list->model();
    // Only non-empty row data marks the list as added to, since an empty batch adds nothing to
    // sort.
    m_added = m_added || !rows.isEmpty();
    return m.appendPackedRows(cells, rows, tags);
}

QVariantList ListItemsFacade::PackedRows(int first, int count)
{
    const KvlListModel &m = m_list->model();
    // first may be one past the last entry, which gives an empty batch: with 4 entries, first 5 is
    // accepted and first 6 throws.
    if (first < 1 || first > m.count() + 1 || count < 0) throw KvlListError(KvlListError::InvalidPosition, "Index out of bounds");
    // Once the progress callback has asked to stop, later calls return an empty list.
    if (m_arrete) return {};
    // With 4 entries, first 2 and count 10 give fin 5, so rows 2 to 4 are packed.
    const int fin = first + std::min(count, m.count() - first + 1);
    // As LotEmballe packs them: a row narrow when every character has a byte, else UTF-16 from
    // an even offset; cells separated by NUL.
    QByteArray octets, rangs;
    QStringList images;
    octets.reserve(qsizetype(fin - first) * 16 * std::max(1, m.columnCount()));
    rangs.reserve(qsizetype(fin - first) * qsizetype(3 * sizeof(quint32)));
    for (int pos = first; pos < fin; ++pos) {
        // Each row first tries one byte per character. At the first character narrowByte cannot
        // map, the row is abandoned and packed again below.
        const qsizetype debut = octets.size();
        bool etroit = true;
        m.forEachCell(pos, [&](int col, auto v) {
            if (!etroit) return;
            if (col) octets.append('\0');
            // A cell the model already holds as Latin-1 is copied as it is.
            if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) {
                octets.append(v.data(), v.size());
            } else {
                for (const QChar c : v) {
                    const int b = KvlListModel::narrowByte(c.unicode());
                    if (b < 0) {
                        etroit = false;
                        return;
                    }
                    octets.append(char(b));
                }
            }
        });
        quint32 rang[3] = {quint32(debut), 0, 0};
        if (!etroit) {
            // The narrow attempt is dropped. One NUL byte of padding puts the UTF-16 text on an
            // even offset, and each cell after the first is preceded by two NUL bytes.
            octets.resize(debut);
            if (octets.size() % 2) octets.append('\0');
            rang[0] = quint32(octets.size());
            m.forEachCell(pos, [&](int col, auto v) {
                if (col) octets.append("\0\0", 2);
                for (const QChar c : v.toString()) {
                    const char16_t u = c.unicode();
                    octets.append(reinterpret_cast<const char *>(&u), 2);
                }
            });
            rang[2] = 1;
        }
        // Each row adds three quint32 values: its byte offset, its byte length, and 1 when it is
        // UTF-16 (0 when narrow).
        rang[1] = quint32(octets.size() - qsizetype(rang[0]));
        rangs.append(reinterpret_cast<const char *>(rang), sizeof rang);
        const QString image = m.tag(pos);
        if (!image.isEmpty()) {
            // Padding with empty texts keeps each image at its row's index. If row 3 of a batch
            // starting at 1 has one, images is resized to 2 and it lands at index 2. Rows after
            // the last image have no slot.
            images.resize(pos - first);
            images.append(image);
        }
    }
    // The callback is given the last position read and the entry count; a false answer stops later
    // batches.
    if (m_suivi && !m_suivi(fin - 1, m.count())) m_arrete = true;
    return {octets, rangs, images};
}

void ListItemsFacade::Reserve(int count)
{
    KvlListModel &m = m_list->model();
    // A negative count is taken as 0. The count is passed to beginBulk, and bulk mode is ended at
    // once.
    m.beginBulk(std::max(0, count));
    m.endBulk();
}

void ListItemsFacade::Remove(const QVariant &index)
{
    m_list->model().removeEntry(positionArg(index));
}

void ListItemsFacade::Clear() { m_list->model().clearEntries(); }

void ListItemsFacade::releaseProxies()
{
    // In the order they were made: each is then its parent's first child, unlinked at once
    // (a hand-over of a hundred thousand rows would otherwise search the children each time).
    m_items.clear();
    const QObjectList made = children();
    for (QObject *o : made)
        if (qobject_cast<ListItemFacade *>(o)) delete o;
}

// ---------------------------------------------------------------- list, category

ListFacade::ListFacade(KvlClass *category, QObject *parent)
    : GeometryFacade(parent), m_category(category), m_columns(new ColumnHeadersFacade(this)),
      m_items(new ListItemsFacade(this))
{
}

KvlListModel &ListFacade::model() const
{
    // Looked up on every call instead of kept, so a category that has lost its list throws here
    // instead of handing out a stale model.
    KvlListModel *m = m_category ? m_category->MyLV() : nullptr;
    if (!m) throw KvlListError(KvlListError::InvalidPosition, "The category has no list");
    return *m;
}

QObject *ListFacade::target() const
{
    // The geometry and visibility calls act on the category's list view, or on nothing when there
    // is no category.
    return m_category ? m_category->ListView() : nullptr;
}

void ListFacade::releaseProxies()
{
    m_columns->releaseProxies();
    m_items->releaseProxies();
}

void ListFacade::setSuiviLecture(std::function<bool(qint64, qint64)> suivi)
{
    m_items->setSuiviLecture(std::move(suivi));
}

void ListFacade::endHandOver()
{
    // Proxies go first; the sort runs only if entries were added, and applySort leaves the list as
    // it is unless sorting is on.
    releaseProxies();
    if (m_items->takeAdded())
        if (KvlListModel *m = m_category ? m_category->MyLV() : nullptr) m->applySort();
}

QObject *ListFacade::ColumnHeaders(const QVariant &index)
{
    // Called without an index, each accessor gives the collection itself; with one, it gives that
    // collection's item.
    if (!index.isValid()) return m_columns;
    return m_columns->Item(index);
}

QObject *ListFacade::ListItems(const QVariant &index)
{
    if (!index.isValid()) return m_items;
    return m_items->Item(index);
}

KvlFacade::KvlFacade(KvlClass *category)
    : QObject(category), m_category(category), m_list(new ListFacade(category, this)), m_wait(new GeometryFacade(this))
{
}

QString KvlFacade::TmpFolder() const { return m_category ? m_category->TmpFolder() : QString(); }
int KvlFacade::ColCount() const { return m_category ? m_category->ColCount() : 0; }
int KvlFacade::ItemsCount() const { return m_category ? m_category->ItemsCount() : 0; }
bool KvlFacade::IlFautSauver() const { return m_category && m_category->IlFautSauver(); }

void KvlFacade::setIlFautSauver(bool v)
{
    if (m_category) m_category->setIlFautSauver(v);
}

QObject *KvlFacade::wait() const
{
    // The window binds its panel to the category; follow it whenever it is asked for.
    m_wait->setTarget(m_category ? m_category->wait() : nullptr);
    return m_wait;
}

KvlFacade *FacadePourPlugins(KvlClass *category)
{
    if (!category) return nullptr;
    // One facade per category, found among its direct children. A new one is made only when none
    // exists, and its list facade is handed to the category then.
    if (auto *f = category->findChild<KvlFacade *>(QString(), Qt::FindDirectChildrenOnly)) return f;
    auto *f = new KvlFacade(category);
    category->setLVFacade(f->list());
    return f;
}

#include "moc_ListFacade.cpp"
