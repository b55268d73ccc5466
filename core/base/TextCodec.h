#pragma once
// The one text codec of the program: every category table, INI, language, comment and
// text-export file goes through it.
//
// Reading: bytes are UTF-8 when they start with the UTF-8 byte-order mark (the mark is not part
// of the text, and a byte that is not UTF-8 reads as one U+FFFD), or when the whole buffer is
// valid UTF-8 and holds at least one multi-byte sequence; otherwise Windows-1252. CR LF, LF
// and CR all end a line.
// Writing: Windows-1252 when every character fits and those bytes read back as the same text,
// else UTF-8 without a byte-order mark (with one only when the text itself starts with U+FEFF),
// so that no character is ever lost or read back as another. Lines end with CR LF.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace TextCodec {

// The reading rule's choice: true when the bytes start with the UTF-8 byte-order mark or are
// valid UTF-8 holding a multi-byte sequence.
bool isUtf8(QByteArrayView bytes);
bool hasUtf8Mark(QByteArrayView bytes);
QString decode(QByteArrayView bytes);

// The byte-order mark a text file from a desktop program may start with ("Unicode text" is
// UTF-16 with one), and its length in bytes (0 for none). The one detection of every reader of
// such files.
enum class Mark { None, Utf8, Utf16LE, Utf16BE };
Mark byteOrderMark(QByteArrayView bytes, int *length = nullptr);
// Text by its byte-order mark (the mark dropped); without one, by decode()'s rule.
QString decodeByMark(QByteArrayView bytes);
// The bytes as UTF-8 whatever they hold: a leading byte-order mark is dropped, and each byte
// that is not part of a valid sequence becomes U+FFFD.
QString decodeUtf8(QByteArrayView bytes);
// The bytes as Windows-1252 whatever they hold (text a format defines as ANSI).
QString decodeWindows1252(QByteArrayView bytes);
// True when every character of the text has a Windows-1252 code.
bool fitsWindows1252(QStringView text);
QByteArray encode(const QString &text);
// Encodes with Windows-1252 only; characters without a code become '?'.
QByteArray encodeWindows1252(const QString &text);

// Splits decoded text at CR LF, LF or CR. A final line end does not make an extra empty line.
QStringList splitLines(const QString &text);
// Joins lines with CR LF, each line followed by CR LF.
QString joinLines(const QStringList &lines);

// Whole-file helpers. readLines returns false when the file cannot be read.
bool readText(const QString &path, QString *text);
bool readLines(const QString &path, QStringList *lines);
// Writes the file atomically (new file beside it, then renamed over it).
bool writeText(const QString &path, const QString &text);
bool writeLines(const QString &path, const QStringList &lines);

} // namespace TextCodec
