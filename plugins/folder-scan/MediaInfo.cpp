#include "MediaInfo.h"
#include "Environment.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MediaInfo {

namespace {

// Halves go to the even neighbour, as the Basic rounding the texts were defined with.
qint64 roundHalfEven(double x)
{
    return qint64(std::nearbyint(x));
}

QString twoDigits(qint64 n)
{
    return n < 10 ? u'0' + QString::number(n) : QString::number(n);
}

// A regular file opened for its bytes. Opening does not wait on a pipe or a device named like
// a media file; those are refused.
class Lecture
{
public:
    explicit Lecture(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st;
        if (m_fd >= 0 && fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) m_size = st.st_size;
    }
    ~Lecture()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Lecture(const Lecture &) = delete;
    Lecture &operator=(const Lecture &) = delete;

    bool ok() const { return m_size >= 0; }
    qint64 size() const { return m_size; }
    // At most `length` bytes from `offset`; what cannot be read is simply missing.
    QByteArray read(qint64 offset, qint64 length) const
    {
        QByteArray out;
        if (!ok() || offset < 0 || offset >= m_size) return out;
        length = qMin(length, m_size - offset);   // never more than the file holds
        if (length <= 0) return out;
        out.resize(qsizetype(length));
        qint64 got = 0;
        while (got < length) {
            const ssize_t n = ::pread(m_fd, out.data() + got, size_t(length - got), off_t(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        out.truncate(qsizetype(got));
        return out;
    }

private:
    int m_fd = -1;
    qint64 m_size = -1;
};

} // namespace

// ---------------------------------------------------------------- ID3v1

TagWindow FenetreTag(QByteArrayView tail257)
{
    TagWindow w;
    if (tail257.size() < TagWindowSize + 1) return w;
    const QByteArrayView bytes = tail257.sliced(tail257.size() - TagWindowSize - 1, TagWindowSize);
    w.text = TextCodec::decodeWindows1252(bytes);
    w.position = int(w.text.indexOf(QLatin1String("tag"), 0, Qt::CaseInsensitive)) + 1;
    return w;
}

TagWindow LireFenetreTag(const QString &path)
{
    const Lecture f(path);
    if (f.size() <= TagWindowSize) return {};
    return FenetreTag(f.read(f.size() - TagWindowSize - 1, TagWindowSize + 1));
}

QString ChampTag(const TagWindow &window, TagField field)
{
    if (window.position <= 0) return QString();
    struct Span { int offset, length; };
    static constexpr Span spans[] = {{3, 30}, {33, 30}, {63, 30}, {93, 4}, {97, 50}};
    const Span s = spans[int(field)];
    // 1-based p + offset is the 0-based index p - 1 + offset.
    const qsizetype from = window.position - 1 + s.offset;
    if (from >= window.text.size()) return QString();
    QStringView v = QStringView(window.text).mid(from, s.length);
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0) v = v.left(nul);
    qsizetype a = 0, b = v.size();
    while (a < b && v[a] == u' ') ++a;
    while (b > a && v[b - 1] == u' ') --b;
    return v.sliced(a, b - a).toString();
}

std::optional<ChampsTag> LireChampsMp3(const QString &path)
{
    const Lecture f(path);
    if (!f.ok()) return std::nullopt;
    const qint64 length = LongueurId3v2(f.read(0, Id3v2HeaderLength));
    const QByteArray head = length > 0 ? f.read(0, qMin(length, Id3v2MaxRead)) : QByteArray();
    const QByteArray tail = f.size() > TagWindowSize ? f.read(f.size() - TagWindowSize - 1, TagWindowSize + 1) : QByteArray();
    return ChampsMp3(head, tail);
}

// ---------------------------------------------------------------- MP3

quint32 BinVersDec(QStringView bits)
{
    quint32 v = 0;
    for (QChar c : bits) v = v * 2 + (c == u'1' ? 1 : 0);
    return v;
}

QString EnteteMp3(QByteArrayView head, qint64 fileSize)
{
    if (fileSize < 256) return QString();
    auto at = [&](qsizetype i) -> unsigned char { return i < head.size() ? uchar(head[i]) : 0; };
    for (qsizetype i = 0; i < Mp3SearchLength; ++i) {
        if (at(i) != 0xFF || (at(i + 1) != 0xFA && at(i + 1) != 0xFB)) continue;
        QString bits;
        bits.reserve(32);
        for (qsizetype k = 0; k < 4; ++k)
            for (int b = 7; b >= 0; --b) bits += (at(i + k) >> b) & 1 ? u'1' : u'0';
        return bits;
    }
    return QString();
}

QString LireEnteteMp3(const QString &path)
{
    const Lecture f(path);
    return EnteteMp3(f.read(0, Mp3HeadLength), f.size());
}

Mpeg CalculerBitrate(QStringView header)
{
    static constexpr int versions[] = {25, 0, 2, 1};
    static constexpr int layers[] = {0, 3, 2, 1};
    // ISO/IEC 11172-3 bit rates in kbit/s by layer (I, II, III); index 0 is the free format.
    static constexpr std::array<std::array<int, 15>, 3> rates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    }};
    // 1-based positions of the header text; characters past its end are absent.
    auto bits = [&](int from, int count) { return BinVersDec(header.mid(from - 1, count)); };
    Mpeg m;
    m.version = versions[bits(12, 2)];
    m.layer = layers[bits(14, 2)];
    if (m.version == 1 && m.layer != 0) {
        const quint32 index = bits(17, 4);
        if (index >= 15) m.valid = false;
        else m.bitrate = rates[size_t(m.layer - 1)][index];
    }
    return m;
}

QString TexteDureeMp3(qint64 size, const Mpeg &mpeg)
{
    const QString failed = QStringLiteral("*");
    if (!mpeg.valid || size < 0) return failed;
    const int bitrate = mpeg.bitrate == 1 ? 128 : mpeg.bitrate;
    if (bitrate <= 0) return failed;
    const qint64 seconds = roundHalfEven(double(size) / bitrate * 0.008);
    return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString DureeMp3(QByteArrayView head, qint64 fileSize)
{
    return TexteDureeMp3(fileSize, CalculerBitrate(EnteteMp3(head, fileSize)));
}

QString DureeMp3(const QString &path)
{
    const Lecture f(path);
    if (!f.ok()) return QStringLiteral("*");
    // The frames start after an ID3v2 tag, whatever its length (a cover picture may be large).
    const qint64 tag = LongueurId3v2(f.read(0, Id3v2HeaderLength));
    return DureeMp3(f.read(tag < f.size() ? tag : 0, Mp3HeadLength), f.size());
}

// ---------------------------------------------------------------- AVI

namespace {

quint32 le32(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size()) return 0;
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
           | quint32(uchar(b[at + 3])) << 24;
}

bool fourcc(QByteArrayView b, qsizetype at, const char *id)
{
    return at >= 0 && at + 4 <= b.size() && std::memcmp(b.data() + at, id, 4) == 0;
}

struct Headers
{
    bool mainHeader = false;
    bool stream = false;
    bool videoStream = false;
    AviInfo info;
};

// Walks the chunks of [from, to): the main header, the stream lists and their headers. Every
// size is checked against the bytes of the list that holds it; a chunk running past them ends
// the walk of that list (and of the lists around it, which cannot go on past it either).
// Lists nest without a limit in the file, so the walk keeps the lists it is inside on a stack
// of its own instead of recursing: each level takes at least 12 bytes of the file, which keeps
// that stack in proportion to the bytes read and off the thread's stack.
void readChunks(QByteArrayView b, qsizetype from, qsizetype to, Headers &h)
{
    struct Outer
    {
        qsizetype end;    // where the enclosing list ends
        qsizetype next;   // where its walk goes on after the inner list; -1: it stops there
    };
    std::vector<Outer> outer;
    qsizetype at = from, end = to;
    for (;;) {
        if (at < 0 || at + 8 > end) {
            if (outer.empty()) return;
            end = outer.back().end;
            at = outer.back().next;
            outer.pop_back();
            continue;
        }
        const qsizetype size = qsizetype(le32(b, at + 4));
        const qsizetype data = at + 8;
        const qsizetype chunkEnd = qMin<qsizetype>(end, data + size);
        const qsizetype next = size > end - data ? -1 : data + size + (size & 1);
        if (fourcc(b, at, "LIST")) {
            if (chunkEnd - data >= 4 && (fourcc(b, data, "hdrl") || fourcc(b, data, "strl"))) {
                outer.push_back({end, next});
                at = data + 4;
                end = chunkEnd;
                continue;
            }
        } else if (fourcc(b, at, "avih") && chunkEnd - data >= 40 && !h.mainHeader) {
            h.mainHeader = true;
            h.info.width = le32(b, data + 32);
            h.info.height = le32(b, data + 36);
            if (!h.stream) h.info.length = le32(b, data + 16);
        } else if (fourcc(b, at, "strh") && chunkEnd - data >= 36 && !h.videoStream) {
            // The first video stream gives the rate; without one, the first stream does.
            const bool video = fourcc(b, data, "vids");
            if (video || !h.stream) {
                h.stream = true;
                h.videoStream = video;
                h.info.scale = le32(b, data + 20);
                h.info.rate = le32(b, data + 24);
                h.info.length = le32(b, data + 32);
            }
        }
        at = next;
    }
}

} // namespace

std::optional<AviInfo> LireEntetesAvi(QByteArrayView bytes)
{
    if (!fourcc(bytes, 0, "RIFF") || !fourcc(bytes, 8, "AVI ")) return std::nullopt;
    Headers h;
    readChunks(bytes, 12, bytes.size(), h);
    if (!h.mainHeader) return std::nullopt;
    return h.info;
}

std::optional<AviInfo> LireInfoAvi(const QString &path)
{
    // The header list comes first; a large one (padding, many streams) is read to its end.
    constexpr qint64 first = 64 * 1024, most = 4 * 1024 * 1024;
    const Lecture f(path);
    if (!f.ok()) return std::nullopt;
    QByteArray bytes = f.read(0, first);
    if (fourcc(bytes, 12, "LIST") && fourcc(bytes, 20, "hdrl")) {
        const qint64 end = 20 + qint64(le32(bytes, 16));
        if (end > bytes.size() && bytes.size() == first) bytes += f.read(first, qMin(end, most) - first);
    }
    return LireEntetesAvi(bytes);
}

QString AviResolution(const AviInfo &info)
{
    return QString::number(info.width) + u'x' + QString::number(info.height);
}

QString AviFps(const AviInfo &info, const QLocale &locale)
{
    if (info.rate == 0 || info.scale == 0) return QString();
    QString t = QString::number(double(info.rate) / info.scale, 'f', 1);
    if (t.indexOf(u'.') < 2) t.prepend(u'0');
    return t.replace(u'.', locale.decimalPoint()) + QStringLiteral(" Fps");
}

QString AviTotalFrames(const AviInfo &info)
{
    return QString::number(info.length);
}

QString AviDuree(const AviInfo &info)
{
    if (info.rate == 0 || info.scale == 0) return QString();
    // length / (rate / scale) seconds, in whole minutes.
    const qint64 minutes = roundHalfEven(double(info.length) * info.scale / info.rate / 60.0);
    return QString::number(minutes / 60) + u'h' + QString::number(minutes % 60);
}

// ---------------------------------------------------------------- volume, size

QString NomDuVolume(const QString &path)
{
    return environment().volumeLabel(path);
}

QString TexteTaille(qint64 size, const QLocale &locale)
{
    if (size < 1024) return QString::number(size) + (size < 2 ? QStringLiteral(" octet") : QStringLiteral(" octets"));
    static const char *const units[] = {" Ko", " Mo", " Go"};
    double value = double(size) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 2) {
        value /= 1024.0;
        ++unit;
    }
    // The number as the locale writes it without a fixed number of decimals nor group separator.
    const QString sep = locale.decimalPoint();
    QString t = QString::number(value, 'g', 15).replace(u'.', sep);
    t = t.mid(3, sep.size()) == sep ? t.left(3) : t.left(4);
    return t + QLatin1String(units[unit]);
}

} // namespace MediaInfo
