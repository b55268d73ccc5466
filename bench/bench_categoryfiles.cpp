// Opening and saving categories against their floor: the archive's table entry merely
// inflated by libzip (open), the same table bytes merely deflated at level 5 (save).
#include "CategoryFiles.h"
#include "KvlClass.h"
#include "TableFile.h"
#include "CategoryGen.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

namespace {

// One per entry count, built on first use by fixture() and kept for the whole run, so main's
// summary can still read its table size and modelBytes after every benchmark has finished.
struct Fixture
{
    QTemporaryDir dir;
    KvlListModel lv;
    KvlClass cat;
    QString archive;
    // The raw bytes of the table file that the setup save left in the working folder; they feed
    // readTable and the write floor, and stay empty if that file could not be opened.
    QByteArray table;
    // Heap growth measured by the latest BM_Read iteration; it stays 0 if BM_Read never ran at
    // that size.
    size_t modelBytes = 0;
};

// unique_ptr keeps each Fixture, with its temporary folder and model, at one address; the map's
// order gives the summary in ascending entry counts.
std::map<int, std::unique_ptr<Fixture>> g_fixtures;
// Keyed by timed name and entry count; main looks up "read", "read floor", "write", "write floor"
// and "table", so renaming one of these prints 0 for it.
std::map<std::pair<std::string, int>, double> g_seconds;   // mean per iteration

Fixture &fixture(int entries)
{
    auto &f = g_fixtures[entries];
    // A null pointer means operator[] has just created the slot, so the fixture is built only once
    // for each size.
    if (f) return *f;
    f = std::make_unique<Fixture>();
    f->cat.setMyLV(&f->lv);
    BenchGen::fillCategory(f->lv, entries);
    f->cat.setTmpFolder(f->dir.path() + QStringLiteral("/work/"));
    // The working folder has to exist before the save below.
    QDir().mkpath(f->cat.TmpFolder());
    f->archive = f->dir.path() + QStringLiteral("/cat.kvl");
    f->cat.setCheminReel(f->archive);
    if (!SauverFormat2(&f->cat)) std::fprintf(stderr, "setup save failed\n");
    QFile t(f->cat.TmpFolder() + QStringLiteral("Korvalo.kvl"));
    if (t.open(QIODevice::ReadOnly)) f->table = t.readAll();
    return *f;
}

// Runs body once per iteration and keeps the mean wall time under name.
template <class Body>
void timed(benchmark::State &state, const char *name, Body body)
{
    // The entry count set by sizes().
    const int entries = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean per iteration: for example, three iterations taking 0.2, 0.3 and 0.4 s store 0.3; a
    // later run with the same name and size overwrites the value.
    g_seconds[{name, entries}] = total / double(state.iterations());
}

void BM_Read(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    // One work folder for every iteration, so each extraction lands where the previous one did.
    QTemporaryDir work;
    timed(state, "read", [&] {
        KvlListModel lv;
        KvlClass cat;
        cat.setMyLV(&lv);
        cat.setCheminReel(f.archive);
        cat.setTmpFolder(work.path() + u'/');
        // glibc's count of heap bytes in use; lv is still alive when the difference is taken, so
        // the difference is roughly what extraction and loading allocated.
        const size_t before = mallinfo2().uordblks;
        if (!DecompresserCategorie(&cat)) state.SkipWithError("extraction failed");
        ChargerCategorie(&cat);
        f.modelBytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(lv.count());
    });
}

// The reader alone over a table already in the working folder, with the line end given: CR
// alone must cost no more than CR LF.
void readTable(benchmark::State &state, const char *name, const QByteArray &eol)
{
    Fixture &f = fixture(int(state.range(0)));
    QTemporaryDir work;
    QFile t(work.path() + QStringLiteral("/Korvalo.kvl"));
    // f.table is copied before replace, which changes its array in place, so the fixture's bytes
    // stay CR LF; with eol "\r\n" the copy is identical.
    if (!t.open(QIODevice::WriteOnly) || t.write(QByteArray(f.table).replace("\r\n", eol)) < 0) {
        state.SkipWithError("table not written");
        return;
    }
    t.close();
    timed(state, name, [&] {
        KvlListModel lv;
        KvlClass cat;
        cat.setMyLV(&lv);
        cat.setTmpFolder(work.path() + u'/');
        ChargerCategorie(&cat);
        benchmark::DoNotOptimize(lv.count());
    });
}

void BM_ReadTableCrLf(benchmark::State &state) { readTable(state, "table CR LF", "\r\n"); }
void BM_ReadTableCr(benchmark::State &state) { readTable(state, "table CR", "\r"); }

void BM_ReadFloor(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    // The floor for opening: inflating the archive's table entry alone.
    timed(state, "read floor", [&] { benchmark::DoNotOptimize(BenchGen::inflateTable(f.archive).data()); });
}

void BM_Write(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    timed(state, "write", [&] {
        // Each iteration saves over the same archive.
        if (!SauverFormat2(&f.cat)) state.SkipWithError("save failed");
    });
}

// The part of a save that is ours alone: the table's bytes built from the list.
void BM_WriteTable(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    timed(state, "table", [&] { benchmark::DoNotOptimize(TableFileBytes(f.lv, 0, QStringLiteral("2")).size()); });
}

void BM_WriteFloor(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    timed(state, "write floor", [&] {
        BenchGen::deflateTable(f.table);
    });
}

void sizes(benchmark::internal::Benchmark *b)
{
    // 10 000, 100 000 and 1 000 000 entries, reported in wall-clock milliseconds.
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ReadFloor)->Apply(sizes);
BENCHMARK(BM_Read)->Apply(sizes);
BENCHMARK(BM_ReadTableCrLf)->Apply(sizes);
BENCHMARK(BM_ReadTableCr)->Apply(sizes);
BENCHMARK(BM_WriteFloor)->Apply(sizes);
BENCHMARK(BM_Write)->Apply(sizes);
BENCHMARK(BM_WriteTable)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%9s %12s %9s %9s %9s %9s %9s %11s %9s\n", "entries", "table MB", "read s", "read/fl", "write s",
                "write/fl", "table s", "model MB", "model/tbl");
    for (auto &[entries, f] : g_fixtures) {
        // operator[] yields 0 for a benchmark that was filtered out, and the guards below then
        // print 0 instead of dividing by it.
        const double r = g_seconds[{"read", entries}], rf = g_seconds[{"read floor", entries}];
        const double w = g_seconds[{"write", entries}], wf = g_seconds[{"write floor", entries}];
        const double mb = double(f->table.size()) / 1e6;
        // Ratios against the floors: for example, a read of 0.6 s against a floor of 0.2 s prints
        // 3.00.
        std::printf("%9d %12.1f %9.3f %9.2f %9.3f %9.2f %9.3f %11.1f %9.2f\n", entries, mb, r, rf > 0 ? r / rf : 0, w,
                    wf > 0 ? w / wf : 0, g_seconds[{"table", entries}], double(f->modelBytes) / 1e6,
                    mb > 0 ? double(f->modelBytes) / 1e6 / mb : 0);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("peak resident memory: %.0f MB\n", double(ru.ru_maxrss) / 1024.0);
    benchmark::Shutdown();
    return 0;
}
