// The export of a category to every format it is written to, on 100 000 and 1 000 000 entries
// of 10 columns (the generated category of the other benchmarks, "œ" in three entries in four,
// a picture in one entry in a hundred). Each format and size runs in a fresh process: the
// category is made, its memory is taken (after the allocator has given back what it could),
// the peak is reset, and the export alone is timed. One line per format and size: the time,
// the category's memory, the peak during the export and the goals.
//
// The pictures are small JPEG files in the working folder; the page with pictures copies them,
// so its goal is its own time plus the time of a plain copy of the same files ("copies").
// scripts/bench goals runs it after bench_goals.
#include "CategoryGen.h"
#include "Conversion.h"
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Options.h"
#include "Paths.h"
#include "RendreMemoire.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Format
{
    const char *nom;
    const char *extension;
    double but1M;   // seconds at 1 000 000 entries
    bool images;
};

const Format kFormats[] = {
    {"csv", "csv", 1.0, false},  {"csv-semicolons", "csv", 1.0, false}, {"tab-text", "txt", 1.0, false},
    {"html", "htm", 1.0, false}, {"html-pictures", "htm", 2.5, true},    {"xlsx", "xlsx", 2.5, false},
    {"ods", "ods", 2.5, false},
};
constexpr double kBut100k = 0.25;
constexpr double kMemoire = 64.0;   // MiB above the category's own

// Resets the process's peak resident memory to what it holds now.
void remettrePic()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A small picture, the same bytes for every entry that has one.
QByteArray petiteImage()
{
    QImage image(120, 180, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPEG");
    return bytes;
}

void ecrirePictures(const QString &dossier, int entries)
{
    const QByteArray bytes = petiteImage();
    for (int n = 100; n <= entries; n += 100) {
        QFile f(dossier + QStringLiteral("img%1.jpg").arg(n));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
}

int child(const QString &formatNom, int entries)
{
    const Format *format = nullptr;
    for (const Format &f : kFormats)
        if (formatNom == QLatin1String(f.nom)) format = &f;
    if (!format) return 2;
    ReglerAllocateur();   // as the program does at its start
    QTemporaryDir dir;
    Options::setSettingsPathForTesting(dir.path() + QStringLiteral("/settings.conf"));
    Paths::setProgramFolderForTesting(dir.path() + QStringLiteral("/prog/"));
    const QString travail = dir.path() + QStringLiteral("/travail/");
    const QString sortie = dir.path() + QStringLiteral("/sortie/");
    QDir().mkpath(travail);
    QDir().mkpath(sortie);
    const QString chemin = sortie + QStringLiteral("export.") + QLatin1String(format->extension);

    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setTmpFolder(travail);
    BenchGen::fillCategory(lv, entries, 10, true);
    double copies = 0;
    if (format->images) {
        ecrirePictures(travail, entries);
        // The floor of the copies: the same files copied one by one into another folder.
        const QString floor = dir.path() + QStringLiteral("/copies/");
        QDir().mkpath(floor);
        const auto t0 = Clock::now();
        for (int n = 100; n <= entries; n += 100)
            QFile::copy(travail + QStringLiteral("img%1.jpg").arg(n), floor + QStringLiteral("img%1.jpg").arg(n));
        copies = since(t0);
        QDir(floor).removeRecursively();
    }
    malloc_trim(0);
    const double categorie = BenchGen::rssMiB();
    remettrePic();

    const auto t0 = Clock::now();
    QString erreur;
    const QString ext = QLatin1String(format->extension);
    if (ext == u"xlsx" || ext == u"ods") {
        erreur = Conversion::EcrivainPour(ext)(cat, chemin);
    } else {
        DemandeExport d = DemandeExport::pourCategorie(cat);
        d.numeroter = false;
        d.voirResultat = false;
        d.setChemin(chemin);
        const FormatExport f = formatNom == u"csv"              ? FormatExport::Csv
                               : formatNom == u"csv-semicolons" ? FormatExport::CsvPointVirgule
                               : formatNom == u"tab-text"       ? FormatExport::TexteTab
                               : formatNom == u"html"           ? FormatExport::HtmlSansImages
                                                                : FormatExport::HtmlAvecImages;
        if (!EcrireExport(f, d, &erreur) && erreur.isEmpty()) erreur = QStringLiteral("failed");
    }
    const double temps = since(t0);
    if (!erreur.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", format->nom, qPrintable(erreur));
        return 1;
    }
    std::printf("child time=%.6f category=%.3f peak=%.3f copies=%.6f bytes=%lld\n", temps, categorie,
                BenchGen::peakRssMiB(), copies, QFileInfo(chemin).size());
    return 0;
}

std::map<std::string, double> lancer(const QString &self, const QString &format, int entries)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {QStringLiteral("--child"), format, QString::number(entries)});
    p.waitForFinished(-1);
    std::map<std::string, double> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("child ")) continue;
        for (const QByteArray &field : line.mid(6).split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0) out[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    const QString self = QCoreApplication::applicationFilePath();
    std::printf("bench_export: time of the export alone (s), memory in MiB\n");
    std::printf("%-16s %9s %9s %10s %9s %9s %12s  %-28s %s\n", "format", "entries", "time", "category", "peak",
                "peak-cat", "output MiB", "goal", "");
    int manques = 0;
    for (int entries : {100000, 1000000}) {
        for (const Format &f : kFormats) {
            const auto r = lancer(self, QLatin1String(f.nom), entries);
            if (r.empty()) {
                std::printf("%-16s %9d  failed\n", f.nom, entries);
                ++manques;
                continue;
            }
            const double temps = r.at("time"), cat = r.at("category"), pic = r.at("peak");
            double but = entries >= 1000000 ? f.but1M : kBut100k;
            if (f.images) but += r.at("copies");
            const bool met = temps <= but && pic - cat <= kMemoire;
            if (!met) ++manques;
            char goal[64];
            std::snprintf(goal, sizeof goal, "<= %.2f s, +%.0f MiB", but, kMemoire);
            std::printf("%-16s %9d %9.3f %10.1f %9.1f %9.1f %12.1f  %-28s %s\n", f.nom, entries, temps, cat, pic,
                        pic - cat, r.at("bytes") / (1024.0 * 1024.0), goal, met ? "met" : "missed");
            std::fflush(stdout);
        }
    }
    std::printf("export goals: %d missed\n", manques);
    return 0;
}
