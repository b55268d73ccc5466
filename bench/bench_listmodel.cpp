// The list model at 10 000, 100 000 and 1 000 000 entries × 10 columns: fill (the reader's bulk
// path), key lookup (with and without the index), renumbering after the first entry was deleted,
// select-all with the selected count. Prints each model's heap size and the peak memory.
#include "CategoryGen.h"
#include "KvlClass.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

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

// Sorting by a text column (French collation, case-insensitive, stable) of a category whose
// cells are all different, both orders in turn so that every run really moves the entries.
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

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory (ru_maxrss): %.1f MiB\n", BenchGen::peakRssMiB());
    return 0;
}
