#pragma once
// What the folder scan reads out of a file or a volume: the ID3v1 tag window and its fields,
// the playing time of an MP3 from its size and first frame header, the picture size, frame
// rate and length of an AVI from its RIFF headers, the volume label and the size text.
// Pure functions over bytes and numbers, plus thin readers that take those bytes from a file;
// no widget, no event loop, safe on any thread.
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace MediaInfo {

// ---------------------------------------------------------------- ID3v1

// The 256 bytes that end one byte before the end of the file (the genre byte is left out),
// read as Windows-1252, and the 1-based position of the first "tag" in any letter case
// (0: none). A file of 256 bytes or less has no window, hence no tag.
struct TagWindow
{
    QString text;
    int position = 0;
};

inline constexpr int TagWindowSize = 256;

// The window from the file's last 257 bytes (or fewer: then there is no tag).
TagWindow FenetreTag(QByteArrayView tail257);
TagWindow LireFenetreTag(const QString &path);

enum class TagField { Titre, Artiste, Album, Annee, Commentaires };
// A field relative to the tag position, cut where the window ends, up to its first NUL, without
// blanks around it. Empty when the window holds no tag.
QString ChampTag(const TagWindow &window, TagField field);

// ---------------------------------------------------------------- ID3v2

// The five tag fields in TagField order.
using ChampsTag = std::array<QString, 5>;

inline constexpr int Id3v2HeaderLength = 10;
// The most of an ID3v2 tag the path reader takes (its frames past that are not read).
inline constexpr qint64 Id3v2MaxRead = 16 * 1024 * 1024;
// The whole length of the ID3v2 tag (header and footer included) whose header starts `head`;
// 0 when there is none.
qint64 LongueurId3v2(QByteArrayView head);
// The text fields of the ID3v2 tag (2.2, 2.3 or 2.4) at the start of `bytes`, which may hold
// less than the whole tag; nothing when there is no tag. Every text encoding, the
// unsynchronisation of the tag or of a frame, extended headers and plain or syncsafe frame
// sizes are read; compressed and encrypted frames are passed over.
std::optional<ChampsTag> ChampsId3v2(QByteArrayView bytes);
// The fields of an MP3 file from its first bytes (its ID3v2 tag) and its last 257 (its ID3v1
// tag): the ID3v2 field, or the ID3v1 one where the first is empty. Nothing when the file has
// neither tag.
std::optional<ChampsTag> ChampsMp3(QByteArrayView head, QByteArrayView tail257);
std::optional<ChampsTag> LireChampsMp3(const QString &path);

// ---------------------------------------------------------------- MP3

// Bytes searched for the first frame sync of an MPEG-1 Layer III frame.
inline constexpr int Mp3SearchLength = 5000;
// The file's first bytes that the search reads: a header may start at the last position.
inline constexpr int Mp3HeadLength = Mp3SearchLength + 3;

// "0"/"1" digits read as a base-2 number, first digit most significant; "" gives 0.
quint32 BinVersDec(QStringView bits);
// The 32 bits of the first header found in the first 5000 positions of `head` (bytes past its
// end read as 0), or "" when there is none or the file is shorter than 256 bytes.
QString EnteteMp3(QByteArrayView head, qint64 fileSize);
QString LireEnteteMp3(const QString &path);

// What a header says: the bit rate in kbit/s (1: undetermined), the version code (1, 2, 25, 0)
// and the layer code (1, 2, 3, 0). valid is false for the bit-rate index 15.
struct Mpeg
{
    int bitrate = 1;
    int version = 0;
    int layer = 0;
    bool valid = true;
};
Mpeg CalculerBitrate(QStringView header);

// "m:ss" for a file of `size` bytes at that header's rate (undetermined counts as 128 kbit/s);
// "*" when it cannot be computed (index 15, free format's rate 0, a size that cannot be read).
QString TexteDureeMp3(qint64 size, const Mpeg &mpeg);
// The same from the file's first Mp3HeadLength bytes (or all of a shorter file) and its size.
QString DureeMp3(QByteArrayView head, qint64 fileSize);
QString DureeMp3(const QString &path);

// ---------------------------------------------------------------- AVI

// From the main header (avih) and the video stream's header (strh): picture size, time scale
// and rate (frames per second = rate / scale) and the length in frames.
struct AviInfo
{
    quint32 width = 0;
    quint32 height = 0;
    quint32 scale = 0;
    quint32 rate = 0;
    quint32 length = 0;
};

// The headers of a RIFF "AVI " file from its first bytes; nothing when they are not there.
// Time and memory stay in proportion to the bytes, whatever their sizes and nesting say.
std::optional<AviInfo> LireEntetesAvi(QByteArrayView bytes);
std::optional<AviInfo> LireInfoAvi(const QString &path);

QString AviResolution(const AviInfo &info);
// Empty when the rate or the scale is 0 (no frame rate).
QString AviFps(const AviInfo &info, const QLocale &locale = QLocale());
QString AviTotalFrames(const AviInfo &info);
QString AviDuree(const AviInfo &info);

// ---------------------------------------------------------------- volume, size

// The label of the file system holding the path, "" when it has none.
QString NomDuVolume(const QString &path);

// "n octet(s)" below 1024, else Ko, Mo or Go with at most four characters of the number.
QString TexteTaille(qint64 size, const QLocale &locale = QLocale());

} // namespace MediaInfo
