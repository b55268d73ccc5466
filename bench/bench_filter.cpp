// The filter box and the groups panel at 100 000 and 1 000 000 entries × 10 columns: the index
// of folded texts (time and bytes), a run over every entry, a run narrowed from the last result,
// and counting a column's values. Then the goals, each keystroke of a typed text timed as the
// window runs it (the run, then the rows handed to a laid-out list view): every keystroke of
// 100 000 entries within 50 ms and of 1 000 000 within 0.3 s, and 1 000 000 entries grouped
// within 0.5 s. Runs headless.
#include "CategoryGen.h"
#include "CategoryListView.h"
#include "FiltreEntrees.h"
#include "KvlListModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

QStringList noms(const KvlListModel &l)
{
    QStringList out;
    for (int c = 1; c <= l.columnCount(); ++c) out << l.column(c).Text;
    return out;
}

double secondes(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BuildIndex(benchmark::State &state)
{
    KvlListModel &l = BenchGen::sharedList(int(state.range(0)), false);
    size_t octets = 0;
    for (auto _ : state) octets = IndexReplie::construire(l)->octets();
    state.counters["MiB"] = double(octets) / 1048576.0;
}
BENCHMARK(BM_BuildIndex)->Apply(sizes);

void BM_RunWholeList(benchmark::State &state)
{
    KvlListModel &l = BenchGen::sharedList(int(state.range(0)), false);
    const auto index = IndexReplie::construire(l);
    const RequeteFiltre r = AnalyserFiltre(QStringLiteral("opera"), noms(l));
    size_t found = 0;
    for (auto _ : state) found = Filtrer(*index, r)->size();
    state.counters["found"] = double(found);
}
BENCHMARK(BM_RunWholeList)->Apply(sizes);

void BM_RunNarrowed(benchmark::State &state)
{
    KvlListModel &l = BenchGen::sharedList(int(state.range(0)), false);
    const auto index = IndexReplie::construire(l);
    const std::vector<int> base = *Filtrer(*index, AnalyserFiltre(QStringLiteral("opera"), noms(l)));
    const RequeteFiltre r = AnalyserFiltre(QStringLiteral("opera vinyle"), noms(l));
    size_t found = 0;
    for (auto _ : state) found = Filtrer(*index, r, &base)->size();
    state.counters["found"] = double(found);
}
BENCHMARK(BM_RunNarrowed)->Apply(sizes);

void BM_GroupColumn(benchmark::State &state)
{
    KvlListModel &l = BenchGen::sharedList(int(state.range(0)), false);
    const auto index = IndexReplie::construire(l);
    size_t groupes = 0;
    for (auto _ : state) groupes = GrouperColonne(l, 0, index.get()).size();
    state.counters["values"] = double(groupes);
}
BENCHMARK(BM_GroupColumn)->Apply(sizes);

// Each keystroke of a text typed into the box, as the window runs it: a text that narrows the
// last one starts from its rows, any other runs over every entry; the rows then go to the view.
void keystrokeGoals()
{
    std::printf("\nFilter goals: slowest keystroke of five typings, seconds\n");
    const QString texte = QStringLiteral("vinyle op\u00e9ra 4");
    for (const int n : {100000, 1000000}) {
        KvlListModel &l = BenchGen::sharedList(n, false);
        CategoryListView view;
        view.resize(1000, 700);
        view.setList(&l);
        view.doItemsLayout();
        double pire = 0, index = 0, premier = 0, vue = 0, apresEdition = 0, apresAjout = 0;
        size_t octets = 0;
        for (int tour = 0; tour < 5; ++tour) {
            view.adapter()->toutMontrer();
            // The first keystroke after the category is shown builds the index.
            auto t0 = std::chrono::steady_clock::now();
            const auto idx = IndexReplie::construire(l);
            index = std::max(index, secondes(t0));
            octets = idx->octets();
            RequeteFiltre avant;
            std::vector<int> lignes;
            for (qsizetype k = 1; k <= texte.size(); ++k) {
                t0 = std::chrono::steady_clock::now();
                const RequeteFiltre r = AnalyserFiltre(texte.left(k), noms(l), l.columnCount() - 1);
                const bool affine = !avant.vide() && r.affine(avant);
                lignes = *Filtrer(*idx, r, affine ? &lignes : nullptr);
                const double run = secondes(t0);
                view.adapter()->montrerEntrees(lignes);
                const double t = secondes(t0);
                vue = std::max(vue, t - run);
                if (k == 1) premier = std::max(premier, t);
                pire = std::max(pire, t);
                avant = r;
            }
            // A letter taken back runs over every entry again.
            t0 = std::chrono::steady_clock::now();
            const RequeteFiltre r = AnalyserFiltre(texte.left(texte.size() - 1), noms(l), l.columnCount() - 1);
            view.adapter()->montrerEntrees(*Filtrer(*idx, r));
            pire = std::max(pire, secondes(t0));
            // An entry edited (folded again in the index), then a keystroke over every entry.
            t0 = std::chrono::steady_clock::now();
            idx->retoucher(l, n / 2);
            view.adapter()->montrerEntrees(*Filtrer(*idx, r));
            apresEdition = std::max(apresEdition, secondes(t0));
            // An entry added in the middle, then taken out again: the index follows each, and a
            // keystroke runs over every entry.
            t0 = std::chrono::steady_clock::now();
            l.setCells(l.addEntry(n / 2), {texte});
            if (!idx->inserer(l, n / 2, n / 2)) std::fprintf(stderr, "index not followed\n");
            view.adapter()->montrerEntrees(*Filtrer(*idx, r));
            apresAjout = std::max(apresAjout, secondes(t0));
            t0 = std::chrono::steady_clock::now();
            l.removeEntry(n / 2);
            if (!idx->retirer(l, n / 2, n / 2)) std::fprintf(stderr, "index not followed\n");
            view.adapter()->montrerEntrees(*Filtrer(*idx, r));
            apresAjout = std::max(apresAjout, secondes(t0));
        }
        const double but = n >= 1000000 ? 0.3 : 0.05;
        std::printf("%-44s %8d entries %8.3f s  goal <= %.3f s  %s\n", "filter, slowest keystroke", n, pire, but,
                    pire <= but ? "met" : "missed");
        std::printf("%-44s %8d entries %8.3f s  (first letter, over every entry)\n", "filter, first keystroke", n, premier);
        std::printf("%-44s %8d entries %8.3f s  (of which the rows handed to the view)\n", "filter, slowest hand-over", n, vue);
        std::printf("%-44s %8d entries %8.3f s  goal <= %.3f s  %s\n", "filter, keystroke after an entry's edit", n,
                    apresEdition, but, apresEdition <= but ? "met" : "missed");
        std::printf("%-44s %8d entries %8.3f s  %.0f MiB  (first keystroke after the category is shown)\n",
                    "filter, index built", n, index, double(octets) / 1048576.0);
        std::printf("%-44s %8d entries %8.3f s  goal <= %.3f s  %s\n", "filter, keystroke after an add or a removal", n,
                    apresAjout, but, apresAjout <= but ? "met" : "missed");
        view.setList(nullptr);
    }
    std::printf("\nGroups goal: slowest of five, seconds\n");
    KvlListModel &l = BenchGen::sharedList(1000000, false);
    for (const int col : {0, l.columnCount() - 1}) {
        double pire = 0;
        size_t valeurs = 0;
        for (int tour = 0; tour < 5; ++tour) {
            // The panel counts after a change, before any index is made again: from the cells.
            const auto t0 = std::chrono::steady_clock::now();
            valeurs = GrouperColonne(l, col).size();
            pire = std::max(pire, secondes(t0));
        }
        std::printf("%-44s %8d entries %8zu values %8.3f s  goal <= 0.500 s  %s\n", "groups of a column, after a change",
                    1000000, valeurs, pire, pire <= 0.5 ? "met" : "missed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keystrokeGoals();
    return 0;
}
