/*
 * Writes a list model as a sectioned text table, "Korvalo.kvl", and reads one back into a
 * category's list. TableFileBytes runs emitTable first with ByteSink, which writes Windows-1252
 * bytes from a table built once. When a character does not fit, it runs emitTable again with
 * StringSink and encodes through TextCodec. SauverFormat2 writes the table into the category's
 * temporary folder and zips that folder to the category's path; SauverFormat14 writes the table
 * itself to that path. ChargerCategorie reads the table line by line in a fixed order, rebuilds
 * the columns, then hands the item lines to readEntries, which bulk-loads them.
 */
#include "TableFile.h"
#include "AtomicFile.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "TextCodec.h"
#include "ccZip.h"
#include "modLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

const QString kTableName = QStringLiteral("Korvalo.kvl");

// Byte tables taken from the shared codec once, so that the fast writer gives its exact bytes.
struct Cp1252
{
    // Indexed by UTF-16 code unit. A byte b is stored as 0x100 | b, so even byte 0 gives a nonzero
    // entry and zero can mean "no byte".
    quint16 enc[65536] = {};   // 0x100 | byte when the character fits, else 0
    Cp1252()
    {
        QByteArray all(256, Qt::Uninitialized);
        // Every byte is decoded by the shared codec, and each character that fits Windows-1252 is
        // encoded back, so this table yields the bytes that TextCodec::encodeWindows1252 would.
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QString decoded = TextCodec::decode(all);
        for (int b = 0; b < 256 && b < decoded.size(); ++b) {
            const QChar ch = decoded[b];
            if (!TextCodec::fitsWindows1252(QStringView(&ch, 1))) continue;
            const QByteArray e = TextCodec::encodeWindows1252(QString(ch));
            enc[ch.unicode()] = quint16(0x100 | quint8(e[0]));
        }
    }
};

const Cp1252 &cp1252()
{
    // The 128 KiB table is built on first use only; a function-local static is initialised once,
    // even with several threads.
    static const Cp1252 table;
    return table;
}

// How a field is made safe: a value or name may hold neither "|" nor a line break; the
// pre-recorded texts of a column keep their "|" separators.
enum class Field { Plain, Value, NoBreaks };

constexpr char16_t kBrokenBar = 0x00A6;   // "¦"

inline char16_t safeChar(char16_t c, Field f)
{
    if (f == Field::Plain) return c;
    // Line breaks become spaces, so a field never ends its line early. In a value, "|" becomes "¦"
    // so it cannot split the field: "a|b" is written as "a¦b".
    if (c == u'\r' || c == u'\n') return u' ';
    if (c == u'|' && f == Field::Value) return kBrokenBar;
    return c;
}

// Writes Windows-1252 bytes straight into a buffer; gives up at the first character that
// does not fit (the whole table is then written as UTF-8 through the shared codec).
class ByteSink
{
public:
    // The start size is the caller's estimate, but at least 4096 bytes.
    explicit ByteSink(qsizetype expected) { m_out.resize(qMax<qsizetype>(expected, 4096)); }
    bool ok() const { return m_ok; }
    void ascii(const char *s)
    {
        const qsizetype n = qsizetype(strlen(s));
        ensure(n);
        memcpy(m_out.data() + m_len, s, size_t(n));
        m_len += n;
    }
    void number(qint64 v) { ascii(QByteArray::number(v).constData()); }
    void text(QStringView s, Field f)
    {
        // Each UTF-16 unit gives at most one byte, so growing by s.size() once covers the whole
        // text.
        ensure(s.size());
        const quint16 *enc = cp1252().enc;
        char *p = m_out.data() + m_len;
        for (QChar ch : s) {
            const char16_t c = safeChar(ch.unicode(), f);
            if (c < 0x80) {
                *p++ = char(c);
            } else if (const quint16 e = enc[c]) {
                *p++ = char(e & 0xFF);
            } else {
                // m_len still points at the start of this text, so the partial bytes are never
                // counted; emitTable then returns false and the sink's output is not used.
                m_ok = false;
                return;
            }
        }
        m_len = p - m_out.constData();
    }
    QByteArray take()
    {
        // The buffer was sized ahead, so it is cut to the bytes actually written.
        m_out.truncate(m_len);
        return std::move(m_out);
    }

private:
    void ensure(qsizetype n)
    {
        if (m_len + n <= m_out.size()) return;
        // Doubling keeps the number of reallocations small as the table grows.
        m_out.resize(qMax(m_out.size() * 2, m_len + n));
    }
    QByteArray m_out;
    qsizetype m_len = 0;
    bool m_ok = true;
};

class StringSink
{
public:
    bool ok() const { return true; }
    void ascii(const char *s) { m_out += QLatin1StringView(s); }
    void number(qint64 v) { m_out += QString::number(v); }
    void text(QStringView s, Field f)
    {
        const qsizetype start = m_out.size();
        m_out += s;
        QChar *p = m_out.data() + start;
        // The text is appended first and then rewritten in place through safeChar, so no temporary
        // string is built.
        for (qsizetype i = 0; i < s.size(); ++i) p[i] = QChar(safeChar(p[i].unicode(), f));
    }
    QString &out() { return m_out; }

private:
    QString m_out;
};

// Whole twips, so that a file reads back the same under any locale.
qint64 widthTwips(float w)
{
    // A NaN or infinite width is written as 0; others round to the nearest whole twip, halves away
    // from zero: 1234.5 gives 1235.
    if (!std::isfinite(w)) return 0;
    return qint64(std::llround(double(w)));
}

template <class Sink>
bool emitTable(Sink &k, const KvlListModel &lv, int dependantcol, const QString &version)
{
    // Sorted=1 and View=3 are always written. Each column line holds text|width|tag, and each item
    // line holds n cell fields and then the tag: with 3 columns, cells "a" only and tag "t", the
    // line is It1=a|||t. Cells past the last column are not written.
    const int n = lv.columnCount();
    k.ascii("[FileInfo]\r\nType=KVL FILE\r\nVersion=");
    k.text(version, Field::Value);
    k.ascii("\r\n\r\n[ListView]\r\nGridLines=");
    k.ascii(lv.GridLines ? "1" : "0");
    k.ascii("\r\nSorted=1\r\nSortKey=");
    k.number(lv.SortKey);
    k.ascii("\r\nSortOrder=");
    k.number(lv.SortOrder);
    k.ascii("\r\nView=3\r\n\r\n[ColumHeaders]\r\nCount=");
    k.number(n);
    k.ascii("\r\n");
    for (int i = 1; i <= n; ++i) {
        const KvlColumn &c = lv.column(i);
        k.ascii("Colum");
        k.number(i);
        k.ascii("=");
        k.text(c.Text, Field::Value);
        k.ascii("|");
        k.number(widthTwips(c.Width));
        k.ascii("|");
        k.text(c.Tag, Field::NoBreaks);
        k.ascii("\r\n");
    }
    k.ascii("Dependant=");
    k.number(dependantcol);
    k.ascii("\r\n\r\n[ListItems]\r\nCount=");
    const int m = lv.count();
    k.number(m);
    k.ascii("\r\n");
    // The sink is checked after the headers and after each entry, so a character ByteSink cannot
    // write stops the run early.
    if (!k.ok()) return false;
    for (int pos = 1; pos <= m; ++pos) {
        const QStringList cells = lv.cells(pos);
        k.ascii("It");
        k.number(pos);
        k.ascii("=");
        if (!cells.isEmpty()) k.text(cells[0], Field::Value);
        for (int j = 1; j < n; ++j) {
            k.ascii("|");
            if (j < cells.size()) k.text(cells[j], Field::Value);
        }
        k.ascii("|");
        k.text(lv.tag(pos), Field::Value);
        k.ascii("\r\n");
        if (!k.ok()) return false;
    }
    return k.ok();
}

// Replaces a file once its new bytes are complete; the test hook fails just before the rename.
bool replaceFile(const QString &path, const QByteArray &bytes, bool categoryFile)
{
    // The writer returns false on a short write, and, for the category file only, when the test
    // hook asks for a failure; the result of AtomicFile::write is returned as it is.
    return AtomicFile::write(path, [&](QIODevice &d) {
        if (d.write(bytes) != bytes.size()) return false;
        return !(categoryFile && KvlSaveTesting::failBeforeReplace());
    });
}

void processEvents()
{
    // Without an application object there is no event queue to serve, so nothing is done.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- reading

// Lines of the decoded table; CR LF, LF and CR end a line. Reading stops at the end of the
// text: nothing is ever repeated.
class LineCursor
{
public:
    explicit LineCursor(QStringView text) : m_text(text) {}
    bool next(QStringView *line)
    {
        // For a\r\nb the first line is a and the cursor skips two characters; a lone \r or \n
        // skips one. A text ending in a break yields no empty last line, as the position then
        // equals the size.
        if (m_pos >= m_text.size()) return false;
        const QStringView rest = m_text.mid(m_pos);
        qsizetype nl = rest.indexOf(u'\n');
        if (nl < 0) nl = rest.size();
        const qsizetype cr = rest.first(nl).indexOf(u'\r');
        qsizetype end = nl, skip = 1;
        if (cr >= 0) { end = cr; skip = (cr + 1 == nl) ? 2 : 1; }
        *line = rest.first(end);
        // The skip is capped at the text's end for a last line without a break.
        m_pos += qMin(end + skip, rest.size());
        return true;
    }
    // readEntries uses this to bound how many entries it reserves.
    qsizetype remaining() const { return m_text.size() - m_pos; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

QStringView valueOf(QStringView line)
{
    const qsizetype i = line.indexOf(u'=');
    // A line without "=" is taken whole.
    return i < 0 ? line : line.mid(i + 1);
}

// A whole field as a number, "," or "." as the decimal separator (widths, sort key).
bool localeNumber(QStringView text, double *out)
{
    QString t = text.trimmed().toString();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The list's pictures are looked up by bare name in one listing of the working folder.
class PictureRule
{
public:
    explicit PictureRule(const QString &folder) : m_folder(folder) {}
    KvlIcon icon(const QString &tag)
    {
        if (tag.isEmpty()) return KvlIcon::NoIco;
        // The folder is listed once, on the first non-empty tag. Only bare file names are matched,
        // exactly and with case, so a tag holding a subfolder path never matches.
        if (!m_listed) {
            const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            m_names = QSet<QString>(names.begin(), names.end());
            m_listed = true;
        }
        return m_names.contains(tag) ? KvlIcon::Ico : KvlIcon::IcoError;
    }

private:
    QString m_folder;
    QSet<QString> m_names;
    bool m_listed = false;
};

void setField(QStringList &cells, int k, QStringView v)
{
    // The cell strings are reused from entry to entry: the model copies them.
    if (k < cells.size()) {
        cells[k].resize(0);
        cells[k].append(v);
    } else {
        cells.append(v.toString());
    }
}

void readEntries(KvlListModel *lv, LineCursor &cur, int n, qint64 m, const QString &folder)
{
    struct BulkGuard
    {
        KvlListModel *lv;
        // endBulk runs even when the loop is left by an exception, so the model never stays in
        // bulk mode.
        ~BulkGuard() { lv->endBulk(); }
    };
    // Never reserve more entries than lines could still be present.
    const qint64 room = cur.remaining() / 2 + 1;
    // The reserve is capped by the lines left: a Count of 1000000 with 100 characters left
    // reserves 51 entries.
    lv->beginBulk(int(qBound<qint64>(0, qMin(m, room), qint64(std::numeric_limits<int>::max()))));
    BulkGuard guard{lv};
    PictureRule pictures(folder);
    QStringList cells;
    // Keys follow the line order, k1 to km, whatever number the It line carries.
    QString key(QStringLiteral("k"));
    QStringView line;
    for (qint64 pos = 1; pos <= m && cur.next(&line); ++pos) {
        const QStringView v = valueOf(line);
        int k = 0;
        QString tag;
        qsizetype start = 0;
        for (int field = 0;; ++field) {
            const qsizetype bar = v.indexOf(u'|', start);
            const QStringView f = v.mid(start, (bar < 0 ? v.size() : bar) - start);
            // Fields 0 to n - 1 are cells, field 0 being kept even when n is 0, and field n is the
            // tag; anything after another "|" is dropped. With n = 2, "It1=a|b|p.jpg" gives cells
            // a, b and tag p.jpg, and "It1=a" gives cell a and no tag.
            if (field < n || field == 0) setField(cells, k++, f);
            if (field == n) tag = f.toString();
            if (bar < 0 || field >= n) break;
            start = bar + 1;
        }
        // Cells left over from a longer previous line are cut off.
        if (cells.size() > k) cells.resize(k);
        key.resize(1);
        key += QString::number(pos);
        lv->appendRaw(cells, key, tag, pictures.icon(tag));
    }
}

} // namespace

QString ValeurApresEgal(const QString &line)
{
    return valueOf(line).toString();
}

qint32 ValeurNumerique(QStringView text, bool *ok)
{
    // Leading blanks, a sign, digits and an optional fraction are read, and anything after them is
    // ignored. " 12.5abc" gives 12, "13.5" gives 14 and "1e3" gives 1. No digit, or a value
    // outside qint32, gives 0 with ok false.
    if (ok) *ok = false;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    qsizetype digits = 0;
    while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') { ++i; ++digits; }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    bool parsed = false;
    const double v = text.mid(start, i - start).toString().toDouble(&parsed);
    if (!parsed) return 0;
    const double r = std::nearbyint(v);   // the default rounding mode: halves to even
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max())) return 0;
    if (ok) *ok = true;
    return qint32(r);
}

QByteArray TableFileBytes(const KvlListModel &list, int dependantcol, const QString &version)
{
    {
        // The estimate allows 16 bytes per cell and per entry, plus 1024 for the headers; ByteSink
        // grows past it when needed. The block frees the fast sink's buffer before the fallback
        // starts.
        ByteSink fast(qsizetype(list.count()) * (list.columnCount() * 16 + 16) + 1024);
        if (emitTable(fast, list, dependantcol, version)) return fast.take();
    }
    StringSink all;
    emitTable(all, list, dependantcol, version);
    // Reached only when a character does not fit Windows-1252; the whole table is then encoded by
    // TextCodec.
    return TextCodec::encode(all.out());
}

bool SauverFormat2(KvlClass *category)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    // A list without columns is never saved.
    if (!lv || lv->columnCount() == 0) return false;
    const QByteArray table = TableFileBytes(*lv, category->dependantcol, QStringLiteral("2"));
    const QString folder = AjouteBackslash(category->TmpFolder());
    // The table goes to the temporary folder first, without the test hook, so the folder holds the
    // same table the archive gets.
    if (category->TmpFolder().isEmpty() || !replaceFile(folder + kTableName, table, false)) return false;

    ccZip zip;
    zip.CreateNew(category->CheminReel());
    zip.Level = 5;
    zip.setComm(QStringLiteral("Korvalo v2.2 by Belvarin"));
    // Hidden files (a leading ".") and links stay out of the archive; folders hold nothing of ours.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        int result = 0;
        // The table is added from the bytes in memory, not read back. The per-file result codes
        // are not checked; only Commit decides the return value.
        if (name == kTableName) zip.AddData(name, table, &result);
        else zip.AddFile(folder + name, false, true, &result);
        // Pending events are handled after each file while a long archive is built.
        processEvents();
    }
    return zip.Commit();
}

bool SauverFormat14(KvlClass *category)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv || lv->columnCount() == 0) return false;
    // Format 1.4 is the bare table at the category's path, written with the test hook active.
    if (category->CheminReel().isEmpty()) return false;
    return replaceFile(category->CheminReel(), TableFileBytes(*lv, category->dependantcol, QStringLiteral("1.4")),
                       true);
}

void ChargerCategorie(KvlClass *category)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv) return;
    const QString folder = AjouteBackslash(category->TmpFolder());
    QString text;
    {
        QFile f(folder + kTableName);
        // A file that cannot be opened leaves the text empty, which fails the type check below.
        if (f.open(QIODevice::ReadOnly)) text = TextCodec::decode(f.readAll());
    }
    LineCursor cur(text);
    QStringView line;
    cur.next(&line);
    // The first line is skipped, and the second must read exactly "Type=KVL FILE". Otherwise
    // message 50 is shown and the list is emptied.
    if (!cur.next(&line) || line != u"Type=KVL FILE") {
        AfficheMessage(Msg(50), 0, QString());
        category->ClearLV();
        return;
    }
    // Lines are taken by position, not by name. Version, the blank line and [ListView] are
    // skipped; then GridLines, Sorted, SortKey and SortOrder follow in that order, and any value
    // but "0" sets a flag.
    for (int i = 0; i < 3; ++i) cur.next(&line);
    bool ok = false;
    if (cur.next(&line)) lv->GridLines = valueOf(line) != u"0";
    if (cur.next(&line)) lv->Sorted = valueOf(line) != u"0";
    qint32 pendingKey = 0;
    // The sort key is held until the columns exist; one that rounds outside -32768 to 32767
    // becomes 0.
    if (cur.next(&line)) {
        double v = 0;
        if (localeNumber(valueOf(line), &v)) {
            const double r = std::nearbyint(v);
            if (r >= -32768 && r <= 32767) pendingKey = qint32(r);
        }
    }
    if (cur.next(&line)) {
        const qint32 v = ValeurNumerique(valueOf(line), &ok);
        if (ok) lv->SortOrder = v;
    }
    cur.next(&line);   // the view is always the report view
    lv->View = 3;
    cur.next(&line);
    cur.next(&line);
    qint32 n = 0;
    // A negative or unreadable count gives no columns.
    if (cur.next(&line)) n = qMax(0, ValeurNumerique(valueOf(line)));

    category->ClearLV();
    category->IndexColPrete = -1;
    const QString lent = QStringLiteral("Prêté");
    for (qint32 i = 1; i <= n && cur.next(&line); ++i) {
        const QStringView v = valueOf(line);
        const qsizetype bar1 = v.indexOf(u'|');
        const QStringView name = bar1 < 0 ? v : v.first(bar1);
        // The column named "Prêté" is recorded; with several, the last one wins.
        if (name == lent) category->IndexColPrete = i;
        QStringView width, tag;
        if (bar1 >= 0) {
            const QStringView rest = v.mid(bar1 + 1);
            const qsizetype bar2 = rest.indexOf(u'|');
            width = bar2 < 0 ? rest : rest.first(bar2);
            if (bar2 >= 0) tag = rest.mid(bar2 + 1);
        }
        // A line without a width gets 1000 twips and no tag. An unreadable width passes -1, which
        // keeps the default width, and the tag is everything after the second "|".
        if (width.isEmpty()) {
            lv->addColumn(0, QString(), name.toString(), 1000.0f);
        } else {
            double w = 0;
            const int pos = lv->addColumn(0, QString(), name.toString(), localeNumber(width, &w) ? float(w) : -1.0f);
            lv->setColumnTag(pos, tag.toString());
        }
    }
    if (category->IndexColPrete == -1) {
        // A file without that column gets one appended at 600 twips, and the category is marked as
        // needing to be saved.
        category->IndexColPrete = lv->addColumn(0, QString(), lent, 600.0f);
        category->setIlFautSauver(true);
    }
    const int cols = lv->columnCount();
    // A sort key outside the columns falls back to column 0. The sort column's header then shows
    // "down" for order 0 and "up" otherwise.
    if (pendingKey < 0 || pendingKey >= cols) pendingKey = 0;
    lv->SortKey = qint16(pendingKey);
    lv->setColumnIcon(pendingKey + 1, lv->SortOrder == 0 ? QStringLiteral("down") : QStringLiteral("up"));

    if (cur.next(&line)) {
        const qint32 dep = ValeurNumerique(valueOf(line), &ok);
        // A dependant column from 0 to the column count is kept and anything else becomes 0; a
        // missing line leaves the previous value.
        category->dependantcol = (ok && dep >= 0 && dep <= cols) ? dep : 0;
    }
    // Any lines left before [ListItems] are skipped, so surplus column lines don't shift the item
    // count.
    while (cur.next(&line) && line != u"[ListItems]") {}
    qint64 m = 0;
    if (cur.next(&line)) m = ValeurNumerique(valueOf(line));
    // n is the file's column count, so an appended "Prêté" column gets no cell in the loaded
    // entries and reads as empty.
    readEntries(lv, cur, n, m, folder);
}
