// A CSV file of 1 000 000 rows of 10 columns (about 130 MB) opened through the tab-text
// plug-in's filter, its preview answered at once, until the category's list is painted; and
// the same category opened from its .kvl file. Each in a fresh process (this program started
// again with --child), so that the peak resident memory is the open's own. Prints the medians
// with their goals: shown in 2.5 s at most, within 1.5 times the memory of the .kvl open.
//
//   bench_csvimport [--runs=N] [--entries=N]
#include "RendreMemoire.h"
#include "CategoryGen.h"
#include "CategoryListView.h"
#include "Form1.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "PluginHost.h"
#include "TableFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <malloc.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A cell as a spreadsheet writes it: quoted only when it must be.
void ajouterCellule(QByteArray &out, const QString &cell)
{
    const QByteArray u = cell.toUtf8();
    // Only a comma, quote, line feed or carriage return forces quoting. For example, `a,"b"`
    // becomes `"a,""b"""`, while `a b` is written as it is.
    if (!u.contains(',') && !u.contains('"') && !u.contains('\n') && !u.contains('\r')) {
        out += u;
        return;
    }
    out += '"';
    out += QByteArray(u).replace("\"", "\"\"");
    out += '"';
}

// The same category twice: as a category file and as the CSV file a user would bring.
void makeFiles(const QString &root, int entries)
{
    const QString csv = root + QStringLiteral("/table.csv"), kvl = root + QStringLiteral("/table.kvl");
    // Both files must already exist to skip the setup; if either is missing, both are generated
    // again.
    if (QFileInfo::exists(csv) && QFileInfo::exists(kvl)) return;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    // The same generated entries feed both files, so the two opens load equal content.
    BenchGen::fillCategory(lv, entries, 10, true);
    QDir().mkpath(root + QStringLiteral("/work"));
    cat.setTmpFolder(root + QStringLiteral("/work/"));
    cat.setCheminReel(kvl);
    // A failed save is only reported; the CSV is still written.
    if (!SauverFormat2(&cat)) std::fprintf(stderr, "setup save failed\n");
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly)) return;
    QByteArray out;
    for (int c = 1; c <= lv.columnCount(); ++c) {
        if (c > 1) out += ',';
        ajouterCellule(out, lv.column(c).Text);
    }
    // The header and every row end with CRLF.
    out += "\r\n";
    for (int n = 1; n <= lv.count(); ++n) {
        for (int c = 0; c < lv.columnCount(); ++c) {
            if (c > 0) out += ',';
            ajouterCellule(out, lv.cell(n, c));
        }
        out += "\r\n";
        // Written out in chunks of about 1 MiB to keep the buffer bounded.
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
}

// Runs one open in this process and prints a single "child ..." line for the parent to parse. A
// throwaway settings file, program folder and temp folder keep each run from seeing another's
// profile.
int child(const QString &op, const QString &file)
{
    QTemporaryDir profile;
    Options::setSettingsPathForTesting(profile.filePath(QStringLiteral("settings.conf")));
    Paths::setProgramFolderForTesting(profile.path() + QStringLiteral("/prog/"));
    QDir().mkpath(profile.filePath(QStringLiteral("temp")));
    EcrireOption(QStringLiteral("TempFolder"), profile.filePath(QStringLiteral("temp")));
    EcrireOption(QStringLiteral("commentAtStartup"), QStringLiteral("0"));
    setDossierPluginsForTesting(QStringLiteral(KVL_PLUGIN_DIR));
    // The filter's position plus 4. If "plainrows" is not among the names, `indexOf` gives -1 and
    // the index is 3.
    const int index = int(FiltresOuverture().noms.indexOf(QStringLiteral("plainrows"))) + 4;
    InstallerOuvertureSauvegarde();
    MDIForm1 frame;
    frame.resize(1024, 768);
    frame.show();
    QCoreApplication::processEvents();
    // The preview is answered as soon as it shows, as a user pressing Enter.
    QTimer answer;
    answer.setInterval(1);
    // Polls every millisecond and clicks the preview's OK button when that dialog is the active
    // modal one.
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->objectName() == QLatin1String("frmApercuCsv"))
            if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("btOK"))) ok->click();
    });
    answer.start();
    // Returns freed heap to the system before timing, so the peak reflects the open itself.
    malloc_trim(0);
    const auto t0 = Clock::now();
    // The CSV goes through the computed filter index; any other op uses index 2.
    if (!OuvrirFichier(file, op == u"csv" ? index : 2, false)) return 1;
    Form1 *form = frame.categoryWindows().value(0);
    if (!form) return 1;
    QCoreApplication::processEvents();
    form->ListView1->viewport()->repaint();
    // Space-separated key=value fields; `runChild` depends on this exact prefix and layout.
    std::printf("child shown=%.6f entries=%d peak=%.3f\n", since(t0), form->mykvl->ItemsCount(), BenchGen::peakRssMiB());
    std::fflush(stdout);
    // The category is marked as not needing a save before the frame is destroyed on return.
    form->mykvl->setIlFautSauver(false);
    return 0;
}

std::map<std::string, std::vector<double>> g_values;

// Reads the child's output and stores each field of its first "child " line under "<name>.<key>".
// For example, `child shown=1.2 entries=1000000 peak=800` under "csv" appends 1.2 to "csv.shown".
// A child printing no such line adds nothing.
void runChild(const QString &self, const std::string &name, const QString &op, const QString &file)
{
    QProcess p;
    p.start(self, {QStringLiteral("--child"), op, file});
    p.waitForFinished(-1);
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("child ")) continue;
        for (const QByteArray &field : line.mid(6).split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0) g_values[name + '.' + field.left(eq).toStdString()].push_back(field.mid(eq + 1).toDouble());
        }
        return;
    }
    std::fprintf(stderr, "child %s failed\n", name.c_str());
}

double median(const std::string &key)
{
    // Copied, so sorting leaves the stored order untouched. {3,1,2} gives 2 and {1,2,3,4} gives
    // 2.5; no values give -1.
    std::vector<double> v = g_values[key];
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void goal(const char *name, double value, const char *unit, double bound)
{
    // A negative value means no measurement and is reported as missed.
    std::printf("%-58s %10.3f %-3s  <= %6.2f %-3s  %s\n", name, value, unit, bound, unit,
                value >= 0 && value <= bound ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    ReglerAllocateur();   // as the program does at its start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Child mode is dispatched before any option is parsed, so a child never generates files or
    // starts children of its own.
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    int runs = 3, entries = 1000000;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // Values below 1 are raised to 1.
        if (a.startsWith("--runs=")) runs = qMax(1, a.mid(7).toInt());
        if (a.startsWith("--entries=")) entries = qMax(1, a.mid(10).toInt());
    }
    QTemporaryDir root;
    makeFiles(root.path(), entries);
    const QString csv = root.filePath(QStringLiteral("table.csv")), kvl = root.filePath(QStringLiteral("table.kvl"));
    std::printf("CSV of %d rows x 10 columns: %.1f MB; the same category as .kvl: %.1f MB\n", entries,
                double(QFileInfo(csv).size()) / 1e6, double(QFileInfo(kvl).size()) / 1e6);
    const QString self = QCoreApplication::applicationFilePath();
    // The CSV and .kvl opens alternate, each in a fresh process, `runs` times.
    for (int r = 0; r < runs; ++r) {
        runChild(self, "csv", QStringLiteral("csv"), csv);
        runChild(self, "kvl", QStringLiteral("kvl"), kvl);
    }
    std::printf("\nMedians of %d fresh processes each\n", runs);
    std::printf("  .csv: shown %.3f s, %g entries, peak %.1f MiB\n", median("csv.shown"), median("csv.entries"),
                median("csv.peak"));
    std::printf("  .kvl: shown %.3f s, %g entries, peak %.1f MiB\n\n", median("kvl.shown"), median("kvl.entries"),
                median("kvl.peak"));
    goal("CSV 1M x 10 through the preview -> shown", median("csv.shown"), "s", 2.5);
    // If the .kvl peak is missing, the ratio becomes -1 and the goal is reported as missed.
    const double ratio = median("kvl.peak") > 0 ? median("csv.peak") / median("kvl.peak") : -1;
    goal("peak memory, CSV open / .kvl open", ratio, "x", 1.5);
    return 0;
}
