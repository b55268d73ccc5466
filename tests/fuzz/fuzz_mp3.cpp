// The MP3 readers of the folder scan on any bytes taken as a whole file: the ID3v1 tag window
// from its last bytes and every tag field, the ID3v2 tag from its first bytes with both tags'
// fields together, the frame header search and the playing time from its first bytes, as the
// path readers take them.
#include "MediaInfo.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace MediaInfo;
    const QByteArrayView bytes(data, qsizetype(size));
    const TagWindow window = FenetreTag(bytes.last(qMin<qsizetype>(bytes.size(), TagWindowSize + 1)));
    for (TagField f : {TagField::Titre, TagField::Artiste, TagField::Album, TagField::Annee, TagField::Commentaires})
        (void)ChampTag(window, f);
    const QByteArrayView tail = bytes.last(qMin<qsizetype>(bytes.size(), TagWindowSize + 1));
    (void)ChampsMp3(bytes.first(qMin<qint64>(bytes.size(), qMax<qint64>(LongueurId3v2(bytes), 0))), tail);
    (void)ChampsId3v2(bytes);
    (void)DureeMp3(bytes.first(qMin<qsizetype>(bytes.size(), Mp3HeadLength)), bytes.size());
    return 0;
}
