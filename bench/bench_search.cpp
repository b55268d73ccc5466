// The search at 100 000 and 1 000 000 entries × 10 columns: a text found nowhere over the whole
// line and over three chosen columns (the matching alone), a picture name found in a few entries,
// and "|" found in every entry (a million result rows made). Then the goals: a text found in
// about 29% of the entries (289 000 rows at a million), at 100 000, 1 000 000 and 2 000 000
// entries, where the search must stay linear.
#include "CategoryGen.h"
#include "KvlListModel.h"
#include "ResultatsRecherche.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <time.h>
#include <vector>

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

// Found in about 29% of the generated entries ("vinyle opéra", "orchestre orch"…).
const QString kManyHits = QStringLiteral("e o");

void manyHitsGoals()
{
    std::printf("\nSearch goals: medians, seconds\n");
    for (const int n : {100000, 1000000, 2000000}) {
        KvlListModel &lv = BenchGen::sharedList(n, false);
        Recherche::Critere critere;
        critere.texte = kManyHits;
        critere.toutes(lv.columnCount());
        ResultatsRecherche results;
        results.preparer(lv);
        // Wall and processor seconds (all threads): on a shared machine the threads wait for
        // cores and the wall time grows with the load, the processor time shows the work.
        std::vector<std::pair<double, double>> t;
        int found = 0;
        for (int r = 0; r < 5; ++r) {
            timespec c0{}, c1{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
            const auto t0 = std::chrono::steady_clock::now();
            found = results.rechercher(lv, critere, QString());
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
            t.emplace_back(wall, double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9);
        }
        std::sort(t.begin(), t.end());
        const double bound = 0.25 * n / 1000000.0;
        std::printf("%-34s %8d entries %7d rows %8.3f s (cpu %6.3f s)  goal <= %.3f s  %s\n",
                    "search, rows for 29% of the list", n, found, t[2].first, t[2].second, bound,
                    t[2].first <= bound ? "met" : "missed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    manyHitsGoals();
    return 0;
}
