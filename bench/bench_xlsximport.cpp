// Importing `.xlsx` workbooks through LireXlsx: an honest workbook of 100 000 rows × 10 columns
// written by libxlsxwriter (shared strings, numbers, dates), against the floor of its sheet and
// shared strings merely inflated by libzip; and hostile workbooks, small on disk, that must each
// end within seconds, with a cause for the user or read within the caps, not fill memory: twenty
// million shared strings, 100 000 and a million cell formats, one shared string of 512 MB, a
// tag of 20 000 attributes. And `.xls` workbooks through LireXls whose shared texts each sit in
// a CONTINUE record of their own: 10 MB of them must be read in well under a second, and five
// million empty ones must not cost gigabytes.
#include "RendreMemoire.h"
#include "CategoryGen.h"
#include "LectureClasseur.h"
#include "XlsFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Root folder of every workbook written here. main points it at a temporary folder before any
// benchmark runs, and that folder and its files go away when main returns.
QTemporaryDir *g_root = nullptr;
// Mean seconds per iteration for each benchmark name, filled by timed and read by main's summary.
std::map<std::string, double> g_seconds;
// The cause returned by each hostile or .xls import, empty meaning none, which main prints beside
// its time.
std::map<std::string, std::string> g_causes;

// Counts header and data rows alike and accepts every one, so an import runs to its end unless the
// reader itself stops.
struct CountingSink : TableSink
{
    qint64 rows = 0;
    bool titres(const QStringList &) override { return ++rows > 0; }
    bool ligne(const QStringList &) override { return ++rows > 0; }
};

// Writes the workbook once per process and returns the same path afterwards, whatever row count a
// later call asks for. Row 0 holds ten headers. Each row below holds seven texts from cellText, a
// number, a date and a boolean; for r = 4 the number is 5 and the boolean false.
QString honestWorkbook(int rows)
{
    static QString file;
    if (!file.isEmpty()) return file;
    file = g_root->path() + QStringLiteral("/honnete.xlsx");
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    for (lxw_col_t c = 0; c < 10; ++c) worksheet_write_string(ws, 0, c, ("Colonne " + std::to_string(c)).c_str(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        for (lxw_col_t c = 0; c < 7; ++c)
            worksheet_write_string(ws, lxw_row_t(r), c, BenchGen::cellText(r, int(c)).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 7, r * 1.25, nullptr);
        // The year cycles over 30 values, the month over 12 and the day over 1 to 28, so every
        // date exists in every month.
        lxw_datetime dt{1990 + r % 30, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 8, &dt, date);
        worksheet_write_boolean(ws, lxw_row_t(r), 9, r % 2, nullptr);
    }
    // A write failure is only reported on stderr, and the path is still returned.
    if (workbook_close(wb) != LXW_NO_ERROR) std::fprintf(stderr, "setup: workbook not written\n");
    return file;
}

// A part made of `head`, `count` times `unit`, then `tail`, produced as libzip deflates it:
// a workbook of gigabytes inflated costs a few megabytes on disk and nothing in memory.
struct Repeated
{
    std::string head, unit, tail;
    qint64 count;
    // Read position, reset by ZIP_SOURCE_OPEN and advanced by each read.
    qint64 pos = 0;
    qint64 size() const { return qint64(head.size()) + qint64(unit.size()) * count + qint64(tail.size()); }
    // Bytes are computed on demand, never stored. With head "ab", unit "xyz", count 2 and tail
    // "!", size is 9. at(5) subtracts 2 to get 3, which lies inside the 6 unit bytes, so it
    // returns unit[0] 'x'. at(8) gives 6, which lies past them, so it returns tail[0] '!'.
    char at(qint64 i) const
    {
        if (i < qint64(head.size())) return head[size_t(i)];
        i -= qint64(head.size());
        if (i < qint64(unit.size()) * count) return unit[size_t(i % qint64(unit.size()))];
        return tail[size_t(i - qint64(unit.size()) * count)];
    }
};

// libzip callback over a Repeated. Each read hands out at most len bytes from pos, and returning 0
// once pos reaches size ends the part. STAT reports only the size. FREE deletes the Repeated, so a
// source owns the object given to it. Commands not announced by SUPPORTS return -1.
zip_int64_t repeatedSource(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *r = static_cast<Repeated *>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: r->pos = 0; return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = std::min<qint64>(qint64(len), r->size() - r->pos);
        // Filled byte by byte through at, which costs time but never a copy of the whole part.
        for (qint64 i = 0; i < n; ++i) static_cast<char *>(data)[i] = r->at(r->pos + i);
        r->pos += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(r->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_FREE: delete r; return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const std::string relNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook whose first row names shared string 0 in format 1, around a hostile part.
QString hostileWorkbook(const char *name, const char *partName, Repeated *part)
{
    // libzip reads and deflates each source only at zip_close, so a huge part is produced while it
    // is being compressed.
    const QString file = g_root->path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xlsx");
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    auto add = [&](const char *n, Repeated *r) {
        zip_source_t *src = zip_source_function(z, repeatedSource, r);
        zip_file_add(z, n, src, 0);
    };
    // A count of 0 makes a part of its head alone.
    auto text = [](std::string s) { return new Repeated{std::move(s), std::string(), std::string(), 0}; };
    // Package relationships point at xl/workbook.xml, whose own relationships name the sheet,
    // shared strings and styles relative to xl/.
    add("_rels/.rels", text("<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" + relType
                            + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    add("xl/_rels/workbook.xml.rels",
        text("<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" + relType
             + "worksheet\" Target=\"sheet.xml\"/><Relationship Id=\"rId2\" Type=\"" + relType
             + "sharedStrings\" Target=\"strings.xml\"/><Relationship Id=\"rId3\" Type=\"" + relType
             + "styles\" Target=\"styles.xml\"/></Relationships>"));
    add("xl/workbook.xml", text("<workbook " + ns + "><sheets><sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    // Each of the three parts is the hostile one when its name matches partName, otherwise a small
    // default: a sheet whose one cell names shared string 0 in style 1, a single shared string,
    // and two cell formats so that index 1 exists.
    for (const char *n : {"xl/sheet.xml", "xl/strings.xml", "xl/styles.xml"}) {
        if (std::string(n) == partName) add(n, part);
        else if (std::string(n) == "xl/sheet.xml")
            add(n, text("<worksheet " + ns + "><sheetData><row r=\"1\"><c t=\"s\" s=\"1\"><v>0</v></c></row>"
                        "</sheetData></worksheet>"));
        else if (std::string(n) == "xl/strings.xml") add(n, text("<sst " + ns + "><si><t>Titre</t></si></sst>"));
        else add(n, text("<styleSheet " + ns + "><cellXfs><xf/><xf/></cellXfs></styleSheet>"));
    }
    if (zip_close(z) != 0) std::fprintf(stderr, "setup: %s not written\n", name);
    return file;
}

// On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB. It is the high mark of the whole
// process, not of one benchmark.
long peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Wall-clock time is taken around body on each iteration and the mean is stored under name; a
// later run with the same name replaces it.
template <class Body>
void timed(benchmark::State &state, const std::string &name, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_seconds[name] = total / double(state.iterations());
}

// The floor only inflates the worksheet and shared-strings parts of the honest workbook and throws
// the bytes away, so the honest/floor ratio shows what parsing and the sink add.
void BM_ImportFloor(benchmark::State &state)
{
    const QString file = honestWorkbook(int(state.range(0)));
    timed(state, "floor", [&] {
        zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, nullptr);
        // Static, which keeps 64 KiB off the stack.
        static char buf[1 << 16];
        for (const char *part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
            zip_file_t *f = zip_fopen(z, part, 0);
            while (f && zip_fread(f, buf, sizeof buf) > 0) benchmark::DoNotOptimize(buf);
            if (f) zip_fclose(f);
        }
        zip_discard(z);
    });
}

void BM_ImportHonest(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString file = honestWorkbook(rows);
    timed(state, "honest", [&] {
        CountingSink sink;
        MiseEnTableau table(sink);
        const QString cause = LireXlsx(file, table);
        // rows + 1 because the header row is counted too; a cause or any other count marks the
        // benchmark as failed.
        if (!cause.isEmpty() || sink.rows != rows + 1) state.SkipWithError(qPrintable(QStringLiteral("import: ") + cause));
    });
    state.counters["rows"] = rows;
}

// Each must end quickly, with a cause or read within the caps, without filling memory.
void hostile(benchmark::State &state, const char *name, const char *partName, Repeated part)
{
    // Moved to the heap because the libzip source deletes it on ZIP_SOURCE_FREE.
    const QString file = hostileWorkbook(name, partName, new Repeated(std::move(part)));
    timed(state, name, [&] {
        CountingSink sink;
        MiseEnTableau table(sink);
        const QString cause = LireXlsx(file, table);
        // An empty cause means the reader reached the end of the workbook.
        g_causes[name] = cause.isEmpty() ? "(read to its end within the caps)" : cause.toStdString();
    });
    // The size on disk, to set against the size of the part once inflated.
    state.counters["file KiB"] = double(QFile(file).size()) / 1024;
}

void BM_TwentyMillionStrings(benchmark::State &state)
{
    // 20 000 000 copies of the 5-byte "<si/>" make 100 MB of XML of empty entries.
    hostile(state, "20 M shared strings", "xl/strings.xml", {"<sst " + ns + ">", "<si/>", "</sst>", 20'000'000});
}

// Ten million shared strings of one character (170 MB of XML) that no cell uses: goal 3 s.
void BM_TenMillionUnusedStrings(benchmark::State &state)
{
    // String 0 stays "Titre" for the sheet's one cell; all the others are unused.
    hostile(state, "10 M unused strings", "xl/strings.xml", {"<sst " + ns + "><si><t>Titre</t></si>", "<si><t>a</t></si>", "</sst>", 10'000'000});
}

void BM_CellFormats(benchmark::State &state)
{
    const std::string name = std::to_string(state.range(0)) + " cell formats";
    // Gives each argument its own lasting name, so 100 000 and 1 000 000 get separate files and
    // separate entries in g_seconds and g_causes.
    static std::map<std::string, std::string> names;
    // Every xf refers to number format 164, which is declared once with a date-and-time code.
    hostile(state, names.emplace(name, name).first->second.c_str(), "xl/styles.xml",
            {"<styleSheet " + ns + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/></numFmts><cellXfs>",
             "<xf numFmtId=\"164\"/>", "</cellXfs></styleSheet>", state.range(0)});
}

void BM_HugeString(benchmark::State &state)
{
    // 512 << 20 is 536 870 912 bytes of 'a' inside one t element.
    hostile(state, "one 512 MB string", "xl/strings.xml", {"<sst " + ns + "><si><t>", "a", "</t></si></sst>", 512 << 20});
}

// One tag with 20 000 attributes: the XML reader compares
// each attribute name with the others.
void BM_ManyAttributes(benchmark::State &state)
{
    std::string attrs;
    // The names run from a0 to a19999, all distinct, with empty values, and they sit on the row
    // tag.
    for (int i = 0; i < 20000; ++i) attrs += " a" + std::to_string(i) + "=\"\"";
    hostile(state, "20 000 attributes", "xl/sheet.xml",
            {"<worksheet " + ns + "><sheetData><row r=\"1\"" + attrs + ">", "<x/>", "</row></sheetData></worksheet>", 1});
}

// 64 000 rows × 5 columns, every cell naming a shared text of its own, each text in a CONTINUE
// record of its own: about 10 MB. With `vides`, that many empty texts come before them.
QString xlsSharedTexts(int lignes, int vides)
{
    // The empty texts come first, so the first cell names index vides and each later cell the next
    // index: 64 000 rows give 320 000 texts.
    QStringList textes(vides);
    QByteArray cellules;
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < 5; ++c) {
            cellules += XlsFixture::labelSst(quint16(r), quint16(c), quint32(textes.size()));
            textes << QStringLiteral("texte %1-%2").arg(r).arg(c);
        }
    // The name carries vides, so the two .xls variants keep separate files.
    const QString file = g_root->path() + QStringLiteral("/partages-%1.xls").arg(vides);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(XlsFixture::fichier(cellules, textes, true)) < 0)
        std::fprintf(stderr, "setup: %s not written\n", qPrintable(file));
    return file;
}

void xlsImport(benchmark::State &state, const char *name, int vides)
{
    const int lignes = int(state.range(0));
    const QString file = xlsSharedTexts(lignes, vides);
    timed(state, name, [&] {
        CountingSink sink;
        MiseEnTableau table(sink);
        const QString cause = LireXls(file, table);
        // Exactly lignes rows are expected; a cause or any other count marks the benchmark as
        // failed.
        if (!cause.isEmpty() || sink.rows != lignes) state.SkipWithError(qPrintable(QStringLiteral("import: ") + cause));
        g_causes[name] = cause.toStdString();
    });
    state.counters["file KiB"] = double(QFile(file).size()) / 1024;
}

void BM_XlsSharedTexts(benchmark::State &state) { xlsImport(state, "xls 10 MB of shared texts", 0); }
void BM_XlsEmptySharedTexts(benchmark::State &state) { xlsImport(state, "xls 5 M empty shared texts", 5'000'000); }

// Honest and floor run three iterations each; the hostile imports and the empty-text .xls run
// once.
BENCHMARK(BM_ImportFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImportHonest)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TwentyMillionStrings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TenMillionUnusedStrings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CellFormats)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ManyAttributes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HugeString)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsSharedTexts)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_XlsEmptySharedTexts)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    ReglerAllocateur();   // as the program does at its start
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // operator[] yields 0 for a name that did not run, which is why floor > 0 is checked before
    // dividing.
    const double honest = g_seconds["honest"], floor = g_seconds["floor"];
    std::printf("\nhonest 100 000 x 10: %.3f s, floor %.3f s, import/floor %.1f\n", honest, floor,
                floor > 0 ? honest / floor : 0);
    for (const auto &[name, cause] : g_causes)
        std::printf("%-24s %7.3f s  %s\n", name.c_str(), g_seconds[name], cause.c_str());
    // The goal line prints only when that benchmark ran, for instance under a filter that left it
    // out.
    if (g_seconds.count("10 M unused strings"))
        std::printf("goal 3 s for 10 M unused shared strings: %.2f s, %s\n", g_seconds["10 M unused strings"],
                    g_seconds["10 M unused strings"] <= 3.0 ? "met" : "missed");
    // One figure for the run: the largest peak among all the benchmarks that ran.
    std::printf("peak resident memory of the whole run: %ld MiB\n", peakMiB());
    benchmark::Shutdown();
    return 0;
}
