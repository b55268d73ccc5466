// The tab-text plug-in plainrows: the table read from tab-separated text files (encodings,
// line ends, short, long and empty lines) and the road from the Open dialog through the
// plug-in's filter to a new category window.
#include "Form1.h"
#include "KvlClass.h"
#include "LectureCsv.h"
#include "LectureTexte.h"
#include "ListFacade.h"
#include "ImportStop.h"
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
    void delimitedRoad_data();
    void delimitedRoad();
    void stopBringsNothing();
    void stopKeepsRows();
    void progressCountsWhileTheSheetIsGathered();
    void endsOfImport_data();
    void endsOfImport();
    void packedRowsStoreAsRowByRow();
    void packedBatchWithARefusedRow();
    void packedRowsToAHostWithoutThem();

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
    QTest::addColumn<int>("blank");       // blank lines skipped between entries
    QTest::addColumn<QString>("error");
    // "Unicode text" as a spreadsheet program saves it: UTF-16 with its byte-order mark.
    const auto utf16 = [](const QString &s, bool bigEndian) {
        QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
        for (const QChar c : s) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
        }
        return out;
    };
    QTest::newRow("two titles, two entries") << QByteArray("Titre\tAuteur\r\nDune\tHerbert\r\nUbik\tDick\r\n")
                                             << QStringList{"Titre|Auteur", "Dune|Herbert", "Ubik|Dick"} << 0 << 0 << 0 << "";
    QTest::newRow("short line, quotes and spaces kept")
        << QByteArray("A\tB\tC\r\nseul\r\n\"x\" \t y \r\n") << QStringList{"A|B|C", "seul", "\"x\" | y "} << 0 << 0 << 0 << "";
    QTest::newRow("empty line skipped and counted") << QByteArray("A\tB\r\n1\t2\r\n\r\n3\t4\r\n")
                                                    << QStringList{"A|B", "1|2", "3|4"} << 0 << 0 << 1 << "";
    QTest::newRow("lines of tabs are blank; the last ones end the file")
        << QByteArray("A\tB\r\n\t\r\n1\t2\r\n\t\t\r\n\r\n\t3\r\n\t\r\n\r\n") << QStringList{"A|B", "1|2", "|3"} << 0 << 0 << 3
        << "";
    QTest::newRow("too many fields") << QByteArray("A\tB\n1\t2\t3\n4\t5\n6\t7\t8\t9\n")
                                     << QStringList{"A|B", "1|2", "4|5", "6|7"} << 2 << 2 << 0 << "";
    QTest::newRow("title line only") << QByteArray("A\t\tC") << QStringList{"A||C"} << 0 << 0 << 0 << "";
    QTest::newRow("Windows-1252, CR") << QByteArray("Ann\xE9\x65\rcaf\xE9 \x80\r") << QStringList{"Année", "café €"}
                                      << 0 << 0 << 0 << "";
    QTest::newRow("UTF-8, LF") << QByteArray("Année\ncafé €\n") << QStringList{"Année", "café €"} << 0 << 0 << 0 << "";
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFTitre\r\nété") << QStringList{"Titre", "été"}
                                                << 0 << 0 << 0 << "";
    QTest::newRow("UTF-16 LE with its mark") << utf16(QStringLiteral("Artiste\tTitre\r\nBrel\tLa valse à mille temps\r\n"), false)
                                             << QStringList{"Artiste|Titre", "Brel|La valse à mille temps"} << 0 << 0 << 0 << "";
    QTest::newRow("UTF-16 BE with its mark") << utf16(QStringLiteral("Été\t\U0001D11E\nœ\t€\n"), true)
                                             << QStringList{"Été|\U0001D11E", "œ|€"} << 0 << 0 << 0 << "";
    QTest::newRow("empty file") << QByteArray() << QStringList() << 0 << 0 << 0 << "vide";
    QTest::newRow("empty title line") << QByteArray("\r\na\tb\r\n") << QStringList() << 0 << 0 << 0 << "titres";
}

void TstPlainrows::readText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(int, cut);
    QFETCH(int, firstCut);
    QFETCH(int, blank);
    QFETCH(QString, error);
    const QString file = m_roads->files + QStringLiteral("lu.txt");
    QVERIFY(TestFiles::writeAll(file, bytes));
    CollectedTable sink;
    const BilanTexte bilan = LireTexteTabule(file, sink);
    QCOMPARE(sink.rows, rows);
    QCOMPARE(bilan.lignesCoupees, cut);
    QCOMPARE(bilan.premiereCoupee, firstCut);
    QCOMPARE(bilan.lignesVides, blank);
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
    QCOMPARE(get(plugin.get(), "OpenFilter").value.toString(), QStringLiteral("Text Files (*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt"));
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
        << "2 lignes avaient plus de champs que de colonnes (la première : ligne 2)";
    QTest::newRow("title line only") << QByteArray("A\tB\r\n")
                                                                             << QStringList{"A|B"} << "";
    QTest::newRow("empty file: nothing imported, no window") << QByteArray() << QStringList()
                                                             << "L'importation de table.txt s'est arrêtée : le fichier "
                                                                "est vide.\nRien n'a été importé.";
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
    QVERIFY(FiltresOuverture().filtre.contains(QStringLiteral("|Text Files (*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt")));
    PlainMessageBoxes boxes;
    m_roads->questions->asked.clear();
    m_roads->openThroughDialog(file, QStringLiteral("plainrows"));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_roads->frame->categoryWindows().size(), rows.isEmpty() ? 0 : 1);
    if (rows.isEmpty()) {
        QCOMPARE(boxes.texts, QStringList{box});
        QCOMPARE(TestFiles::readAll(file), bytes);
        return;
    }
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

namespace {

// Answers the CSV preview as it comes: "Importer" (or "Annuler"), counting how often it came.
struct Apercus
{
    explicit Apercus(bool accepter)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, accepter] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->objectName() != QLatin1String("frmApercuCsv") || w == m_vu) return;
            m_vu = w;
            ++vus;
            auto *bouton = w->findChild<QPushButton *>(accepter ? QStringLiteral("btOK") : QStringLiteral("btAnnuler"));
            QTimer::singleShot(0, bouton, &QPushButton::click);
        });
        m_timer.start();
    }
    int vus = 0;

private:
    QTimer m_timer;
    QPointer<QWidget> m_vu;
};

} // namespace

// Delimited text through the plug-in's filter: a .csv or .tsv file, or a .txt file that splits
// at another delimiter than TAB, goes through the preview; tab text goes on as it always did.
// The import brings the whole table or nothing: a refused file leaves no window, says why in
// one box, and is not written to.
void TstPlainrows::delimitedRoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("previews");
    QTest::addColumn<QStringList>("rows");   // empty: no window stays
    QTest::addColumn<QString>("box");        // what the plug-in said, "" for nothing
    const QByteArray python = TestFiles::readAll(QStringLiteral(KVL_FIXTURES "/csv/python-excel-tab.tsv"));
    QTest::newRow("Python's excel-tab, cells made safe")
        << "python.tsv" << python << true << 1
        << QStringList{"Titre|Auteur|Année|Prix|Note", "Dune|Frank Herbert|1965|9.5|Lu \"deux fois\"",
                       "L'Écume des jours|Boris Vian|1947|7,2|première ligne seconde ligne",
                       "Ubik, le roman|Philip K. Dick|1969||a;b¦c", "  espaces  |€ et œ|2001|12|"}
        << "1 cellule tenait sur plusieurs lignes : chaque retour à la ligne y est devenu une espace.";
    QTest::newRow("rows of other lengths reported")
        << "t.csv" << QByteArray("A,B\n1\n2,3,4\n") << true << 1 << QStringList{"A|B|Colonne 3", "1||", "2|3|4"}
        << "1 ligne avait moins de champs que la première (ligne 2) ; ses dernières cellules sont vides.\n"
           "1 ligne avait plus de champs que la première (ligne 3) ; les champs en trop sont dans les colonnes "
           "ajoutées à droite.";
    QTest::newRow(".txt split at semicolons") << "t.txt" << QByteArray("Titre;Auteur\r\n\"Dune\";Herbert\r\n") << true << 1
                                              << QStringList{"Titre|Auteur", "Dune|Herbert"} << "";
    QTest::newRow(".txt of tab text: no preview, quotes kept")
        << "t.txt" << QByteArray("Titre\tNote\r\n\"Dune\"\ta,b;c\r\n") << true << 0
        << QStringList{"Titre|Note", "\"Dune\"|a,b;c"} << "";
    QTest::newRow(".txt of one column: tab text") << "t.txt" << QByteArray("Titre\r\nDune\r\n") << true << 0
                                                  << QStringList{"Titre", "Dune"} << "";
    QTest::newRow("blank rows skipped and told")
        << "t.csv" << QByteArray("A,B\n1,2\n,\n,\n3,4\n,\n") << true << 1 << QStringList{"A|B", "1|2", "3|4"}
        << "2 ligne(s) entièrement vide(s) n'ont pas été importées.";
    QTest::newRow("tab text: blank lines skipped and told")
        << "t.txt" << QByteArray("Titre\tNote\r\nDune\t1\r\n\t\r\nUbik\t\r\n") << true << 0
        << QStringList{"Titre|Note", "Dune|1", "Ubik|"} << "1 ligne(s) entièrement vide(s) n'ont pas été importées.";
    QTest::newRow("preview cancelled") << "t.csv" << QByteArray("A,B\n1,2\n") << false << 1 << QStringList() << "";
    QTest::newRow("open quote") << "t.csv" << QByteArray("A,B\n1,\"2\n3,4\n") << true << 1 << QStringList()
                                << "L'importation de t.csv s'est arrêtée : le guillemet ouvert à la ligne 2 n'est "
                                   "jamais fermé.\nRien n'a été importé.";
    QTest::newRow("NUL byte") << "t.csv" << QByteArray("A,B\n1,2\0\n", 10) << true << 1 << QStringList()
                              << "L'importation de t.csv s'est arrêtée : la ligne 2 contient un octet nul : ce n'est "
                                 "pas un fichier texte.\nRien n'a été importé.";
    QTest::newRow("UTF-16 cut") << "t.csv" << QByteArray("\xFF\xFE" "A\0\n\0B", 7) << true << 1 << QStringList()
                                << "L'importation de t.csv s'est arrêtée : le fichier n'est pas de l'UTF-16 : son "
                                   "nombre d'octets est impair.\nRien n'a été importé.";
    QTest::newRow("2 GiB") << "grand.csv" << QByteArray() << true << 1 << QStringList()
                           << "L'importation de grand.csv s'est arrêtée : le fichier pèse 2048 Mo, et une catégorie "
                              "en lit au plus 2 048.\nRien n'a été importé.";
}

void TstPlainrows::delimitedRoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accept);
    QFETCH(int, previews);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    const QString file = m_roads->files + name;
    QVERIFY(TestFiles::writeAll(file, bytes));
    if (name == QLatin1String("grand.csv")) QVERIFY(QFile::resize(file, TailleMaxCsv));   // sparse
    const QDateTime written = QFileInfo(file).lastModified();
    PlainMessageBoxes boxes;
    Apercus apercus(accept);
    m_roads->questions->asked.clear();
    m_roads->openThroughDialog(file, QStringLiteral("plainrows"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(apercus.vus, previews);
    QCOMPARE(boxes.texts, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(m_roads->messages(), QStringList());
    QCOMPARE(QFileInfo(file).lastModified(), written);
    QCOMPARE(m_roads->frame->categoryWindows().size(), rows.isEmpty() ? 0 : 1);
    if (rows.isEmpty()) return;
    Form1 *form = m_roads->frame->categoryWindows().first();
    QCOMPARE(tableOf(*form->mykvl->MyLV()), rows);
    QVERIFY(!form->mykvl->IlFautSauver());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Arrêter" in the progress window of a long CSV import: nothing stays, not even the window.
void TstPlainrows::stopBringsNothing()
{
    QByteArray bytes("Titre,Note\n");
    for (int i = 0; i < 1500000; ++i) bytes += "valeur " + QByteArray::number(i) + ",x\n";
    const QString file = m_roads->files + QStringLiteral("long.csv");
    QVERIFY(TestFiles::writeAll(file, bytes));
    ImportStop stop;
    PlainMessageBoxes boxes;
    Apercus apercus(true);
    m_roads->openThroughDialog(file, QStringLiteral("plainrows"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(stop.clicked);
    QCOMPARE(m_roads->frame->categoryWindows().size(), 0);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("L'importation de long.csv s'est arrêtée : vous avez demandé "
                                                     "l'arrêt.\nRien n'a été importé.")});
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
        if (!stop || !label || !label->text().contains(QStringLiteral(" lue"))) return;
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
    QVERIFY2(vus.last().contains(QRegularExpression(QStringLiteral("\\n[1-9][0-9]* entrées? lues?"))),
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

namespace {

// A category with its columns, handed over through the host's by-name faces as a plug-in sees it.
struct Categorie
{
    KvlClass kvl;
    KvlListModel lv;
    RemiseCategorie remise{nullptr};
    explicit Categorie(const QStringList &titres) : remise(FacadePourPlugins(&kvl))
    {
        kvl.setMyLV(&lv);
        remise.titres(titres);
    }
    // Each entry's cells with the form each is kept in (L: narrow Latin-1, W: any other), and
    // its picture.
    QStringList contenu() const
    {
        QStringList out;
        for (int n = 1; n <= lv.count(); ++n) {
            QStringList cellules;
            lv.forEachCell(n, [&](int, auto v) {
                cellules << (std::is_same_v<decltype(v), QLatin1StringView> ? u'L' : u'W') + v.toString();
            });
            out << cellules.join(u'|') + u'#' + lv.tag(n) + u'#' + lv.smallIconKey(n);
        }
        return out;
    }
};

// A host of an earlier build, by name as a plug-in sees it: its list takes rows by AddRows only.
class HoteSansLots : public QObject
{
    Q_OBJECT
public:
    QStringList colonnes, lignes;
    Q_INVOKABLE QObject *MyLV() { return this; }
    Q_INVOKABLE QObject *ColumnHeaders() { return this; }
    Q_INVOKABLE QObject *ListItems() { return this; }
    Q_INVOKABLE int ItemsCount() { return int(lignes.size()); }
    Q_INVOKABLE void setIlFautSauver(bool) {}
    Q_INVOKABLE void Add(const QVariant &, const QVariant &, const QString &titre) { colonnes << titre; }
    Q_INVOKABLE int AddRows(const QVariant &rows, const QStringList &tags)
    {
        const auto lot = rows.value<QList<QStringList>>();
        for (qsizetype i = 0; i < lot.size(); ++i) lignes << lot[i].join(u'|') + u'#' + tags.value(i);
        return int(lot.size());
    }
};

} // namespace

// Rows packed on the reader's side reach the category as the same cells, in the same narrow or
// wide form and with the same pictures, as rows handed one by one: "|" and line breaks made
// safe, a NUL become a space, narrow and wide rows side by side in one batch.
void TstPlainrows::packedRowsStoreAsRowByRow()
{
    const QStringList titres{"Titre", "Note", "Autre"};
    const QList<QStringList> rangs{
        {"Dune", "1965", "simple"},
        {"a|b", "x\r\ny", "x\ry\nz\r\n\r\nw"},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("ici"), "", ""},
        {"été", "œuvre € ’", "\u00A0\u00FF"},
        {"日本", "é", "a|\r\n"},
        {},
        {"\u0080\u009F", "Ω"},
        {"seul"},
        {"une cellule longue|de vingt\r\net quelques caractères", "0123456789€abcdefghijklmnop\u00A0"},
    };
    const QStringList images{QString(), "deux.png", QString(), QString(), "cinq.jpg"};
    Categorie parLigne(titres), parLot(titres);
    LotEmballe lot;
    for (qsizetype i = 0; i < rangs.size(); ++i) {
        QVERIFY(parLigne.remise.ligneImage(rangs[i], images.value(i)));
        lot.ajouter(rangs[i], images.value(i));
    }
    QVERIFY(parLigne.remise.terminer());
    QVERIFY(parLot.remise.lignes(lot));
    QVERIFY(parLot.remise.terminer());
    QCOMPARE(parLot.remise.entrees(), rangs.size());
    const QStringList attendu = parLigne.contenu();
    QCOMPARE(parLot.contenu(), attendu);
    QCOMPARE(attendu.value(1), QStringLiteral("La¦b|Lx y|Lx y z  w#deux.png#ico"));
    QCOMPARE(attendu.value(4), QStringLiteral("W日本|Wé|Wa¦ #cinq.jpg#ico"));
    // The batch reads back as it was packed.
    QCOMPARE(lot.valeurs(1), (QStringList{"a¦b", "x y", "x y z  w"}));
    QCOMPARE(lot.valeurs(5), QStringList{QString()});
    QCOMPARE(attendu.value(8), QStringLiteral("Lune cellule longue¦de vingt et quelques caractères|W0123456789€abcdefghijklmnop\u00A0##"));
}

// A row wider than the columns stops the batch there: the rows before it are in, and the
// message names the refused entry; nothing more is taken.
void TstPlainrows::packedBatchWithARefusedRow()
{
    Categorie c({"Titre", "Note"});
    LotEmballe lot;
    for (const QStringList &r : QList<QStringList>{{"Un", "1"}, {"Deux"}, {"Trois", "3", "trop"}, {"Quatre", "4"}})
        lot.ajouter(r);
    QVERIFY(!c.remise.lignes(lot));
    QCOMPARE(c.lv.count(), 2);
    QCOMPARE(c.lv.text(2), QStringLiteral("Deux"));
    QCOMPARE(c.remise.entrees(), 2);
    QVERIFY2(c.remise.erreur().startsWith(QStringLiteral("l'entrée « Trois » est refusée")), qPrintable(c.remise.erreur()));
    QVERIFY(!c.remise.lignes(lot));
    QCOMPARE(c.lv.count(), 2);
    c.remise.annuler();
    QCOMPARE(c.lv.count(), 0);
    QCOMPARE(c.lv.columnCount(), 0);
}

// A host without AddPackedRows gets the rows of a batch as it always did, pictures included.
void TstPlainrows::packedRowsToAHostWithoutThem()
{
    HoteSansLots hote;
    RemiseCategorie remise(&hote);
    QVERIFY(remise.titres({"Titre", "Note"}));
    LotEmballe lot;
    lot.ajouter({"Dune", "a|b"});
    lot.ajouter({"日本"}, "deux.png");
    QVERIFY(remise.lignes(lot));
    QVERIFY(remise.terminer());
    QCOMPARE(hote.colonnes, (QStringList{"Titre", "Note"}));
    QCOMPARE(hote.lignes, (QStringList{"Dune|a¦b#", "日本#deux.png"}));
}

QTEST_MAIN(TstPlainrows)
#include "tst_plainrows.moc"
