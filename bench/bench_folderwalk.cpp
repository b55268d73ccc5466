// The folder scan over a generated tree of 100 000 files (200 folders of 500): the walk with
// cells that need only the names, with cells that need each file's size and date, and with the
// MP3 tag and duration (two reads per file), against the floor of merely listing the same
// folders. Then the hand-over of 100 000 rows to a category by member name, as the plug-in does.
#include "FolderWalk.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "ListFacade.h"
#include "Remise.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <string>

namespace {

constexpr int kFolders = 200, kPerFolder = 500;
QString g_tree;
std::map<std::string, double> g_seconds;

void makeTree(const QString &root)
{
    const QByteArray bytes(300, 'x');
    for (int d = 0; d < kFolders; ++d) {
        // Two levels: 20 folders of 10 sub-folders each.
        const QString folder = root + QStringLiteral("/g%1/f%2/").arg(d / 10).arg(d % 10);
        QDir().mkpath(folder);
        for (int i = 0; i < kPerFolder; ++i) {
            QFile f(folder + QStringLiteral("piste %1.%2").arg(i).arg(i % 5 ? QStringLiteral("mp3") : QStringLiteral("txt")));
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        }
    }
}

template <class F>
void timed(benchmark::State &state, const std::string &name, F f)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto result = f();   // freed after the clock is read: the walk hands its rows on
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(result);
    }
    g_seconds[name] = total / double(state.iterations());
}

// Breadth first over the folders, each entry's name and type only.
qint64 listOnly(const QString &start)
{
    QStringList queue{start + u'/'};
    qint64 n = 0;
    for (qsizetype q = 0; q < queue.size(); ++q) {
        DIR *dir = opendir(QFile::encodeName(queue.at(q)).constData());
        if (!dir) continue;
        while (const dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            if (e->d_type == DT_DIR) queue.append(queue.at(q) + QFile::decodeName(e->d_name) + u'/');
            else ++n;
        }
        closedir(dir);
    }
    return n;
}

void BM_ListFloor(benchmark::State &state)
{
    timed(state, "floor", [] { return listOnly(g_tree); });
}

void walk(benchmark::State &state, const std::string &name, const QStringList &contents)
{
    FolderWalk::Choix c;
    c.dossierDepart = g_tree;
    c.extensions = {QStringLiteral("mp3")};
    c.contenus = contents;
    timed(state, name, [&] {
        FolderWalk::Resultat r = FolderWalk::Parcourir(c);
        if (r.fichiers != kFolders * kPerFolder) state.SkipWithError("files missed");
        return r;
    });
}

void BM_WalkNames(benchmark::State &state)
{
    walk(state, "names", {QStringLiteral("Nom du Fichier"), QStringLiteral("Extension"), QStringLiteral("Chemin")});
}

void BM_WalkSizeDate(benchmark::State &state)
{
    walk(state, "size, date",
         {QStringLiteral("Nom du Fichier"), QStringLiteral("Taille de fichier"), QStringLiteral("Date de modif")});
}

void BM_WalkMp3(benchmark::State &state)
{
    walk(state, "mp3 tag, duration",
         {QStringLiteral("Nom du Fichier"), QStringLiteral("mp3 tag Titre"), QStringLiteral("mp3 durée")});
}

void BM_HandOver(benchmark::State &state)
{
    QList<QStringList> rows;
    for (int i = 0; i < 100000; ++i)
        rows.append({QStringLiteral("piste %1").arg(i), QStringLiteral("Titre %1").arg(i), QStringLiteral("3:20")});
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<KvlListModel>();
        auto kvl = std::make_unique<KvlClass>();
        kvl->setMyLV(list.get());
        for (const char *c : {"Fichier", "Titre", "Durée"}) list->addColumn(0, QString(), QLatin1String(c), 1440.0f);
        KvlFacade *face = FacadePourPlugins(kvl.get());
        state.ResumeTiming();
        Remise::AjouterALaCategorie(face, rows);
        face->list()->endHandOver();
        state.PauseTiming();
        if (list->count() != rows.size()) state.SkipWithError("rows missed");
        kvl.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}

} // namespace

BENCHMARK(BM_ListFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WalkNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WalkSizeDate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WalkMp3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    g_tree = root.path() + QStringLiteral("/arbre");
    makeTree(g_tree);
    listOnly(g_tree);   // the same warm cache for every run

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double floor = g_seconds["floor"];
    std::printf("\n%-20s %9s %9s\n", "walk of 100000 files", "s", "/floor");
    for (const char *name : {"names", "size, date", "mp3 tag, duration"}) {
        const double s = g_seconds[name];
        std::printf("%-20s %9.3f %9.2f\n", name, s, floor > 0 ? s / floor : 0);
    }
    benchmark::Shutdown();
    return 0;
}
