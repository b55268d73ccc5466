// Lending at 100 000 and 1 000 000 entries × 10 columns: lend half the entries found through
// their dependent values, return them with their loans, and build the statistics report of a
// category where every entry is lent. Each must grow linearly with the entries (compare the two
// sizes).
#include "CategoryGen.h"
#include "KvlClass.h"
#include "Prets.h"
#include "StatPrets.h"

#include "BenchCategory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The generated category with an empty lent column and the second column dependent.
struct Category : BenchGen::Category
{
    explicit Category(int n) : BenchGen::Category(n)
    {
        list.setColumnText(list.columnCount(), QStringLiteral("Prêté"));
        kvl.setIndexColPrete(list.columnCount());
        for (int i = 1; i <= n; ++i) list.setCell(i, kvl.IndexColPrete() - 1, QString());   // nothing lent yet
        kvl.setDependantcol(2);
    }
};

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

const QString &iniPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/Korvalo.ini");
    return path;
}

// Values of the dependent column recur every 1000 entries: selecting 500 of them lends half.
void lendHalf(Category &c)
{
    for (int i = 1; i <= 500; ++i) c.list.setSelected(i, true);
    const Prets::Dialogues d{[](QString *nom, QString *email) {
                                 *nom = QStringLiteral("Paul");
                                 email->clear();
                                 return true;
                             },
                             [] { return int(Prets::AvecDependants); }};
    Prets::PreterEntrees(c.kvl, d, iniPath());
}

template <class Prepare, class Op>
void onFresh(benchmark::State &state, Prepare prepare, Op op)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Category>(n);
        prepare(*c);
        state.ResumeTiming();
        op(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_LendHalfWithDependants(benchmark::State &state)
{
    const int n = int(state.range(0));
    onFresh(state, [](Category &) {}, [&](Category &c) {
        lendHalf(c);
        if (c.list.selectedCount() != n / 2) state.SkipWithError("not half of the entries lent");
    });
}
BENCHMARK(BM_LendHalfWithDependants)->Apply(sizes);

void BM_ReturnHalf(benchmark::State &state)
{
    onFresh(
        state,
        [](Category &c) {
            lendHalf(c);
            c.list.selectAll(false);
            c.list.setSelected(1, true);
        },
        [](Category &c) { Prets::RendreEntrees(c.kvl, [] { return int(Prets::SelectionSeule); }); });
}
BENCHMARK(BM_ReturnHalf)->Apply(sizes);

// Every entry lent, to one borrower in a hundred, on dates spread over a year.
void BM_Statistics(benchmark::State &state)
{
    onFresh(
        state,
        [](Category &c) {
            const int col = c.kvl.IndexColPrete() - 1;
            for (int i = 1; i <= c.list.count(); ++i)
                c.list.setCell(i, col, QStringLiteral("Ami %1 - %2/%3/2005").arg(i % 100).arg(1 + i % 28).arg(1 + i % 12));
        },
        [](Category &c) { benchmark::DoNotOptimize(StatPrets::Rapport(c.kvl, QDate(2005, 3, 12))); });
}
BENCHMARK(BM_Statistics)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
