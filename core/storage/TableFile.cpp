// The table file's reader: the table read straight from its bytes (the working copy mapped, or
// the archive's entry inflated in memory) into the list model's narrow cells, with the rules for
// widths, keys and pictures. Cells of a table in memory are borrowed from it, not copied.
#include "TableFile.h"
#include "TableFileOctets.h"

#include "BlocOctets.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "TextCodec.h"
#include "modLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <algorithm>
#include <string>
#include <vector>

#include <sys/mman.h>

using TableFileOctets::cp1252;

namespace {

const QString &kTableName = TableFileOctets::nomTable();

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

// The working copy's bytes, mapped rather than copied.
class MappedFile
{
public:
    explicit MappedFile(const QString &path) : m_file(path)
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
    }
    ~MappedFile()
    {
        if (m_map) ::munmap(m_map, m_mapSize);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    QByteArrayView data() const { return m_data; }

private:
    QFile m_file;
    void *m_map = nullptr;
    size_t m_mapSize = 0;
    QByteArray m_copy;
    QByteArrayView m_data;
};

// The table's bytes, decoded a line or a field at a time with the shared codec's choice: UTF-8
// when the whole file is valid UTF-8 holding a multi-byte sequence, else Windows-1252.
class TableBytes
{
public:
    explicit TableBytes(QByteArrayView data) : m_data(data)
    {
        m_utf8 = TextCodec::isUtf8(m_data);
        if (m_utf8 && m_data.startsWith("\xEF\xBB\xBF")) m_data = m_data.sliced(3);
        prepareNarrow();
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

    // An entry's value in one pass, for `cells` >= 1: its first `cells` fields as they stand
    // ("|" between them), the field after them in *next (empty when there is none), and whether
    // those fields already are the narrow form in *same: no byte a NUL, none read otherwise
    // (beyond ASCII in a UTF-8 table).
    QByteArrayView firstCells(QByteArrayView v, int cells, QByteArrayView *next, bool *same) const
    {
        const auto *src = reinterpret_cast<const quint8 *>(v.data());
        const qsizetype size = v.size();
        bool narrow = true;
        int bars = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const quint8 b = src[i];
            if (b == '|' && ++bars == cells) break;
            narrow &= m_same[b];
        }
        *same = narrow;
        *next = QByteArrayView();
        if (i < size) {
            const QByteArrayView rest = v.sliced(i + 1);
            const qsizetype bar = rest.indexOf('|');
            *next = bar < 0 ? rest : rest.first(bar);
        }
        return v.first(i);
    }

private:
    QByteArrayView m_data;
    bool m_utf8 = false;
    const char16_t *m_table = cp1252().dec;
    mutable QString m_scratch;
    // Each byte of a Windows-1252 table in the list's narrow form, -1 when it has none.
    qint16 m_narrow[256] = {};
    bool m_same[256] = {};

    void prepareNarrow()
    {
        for (int b = 0; b < 256; ++b) {
            m_narrow[b] = b == 0 ? qint16(' ') : qint16(KvlListModel::narrowByte(m_table[b]));
            m_same[b] = b != 0 && (m_utf8 ? b < 0x80 : m_narrow[b] == b);
        }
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

// The list's pictures are looked up by bare name in one listing of the working folder, plus the
// working copy of a table read from memory, which is written there meanwhile.
class PictureRule
{
public:
    PictureRule(const QString &folder, bool tableToCome) : m_folder(folder), m_tableToCome(tableToCome) {}
    KvlIcon icon(const QString &tag)
    {
        if (tag.isEmpty()) return KvlIcon::NoIco;
        if (!isBareFileName(tag)) return KvlIcon::IcoError;
        if (!m_listed) {
            const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            m_names = QSet<QString>(names.begin(), names.end());
            if (m_tableToCome) m_names.insert(kTableName);
            m_listed = true;
        }
        return m_names.contains(tag) ? KvlIcon::Ico : KvlIcon::IcoError;
    }

private:
    QString m_folder;
    QSet<QString> m_names;
    bool m_tableToCome = false;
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

// borrow: the table's bytes outlive the list's entries (a block the list keeps), so cells are
// borrowed from them wherever they stand in the narrow form.
void readEntries(KvlListModel *lv, const TableBytes &t, LineCursor &cur, int n, qint64 m, const QString &folder,
                 bool borrow)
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
    PictureRule pictures(folder, borrow);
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
        // "k" + n without a temporary string per entry
        char digits[24];
        char *d = digits + sizeof digits;
        for (qint64 k = pos; k; k /= 10) *--d = char('0' + k % 10);
        key.resize(1);
        key.append(QLatin1StringView(d, digits + sizeof digits - d));
        if (borrow && n >= 1) {
            // The usual entry, its cells borrowed where they stand: read in one pass.
            QByteArrayView next;
            bool same = false;
            const QByteArrayView span = t.firstCells(v, n, &next, &same);
            if (same) {
                const QString tag = next.isEmpty() ? QString() : t.decode(next);
                lv->appendBorrowed(span.data(), span.size(), key, tag, pictures.icon(tag));
                continue;
            }
        }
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

namespace {

// A refused table leaves the category without a column, which tells the opener not to keep it.
void refuserTable(KvlClass *category, const QString &why)
{
    AfficheMessage(why, 0, QString());
    category->ClearLV();
}

void lireTable(KvlClass *category, QByteArrayView bytes, std::shared_ptr<const BlocOctets> block)
{
    KvlListModel *lv = category->MyLV();
    const QString folder = AjouteBackslash(category->DossierTravailSansAttendre());
    const TableBytes t(bytes);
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
        refuserTable(category, Msg(50, 1));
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
    category->setIndexColPrete(-1);
    const QString lent = QStringLiteral("Prêté");
    qint32 decrites = 0;   // the column lines met, for the refusal's words
    for (qint32 i = 1; i <= n; ++i) {
        // The count is believed only as far as the lines go: a table claiming more columns than
        // it describes is damaged, and read on it would take its entries for columns.
        if (!next(&line) || line == u"[ListItems]") {
            refuserTable(category, Msg(560, {category->CheminReel(), QString::number(n), QString::number(decrites)}));
            return;
        }
        if (line.startsWith(u"Colum")) ++decrites;
        const QStringView v = valueOf(line);
        const qsizetype bar1 = v.indexOf(u'|');
        const QStringView name = bar1 < 0 ? v : v.first(bar1);
        if (name == lent) category->setIndexColPrete(i);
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
    if (category->IndexColPrete() == -1) {
        category->setIndexColPrete(lv->addColumn(0, QString(), lent, 600.0f));
        category->setIlFautSauver(true);
    }
    const int cols = lv->columnCount();
    if (pendingKey < 0 || pendingKey >= cols) pendingKey = 0;
    lv->SortKey = qint16(pendingKey);
    lv->setColumnIcon(pendingKey + 1, lv->SortOrder == 0 ? QStringLiteral("down") : QStringLiteral("up"));

    if (next(&line)) {
        const qint32 dep = leadingWholeNumber(valueOf(line), &ok);
        category->setDependantcol((ok && dep >= 0 && dep <= cols) ? dep : 0);
    }
    while (cur.next(&raw) && raw != "[ListItems]") {}
    qint64 m = 0;
    if (next(&line)) m = leadingWholeNumber(valueOf(line));
    const bool borrow = block != nullptr;
    lv->keepBlock(std::move(block));
    readEntries(lv, t, cur, n, m, folder, borrow);
    lv->applySort();
}

} // namespace

void ChargerCategorie(KvlClass *category)
{
    if (!category || !category->MyLV()) return;
    const MappedFile file(AjouteBackslash(category->TmpFolder()) + kTableName);
    lireTable(category, file.data(), nullptr);
}

void ChargerCategorie(KvlClass *category, std::shared_ptr<const BlocOctets> table)
{
    if (!category || !category->MyLV()) return;
    const QByteArrayView bytes = table ? QByteArrayView(table->data(), qsizetype(table->used)) : QByteArrayView();
    lireTable(category, bytes, std::move(table));
}
