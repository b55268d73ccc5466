// The category list at work on 1 000 000 entries × 10 columns: a header click (the collation sort
// with every other entry selected and a current entry, both following their entries), and the
// transfer text of a copy and of a paste of 100 000 and 1 000 000 entries (no pictures).
#include "CategoryGen.h"
#include "EntryTransfer.h"
#include "KvlListModel.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

void BM_HeaderClickSort(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel lv;
    BenchGen::fillCategory(lv, n);
    for (int p = 1; p <= n; p += 2) lv.setSelected(p, true);
    lv.setCurrent(n / 2);
    for (auto _ : state) lv.sortByColumnClick(2);   // every click flips the order
    if (lv.selectedCount() != (n + 1) / 2 || lv.current() == 0) state.SkipWithError("selection lost");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HeaderClickSort)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CopyText(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel lv;
    BenchGen::fillCategory(lv, n);
    lv.selectAll(true);
    qsizetype size = 0;
    for (auto _ : state) size = TexteTransfertEntrees(lv, QStringLiteral("/tmp/cat1/")).size();
    state.counters["MiB"] = double(size) * 2 / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CopyText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PasteText(benchmark::State &state)
{
    const int n = int(state.range(0));
    KvlListModel source;
    BenchGen::fillCategory(source, n);
    source.selectAll(true);
    const QString text = TexteTransfertEntrees(source, QStringLiteral("/tmp/cat1/"));
    QList<int> mapping;
    for (int c = 1; c <= source.columnCount(); ++c) mapping << c;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<KvlListModel>();
        for (int c = 1; c <= source.columnCount(); ++c) target->addColumn(0, QString(), source.column(c).Text);
        state.ResumeTiming();
        const auto t = LireTexteTransfert(text);
        CollerTexteTransfert(target.get(), QString(), *t, mapping, 1, ImagesCollage());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PasteText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
