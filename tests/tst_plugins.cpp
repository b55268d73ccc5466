// Plug-ins: kinds, discovery, creation by identifier, calls by member name, the category's
// face for plug-ins and guarded failures, with the test plug-ins of tests/plugins.
#include "CausesEchec.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LotEmballe.h"
#include "LateBinding.h"
#include "ListFacade.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <stdexcept>

using namespace KvlByName;

namespace {

// A plain object with the shapes of members the by-name layer must handle.
class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER title)
    Q_PROPERTY(int Count READ count)
public:
    // Backs the Title property through MEMBER, so a put on "TITLE" writes straight into this
    // field, and the test then reads the new text here.
    QString title = QStringLiteral("titre");
    // Two cells, so index 1 is the last one that SubItems and setSubItems can reach; SubItems uses
    // value() and so gives an empty string past the end.
    QStringList cells{QString(), QString()};
    // Count has READ and no WRITE, which is why a put on "Count" is expected among the refusals.
    int count() const { return 3; }
    // The default for b lets a by-name call pass one argument: {2} gives 2 + 10 = 12.
    Q_INVOKABLE int Add(int a, int b = 10) { return a + b; }
    // All three parameters are optional QVariants, and an invalid one prints as "-": {invalid,
    // invalid, "x"} gives "-,-,x", and no arguments give "-,-,-".
    Q_INVOKABLE QString Join(const QVariant &a = QVariant(), const QVariant &b = QVariant(),
                             const QVariant &c = QVariant())
    {
        QStringList out;
        for (const QVariant &v : {a, b, c}) out << (v.isValid() ? v.toString() : QStringLiteral("-"));
        return out.join(u',');
    }
    // Non-const reference parameters: the by-name layer must copy the changed values back into the
    // caller's argument list, turning {"abc", 4} into {"ABC", -4}.
    Q_INVOKABLE void Swap(QString &text, int &n)
    {
        text = text.toUpper();
        n = -n;
    }
    // The thrown std::runtime_error's what() text, "boom", is what the layer is expected to hand
    // back as Result.error.
    Q_INVOKABLE void Boom() { throw std::runtime_error("boom"); }
    // An indexed getter paired with a set-prefixed setter: the test writes through put with index
    // {1} and reads the value back through SubItems.
    Q_INVOKABLE QString SubItems(int j) const { return cells.value(j); }
    Q_INVOKABLE void setSubItems(int j, const QString &v) { cells[j] = v; }
};

// Keeps list order, so comparing its result also checks the order in which plug-ins were listed.
QStringList displayNames(const QList<PluginInfo> &list)
{
    QStringList out;
    for (const PluginInfo &p : list) out << p.displayName;
    return out;
}

} // namespace

// Runs each test slot against the shared plug-in folder that initTestCase builds, so slots that
// repoint the folder set it back to m_all before they return.
class TstPlugins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Clears the recorded questions before every slot, so messages() counts only what the current
    // test caused.
    void init() { m_questions->asked.clear(); }
    void kindWords_data();
    void kindWords();
    void discovery();
    void dialogFilters();
    void menuLimit();
    void byName();
    void pluginFillsCategory();
    void refusedByTheList();
    void listGeometryAndSortedRows();
    void openAndExport();
    void failuresReported();
    void outOfMemoryReported();

private:
    // A plug-in folder holding copies of test libraries (source file -> name in the folder).
    QString pluginFolder(const QString &name, const QList<QPair<QString, QString>> &files);
    // Only questions of kind "message" count as reports to the user.
    QStringList messages() const { return m_questions->texts(QStringLiteral("message")); }

    // Created in initTestCase and kept for the whole run, so the folders it makes stay on disk
    // until the test ends.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedQuestions> m_questions;
    // The folder holding copies of every test library; the default plug-in folder for all slots.
    QString m_all;
    // Exported as KVL_TP_MARKER in initTestCase; tests check that the file never appears after
    // listing, refused registrations or failures.
    QString m_marker;
};

// Copies each (source, target) pair from KVL_TEST_PLUGIN_DIR into a fresh folder and returns an
// empty string as soon as one copy fails, so callers can check for emptiness.
QString TstPlugins::pluginFolder(const QString &name, const QList<QPair<QString, QString>> &files)
{
    const QString folder = m_env->newFolder(name);
    for (const auto &[from, to] : files)
        if (!QFile::copy(QStringLiteral(KVL_TEST_PLUGIN_DIR "/") + from, folder + to)) return QString();
    return folder;
}

void TstPlugins::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_questions = std::make_unique<ScriptedQuestions>();
    m_marker = m_env->root() + QStringLiteral("loaded.txt");
    // Set before any plug-in is listed or created, so every library loaded in this run sees the
    // same marker path.
    qputenv("KVL_TP_MARKER", QFile::encodeName(m_marker));
    QList<QPair<QString, QString>> all;
    // Each library is copied under its own file name.
    for (const QString &f : QDir(QStringLiteral(KVL_TEST_PLUGIN_DIR)).entryList({QStringLiteral("*.so")}))
        all.append({f, f});
    // Twelve libraries are expected; discovery lists ten of them, and notaplugin.so and foreign.so
    // are refused on registration.
    QCOMPARE(all.size(), 12);
    m_all = pluginFolder(QStringLiteral("all"), all);
    QVERIFY(!m_all.isEmpty());
    // Every later listing, creation and filter query reads this folder, and DossierPlugins must
    // give it back unchanged.
    setDossierPluginsForTesting(m_all);
    QCOMPARE(DossierPlugins(), m_all);
}

void TstPlugins::kindWords_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<bool>("other");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("exportKind");
    // Each row gives the kind string and the expected answer of the three predicates.
    QTest::newRow("other") << "other" << true << false << false;
    QTest::newRow("open") << "open" << false << true << false;
    QTest::newRow("export") << "export" << false << false << true;
    QTest::newRow("open|export") << "open|export" << false << true << true;
    // "reopen" counts as open because the match finds "open" inside the word; the next row shows
    // that the match is case-sensitive.
    QTest::newRow("inside a word") << "reopen" << false << true << false;
    QTest::newRow("capital letter") << "Open" << false << false << false;
    // An empty kind string is none of the three kinds, not even "other".
    QTest::newRow("nothing stated") << "" << false << false << false;
}

void TstPlugins::kindWords()
{
    QFETCH(QString, kinds);
    QFETCH(bool, other);
    QFETCH(bool, open);
    QFETCH(bool, exportKind);
    // The three predicates are checked one by one on the same string, so "open|export" must
    // satisfy two of them at once.
    QCOMPARE(EstPluginAutre(kinds), other);
    QCOMPARE(EstPluginOuverture(kinds), open);
    QCOMPARE(EstPluginExport(kinds), exportKind);
}

void TstPlugins::discovery()
{
    const QList<PluginInfo> found = ListerPlugins();
    // Name order, whatever order the file system lists them in; libraries of another
    // interface and plain libraries are left out without being loaded.
    QCOMPARE(displayNames(found),
             QStringList({"t_export", "t_Open", "t_open", "t_openexport", "t_other", "t_reopen", "t_throwkind",
                          "t_throws", "t_twopair", "two.dots"}));
    // Listing alone must not run the code that writes the marker file.
    QVERIFY(!QFileInfo::exists(m_marker));
    // With true, registration refuses a plain library, a library of another interface and a
    // missing file, and still leaves no marker.
    QVERIFY(!EnregistreDll(m_all + "notaplugin.so", true));
    QVERIFY(!EnregistreDll(m_all + "foreign.so", true));
    QVERIFY(!EnregistreDll(m_all + "absent.so", true));
    QVERIFY(!QFileInfo::exists(m_marker));

    // Indexes follow the name order checked above: 0 is t_export, 3 is t_openexport, 6 is
    // t_throwkind and 9 is two.dots.
    QCOMPARE(found.at(0).kinds, QStringLiteral("export"));
    QCOMPARE(found.at(3).kinds, QStringLiteral("open|export"));
    QCOMPARE(found.at(6).kinds, QString());   // WhatIsIt throws: no kind, nothing reported
    // The dot stays part of the plug-in name instead of being cut off as an extension.
    QCOMPARE(found.at(9).name, QStringLiteral("two.dots"));
    QCOMPARE(found.at(9).kinds, QStringLiteral("other"));
    // Asking for the kind by name gives the same answer as the listing.
    QCOMPARE(TypesPlugin(QStringLiteral("two.dots")), QStringLiteral("other"));
    // The kind query that threw for t_throwkind gave no message.
    QVERIFY(messages().isEmpty());

    // A fresh object per creation.
    std::unique_ptr<QObject> a(CreerPlugin(QStringLiteral("t_other")));
    // "PLUGKVL." is eight characters long, so mid(8) leaves "t_other"; both creations use the same
    // identifier yet must yield two distinct objects.
    std::unique_ptr<QObject> b(CreerPlugin(QStringLiteral("PLUGKVL.t_other").mid(8)));
    QVERIFY(a && b && a != b);

    // Unregistered, it can no longer be created.
    QVERIFY(EnregistreDll(m_all + "t_reopen.so", false));
    // While unregistered, creation fails; registering again keeps the folder whole for the tests
    // that follow.
    QVERIFY(!CreerPlugin(QStringLiteral("t_reopen"), false));
    QVERIFY(EnregistreDll(m_all + "t_reopen.so", true));

    // Only plug-ins whose kinds include "other" are listed, in name order.
    QCOMPARE(displayNames(PluginsAutres()), QStringList({"t_other", "t_throws", "two.dots"}));
}

void TstPlugins::dialogFilters()
{
    const FiltresPlugins open = FiltresOuverture();
    // Names of the plug-ins that state "open", in the order their filter pairs appear.
    QCOMPARE(open.noms, QStringList({"t_open", "t_openexport", "t_reopen", "t_twopair"}));
    // One pair per plug-in, so that filter position i - 3 is plug-in i - 3.
    QCOMPARE(open.filtre, QStringLiteral("|Texte test|*.tst|Les deux|*.oe|Fichiers t_reopen|*.t_reopen|Un|*.un"));
    // t_throws states "open" but its filter throws: left out, and reported by name.
    QCOMPARE(messages().size(), 1);
    // The single report names the plug-in whose filter threw.
    QVERIFY(messages().at(0).contains(QStringLiteral("t_throws")));

    const FiltresPlugins exp = FiltresExport();
    // t_openexport appears in both dialogs, with the same "Les deux" filter pair.
    QCOMPARE(exp.noms, QStringList({"t_export", "t_openexport"}));
    QCOMPARE(exp.filtre, QStringLiteral("|Export test|*.exp|Les deux|*.oe"));
}

void TstPlugins::menuLimit()
{
    QList<QPair<QString, QString>> eight;
    // Eight copies of t_other named o1 to o8, so only the count limit decides which ones are
    // listed.
    for (int i = 1; i <= 8; ++i) eight.append({QStringLiteral("t_other.so"), QStringLiteral("o%1.so").arg(i)});
    setDossierPluginsForTesting(pluginFolder(QStringLiteral("eight"), eight));

    // The listing limited by MaxPluginsMenu stops at seven, and the eighth is not registered.
    QCOMPARE(displayNames(PluginsAutres(MaxPluginsMenu)), QStringList({"o1", "o2", "o3", "o4", "o5", "o6", "o7"}));
    QVERIFY(!CreerPlugin(QStringLiteral("o8"), false));   // the eighth was not even registered
    // The unlimited listing gives all eight and registers o8, so it can now be created.
    QCOMPARE(PluginsAutres().size(), 8);
    std::unique_ptr<QObject> eighth(CreerPlugin(QStringLiteral("o8")));
    QVERIFY(eighth);

    // A folder that does not exist gives an empty listing rather than a failure; m_all is then
    // restored for the later slots.
    setDossierPluginsForTesting(m_env->root() + QStringLiteral("no such folder"));
    QVERIFY(ListerPlugins().isEmpty());
    setDossierPluginsForTesting(m_all);
}

void TstPlugins::byName()
{
    Target t;
    // Member names match whatever their case: "add" and "ADD" both reach Add.
    QCOMPARE(call(&t, "add", {2, 3}).value.toInt(), 5);
    QCOMPARE(call(&t, "ADD", {2}).value.toInt(), 12);   // the missing argument is optional
    QCOMPARE(call(&t, "Join", {QVariant(), QVariant(), "x"}).value.toString(), QStringLiteral("-,-,x"));
    QCOMPARE(call(&t, "join").value.toString(), QStringLiteral("-,-,-"));

    QVariantList args{QStringLiteral("abc"), 4};
    // args is passed by reference, so Swap's changes land in this list.
    QVERIFY(call(&t, "swap", args).ok);
    QCOMPARE(args, QVariantList({QStringLiteral("ABC"), -4}));

    QCOMPARE(get(&t, "title").value.toString(), QStringLiteral("titre"));
    QVERIFY(put(&t, "TITLE", "autre").ok);
    QCOMPARE(t.title, QStringLiteral("autre"));
    QCOMPARE(get(&t, "count").value.toInt(), 3);
    // The trailing {1} is the index handed to the indexed setter.
    QVERIFY(put(&t, "subitems", "cellule", {1}).ok);
    QCOMPARE(call(&t, "SubItems", {1}).value.toString(), QStringLiteral("cellule"));

    // Each entry is a call expected to be refused with an error text: a read-only property, a
    // non-numeric argument, one argument too many, an unknown member, an inherited QObject member
    // and a null object.
    const Result refusals[] = {
        put(&t, "Count", 4),                  // read-only
        call(&t, "Add", {"abc", 1}),          // not a number
        call(&t, "Add", {1, 2, 3}),           // too many arguments
        call(&t, "nothing"),                  // no such member
        call(&t, "deleteLater"),              // QObject's own members are not offered
        get(nullptr, "Title"),
    };
    for (const Result &r : refusals) {
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    // The exception becomes a failed Result carrying its text; a plain call reports nothing, while
    // Appeler with a display name shows a message holding both that name and the error.
    const Result boom = call(&t, "boom");
    QVERIFY(!boom.ok);
    QCOMPARE(boom.error, QStringLiteral("boom"));
    QVERIFY(messages().isEmpty());
    QVERIFY(!LateBinding::Appeler(&t, QStringLiteral("Mon plug-in"), QStringLiteral("Boom")).ok);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().at(0).contains(QStringLiteral("Mon plug-in")));
    QVERIFY(messages().at(0).contains(QStringLiteral("boom")));
}

void TstPlugins::pluginFillsCategory()
{
    KvlClass kvl;
    KvlListModel lv;
    // The category must have its list model, temporary folder and wait panel before the plug-in is
    // initialised.
    kvl.setMyLV(&lv);
    kvl.setTmpFolder(m_env->newFolder(QStringLiteral("cat1")));
    QWidget panel;
    kvl.setWait(&panel);

    std::unique_ptr<QObject> plugin(CreerPlugin(QStringLiteral("t_other")));
    QVERIFY(plugin);
    // InitPlugin hands the plug-in the window number 42 and the category; the plug-in keeps the
    // number in its Hwnd property.
    QVERIFY(InitPlugin(plugin.get(), QStringLiteral("t_other"), 42, &kvl));
    QCOMPARE(LateBinding::Lire(plugin.get(), QString(), QStringLiteral("Hwnd")).value.toInt(), 42);
    QVERIFY(LateBinding::Appeler(plugin.get(), QStringLiteral("t_other"), QStringLiteral("showform")).ok);

    // Columns are numbered from 1: column(1) is "Titre" and column(2) is "Valeur".
    QCOMPARE(lv.columnCount(), 2);
    QCOMPARE(lv.column(1).Text, QStringLiteral("Titre"));
    QCOMPARE(lv.column(2).Text, QStringLiteral("Valeur"));
    QCOMPARE(lv.count(), 3);
    QCOMPARE(lv.cells(2), QStringList({"Beta", "Deux"}));
    QCOMPARE(lv.smallIconKey(3), QStringLiteral("noico"));
    // Rows added by the plug-in have no key until RenumeroterCles runs.
    QCOMPARE(lv.key(1), QString());
    QVERIFY(kvl.IlFautSauver());
    // The sub-item past the last column was refused, and the plug-in was told.
    const QStringList refusals =
        LateBinding::LireTexte(plugin.get(), QString(), QStringLiteral("Refusals")).split(u'\n');
    QCOMPARE(refusals.size(), 3);
    QCOMPARE(refusals.at(0), QStringLiteral("Invalid property value"));
    // The wait panel, in twips.
    QVERIFY(panel.isVisible());
    QObject *wait = object(get(FacadePourPlugins(&kvl), "wait"));
    QCOMPARE(get(wait, "Top").value.toInt(), 300);
    QCOMPARE(get(wait, "Left").value.toInt(), 150);
    // The plug-in object is destroyed before the keys are renumbered.
    plugin.reset();

    // Keys become "k" plus the row number, so row 3 gets "k3".
    RenumeroterCles(&lv);
    QCOMPARE(lv.key(3), QStringLiteral("k3"));

    // The menu road renumbers by itself.
    QVERIFY(LancerPluginAutre(QStringLiteral("t_other"), 7, &kvl));
    QCOMPARE(lv.count(), 6);
    QCOMPARE(lv.columnCount(), 2);
    for (int i = 1; i <= 6; ++i) QCOMPARE(lv.key(i), QStringLiteral("k%1").arg(i));
    // The entry objects handed to the plug-in went with it.
    QVERIFY(FacadePourPlugins(&kvl)->findChildren<ListItemFacade *>().isEmpty());
    QVERIFY(messages().isEmpty());
}

void TstPlugins::refusedByTheList()
{
    KvlClass kvl;
    KvlListModel lv;
    kvl.setMyLV(&lv);
    lv.addColumn(0, QString(), QStringLiteral("Nom"));
    lv.addColumn(0, QString(), QStringLiteral("Note"));
    lv.addEntry(0, QStringLiteral("k1"), QStringLiteral("Un"));
    // Headers are 1-based here too: ColumnHeaders(2) is the second column, "Note".
    QObject *list = object(get(FacadePourPlugins(&kvl), "MyLV"));
    QCOMPARE(get(object(call(list, "ColumnHeaders", {2})), "Text").value.toString(), QStringLiteral("Note"));

    QObject *item = object(call(list, "ListItems", {"k1"}));
    QVERIFY(item);
    // With two columns, sub-item 1 is the second cell, so "dix" lands beside the text.
    QVERIFY(put(item, "SubItems", "dix", {1}).ok);
    QVERIFY(put(item, "text", "Premier").ok);
    QCOMPARE(lv.cells(1), QStringList({"Premier", "dix"}));

    QObject *items = object(get(list, "ListItems"));
    // With one row and two columns: sub-item 2, sub-item 0, row 5, header 3, position 9, the key
    // k1 used again and an entry with an unknown fifth argument are all expected to fail.
    const Result refusals[] = {
        put(item, "SubItems", "x", {2}),                                   // past the last column
        call(item, "SubItems", {0}),
        call(list, "ListItems", {5}),
        call(list, "ColumnHeaders", {3}),
        call(items, "Add", {9, QVariant(), "loin"}),                      // no such position
        call(items, "Add", {QVariant(), "k1", "double"}),                 // key already borne
        call(items, "Add", {QVariant(), QVariant(), "x", QVariant(), "inconnue"}),
    };
    // None of the refusals changed the list.
    for (const Result &r : refusals) QVERIFY(!r.ok);
    QCOMPARE(lv.count(), 1);
    QCOMPARE(lv.cells(1), QStringList({"Premier", "dix"}));

    // Rows in a batch: appended in order with their pictures; a row wider than the columns is
    // refused, the rows before it kept.
    const QList<QStringList> rows{{"Deux", "vingt"}, {"Trois"}, {"Quatre", "a", "trop"}, {"Cinq"}};
    // The third row has three cells for two columns, so the call fails after appending "Deux" and
    // "Trois": the count goes from 1 to 3, and "Trois" gets "trois.png" as its tag and the "ico"
    // icon.
    QVERIFY(!call(items, "AddRows", {QVariant::fromValue(rows), QStringList{QString(), "trois.png"}}).ok);
    QCOMPARE(lv.count(), 3);
    QCOMPARE(lv.cells(2), QStringList({"Deux", "vingt"}));
    QCOMPARE(lv.tag(3), QStringLiteral("trois.png"));
    QCOMPARE(lv.smallIconKey(3), QStringLiteral("ico"));
    // On success AddRows returns the number of rows it appended.
    QCOMPARE(call(items, "AddRows", {QVariant::fromValue(QList<QStringList>{{"Six"}})}).value.toInt(), 1);
    QCOMPARE(lv.count(), 4);
    // Rows handed as anything but one list of rows are refused whole.
    QVERIFY(!call(items, "AddRows", {QVariantList{QStringList{"Sept"}}}).ok);
    QCOMPARE(lv.count(), 4);
    // Packed rows: a row claiming bytes past the block, or a wide row at an odd place, is refused
    // with the rows before it kept.
    LotEmballe lot;
    lot.ajouter({"Sept", "70"});
    lot.ajouter({"Huit"}, "huit.png");
    // The packed call returns 2 and appends rows 5 and 6, the second with its picture as tag.
    QCOMPARE(call(items, "AddPackedRows", {lot.octetsBruts(), lot.rangsBruts(), lot.images()}).value.toInt(), 2);
    QCOMPARE(lv.cells(5), QStringList({"Sept", "70"}));
    QCOMPARE(lv.tag(6), QStringLiteral("huit.png"));
    // Builds the raw bytes of one LotEmballe::Rang from its start, byte count and width.
    const auto rang = [](quint32 debut, quint32 octets, quint32 large) {
        const LotEmballe::Rang r{debut, octets, large};
        return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
    };
    // The explicit length keeps the NUL: "Neuf", a zero byte and "90" make 7 bytes.
    const QByteArray octets("Neuf\0" "90", 7);
    // First bad block: its second row starts at 5 and claims 3 bytes, reaching byte 8 of a 7-byte
    // block; second: a wide row at an odd place; third: a tail too short to be a whole descriptor.
    for (const QByteArray &faux : {rang(0, 4, 0) + rang(5, 3, 0), rang(0, 4, 0) + rang(1, 2, 1), rang(0, 4, 0) + QByteArray(3, 'x')}) {
        const qsizetype avant = lv.count();
        QVERIFY(!call(items, "AddPackedRows", {octets, faux}).ok);
        // When the block is a whole number of descriptors, the valid first row "Neuf" is kept
        // before the refusal; when it is not, the block is refused whole.
        QCOMPARE(lv.count(), avant + (faux.size() % sizeof(LotEmballe::Rang) ? 0 : 1));
    }
    QCOMPARE(lv.text(7), QStringLiteral("Neuf"));

    // Without its list (the window is gone) the face refuses instead of crashing.
    kvl.setMyLV(nullptr);
    QVERIFY(!get(item, "Text").ok);
    QCOMPARE(get(FacadePourPlugins(&kvl), "ItemsCount").value.toInt(), 0);
}

// The list's position and size are the list view's, in twips; rows a plug-in adds to a sorted
// list take their sorted places when it returns, and then get their position keys.
void TstPlugins::listGeometryAndSortedRows()
{
    KvlClass kvl;
    KvlListModel lv;
    kvl.setMyLV(&lv);
    QWidget view;
    view.setGeometry(30, 45, 600, 300);
    kvl.setListView(&view);
    QObject *list = object(get(FacadePourPlugins(&kvl), "MyLV"));
    // View geometry times 15 gives twips: x 30 → 450, y 45 → 675, width 600 → 9000, height 300 →
    // 4500.
    QCOMPARE(get(list, "Left").value.toInt(), 450);
    QCOMPARE(get(list, "Top").value.toInt(), 675);
    QCOMPARE(get(list, "Width").value.toInt(), 9000);
    QCOMPARE(get(list, "Height").value.toInt(), 4500);

    lv.addColumn(0, QString(), QStringLiteral("Titre"));
    lv.addColumn(0, QString(), QStringLiteral("Valeur"));
    lv.addEntry(0, QString(), QStringLiteral("Beta"));
    lv.addEntry(0, QString(), QStringLiteral("Zeta"));
    lv.setSort(0, 0);
    lv.setSorted(true);
    // The plug-in adds Alpha, Beta/Deux and Gamma; after it returns, all five rows are sorted by
    // text, the existing Beta ahead of the added one, and keyed k1 to k5 in that order.
    QVERIFY(LancerPluginAutre(QStringLiteral("t_other"), 7, &kvl));
    QStringList got;
    for (int i = 1; i <= lv.count(); ++i) got << lv.text(i) + u'/' + lv.cell(i, 1) + u'/' + lv.key(i);
    QCOMPARE(got, (QStringList{"Alpha/Un/k1", "Beta//k2", "Beta/Deux/k3", "Gamma/Trois/k4", "Zeta//k5"}));
}

void TstPlugins::openAndExport()
{
    const QString folder = m_env->newFolder(QStringLiteral("io"));
    const QString in = folder + "entrees.tst";
    QVERIFY(TestFiles::writeAll(in, "Un|1\nDeux|2\n"));

    KvlClass kvl;
    KvlListModel lv;
    kvl.setMyLV(&lv);
    // t_open reads the two "text|number" lines into two rows of two cells.
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("t_open"), 5, &kvl, in));
    QCOMPARE(lv.count(), 2);
    QCOMPARE(lv.cells(2), QStringList({"Deux", "2"}));

    QVERIFY(ExporterAvecPlugin(QStringLiteral("t_export"), &kvl, folder + "sortie.exp"));
    // t_export writes the rows back in the same format, byte for byte.
    QCOMPARE(TestFiles::readAll(folder + "sortie.exp"), QByteArray("Un|1\nDeux|2\n"));
    QVERIFY(messages().isEmpty());
}

void TstPlugins::failuresReported()
{
    KvlClass kvl;
    KvlListModel lv;
    kvl.setMyLV(&lv);
    const QString file = m_env->root() + "x.tst";

    // Each road into t_throws fails, and creating an absent or foreign plug-in fails too: five
    // messages, the first three naming t_throws and the fourth naming absent.
    QVERIFY(!LancerPluginAutre(QStringLiteral("t_throws"), 1, &kvl));
    QVERIFY(!OuvrirAvecPlugin(QStringLiteral("t_throws"), 1, &kvl, file));
    QVERIFY(!ExporterAvecPlugin(QStringLiteral("t_throws"), &kvl, file));
    QVERIFY(!CreerPlugin(QStringLiteral("absent")));
    QVERIFY(!CreerPlugin(QStringLiteral("foreign")));
    QCOMPARE(messages().size(), 5);
    for (int i = 0; i < 3; ++i) QVERIFY(messages().at(i).contains(QStringLiteral("t_throws")));
    QVERIFY(messages().at(3).contains(QStringLiteral("absent")));
    // With false the failure is not reported, so the message count stays at five.
    QVERIFY(!OuvrirAvecPlugin(QStringLiteral("t_throws"), 1, &kvl, file, false));
    QCOMPARE(messages().size(), 5);
    QCOMPARE(lv.count(), 0);
    // No failed road added a row or wrote the marker.
    QVERIFY(!QFileInfo::exists(m_marker));
}

// A plug-in that runs out of memory (std::bad_alloc) on each road is told by its name with the
// opener's words for it; the program and the next plug-in go on.
void TstPlugins::outOfMemoryReported()
{
    KvlClass kvl;
    KvlListModel lv;
    kvl.setMyLV(&lv);
    const QString folder = m_env->newFolder("nomem");
    const QString in = folder + "entree.tst";
    QVERIFY(TestFiles::writeAll(in, "Un|1\n"));

    const qsizetype before = messages().size();
    // The variable is set only around the three failing calls and removed before the t_open call,
    // which must then succeed.
    qputenv("KVL_TP_NOMEM", "1");
    QVERIFY(!LancerPluginAutre(QStringLiteral("t_throws"), 1, &kvl));
    QVERIFY(!OuvrirAvecPlugin(QStringLiteral("t_throws"), 1, &kvl, in));
    QVERIFY(!ExporterAvecPlugin(QStringLiteral("t_throws"), &kvl, folder + "sortie.exp"));
    qunsetenv("KVL_TP_NOMEM");
    // Only the messages given since the count was taken.
    const QStringList told = messages().mid(before);
    QCOMPARE(told.size(), 3);
    for (const QString &m : told) {
        QVERIFY2(m.contains(QStringLiteral("\"t_throws\"")), qPrintable(m));
        // Each message quotes the plug-in name and ends with " : " followed by the out-of-memory
        // wording.
        QVERIFY2(m.endsWith(QStringLiteral(" : ") + CausesEchec::MemoireInsuffisante()), qPrintable(m));
    }
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("t_open"), 5, &kvl, in));
    QCOMPARE(lv.count(), 1);
    // The successful open adds one row and no message.
    QCOMPARE(messages().size(), before + 3);
}

QTEST_MAIN(TstPlugins)
#include "tst_plugins.moc"
