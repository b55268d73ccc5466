#pragma once
// The face of a category that plug-ins see. Plug-ins hold the category as a plain QObject and
// reach it by member name only (see PluginInterface.h), so these small objects expose exactly
// the members plug-ins use, as properties and invokable methods, over the category's list
// model and the window's panels. Failures of the model (an invalid position, a sub-item past
// the last column, a duplicate key) are thrown here and reach the plug-in as a refused call.
//
// An entry or column object stands for a position in the list, as plug-ins use them right
// after Add; they are kept, one per position, until the hand-over that made them ends
// (releaseProxies) or the category object goes.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class KvlClass;
class KvlListModel;
class ListFacade;

// Position, size (twips) and visibility of a window's widget, reached through its Qt
// properties so that no widget header is needed here.
class GeometryFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
public:
    explicit GeometryFacade(QObject *parent = nullptr) : QObject(parent) {}
    void setTarget(QObject *widget) { m_target = widget; }
    virtual QObject *target() const { return m_target; }

    bool Visible() const;
    void setVisible(bool v);
    int Top() const { return edge(1); }
    void setTop(int twips) { setEdge(1, twips); }
    int Left() const { return edge(0); }
    void setLeft(int twips) { setEdge(0, twips); }
    int Width() const { return edge(2); }
    void setWidth(int twips) { setEdge(2, twips); }
    int Height() const { return edge(3); }
    void setHeight(int twips) { setEdge(3, twips); }

private:
    int edge(int which) const;
    void setEdge(int which, int twips);
    QPointer<QObject> m_target;
};

class ColumnFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(int Index READ Index)
public:
    ColumnFacade(ListFacade *list, int pos, QObject *parent);
    QString Text() const;
    void setText(const QString &t);
    double Width() const;
    void setWidth(double twips);
    QString Tag() const;
    void setTag(const QString &t);
    QString Key() const;
    int Index() const { return m_pos; }

private:
    KvlListModel &model() const;
    ListFacade *m_list;
    int m_pos;
};

class ListItemFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString SmallIcon READ SmallIcon WRITE setSmallIcon)
    Q_PROPERTY(bool Selected READ Selected WRITE setSelected)
    Q_PROPERTY(int Index READ Index)
public:
    ListItemFacade(ListFacade *list, int pos, QObject *parent);
    QString Text() const;
    void setText(const QString &t);
    // SubItems(j), j from 1 to ColCount - 1; anything else is refused.
    Q_INVOKABLE QString SubItems(int j) const;
    Q_INVOKABLE void setSubItems(int j, const QString &value);
    QString Tag() const;
    void setTag(const QString &t);
    QString Key() const;
    void setKey(const QString &k);
    QString SmallIcon() const;
    void setSmallIcon(const QString &k);
    bool Selected() const;
    void setSelected(bool s);
    int Index() const { return m_pos; }

private:
    KvlListModel &model() const;
    ListFacade *m_list;
    int m_pos;
};

class ColumnHeadersFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit ColumnHeadersFacade(ListFacade *list);
    int Count() const;
    Q_INVOKABLE QObject *Item(const QVariant &index);
    // Add([position], [key], [text], [width]): the new column, appended when no position.
    Q_INVOKABLE QObject *Add(const QVariant &position = QVariant(), const QVariant &key = QVariant(),
                             const QVariant &text = QVariant(), const QVariant &width = QVariant());
    Q_INVOKABLE void Clear();
    void releaseProxies();

private:
    ListFacade *m_list;
    QHash<int, ColumnFacade *> m_columns;
};

class ListItemsFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit ListItemsFacade(ListFacade *list);
    int Count() const;
    // By 1-based position, or by key when given a text that is not a number.
    Q_INVOKABLE QObject *Item(const QVariant &index);
    // Add([position], [key], [text], [icon], [smallIcon]): the new entry, appended when no position.
    Q_INVOKABLE QObject *Add(const QVariant &position = QVariant(), const QVariant &key = QVariant(),
                             const QVariant &text = QVariant(), const QVariant &icon = QVariant(),
                             const QVariant &smallIcon = QVariant());
    Q_INVOKABLE void Remove(const QVariant &index);
    Q_INVOKABLE void Clear();
    // Many entries at once, appended in order, for a plug-in that hands over a long table: the
    // rows as one QVariant holding a QList<QStringList>, each row a text list (the entry's text,
    // then its sub-items, no more than there are columns),
    // with its picture tag in `tags` at the same place ("" or missing for none). No entry object
    // is made; returns how many were added. A row that does not fit is refused (thrown) with
    // the rows before it added.
    Q_INVOKABLE int AddRows(const QVariant &rows, const QStringList &tags = QStringList());
    // The same for rows a reader packed already (LotEmballe.h): `cells` holds the rows' bytes,
    // `rows` where each lies. A row is copied into the list's blocks as it is, with no string
    // made; a row out of the bytes, or wider than the columns, is refused as above.
    Q_INVOKABLE int AddPackedRows(const QByteArray &cells, const QByteArray &rows, const QStringList &tags = QStringList());
    // Room for `count` more entries, when a reader knows how many will come.
    Q_INVOKABLE void Reserve(int count);
    // The other way, for a plug-in that exports: up to `count` entries from position `first`,
    // packed as AddPackedRows takes them (LotEmballe.h): a list of the cells' bytes, the rows
    // (Rang after Rang) and the pictures (shorter than the rows when the last have none). One
    // call per batch instead of a call per cell. An empty list when the user stopped the export
    // that reads them (see ListFacade::setSuiviLecture); a position outside the entries throws.
    Q_INVOKABLE QVariantList PackedRows(int first, int count);
    void setSuiviLecture(std::function<bool(qint64 lues, qint64 total)> suivi)
    {
        m_suivi = std::move(suivi);
        m_arrete = false;
    }
    void releaseProxies();
    // Whether Add was called since the last time this was asked.
    bool takeAdded() { return std::exchange(m_added, false); }

private:
    QObject *itemAt(int pos);
    ListFacade *m_list;
    QHash<int, ListItemFacade *> m_items;
    bool m_added = false;
    std::function<bool(qint64, qint64)> m_suivi;
    bool m_arrete = false;
};

// MyLV: the category's list. Its Top/Left/Width/Height (twips) and Visible are those of the
// window's list view, which the category object names (KvlClass::ListView).
class ListFacade : public GeometryFacade
{
    Q_OBJECT
public:
    explicit ListFacade(KvlClass *category, QObject *parent = nullptr);
    QObject *target() const override;
    // ColumnHeaders() is the collection; ColumnHeaders(i) the column at i.
    Q_INVOKABLE QObject *ColumnHeaders(const QVariant &index = QVariant());
    Q_INVOKABLE QObject *ListItems(const QVariant &index = QVariant());
    // Throws when the category has no list (the window is gone).
    KvlListModel &model() const;
    // Frees the entry and column objects handed out so far (no plug-in object holds them).
    void releaseProxies();
    // Told, after each batch PackedRows hands out, the entries handed so far and their number;
    // answering false stops the export (the next batches come empty). Empty: nobody watches.
    void setSuiviLecture(std::function<bool(qint64 lues, qint64 total)> suivi);
    // The end of a hand-over: the objects go, and rows the plug-in added while the list is
    // sorted take their sorted places (they were appended, so that the positions the plug-in
    // was given stayed true while it ran).
    void endHandOver();

private:
    QPointer<KvlClass> m_category;
    ColumnHeadersFacade *m_columns;
    ListItemsFacade *m_items;
};

// The category object as plug-ins see it.
class KvlFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString TmpFolder READ TmpFolder)
    Q_PROPERTY(int ColCount READ ColCount)
    Q_PROPERTY(int ItemsCount READ ItemsCount)
    Q_PROPERTY(QObject *MyLV READ MyLV)
    Q_PROPERTY(bool IlFautSauver READ IlFautSauver WRITE setIlFautSauver)
    Q_PROPERTY(QObject *wait READ wait)
public:
    explicit KvlFacade(KvlClass *category);
    QString TmpFolder() const;
    int ColCount() const;
    int ItemsCount() const;
    QObject *MyLV() const { return m_list; }
    bool IlFautSauver() const;
    void setIlFautSauver(bool v);
    QObject *wait() const;
    ListFacade *list() const { return m_list; }

private:
    QPointer<KvlClass> m_category;
    ListFacade *m_list;
    GeometryFacade *m_wait;
};

// The plug-ins' face of a category: made once, a child of the category object, and also
// installed as the category's MyLV by-name face.
KvlFacade *FacadePourPlugins(KvlClass *category);
