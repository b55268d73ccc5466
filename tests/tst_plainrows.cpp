// The tab-text plug-in plainrows: the table read from tab-separated text files (encodings,
// line ends, short, long and empty lines) and the road from the Open dialog through the
// plug-in's filter to a new category window.
#include "Form1.h"
#include "KvlClass.h"
#include "LectureTexte.h"
#include "ImportSuivi.h"
#include "PlainMessageBoxes.h"
#include "PluginHost.h"
#include "PluginInterface.h"
#include "TablePluginTests.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <QThread>
#include <QRegularExpression>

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
    void readFailures_data();
    void readFailures();
    void stopKeepsRows();
    void progressCountsWhileTheSheetIsGathered();
    void endsOfImport_data();
    void endsOfImport();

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
    // Every column a list view shows costs the same, whatever their number.
    QStringList titles;
    for (int c = 1; c <= 60000; ++c) titles << QStringLiteral("T%1").arg(c);
    QTest::newRow("60 000 titles") << (titles.join(u'\t') + QStringLiteral("\r\nun\tdeux\r\n")).toUtf8()
                                   << QStringList{titles.join(u'|'), QStringLiteral("un|deux") + QString(59998, u'|')}
                                   << "";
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

// A file that cannot be read says why in the user's words.
void TstPlainrows::readFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing") << "missing" << "le fichier est introuvable";
    QTest::newRow("a folder") << "folder" << "c'est un dossier, pas un fichier";
    QTest::newRow("no right to read") << "unreadable" << "vous n'avez pas le droit de lire ce fichier";
}

void TstPlainrows::readFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    const QString folder = m_roads->env->newFolder(kind);
    const QString file = folder + QStringLiteral("table.txt");
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(file));
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(TestFiles::writeAll(file, "A\tB\r\n"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        const int told = Unprivileged::run({folder}, [&] {
            CollectedTable sink;
            return LireTexteTabule(file, sink).erreur == cause ? 0 : 1;
        });
        QCOMPARE(told, 0);
        return;
    }
    CollectedTable sink;
    QCOMPARE(LireTexteTabule(file, sink).erreur, cause);
    QCOMPARE(sink.rows, QStringList());
}

namespace {

// A reader that never ends by itself: rows until its sink refuses one.
void lectureSansFin(TableSink &sink)
{
    if (!sink.titres({QStringLiteral("A"), QStringLiteral("B")})) return;
    for (qint64 n = 1;; ++n)
        if (!sink.ligne({QString::number(n), QStringLiteral("x")})) return;
}

} // namespace

// The progress window comes up on a long import; "Arrêter" stops the reader and keeps the rows
// handed over, in order.
void TstPlainrows::stopKeepsRows()
{
    CollectedTable sink;
    bool clicked = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (clicked || !w || w->objectName() != QLatin1String("ImportSuivi") || !w->isVisible()) return;
        auto *stop = w->findChild<QPushButton *>(QStringLiteral("btArreter"));
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
        if (!stop || !label || !label->text().contains(QStringLiteral("entrée(s) lue(s)"))) return;
        QCOMPARE(stop->text(), QStringLiteral("Arrêter"));
        stop->click();
        clicked = true;
    });
    driver.start();
    const BilanSuivi bilan = SuivreImport(QStringLiteral("/x/grand.txt"), sink, [](TableSink &s) { lectureSansFin(s); });
    QVERIFY(clicked);
    QVERIFY(bilan.arrete);
    QVERIFY(sink.rows.size() > 1);
    QCOMPARE(sink.rows.first(), QStringLiteral("A|B"));
    for (qsizetype i = 1; i < sink.rows.size(); ++i) QCOMPARE(sink.rows.at(i), QStringLiteral("%1|x").arg(i));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// A sheet is gathered whole before its first row reaches the category: meanwhile the window,
// titled after what it does, counts the entries met.
void TstPlainrows::progressCountsWhileTheSheetIsGathered()
{
    CollectedTable sink;
    QString titre;
    QStringList vus;   // what the label said while no row had reached the category
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("ImportSuivi") || !w->isVisible()) return;
        titre = w->windowTitle();
        if (sink.rows.isEmpty()) vus << w->findChild<QLabel *>(QStringLiteral("Label1"))->text();
    });
    driver.start();
    const BilanSuivi bilan = SuivreImport(QStringLiteral("/x/grand.xlsx"), sink, [](TableSink &s) {
        for (qint64 n = 1; n <= 80; ++n) {
            s.parcourues(n * 100);
            QThread::msleep(10);
        }
        s.titres({QStringLiteral("A")});
        for (int n = 1; n < 8000; ++n) s.ligne({QString::number(n)});
    });
    QVERIFY(!bilan.arrete);
    QCOMPARE(sink.rows.size(), 8000);
    QCOMPARE(titre, QStringLiteral("Importation de grand.xlsx"));
    QVERIFY(!vus.isEmpty());
    QVERIFY2(vus.last().contains(QRegularExpression(QStringLiteral("\\n[1-9][0-9]* entrée\\(s\\) lue\\(s\\)"))),
             qPrintable(vus.last()));
}

// How an import ends when a side gives up: the category refuses a row, or memory runs out on
// the reading thread or while rows are handed over. The reader stops, the rows before stay,
// and a failed allocation comes back to the plug-in's entry point.
void TstPlainrows::endsOfImport_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("throws");
    QTest::newRow("category refuses row 3") << "refus" << false;
    QTest::newRow("no memory while reading") << "lecture" << true;
    QTest::newRow("no memory while handing over") << "remise" << true;
}

void TstPlainrows::endsOfImport()
{
    QFETCH(QString, side);
    QFETCH(bool, throws);
    struct Sink : CollectedTable
    {
        QString side;
        bool ligne(const QStringList &v) override
        {
            if (rows.size() == 3 && side == QLatin1String("refus")) return false;
            if (rows.size() == 3 && side == QLatin1String("remise")) throw std::bad_alloc();
            return CollectedTable::ligne(v);
        }
    } sink;
    sink.side = side;
    const auto lire = [&](TableSink &s) {
        if (!s.titres({QStringLiteral("A"), QStringLiteral("B")})) return;
        for (int n = 1;; ++n) {
            if (n == 3 && side == QLatin1String("lecture")) throw std::bad_alloc();
            if (!s.ligne({QString::number(n), QStringLiteral("x")})) return;
        }
    };
    bool thrown = false;
    try {
        const BilanSuivi bilan = SuivreImport(QStringLiteral("/x/t.txt"), sink, lire);
        QVERIFY(!bilan.arrete);
    } catch (const std::bad_alloc &) {
        thrown = true;
    }
    QCOMPARE(thrown, throws);
    QCOMPARE(sink.rows, (QStringList{"A|B", "1|x", "2|x"}));
}

QTEST_MAIN(TstPlainrows)
#include "tst_plainrows.moc"
