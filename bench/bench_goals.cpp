// What a user waits for, each measured in fresh processes (this program started again with
// --child, or the program itself for the launch), on categories of 100 000 and 1 000 000 entries
// whose text mixes in "œ"/"Œ" (three entries in four, outside Latin-1). Every category exists
// twice: in random order, as an import leaves it (the program sorts it on opening), and in its
// sort order, as the program saves it.
//
//   launch -> shown: the program started on the file with a fresh profile, until the first paint
//     of the list holding every entry (under KVL_BENCH_SHOWN, which also reports the peak
//     resident memory then), both orders, under X (Xvfb, started here when DISPLAY is unset) and
//     offscreen;
//   open and save inside the program (the save of what was opened, in its sort order);
//   a click on the header of a text column at 1M: the mouse press and release on the header
//     until the sorted list is painted;
//   the search's matching over 1M and 2M entries (widget-free `ResultatsRecherche`, as the
//     search window runs it), with about 285 000 hits in 1M;
//   the floors of each table in the same run: its bare inflate (libzip), a single-threaded
//     deflate at level 5 (libzip) and a memcpy of its bytes.
//
// Runs go in rounds (`--runs=N`, 5 by default): each round measures every figure once, so that a
// noisy minute spreads over all of them. The medians are printed with the floors of the same
// table, then one line per goal with "met" or "missed".
#include "CategoryListView.h"
#include "Form1.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "ResultatsRecherche.h"
#include "Sauver.h"
#include "TableFile.h"
#include "CategoryGen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <malloc.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The text searched for, a cell ending in "o": found in about 284 000 of the generated entries
// per million (the search prints its count of hits).
const QString kTexteCherche = QStringLiteral("o|");

QString g_self;   // this program, for the children
QString g_root;   // files shared by every child

QString categoryFile(int entries, bool sorted)
{
    return g_root + QStringLiteral("/cat%1-%2.kvl").arg(entries).arg(sorted ? u"trie" : u"melange");
}

void saveCategory(KvlClass &cat, const QString &file)
{
    const QString work = QFileInfo(file).absolutePath() + u'/' + QFileInfo(file).completeBaseName() + u'/';
    QDir().mkpath(work);
    cat.setTmpFolder(work);
    cat.setCheminReel(file);
    if (!SauverFormat2(&cat)) std::fprintf(stderr, "setup save failed: %s\n", qPrintable(file));
}

// Both files of a size: the generated order (random as to the sort), then sorted on the first
// column as the program keeps it.
void makeCategories(int entries)
{
    if (QFileInfo::exists(categoryFile(entries, true)) && QFileInfo::exists(categoryFile(entries, false))) return;
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    BenchGen::fillCategory(lv, entries, 10, true);
    saveCategory(cat, categoryFile(entries, false));
    lv.Sorted = true;
    lv.applySort();
    saveCategory(cat, categoryFile(entries, true));
}

// ---------------------------------------------------------------- the children

// The floors of one table: each step alone, in this order, in one process.
void childFloors(const QString &file)
{
    auto t0 = Clock::now();
    const QByteArray table = BenchGen::inflateTable(file);
    std::printf("inflate=%.6f table=%.3f ", since(t0), double(table.size()) / (1024.0 * 1024.0));
    t0 = Clock::now();
    QByteArray copy(table.size(), Qt::Uninitialized);
    std::memcpy(copy.data(), table.constData(), size_t(table.size()));
    std::printf("memcpy=%.6f ", since(t0));
    copy.clear();
    t0 = Clock::now();
    BenchGen::deflateTable(table);
    std::printf("deflate=%.6f ", since(t0));
}

// A click on the header of the list's column `pos` (1-based), as the mouse gives it.
bool clickHeader(CategoryListView *view, int pos)
{
    QHeaderView *h = view->header();
    QWidget *target = h->viewport();
    const QPointF at(h->sectionViewportPosition(pos - 1) + h->sectionSize(pos - 1) / 2, h->height() / 2);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return view->list()->SortKey == pos - 1;
}

int childInProgram(const QString &op, const QString &file)
{
    InstallerOuvertureSauvegarde();
    MDIForm1 frame;
    frame.resize(1024, 768);
    frame.show();
    QCoreApplication::processEvents();
    malloc_trim(0);
    auto t0 = Clock::now();
    if (!OuvrirFichier(file, 2, false)) return 1;
    Form1 *form = frame.categoryWindows().value(0);
    if (!form) return 1;
    std::printf("open=%.6f ", since(t0));
    if (op == u"save") {
        t0 = Clock::now();
        if (!SauverCategorie(form->mykvl, false, true)) return 1;
        std::printf("save=%.6f ", since(t0));
    } else {
        QCoreApplication::processEvents();
        t0 = Clock::now();
        if (!clickHeader(form->ListView1, 2)) return 1;
        QCoreApplication::processEvents();
        std::printf("click=%.6f ", since(t0));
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
    return 0;
}

// The search's matching over a generated list of `entries` entries.
void childSearch(int entries)
{
    KvlListModel lv;
    BenchGen::fillCategory(lv, entries, 10, true);
    Recherche::Critere critere;
    critere.texte = kTexteCherche;
    critere.toutes(lv.columnCount());
    ResultatsRecherche results;
    results.preparer(lv);
    const auto t0 = Clock::now();
    const int hits = results.rechercher(lv, critere, QString());
    std::printf("search=%.6f hits=%d ", since(t0), hits);
}

int child(const QString &op, const QString &arg)
{
    QTemporaryDir profile(g_root + QStringLiteral("/child-XXXXXX"));
    BenchGen::programProfile(profile.path());
    std::printf("child ");
    int rc = 0;
    if (op == u"floors") {
        childFloors(arg);
    } else if (op == u"search") {
        childSearch(arg.toInt());
    } else if (op == u"save") {
        // The save writes over the file it opened: a copy of it, so the shared one keeps its order.
        const QString copy = profile.path() + u'/' + QFileInfo(arg).fileName();
        rc = QFile::copy(arg, copy) ? childInProgram(op, copy) : 1;
    } else {
        rc = childInProgram(op, arg);
    }
    std::printf("peak=%.3f\n", BenchGen::peakRssMiB());
    std::fflush(stdout);
    return rc;
}

// ---------------------------------------------------------------- the parent

std::map<std::string, std::vector<double>> g_values;   // figure -> one value per run

// "key=value" fields of a line that starts with `prefix`, empty when there is none.
std::map<std::string, double> fields(const QByteArray &output, const QByteArray &prefix)
{
    std::map<std::string, double> out;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith(prefix)) continue;
        for (const QByteArray &field : line.mid(prefix.size()).split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0) out[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
        }
    }
    return out;
}

// Runs a child; its fields are recorded as "<name>.<field>".
void runChild(const std::string &name, const QString &op, const QString &arg)
{
    QProcess p;
    p.start(g_self, {QStringLiteral("--child"), op, arg});
    p.waitForFinished(-1);
    const auto f = fields(p.readAllStandardOutput(), "child ");
    if (p.exitCode() != 0 || f.empty()) {
        std::fprintf(stderr, "child %s failed\n", name.c_str());
        return;
    }
    for (const auto &[k, v] : f) g_values[name + '.' + k].push_back(v);
}

// An X server for the launches: the one of DISPLAY, or an Xvfb of our own.
class ServeurX
{
public:
    ServeurX()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            m_display = qEnvironmentVariable("DISPLAY");
            return;
        }
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        for (int n = 90; n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            for (int i = 0; i < 100 && m_xvfb.state() != QProcess::NotRunning; ++i) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    m_display = QStringLiteral(":%1").arg(n);
                    return;
                }
                QThread::msleep(100);
            }
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }
    ~ServeurX()
    {
        if (m_xvfb.state() == QProcess::NotRunning) return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) m_xvfb.kill();
    }
    QString display() const { return m_display; }

private:
    QProcess m_xvfb;
    QString m_display;
};

// The program itself, started on the file with a fresh profile, until it has painted the list
// with every entry; empty display: offscreen.
void launch(const std::string &name, const QString &file, int entries, const QString &display)
{
    QTemporaryDir home(g_root + QStringLiteral("/home-XXXXXX"));
    const QString conf = home.path() + QStringLiteral("/config/Korvalo2");
    QDir().mkpath(conf);
    QFile ini(conf + QStringLiteral("/Korvalo2.conf"));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Options]\nVerrifAssociation=0\ncommentAtStartup=0\nSauvegardeLBK=0\n");
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("KVL_BENCH_SHOWN"), QString::number(entries));
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    const QString program = QFileInfo(g_self).absolutePath() + QStringLiteral("/Korvalo2");
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, {file});
    QByteArray out;
    double t = -1;
    while (p.waitForReadyRead(60000)) {
        out += p.readAllStandardOutput();
        if (out.contains("shown")) {
            t = double(timer.nsecsElapsed()) / 1e9;
            break;
        }
    }
    p.waitForFinished(10000);
    out += p.readAllStandardOutput();
    if (t < 0) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s: the program never showed the category\n", name.c_str());
        return;
    }
    g_values[name + ".launch"].push_back(t);
    const auto f = fields(out, "shown ");
    if (f.count("peak")) g_values[name + ".peak"].push_back(f.at("peak") / 1024.0);
}

double median(const std::string &key)
{
    auto it = g_values.find(key);
    if (it == g_values.end() || it->second.empty()) return -1;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string tableKey(int entries, bool sorted)
{
    return "floors-" + std::to_string(entries) + (sorted ? "-trie" : "-melange");
}

std::string launchKey(int entries, bool sorted, bool x)
{
    return "launch-" + std::to_string(entries) + (sorted ? "-trie" : "-melange") + (x ? "-x" : "-offscreen");
}

// One figure with the floors of its table: value, bare inflate, single-threaded deflate at
// level 5 and memcpy of the same table, medians of this run.
void figure(const char *name, double value, const char *unit, int entries, bool sorted)
{
    const std::string t = tableKey(entries, sorted);
    const auto fmt = [](double v) {
        if (v < 0) return std::string("-");
        char b[32];
        std::snprintf(b, sizeof b, "%.3f", v);
        return std::string(b);
    };
    std::printf("%-56s %9d %10s %-3s %9s %9s %9s %9s\n", name, entries, fmt(value).c_str(), unit,
                fmt(median(t + ".inflate")).c_str(), fmt(median(t + ".deflate")).c_str(),
                fmt(median(t + ".memcpy")).c_str(), fmt(median(t + ".table")).c_str());
}

// One goal: the value against its bound, met or missed.
void goal(const char *name, double value, const char *unit, double bound, const char *extra = "", bool alsoMet = true)
{
    char shown[32] = "-";
    if (value >= 0) std::snprintf(shown, sizeof shown, "%.3f", value);
    std::printf("%-56s %10s %-3s  <= %7.2f %-3s  %-6s %s\n", name, shown, unit, bound, unit,
                value >= 0 && value <= bound && alsoMet ? "met" : "missed", value < 0 ? "(not measured)" : extra);
}

double ratio(double a, double b)
{
    return a < 0 || b <= 0 ? -1 : a / b;
}

void printResults(int runs, bool x)
{
    std::printf("\nFigures: medians of %d fresh processes each, with the floors of the same table measured in "
                "this run (s; table in MiB)\n",
                runs);
    std::printf("%-56s %9s %14s %9s %9s %9s %9s\n", "figure", "entries", "value", "inflate", "deflate5", "memcpy",
                "table");
    for (int n : {100000, 1000000}) {
        for (bool sorted : {false, true}) {
            for (bool onX : {true, false}) {
                const std::string k = launchKey(n, sorted, onX);
                const std::string name = std::string("launch -> shown, ") + (sorted ? "in order" : "random order") +
                                         (onX ? ", Xvfb" : ", offscreen");
                figure(name.c_str(), median(k + ".launch"), "s", n, sorted);
                const std::string peak = "  peak memory shown" + std::string(onX ? ", Xvfb" : ", offscreen");
                figure(peak.c_str(), median(k + ".peak"), "MiB", n, sorted);
            }
        }
        const std::string s = "save-" + std::to_string(n);
        figure("open in the program, random order", median(s + ".open"), "s", n, false);
        figure("save in the program (sorted table)", median(s + ".save"), "s", n, true);
    }
    figure("header click on a text column", median("click.click"), "s", 1000000, false);
    figure("select all", median("click.select"), "s", 1000000, false);
    figure("close the window", median("click.close"), "s", 1000000, false);
    figure("search, 1M entries (in memory; floors of the 1M table)", median("search-1000000.search"), "s", 1000000, false);
    figure("  hits", median("search-1000000.hits"), "", 1000000, false);
    figure("search, 2M entries (no table)", median("search-2000000.search"), "s", 2000000, false);
    figure("  hits", median("search-2000000.hits"), "", 2000000, false);

    const bool onX = x;   // the launch goals are under X when there is one
    const std::string k100 = launchKey(100000, false, onX), k1m = launchKey(1000000, false, onX);
    const double search1 = median("search-1000000.search"), search2 = median("search-2000000.search");
    const double lineaire = ratio(search2, search1);
    char extra[64];
    std::snprintf(extra, sizeof extra, "(2M / 1M %.2fx <= 2.2x)", lineaire);
    std::printf("\nGoals%s\n", onX ? "" : " (no X server: the launches are offscreen)");
    goal("launch -> shown, 100 000 entries, random order, Xvfb", median(k100 + ".launch"), "s", 0.25);
    goal("launch -> shown, 1 000 000 entries, random order, Xvfb", median(k1m + ".launch"), "s", 1.5);
    goal("opening / bare inflate, 1M, random order",
         ratio(median("save-1000000.open"), median(tableKey(1000000, false) + ".inflate")), "x", 1.5);
    goal("header click on a text column, 1M", median("click.click"), "s", 0.25);
    goal("search with 285 000 hits in 1M, linear to 2M", search1, "s", 0.25, extra, lineaire >= 0 && lineaire <= 2.2);
    goal("save 1M / single-threaded deflate",
         ratio(median("save-1000000.save"), median(tableKey(1000000, true) + ".deflate")), "x", 0.5);
    goal("save 100k / single-threaded deflate",
         ratio(median("save-100000.save"), median(tableKey(100000, true) + ".deflate")), "x", 1.0);
    goal("peak memory shown, 1M", median(k1m + ".peak"), "MiB", 330);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    g_self = QCoreApplication::applicationFilePath();
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        // The folder of the category file, or the temporary folder for the search's size.
        const QFileInfo arg(QString::fromLocal8Bit(argv[3]));
        g_root = arg.isFile() ? arg.absolutePath() : QDir::tempPath();
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--runs=")) runs = qMax(1, QByteArray(argv[i]).mid(7).toInt());
    // KVL_BENCH_ROOT keeps the generated categories in that folder, for profiling a child.
    QTemporaryDir root;
    g_root = qEnvironmentVariableIsSet("KVL_BENCH_ROOT") ? qEnvironmentVariable("KVL_BENCH_ROOT") : root.path();
    QDir().mkpath(g_root);
    BenchGen::programProfile(g_root + QStringLiteral("/setup"));
    for (int n : {100000, 1000000}) makeCategories(n);
    const ServeurX x;
    const bool onX = !x.display().isEmpty();
    std::printf("bench_goals: %d rounds, launches %s\n", runs,
                onX ? qPrintable(QStringLiteral("under X (%1) and offscreen").arg(x.display())) : "offscreen only");
    std::fflush(stdout);

    // One round measures every figure once, in the same order.
    for (int r = 1; r <= runs; ++r) {
        std::printf("round %d/%d\n", r, runs);
        std::fflush(stdout);
        for (int n : {100000, 1000000}) {
            for (bool sorted : {false, true}) {
                runChild(tableKey(n, sorted), QStringLiteral("floors"), categoryFile(n, sorted));
                for (bool launchOnX : {true, false}) {
                    if (launchOnX && !onX) continue;
                    launch(launchKey(n, sorted, launchOnX), categoryFile(n, sorted), n,
                           launchOnX ? x.display() : QString());
                }
            }
            runChild("save-" + std::to_string(n), QStringLiteral("save"), categoryFile(n, false));
        }
        runChild("click", QStringLiteral("click"), categoryFile(1000000, false));
        for (int n : {1000000, 2000000}) runChild("search-" + std::to_string(n), QStringLiteral("search"), QString::number(n));
    }
    printResults(runs, onX);
    return 0;
}
