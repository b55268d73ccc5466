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
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <algorithm>
#include <thread>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

const QString kTableName = QStringLiteral("Korvalo.kvl");

// Byte tables taken from the shared codec once, so that the fast writer gives its exact bytes.
struct Cp1252
{
    char16_t dec[256] = {};
    quint16 enc[65536] = {};   // 0x100 | byte when the character fits, else 0
    Cp1252()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QString decoded = TextCodec::decode(all);
        for (int b = 0; b < 256 && b < decoded.size(); ++b) {
            const QChar ch = decoded[b];
            dec[b] = ch.unicode();
            if (!TextCodec::fitsWindows1252(QStringView(&ch, 1))) continue;
            const QByteArray e = TextCodec::encodeWindows1252(QString(ch));
            enc[ch.unicode()] = quint16(0x100 | quint8(e[0]));
        }
    }
};

const Cp1252 &cp1252()
{
    static const Cp1252 table;
    return table;
}

// How a field is made safe: a value or name may hold neither "|" nor a line break; the
// pre-recorded texts of a column keep their "|" separators.
enum class Field { Plain, Value, NoBreaks };

inline char16_t safeChar(char16_t c, Field f)
{
    if (f == Field::Value) return TableValueChar(c);
    if (f == Field::NoBreaks && (c == u'\r' || c == u'\n')) return u' ';
    return c;
}

// Writes Windows-1252 bytes straight into a buffer; gives up at the first character that
// does not fit (the whole table is then written as UTF-8 through the shared codec).
class ByteSink
{
public:
    explicit ByteSink(qsizetype expected) { m_out.resize(qMax<qsizetype>(expected, 4096)); }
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
        QChar *p = m_out.data() + start;
        for (qsizetype i = 0; i < s.size(); ++i) p[i] = QChar(safeChar(p[i].unicode(), f));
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
    for (int pos = first; pos <= last; ++pos) {
        k.ascii("It");
        k.number(pos);
        k.ascii("=");
        // Cells past the last column are not written; missing ones are empty.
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
        const int parts = m < 20000 ? 1 : qBound(1, int(std::thread::hardware_concurrency()), 4);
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

// ---------------------------------------------------------------- reading

qint64 g_entryLimit = -1;

// Stands for the memory needed by n entries: tests set a limit beyond which the reader fails as
// it would when memory runs out.
inline void entriesFit(qint64 n)
{
    if (g_entryLimit >= 0 && n > g_entryLimit) throw std::bad_alloc();
}

// Widths are written as whole twips in 32 bits: a larger width read from a file is cut to the
// largest single-precision value that fits, which writes and reads back unchanged.
constexpr double kMaxWidth = 2147483520.0;

// The table file's bytes, mapped rather than copied, and decoded a line or a field at a time
// with the shared codec's choice: UTF-8 when the whole file is valid UTF-8 holding a multi-byte
// sequence, else Windows-1252.
class TableBytes
{
public:
    explicit TableBytes(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly)) return;
        const qint64 size = m_file.size();
        if (size <= 0) return;
        void *p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_file.handle(), 0);
        if (p != MAP_FAILED) {
            m_map = p;
            m_mapSize = size_t(size);
            m_data = QByteArrayView(static_cast<const char *>(p), size);
        } else {
            m_copy = m_file.readAll();
            m_data = m_copy;
        }
        m_utf8 = TextCodec::isUtf8(m_data);
        if (m_utf8 && m_data.startsWith("\xEF\xBB\xBF")) m_data = m_data.sliced(3);
        prepareNarrow();
    }
    ~TableBytes()
    {
        if (m_map) ::munmap(m_map, m_mapSize);
    }
    TableBytes(const TableBytes &) = delete;
    TableBytes &operator=(const TableBytes &) = delete;

    QByteArrayView data() const { return m_data; }
    // Decodes into s, reusing its buffer.
    void decodeInto(QString &s, QByteArrayView b) const
    {
        s.resize(b.size());
        if (m_utf8) {
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QChar *end = dec.appendToBuffer(s.data(), b);
            s.resize(end - s.constData());
            return;
        }
        const char16_t *table = m_table;
        QChar *d = s.data();
        for (qsizetype i = 0; i < b.size(); ++i) d[i] = QChar(table[quint8(b[i])]);
    }
    QString decode(QByteArrayView b) const
    {
        if (b.isEmpty()) return QString();
        QString s;
        decodeInto(s, b);
        return s;
    }
    // Appends a field's text in the list's narrow form (a NUL as a space, since NUL separates
    // cells); false when a character has no narrow byte.
    bool appendNarrow(std::string &out, QByteArrayView b) const
    {
        const size_t base = out.size();
        out.resize(base + size_t(b.size()));
        char *d = out.data() + base;
        const auto *src = reinterpret_cast<const quint8 *>(b.data());
        if (!m_utf8) {
            for (qsizetype i = 0; i < b.size(); ++i) {
                const qint16 v = m_narrow[src[i]];
                if (v < 0) return false;
                d[i] = char(v);
            }
            return true;
        }
        qsizetype i = 0;
        for (; i < b.size() && src[i] < 0x80; ++i) d[i] = src[i] ? char(src[i]) : ' ';
        if (i == b.size()) return true;
        // Beyond ASCII: the field is decoded, then each character put in its narrow byte.
        decodeInto(m_scratch, b);
        out.resize(base + size_t(m_scratch.size()));
        d = out.data() + base;
        for (qsizetype k = 0; k < m_scratch.size(); ++k) {
            const char16_t c = m_scratch[k].unicode();
            const int v = c ? KvlListModel::narrowByte(c) : ' ';
            if (v < 0) return false;
            d[k] = char(v);
        }
        return true;
    }

private:
    QFile m_file;
    void *m_map = nullptr;
    size_t m_mapSize = 0;
    QByteArray m_copy;
    QByteArrayView m_data;
    bool m_utf8 = false;
    const char16_t *m_table = cp1252().dec;
    mutable QString m_scratch;
    // Each byte of a Windows-1252 table in the list's narrow form, -1 when it has none.
    qint16 m_narrow[256] = {};

    void prepareNarrow()
    {
        for (int b = 0; b < 256; ++b) m_narrow[b] = b == 0 ? qint16(' ') : qint16(KvlListModel::narrowByte(m_table[b]));
    }
};

// Lines of the table; CR LF, LF and CR end a line. Reading stops at the end of the file:
// nothing is ever repeated. The next CR and the next LF are each looked for once and kept until
// passed, so a file using only one of them is not searched to its end for the other at every line.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView data) : m_data(data) {}
    bool next(QByteArrayView *line)
    {
        const qsizetype size = m_data.size();
        if (m_pos >= size) return false;
        if (m_lf < m_pos) m_lf = find('\n');
        if (m_cr < m_pos) m_cr = find('\r');
        const qsizetype end = qMin(m_lf, m_cr);   // size when neither is left
        *line = m_data.sliced(m_pos, end - m_pos);
        if (end == size) m_pos = size;
        else m_pos = (end == m_cr && m_lf == end + 1) ? end + 2 : end + 1;
        return true;
    }

private:
    qsizetype find(char c) const
    {
        const void *p = memchr(m_data.data() + m_pos, c, size_t(m_data.size() - m_pos));
        return p ? static_cast<const char *>(p) - m_data.data() : m_data.size();
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qsizetype m_lf = -1;
    qsizetype m_cr = -1;
};

QStringView valueOf(QStringView line)
{
    const qsizetype i = line.indexOf(u'=');
    return i < 0 ? line : line.mid(i + 1);
}

// The list's pictures are looked up by bare name in one listing of the working folder.
class PictureRule
{
public:
    explicit PictureRule(const QString &folder) : m_folder(folder) {}
    KvlIcon icon(const QString &tag)
    {
        if (tag.isEmpty()) return KvlIcon::NoIco;
        if (!isBareFileName(tag)) return KvlIcon::IcoError;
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

// The list changes without a signal per column or entry, and the views reset once at the end.
struct BulkGuard
{
    KvlListModel *lv;
    explicit BulkGuard(KvlListModel *l, int expected = 0) : lv(l) { lv->beginBulk(expected); }
    ~BulkGuard() { lv->endBulk(); }
    BulkGuard(const BulkGuard &) = delete;
    BulkGuard &operator=(const BulkGuard &) = delete;
};

void readEntries(KvlListModel *lv, const TableBytes &t, LineCursor &cur, int n, qint64 m, const QString &folder)
{
    // Room for the entry lines actually present, never for what the count line claims: a
    // short file announcing millions of entries must not claim memory for them.
    qint64 present = 0;
    {
        LineCursor ahead = cur;
        QByteArrayView skipped;
        while (present < m && present < std::numeric_limits<int>::max() && ahead.next(&skipped)) ++present;
    }
    entriesFit(present);
    BulkGuard guard(lv, int(present));
    PictureRule pictures(folder);
    // Reused from entry to entry: the model copies what it keeps.
    std::vector<QByteArrayView> fields;
    std::string packed;
    QStringList cells;
    QString key(QStringLiteral("k"));
    QByteArrayView line;
    for (qint64 pos = 1; pos <= present && cur.next(&line); ++pos) {
        entriesFit(pos);
        const qsizetype eq = line.indexOf('=');
        const QByteArrayView v = eq < 0 ? line : line.sliced(eq + 1);
        fields.clear();
        QString tag;
        qsizetype start = 0;
        for (int field = 0;; ++field) {
            const qsizetype bar = v.indexOf('|', start);
            const QByteArrayView f = v.sliced(start, (bar < 0 ? v.size() : bar) - start);
            if (field < n || field == 0) fields.push_back(f);
            if (field == n) tag = t.decode(f);
            if (bar < 0 || field >= n) break;
            start = bar + 1;
        }
        // "k" + n without a temporary string per entry
        char digits[24];
        char *d = digits + sizeof digits;
        for (qint64 v = pos; v; v /= 10) *--d = char('0' + v % 10);
        key.resize(1);
        key.append(QLatin1StringView(d, digits + sizeof digits - d));
        // Cells go straight into the list's narrow form; an entry holding a character beyond it
        // goes through the decoded cells.
        packed.clear();
        bool narrow = true;
        for (size_t i = 0; i < fields.size() && narrow; ++i) {
            if (i) packed.push_back('\0');
            narrow = t.appendNarrow(packed, fields[i]);
        }
        if (narrow) {
            lv->appendPacked(QByteArrayView(packed.data(), qsizetype(packed.size())), false, key, tag,
                             pictures.icon(tag));
            continue;
        }
        cells.resize(qsizetype(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i) t.decodeInto(cells[qsizetype(i)], fields[i]);
        lv->appendRaw(cells, key, tag, pictures.icon(tag));
    }
}

} // namespace

namespace KvlOpenTesting {
void setEntryLimit(qint64 entries) { g_entryLimit = entries; }
} // namespace KvlOpenTesting

QString ValeurApresEgal(const QString &line)
{
    return valueOf(line).toString();
}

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
    const std::vector<QByteArray> table = tableChunks(*lv, category->dependantcol, QStringLiteral("2"));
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
        workingCopy = std::thread([&] { copied = writeCopy(); });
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
                               TableFileBytes(*lv, category->dependantcol, QStringLiteral("1.4")), error);
}

void ChargerCategorie(KvlClass *category)
{
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv) return;
    const QString folder = AjouteBackslash(category->TmpFolder());
    const TableBytes t(folder + kTableName);
    LineCursor cur(t.data());
    QByteArrayView raw;
    // Header lines are few: each is decoded whole.
    auto next = [&](QString *line) {
        if (!cur.next(&raw)) return false;
        *line = t.decode(raw);
        return true;
    };
    QString line;
    next(&line);
    if (!next(&line) || line != u"Type=KVL FILE") {
        AfficheMessage(Msg(50, 1), 0, QString());
        category->ClearLV();
        return;
    }
    for (int i = 0; i < 3; ++i) next(&line);
    bool ok = false;
    if (next(&line)) lv->setGridLines(valueOf(line) != u"0");
    if (next(&line)) lv->Sorted = valueOf(line) != u"0";
    qint32 pendingKey = 0;
    if (next(&line)) pendingKey = decimalInt16(valueOf(line)).value_or(0);
    if (next(&line)) {
        const qint32 v = leadingWholeNumber(valueOf(line), &ok);
        if (ok) lv->SortOrder = v;
    }
    next(&line);   // the view is always the report view
    lv->View = 3;
    next(&line);
    next(&line);
    qint32 n = 0;
    if (next(&line)) n = qMax(0, leadingWholeNumber(valueOf(line)));

    // Columns and entries reach the views in one reset, already in sort order.
    BulkGuard bulk(lv);
    category->ClearLV();
    category->IndexColPrete = -1;
    const QString lent = QStringLiteral("Prêté");
    for (qint32 i = 1; i <= n && next(&line); ++i) {
        const QStringView v = valueOf(line);
        const qsizetype bar1 = v.indexOf(u'|');
        const QStringView name = bar1 < 0 ? v : v.first(bar1);
        if (name == lent) category->IndexColPrete = i;
        QStringView width, tag;
        if (bar1 >= 0) {
            const QStringView rest = v.mid(bar1 + 1);
            const qsizetype bar2 = rest.indexOf(u'|');
            width = bar2 < 0 ? rest : rest.first(bar2);
            if (bar2 >= 0) tag = rest.mid(bar2 + 1);
        }
        if (width.isEmpty()) {
            lv->addColumn(0, QString(), name.toString(), 1000.0f);
        } else {
            const std::optional<double> w = decimalNumber(width);
            const int pos = lv->addColumn(0, QString(), name.toString(), w ? float(qMin(*w, kMaxWidth)) : -1.0f);
            lv->setColumnTag(pos, tag.toString());
        }
    }
    if (category->IndexColPrete == -1) {
        category->IndexColPrete = lv->addColumn(0, QString(), lent, 600.0f);
        category->setIlFautSauver(true);
    }
    const int cols = lv->columnCount();
    if (pendingKey < 0 || pendingKey >= cols) pendingKey = 0;
    lv->SortKey = qint16(pendingKey);
    lv->setColumnIcon(pendingKey + 1, lv->SortOrder == 0 ? QStringLiteral("down") : QStringLiteral("up"));

    if (next(&line)) {
        const qint32 dep = leadingWholeNumber(valueOf(line), &ok);
        category->dependantcol = (ok && dep >= 0 && dep <= cols) ? dep : 0;
    }
    while (cur.next(&raw) && raw != "[ListItems]") {}
    qint64 m = 0;
    if (next(&line)) m = leadingWholeNumber(valueOf(line));
    readEntries(lv, t, cur, n, m, folder);
    lv->applySort();
}
