#pragma once
// Small media files made byte by byte for the folder scan's tests: ID3v1 tags, MP3 frames and
// RIFF AVI headers.
#include <QByteArray>
#include <QList>

namespace MediaFixtures {

inline QByteArray field(const QByteArray &text, int length, char pad)
{
    return text.left(length) + QByteArray(qMax(0, length - int(text.size())), pad);
}

// An ID3v1 tag: "TAG", title, artist, album (30 each), year (4), comment (30), genre.
inline QByteArray id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album, const QByteArray &year,
                 const QByteArray &comment, char pad = '\0')
{
    return "TAG" + field(title, 30, pad) + field(artist, 30, pad) + field(album, 30, pad) + field(year, 4, pad)
           + field(comment, 30, pad) + char(17);
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray chunk(const QByteArray &id, const QByteArray &data)
{
    QByteArray c = id + le32(quint32(data.size())) + data;
    if (data.size() % 2) c += '\0';
    return c;
}

inline QByteArray list(const QByteArray &type, const QByteArray &body)
{
    return chunk("LIST", type + body);
}

struct Stream
{
    QByteArray type;
    quint32 scale, rate, length;
};

// A RIFF AVI file's header list: avih (size, total frames), one strl per stream, and padding
// of `junk` bytes between the main header and the streams.
inline QByteArray avi(quint32 width, quint32 height, quint32 totalFrames, const QList<Stream> &streams, int junk = 0)
{
    QByteArray avih(56, '\0');
    avih.replace(16, 4, le32(totalFrames));
    avih.replace(32, 4, le32(width));
    avih.replace(36, 4, le32(height));
    QByteArray hdrl = chunk("avih", avih);
    if (junk) hdrl += chunk("JUNK", QByteArray(junk, '\0'));
    for (const Stream &s : streams) {
        QByteArray strh(56, '\0');
        strh.replace(0, 4, s.type);
        strh.replace(4, 4, "xvid");
        strh.replace(20, 4, le32(s.scale));
        strh.replace(24, 4, le32(s.rate));
        strh.replace(32, 4, le32(s.length));
        hdrl += list("strl", chunk("strh", strh) + chunk("strf", QByteArray(40, '\0')));
    }
    const QByteArray body = "AVI " + list("hdrl", hdrl) + list("movi", QByteArray(16, '\0'));
    return "RIFF" + le32(quint32(body.size())) + body;
}

// A file of `size` bytes: one MP3 frame header at 128 kbit/s, silence, and an ID3v1 title.
inline QByteArray mp3(const QByteArray &title, int size)
{
    QByteArray b("\xFF\xFB\x90\x64", 4);
    b += QByteArray(size - 4 - 128, '\0');
    b += "TAG" + title.leftJustified(30, '\0') + QByteArray(95, '\0');
    return b;
}


} // namespace MediaFixtures
