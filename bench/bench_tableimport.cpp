// A tab-text table opened through the plug-in into a category shown in its list view: a title
// line of very many fields (each added column must cost the same whatever their number), and a
// long table of a few columns (the rows handed over from the reading thread in batches).
#include "CategoryListView.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "PluginHost.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString writeTable(const QTemporaryDir &dir, int fields, int rows, int rowFields)
{
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    QByteArray line;
    for (int c = 0; c < fields; ++c) line += (c ? "\t" : "") + QByteArray("T") + QByteArray::number(c);
    f.write(line + "\r\n");
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < rowFields; ++c) line += (c ? "\t" : "") + QByteArray("v") + QByteArray::number(r * 7 + c);
        f.write(line + "\r\n");
    }
    return path;
}

void importInto(benchmark::State &state, int fields, int rows, int rowFields)
{
    QTemporaryDir dir;
    const QString file = writeTable(dir, fields, rows, rowFields);
    for (auto _ : state) {
        state.PauseTiming();
        KvlListModel list;
        KvlClass kvl;
        kvl.setMyLV(&list);
        CategoryListView view;
        view.resize(1000, 700);
        view.setList(&list);
        state.ResumeTiming();
        if (!OuvrirAvecPlugin(QStringLiteral("plainrows"), 0, &kvl, file, false)) state.SkipWithError("import failed");
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.viewport()->grab().width());
        if (list.columnCount() != fields || list.count() != rows) state.SkipWithError("table incomplete");
        state.PauseTiming();
        view.setList(nullptr);
        state.ResumeTiming();
    }
    state.counters["columns"] = double(fields);
    state.counters["entries"] = double(rows);
}

void BM_ImportWideTitleLine(benchmark::State &state) { importInto(state, int(state.range(0)), 3, 3); }
void BM_ImportLongTable(benchmark::State &state) { importInto(state, 5, int(state.range(0)), 5); }

} // namespace

BENCHMARK(BM_ImportWideTitleLine)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportLongTable)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setDossierPluginsForTesting(QStringLiteral(KVL_PLUGIN_DIR));
    ListerPlugins();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
