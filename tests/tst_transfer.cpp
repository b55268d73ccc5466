// The transfer text of entries without any widget: the exact text a copy makes, how a paste or a
// drop reads it back through a column mapping, the keys, selection and copies of a paste, and the
// pictures it brings (clashes, unsafe sources, the category's own folder).
#include "EntryFixtures.h"
#include "EntryTransfer.h"
#include "Helpers.h"
#include "KvlListModel.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QtTest>

using namespace EntryFixtures;

namespace {

void touch(const QString &path, const QByteArray &bytes)
{
    QVERIFY2(TestFiles::writeAll(path, bytes), qPrintable(path));
}

QList<int> identity(int destinations)
{
    QList<int> m;
    for (int c = 1; c <= destinations; ++c) m << c;
    return m;
}

} // namespace

class TstTransfer : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString root;   // the temp root: working folders live under it
    int folders = 0;

    QString workingFolder()
    {
        const QString f = root + QStringLiteral("cat%1/").arg(++folders);
        QDir().mkpath(f);
        return f;
    }

    // A paste of text into list whose working folder is folder; the questions are recorded.
    struct Questions
    {
        QStringList asked;
        bool replace = false;
        bool rename = false;
    };
    // With `drop`, the same text is dropped instead (one copy).
    int paste(KvlListModel &l, const QString &folder, const QString &text, Questions &q, int copies = 1, bool drop = false)
    {
        const std::optional<TexteTransfert> t = LireTexteTransfert(text);
        if (!t) return -1;
        ImagesCollage images;
        images.remplacer = [&q](const QString &existing, const QString &incoming) {
            q.asked << QStringLiteral("replace %1 %2").arg(QFileInfo(existing).fileName(), QFileInfo(incoming).fileName());
            return q.replace;
        };
        images.renommer = [&q] {
            q.asked << QStringLiteral("rename");
            return q.rename;
        };
        if (drop) return DeposerTexteTransfert(&l, *t, identity(l.columnCount()), folder, images);
        return CollerTexteTransfert(&l, folder, *t, identity(l.columnCount()), copies, images);
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        root = env->newFolder(QStringLiteral("temp"));
        setDossierTemp(root);
    }
    void cleanupTestCase() { setDossierTemp(QString()); }

    // Two selected entries of a two-column category, the second with a picture: the marker, the
    // header with the working folder, one line per selected entry ending with its picture name.
    // A TAB or line break inside a value becomes a space; a missing cell is empty.
    void copyText()
    {
        auto c = make({"Titre", "Note"}, {"A|1", "skip|0", "B|2", "C\tD\r\nE"});
        c->list.setTag(3, QStringLiteral("b.jpg"));
        for (int p : {1, 3}) c->list.setSelected(p, true);
        QCOMPARE(TexteTransfertEntrees(c->list, QStringLiteral("/t/cat1")),
                 QStringLiteral("[Korvalo]\r\nTitre\tNote\t/t/cat1/\r\nA\t1\t\r\nB\t2\tb.jpg\r\n"));
        c->list.selectAll(false);
        c->list.setSelected(4, true);
        QCOMPARE(TexteTransfertEntrees(c->list, QStringLiteral("/t/cat1/")),
                 QStringLiteral("[Korvalo]\r\nTitre\tNote\t/t/cat1/\r\nC D  E\t\t\r\n"));
        // Nothing selected: the header alone, which a paste or a drop reads as no entry.
        c->list.selectAll(false);
        const auto t = LireTexteTransfert(TexteTransfertEntrees(c->list, QStringLiteral("/t/cat1/")));
        QVERIFY(t);
        QCOMPARE(t->colonnes, (QStringList{"Titre", "Note"}));
        QVERIFY(t->lignes.isEmpty());
    }

    void readText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("lines");
        const QStringList cols{"A", "B"};
        QTest::newRow("crlf") << "[Korvalo]\r\nA\tB\t/f\r\na\tb\t\r\n" << true << cols << "/f/" << QStringList{"a\tb\t"};
        QTest::newRow("lf only") << "[Korvalo]\nA\tB\t/f/\na\tb\t\nc\td\t\n" << true << cols << "/f/"
                                 << QStringList{"a\tb\t", "c\td\t"};
        QTest::newRow("last line unended") << "[Korvalo]\r\nA\tB\t/f/\r\na\tb\t\r\nc\td\tp.jpg" << true << cols
                                           << "/f/" << QStringList{"a\tb\t", "c\td\tp.jpg"};
        QTest::newRow("empty middle line") << "[Korvalo]\r\nA\tB\t/f/\r\na\r\n\r\nb\r\n" << true << cols << "/f/"
                                           << QStringList{"a", "", "b"};
        QTest::newRow("no column") << "[Korvalo]\r\n\t/f/\r\n" << true << QStringList{""} << "/f/" << QStringList();
        QTest::newRow("marker only") << "[Korvalo]" << true << QStringList() << "" << QStringList();
        QTest::newRow("other text") << "Korvalo\r\nA\t/f/\r\n" << false << QStringList() << "" << QStringList();
        QTest::newRow("marker with blank") << "[Korvalo] \r\nA\t/f/\r\n" << false << QStringList() << "" << QStringList();
        QTest::newRow("empty") << "" << false << QStringList() << "" << QStringList();
    }
    void readText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto t = LireTexteTransfert(text);
        QCOMPARE(bool(t), valid);
        if (!t) return;
        QTEST(t->colonnes, "columns");
        QTEST(t->dossier, "folder");
        QTEST(t->lignes, "lines");
    }

    // Rows the mapping dialog proposes: the lent column takes only the source's lent column
    // ("<vide>" when the source has none, even with more source columns); columns of the same
    // name pair first, case and accents aside, the others by position; sources left over stand
    // against "<perdu>" and the working folder is never a source.
    void mappingRows_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("destinations");
        QTest::addColumn<QStringList>("departs");
        QTest::addColumn<QStringList>("arrivees");
        const QStringList film{"Titre", "Auteur", "Année", "Note", "Prêté"};
        const QStringList filmRows{"(1)Titre", "(2)Auteur", "(3)Année", "(4)Note", "(5)Prêté"};
        QTest::newRow("music into films: both lent columns")
            << QStringList{"Artiste", "Album", "Année", "Genre", "Support", "Pistes", "Prêté"} << film
            << QStringList{"(1)Artiste", "(2)Album", "(3)Année", "(4)Genre", "(7)Prêté", "(5)Support", "(6)Pistes"}
            << filmRows + QStringList{"<perdu>", "<perdu>"};
        QTest::newRow("more sources, none lent")
            << QStringList{"A", "B", "C", "D", "E", "F"} << film
            << QStringList{"(1)A", "(2)B", "(3)C", "(4)D", "<vide>", "(5)E", "(6)F"}
            << filmRows + QStringList{"<perdu>", "<perdu>"};
        QTest::newRow("as many sources, none lent")
            << QStringList{"A", "B", "C", "D", "E"} << film
            << QStringList{"(1)A", "(2)B", "(3)C", "(4)D", "<vide>", "(5)E"} << filmRows + QStringList{"<perdu>"};
        QTest::newRow("a name like the lent one is not lent")
            << QStringList{"Titre", "prêté"} << QStringList{"Titre", "Prêté"}
            << QStringList{"(1)Titre", "<vide>", "(2)prêté"} << QStringList{"(1)Titre", "(2)Prêté", "<perdu>"};
        QTest::newRow("lent source, no lent destination")
            << QStringList{"A", "Prêté"} << QStringList{"A", "B"}
            << QStringList{"(1)A", "(2)Prêté"} << QStringList{"(1)A", "(2)B"};
        QTest::newRow("same names, case and accents aside")
            << QStringList{"annee", "TITRE", "Auteur"} << QStringList{"Titre", "Auteur", "Année"}
            << QStringList{"(2)TITRE", "(3)Auteur", "(1)annee"} << QStringList{"(1)Titre", "(2)Auteur", "(3)Année"};
        QTest::newRow("names first, the rest in order")
            << QStringList{"X", "Titre", "Y"} << QStringList{"Titre", "P", "Q"}
            << QStringList{"(2)Titre", "(1)X", "(3)Y"} << QStringList{"(1)Titre", "(2)P", "(3)Q"};
        QTest::newRow("a name twice")
            << QStringList{"A", "B", "A"} << QStringList{"A", "A"}
            << QStringList{"(1)A", "(3)A", "(2)B"} << QStringList{"(1)A", "(2)A", "<perdu>"};
        QTest::newRow("fewer destinations") << QStringList{"A", "B", "C"} << QStringList{"A", "B"}
                                            << QStringList{"(1)A", "(2)B", "(3)C"}
                                            << QStringList{"(1)A", "(2)B", "<perdu>"};
        QTest::newRow("more destinations") << QStringList{"A"} << QStringList{"X", "Y"}
                                           << QStringList{"(1)A", "<vide>"} << QStringList{"(1)X", "(2)Y"};
        QTest::newRow("no destination") << QStringList{"A"} << QStringList{} << QStringList{"(1)A"}
                                        << QStringList{"<perdu>"};
    }
    void mappingRows()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, destinations);
        QStringList departs, arrivees;
        for (const LigneMappage &row : LignesMappage(sources, destinations)) {
            departs << row.depart;
            arrivees << row.arrivee;
        }
        QTEST(departs, "departs");
        QTEST(arrivees, "arrivees");
    }

    // The lent column's row is fixed: it keeps the source's lent column or nothing, moves pass
    // over it, and a mapping that would put another column there leaves it empty.
    void lentRowStays()
    {
        const QList<LigneMappage> rows = LignesMappage({"Pistes", "Titre"}, {"Titre", "Prêté", "Note"});
        QList<bool> fixes;
        for (const LigneMappage &r : rows) fixes << r.fixe;
        QCOMPARE(fixes, (QList<bool>{false, true, false}));
        QCOMPARE(rows.at(1).depart, QStringLiteral("<vide>"));

        struct Move { int row; bool up; int other; };
        const QList<bool> f{false, true, false, false};
        const Move moves[] = {{1, false, 3}, {3, true, 1}, {3, false, 4}, {2, true, 0}, {2, false, 0},
                              {4, false, 0}, {1, true, 0}, {0, false, 0}};
        for (const Move &m : moves) QCOMPARE(LigneEchange(f, m.row, m.up), m.other);
        QCOMPARE(LigneEchange({true, false}, 2, true), 0);

        // "Pistes" moved opposite the lent column goes nowhere; a source lent column stays.
        QList<int> mappage{2, 1, 0};
        RespecterColonnePretee(mappage, {"Pistes", "Titre"}, {"Titre", "Prêté", "Note"});
        QCOMPARE(mappage, (QList<int>{2, 0, 0}));
        mappage = {1, 2};
        RespecterColonnePretee(mappage, {"Titre", "Prêté"}, {"Titre", "Prêté"});
        QCOMPARE(mappage, (QList<int>{1, 2}));
        // Only the last "Prêté" is the lent column; a source lent column may fill a plain one.
        mappage = {2, 1};
        RespecterColonnePretee(mappage, {"Titre", "Prêté"}, {"Prêté", "Prêté"});
        QCOMPARE(mappage, (QList<int>{2, 0}));
    }

    void sourceNumber_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "(3)C" << 3;
        QTest::newRow("two digits, ) in name") << "(12)a)b" << 12;
        QTest::newRow("empty source") << "<vide>" << 0;
        QTest::newRow("no number") << "(x)A" << 0;
        QTest::newRow("nothing before )") << ")" << 0;
    }
    void sourceNumber()
    {
        QFETCH(QString, label);
        QTEST(NumeroSource(label), "number");
    }

    // A paste through the mapping: fewer, more and reordered destination columns; a source number
    // past the line's values, or naming its last field (the picture name: all that the short line
    // "d" holds), gives an empty cell; "|" becomes "¦".
    void pasteMapping_data()
    {
        QTest::addColumn<QStringList>("destinations");
        QTest::addColumn<QStringList>("departs");
        QTest::addColumn<QStringList>("rows");
        const QStringList src{"(1)A", "(2)B", "(3)C"};
        QTest::newRow("same") << QStringList{"A", "B", "C"} << src << QStringList{"a|b¦x|c", "||"};
        QTest::newRow("fewer") << QStringList{"X", "Y"} << src << QStringList{"a|b¦x", "|"};
        QTest::newRow("more") << QStringList{"W", "X", "Y", "Z"} << (src + QStringList{"<vide>"})
                              << QStringList{"a|b¦x|c|", "|||"};
        QTest::newRow("C moved up") << QStringList{"X", "Y"} << QStringList{"(1)A", "(3)C", "(2)B"}
                                    << QStringList{"a|c", "|"};
        QTest::newRow("picture field") << QStringList{"X"} << QStringList{"(4)P"} << QStringList{"", ""};
    }
    void pasteMapping()
    {
        QFETCH(QStringList, destinations);
        QFETCH(QStringList, departs);
        auto c = make(destinations, {});
        const auto t = LireTexteTransfert(QStringLiteral("[Korvalo]\r\nA\tB\tC\t/none/\r\na\tb|x\tc\t\r\nd\r\n"));
        QVERIFY(t);
        QCOMPARE(CollerTexteTransfert(&c->list, workingFolder(), *t, MappageColonnes(departs, int(destinations.size())),
                                      1, ImagesCollage()),
                 2);
        QTEST(rows(c->list), "rows");
    }

    // Music entries pasted into a film category as the dialog proposes: the year finds its
    // column by name, the medium ("CD") never lands in the lent column, a lent entry stays lent;
    // from a source without a lent column nothing looks lent.
    void pasteAsProposed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("lent column on both sides")
            << QStringLiteral("[Korvalo]\r\nArtiste\tAlbum\tAnnée\tGenre\tSupport\tPistes\tPrêté\t/none/\r\n"
                              "Miles\tKind of Blue\t1959\tJazz\tCD\t5\t\t\r\n"
                              "Nina\tPastel\t1965\tSoul\tCD\t12\tPaul - 01/02/2024\t\r\n")
            << QStringList{"Miles|Kind of Blue|1959|Jazz|", "Nina|Pastel|1965|Soul|Paul - 01/02/2024"};
        QTest::newRow("lent column under its English name, any case")
            << QStringLiteral("[Korvalo]\r\nArtiste\tAlbum\tAnnée\t LENT \t/none/\r\n"
                              "Nina\tPastel\t1965\tPaul - 01/02/2024\t\r\n")
            << QStringList{"Nina|Pastel|1965||Paul - 01/02/2024"};
        QTest::newRow("no lent column in the source")
            << QStringLiteral("[Korvalo]\r\nArtiste\tAlbum\tGenre\tAnnée\tSupport\tPistes\t/none/\r\n"
                              "Miles\tKind of Blue\tJazz\t1959\tCD\t5\t\r\n")
            << QStringList{"Miles|Kind of Blue|1959|Jazz|"};
    }
    void pasteAsProposed()
    {
        QFETCH(QString, text);
        const QStringList destinations{"Titre", "Auteur", "Année", "Note", "Prêté"};
        auto c = make(destinations, {});
        const auto t = LireTexteTransfert(text);
        QVERIFY(t);
        QStringList departs;
        for (const LigneMappage &row : LignesMappage(t->colonnes, destinations)) departs << row.depart;
        CollerTexteTransfert(&c->list, workingFolder(), *t, MappageColonnes(departs, int(destinations.size())), 1,
                             ImagesCollage());
        QTEST(rows(c->list), "rows");
    }

    // Two entries pasted three times each after two existing ones: keys follow the count (one
    // already taken is left out), only the first of each three is selected, the earlier selection
    // is cleared. A sorted list puts them in their places, the selection going with them.
    void batchPaste()
    {
        auto c = make({"T"}, {"m", "n"});
        c->list.setKey(2, QStringLiteral("k4"));
        c->list.setSelected(1, true);
        Questions q;
        QCOMPARE(paste(c->list, QString(), QStringLiteral("[Korvalo]\r\nT\t/x/\r\np\t\r\nq\t\r\n"), q, 3), 6);
        QCOMPARE(texts(c->list), (QStringList{"m", "n", "p", "p", "p", "q", "q", "q"}));
        QStringList keys;
        for (int p = 1; p <= c->list.count(); ++p) keys << c->list.key(p);
        QCOMPARE(keys, (QStringList{"k1", "k4", "k3", "", "k5", "k6", "k7", "k8"}));
        QCOMPARE(selectedPositions(c->list), (QList<int>{3, 6}));
        for (int p = 3; p <= 8; ++p) QCOMPARE(c->list.smallIconKey(p), QStringLiteral("noico"));

        auto s = make({"T"}, {"b", "d"});
        s->list.setSorted(true);
        QCOMPARE(paste(s->list, QString(), QStringLiteral("[Korvalo]\r\nT\t/x/\r\nc\t\r\na\t\r\n"), q), 2);
        QCOMPARE(texts(s->list), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(selectedPositions(s->list), (QList<int>{1, 3}));
        QVERIFY(q.asked.isEmpty());
    }

    // A picture clash: replace; or keep and take the first free counter-prefixed name; or keep
    // the destination's picture under the same name. Copies of a batch bring no further file.
    void pictureClash_data()
    {
        QTest::addColumn<QStringList>("present");   // files already in the destination
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("content");    // of the file the tag names
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("files");           // in the destination afterwards
        const QString replaceQ = QStringLiteral("replace p.jpg p.jpg");
        QTest::newRow("free") << QStringList() << false << false << "p.jpg" << QByteArray("new") << QStringList() << 1;
        QTest::newRow("replaced") << QStringList{"p.jpg"} << true << false << "p.jpg" << QByteArray("new")
                                  << QStringList{replaceQ} << 1;
        QTest::newRow("renamed 0") << QStringList{"p.jpg"} << false << true << "0p.jpg" << QByteArray("new")
                                   << QStringList{replaceQ, "rename"} << 2;
        QTest::newRow("renamed 1") << QStringList{"p.jpg", "0p.jpg"} << false << true << "1p.jpg" << QByteArray("new")
                                   << QStringList{replaceQ, "rename"} << 3;
        QTest::newRow("kept") << QStringList{"p.jpg"} << false << false << "p.jpg" << QByteArray("old")
                              << QStringList{replaceQ, "rename"} << 1;
        // A drop brings its pictures by the same rule, with the same questions.
        QTest::newRow("drop, free") << QStringList() << false << false << "p.jpg" << QByteArray("new") << QStringList() << 1;
        QTest::newRow("drop, replaced") << QStringList{"p.jpg"} << true << false << "p.jpg" << QByteArray("new")
                                        << QStringList{replaceQ} << 1;
        QTest::newRow("drop, renamed") << QStringList{"p.jpg"} << false << true << "0p.jpg" << QByteArray("new")
                                       << QStringList{replaceQ, "rename"} << 2;
        QTest::newRow("drop, kept") << QStringList{"p.jpg"} << false << false << "p.jpg" << QByteArray("old")
                                    << QStringList{replaceQ, "rename"} << 1;
    }
    void pictureClash()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, tag);
        const bool drop = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("drop"));
        const QString from = workingFolder(), to = workingFolder();
        touch(from + QStringLiteral("p.jpg"), "new");
        for (const QString &p : present) touch(to + p, "old");
        auto c = make({"T"}, {});
        Questions q;
        QFETCH(bool, replace);
        QFETCH(bool, rename);
        q.replace = replace;
        q.rename = rename;
        const int copies = drop ? 1 : 2;
        QCOMPARE(paste(c->list, to, QStringLiteral("[Korvalo]\r\nT\t%1\r\ne\tp.jpg\r\n").arg(from), q, copies, drop), copies);
        for (int p = 1; p <= copies; ++p) {
            QCOMPARE(c->list.tag(p), tag);
            QCOMPARE(c->list.smallIconKey(p), QStringLiteral("ico"));
        }
        QTEST(TestFiles::readAll(to + tag), "content");
        QTEST(q.asked, "asked");
        QTEST(int(QDir(to).entryList(QDir::Files).size()), "files");
    }

    // A picture comes only from a category's working folder, by a bare name: anything else is
    // pasted without a picture, nothing read, nothing asked.
    void unsafeSources_data()
    {
        QTest::addColumn<QString>("folder");   // relative to the test's root ("temp/" is the temp root)
        QTest::addColumn<QString>("name");
        QTest::newRow("outside the temp root") << "elsewhere/" << "p.jpg";
        QTest::newRow("the temp root itself") << "temp/" << "p.jpg";
        QTest::newRow("not a cat folder") << "temp/other/" << "p.jpg";
        QTest::newRow("nested cat folder") << "temp/cat90/cat91/" << "p.jpg";
        QTest::newRow("climbing name") << "temp/cat92/" << "../cat93/p.jpg";
        QTest::newRow("absolute name") << "temp/cat92/" << "/etc/passwd";
    }
    void unsafeSources()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString source = env->root() + folder;
        QDir().mkpath(source);
        touch(source + QStringLiteral("p.jpg"), "secret");
        QDir().mkpath(root + QStringLiteral("cat93"));
        touch(root + QStringLiteral("cat93/p.jpg"), "secret");
        const QString to = workingFolder();
        auto c = make({"T"}, {});
        Questions q;
        QCOMPARE(paste(c->list, to, QStringLiteral("[Korvalo]\r\nT\t%1\r\ne\t%2\r\n").arg(source, name), q), 1);
        QCOMPARE(c->list.tag(1), QString());
        QCOMPARE(c->list.smallIconKey(1), QStringLiteral("noico"));
        QVERIFY(QDir(to).entryList(QDir::Files).isEmpty());
        QVERIFY(q.asked.isEmpty());
    }

    // The source category was closed (its folder is gone): the entry keeps its picture name and
    // shows the missing picture; the next entry's picture still comes.
    void missingSourcePicture()
    {
        const QString from = workingFolder(), to = workingFolder();
        touch(from + QStringLiteral("b.jpg"), "b");
        auto c = make({"T"}, {});
        Questions q;
        QCOMPARE(paste(c->list, to, QStringLiteral("[Korvalo]\r\nT\t%1\r\na\tgone.jpg\r\nb\tb.jpg\r\n").arg(from), q), 2);
        QCOMPARE(c->list.tag(1), QStringLiteral("gone.jpg"));
        QCOMPARE(c->list.smallIconKey(1), QStringLiteral("icoerror"));
        QCOMPARE(c->list.smallIconKey(2), QStringLiteral("ico"));
        QCOMPARE(TestFiles::readAll(to + QStringLiteral("b.jpg")), QByteArray("b"));
        QVERIFY(q.asked.isEmpty());
    }

    // Copy and paste within one category: its own picture is the source; nothing is asked,
    // copied or truncated, and the pasted entry shares the name.
    void pasteIntoSameCategory()
    {
        const QString folder = workingFolder();
        touch(folder + QStringLiteral("p.jpg"), "picture");
        auto c = make({"T"}, {"e"});
        c->list.setTag(1, QStringLiteral("p.jpg"));
        c->list.setSelected(1, true);
        Questions q;
        q.replace = true;
        QCOMPARE(paste(c->list, folder, TexteTransfertEntrees(c->list, folder), q), 1);
        QCOMPARE(c->list.count(), 2);
        QCOMPARE(c->list.tag(2), QStringLiteral("p.jpg"));
        QCOMPARE(c->list.smallIconKey(2), QStringLiteral("ico"));
        QCOMPARE(TestFiles::readAll(folder + QStringLiteral("p.jpg")), QByteArray("picture"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"p.jpg"});
        QVERIFY(q.asked.isEmpty());
    }

    // A drop without the list's working folder: no key, no picture, the new entries selected
    // beside the earlier selection; every field of a line may be mapped.
    void drop()
    {
        const QString from = workingFolder();
        touch(from + QStringLiteral("p.jpg"), "p");
        auto c = make({"X", "Y"}, {"old"});
        c->list.setSelected(1, true);
        const auto t = LireTexteTransfert(QStringLiteral("[Korvalo]\r\nA\t%1\r\na\tp.jpg\r\nb|c\r\n").arg(from));
        QVERIFY(t);
        QCOMPARE(DeposerTexteTransfert(&c->list, *t, {1, 2}), 2);
        QCOMPARE(rows(c->list), (QStringList{"old|", "a|p.jpg", "b¦c|"}));
        for (int p : {2, 3}) {
            QCOMPARE(c->list.key(p), QString());
            QCOMPARE(c->list.tag(p), QString());
            QCOMPARE(c->list.smallIconKey(p), QStringLiteral("noico"));
        }
        QCOMPARE(selectedPositions(c->list), (QList<int>{1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(TstTransfer)
#include "tst_transfer.moc"
