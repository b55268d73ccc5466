// The search at 100 000 and 1 000 000 entries × 10 columns: a text found nowhere over the whole
// line and over three chosen columns (the matching alone), a picture name found in a few entries,
// and "|" found in every entry (a million result rows made). The goal: well under a second at a
// million entries.
#include "CategoryGen.h"
#include "KvlListModel.h"
#include "ResultatsRecherche.h"

#include <benchmark/benchmark.h>

namespace {

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void search(benchmark::State &state, const QString &text, const std::vector<bool> &columns = {})
{
    const int n = int(state.range(0));
    KvlListModel &lv = BenchGen::sharedList(n, false);
    Recherche::Critere critere;
    critere.texte = text;
    critere.toutes(lv.columnCount());
    if (!columns.empty()) critere.choisir(columns);
    ResultatsRecherche results;
    results.preparer(lv);
    int found = 0;
    for (auto _ : state) found = results.rechercher(lv, critere, QString());
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SearchNothingWholeLine(benchmark::State &state)
{
    search(state, QStringLiteral("Zorglub"));
}
BENCHMARK(BM_SearchNothingWholeLine)->Apply(sizes);

void BM_SearchNothingThreeColumns(benchmark::State &state)
{
    search(state, QStringLiteral("Zorglub"), {true, false, true, false, true, false, false, false, false, false});
}
BENCHMARK(BM_SearchNothingThreeColumns)->Apply(sizes);

void BM_SearchPictureName(benchmark::State &state)
{
    search(state, QStringLiteral("IMG500"));
}
BENCHMARK(BM_SearchPictureName)->Apply(sizes);

void BM_SearchEveryEntry(benchmark::State &state)
{
    search(state, QStringLiteral("|"));
}
BENCHMARK(BM_SearchEveryEntry)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
