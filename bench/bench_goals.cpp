// What a user waits for, each measured in a fresh process (this program started again with
// --child, or the program itself for the launch), on categories of 100 000 and 1 000 000 entries
// whose text mixes in "œ"/"Œ" (three entries in four, outside Latin-1):
//   open against the bare inflate of the same table, launch until the first full paint of the
//   category (and of an empty one), save against the bare deflate at level 5, the peak memory
//   of open + save and the model's resident size against the table's, then sorting by a text
//   column, select all and closing the window.
// Ends with one line per goal: its value, its bound and their ratio.
#include "Form1.h"
#include "CategoryListView.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "Sauver.h"
#include "TableFile.h"
#include "CategoryGen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <malloc.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

QString g_self;                                          // this program, for the children
QString g_root;                                          // files shared by every child
std::map<std::pair<std::string, int>, std::vector<double>> g_values;   // (measure, entries) -> runs

QString categoryFile(int entries)
{
    const QString file = g_root + QStringLiteral("/cat%1.kvl").arg(entries);
    if (QFileInfo::exists(file)) return file;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    BenchGen::fillCategory(lv, entries, 10, true);
    // In its sort order, as the program saves a category (it reads every table sorted).
    lv.Sorted = true;
    lv.applySort();
    const QString work = g_root + QStringLiteral("/gen%1/").arg(entries);
    QDir().mkpath(work);
    cat.setTmpFolder(work);
    cat.setCheminReel(file);
    if (!SauverFormat2(&cat)) std::fprintf(stderr, "setup save failed\n");
    return file;
}

// ---------------------------------------------------------------- the child

// A profile of its own in a folder of the root, as a first start on the machine would have.
void childProfile(const QString &dir)
{
    QDir().mkpath(dir + QStringLiteral("/temp"));
    Options::setSettingsPathForTesting(dir + QStringLiteral("/settings.conf"));
    Paths::setProgramFolderForTesting(dir + QStringLiteral("/prog/"));
    EcrireOption(QStringLiteral("TempFolder"), dir + QStringLiteral("/temp"));
    EcrireOption(QStringLiteral("commentAtStartup"), QStringLiteral("0"));
    EcrireOption(QStringLiteral("SauvegardeLBK"), QStringLiteral("0"));
}

int child(const QString &op, const QString &file)
{
    QTemporaryDir profile(g_root + QStringLiteral("/child-XXXXXX"));
    childProfile(profile.path());
    std::printf("child ");
    if (op == u"inflate") {
        const auto t0 = Clock::now();
        const QByteArray table = BenchGen::inflateTable(file);
        std::printf("t=%.6f table=%.3f ", since(t0), double(table.size()) / (1024.0 * 1024.0));
    } else if (op == u"deflate") {
        const QByteArray table = BenchGen::inflateTable(file);
        const auto t0 = Clock::now();
        BenchGen::deflateTable(table);
        std::printf("t=%.6f ", since(t0));
    } else {
        InstallerOuvertureSauvegarde();
        MDIForm1 frame;
        frame.show();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double before = BenchGen::rssMiB();
        auto t0 = Clock::now();
        if (!OuvrirFichier(file, 2, false)) return 1;
        Form1 *form = frame.categoryWindows().value(0);
        if (!form) return 1;
        std::printf("open=%.6f model=%.3f ", since(t0), BenchGen::rssMiB() - before);
        if (op == u"save") {
            t0 = Clock::now();
            if (!SauverCategorie(form->mykvl, false, true)) return 1;
            std::printf("save=%.6f ", since(t0));
        } else if (op == u"ops") {
            QCoreApplication::processEvents();
            // A click on the header of the second column: the sort and the view's reset.
            t0 = Clock::now();
            form->mykvl->MyLV()->sortByColumnClick(2);
            QCoreApplication::processEvents();
            std::printf("sort=%.6f ", since(t0));
            t0 = Clock::now();
            form->ListView1->selectAll();
            QCoreApplication::processEvents();
            std::printf("select=%.6f ", since(t0));
            form->mykvl->setIlFautSauver(false);
            t0 = Clock::now();
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            std::printf("close=%.6f ", since(t0));
        }
    }
    std::printf("peak=%.3f\n", BenchGen::peakRssMiB());
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------- the parent

// Runs a child and reads its "key=value" fields; empty when it failed.
std::map<std::string, double> runChild(const QString &op, const QString &file)
{
    QProcess p;
    p.start(g_self, {QStringLiteral("--child"), op, file});
    p.waitForFinished(-1);
    std::map<std::string, double> out;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("child ")) continue;
        for (const QByteArray &field : line.mid(6).split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0) out[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
        }
    }
    if (p.exitCode() != 0) out.clear();
    return out;
}

void record(benchmark::State &state, const std::map<std::string, double> &fields, const char *timeKey)
{
    const int entries = int(state.range(0));
    if (fields.empty()) {
        state.SkipWithError("child failed");
        return;
    }
    for (const auto &[k, v] : fields) g_values[{k, entries}].push_back(v);
    state.SetIterationTime(fields.at(timeKey));
}

// A floor measured by a child: its time kept under `key`, its memory not (that is the program's).
void floorRun(benchmark::State &state, const QString &op, const char *key)
{
    const QString file = categoryFile(int(state.range(0)));
    for (auto _ : state) {
        auto f = runChild(op, file);
        if (!f.empty()) f[key] = f["t"];
        f.erase("t");
        f.erase("peak");
        record(state, f, key);
    }
}

void BM_InflateFloor(benchmark::State &state)
{
    floorRun(state, QStringLiteral("inflate"), "floor_open");
}

void BM_DeflateFloor(benchmark::State &state)
{
    floorRun(state, QStringLiteral("deflate"), "floor_save");
}

void BM_OpenSave(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)));
    for (auto _ : state) record(state, runChild(QStringLiteral("save"), file), "save");
}

void BM_SortSelectClose(benchmark::State &state)
{
    const QString file = categoryFile(int(state.range(0)));
    for (auto _ : state) {
        auto f = runChild(QStringLiteral("ops"), file);
        f.erase("open");
        f.erase("model");
        f.erase("peak");
        record(state, f, "sort");
    }
}

// The program itself, started on the category with a fresh profile, until it has painted the
// list with every entry (it prints "shown" then, under KVL_BENCH_SHOWN only).
void BM_Launch(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const QString file = categoryFile(entries);
    const QString program = QFileInfo(g_self).absolutePath() + QStringLiteral("/Korvalo2");
    for (auto _ : state) {
        QTemporaryDir home(g_root + QStringLiteral("/home-XXXXXX"));
        const QString conf = home.path() + QStringLiteral("/config/Korvalo2");
        QDir().mkpath(conf);
        QFile ini(conf + QStringLiteral("/Korvalo2.conf"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Options]\nVerrifAssociation=0\ncommentAtStartup=0\nSauvegardeLBK=0\n");
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("KVL_BENCH_SHOWN"), QString::number(entries));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(program, {file});
        bool shown = false;
        while (!shown && p.waitForReadyRead(60000)) shown = p.readAllStandardOutput().contains("shown");
        const double t = double(timer.nsecsElapsed()) / 1e9;
        if (!shown) {
            p.kill();
            state.SkipWithError("the program never showed the category");
            p.waitForFinished();
            return;
        }
        p.waitForFinished();
        record(state, {{"launch", t}}, "launch");
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

BENCHMARK(BM_InflateFloor)->Apply(sizes);
BENCHMARK(BM_OpenSave)->Apply(sizes);
BENCHMARK(BM_DeflateFloor)->Apply(sizes);
BENCHMARK(BM_SortSelectClose)->Apply(sizes);
BENCHMARK(BM_Launch)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

double median(const std::string &key, int entries)
{
    auto it = g_values.find({key, entries});
    if (it == g_values.end() || it->second.empty()) return -1;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One goal: the value, what it is measured against (a floor, or the bound itself when the goal
// is a plain figure), their ratio and the ratio allowed.
void goal(const char *name, int entries, double value, double reference, double allowed, const char *unit)
{
    if (value < 0 || reference <= 0) {
        std::printf("%-36s %9d %14s\n", name, entries, "not measured");
        return;
    }
    const double ratio = value / reference;
    std::printf("%-36s %9d %10.3f %-3s %10.3f %-3s %7.2f %7.2f  %s\n", name, entries, value, unit, reference, unit,
                ratio, allowed, ratio <= allowed ? "met" : "MISSED");
}

void printGoals()
{
    std::printf("\nGoals: medians of fresh processes; ratio = value / reference, met when <= allowed\n");
    std::printf("%-36s %9s %14s %14s %7s %7s\n", "goal", "entries", "value", "reference", "ratio", "allowed");
    goal("launch -> shown, empty category", 0, median("launch", 0), 0.15, 1, "s");
    for (int n : {100000, 1000000}) {
        goal("open / bare inflate", n, median("open", n), median("floor_open", n), 2.0, "s");
        goal("launch -> shown", n, median("launch", n), n == 100000 ? 0.3 : 2.0, 1, "s");
        goal("save / bare deflate (level 5)", n, median("save", n), median("floor_save", n), 1.2, "s");
        if (n == 100000) goal("peak memory, open + save", n, median("peak", n), 100, 1, "MiB");
        else goal("peak memory, open + save (no bound)", n, median("peak", n), median("peak", n), 1, "MiB");
        goal("model resident / table size", n, median("model", n), median("table", n), 1.5, "MiB");
        goal("sort by a text column", n, median("sort", n), 0.5, 1, "s");
        goal("select all", n, median("select", n), 0.010, 1, "s");
        goal("close the window", n, median("close", n), 0.2, 1, "s");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    g_self = QCoreApplication::applicationFilePath();
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        g_root = QFileInfo(QString::fromLocal8Bit(argv[3])).absolutePath();
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // KVL_BENCH_ROOT keeps the generated categories in that folder, for profiling a child.
    QTemporaryDir root;
    g_root = qEnvironmentVariableIsSet("KVL_BENCH_ROOT") ? qEnvironmentVariable("KVL_BENCH_ROOT") : root.path();
    QDir().mkpath(g_root);
    childProfile(g_root + QStringLiteral("/setup"));
    {
        // The empty category: the same columns, no entry.
        KvlListModel lv;
        KvlClass cat;
        cat.setMyLV(&lv);
        BenchGen::fillCategory(lv, 0, 10, true);
        QDir().mkpath(g_root + QStringLiteral("/gen0/"));
        cat.setTmpFolder(g_root + QStringLiteral("/gen0/"));
        cat.setCheminReel(g_root + QStringLiteral("/cat0.kvl"));
        SauverFormat2(&cat);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printGoals();
    benchmark::Shutdown();
    return 0;
}
