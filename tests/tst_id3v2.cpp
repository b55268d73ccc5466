// The folder scan's ID3v2 reader: files tagged by today's taggers (ffmpeg, id3v2, eyeD3,
// mid3v2 and mutagen, in every version and encoding they write), tags built here for what they
// do not write (2.2, unsynchronisation, extended headers, plain sizes in 2.4), the ID3v1 tag
// filling what the ID3v2 one leaves empty, and tags that lie about their sizes.
#include "MediaFixtures.h"
#include "MediaInfo.h"
#include "TestEnv.h"

#include <QFile>
#include <QtTest>
#include <memory>

using namespace MediaInfo;

namespace {

// The five fields the fixtures in `taggedFiles` must yield, in the order the reader lists them:
// title, artist, album, year, comment. The rows in `tagForms` follow the same order, for example
// TT2, TP1, TAL, TYE, COM.
const QStringList kUnicode{QStringLiteral("Été ☃ 東京"), QStringLiteral("Zoë"), QStringLiteral("Café"),
                           QStringLiteral("2024"), QStringLiteral("Très bien")};
// The same fields for the Latin-1 fixtures. Their title is "Été indien", because "☃ 東京" has no
// Latin-1 form.
const QStringList kLatin{QStringLiteral("Été indien"), QStringLiteral("Zoë"), QStringLiteral("Café"),
                         QStringLiteral("2024"), QStringLiteral("Très bien")};

// Turns a missing result into the single entry "(none)". A file with no tag at all then compares
// differently from a tag whose five fields are all empty, as in the "header only" row.
QStringList list(const std::optional<ChampsTag> &c)
{
    if (!c) return {QStringLiteral("(none)")};
    return QStringList(c->begin(), c->end());
}

// Spreads the low 28 bits of the value over four bytes of seven bits each, so no byte has its high
// bit set. For example, 200 = 1×128 + 72 gives 00 00 01 48. Bits above the 28th are dropped.
QByteArray syncsafe(quint32 v)
{
    const char b[4] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(b, 4);
}

// Writes the low `bytes` bytes of v, most significant first. For example, be(6, 4) gives 00 00 00
// 06.
QByteArray be(quint32 v, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
    return out;
}

// A frame of version `major`: 2.2's three-byte sizes, 2.3's plain ones, 2.4's syncsafe ones
// (or plain ones, as some writers put there, with `plain`).
QByteArray frame(int major, const QByteArray &id, const QByteArray &data, uchar format = 0, bool plain = false)
{
    // A 2.2 frame has a three-character id and a three-byte size, and no flag bytes.
    if (major == 2) return id + be(quint32(data.size()), 3) + data;
    // The 200-é title is 401 bytes in UTF-8 (400 plus the encoding byte). Syncsafe, its size is 00
    // 00 03 11 (3×128 + 17); plain, it is 00 00 01 91.
    const QByteArray size = major == 4 && !plain ? syncsafe(quint32(data.size())) : be(quint32(data.size()), 4);
    // The first flag byte is always zero. `format` fills the second, which carries the grouping,
    // compression, unsynchronisation and data-length bits these rows test.
    return id + size + '\0' + char(format) + data;
}

QByteArray tag(int major, uchar flags, const QByteArray &body)
{
    // The size written is that of the body as passed in. So for an unsynchronised body it counts
    // the inserted zeros.
    return QByteArray("ID3") + char(major) + '\0' + char(flags) + syncsafe(quint32(body.size())) + body;
}

// A zero after every 0xFF.
QByteArray unsynchronised(const QByteArray &b)
{
    // For example, the bytes 9F FF become 9F FF 00. The reader must remove those zeros to get the
    // text back.
    QByteArray out;
    for (char c : b) {
        out += c;
        if (uchar(c) == 0xFF) out += '\0';
    }
    return out;
}

// Encoding byte 0, then the text with no terminator. `utf8` uses encoding byte 3 the same way.
QByteArray latin(const char *text) { return QByteArray(1, '\0') + text; }
QByteArray utf8(const QString &t) { return QByteArray(1, '\3') + t.toUtf8(); }
QByteArray utf16(const QString &t, bool bom, bool bigEndian)
{
    // Encoding 1 is used with a BOM, and also for little-endian text without one. The 2.2 row
    // expects such a value, "Café", to be read as little-endian. Encoding 2 is used for big-endian
    // text without a BOM.
    QByteArray out(1, bigEndian && !bom ? '\2' : '\1');
    if (bom) out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : t) {
        const char le[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        out += bigEndian ? be(c.unicode(), 2) : QByteArray(le, 2);
    }
    // Two zero bytes end the UTF-16 text.
    return out + QByteArray(2, '\0');
}

} // namespace

class TstId3v2 : public QObject
{
    Q_OBJECT

private slots:
    // Provides the root folder where `tagForms` writes its file for each row. It lives for the
    // whole run.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void taggedFiles_data();
    void taggedFiles();
    void tagForms_data();
    void tagForms();
    void hostileTags_data();
    void hostileTags();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TstId3v2::taggedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fields");
    for (const char *n : {"ffmpeg-v23.mp3", "ffmpeg-v24.mp3", "eyed3-v23-utf16.mp3", "eyed3-v24-utf16.mp3",
                          "eyed3-v24-utf16-be.mp3", "eyed3-v24-utf8.mp3", "mid3v2-v24.mp3", "mutagen-v23.mp3"})
        QTest::newRow(n) << QString::fromLatin1(n) << kUnicode;
    for (const char *n : {"eyed3-v23-latin1.mp3", "eyed3-v24-latin1.mp3"}) QTest::newRow(n) << QString::fromLatin1(n) << kLatin;
    // This fixture expects "Eté" with a plain E, unlike the other fixtures' "Été".
    QTest::newRow("id3v2-v23.mp3") << QStringLiteral("id3v2-v23.mp3")
                                   << QStringList{"Eté indien", "Zoë", "Café", "2024", "Très bien"};
    QTest::newRow("ffmpeg-v23-ascii.mp3") << QStringLiteral("ffmpeg-v23-ascii.mp3")
                                          << QStringList{"Piste 1", "Anonymous", "Demo", "1999", ""};
}

void TstId3v2::taggedFiles()
{
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    const QString path = QStringLiteral(KVL_FIXTURES "/id3/") + name;
    // Checked first, so that a missing fixture fails here rather than as a "(none)" mismatch
    // below.
    QVERIFY(QFile::exists(path));
    QCOMPARE(list(LireChampsMp3(path)), fields);
    // The audio frames after the tag still give the playing time.
    QVERIFY(DureeMp3(path) != QStringLiteral("*"));
}

void TstId3v2::tagForms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    // 600 bytes with nothing at the end, so every field a row expects comes from the ID3v2 tag
    // alone.
    const QByteArray audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(596, '\0');   // no ID3v1 tag
    const QString ff = QStringLiteral("Ÿÿ");   // 0x9F 0xFF in Windows-1252: a byte 0xFF to resynchronise

    // Covers 2.2's text encodings side by side. COM data: encoding 0, language "fra", an empty
    // description ended by its zero, then "Bien".
    const QByteArray v22 = frame(2, "TT2", latin("Titre")) + frame(2, "TP1", utf16("Zoë", true, false))
                           + frame(2, "TAL", utf16("Café", false, false)) + frame(2, "TYE", latin("1987"))
                           + frame(2, "COM", QByteArray("\0fra", 4) + QByteArray("\0Bien", 5));
    QTest::newRow("2.2, Latin-1 and UTF-16 with and without BOM")
        << tag(2, 0, v22) + audio << QStringList{"Titre", "Zoë", "Café", "1987", "Bien"};
    // With no audio after the tag, the reader must undo the 0xFF 0x00 pairs to read 9F FF.
    QTest::newRow("2.2 unsynchronised") << tag(2, 0x80, unsynchronised(frame(2, "TT2", latin("\x9F\xFF"))))
                                        << QStringList{ff, "", "", "", ""};
    // A 2.2 tag with flag 0x40 gives no result at all, not five empty fields.
    QTest::newRow("2.2 compressed: not read") << tag(2, 0x40, v22) << QStringList{"(none)"};

    // The artist is big-endian UTF-16 with a BOM (encoding 1). The album is big-endian without one
    // (encoding 2).
    const QByteArray v23 = frame(3, "TIT2", latin("\x9F\xFF")) + frame(3, "TPE1", utf16("東京", true, true))
                           + frame(3, "TALB", utf16("Ô", false, true)) + frame(3, "TYER", latin("2001"));
    QTest::newRow("2.3 unsynchronised, UTF-16 big-endian")
        << tag(3, 0x80, unsynchronised(v23)) + audio << QStringList{ff, "東京", "Ô", "2001", ""};
    // The 2.3 extended-header size, 6, leaves out its own four bytes. The frames therefore start 4
    // + 6 = 10 bytes into the body.
    QTest::newRow("2.3 extended header")
        << tag(3, 0x40, be(6, 4) + QByteArray(6, '\0') + v23) << QStringList{ff, "東京", "Ô", "2001", ""};
    QTest::newRow("2.3 extended header, unsynchronised")
        << tag(3, 0xC0, unsynchronised(be(10, 4) + QByteArray(2, '\x80') + QByteArray(4, '\0') + QByteArray(4, '\xFF') + v23))
        << QStringList{ff, "東京", "Ô", "2001", ""};
    QTest::newRow("2.3 grouped and compressed frames")
        << tag(3, 0, frame(3, "TIT2", "G" + latin("Groupe"), 0x20) + frame(3, "TPE1", latin("zip"), 0x80)
                         + frame(3, "TALB", latin("Album")))
        << QStringList{"Groupe", "", "Album", "", ""};

    // 2.4: a title past 127 bytes needs a syncsafe size of two bytes.
    const QString longTitle = QString(200, u'é');
    // The artist frame is unsynchronised on its own (flag 0x02). The album's data-length flag
    // (0x01) puts a syncsafe 6 before its data: the encoding byte plus five letters.
    const QByteArray v24 = frame(4, "TIT2", utf8(longTitle)) + frame(4, "TPE1", unsynchronised(latin("\x9F\xFF")), 0x02)
                           + frame(4, "TALB", syncsafe(6) + latin("Album"), 0x01) + frame(4, "TDRC", latin("2019-06-01"))
                           + frame(4, "COMM", QByteArray("\3eng", 4) + QByteArray("iTunNORM\0 00001", 15))
                           + frame(4, "COMM", QByteArray("\3eng", 4) + QByteArray(1, '\0') + "Vrai commentaire");
    QTest::newRow("2.4 syncsafe sizes, frame unsynchronisation, data length")
        << tag(4, 0, v24 + QByteArray(64, '\0')) + audio << QStringList{longTitle, ff, "Album", "2019", "Vrai commentaire"};
    QTest::newRow("2.4 extended header")
        << tag(4, 0x40, syncsafe(6) + QByteArray("\1\0", 2) + v24) << QStringList{longTitle, ff, "Album", "2019", "Vrai commentaire"};
    QTest::newRow("2.4 with plain sizes")
        << tag(4, 0, frame(4, "TIT2", utf8(longTitle), 0, true) + frame(4, "TPE1", latin("Zo\xEB"), 0, true))
        << QStringList{longTitle, "Zoë", "", "", ""};
    // Values separated by a zero byte: only the first, "Un", is kept.
    QTest::newRow("2.4 several values: the first") << tag(4, 0, frame(4, "TPE1", utf8("Un") + '\0' + "Deux"))
                                                   << QStringList{"", "Un", "", "", ""};

    // The ID3v1 tag at the end fills the fields the ID3v2 one leaves empty.
    QTest::newRow("ID3v1 fills in")
        << tag(3, 0, frame(3, "TIT2", latin("Long titre de la version deux"))) + audio
               + MediaFixtures::id3v1("Court", "Artiste v1", "", "1990", "")
        << QStringList{"Long titre de la version deux", "Artiste v1", "", "1990", ""};
    // No tag at either end, so the result is "(none)".
    QTest::newRow("no tag at all") << audio + QByteArray(300, 'x') << QStringList{"(none)"};
}

void TstId3v2::tagForms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    const QString path = m_env->root() + QStringLiteral("forme.mp3");
    QFile f(path);
    // Truncate ensures that a longer file from an earlier row leaves no tail behind.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    f.close();
    QCOMPARE(list(LireChampsMp3(path)), fields);
    // The same bytes are read again without a file: the whole data, plus its last 257 bytes (or
    // all of it when the data is shorter).
    QCOMPARE(list(ChampsMp3(bytes, bytes.last(qMin<qsizetype>(257, bytes.size())))), fields);
}

void TstId3v2::hostileTags_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    const QByteArray title = frame(3, "TIT2", latin("Titre"));
    // The full tag is 10 header bytes + 16 title-frame bytes + 100 padding bytes. Cutting it to 30
    // keeps the title frame whole and drops most of the padding.
    QTest::newRow("tag longer than the file") << tag(3, 0, title + QByteArray(100, '\0')).left(30) << QStringList{"Titre", "", "", "", ""};
    QTest::newRow("frame longer than the tag")
        << tag(3, 0, title + "TPE1" + be(0x7FFFFFFF, 4) + QByteArray(2, '\0') + "x") << QStringList{"Titre", "", "", "", ""};
    // 0x80 is not a valid syncsafe size byte, so the header is rejected outright.
    QTest::newRow("size with a high bit") << QByteArray("ID3\3\0\0\x80\0\0\0", 10) + title << QStringList{"(none)"};
    QTest::newRow("unknown version") << QByteArray("ID3\5\0\0\0\0\0\x20", 10) + title << QStringList{"(none)"};
    // A zero-size tag still counts as a tag: five empty fields, not "(none)".
    QTest::newRow("header only") << QByteArray("ID3\4\0\0\0\0\0\0", 10) << QStringList{"", "", "", "", ""};
    QTest::newRow("extended header past the end")
        << tag(3, 0x40, be(0xFFFFFFF0, 4) + title) << QStringList{"", "", "", "", ""};
    // An empty title, a COMM with only its encoding byte, and a UTF-16 artist holding one lone
    // 0xFF byte all read as empty fields.
    QTest::newRow("empty frames") << tag(4, 0, frame(4, "TIT2", "") + frame(4, "COMM", "\1") + frame(4, "TPE1", "\1\xFF"))
                                  << QStringList{"", "", "", "", ""};
}

void TstId3v2::hostileTags()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    // Reads straight from the bytes with no file, so these rows need no audio.
    QCOMPARE(list(ChampsId3v2(bytes)), fields);
}

QTEST_MAIN(TstId3v2)
#include "tst_id3v2.moc"
