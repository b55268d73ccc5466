/*
 * Builds deterministic categories in a KvlListModel for the benchmarks, and offers helpers that
 * measure memory and the libzip floors. fillCategory draws word cells from a fixed-seed generator,
 * so each size yields the same bytes on each run. fillRepeating builds its rows from a cache of
 * 1000 rows made by cellText. sharedList fills a list once per size and kind and keeps it for the
 * whole process. inflateTable and deflateTable handle the "Korvalo.kvl" entry with libzip alone,
 * and programProfile points the settings, program and temporary folders into a given directory.
 */
#include "CategoryGen.h"
#include "KvlListModel.h"
#include "Options.h"
#include "Paths.h"

#include <QDir>

#include <QFile>

#include <zip.h>

#include <malloc.h>
#include <map>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char16_t *const kWords[] = {u"disque", u"été", u"chanson", u"Lévy", u"orchestre", u"vinyle", u"Brassens",
                                  u"cinéma", u"piano", u"opéra", u"guitare", u"François", u"live", u"coffret",
                                  u"Noël", u"jazz"};

// A deterministic generator, so that every run measures the same bytes.
quint32 next(quint32 &state)
{
    // A linear congruential step. The top 24 bits are returned because the low bits of such a
    // generator repeat with short periods.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Appends words until the text has at least 11 characters, then a number from 0 to 99, and cuts
// the result to 14. For example, "été" and "orchestre" give 13 characters, "42" makes 15, and
// left(14) keeps "été orchestre4".
QString cell(quint32 &state)
{
    QString s;
    while (s.size() < 11) {
        if (!s.isEmpty()) s += u' ';
        s += QStringView(kWords[next(state) % 16]);
    }
    s += QString::number(next(state) % 100);
    return s.left(14);
}

} // namespace

namespace BenchGen {

void fillCategory(KvlListModel &list, int entries, int columns, bool realMix)
{
    // columns - 1 columns named "Colonne" of width 1440, then "Prêté" of width 600, so columns in
    // all.
    for (int c = 1; c < columns; ++c) list.addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c), 1440);
    list.addColumn(0, QString(), QStringLiteral("Prêté"), 600);
    // The fixed seed restarts on each call, so two lists of the same size hold the same cells.
    quint32 state = 12345;
    list.beginBulk(entries);
    QStringList cells;
    for (int n = 1; n <= entries; ++n) {
        cells.clear();
        for (int c = 0; c < columns; ++c) cells << cell(state);
        // Three entries in four are changed (n % 4 != 0). Odd n get "Cœur " and even n get
        // "Œuvre", overwriting the first five characters of cell (n / 4) % (columns - 1), never
        // the last column. With n = 5, cell 1 begins "Cœur ". This needs at least two columns.
        if (realMix && n % 4 != 0) {
            const QStringView oe = n % 2 ? QStringView(u"Cœur ") : QStringView(u"Œuvre");
            cells[(n / 4) % (columns - 1)].replace(0, oe.size(), oe.toString());
        }
        // Every hundredth entry gets a picture tag and the IcoError icon; the others get none.
        const QString tag = (n % 100 == 0) ? QStringLiteral("img%1.jpg").arg(n) : QString();
        list.appendRaw(cells, QStringLiteral("k%1").arg(n), tag, tag.isEmpty() ? KvlIcon::NoIco : KvlIcon::IcoError);
    }
    list.endBulk();
}


QString cellText(int entry, int column)
{
    static const char16_t *const words[] = {u"Abbey Road", u"Pénélope", u"Vol. été", u"Kind of Blue", u"Zoé à Noël",
                                            u"Thriller", u"Ça plane", u"Blue Train"};
    // With entry 1 and column 2, word (1 + 6) % 8 = 7 is "Blue Train" and (31 + 2) % 1000 = 33,
    // giving "Blue Train 33".
    return QString::fromUtf16(words[(entry + column * 3) % 8]) + u' ' + QString::number((entry * 31 + column) % 1000);
}

QStringList row(int entry, int columns)
{
    // The cells repeat every 1000 entries: those rows are made once and shared.
    static std::vector<QStringList> pool;
    static int poolColumns = -1;
    // The pool is rebuilt when the column count changes, since each cached row holds that many
    // cells. Rows truly repeat every 1000 entries: 1000 is a multiple of 8, and 1000 × 31 is a
    // multiple of 1000.
    if (poolColumns != columns) {
        pool.assign(1000, QStringList());
        poolColumns = columns;
    }
    QStringList &r = pool[size_t(entry % 1000)];
    if (r.isEmpty())
        for (int c = 0; c < columns; ++c) r.append(cellText(entry, c));
    return r;
}

void fillRepeating(KvlListModel &lv, int entries, int columns)
{
    for (int c = 1; c <= columns; ++c) lv.addColumn(0, QString(), QStringLiteral("Colonne %1").arg(c));
    lv.beginBulk(entries);
    for (int i = 1; i <= entries; ++i)
        lv.appendRaw(row(i, columns), u'k' + QString::number(i), QString(), KvlIcon::NoIco);
    lv.endBulk();
}

KvlListModel &sharedList(int entries, bool repeating)
{
    // Keyed by size and kind. Each list is built on first request and keeps a fixed address, so
    // the references handed out stay valid.
    static std::map<std::pair<int, bool>, std::unique_ptr<KvlListModel>> lists;
    auto &l = lists[{entries, repeating}];
    if (!l) {
        l = std::make_unique<KvlListModel>();
        if (repeating) fillRepeating(*l, entries);
        else fillCategory(*l, entries);
    }
    return *l;
}

double peakRssMiB()
{
    // The high-water mark of this process image (getrusage would give the parent's when it was
    // larger, since it survives exec).
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return double(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return 0;
}

double rssMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second field of statm is the count of resident pages, multiplied here by the page size.
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;   // small blocks and mapped ones
}

QByteArray inflateTable(const QString &archive)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    // An archive that will not open yields an empty array.
    if (!za) return {};
    zip_stat_t st;
    zip_stat(za, "Korvalo.kvl", 0, &st);
    // The buffer is sized from the stat and filled by a single read.
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t *zf = zip_fopen(za, "Korvalo.kvl", 0);
    zip_fread(zf, out.data(), st.size);
    zip_fclose(zf);
    zip_discard(za);
    return out;
}

void deflateTable(const QByteArray &table)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &e);
    // Kept so that the memory buffer outlives zip_close, which does the deflate being measured; it
    // is freed afterwards.
    zip_source_keep(out);
    zip_t *za = zip_open_from_source(out, ZIP_TRUNCATE, &e);
    zip_source_t *in = zip_source_buffer(za, table.constData(), zip_uint64_t(table.size()), 0);
    const zip_int64_t i = zip_file_add(za, "Korvalo.kvl", in, 0);
    zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 5);
    zip_close(za);
    zip_source_free(out);
    zip_error_fini(&e);
}

void programProfile(const QString &dir)
{
    // The temporary folder is created before TempFolder is set to point at it.
    QDir().mkpath(dir + QStringLiteral("/temp"));
    Options::setSettingsPathForTesting(dir + QStringLiteral("/settings.conf"));
    Paths::setProgramFolderForTesting(dir + QStringLiteral("/prog/"));
    EcrireOption(QStringLiteral("TempFolder"), dir + QStringLiteral("/temp"));
    EcrireOption(QStringLiteral("commentAtStartup"), QStringLiteral("0"));
    EcrireOption(QStringLiteral("SauvegardeLBK"), QStringLiteral("0"));
}

} // namespace BenchGen
