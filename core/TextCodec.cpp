/*
 * Reads and writes text files whose bytes are either UTF-8 or Windows-1252, choosing the encoding
 * from the content. decode takes UTF-8 only when the bytes are valid UTF-8 with at least one
 * multi-byte sequence; otherwise it maps each byte through the Windows-1252 table. encode goes the
 * other way: it prefers Windows-1252 whenever every character fits and falls back to UTF-8.
 * splitLines and joinLines turn text into lines and back with CRLF endings, and the read and write
 * helpers chain these steps, with writes going through AtomicFile::write.
 */
#include "TextCodec.h"
#include "AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

namespace {

// Checks the whole buffer for valid UTF-8 and tells whether it has a multi-byte sequence.
bool isUtf8WithMultibyte(const QByteArray &b)
{
    bool multi = false;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) { ++i; continue; }
        int len;
        unsigned int cp;
        // Continuation bytes (10xxxxxx) and F8..FF cannot start a sequence, so they fall to the
        // final else.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms, surrogates and code points past U+10FFFF; for example C0 80
        // gives cp 0 with len 2, so the result is false.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        multi = true;
        i += len;
    }
    // Pure ASCII gives false, so it takes the table path, which decodes it to the same characters.
    return multi;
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
    // Reverse lookup in the table: U+20AC is kHigh[0], giving 0x80, and U+2013 is kHigh[22],
    // giving 0x96.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c && c != 0) return 0x80 + i;
    return -1;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    if (isUtf8WithMultibyte(bytes)) {
        QString s = QString::fromUtf8(bytes);
        // A leading BOM is dropped, and encode never writes one back.
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }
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
        // One byte per UTF-16 unit: a character outside the table, including each half of a
        // surrogate pair, becomes '?'.
        out[i] = char(c < 0 ? '?' : c);
    }
    return out;
}

QByteArray encode(const QString &text)
{
    // Text read as UTF-8 that holds only Windows-1252 characters, such as 'é', is written back as
    // single bytes (0xE9).
    return fitsWindows1252(text) ? encodeWindows1252(text) : text.toUtf8();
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
            // CRLF counts as one break, and a lone CR or LF also ends a line, so "a\r\n\nb" gives
            // "a", "", "b".
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // A final terminator adds no empty line, and empty text gives an empty list.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    qsizetype total = 0;
    for (const QString &l : lines) total += l.size() + 2;
    out.reserve(total);
    // Every line, the last included, ends in CRLF, so "a\nb" read and written back becomes
    // "a\r\nb\r\n".
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

bool readText(const QString &path, QString *text)
{
    QFile f(path);
    // Only the open is checked; whatever readAll returns is decoded.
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
