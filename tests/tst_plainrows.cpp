// The tab-text plug-in plainrows: the table read from tab-separated text files (encodings,
// line ends, short, long and empty lines) and the road from the Open dialog through the
// plug-in's filter to a new category window.
#include "Form1.h"
#include "KvlClass.h"
#include "LectureTexte.h"
#include "PlainMessageBoxes.h"
#include "PluginHost.h"
#include "PluginInterface.h"
#include "TablePluginTests.h"
#include "TestFiles.h"

#include <QtTest>

class TstPlainrows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readText_data();
    void readText();
    void members();
    void openRoad_data();
    void openRoad();

private:
    std::unique_ptr<TablePluginRoads> m_roads;
};

void TstPlainrows::initTestCase() { m_roads = std::make_unique<TablePluginRoads>(); }

void TstPlainrows::cleanupTestCase() { m_roads.reset(); }

void TstPlainrows::readText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("cut");         // lines with too many fields
    QTest::addColumn<int>("firstCut");
    QTest::addColumn<QString>("error");
    QTest::newRow("two titles, two entries") << QByteArray("Titre\tAuteur\r\nDune\tHerbert\r\nUbik\tDick\r\n")
                                             << QStringList{"Titre|Auteur", "Dune|Herbert", "Ubik|Dick"} << 0 << 0 << "";
    QTest::newRow("short line, quotes and spaces kept")
        << QByteArray("A\tB\tC\r\nseul\r\n\"x\" \t y \r\n") << QStringList{"A|B|C", "seul", "\"x\" | y "} << 0 << 0 << "";
    QTest::newRow("empty line skipped") << QByteArray("A\tB\r\n1\t2\r\n\r\n3\t4\r\n")
                                        << QStringList{"A|B", "1|2", "3|4"} << 0 << 0 << "";
    QTest::newRow("too many fields") << QByteArray("A\tB\n1\t2\t3\n4\t5\n6\t7\t8\t9\n")
                                     << QStringList{"A|B", "1|2", "4|5", "6|7"} << 2 << 2 << "";
    QTest::newRow("title line only") << QByteArray("A\t\tC") << QStringList{"A||C"} << 0 << 0 << "";
    QTest::newRow("line of one tab") << QByteArray("A\tB\r\n\t\r\n") << QStringList{"A|B", "|"} << 0 << 0 << "";
    QTest::newRow("Windows-1252, CR") << QByteArray("Ann\xE9\x65\rcaf\xE9 \x80\r") << QStringList{"Année", "café €"}
                                      << 0 << 0 << "";
    QTest::newRow("UTF-8, LF") << QByteArray("Année\ncafé €\n") << QStringList{"Année", "café €"} << 0 << 0 << "";
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFTitre\r\nété") << QStringList{"Titre", "été"}
                                                << 0 << 0 << "";
    QTest::newRow("empty file") << QByteArray() << QStringList() << 0 << 0 << "vide";
    QTest::newRow("empty title line") << QByteArray("\r\na\tb\r\n") << QStringList() << 0 << 0 << "titres";
}

void TstPlainrows::readText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(int, cut);
    QFETCH(int, firstCut);
    QFETCH(QString, error);
    const QString file = m_roads->files + QStringLiteral("lu.txt");
    QVERIFY(TestFiles::writeAll(file, bytes));
    CollectedTable sink;
    const BilanTexte bilan = LireTexteTabule(file, sink);
    QCOMPARE(sink.rows, rows);
    QCOMPARE(bilan.lignesCoupees, cut);
    QCOMPARE(bilan.premiereCoupee, firstCut);
    if (error.isEmpty()) QCOMPARE(bilan.erreur, QString());
    else QVERIFY2(bilan.erreur.contains(error), qPrintable(bilan.erreur));
}

void TstPlainrows::members()
{
    QVERIFY(FiltresOuverture().noms.contains(QStringLiteral("plainrows")));
    QCOMPARE(TypesPlugin(QStringLiteral("plainrows")), QStringLiteral("open"));
    QVERIFY(!FiltresExport().noms.contains(QStringLiteral("plainrows")));
    std::unique_ptr<QObject> plugin(CreerPlugin(QStringLiteral("plainrows")));
    QVERIFY(plugin);
    using KvlByName::get;
    QCOMPARE(get(plugin.get(), "OpenFilter").value.toString(), QStringLiteral("Text Files (tabulation)|*.txt"));
    QCOMPARE(get(plugin.get(), "Name").value.toString(), QStringLiteral("PlainRows"));
    QCOMPARE(get(plugin.get(), "Description").value.toString(),
             QStringLiteral("Importer des fichiers textes avec séparateur tab"));
    QCOMPARE(get(plugin.get(), "VersionMajor").value.toString() + get(plugin.get(), "VersionMinor").value.toString()
                 + get(plugin.get(), "VersionRevision").value.toString(),
             QStringLiteral("100"));
    for (const char *m : {"AuthorUrl", "Author", "EMail"}) QVERIFY2(!get(plugin.get(), m).value.toString().isEmpty(), m);
}

void TstPlainrows::openRoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("box");   // what the plug-in told the user, "" for nothing
    QTest::newRow("values made safe") << QByteArray("Titre\tNote\r\na|b\tx\r\nc\t\r\n")
                                      << QStringList{"Titre|Note", "a¦b|x", "c|"} << "";
    QTest::newRow("too many fields: told once, import goes on")
        << QByteArray("A\tB\r\n1\t2\t3\r\n4\t5\t6\r\n7\t8\r\n") << QStringList{"A|B", "1|2", "4|5", "7|8"}
        << "2 ligne(s) avaient plus de champs que de colonnes (la première : ligne 2)";
    QTest::newRow("title line only") << QByteArray("A\tB\r\n")
                                                                             << QStringList{"A|B"} << "";
    QTest::newRow("empty file") << QByteArray() << QStringList() << "0 entrée(s) importée(s)";
}

// From the Open dialog through the plug-in's filter to a new category window; anything the
// plug-in has to say comes in one box of its own and the host says nothing more.
void TstPlainrows::openRoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    const QString file = m_roads->files + QStringLiteral("table.txt");
    QVERIFY(TestFiles::writeAll(file, bytes));
    QVERIFY(FiltresOuverture().filtre.contains(QStringLiteral("|Text Files (tabulation)|*.txt")));
    PlainMessageBoxes boxes;
    m_roads->questions->asked.clear();
    m_roads->openThroughDialog(file, QStringLiteral("plainrows"));

    QCOMPARE(m_roads->frame->categoryWindows().size(), 1);
    Form1 *form = m_roads->frame->categoryWindows().first();
    QCOMPARE(tableOf(*form->mykvl->MyLV()), rows);
    QVERIFY(!form->mykvl->IlFautSauver());
    if (box.isEmpty()) QCOMPARE(boxes.texts, QStringList());
    else {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(box), qPrintable(boxes.texts[0]));
    }
    QCOMPARE(m_roads->messages(), QStringList());

    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TstPlainrows)
#include "tst_plainrows.moc"
