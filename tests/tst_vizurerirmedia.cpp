// The folder scan's media readers on bytes made here: ID3v1 tag window and fields, MP3 header
// search, bit rates and playing time, AVI headers and their texts, size texts; and hostile files
// (sizes past the end, chunks of size 0, lists nested 100 000 deep, cut tags and headers).
#include "MediaFixtures.h"
#include "MediaInfo.h"
#include "TestEnv.h"

#include <QFile>
#include <QThread>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace MediaInfo;
using namespace MediaFixtures;

class TstVizurerirMedia : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test; every file written by file() and every path in unreadableFiles
    // lies under the root() of this environment.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void tagFields_data();
    void tagFields();
    void bitRateIndices();
    void mp3Duration_data();
    void mp3Duration();
    void durationText_data();
    void durationText();
    void aviHeaders_data();
    void aviHeaders();
    void aviLargeHeaderList();
    void aviDeepNesting_data();
    void aviDeepNesting();
    void sizeText_data();
    void sizeText();
    void unreadableFiles();

private:
    QString file(const QByteArray &bytes, qint64 size = -1);
    std::unique_ptr<TestEnv> m_env;
    // Counts the files written so far, so each call to file() gets a fresh name (f1, f2, …) and no
    // row reuses another row's file.
    int m_files = 0;
};

// Writes bytes to a new file and returns its path; with size at -1 the file keeps the written
// length, otherwise it is set to exactly size bytes.
QString TstVizurerirMedia::file(const QByteArray &bytes, qint64 size)
{
    const QString path = m_env->root() + QStringLiteral("f%1").arg(++m_files);
    QFile f(path);
    // A file that cannot be written aborts the whole run, since every comparison after it would
    // test a wrong or partial file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    // Bytes added past the written data read as zero, so a 4-byte header with size 4 000 000
    // becomes one header followed by zeros.
    if (size >= 0 && !f.resize(size)) qFatal("cannot size %s", qPrintable(path));   // sparse: cheap
    return path;
}

void TstVizurerirMedia::tagFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The expected numbers fit a 1-based place of "tag" in a window that starts 257 bytes before
    // the end: for 1128 bytes, 1128 - 257 = 871 and 1000 - 871 + 1 = 130; 0 means no tag was
    // found.
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("fields");   // title, artist, album, year, comment

    // 1000 filler bytes plus the 128-byte tag make a 1128-byte file, above the 256-byte limit for
    // a window.
    const QByteArray audio(1000, 'x');
    QTest::newRow("NUL padding") << audio + id3v1("Titre", "Artiste", "Album", "1999", "Bien") << 130
                                 << QStringList{"Titre", "Artiste", "Album", "1999", "Bien"};
    // Leading and trailing blanks are dropped, but the double blank inside "Un  deux" is kept.
    QTest::newRow("blanks around") << audio + id3v1("  Mon titre", "Un  deux ", "", "", "", ' ') << 130
                                   << QStringList{"Mon titre", "Un  deux", "", "", ""};
    // Bytes above 0x7F are read as Windows-1252, where 0x80 is € and 0x93/0x94 are curly quotes,
    // which Latin-1 does not have.
    QTest::newRow("Windows-1252") << audio + id3v1("\xC9t\xE9 \x80", "Bj\xF6rk", "\x93" "cit\xE9" "\x94", "2001", "")
                                  << 130 << QStringList{"Été €", "Björk", "“cité”", "2001", ""};
    // The comment runs to the end of the window: the genre byte after it is not read.
    QTest::newRow("full comment") << audio + id3v1("T", "A", "B", "2020", "123456789012345678901234567890")
                                  << 130 << QStringList{"T", "A", "B", "2020", "123456789012345678901234567890"};
    // The first "tag" of the window wins, in any letter case, even inside a word.
    QByteArray stage = audio;
    // "tAG" matches at offset 921, so the title starts at 924 and stops at the NUL as "e Faux";
    // the artist (954–983) is all 'x'; the album from 984 holds 16 'x' and then the real tag's
    // "TAGVrai".
    stage.replace(stage.size() - 80, 16, QByteArray("StAGe Faux\0titre", 16));
    QTest::newRow("Stage before the tag") << stage + id3v1("Vrai", "", "", "", "") << 51
                                          << QStringList{"e Faux", QString(30, u'x'), QString(16, u'x') + "TAGVrai",
                                                         "", ""};
    // 128 'y' bytes contain no "tag" in any case, so there is no position and every field is
    // empty.
    QTest::newRow("no tag") << audio + QByteArray(128, 'y') << 0 << QStringList{"", "", "", "", ""};
    // 256 bytes or fewer: no window to read.
    QTest::newRow("256 bytes") << QByteArray(128, 'x') + id3v1("Titre", "", "", "", "") << 0
                               << QStringList{"", "", "", "", ""};
    // At 257 bytes the window starts at offset 0 and "TAG" at offset 129 gives position 130 again.
    QTest::newRow("257 bytes") << QByteArray(129, 'x') + id3v1("Titre", "", "", "", "") << 130
                               << QStringList{"Titre", "", "", "", ""};
    QTest::newRow("empty") << QByteArray() << 0 << QStringList{"", "", "", "", ""};
    // A tag cut by the end of the file: its fields stop where the window does.
    QTest::newRow("tag cut short") << QByteArray(300, 'x') + "TAGTitre" << 250 << QStringList{"Titr", "", "", "", ""};
}

void TstVizurerirMedia::tagFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, position);
    QFETCH(QStringList, fields);
    const TagWindow w = LireFenetreTag(file(bytes));
    QCOMPARE(w.position, position);
    // The window text is checked only when a tag was found; with position 0 its length is not part
    // of the contract.
    if (position) QCOMPARE(w.text.size(), TagWindowSize);
    QStringList got;
    // The five fields in the order of the "fields" column; the genre is never read.
    for (TagField f : {TagField::Titre, TagField::Artiste, TagField::Album, TagField::Annee, TagField::Commentaires})
        got << ChampTag(w, f);
    QCOMPARE(got, fields);
}

void TstVizurerirMedia::bitRateIndices()
{
    // MPEG-1 Layer III, ISO/IEC 11172-3; 0 is the free format, 15 is invalid.
    const int expected[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    for (int index = 0; index < 16; ++index) {
        // The sync is placed at offset 10 so that the header search has to step past leading
        // zeros.
        QByteArray head(300, '\0');
        head[10] = char(0xFF);
        head[11] = char(0xFB);
        // The index goes in the top nibble of the third header byte: index 9 gives 0x90, the bits
        // "1001", and 128 kbit/s.
        head[12] = char(index << 4);
        // The four header bytes come back as 32 '0'/'1' characters, so bits 16 to 19 are that
        // nibble.
        const QString bits = EnteteMp3(head, head.size());
        QCOMPARE(bits.size(), 32);
        QCOMPARE(BinVersDec(bits.mid(16, 4)), quint32(index));
        const Mpeg m = CalculerBitrate(bits);
        // 0xFB sets version 1 and layer 3 for every index; only the rate changes between
        // iterations.
        QCOMPARE(m.version, 1);
        QCOMPARE(m.layer, 3);
        QCOMPARE(m.valid, index != 15);
        if (index < 15) QCOMPARE(m.bitrate, expected[index]);
    }
    // No header: version and layer codes 25 and 0, rate undetermined.
    const Mpeg none = CalculerBitrate(QString());
    QCOMPARE(none.version, 25);
    QCOMPARE(none.layer, 0);
    QCOMPARE(none.bitrate, 1);
    QCOMPARE(BinVersDec(u""), 0u);
}

void TstVizurerirMedia::mp3Duration_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");

    // 0x90 has index 9 (128 kbit/s) and 0xE0 has index 14 (320 kbit/s).
    const QByteArray at128("\xFF\xFB\x90\x64", 4), at320("\xFF\xFB\xE0\x64", 4);
    // 128 kbit/s is 16 000 bytes a second: 4 000 000 / 16 000 = 250 s = 4:10.
    QTest::newRow("128 kbit/s") << 0 << at128 << qint64(4000000) << "4:10";
    // 8 000 000 / 40 000 = 200 s = 3:20; the sync at 1-based position 101 is still found.
    QTest::newRow("320 kbit/s") << 100 << at320 << qint64(8000000) << "3:20";
    // 0xFA clears the protection bit, so the header is followed by a CRC, and it is accepted as a
    // sync all the same.
    QTest::newRow("with CRC") << 0 << QByteArray("\xFF\xFA\xE0\x64", 4) << qint64(8000000) << "3:20";
    // Positions 1 to 5000 are searched: a sync at 5000 counts, one at 5001 does not (128 kbit/s).
    QTest::newRow("sync at 5000") << 4999 << at320 << qint64(8000000) << "3:20";
    // The sync at 5001 is missed, so 128 kbit/s is used: 8 000 000 / 16 000 = 500 s = 8:20.
    QTest::newRow("sync at 5001") << 5000 << at320 << qint64(8000000) << "8:20";
    QTest::newRow("sync far behind") << 6000 << at320 << qint64(4000000) << "4:10";
    // 0xF3 carries other version bits and is not taken as a sync, so the default 128 kbit/s gives
    // 4:10.
    QTest::newRow("MPEG-2 is no sync") << 0 << QByteArray("\xFF\xF3\xE0\x64", 4) << qint64(4000000) << "4:10";
    // Index 0 (free format) has no rate to divide by, so the text is "*".
    QTest::newRow("free format") << 0 << QByteArray("\xFF\xFB\x00\x64", 4) << qint64(4000000) << "*";
    QTest::newRow("index 15") << 0 << QByteArray("\xFF\xFB\xF0\x64", 4) << qint64(4000000) << "*";
    // A 255-byte file is not searched and reads as "0:00", not "*".
    QTest::newRow("below 256 bytes") << 0 << at320 << qint64(255) << "0:00";
    // A sync in the file's last two bytes: the header's missing bytes read as 0 (free format).
    QTest::newRow("header cut by the end") << 298 << QByteArray("\xFF\xFB", 2) << qint64(300) << "*";
    // Ten hours: no 16-bit limit on the seconds.
    QTest::newRow("ten hours") << 0 << at128 << qint64(576000000) << "600:00";
    // 5 000 000 000 / 16 000 = 312 500 s = 5208:20; size and seconds must both pass 32 bits.
    QTest::newRow("past 4 GiB") << 0 << at128 << qint64(5000000000) << "5208:20";
}

void TstVizurerirMedia::mp3Duration()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, header);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(DureeMp3(file(QByteArray(offset, '\0') + header, size)), text);
}

void TstVizurerirMedia::durationText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<QString>("text");
    // At 128 kbit/s a second is 16 000 bytes.
    QTest::newRow("0 s") << qint64(0) << 128 << "0:00";
    QTest::newRow("59 s") << qint64(59 * 16000) << 128 << "0:59";
    QTest::newRow("61 s") << qint64(61 * 16000) << 128 << "1:01";
    QTest::newRow("3725 s") << qint64(3725 * 16000) << 128 << "62:05";
    // 40 000 / 16 000 = 2.5 s, which rounds to the even 2, and 3.5 s rounds to 4.
    QTest::newRow("2.5 s to even") << qint64(40000) << 128 << "0:02";
    QTest::newRow("3.5 s to even") << qint64(56000) << 128 << "0:04";
    QTest::newRow("undetermined is 128") << qint64(61 * 16000) << 1 << "1:01";
    // A size of -1 stands for a size that could not be read and gives "*".
    QTest::newRow("unreadable size") << qint64(-1) << 128 << "*";
}

void TstVizurerirMedia::durationText()
{
    QFETCH(qint64, size);
    QFETCH(int, bitrate);
    QFETCH(QString, text);
    // Only the bit rate is set; version and layer keep their defaults, which the duration text
    // does not use.
    Mpeg m;
    m.bitrate = bitrate;
    QCOMPARE(TexteDureeMp3(size, m), text);
}

void TstVizurerirMedia::aviHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("texts");   // resolution, fps, frames, duration (French)

    // 90 000 frames at 25/1 = 3600 s, shown as "1h0".
    QTest::newRow("25/1") << avi(640, 480, 90000, {{"vids", 1, 25, 90000}}) << true
                          << QStringList{"640x480", "25,0 Fps", "90000", "1h0"};
    // 30000/1001 = 29.97, shown to one decimal as "30,0"; 108 000 frames / 29.97 = 3603.6 s, still
    // "1h0".
    QTest::newRow("30000/1001") << avi(720, 576, 108000, {{"vids", 1001, 30000, 108000}}) << true
                                << QStringList{"720x576", "30,0 Fps", "108000", "1h0"};
    // The rate is padded to two digits ("08"); 21 600 / 8 = 2700 s = 45 min.
    QTest::newRow("8/1, 45 min") << avi(320, 240, 21600, {{"vids", 1, 8, 21600}}) << true
                                 << QStringList{"320x240", "08,0 Fps", "21600", "0h45"};
    // 142 500 / 25 = 5700 s = 95 min = "1h35"; the frame count shown is 142500 although the main
    // header's count is 0.
    QTest::newRow("95 min") << avi(1, 1, 0, {{"vids", 1, 25, 142500}}) << true
                            << QStringList{"1x1", "25,0 Fps", "142500", "1h35"};
    // The video stream's rate, not the sound's that comes first.
    QTest::newRow("sound first") << avi(640, 360, 1500, {{"auds", 1, 44100, 2646000}, {"vids", 1, 25, 1500}}) << true
                                 << QStringList{"640x360", "25,0 Fps", "1500", "0h1"};
    // A rate or scale of 0 leaves fps and duration empty, while resolution and frames are still
    // shown.
    QTest::newRow("rate 0") << avi(640, 480, 100, {{"vids", 1, 0, 100}}) << true
                            << QStringList{"640x480", "", "100", ""};
    QTest::newRow("scale 0") << avi(640, 480, 100, {{"vids", 0, 25, 100}}) << true
                             << QStringList{"640x480", "", "100", ""};
    QTest::newRow("no stream header") << avi(640, 480, 250, {}) << true << QStringList{"640x480", "", "250", ""};
    // A RIFF whose form type is WAVE is not an AVI.
    QTest::newRow("a WAVE file") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0') << false
                                 << QStringList{};
    // The first 28 bytes hold the RIFF and list headers but not the main header.
    QTest::newRow("cut before avih") << avi(640, 480, 90000, {{"vids", 1, 25, 90000}}).left(28) << false
                                     << QStringList{};
    QTest::newRow("not RIFF") << QByteArray(200, 'x') << false << QStringList{};

    // Hostile sizes: each is held to the bytes of the list around it.
    const QByteArray good = avi(640, 480, 100, {{"vids", 1, 25, 100}});
    const QStringList goodTexts{"640x480", "25,0 Fps", "100", "0h0"};
    // The main header chunk (8 + 56 bytes) starts after 24 bytes of RIFF and list headers; the
    // 124-byte stream list follows it at 88.
    const QByteArray avih = good.mid(24, 64), strl = good.mid(88, 124);
    // The RIFF size counts "AVI " and the 12-byte list header: hdrl size + 16.
    auto riff = [](const QByteArray &hdrl) { return "RIFF" + le32(quint32(hdrl.size() + 16)) + "AVI " + list("hdrl", hdrl); };
    // Overwrites the 4-byte little-endian size at offset "at" in a copy of good.
    auto patched = [&](int at, quint32 size) { return QByteArray(good).replace(at, 4, le32(size)); };
    QTest::newRow("RIFF size past the end") << patched(4, 0xFFFFFFFF) << true << goodTexts;
    // Offset 16 is the header list's size field, and offset 92 is the stream list's, 4 bytes into
    // its list header at 88.
    QTest::newRow("header list past the end") << patched(16, 0xFFFFFFF0) << true << goodTexts;
    QTest::newRow("stream list past its parent") << patched(92, 0xFFFFFFFF) << true << goodTexts;
    // 1000 chunks of 8 header bytes and no data: each must still move the reader forward.
    QTest::newRow("chunks of size 0") << riff(chunk("JUNK", {}).repeated(1000) + avih + strl) << true << goodTexts;
    // The 3-byte chunk is followed by a pad byte, so the next chunk starts at an even offset.
    QTest::newRow("odd size padded") << riff(chunk("JUNK", "abc") + avih + strl) << true << goodTexts;
    // A LIST with no data has no room for its 4-byte type and is passed over.
    QTest::newRow("list too short for its type") << riff(chunk("LIST", {}) + avih + strl) << true << goodTexts;
    // The headers are found even inside lists whose types are swapped.
    QTest::newRow("lists in lists") << riff(list("strl", list("hdrl", avih + strl))) << true << goodTexts;
    // A chunk whose size runs past the end before the main header covers everything after it, so
    // no main header is found.
    QTest::newRow("chunk past the end before the header")
        << riff("JUNK" + le32(0xFFFFFFFF) + avih + strl) << false << QStringList{};
    // 38 bytes keep the 8-byte chunk header but only 30 of the 56 body bytes.
    QTest::newRow("main header cut short") << riff(avih.left(38)) << false << QStringList{};
}

void TstVizurerirMedia::aviHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QStringList, texts);
    const std::optional<AviInfo> info = LireInfoAvi(file(bytes));
    QCOMPARE(info.has_value(), valid);
    if (!valid) return;
    // The French locale gives "25,0" with a comma; the C locale gives "25.0".
    const QLocale french(QLocale::French, QLocale::France);
    QCOMPARE((QStringList{AviResolution(*info), AviFps(*info, french), AviTotalFrames(*info), AviDuree(*info)}),
             texts);
}

void TstVizurerirMedia::aviLargeHeaderList()
{
    // Padding pushes the stream headers past the first bytes read: the list is read to its end.
    const std::optional<AviInfo> info = LireInfoAvi(file(avi(640, 480, 90000, {{"vids", 1001, 30000, 5000}}, 100000)));
    // The stream rate and length below come from beyond the padding, which proves the list was
    // read to its end.
    QVERIFY(info);
    QCOMPARE(info->rate, 30000u);
    QCOMPARE(info->length, 5000u);
    // 30000/1001 is shown as 30.0, the same rounding as in the French row.
    QCOMPARE(AviFps(*info, QLocale::c()), QStringLiteral("30.0 Fps"));
}

void TstVizurerirMedia::aviDeepNesting_data()
{
    QTest::addColumn<bool>("sizesPastTheEnd");
    QTest::newRow("exact sizes") << false;
    QTest::newRow("every size past the end") << true;
}

void TstVizurerirMedia::aviDeepNesting()
{
    // 100 000 header lists, each inside the one before (1.2 MB): once a stack overflow.
    QFETCH(bool, sizesPastTheEnd);
    constexpr int depth = 100000;
    const QByteArray good = avi(640, 480, 100, {{"vids", 1, 25, 100}});
    // 64 + 124 = 188 bytes: the main header chunk and the stream list copied out of good.
    const QByteArray inner = good.mid(24, 64 + 124);   // avih and the stream list
    // 4 bytes for "AVI " plus 12 bytes for each list header plus the inner bytes: 4 + 1 200 000 +
    // 188.
    QByteArray bytes = "RIFF" + le32(quint32(4 + depth * 12 + inner.size())) + "AVI ";
    // Reserving once avoids regrowing the buffer over 100 000 appends.
    bytes.reserve(bytes.size() + depth * 12 + inner.size());
    // Counting down makes each outer list cover all of the lists inside it; the innermost (level
    // 1) has size 4 + 188 = 192.
    for (int level = depth; level > 0; --level)
        bytes += "LIST" + le32(sizesPastTheEnd ? 0xFFFFFFFF : quint32(4 + (level - 1) * 12 + inner.size())) + "hdrl";
    bytes += inner;
    // Read as the folder scan does, on a thread of its own, here with a small stack.
    const QString path = file(bytes);
    std::optional<AviInfo> info;
    const std::unique_ptr<QThread> reader(QThread::create([&] { info = LireInfoAvi(path); }));
    // 256 KiB over 100 000 levels leaves under 3 bytes of stack per level, so the reader cannot
    // use stack for each level.
    reader->setStackSize(256 * 1024);
    reader->start();
    // wait() with no timeout blocks until the thread ends and returns true when it has finished.
    QVERIFY(reader->wait());
    QVERIFY(info);
    QCOMPARE(AviResolution(*info), QStringLiteral("640x480"));
    QCOMPARE(AviFps(*info, QLocale::c()), QStringLiteral("25.0 Fps"));
}

void TstVizurerirMedia::sizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("dot");
    // 0 and 1 take the singular "octet".
    QTest::newRow("0") << qint64(0) << "0 octet" << "0 octet";
    QTest::newRow("1") << qint64(1) << "1 octet" << "1 octet";
    QTest::newRow("2") << qint64(2) << "2 octets" << "2 octets";
    QTest::newRow("1023") << qint64(1023) << "1023 octets" << "1023 octets";
    QTest::newRow("1024") << qint64(1024) << "1 Ko" << "1 Ko";
    QTest::newRow("1536") << qint64(1536) << "1,5 Ko" << "1.5 Ko";
    // 1100 / 1024 = 1.0742…, cut to four characters as "1,07".
    QTest::newRow("1100") << qint64(1100) << "1,07 Ko" << "1.07 Ko";
    // The fourth character is the separator: three remain.
    QTest::newRow("123456") << qint64(123456) << "120 Ko" << "120 Ko";
    // 1048575 / 1024 = 1023.999…; cut to "1023", not rounded up to 1024.
    QTest::newRow("1048575") << qint64(1048575) << "1023 Ko" << "1023 Ko";
    QTest::newRow("1048576") << qint64(1048576) << "1 Mo" << "1 Mo";
    // 5 000 000 / 1 048 576 = 4.768…, cut to "4,76", not rounded to 4,77.
    QTest::newRow("5000000") << qint64(5000000) << "4,76 Mo" << "4.76 Mo";
    QTest::newRow("1 Gio") << qint64(1073741824) << "1 Go" << "1 Go";
    QTest::newRow("3 Gio") << qint64(3) * 1073741824 << "3 Go" << "3 Go";
    // Go is the largest unit, so 5 TiB is shown as 5120 Go.
    QTest::newRow("5 Tio") << qint64(5) * 1024 * 1073741824 << "5120 Go" << "5120 Go";
}

void TstVizurerirMedia::sizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, french);
    QFETCH(QString, dot);
    QCOMPARE(TexteTaille(size, QLocale(QLocale::French, QLocale::France)), french);
    QCOMPARE(TexteTaille(size, QLocale::c()), dot);
}

void TstVizurerirMedia::unreadableFiles()
{
    // A missing file, a folder and a named pipe: nothing read, nothing waited on.
    const QString pipe = m_env->root() + QStringLiteral("pipe.mp3");
    // mkfifo returns 0 on success; the pipe is opened by nothing here, and a read that opened it
    // would block.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A missing path, a folder (root itself) and the pipe each go through all four readers.
    for (const QString &path : {m_env->root() + QStringLiteral("absent.mp3"), m_env->root(), pipe}) {
        QCOMPARE(DureeMp3(path), QStringLiteral("*"));
        QCOMPARE(LireEnteteMp3(path), QString());
        QCOMPARE(LireFenetreTag(path).position, 0);
        QVERIFY(!LireInfoAvi(path));
    }
}

QTEST_GUILESS_MAIN(TstVizurerirMedia)
#include "tst_vizurerirmedia.moc"
