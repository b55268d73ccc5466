// The undo history at 1 000 000 entries × 10 columns: a deletion of every entry, and one of nine
// entries in ten (a place apart for each kept entry), in a list in no order and in one sorted by
// a column (a replay sorts it again), each as one step of the category; then that step undone
// and redone in turn. Prints the medians beside their goal (1 s each), and the memory before the
// deletion and after it, resident and the heap's: the removed entries move into the step, so the
// category costs no more than before.
#include "CategoryGen.h"
#include "EntryDeletion.h"
#include "KvlClass.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kEntries = 1000000;
constexpr double kGoalSeconds = 1.0;

double seconds(const std::chrono::steady_clock::time_point &t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ligne(const char *what, double value, const char *unit, double bound)
{
    std::printf("%-52s %9.3f %-4s goal <= %.3f %-4s %s\n", what, value, unit, bound, unit, value <= bound ? "met" : "missed");
}

// The resident memory once freed pages went back to the system, as after a moment of idleness.
double residentMiB()
{
    malloc_trim(0);
    return BenchGen::rssMiB();
}

void mesurer(const char *titre, int garderUnSur, bool triee)
{
    QTemporaryDir dossier;
    auto list = std::make_unique<KvlListModel>();
    KvlClass kvl;
    kvl.setMyLV(list.get());
    kvl.setTmpFolder(dossier.path() + u'/');
    BenchGen::fillCategory(*list, kEntries, 10, true);
    if (triee) list->sortByColumnClick(2);   // a replay then sorts again: a check of the order
    std::shared_ptr<EtapeCategorie> etape;
    QObject::connect(&kvl, &KvlClass::etapeTerminee, [&](std::shared_ptr<EtapeCategorie> e) { etape = std::move(e); });

    // The memory of the window before the delete dialog opens, and after it closed: the dialog's
    // rows come and go with it.
    const double avant = residentMiB();
    const size_t tasAvant = BenchGen::heapInUse();
    std::vector<int> positions;
    positions.reserve(size_t(kEntries));
    for (int p = 1; p <= kEntries; ++p)
        if (garderUnSur == 0 || p % garderUnSur != 0) positions.push_back(p);
    std::printf("\n%s: %zu of %d entries deleted\n", titre, positions.size(), kEntries);
    const auto t0 = std::chrono::steady_clock::now();
    {
        EtapeAnnulable pas(&kvl, TypeEtape::Suppression);
        EntryDeletion::Supprimer(kvl, positions, {});
    }
    const double suppression = seconds(t0);
    std::vector<int>().swap(positions);
    const double apres = residentMiB();
    const size_t tasApres = BenchGen::heapInUse();
    if (!etape || list->count() != kEntries - int(etape->entrees())) {
        std::printf("the deletion made no step\n");
        return;
    }
    std::printf("%-52s %9.3f s\n", "deletion (as a step)", suppression);

    std::vector<double> arriere, avantEncore;
    for (int r = 0; r < 5; ++r) {
        auto t = std::chrono::steady_clock::now();
        kvl.Rejouer(*etape, true);
        arriere.push_back(seconds(t));
        if (list->count() != kEntries) std::printf("undo gave %d entries back\n", list->count());
        t = std::chrono::steady_clock::now();
        kvl.Rejouer(*etape, false);
        avantEncore.push_back(seconds(t));
    }
    std::sort(arriere.begin(), arriere.end());
    std::sort(avantEncore.begin(), avantEncore.end());
    ligne("undo of the deletion (median of 5)", arriere[2], "s", kGoalSeconds);
    ligne("redo of the deletion (median of 5)", avantEncore[2], "s", kGoalSeconds);
    const double apresRejeu = residentMiB();
    const auto mib = [](size_t octets) { return double(octets) / (1024.0 * 1024.0); };
    // The step's own record (its object, the journal's headers: a few KB, whatever the number of
    // entries) is allowed for; the entries themselves must cost nothing more. Resident memory also
    // rounds to pages and keeps the allocator's arenas, hence its wider allowance.
    constexpr double kRecordMiB = 64.0 / 1024.0, kPagesMiB = 1.0;
    std::printf("%-52s %9.3f MiB\n", "resident memory before the deletion", avant);
    ligne("resident memory after the deletion", apres, "MiB", avant + kPagesMiB);
    ligne("resident memory after the deletion, undo and redo", apresRejeu, "MiB", avant + kPagesMiB);
    std::printf("%-52s %9.3f MiB\n", "heap in use before the deletion", mib(tasAvant));
    ligne("heap in use after the deletion", mib(tasApres), "MiB", mib(tasAvant) + kRecordMiB);
    std::printf("%-52s %+9lld bytes\n", "the step's own bookkeeping (heap after - before)",
                (long long)tasApres - (long long)tasAvant);
}

} // namespace

int main(int argc, char **argv)
{
    // scripts/bench hands every benchmark the same arguments.
    benchmark::Initialize(&argc, argv);
    mesurer("every entry", 0, false);
    mesurer("nine entries in ten", 10, false);
    mesurer("nine entries in ten, the list sorted by a column", 10, true);
    std::printf("peak memory (VmHWM): %.1f MiB\n", BenchGen::peakRssMiB());
    return 0;
}
