// The ID3v2 tag at the start of an MP3 file, versions 2.2, 2.3 and 2.4: its header, the
// unsynchronisation of the whole tag or of single frames, the extended header, the frames'
// plain or syncsafe sizes, and the text encodings of their texts.
#include "MediaInfo.h"
#include "TextCodec.h"

#include <QStringDecoder>

namespace MediaInfo {

namespace {

quint32 be32(QByteArrayView b, qsizetype at)
{
    return quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 | quint32(uchar(b[at + 2])) << 8
           | quint32(uchar(b[at + 3]));
}

// Four bytes of seven bits each; nothing when a byte has its high bit set.
std::optional<quint32> syncsafe(QByteArrayView b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        const uchar c = uchar(b[at + i]);
        if (c & 0x80) return std::nullopt;
        v = v << 7 | c;
    }
    return v;
}

// Every 0xFF 0x00 pair stands for 0xFF: the zero was put there so that no byte run looks like
// an MPEG frame sync.
QByteArray resynchronise(QByteArrayView b)
{
    QByteArray out;
    out.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) {
        out.append(b[i]);
        if (uchar(b[i]) == 0xFF && i + 1 < b.size() && b[i + 1] == 0) ++i;
    }
    return out;
}

enum Encoding : uchar { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };

bool wide(uchar encoding) { return encoding == Utf16 || encoding == Utf16BE; }

// UTF-16 without a byte-order mark: big-endian where the file's order says so (encoding 2, and
// encoding 1 when its zero bytes, as in Latin text, come first in each pair).
QString decodeUtf16(QByteArrayView b, bool bigEndianByDefault)
{
    b = b.first(b.size() & ~qsizetype(1));
    bool big = bigEndianByDefault;
    if (b.size() >= 2 && uchar(b[0]) == 0xFE && uchar(b[1]) == 0xFF) {
        big = true;
        b = b.sliced(2);
    } else if (b.size() >= 2 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xFE) {
        big = false;
        b = b.sliced(2);
    } else if (!bigEndianByDefault) {
        qsizetype evenZeros = 0, oddZeros = 0;
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
            evenZeros += b[i] == 0;
            oddZeros += b[i + 1] == 0;
        }
        big = evenZeros > oddZeros;
    }
    QStringDecoder d(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return d.decode(b);
}

QString decode(uchar encoding, QByteArrayView b)
{
    switch (encoding) {
    case Utf16: return decodeUtf16(b, false);
    case Utf16BE: return decodeUtf16(b, true);
    case Utf8: {
        QStringDecoder d(QStringConverter::Utf8);
        return d.decode(b);
    }
    default: return TextCodec::decodeWindows1252(b);
    }
}

// Where the text that starts at `from` ends: its terminator (one zero byte, or two on a
// two-byte boundary for UTF-16), or the end.
qsizetype textEnd(uchar encoding, QByteArrayView b, qsizetype from)
{
    if (!wide(encoding)) {
        const qsizetype z = b.indexOf('\0', from);
        return z < 0 ? b.size() : z;
    }
    for (qsizetype i = from; i + 1 < b.size(); i += 2)
        if (b[i] == 0 && b[i + 1] == 0) return i;
    return b.size();
}

qsizetype terminatorLength(uchar encoding) { return wide(encoding) ? 2 : 1; }

QString trimmed(QString t)
{
    // A text frame of 2.4 may hold several values, each ended by a zero: the first is shown.
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0) t.truncate(nul);
    if (!t.isEmpty() && t.front() == QChar(0xFEFF)) t.remove(0, 1);
    return t.trimmed();
}

// A text frame: its encoding byte, then the text.
QString textFrame(QByteArrayView data)
{
    if (data.isEmpty()) return QString();
    const uchar enc = uchar(data[0]);
    const QByteArrayView text = data.sliced(1);
    return trimmed(decode(enc, text.first(textEnd(enc, text, 0))));
}

// A comment frame: encoding, language (three bytes), a description ended by its terminator,
// then the text; a user text frame (TXXX) is the same without the language. `description`
// receives the description.
QString describedFrame(QByteArrayView data, qsizetype languageLength, QString *description)
{
    if (data.size() < 1 + languageLength) return QString();
    const uchar enc = uchar(data[0]);
    const QByteArrayView rest = data.sliced(1 + languageLength);
    const qsizetype end = textEnd(enc, rest, 0);
    *description = trimmed(decode(enc, rest.first(end)));
    const qsizetype from = qMin(rest.size(), end + terminatorLength(enc));
    const QByteArrayView text = rest.sliced(from);
    return trimmed(decode(enc, text.first(textEnd(enc, text, 0))));
}

int fieldOf(QByteArrayView id)
{
    static constexpr struct { const char *id; TagField field; } ids[] = {
        {"TIT2", TagField::Titre}, {"TT2", TagField::Titre},     {"TPE1", TagField::Artiste},
        {"TP1", TagField::Artiste}, {"TALB", TagField::Album},    {"TAL", TagField::Album},
        {"TYER", TagField::Annee},  {"TYE", TagField::Annee},     {"TDRC", TagField::Annee},
        {"COMM", TagField::Commentaires}, {"COM", TagField::Commentaires},
    };
    for (const auto &e : ids)
        if (id == QByteArrayView(e.id)) return int(e.field);
    return -1;
}

bool frameIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool frameIdAt(QByteArrayView b, qsizetype at, int length)
{
    if (at + length > b.size()) return false;
    for (int i = 0; i < length; ++i)
        if (!frameIdChar(b[at + i])) return false;
    return true;
}

} // namespace

qint64 LongueurId3v2(QByteArrayView head)
{
    if (head.size() < Id3v2HeaderLength || !head.startsWith("ID3")) return 0;
    const uchar major = uchar(head[3]);
    if (major < 2 || major > 4 || uchar(head[4]) == 0xFF) return 0;
    const std::optional<quint32> size = syncsafe(head, 6);
    if (!size) return 0;
    const bool footer = major == 4 && (uchar(head[5]) & 0x10);
    return Id3v2HeaderLength + qint64(*size) + (footer ? Id3v2HeaderLength : 0);
}

std::optional<ChampsTag> ChampsId3v2(QByteArrayView bytes)
{
    const qint64 length = LongueurId3v2(bytes);
    if (length == 0) return std::nullopt;
    const uchar major = uchar(bytes[3]);
    const uchar flags = uchar(bytes[5]);
    // The frames of 2.2 compressed tags have no defined form: such a tag is not read.
    if (major == 2 && (flags & 0x40)) return std::nullopt;
    const qsizetype size = qsizetype(qMin<qint64>(*syncsafe(bytes, 6), bytes.size() - Id3v2HeaderLength));
    QByteArrayView body = bytes.sliced(Id3v2HeaderLength, size);

    // 2.2 and 2.3 unsynchronise the whole tag, extended header included; 2.4 frame by frame.
    QByteArray whole;
    if (major < 4 && (flags & 0x80)) {
        whole = resynchronise(body);
        body = whole;
    }
    qsizetype at = 0;
    if (major == 3 && (flags & 0x40)) {
        if (body.size() < 4) return ChampsTag();
        at = 4 + qsizetype(qMin<quint32>(be32(body, 0), quint32(body.size())));
    } else if (major == 4 && (flags & 0x40)) {
        if (body.size() < 4) return ChampsTag();
        const std::optional<quint32> ext = syncsafe(body, 0);
        if (!ext || *ext < 6) return ChampsTag();
        at = qsizetype(qMin<quint32>(*ext, quint32(body.size())));
    }

    const int idLength = major == 2 ? 3 : 4;
    const int headerLength = major == 2 ? 6 : 10;
    ChampsTag out;
    std::array<bool, 5> found{};
    bool describedComment = false;
    while (at + headerLength <= body.size() && frameIdAt(body, at, idLength)) {
        const QByteArrayView id = body.sliced(at, idLength);
        qint64 frameSize = 0;
        uchar format = 0;
        if (major == 2) {
            frameSize = qint64(uchar(body[at + 3])) << 16 | uchar(body[at + 4]) << 8 | uchar(body[at + 5]);
        } else if (major == 3) {
            frameSize = be32(body, at + 4);
            format = uchar(body[at + 9]);
        } else {
            // Some writers put plain sizes in 2.4 frames: a syncsafe size that does not lead to
            // another frame or the end, where the plain one does, is taken as plain.
            const std::optional<quint32> safe = syncsafe(body, at + 4);
            const qint64 plain = be32(body, at + 4);
            auto fits = [&](qint64 s) {
                const qint64 next = at + headerLength + s;
                return next == body.size() || (next < body.size() && (body[next] == 0 || frameIdAt(body, next, 4)));
            };
            frameSize = safe && (fits(*safe) || !fits(plain)) ? qint64(*safe) : plain;
            format = uchar(body[at + 9]);
        }
        const qsizetype dataFrom = at + headerLength;
        if (frameSize > body.size() - dataFrom) break;
        QByteArrayView data = body.sliced(dataFrom, qsizetype(frameSize));
        at = dataFrom + qsizetype(frameSize);

        // Some writers keep the comment in a user text frame named "comment".
        const bool userText = id == QByteArrayView("TXXX") || id == QByteArrayView("TXX");
        const int field = userText ? int(TagField::Commentaires) : fieldOf(id);
        if (field < 0 || found[size_t(field)]) continue;
        // Compressed or encrypted frames are passed over.
        if (major == 3 && (format & 0xC0)) continue;
        if (major == 4 && (format & 0x0C)) continue;
        QByteArray frame;
        if (major == 3 && (format & 0x20)) data = data.sliced(qMin<qsizetype>(1, data.size()));   // group
        if (major == 4) {
            if (format & 0x40) data = data.sliced(qMin<qsizetype>(1, data.size()));   // group
            if (format & 0x01) data = data.sliced(qMin<qsizetype>(4, data.size()));   // data length
            if ((format & 0x02) || (flags & 0x80)) {
                frame = resynchronise(data);
                data = frame;
            }
        }
        if (field == int(TagField::Commentaires)) {
            // The comment without a description is the one players show; a described one
            // (not a player's own "iTun…" data) only while there is none.
            QString description;
            const QString text = describedFrame(data, userText ? 0 : 3, &description);
            if (userText) {
                if (description.compare(QLatin1String("comment"), Qt::CaseInsensitive) == 0 && !describedComment) {
                    out[size_t(field)] = text;
                    describedComment = true;
                }
            } else if (description.isEmpty()) {
                out[size_t(field)] = text;
                found[size_t(field)] = true;
            } else if (!describedComment && !description.startsWith(QLatin1String("iTun"))) {
                out[size_t(field)] = text;
                describedComment = true;
            }
            continue;
        }
        QString text = textFrame(data);
        // A recording time of 2.4 ("2024-05-01T10:00") gives its year.
        if (field == int(TagField::Annee) && text.size() > 4 && text.at(4) == u'-') text.truncate(4);
        out[size_t(field)] = text;
        found[size_t(field)] = true;
    }
    return out;
}

std::optional<ChampsTag> ChampsMp3(QByteArrayView head, QByteArrayView tail257)
{
    std::optional<ChampsTag> v2 = ChampsId3v2(head);
    const TagWindow v1 = FenetreTag(tail257);
    if (!v2 && v1.position <= 0) return std::nullopt;
    ChampsTag out = v2.value_or(ChampsTag());
    // Where the ID3v2 tag is silent, the ID3v1 tag at the end speaks.
    for (int f = 0; f < 5; ++f)
        if (out[size_t(f)].isEmpty()) out[size_t(f)] = ChampTag(v1, TagField(f));
    return out;
}

} // namespace MediaInfo
