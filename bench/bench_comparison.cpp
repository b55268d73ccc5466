// The comparison of two categories of 100 000 and 1 000 000 entries × 10 columns on one column
// each: the walk alone (the values of both lists copied, upper-cased and sorted, then walked),
// and the walk followed by the copies that fill the two result lists. Both must stay in a few
// seconds at 1 000 000 × 1 000 000 and grow about linearly (compare the two sizes).
#include "CategoryGen.h"
#include "Comparaison.h"
#include "KvlListModel.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The compared column holds "Titre <m>" for m = a permutation of the positions shifted by
// `decalage`, in either letter case: equal sets in different orders when both lists use the
// same shift, half of each list unmatched when the shifts differ by half the size.
std::unique_ptr<KvlListModel> liste(int n, quint64 multiplicateur, int decalage, bool majuscules)
{
    auto l = std::make_unique<KvlListModel>();
    for (int c = 1; c <= 10; ++c) l->addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c));
    const QString titre = majuscules ? QStringLiteral("TITRE ") : QStringLiteral("Titre ");
    l->beginBulk(n);
    for (int i = 1; i <= n; ++i) {
        QStringList cells = BenchGen::row(i);
        const quint64 m = (quint64(i) * multiplicateur) % quint64(n) + quint64(decalage);
        cells[0] = titre + QString::number(m);
        l->appendRaw(cells, QStringLiteral("k%1").arg(i), QString(), KvlIcon::NoIco);
    }
    l->endBulk();
    return l;
}

struct Paire
{
    std::unique_ptr<KvlListModel> un, deux;
};

// 7 and 13 are prime to both sizes: two different orders of the same values.
Paire paire(int n, bool moitieDifferente)
{
    return {liste(n, 7, 0, false), liste(n, 13, moitieDifferente ? n / 2 : 0, true)};
}

void BM_CompareWalk(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Paire p = paire(n, state.range(1) != 0);
    size_t differences = 0;
    for (auto _ : state) {
        const Comparaison::Resultat r = Comparaison::Comparer(*p.un, 0, *p.deux, 0);
        differences = r.absentsDeListe1.size() + r.absentsDeListe2.size();
        benchmark::DoNotOptimize(differences);
    }
    state.counters["differences"] = double(differences);
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_CompareWalk)
    ->ArgNames({"entries", "half_differ"})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// What the window does: the walk, then both result lists filled with copies of the entries.
void BM_CompareAndFillResults(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Paire p = paire(n, true);
    for (auto _ : state) {
        KvlListModel haut, bas;
        const Comparaison::Resultat r = Comparaison::Comparer(*p.un, 0, *p.deux, 0);
        Comparaison::CopierEntrees(*p.deux, r.absentsDeListe1, haut);
        Comparaison::CopierEntrees(*p.un, r.absentsDeListe2, bas);
        if (haut.count() != n / 2 || bas.count() != n / 2) state.SkipWithError("not half of each list listed");
        // Freeing the result lists is not part of the comparison.
        state.PauseTiming();
        haut.clearEntries();
        bas.clearEntries();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
    state.counters["peak_MiB"] = BenchGen::peakRssMiB();
}
BENCHMARK(BM_CompareAndFillResults)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
