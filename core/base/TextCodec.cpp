#include "TextCodec.h"
#include "AtomicFile.h"

#include <QFile>
#include <cstring>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

namespace {

bool hasHighByte(QByteArrayView b)
{
    const char *p = b.data();
    qsizetype i = 0;
    const qsizetype n = b.size();
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) return true;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80) return true;
    return false;
}

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined codes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

int toWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // The five undefined codes were read as themselves; they go back as the same bytes.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c && c != 0) return 0x80 + i;
    return -1;
}

} // namespace

bool hasUtf8Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool isUtf8(QByteArrayView bytes)
{
    // The mark says UTF-8 even when a stray byte follows: that byte alone is lost, not the
    // reading of every other character. Valid UTF-8 with a byte of 0x80 or more necessarily
    // holds a multi-byte sequence.
    return hasUtf8Mark(bytes) || (hasHighByte(bytes) && bytes.isValidUtf8());
}

QString decodeUtf8(QByteArrayView bytes)
{
    // The converter drops one leading mark by itself and keeps a second one as U+FEFF; each byte
    // outside a valid sequence becomes one U+FFFD and never swallows a line end after it.
    return QString::fromUtf8(bytes);
}

QString decode(QByteArrayView bytes)
{
    return isUtf8(bytes) ? decodeUtf8(bytes) : decodeWindows1252(bytes);
}

Mark byteOrderMark(QByteArrayView bytes, int *length)
{
    Mark m = Mark::None;
    int n = 0;
    if (hasUtf8Mark(bytes)) {
        m = Mark::Utf8;
        n = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        m = Mark::Utf16LE;
        n = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        m = Mark::Utf16BE;
        n = 2;
    }
    if (length) *length = n;
    return m;
}

QString decodeByMark(QByteArrayView bytes)
{
    int n = 0;
    const Mark m = byteOrderMark(bytes, &n);
    if (m != Mark::Utf16LE && m != Mark::Utf16BE) return decode(bytes);
    // A character cut at an odd end reads as U+FFFD: nothing else is lost.
    QStringDecoder d(m == Mark::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    return d.decode(bytes.sliced(n));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    // Decoded by table: the undefined codes keep their byte value, as Windows does.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80]) u = kHigh[c - 0x80];
        out[i] = QChar(u);
    }
    return s;
}

bool fitsWindows1252(QStringView text)
{
    for (QChar ch : text)
        if (toWindows1252(ch.unicode()) < 0) return false;
    return true;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        int c = toWindows1252(text[i].unicode());
        out[i] = char(c < 0 ? '?' : c);
    }
    return out;
}

QByteArray encode(const QString &text)
{
    if (fitsWindows1252(text)) {
        // Windows-1252 bytes that the reading rule would take for UTF-8 ("Ã©" is C3 A9, which
        // reads "é") go out as UTF-8 instead.
        QByteArray bytes = encodeWindows1252(text);
        if (!isUtf8(bytes)) return bytes;
    }
    // A U+FEFF that starts the text would be taken for the mark and dropped: a mark goes before it.
    return text.startsWith(QChar(0xFEFF)) ? "\xEF\xBB\xBF" + text.toUtf8() : text.toUtf8();
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    qsizetype total = 0;
    for (const QString &l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

bool readText(const QString &path, QString *text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *text = decode(f.readAll());
    return true;
}

bool readLines(const QString &path, QStringList *lines)
{
    QString text;
    if (!readText(path, &text)) return false;
    *lines = splitLines(text);
    return true;
}

bool writeText(const QString &path, const QString &text)
{
    return AtomicFile::write(path, encode(text));
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return writeText(path, joinLines(lines));
}

} // namespace TextCodec
