// Opening a category file through the opener (new category window, working folder, extraction,
// table reading, recent files) and saving it through the save road with no confirmation,
// against the floors of the category files: the table entry merely inflated by libzip, the
// same bytes merely deflated at level 5. Opening is measured on a list saved in its sort order
// (nothing to sort) and on one in random order with sorting on (sorted at opening).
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

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace {

QTemporaryDir *g_root = nullptr;
MDIForm1 *g_frame = nullptr;
enum Order { InOrder = 0, RandomOrder = 1 };
std::map<std::pair<int, int>, QString> g_files;                   // (entries, order) -> category file
std::map<std::tuple<std::string, int, int>, double> g_seconds;    // mean seconds per iteration

QString categoryFile(int entries, int order = InOrder)
{
    QString &file = g_files[{entries, order}];
    if (!file.isEmpty()) return file;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    BenchGen::fillCategory(lv, entries, 10, true);
    // Sorting on; the generated entries are in no order until sorted.
    lv.Sorted = true;
    if (order == InOrder) lv.applySort();
    const QString work = g_root->path() + QStringLiteral("/gen%1-%2/").arg(entries).arg(order);
    QDir().mkpath(work);
    cat.setTmpFolder(work);
    file = g_root->path() + QStringLiteral("/cat%1-%2.kvl").arg(entries).arg(order);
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
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
    g_seconds[{name, int(state.range(0)), int(state.range(1))}] = total / double(state.iterations());
}


void BM_OpenFloor(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)), int(state.range(1)));
    timed(state, "open floor", [&] { benchmark::DoNotOptimize(BenchGen::inflateTable(file).size()); });
}

void BM_Open(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)), int(state.range(1)));
    timed(state, "open", [&] {
        if (!OuvrirFichier(file, 2, false)) state.SkipWithError("open failed");
    });
}

void BM_SaveFloor(benchmark::State &state)
{
    const QByteArray table = BenchGen::inflateTable(categoryFile(int(state.range(0))));
    timed(state, "save floor", [&] {
        BenchGen::deflateTable(table);
    });
}

void BM_Save(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const QString file = categoryFile(entries);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OuvrirFichier(file, 2, false);
        Form1 *form = g_frame->categoryWindows().value(0);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!form || !SauverCategorie(form->mykvl, false, true)) state.SkipWithError("save failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
    g_seconds[{"save", entries, InOrder}] = total / double(state.iterations());
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({100000, InOrder})->Args({1000000, InOrder})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

void sizesAndOrders(benchmark::internal::Benchmark *b)
{
    sizes(b);
    b->Args({100000, RandomOrder})->Args({1000000, RandomOrder});
}

BENCHMARK(BM_OpenFloor)->Apply(sizesAndOrders);
BENCHMARK(BM_Open)->Apply(sizesAndOrders);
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
    std::printf("\n%9s %7s %9s %9s %9s %9s %9s %9s\n", "entries", "order", "open s", "floor s", "open/fl", "save s",
                "floor s", "save/fl");
    for (const auto &[key, file] : g_files) {
        const auto [entries, order] = key;
        const double o = g_seconds[{"open", entries, order}], of = g_seconds[{"open floor", entries, order}];
        const double s = g_seconds[{"save", entries, order}], sf = g_seconds[{"save floor", entries, order}];
        std::printf("%9d %7s %9.3f %9.3f %9.2f %9.3f %9.3f %9.2f\n", entries, order == InOrder ? "sorted" : "random", o,
                    of, of > 0 ? o / of : 0, s, sf, sf > 0 ? s / sf : 0);
    }
    g_frame = nullptr;
    benchmark::Shutdown();
    return 0;
}
