// Finding duplicates at 100 000 and 1 000 000 entries × 10 columns, on one column and on three:
// a list where every entry differs (every comparison form hashed, no group), and one where
// every row comes back every 1000 entries (a thousand groups of a thousand, each compared in
// full). Then the goal: a million entries searched in one second at most.
#include "CategoryGen.h"
#include "Doublons.h"
#include "KvlListModel.h"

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

void chercher(benchmark::State &state, bool repeating, const std::vector<int> &colonnes)
{
    const KvlListModel &lv = BenchGen::sharedList(int(state.range(0)), repeating);
    size_t groupes = 0;
    for (auto _ : state) groupes = Doublons::Chercher(lv, colonnes).size();
    state.counters["groups"] = double(groupes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DuplicatesNoneOneColumn(benchmark::State &state) { chercher(state, false, {0}); }
BENCHMARK(BM_DuplicatesNoneOneColumn)->Apply(sizes);
void BM_DuplicatesNoneThreeColumns(benchmark::State &state) { chercher(state, false, {0, 3, 6}); }
BENCHMARK(BM_DuplicatesNoneThreeColumns)->Apply(sizes);
void BM_DuplicatesThousandGroupsOneColumn(benchmark::State &state) { chercher(state, true, {0}); }
BENCHMARK(BM_DuplicatesThousandGroupsOneColumn)->Apply(sizes);
void BM_DuplicatesThousandGroupsThreeColumns(benchmark::State &state) { chercher(state, true, {0, 3, 6}); }
BENCHMARK(BM_DuplicatesThousandGroupsThreeColumns)->Apply(sizes);

void goals()
{
    std::printf("\nDuplicates goals: medians of 5, seconds\n");
    for (const bool repeating : {false, true}) {
        const KvlListModel &lv = BenchGen::sharedList(1000000, repeating);
        // Wall and processor seconds (all threads): on a shared machine the threads wait for
        // cores and the wall time grows with the load, the processor time shows the work.
        std::vector<std::pair<double, double>> t;
        size_t groupes = 0;
        for (int r = 0; r < 5; ++r) {
            timespec c0{}, c1{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
            const auto t0 = std::chrono::steady_clock::now();
            groupes = Doublons::Chercher(lv, {0, 3, 6}).size();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
            t.emplace_back(wall, double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9);
        }
        std::sort(t.begin(), t.end());
        std::printf("%-38s %8d entries %7zu groups %7.3f s (cpu %6.3f s)  goal <= 1.000 s  %s\n",
                    repeating ? "duplicates, 3 columns, 1000 groups" : "duplicates, 3 columns, varied", lv.count(), groupes,
                    t[2].first, t[2].second, t[2].first <= 1.0 ? "met" : "missed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    goals();
    return 0;
}
