// The table file's writer: the bytes of a list in the table format (in parallel pieces for a
// large list, Windows-1252 straight into a buffer when every character fits), and the two
// savers, the archive of the working folder (format 2) and the table alone (format 1.4).
#include "TableFile.h"
#include "BlocOctets.h"
#include "CelluleSure.h"
#include "TableFileOctets.h"

#include "AtomicFile.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "TextCodec.h"
#include "ccZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using TableFileOctets::cp1252;

namespace {

const QString &kTableName = TableFileOctets::nomTable();

// How a field is made safe: a value or name may hold neither "|" nor a line break; the
// pre-recorded texts of a column keep their "|" separators.
enum class Field { Plain, Value, NoBreaks };

inline char16_t safeChar(char16_t c, Field f)
{
    if (f == Field::Value) return CaractereSur(c);
    if (f == Field::NoBreaks && (c == u'\r' || c == u'\n')) return u' ';
    return c;
}

// A CR LF pair is one line break, one blank, as CelluleSure makes it: its LF is dropped.
template <class T>
inline bool secondOfBreak(const T *d, qsizetype i, Field f)
{
    return f != Field::Plain && i > 0 && d[i] == u'\n' && d[i - 1] == u'\r';
}

// What each byte of the list's narrow form becomes in a value written in Windows-1252: its
// character made safe (safeChar) and encoded; kFin for a line end, kAucun when it does not fit.
struct NarrowOut
{
    static constexpr qint16 kFin = -2;
    static constexpr qint16 kAucun = -1;
    qint16 out[256] = {};
    NarrowOut()
    {
        const quint16 *enc = cp1252().enc;
        for (int b = 0; b < 256; ++b) {
            const char16_t c = KvlListModel::narrowChar(quint8(b));
            if (c == u'\r' || c == u'\n') {
                out[b] = kFin;
                continue;
            }
            const char16_t safe = safeChar(c, Field::Value);
            out[b] = safe < 0x80 ? qint16(safe) : enc[safe] ? qint16(enc[safe] & 0xFF) : kAucun;
        }
    }
};

// Writes Windows-1252 bytes straight into a buffer; gives up at the first character that
// does not fit (the whole table is then written as UTF-8 through the shared codec).
class ByteSink
{
public:
    explicit ByteSink(qsizetype expected)
    {
        m_out.resize(qMax<qsizetype>(expected, 4096));
        adviseHugePages(m_out.constData(), size_t(m_out.size()));
    }
    bool ok() const { return m_ok; }
    void ascii(const char *s)
    {
        const qsizetype n = qsizetype(strlen(s));
        ensure(n);
        memcpy(m_out.data() + m_len, s, size_t(n));
        m_len += n;
    }
    void number(qint64 v)
    {
        char buf[24];
        char *e = buf + sizeof buf, *b = e;
        const bool negative = v < 0;
        quint64 u = negative ? 0 - quint64(v) : quint64(v);
        do {
            *--b = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) *--b = '-';
        ensure(e - b);
        memcpy(m_out.data() + m_len, b, size_t(e - b));
        m_len += e - b;
    }
    void text(QStringView s, Field f) { put(s.utf16(), s.size(), f); }
    void text(QLatin1StringView s, Field f) { put(reinterpret_cast<const uchar *>(s.data()), s.size(), f); }

private:
    template <class T>
    void put(const T *d, qsizetype n, Field f)
    {
        ensure(n);
        const quint16 *enc = cp1252().enc;
        char *p = m_out.data() + m_len;
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c = d[i];
            // Plain printable ASCII other than "|" is by far the most common case.
            if (c >= 0x20 && c < 0x7F && c != u'|') {
                *p++ = char(c);
                continue;
            }
            if (secondOfBreak(d, i, f)) continue;
            c = safeChar(c, f);
            if (c < 0x80) {
                *p++ = char(c);
            } else if (const quint16 e = enc[c]) {
                *p++ = char(e & 0xFF);
            } else {
                m_ok = false;
                return;
            }
        }
        m_len = p - m_out.constData();
    }
public:
    // An entry's first `n` cells (n >= 1) from the list's narrow bytes, "|" between them, the
    // missing ones empty: for each cell the bytes `text` writes, through one table.
    void narrowCells(QByteArrayView cells, char between, int n)
    {
        static const NarrowOut table;
        ensure(cells.size() + n);
        char *p = m_out.data() + m_len;
        const auto *d = reinterpret_cast<const quint8 *>(cells.data());
        const qsizetype size = cells.size();
        int col = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const quint8 b = d[i];
            if (b == quint8(between)) {
                if (++col == n) break;
                *p++ = '|';
                continue;
            }
            const qint16 o = table.out[b];
            if (o >= 0) {
                *p++ = char(o);
            } else if (o == NarrowOut::kFin) {
                // A line end is a blank; the LF of a CR LF pair in one cell is dropped.
                if (!(b == '\n' && i > 0 && d[i - 1] == '\r')) *p++ = ' ';
            } else {
                m_ok = false;
                return;
            }
        }
        for (; col + 1 < n; ++col) *p++ = '|';
        m_len = p - m_out.constData();
    }

    QByteArray take()
    {
        m_out.truncate(m_len);
        return std::move(m_out);
    }

private:
    void ensure(qsizetype n)
    {
        if (m_len + n <= m_out.size()) return;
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
        const char16_t *d = s.utf16();
        QChar *p = m_out.data() + start;
        qsizetype n = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (!secondOfBreak(d, i, f)) p[n++] = QChar(safeChar(d[i], f));
        m_out.truncate(start + n);
    }
    void text(QLatin1StringView s, Field f) { text(QStringView(QString(s)), f); }
    QString &out() { return m_out; }

private:
    QString m_out;
};

// Whole twips, so that a file reads back the same under any locale.
qint64 widthTwips(float w)
{
    if (!std::isfinite(w)) return 0;
    return qint64(std::llround(double(w)));
}

template <class Sink>
bool emitHeader(Sink &k, const KvlListModel &lv, int dependantcol, const QString &version)
{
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
    k.number(lv.count());
    k.ascii("\r\n");
    return k.ok();
}

// The lines of entries first to last.
template <class Sink>
bool emitEntries(Sink &k, const KvlListModel &lv, int first, int last)
{
    const int n = lv.columnCount();
    QByteArrayView narrow;
    char between = 0;
    for (int pos = first; pos <= last; ++pos) {
        k.ascii("It");
        k.number(pos);
        k.ascii("=");
        // Cells past the last column are not written; missing ones are empty.
        if constexpr (std::is_same_v<Sink, ByteSink>) {
            if (n >= 1 && lv.narrowCells(pos, &narrow, &between)) {
                k.narrowCells(narrow, between, n);
                k.ascii("|");
                k.text(lv.tag(pos), Field::Value);
                k.ascii("\r\n");
                if (!k.ok()) return false;
                continue;
            }
        }
        int next = 1;
        lv.forEachCell(pos, [&](int col, auto cell) {
            if (col >= n) return;
            if (col > 0) k.ascii("|");
            k.text(cell, Field::Value);
            next = col + 1;
        });
        for (int j = next; j < n; ++j) k.ascii("|");
        k.ascii("|");
        k.text(lv.tag(pos), Field::Value);
        k.ascii("\r\n");
        if (!k.ok()) return false;
    }
    return k.ok();
}

template <class Sink>
bool emitTable(Sink &k, const KvlListModel &lv, int dependantcol, const QString &version)
{
    return emitHeader(k, lv, dependantcol, version) && emitEntries(k, lv, 1, lv.count());
}

// The table's bytes in pieces that follow each other: the header, then the entries in a few
// ranges written side by side on threads of their own (they only read the list). Windows-1252
// when every character fits, else the whole table in UTF-8 in one piece.
std::vector<QByteArray> tableChunks(const KvlListModel &list, int dependantcol, const QString &version)
{
    const int m = list.count();
    const qsizetype perEntry = list.columnCount() * 16 + 16;
    ByteSink head(1024 + list.columnCount() * 64);
    if (emitHeader(head, list, dependantcol, version)) {
        const int parts = m < 20000 ? 1 : qBound(1, int(std::thread::hardware_concurrency()), 8);
        std::vector<QByteArray> chunks(size_t(parts) + 1);
        std::vector<char> fitted(size_t(parts), 0);
        chunks[0] = head.take();
        const auto part = [&](int p) {
            const int first = int(qint64(m) * p / parts) + 1, last = int(qint64(m) * (p + 1) / parts);
            ByteSink sink(qsizetype(last - first + 1) * perEntry);
            fitted[size_t(p)] = emitEntries(sink, list, first, last);
            if (fitted[size_t(p)]) chunks[size_t(p) + 1] = sink.take();
        };
        std::vector<std::thread> threads;
        for (int p = 1; p < parts; ++p) threads.emplace_back(part, p);
        part(0);
        for (std::thread &t : threads) t.join();
        if (std::all_of(fitted.begin(), fitted.end(), [](char f) { return f != 0; })) return chunks;
    }
    StringSink all;
    emitTable(all, list, dependantcol, version);
    return {TextCodec::encode(all.out())};
}

// Replaces a file once its new bytes are complete; the test hook fails just before the rename.
bool replaceCategoryFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return AtomicFile::write(
        path, [&](QIODevice &d) { return d.write(bytes) == bytes.size() && !KvlSaveTesting::failBeforeReplace(); },
        error);
}

} // namespace

int RefusTexteTable(const QString &text)
{
    if (text.contains(u'|')) return 68;
    if (text.contains(u'\r') || text.contains(u'\n')) return 120;
    return 0;
}

QByteArray TableFileBytes(const KvlListModel &list, int dependantcol, const QString &version)
{
    const std::vector<QByteArray> chunks = tableChunks(list, dependantcol, version);
    if (chunks.size() == 1) return chunks.front();
    qsizetype total = 0;
    for (const QByteArray &c : chunks) total += c.size();
    QByteArray all;
    all.reserve(total);
    for (const QByteArray &c : chunks) all += c;
    return all;
}

bool SauverFormat2(KvlClass *category, QString *error)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv || lv->columnCount() == 0) return false;
    if (category->TmpFolder().isEmpty()) return false;
    const std::vector<QByteArray> table = tableChunks(*lv, category->dependantcol(), QStringLiteral("2"));
    const QString folder = AjouteBackslash(category->TmpFolder());
    // The working folder's copy can be rebuilt from the list: it need not reach the disk.
    QString copyError;
    const auto writeCopy = [&] {
        return AtomicFile::write(
            folder + kTableName,
            [&](QIODevice &d) {
                for (const QByteArray &c : table)
                    if (d.write(c) != c.size()) return false;
                return true;
            },
            &copyError, AtomicFile::Durability::CacheOnly);
    };
    // Hidden files (a leading ".") and links stay out of the archive; folders hold nothing of ours.
    // Every other file goes in, or the save fails: a picture is never dropped silently.
    const auto listing = [&] { return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name); };
    QStringList names = listing();
    // A table already in the folder is replaced while the archive is compressed (the listing
    // stays the same meanwhile); the archive replaces the category file only once that copy is
    // in place, so a failed copy still leaves the old file as it was. A first table is written
    // before the listing that must include it.
    bool copied = false;
    std::thread workingCopy;
    if (names.contains(kTableName)) {
        // Written over the old copy's pages: a fresh file of a large table costs twice as long.
        // A copy that cannot be written so (a link, a write error) is replaced the atomic way.
        workingCopy = std::thread([&] {
            copied = AtomicFile::overwrite(folder + kTableName, table) || writeCopy();
        });
    } else {
        if (!writeCopy()) {
            if (error) *error = copyError;
            return false;
        }
        copied = true;
        names = listing();
    }
    struct Join
    {
        std::thread &t;
        ~Join()
        {
            if (t.joinable()) t.join();
        }
    } join{workingCopy};

    ccZip zip;
    zip.CreateNew(category->CheminReel());
    zip.Level = 5;
    zip.setComm(QStringLiteral("Korvalo v2.2 by Belvarin"));
    zip.setBeforeReplace([&](QString *why) {
        if (workingCopy.joinable()) workingCopy.join();
        if (!copied) *why = copyError;
        return copied;
    });
    for (const QString &name : names) {
        int result = 0;
        if (name == kTableName) zip.AddData(name, table, &result);
        else zip.AddFile(folder + name, false, true, &result);
        if (result == 15 || result == 18) break;
    }
    if (zip.Commit()) return true;
    if (error) *error = zip.lastError();
    return false;
}

bool SauverFormat14(KvlClass *category, QString *error)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv || lv->columnCount() == 0) return false;
    if (category->CheminReel().isEmpty()) return false;
    return replaceCategoryFile(category->CheminReel(),
                               TableFileBytes(*lv, category->dependantcol(), QStringLiteral("1.4")), error);
}
