// Column tools and deletion at 100 000 and 1 000 000 entries × 10 columns: merge two columns,
// split a column at a separator, duplicate a column, and delete half the entries found through
// their dependent values. Each must grow linearly with the entries (compare the two sizes).
#include "CategoryGen.h"
#include "ColumnOps.h"
#include "Dependants.h"
#include "EntryDeletion.h"
#include "KvlClass.h"

#include "BenchCategory.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using BenchGen::Category;

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Runs op on a fresh category each time; only op is timed.
template <class Op>
void onFresh(benchmark::State &state, Op op)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Category>(n);
        state.ResumeTiming();
        op(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Merge(benchmark::State &state)
{
    onFresh(state, [](Category &c) { ColumnOps::FusionnerCol(c.kvl, 2, 5, QStringLiteral("_-_")); });
}
BENCHMARK(BM_Merge)->Apply(sizes);

void BM_Split(benchmark::State &state)
{
    // The cells read "<words> <number>": every one is cut at its blank.
    onFresh(state, [](Category &c) { ColumnOps::SeparerEn2(c.kvl, 3, QStringLiteral("N"), QStringLiteral(" ")); });
}
BENCHMARK(BM_Split)->Apply(sizes);

void BM_Duplicate(benchmark::State &state)
{
    onFresh(state, [](Category &c) { ColumnOps::DupliquerCol(c.kvl, 3, QStringLiteral("N")); });
}
BENCHMARK(BM_Duplicate)->Apply(sizes);

// 500 entries selected; their values of the dependent column recur every 1000 entries, so the
// rows offered and deleted are half the category.
void BM_DeleteHalfWithDependants(benchmark::State &state)
{
    const int n = int(state.range(0));
    onFresh(state, [&](Category &c) {
        for (int i = 1; i <= 500; ++i) c.list.setSelected(i, true);
        c.kvl.setDependantcol(2);
        const std::vector<int> rows = Dependants::Lignes(c.list, c.kvl.dependantcol(), true);
        EntryDeletion::Supprimer(c.kvl, rows, [](const QString &, qint16 &) { return false; });
        if (c.list.count() != n / 2) state.SkipWithError("not half of the entries deleted");
    });
}
BENCHMARK(BM_DeleteHalfWithDependants)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
