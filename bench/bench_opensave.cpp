// Opening a category file through the opener (new category window, working folder, extraction,
// table reading, recent files) and saving it through the save road with no confirmation,
// against the floors of the category files: the table entry merely inflated by libzip, the
// same bytes merely deflated by zlib at level 5 on one thread. The save deflates on every core,
// so its goal is a share of that floor: at most 0.5 at 1 000 000 entries, 1.0 at 100 000.
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "Sauver.h"
#include "TableFile.h"
#include "CategoryGen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

QTemporaryDir *g_root = nullptr;
MDIForm1 *g_frame = nullptr;
std::map<int, QString> g_files;                              // entries -> category file
std::map<std::pair<std::string, int>, double> g_seconds;     // median seconds per iteration

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The bytes deflated raw at level 5 on this thread, through an output buffer of 256 KiB, as a
// zip writer streams an entry to its file.
size_t deflateOneThread(const QByteArray &bytes)
{
    z_stream z{};
    deflateInit2(&z, 5, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> out(256 * 1024);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        r = deflate(&z, Z_FINISH);
    }
    const size_t n = z.total_out;
    deflateEnd(&z);
    return n;
}

QString categoryFile(int entries)
{
    QString &file = g_files[entries];
    if (!file.isEmpty()) return file;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    BenchGen::fillCategory(lv, entries, 10, true);
    // In its sort order, as the program saves a category (it reads every table sorted): the
    // floors are then of the very table each save writes.
    lv.Sorted = true;
    lv.applySort();
    const QString work = g_root->path() + QStringLiteral("/gen%1/").arg(entries);
    QDir().mkpath(work);
    cat.setTmpFolder(work);
    file = g_root->path() + QStringLiteral("/cat%1.kvl").arg(entries);
    cat.setCheminReel(file);
    if (!SauverFormat2(&cat)) std::fprintf(stderr, "setup save failed\n");
    return file;
}

void closeAll()
{
    for (Form1 *f : g_frame->categoryWindows()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Body>
void timed(benchmark::State &state, const char *name, Body body)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
    g_seconds[{name, int(state.range(0))}] = median(times);
}


void BM_OpenFloor(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)));
    timed(state, "open floor", [&] { benchmark::DoNotOptimize(BenchGen::inflateTable(file).size()); });
}

void BM_Open(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)));
    timed(state, "open", [&] {
        if (!OuvrirFichier(file, 2, false)) state.SkipWithError("open failed");
    });
}

void BM_SaveFloor(benchmark::State &state)
{
    const QByteArray table = BenchGen::inflateTable(categoryFile(int(state.range(0))));
    timed(state, "save floor", [&] { benchmark::DoNotOptimize(deflateOneThread(table)); });
}

void BM_Save(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const QString file = categoryFile(entries);
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        OuvrirFichier(file, 2, false);
        Form1 *form = g_frame->categoryWindows().value(0);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!form || !SauverCategorie(form->mykvl, false, true)) state.SkipWithError("save failed");
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
    g_seconds[{"save", entries}] = median(times);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

BENCHMARK(BM_OpenFloor)->Apply(sizes);
BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_SaveFloor)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    g_root = &root;
    Options::setSettingsPathForTesting(root.path() + QStringLiteral("/settings.conf"));
    Paths::setProgramFolderForTesting(root.path() + QStringLiteral("/prog/"));
    QDir().mkpath(root.path() + QStringLiteral("/temp"));
    EcrireOption(QStringLiteral("TempFolder"), root.path() + QStringLiteral("/temp"));
    EcrireOption(QStringLiteral("commentAtStartup"), QStringLiteral("0"));
    EcrireOption(QStringLiteral("AffImg"), QStringLiteral("1"));
    EcrireOption(QStringLiteral("SauvegardeLBK"), QStringLiteral("0"));
    InstallerOuvertureSauvegarde();
    MDIForm1 frame;
    g_frame = &frame;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%9s %9s %9s %9s %9s %9s %9s %9s\n", "entries", "open s", "floor s", "open/fl", "save s",
                "deflate s", "save/fl", "goal");
    for (const auto &[entries, file] : g_files) {
        const double o = g_seconds[{"open", entries}], of = g_seconds[{"open floor", entries}];
        const double s = g_seconds[{"save", entries}], sf = g_seconds[{"save floor", entries}];
        const double goal = entries >= 1000000 ? 0.5 : 1.0;
        const double ratio = sf > 0 ? s / sf : 0;
        const char *verdict = s <= 0 || sf <= 0 ? "-" : ratio <= goal ? "met" : "MISSED";
        std::printf("%9d %9.3f %9.3f %9.2f %9.3f %9.3f %9.2f %6.1f %s\n", entries, o, of, of > 0 ? o / of : 0, s, sf,
                    ratio, goal, verdict);
    }
    g_frame = nullptr;
    benchmark::Shutdown();
    return 0;
}
