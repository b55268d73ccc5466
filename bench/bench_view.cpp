// The category list view at scale: attaching the view to a filled list (and the heap the
// laid-out view holds per entry, against a plain tree view's), and select-all from the view and
// from the list, at 100 000 and 1 000 000 entries × 10 columns; a repaint with a scattered
// selection; a very wide category filled while shown; fitting every column to its contents
// (Ctrl+R), then its goal. Runs headless.
#include "CategoryGen.h"
#include "CategoryListView.h"
#include "EntryCommands.h"
#include "KvlListModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

KvlListModel &listOf(int entries)
{
    static std::map<int, std::unique_ptr<KvlListModel>> lists;
    auto &l = lists[entries];
    if (!l) {
        l = std::make_unique<KvlListModel>();
        for (int c = 1; c <= 10; ++c) l->addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c), 1440);
        l->beginBulk(entries);
        QStringList cells;
        for (int i = 1; i <= entries; ++i) {
            cells.clear();
            for (int c = 0; c < 10; ++c) cells << QStringLiteral("Valeur %1 de la colonne %2").arg(i).arg(c);
            l->appendRaw(cells, QStringLiteral("k%1").arg(i), QString(), KvlIcon::NoIco);
        }
        l->endBulk();
    }
    l->selectAll(false);
    return *l;
}

// A laid-out view over the list, as a window shows it.
struct ShownView
{
    CategoryListView view;
    explicit ShownView(KvlListModel &list)
    {
        view.resize(1000, 700);
        view.setList(&list);
        view.doItemsLayout();
    }
};

void BM_AttachView(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    for (auto _ : state) {
        CategoryListView view;
        view.resize(1000, 700);
        view.setList(&list);
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.model()->rowCount());
        state.PauseTiming();
        view.setList(nullptr);
        state.ResumeTiming();
    }
    state.counters["entries"] = double(state.range(0));
    // What the laid-out view itself holds on the heap, per entry of the list.
    const std::size_t before = BenchGen::heapInUse();
    {
        ShownView shown(list);
        state.counters["view_bytes_per_entry"] = double(BenchGen::heapInUse() - before) / double(state.range(0));
    }
    // For comparison, a plain tree view over the same adapter (it keeps an item per row).
    const std::size_t beforeTree = BenchGen::heapInUse();
    {
        KvlTableAdapter adapter(&list);
        QTreeView tree;
        tree.setUniformRowHeights(true);
        tree.resize(1000, 700);
        tree.setModel(&adapter);
        tree.doItemsLayout();
        state.counters["tree_view_bytes_per_entry"] =
            double(BenchGen::heapInUse() - beforeTree) / double(state.range(0));
    }
}

void BM_SelectAllFromView(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    ShownView shown(list);
    CategoryListView &view = shown.view;
    for (auto _ : state) {
        view.selectAll();
        benchmark::DoNotOptimize(list.selectedCount());
        state.PauseTiming();
        view.clearSelection();
        state.ResumeTiming();
    }
    if (list.selectedCount() != 0) state.SkipWithError("selection not cleared");
}

void BM_SelectAllFromList(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    ShownView shown(list);
    CategoryListView &view = shown.view;
    for (auto _ : state) {
        list.selectAll(true);
        benchmark::DoNotOptimize(view.selectionModel()->hasSelection());
        state.PauseTiming();
        list.selectAll(false);
        state.ResumeTiming();
    }
}

// A shift-click over half the list: the view's range becomes flags one entry at a time.
void BM_SelectHalfFromView(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    ShownView shown(list);
    CategoryListView &view = shown.view;
    const int half = int(state.range(0)) / 2;
    for (auto _ : state) {
        view.selectionModel()->select(QItemSelection(view.model()->index(0, 0), view.model()->index(half - 1, 9)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        state.PauseTiming();
        if (list.selectedCount() != half) state.SkipWithError("flags not forwarded");
        view.clearSelection();
        state.ResumeTiming();
    }
}

// What a sort or a bulk change costs the view on top of the list's own work: the reset, the
// view's new layout and the selection put back (half the entries selected).
void BM_ResetWithView(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    for (int p = 1; p <= list.count(); p += 2) list.setSelected(p, true);
    ShownView shown(list);
    for (auto _ : state) {
        list.beginBulk(0);
        list.endBulk();
        shown.view.doItemsLayout();
    }
    if (!shown.view.selectionModel()->isSelected(shown.view.model()->index(0, 0))) state.SkipWithError("selection lost");
}

// One repaint of the visible rows while every other entry is selected: half a million separate
// ranges in the view's selection, which the painting must not search.
void BM_RepaintScatteredSelection(benchmark::State &state)
{
    KvlListModel &list = listOf(int(state.range(0)));
    for (int p = 1; p <= list.count(); p += 2) list.setSelected(p, true);
    ShownView shown(list);
    shown.view.viewport()->grab();   // first paint: fonts and caches
    for (auto _ : state) benchmark::DoNotOptimize(shown.view.viewport()->grab().width());
    if (list.selectedCount() != (list.count() + 1) / 2) state.SkipWithError("selection lost");
}

// A category of many columns and a few entries read while its window shows it (the table
// reader's road: one bulk change of columns and entries), then laid out.
void BM_ShowWideCategory(benchmark::State &state)
{
    const int columns = int(state.range(0));
    KvlListModel list;
    CategoryListView view;
    view.resize(1000, 700);
    view.setList(&list);
    QStringList cells;
    for (int c = 0; c < columns; ++c) cells << QStringLiteral("v%1").arg(c);
    for (auto _ : state) {
        list.beginBulk(3);
        list.clearEntries();
        list.clearColumns();
        for (int c = 1; c <= columns; ++c) list.addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c), 1000.0f + c % 7);
        for (int i = 1; i <= 3; ++i) list.appendRaw(cells, QStringLiteral("k%1").arg(i), QString(), KvlIcon::NoIco);
        list.endBulk();
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.viewport()->grab().width());
    }
    state.counters["columns"] = double(columns);
}

// Ctrl+R over a category of short words, all different, every row measured.
void BM_FitColumns(benchmark::State &state)
{
    KvlListModel &list = BenchGen::sharedList(int(state.range(0)), false);
    ShownView shown(list);
    for (auto _ : state) AjustColListView(&shown.view, &shown.view);
    state.counters["entries"] = double(state.range(0));
}

// Ctrl+R on a million entries × 10 columns: its median wall and processor seconds (all threads:
// on a shared machine the threads wait for cores, and the wall time grows with the load).
void fitGoal()
{
    const int n = 1000000;
    KvlListModel &list = BenchGen::sharedList(n, false);
    ShownView shown(list);
    std::vector<std::pair<double, double>> t;
    for (int r = 0; r < 5; ++r) {
        timespec c0{}, c1{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        const auto t0 = std::chrono::steady_clock::now();
        AjustColListView(&shown.view, &shown.view);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        t.emplace_back(wall, double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9);
    }
    std::sort(t.begin(), t.end());
    const double bound = 0.5;
    std::printf("\nColumn fit goal: median, seconds\n");
    std::printf("%-44s %9d %8.3f s (cpu %6.3f s)  goal <= %.3f s  %s\n", "fit every column to its contents (Ctrl+R)", n,
                t[2].first, t[2].second, bound, t[2].first <= bound ? "met" : "missed");
}

} // namespace

BENCHMARK(BM_RepaintScatteredSelection)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowWideCategory)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResetWithView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttachView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllFromView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllFromList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectHalfFromView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitColumns)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fitGoal();
    return 0;
}
