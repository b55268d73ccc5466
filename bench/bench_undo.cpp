// The undo history at 1 000 000 entries × 10 columns: a deletion of every entry, and one of nine
// entries in ten (a place apart for each kept entry), in a list in no order and in one sorted by
// a column (a replay sorts it again), each as one step of the category; then that step undone
// and redone in turn. Prints the medians beside their goal (1 s each), and the memory before the
// deletion and after it, resident and the heap's: the removed entries move into the step, so the
// category costs no more than before.
// Then histories of 100 steps as a window keeps them (at most 100, the oldest dropped past the
// memory budget): column moves, column deletions, and steps of every kind mixed; every step kept
// is undone and then redone, one by one, the slowest of each beside its goal (1 s), and what the
// history holds beside its budget.
#include "CategoryGen.h"
#include "EntryDeletion.h"
#include "KvlClass.h"
#include "EtapeCategorie.h"

#include <deque>
#include <functional>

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

// A category of a million entries as a window holds it: its list, and its object with a
// working folder.
struct Categorie
{
    QTemporaryDir dossier;
    std::unique_ptr<KvlListModel> list = std::make_unique<KvlListModel>();
    KvlClass kvl;
    Categorie()
    {
        kvl.setMyLV(list.get());
        kvl.setTmpFolder(dossier.path() + u'/');
        BenchGen::fillCategory(*list, kEntries, 10, true);
    }
};

void mesurer(const char *titre, int garderUnSur, bool triee)
{
    Categorie c;
    KvlListModel *list = c.list.get();
    KvlClass &kvl = c.kvl;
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

// The window's history without the window: at most 100 steps, the oldest dropped past the budget.
struct Historique
{
    std::deque<std::shared_ptr<EtapeCategorie>> pas;
    std::vector<size_t> tailles(const KvlListModel &list) const
    {
        std::vector<const EtapeCategorie *> etapes;
        std::vector<size_t> out;
        for (const auto &e : pas) {
            etapes.push_back(e.get());
            out.push_back(e->octets());
        }
        TaillesEtapes(etapes, list, out);
        return out;
    }
    size_t octets(const KvlListModel &list) const
    {
        size_t n = 0;
        for (size_t t : tailles(list)) n += t;
        return n;
    }
    void ajouter(std::shared_ptr<EtapeCategorie> e, const KvlListModel &list)
    {
        pas.push_back(std::move(e));
        if (pas.size() > 100) pas.pop_front();
        for (int k = EtapesEnTrop(tailles(list), BudgetHistoire(list.memoryBytes())); k > 0; --k) pas.pop_front();
    }
};

void historique(const char *titre, const std::function<void(KvlListModel &, int)> &pas)
{
    Categorie c;
    KvlListModel *list = c.list.get();
    KvlClass &kvl = c.kvl;
    Historique h;
    std::shared_ptr<EtapeCategorie> derniere;
    QObject::connect(&kvl, &KvlClass::etapeTerminee, [&](std::shared_ptr<EtapeCategorie> e) { derniere = std::move(e); });
    const size_t tasAvant = BenchGen::heapInUse(), listeAvant = list->memoryBytes();
    std::printf("\n%s: 100 steps on %d entries x 10 columns\n", titre, kEntries);
    double pire = 0;
    size_t pic = 0;
    for (int i = 0; i < 100; ++i) {
        const auto t = std::chrono::steady_clock::now();
        {
            EtapeAnnulable e(&kvl, TypeEtape::Colonnes);
            pas(*list, i);
        }
        pire = std::max(pire, seconds(t));
        if (derniere) h.ajouter(std::move(derniere), *list);
        pic = std::max(pic, h.octets(*list));
    }
    const size_t budget = BudgetHistoire(list->memoryBytes());
    double undo = 0, redo = 0;
    for (auto it = h.pas.rbegin(); it != h.pas.rend(); ++it) {
        const auto t = std::chrono::steady_clock::now();
        kvl.Rejouer(**it, true);
        undo = std::max(undo, seconds(t));
    }
    for (auto &e : h.pas) {
        const auto t = std::chrono::steady_clock::now();
        kvl.Rejouer(*e, false);
        redo = std::max(redo, seconds(t));
    }
    const auto mib = [](size_t octets) { return double(octets) / (1024.0 * 1024.0); };
    std::printf("%-52s %9zu\n", "steps kept", h.pas.size());
    std::printf("%-52s %9.3f s\n", "slowest step", pire);
    ligne("slowest undo of a kept step", undo, "s", kGoalSeconds);
    ligne("slowest redo of a kept step", redo, "s", kGoalSeconds);
    ligne("most the history held", mib(pic), "MiB", mib(budget));
    // The list's own growth (cells borrowed from the file becoming its own) is the list's, not
    // the history's.
    const double tas = mib(BenchGen::heapInUse()) - mib(tasAvant) - (mib(list->memoryBytes()) - mib(listeAvant));
    ligne("heap growth beyond the list's own", tas, "MiB", mib(budget));
}

} // namespace

int main(int argc, char **argv)
{
    // scripts/bench hands every benchmark the same arguments.
    benchmark::Initialize(&argc, argv);
    mesurer("every entry", 0, false);
    mesurer("nine entries in ten", 10, false);
    mesurer("nine entries in ten, the list sorted by a column", 10, true);
    historique("column moves", [](KvlListModel &l, int i) { l.moveColumn(1 + i % 9, 2 + i % 9); });
    // Each step deletes a column with its cells; an empty one takes its place at the end.
    historique("column deletions", [](KvlListModel &l, int) {
        l.removeColumn(2);
        l.addColumn(0, QString(), QStringLiteral("Vide"));
    });
    historique("steps of every kind", [](KvlListModel &l, int i) {
        switch (i % 6) {
        case 0: l.moveColumn(2, 9); break;
        case 1:
            l.removeColumn(3);
            l.addColumn(3, QString(), QStringLiteral("Nouvelle"));
            break;
        case 2: l.setColumnText(4, QStringLiteral("Titre %1").arg(i)); break;
        case 3:
            for (int p = 1; p <= l.count(); p += 1000) l.setCell(p, 1, QStringLiteral("changé %1").arg(i));
            break;
        case 4: {
            std::vector<bool> ote(size_t(l.count()), false);
            for (size_t p = size_t(i); p < ote.size(); p += 997) ote[p] = true;
            l.removeEntries(ote);
            break;
        }
        default:
            for (int k = 0; k < 1000; ++k) l.appendRaw({QStringLiteral("nouvelle %1").arg(k)}, QString(), QString(), KvlIcon::None);
            break;
        }
    });
    std::printf("peak memory (VmHWM): %.1f MiB\n", BenchGen::peakRssMiB());
    return 0;
}
