// One test plug-in; its kinds, filter and failures come from compile definitions.
#include "PluginInterface.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#ifndef TP_IID
// Without a chosen interface, the library declares the host's plug-in interface, so it loads as an
// ordinary plug-in.
#define TP_IID KVL_PLUGIN_IID
#else
// A library of another interface must never be run: loading it leaves a marker.
__attribute__((constructor)) static void markLoaded()
{
    // This runs when the library is loaded, before any plug-in object exists. The marker file is
    // appended to, so each load adds one "foreign" line. Nothing is written when KVL_TP_MARKER is
    // unset.
    if (const char *marker = std::getenv("KVL_TP_MARKER"))
        if (std::FILE *f = std::fopen(marker, "a")) {
            std::fputs("foreign\n", f);
            std::fclose(f);
        }
}
#endif

using namespace KvlByName;

class TestPlugin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString OpenFilter READ OpenFilter)
    Q_PROPERTY(QString ExportFilter READ ExportFilter)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Description READ Description)
    Q_PROPERTY(QString VersionMajor READ VersionMajor)
    Q_PROPERTY(QString VersionMinor READ VersionMinor)
    Q_PROPERTY(QString VersionRevision READ VersionRevision)
    Q_PROPERTY(QString Author READ Author)
    Q_PROPERTY(QString AuthorUrl READ AuthorUrl)
    Q_PROPERTY(QString EMail READ EMail)
    // What the test reads back: the window handle received and the host's refusals.
    Q_PROPERTY(int Hwnd READ Hwnd)
    Q_PROPERTY(QString Refusals READ Refusals)

public:
    // This fails only at level 2. With TP_THROWS set to 1, the plug-in still announces its kinds,
    // while initme, the filters and the file calls throw.
    Q_INVOKABLE void WhatIsIt(QString &retour)
    {
        fail(2);
        retour = QStringLiteral(TP_KINDS);
    }
    // Misbehaves on purpose: it tries to hand back other references.
    Q_INVOKABLE void initme(int &DebugWindowHwnd, QObject *&aKvl)
    {
        fail(1);
        // ShowForm, OpenFile, ExportToFile and fill all reach the host through the object kept
        // here, so initme has to run before them. The caller's references are overwritten only
        // after both values are saved.
        m_hwnd = DebugWindowHwnd;
        m_kvl = aKvl;
        DebugWindowHwnd = -1;
        aKvl = nullptr;
    }
    // The comma operator runs fail first, so a failing build throws before any filter is returned.
    QString OpenFilter() const { return fail(1), QStringLiteral(TP_FILTER); }
    QString ExportFilter() const { return fail(1), QStringLiteral(TP_FILTER); }
    QString Name() const { return QStringLiteral("Plug-in de test"); }
    QString Description() const { return QStringLiteral(TP_KINDS); }
    QString VersionMajor() const { return QStringLiteral("2"); }
    QString VersionMinor() const { return QStringLiteral("0"); }
    QString VersionRevision() const { return QStringLiteral("17"); }
    // Markup and a link, which the host must show as plain text.
    QString Author() const { return QStringLiteral("<b>Testeur</b>"); }
    QString AuthorUrl() const { return QStringLiteral("<a href=\"http://x.example\">site</a>"); }
    QString EMail() const { return QStringLiteral("test@example.org"); }
    int Hwnd() const { return m_hwnd; }
    QString Refusals() const { return m_refusals.join(u'\n'); }

    // Fills the category: two columns, three entries, through the host's members by name.
    Q_INVOKABLE void ShowForm()
    {
        fail(1);
        fill({{QStringLiteral("Alpha"), QStringLiteral("Un")},
              {QStringLiteral("Beta"), QStringLiteral("Deux")},
              {QStringLiteral("Gamma"), QStringLiteral("Trois")}});
        QObject *wait = object(get(m_kvl, QStringLiteral("wait")));
        put(wait, QStringLiteral("Visible"), true);
        put(wait, QStringLiteral("Top"), 300);
        put(wait, QStringLiteral("Left"), 150);
        // A plug-in may also write files of the category: a picture of its own.
        if (const char *name = std::getenv("KVL_TP_WRITE")) {
            // The variable's value is appended to TmpFolder as it stands, with no separator added.
            QFile f(get(m_kvl, QStringLiteral("TmpFolder")).value.toString() + QString::fromUtf8(name));
            if (f.open(QIODevice::WriteOnly)) f.write("written by the plug-in");
        }
    }
    // Each line "text|sub-item" becomes an entry.
    Q_INVOKABLE void OpenFile(const QString &filename)
    {
        fail(1);
        QFile f(filename);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read");
        QList<QStringList> rows;
        // Empty lines are skipped. For "Alpha|Un\n\nBeta" the rows are [Alpha, Un] and [Beta], and
        // fill then writes an empty sub-item for Beta through row.value(1).
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty()) rows.append(QString::fromUtf8(line).split(u'|'));
        fill(rows);
    }
    // Writes "text|sub-item" per entry.
    Q_INVOKABLE void ExportToFile(const QString &filename)
    {
        fail(1);
        QObject *items = object(get(object(get(m_kvl, QStringLiteral("MyLV"))), QStringLiteral("ListItems")));
        const int n = get(m_kvl, QStringLiteral("ItemsCount")).value.toInt();
        QFile f(filename);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write");
        // Entries are numbered from 1 to ItemsCount. With none, the file is still created and left
        // empty.
        for (int i = 1; i <= n; ++i) {
            QObject *item = object(call(items, QStringLiteral("Item"), {i}));
            f.write(get(item, QStringLiteral("text")).value.toString().toUtf8() + '|'
                    + call(item, QStringLiteral("SubItems"), {1}).value.toString().toUtf8() + '\n');
        }
    }
    Q_INVOKABLE int Twice(int &n)
    {
        // This doubles the caller's variable in place and returns the new value: n = 21 becomes
        // 42, and 42 is returned.
        n *= 2;
        return n;
    }

private:
    static void fail(int level)
    {
        // This throws when TP_THROWS is at least the level. With TP_THROWS 1, fail(1) throws and
        // fail(2) returns; with 0, nothing throws.
        if (TP_THROWS < level) return;
        // KVL_TP_NOMEM turns the failure into an out-of-memory error instead of an ordinary
        // exception.
        if (qEnvironmentVariableIsSet("KVL_TP_NOMEM")) throw std::bad_alloc();
        throw std::runtime_error("test plug-in failure");
    }
    void note(const Result &r)
    {
        // Only failed results are kept; Refusals joins their error texts, one per line.
        if (!r.ok) m_refusals.append(r.error);
    }
    void fill(const QList<QStringList> &rows)
    {
        QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
        QObject *cols = object(get(lv, QStringLiteral("ColumnHeaders")));
        // Columns are added only to a category that has none, so filling again keeps the existing
        // ones.
        if (get(m_kvl, QStringLiteral("ColCount")).value.toInt() == 0) {
            note(call(cols, QStringLiteral("Add"), {QVariant(), QVariant(), QStringLiteral("Titre")}));
            note(call(cols, QStringLiteral("add"), {QVariant(), QVariant(), QStringLiteral("Valeur")}));
        }
        QObject *items = object(get(lv, QStringLiteral("listitems")));
        // This is read after the headers may have been added. With the two added columns it is 2,
        // which is the index the out-of-range write below uses.
        const int cols2 = get(m_kvl, QStringLiteral("ColCount")).value.toInt();
        for (const QStringList &row : rows) {
            const Result added =
                call(items, QStringLiteral("Add"), {QVariant(), QVariant(), row.value(0), QVariant(), QStringLiteral("noico")});
            note(added);
            note(put(object(added), QStringLiteral("SubItems"), row.value(1), {1}));
            // Past the last column: the host refuses it.
            note(put(object(added), QStringLiteral("SubItems"), QStringLiteral("trop"), {cols2}));
        }
        // The category is marked as needing a save once the entries are in, and a refusal of that
        // is noted too.
        note(put(m_kvl, QStringLiteral("IlFautSauver"), true));
    }

    int m_hwnd = 0;
    QObject *m_kvl = nullptr;
    QStringList m_refusals;
};

class TestPluginFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TP_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    // Each call makes a new TestPlugin with no parent.
    QObject *createPlugin() override { return new TestPlugin; }
};

#include "testplugin.moc"
