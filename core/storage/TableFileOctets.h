#pragma once
// What the table file's reader and writer share: the table's name in a working folder and the
// Windows-1252 byte tables taken from the shared codec once, so that both give the codec's
// exact characters and bytes. Internal to core/storage.
#include "TextCodec.h"

#include <QByteArray>
#include <QString>

namespace TableFileOctets {

inline const QString &nomTable()
{
    static const QString name = QStringLiteral("Korvalo.kvl");
    return name;
}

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

inline const Cp1252 &cp1252()
{
    static const Cp1252 table;
    return table;
}

} // namespace TableFileOctets
