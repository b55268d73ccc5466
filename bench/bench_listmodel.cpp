// The list model at 10 000, 100 000 and 1 000 000 entries × 10 columns: fill (the reader's bulk
// path), key lookup (with and without the index), renumbering after the first entry was deleted,
// select-all with the selected count, sorting by a text column. Prints each model's heap size and
// the peak memory, then the sort's goals: a click on a text column's header and the sort of a list
// read in another order at 100 000 and 1 000 000 entries, a list already in order, and how the
// sort grows from one size to the other.
#include "CategoryGen.h"
#include "KvlClass.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <time.h>

namespace {

KvlListModel &shared(int n)
{
    return BenchGen::sharedList(n, true);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void BM_Fill(benchmark::State &state)
{
    const int n = int(state.range(0));
    double mib = 0;
    for (auto _ : state) {
        const std::size_t before = BenchGen::heapInUse();
        auto lv = std::make_unique<KvlListModel>();
        BenchGen::fillRepeating(*lv, n);
        mib = double(BenchGen::heapInUse() - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        lv.reset();
        state.ResumeTiming();
    }
    state.counters["model_MiB"] = mib;
    state.counters["bytes_per_entry"] = mib * 1024 * 1024 / n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Fill)->Apply(sizes);

void lookupRandomKeys(benchmark::State &state, const KvlListModel &lv, int n)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(1, n);
    QStringList keys;
    for (int i = 0; i < 4096; ++i) keys.append(QStringLiteral("k%1").arg(pick(rng)));
    qsizetype i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lv.positionOfKey(keys[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}

// Keys as the reader gives them: found at their own position, no index needed.
void BM_KeyLookup(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel &lv = shared(n);
    lookupRandomKeys(state, lv, n);
}
BENCHMARK(BM_KeyLookup)->Apply(sizes)->Unit(benchmark::kNanosecond);

// After an entry near the top was deleted every key is off its position: the index serves.
void BM_KeyLookupShifted(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel lv;
    BenchGen::fillRepeating(lv, n);
    lv.removeEntry(1);
    lv.findKey(QStringLiteral("k2"));   // builds the index once
    lookupRandomKeys(state, lv, n);
}
BENCHMARK(BM_KeyLookupShifted)->Apply(sizes)->Unit(benchmark::kNanosecond);

// Renumbering after the first entry was deleted and one was added at the end with that key:
// every key changes.
void renumberAfterDelete(benchmark::State &state, const QString &addedKey)
{
    const int n = int(state.range(0));
    KvlListModel lv;
    BenchGen::fillRepeating(lv, n);
    for (auto _ : state) {
        state.PauseTiming();
        lv.removeEntry(1);
        lv.addEntry(0, addedKey, QStringLiteral("nouvelle"));
        state.ResumeTiming();
        RenumeroterCles(&lv);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Renumber(benchmark::State &state)
{
    renumberAfterDelete(state, QString());
}
BENCHMARK(BM_Renumber)->Apply(sizes);

// The same with one temporary-looking "z" key in the list: the step-by-step pass over the index.
void BM_RenumberWithZKey(benchmark::State &state)
{
    renumberAfterDelete(state, QStringLiteral("z7"));
}
BENCHMARK(BM_RenumberWithZKey)->Apply(sizes);

// Renumbering a list whose keys are already in place (after a load, or twice in a row).
void BM_RenumberInPlace(benchmark::State &state)
{
    KvlListModel &lv = shared(int(state.range(0)));
    for (auto _ : state) RenumeroterCles(&lv);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenumberInPlace)->Apply(sizes);

void BM_SelectAll(benchmark::State &state)
{
    KvlListModel &lv = shared(int(state.range(0)));
    KvlClass kvl;
    kvl.setMyLV(&lv);
    for (auto _ : state) {
        lv.selectAll(true);
        benchmark::DoNotOptimize(kvl.SelItemsCount());
        lv.selectAll(false);
        benchmark::DoNotOptimize(kvl.SelItemsCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAll)->Apply(sizes);

// Sorting by a text column (French collation, case-insensitive, stable) of a generated category
// (a few thousand different texts per column), both orders in turn so that every run really
// moves the entries.
void BM_SortByText(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel lv;
    BenchGen::fillCategory(lv, n);
    int order = 0;
    for (auto _ : state) {
        lv.sortBy(1, order);
        order = 1 - order;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortByText)->Apply(sizes);

// Wall and processor seconds (all threads) of one run.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The median of `runs` timings of `timed` (by wall time); `setup` runs untimed before each.
Timing median(int runs, const std::function<void()> &setup, const std::function<void()> &timed)
{
    std::vector<Timing> t;
    for (int r = 0; r < runs; ++r) {
        setup();
        const double c0 = processSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        timed();
        t.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), processSeconds() - c0});
    }
    std::sort(t.begin(), t.end(), [](const Timing &a, const Timing &b) { return a.wall < b.wall; });
    return t[t.size() / 2];
}

// The processor time shows the work apart from how busy the machine is: on a shared machine the
// threads wait for cores, and the wall time grows with the load.
void goal(const char *name, int entries, const Timing &value, double bound)
{
    std::printf("%-44s %9d %8.3f s (cpu %6.3f s)  goal <= %.3f s  %s\n", name, entries, value.wall, value.cpu, bound,
                value.wall <= bound ? "met" : "missed");
}

// A category as the reader leaves it (three entries in four with "œ"), in no column's order.
std::unique_ptr<KvlListModel> freshCategory(int n)
{
    auto lv = std::make_unique<KvlListModel>();
    BenchGen::fillCategory(*lv, n, 10, true);
    return lv;
}

// Two columns, the second's texts all different ("Réf. " and a number, in no order): every
// entry needs a key of its own.
std::unique_ptr<KvlListModel> allDifferent(int n)
{
    auto lv = std::make_unique<KvlListModel>();
    lv->addColumn(0, QString(), QStringLiteral("Titre"));
    lv->addColumn(0, QString(), QStringLiteral("Référence"));
    lv->beginBulk(n);
    for (int i = 0; i < n; ++i)
        lv->appendRaw({QStringLiteral("Œuvre"), QStringLiteral("Réf. %1").arg((qint64(i) * 7919) % n)}, QString(), QString(),
                      KvlIcon::NoIco);
    lv->endBulk();
    return lv;
}

void sortGoals()
{
    std::printf("\nSort goals: medians, seconds\n");
    std::map<int, Timing> click;
    for (const int n : {100000, 1000000}) {
        const double scale = n / 1000000.0;
        // Sorting on opening: a list read in another order than its sort column's.
        std::unique_ptr<KvlListModel> lv;
        const Timing open = median(
            3, [&] { lv = freshCategory(n); lv->Sorted = true; lv->SortKey = 1; }, [&] { lv->applySort(); });
        goal("sort on opening, entries in another order", n, open, 0.22 * scale);
        // Clicks on two text columns in turn: each sorts entries in no order of its own.
        int col = 2;
        click[n] = median(5, [&] { col = col == 2 ? 3 : 2; }, [&] { lv->sortByColumnClick(col); });
        goal("header click on a text column", n, click[n], 0.25 * scale);
        // The list now in its order: one pass over neighbours.
        goal("sort of a list already in order", n, median(5, [] {}, [&] { lv->applySort(); }), 0.1 * scale);
        // The same click where no text comes twice.
        int order = 1;
        lv = allDifferent(n);
        goal("sort of all-different texts", n, median(5, [&] { order = 1 - order; }, [&] { lv->sortBy(1, order); }),
             0.25 * scale);
    }
    // n log n grows by 12 from 100 000 to 1 000 000 entries.
    const double growth = click[1000000].wall / click[100000].wall;
    std::printf("%-44s %9s %8.1f x (cpu %6.1f x)  goal <= 12.0 x  %s\n", "header click, 1 000 000 / 100 000", "", growth,
                click[1000000].cpu / click[100000].cpu, growth <= 12.0 ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory (ru_maxrss): %.1f MiB\n", BenchGen::peakRssMiB());
    sortGoals();
    return 0;
}
