// A Tellico collection of 1 000 000 entries of 10 text fields (about 48 MB) and an OpenDocument
// spreadsheet of 100 000 rows of 10 columns, each opened through the spreadsheet plug-in into a
// category shown in its list view, the way Fichier › Ouvrir does (the reading on its worker
// thread, the rows handed over in batches, the progress window ready): goals 4 s and 2 s. The
// same collection with a character outside the basic plane in every title must read within
// 10 % of it. The files are written once per run; what is timed starts at the plug-in and ends
// at the list's first paint.
#include "RendreMemoire.h"
#include "CategoryGen.h"
#include "CategoryListView.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LectureClasseur.h"
#include "LectureTellico.h"
#include "PluginHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <zip.h>

namespace {

// The temporary directory that holds the generated files unless KVL_BENCH_ROOT names another
// folder; `main` owns it, so it lives as long as every benchmark.
QTemporaryDir *g_root = nullptr;
QString g_dossier;   // KVL_BENCH_ROOT keeps the files (and takes them again) for profiling

// Escapes the text for XML, then encodes it as UTF-8, so a cell such as `a<b&c` is written as
// `a&lt;b&amp;c`.
QByteArray echappe(const QString &s) { return s.toHtmlEscaped().toUtf8(); }

// The XML part written to a file by `ecrire`, then packed (deflated) as `nom` with `autres`
// stored first.
QString archive(const QString &fichier, const char *nom, const QList<QPair<const char *, QByteArray>> &autres,
                const std::function<void(QFile &)> &ecrire)
{
    // A file already at this path is returned unwritten, which is how a folder kept through
    // KVL_BENCH_ROOT is used again without paying for the writing.
    const QString path = g_dossier + u'/' + fichier;
    if (QFile::exists(path)) return path;
    const QString xml = g_dossier + QStringLiteral("/partie.xml");
    {
        QFile f(xml);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        ecrire(f);
    }
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto &[n, bytes] : autres) {
        // With 0 as its last argument, libzip does not take ownership of the buffer, so `bytes`
        // must outlive `zip_close`; `autres` is held by the caller for the whole call. Each such
        // member is stored uncompressed, as OpenDocument requires for `mimetype`.
        const zip_int64_t i = zip_file_add(z, n, zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    const QByteArray xmlName = QFile::encodeName(xml);
    // A file source is only read when the archive is closed, so the XML part can be removed only
    // after `zip_close` succeeds.
    zip_file_add(z, nom, zip_source_file(z, xmlName.constData(), 0, -1), 0);
    // On failure an empty path is returned and the temporary XML part is left in place.
    if (zip_close(z) != 0) return QString();
    QFile::remove(xml);
    return path;
}

// `emoji`: every title starts with a character outside the basic plane (four bytes in UTF-8,
// two UTF-16 units).
QString collection(int entrees, bool emoji = false)
{
    // One cached path per flag: index 0 for the plain collection, 1 for the emoji one. `entrees`
    // only matters on the first call for each flag.
    static QString paths[2];
    QString &path = paths[emoji];
    if (!path.isEmpty()) return path;
    path = archive(emoji ? QStringLiteral("grande-emoji.tc") : QStringLiteral("grande.tc"), "tellico.xml", {}, [&](QFile &f) {
        QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
                       "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n<tellico xmlns=\"http://periapsis.org/tellico/\" "
                       "syntaxVersion=\"11\">\n <collection title=\"Grande\" type=\"1\">\n  <fields>\n";
        for (int c = 0; c < 10; ++c)
            b += "   <field name=\"f" + QByteArray::number(c) + "\" title=\"Champ " + QByteArray::number(c)
                 + "\" type=\"1\" flags=\"0\" category=\"G\"/>\n";
        b += "  </fields>\n";
        // Entry ids start at 1, and each field `fN` holds the generator's text for entry e and
        // column N.
        for (int e = 0; e < entrees; ++e) {
            b += "  <entry id=\"" + QByteArray::number(e + 1) + "\">\n";
            for (int c = 0; c < 10; ++c)
                b += "   <f" + QByteArray::number(c) + '>' + (emoji && c == 0 ? "\xF0\x9F\x93\x9A" : "")
                     + echappe(BenchGen::cellText(e, c)) + "</f" + QByteArray::number(c) + ">\n";
            b += "  </entry>\n";
            // Once the buffer passes 1 MiB it is written out and swapped for an empty one, so
            // memory stays near 1 MiB however many entries are generated.
            if (b.size() > (1 << 20)) f.write(std::exchange(b, QByteArray()));
        }
        f.write(b + " </collection>\n</tellico>\n");
    });
    // Integer division, so the size is shown in whole decimal megabytes.
    std::fprintf(stderr, "collection: %lld MB\n", QFile(path).size() / 1000000);
    return path;
}

QString classeur(int lignes)
{
    // Cached after the first call, so every row count passed later gets the first file.
    static QString path;
    if (!path.isEmpty()) return path;
    const auto cellule = [](const QString &t) {
        return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" + echappe(t)
               + "</text:p></table:table-cell>";
    };
    path = archive(QStringLiteral("grand.ods"), "content.xml", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
                   [&](QFile &f) {
                       QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                                      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
                                      "<office:body><office:spreadsheet><table:table table:name=\"F\">";
                       // The heading row of "Colonne 0" to "Colonne 9" comes before the `lignes`
                       // data rows.
                       b += "<table:table-row table:style-name=\"ro1\">";
                       for (int c = 0; c < 10; ++c) b += cellule(QStringLiteral("Colonne %1").arg(c));
                       b += "</table:table-row>";
                       for (int r = 0; r < lignes; ++r) {
                           b += "<table:table-row table:style-name=\"ro1\">";
                           for (int c = 0; c < 10; ++c) b += cellule(BenchGen::cellText(r, c));
                           b += "</table:table-row>";
                           if (b.size() > (1 << 20)) f.write(std::exchange(b, QByteArray()));
                       }
                       // The reading benchmark passes only if the sink received exactly `lignes`
                       // rows, so this trailing row of repeated empty cells must add none.
                       f.write(b + "<table:table-row table:number-rows-repeated=\"948575\"><table:table-cell "
                                   "table:number-columns-repeated=\"16384\"/></table:table-row>"
                                   "</table:table></office:spreadsheet></office:body></office:document-content>");
                   });
    std::fprintf(stderr, "spreadsheet: %lld MB\n", QFile(path).size() / 1000000);
    return path;
}

// Keeps the slowest iteration, so the goal is judged against the worst case. The model, category
// and view are built with the timer paused, so only the plug-in's work, the layout and the first
// paint are timed.
void shown(benchmark::State &state, const QString &file, int entries, double goal)
{
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KvlListModel list;
        KvlClass kvl;
        kvl.setMyLV(&list);
        CategoryListView view;
        view.resize(1000, 700);
        view.setList(&list);
        QElapsedTimer t;
        state.ResumeTiming();
        t.start();
        if (!OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &kvl, file, false)) state.SkipWithError("import failed");
        view.doItemsLayout();
        // Grabbing the viewport renders it, so the first paint falls inside the timing; using the
        // width keeps the call from being optimized away.
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        worst = std::max(worst, t.elapsed() / 1000.0);
        // Checked after `worst` was taken, so verifying the table does not count against the goal.
        if (list.columnCount() != 10 || list.count() != entries) state.SkipWithError("table incomplete");
        state.PauseTiming();
        // The objects declared in the loop body are destroyed after timing resumes, so their
        // teardown counts in the benchmark's own time but not in `worst`.
        view.setList(nullptr);
        state.ResumeTiming();
    }
    state.counters["entries"] = double(entries);
    state.counters["peak_MiB"] = BenchGen::peakRssMiB();
    std::fprintf(stderr, "goal %.1f s for %d entries: %.2f s, %s\n", goal, entries, worst, worst <= goal ? "met" : "missed");
}

// The reading alone, into a sink that keeps nothing: the floor of the import above.
struct Compte : TableSink
{
    qint64 lignes = 0;
    bool titres(const QStringList &) override { return true; }
    // Counts the row. The count is positive once incremented, so the sink always answers true.
    bool ligne(const QStringList &) override { return ++lignes > 0; }
};

// Indexed like `collection`'s cache; 0 means that reading has not yet run.
double g_lecture[2];   // seconds of the plain and the emoji collection's readings

void tellicoRead(benchmark::State &state, bool emoji)
{
    const QString file = collection(int(state.range(0)), emoji);
    // Keeps the best of the iterations, unlike `shown`, which keeps the worst.
    double meilleure = 1e9;
    for (auto _ : state) {
        Compte c;
        QElapsedTimer t;
        t.start();
        // A non-empty string from the reader counts as failure, and so does a row count other than
        // the requested number of entries.
        if (!LireTellico(file, c, QString()).isEmpty() || c.lignes != state.range(0)) state.SkipWithError("read failed");
        meilleure = std::min(meilleure, t.elapsed() / 1000.0);
    }
    g_lecture[emoji] = meilleure;
    // Only the emoji run prints the comparison, and only after the plain run has stored its time.
    // For example, 2.15 s against 2.00 s prints +8 % and is met, because 2.15 ≤ 2.20.
    if (emoji && g_lecture[0] > 0)
        std::fprintf(stderr, "goal: with a character outside the basic plane in every title within 10 %%: %.2f s against %.2f s (%+.0f %%), %s\n",
                     g_lecture[1], g_lecture[0], 100 * (g_lecture[1] / g_lecture[0] - 1), g_lecture[1] <= 1.1 * g_lecture[0] ? "met" : "missed");
}

void BM_TellicoRead(benchmark::State &state) { tellicoRead(state, false); }
void BM_TellicoReadEmoji(benchmark::State &state) { tellicoRead(state, true); }

void BM_OdsRead(benchmark::State &state)
{
    const QString file = classeur(int(state.range(0)));
    for (auto _ : state) {
        Compte c;
        MiseEnTableau table(c);
        if (!LireOds(file, table).isEmpty() || c.lignes != state.range(0)) state.SkipWithError("read failed");
    }
}

void BM_TellicoShown(benchmark::State &state) { shown(state, collection(int(state.range(0))), int(state.range(0)), 4.0); }
void BM_OdsShown(benchmark::State &state) { shown(state, classeur(int(state.range(0))), int(state.range(0)), 2.0); }

} // namespace

BENCHMARK(BM_TellicoRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Registered after the plain reading, so the plain time is already in `g_lecture[0]` when this run
// compares against it.
BENCHMARK(BM_TellicoReadEmoji)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdsRead)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TellicoShown)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OdsShown)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    ReglerAllocateur();   // as the program does at its start
    // Set before the QApplication is built, so the widgets and the viewport grab work without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    // A folder named by KVL_BENCH_ROOT outlives the run, so later runs find and reuse its files.
    g_dossier = qEnvironmentVariableIsSet("KVL_BENCH_ROOT") ? qEnvironmentVariable("KVL_BENCH_ROOT") : root.path();
    // The plug-in folder must be set before the plug-ins are listed, so that "gridbook" can be
    // found by the benchmarks.
    setDossierPluginsForTesting(QStringLiteral(KVL_PLUGIN_DIR));
    ListerPlugins();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
