/*
 * Tests how category files are recognised, unpacked and read. It covers the kind codes of
 * TypeFichierCategorie, the SorteFichier decisions of SorteDuFichier and SorteDesOctets,
 * extraction of zip archives into a category's working folder, and reading the table in memory
 * while a working copy is written. It also covers refusal of damaged tables, creation of numbered
 * working folders and removal of leftover ones. Archives are built on the spot with libzip through
 * makeZipOf. init gives every test a fresh folder and a fresh ScriptedQuestions, whose record of
 * dialogs each test compares with what it expects to be asked.
 */
#include "CategoryFiles.h"
#include "Environment.h"
#include "FullDisk.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "ScriptedQuestions.h"
#include "SorteFichier.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "ccZip.h"
#include "modLang.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "TestFiles.h"

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

// An archive of the given entries, in that order, optionally encrypted.
bool makeZipOf(const QString &path, const QList<std::pair<QString, QByteArray>> &entries, const char *password = nullptr)
{
    // Returns false at the first failure. The archive is discarded rather than written, so no
    // half-built file is trusted.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const auto &[name, bytes] : entries) {
        // The buffer source does not take ownership of the bytes, so the entries list must keep
        // them alive until zip_close writes the archive.
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Names are flagged as UTF-8, so names such as "été.jpg" come back unchanged.
        const zip_int64_t i = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // A source that could not be added still belongs to the caller, so it is freed here.
        if (i < 0) { zip_source_free(src); zip_discard(za); return false; }
        // Each entry is encrypted separately with the same password; the result of setting it is
        // not checked.
        if (password) zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, password);
    }
    return zip_close(za) == 0;
}

// The same, every entry holding "data".
bool makeZip(const QString &path, const QStringList &names, const char *password = nullptr)
{
    // For example, {"a.jpg"} becomes one entry named a.jpg holding the four bytes "data".
    QList<std::pair<QString, QByteArray>> entries;
    for (const QString &n : names) entries.append({n, QByteArray("data")});
    return makeZipOf(path, entries, password);
}

// A table of a few hundred entries as the writer makes it: accents, "œ", pictures, short entries.
QByteArray sampleTable()
{
    // Three columns. Entries k1 to k400 have titles counting down from "400 Cœur d'été" to "1 Cœur
    // d'été".
    KvlListModel lv;
    lv.addColumn(0, QString(), "Titre");
    lv.addColumn(0, QString(), "Année");
    lv.addColumn(0, QString(), "Prêté");
    lv.Sorted = true;
    for (int i = 1; i <= 400; ++i) {
        lv.addEntry(0, QStringLiteral("k%1").arg(i), QStringLiteral("%1 Cœur d'été").arg(401 - i));
        // Entries whose number is not a multiple of 3 get a year, which leaves 133 of the 400
        // without one.
        if (i % 3) lv.setSubItem(i, 1, QString::number(1900 + i));
        // Every fiftieth entry carries a picture name, eight in all, from p50.jpg to p400.jpg.
        if (i % 50 == 0) lv.setTag(i, QStringLiteral("p%1.jpg").arg(i));
    }
    return TableFileBytes(lv, 0, QStringLiteral("2"));
}

// A category of an archive, with a working folder of its own.
struct Categorie
{
    // Declared before cat, so the model is built first and destroyed last, outliving the class
    // that points to it.
    KvlListModel lv;
    KvlClass cat;
    // An empty file path with an existing folder makes a category that is read from its working
    // copy alone, as tableReadInMemory does.
    Categorie(const QString &file, const QString &folder)
    {
        cat.setMyLV(&lv);
        cat.setCheminReel(file);
        cat.setTmpFolder(folder);
    }
};

// One line per column and per entry, enough to compare two readings.
QStringList dump(const KvlListModel &lv)
{
    QStringList out;
    // Columns and entries are numbered from 1. Each entry gives one line of key, cells joined by
    // '|', tag and small icon key.
    for (int c = 1; c <= lv.columnCount(); ++c) out << lv.column(c).Text;
    for (int p = 1; p <= lv.count(); ++p)
        out << lv.key(p) + u' ' + lv.cells(p).join(u'|') + u' ' + lv.tag(p) + u' ' + lv.smallIconKey(p);
    return out;
}

// Installed through setEnvironment, it makes every random draw return value, so working folder
// numbers become predictable.
class FixedRandom : public Environment
{
public:
    double value = 0.5;
    double random() override { return value; }
};

} // namespace

class TestCategoryFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void kind_data();
    void kind();
    void unreadableIsTrap_data();
    void unreadableIsTrap();
    void fileKind_data();
    void fileKind();
    void fileKindNeverWaits();
    void extract();
    void extractFailure();
    void extractEncrypted();
    void extractTableOverLimit();
    void tableReadInMemory_data();
    void tableReadInMemory();
    void damagedTableRefused_data();
    void damagedTableRefused();
    void workingCopyFailureTold();
    void leftoversRemoved();
    void workingFolders();
    void workingFoldersAllTaken();
    void noTempRoot();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedQuestions> m_q;
    QString m_dir;
};

void TestCategoryFiles::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
}

void TestCategoryFiles::init()
{
    // The counter gives each test its own folder, t1, t2 and so on, so files never carry over.
    static int n = 0;
    m_dir = m_env->newFolder(QStringLiteral("t%1").arg(++n));
    // The old instance is destroyed before the new one is created, so the new one's hooks stay in
    // place.
    m_q.reset();   // the old one restores the real dialogs when it goes
    m_q = std::make_unique<ScriptedQuestions>();
}

void TestCategoryFiles::kind_data()
{
    QTest::addColumn<QStringList>("entries");   // an archive of these names, else…
    QTest::addColumn<QByteArray>("bytes");      // …a plain file of these bytes
    QTest::addColumn<int>("kind");
    QTest::newRow("format 1.4") << QStringList{} << QByteArray("[FileInfo]\r\nType=KVL FILE\r\n") << 1;
    QTest::newRow("program INI file") << QStringList{} << QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\n") << 1;
    // Rows giving 1 start with the exact header "[FileInfo]", optionally after a UTF-8 mark; a
    // different case or another section gives 0.
    QTest::newRow("header only") << QStringList{} << QByteArray("[FileInfo]") << 1;
    QTest::newRow("format 1.4, UTF-8 mark") << QStringList{} << QByteArray("\xEF\xBB\xBF[FileInfo]\r\n") << 1;
    QTest::newRow("UTF-8 mark, other text") << QStringList{} << QByteArray("\xEF\xBB\xBF[Options]\r\n") << 0;
    QTest::newRow("other case header") << QStringList{} << QByteArray("[fileinfo]\r\n") << 0;
    // Rows giving 2 hold an entry named exactly Korvalo.kvl at the top of the archive; a folder or
    // another case gives 0.
    QTest::newRow("archive with table") << QStringList{"Korvalo.txt", "Korvalo.kvl"} << QByteArray() << 2;
    QTest::newRow("archive without table") << QStringList{"a.jpg"} << QByteArray() << 0;
    QTest::newRow("table in a folder") << QStringList{"x/Korvalo.kvl"} << QByteArray() << 0;
    QTest::newRow("table in other case") << QStringList{"korvalo.kvl"} << QByteArray() << 0;
    QTest::newRow("empty file") << QStringList{} << QByteArray() << 0;
    QTest::newRow("short file") << QStringList{} << QByteArray("PK") << 0;
    QTest::newRow("zip signature, garbage") << QStringList{} << QByteArray("PK\x03\x04garbagegarbage", 18) << 0;
    QByteArray noise(4096, Qt::Uninitialized);
    // The formula fixes the bytes, so every run sees the same noise.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << QStringList{} << noise << 0;
}

void TestCategoryFiles::kind()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    const QString file = m_dir + "c.kvl";
    if (!entries.isEmpty()) QVERIFY(makeZip(file, entries));
    else QVERIFY(writeAll(file, bytes));
    QCOMPARE(TypeFichierCategorie(file), kind);
    // None of these files, valid or not, raises a dialog.
    QVERIFY(m_q->asked.isEmpty());
}

void TestCategoryFiles::unreadableIsTrap_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.kvl";
    // An empty name leaves m_dir itself, a folder.
    QTest::newRow("a folder") << "";
    QTest::newRow("a pipe") << "tube.kvl";   // never waited on
}

void TestCategoryFiles::unreadableIsTrap()
{
    QFETCH(QString, name);
    // A FIFO with no writer; reading it would hang the test, so passing shows its bytes were never
    // read.
    if (name == "tube.kvl") QCOMPARE(::mkfifo(QFile::encodeName(m_dir + name).constData(), 0600), 0);
    QCOMPARE(TypeFichierCategorie(m_dir + name), 0);
    // Each unreadable path gets exactly one message, "trap", with no title.
    QCOMPARE(m_q->texts("message"), QStringList{"trap"});
    QCOMPARE(m_q->asked.first().title, QString());
}

// What a file is: the name first, the bytes when the name says nothing or something else. Each
// row also runs without its extension (the bytes alone) and over the same bytes in memory.
void TestCategoryFiles::fileKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");   // an archive of these entries…
    QTest::addColumn<QByteArray>("bytes");      // …else a file of these bytes, or of the fixture they name
    QTest::addColumn<int>("kind");               // a SorteFichier
    QTest::addColumn<int>("bare");               // the same file without its extension
    using S = SorteFichier;
    // Just the leading bytes of a picture, enough for the row to be judged by its content.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    QTest::newRow("kvl archive") << "c.kvl" << QStringList{"Korvalo.txt", "Korvalo.kvl"} << QByteArray() << int(S::Categorie) << int(S::Categorie);
    QTest::newRow("kvl 1.4") << "c.kvl" << QStringList{} << QByteArray("[FileInfo]\r\nType=KVL FILE\r\n") << int(S::Categorie) << int(S::Categorie);
    QTest::newRow("ods") << "t.ods" << QStringList{} << QByteArray("@ods/table.ods") << int(S::Ods) << int(S::Ods);
    QTest::newRow("ods without mimetype") << "t.ods" << QStringList{"content.xml", "styles.xml"} << QByteArray() << int(S::Ods) << int(S::Ods);
    // The archive says it is a text document. Its .ods name still gives Ods, but the bytes alone
    // give Autre.
    QTest::newRow("odt") << "t.ods" << QStringList{"mimetype:application/vnd.oasis.opendocument.text", "content.xml"}
                         << QByteArray() << int(S::Ods) << int(S::Autre);
    QTest::newRow("xlsx") << "t.xlsx" << QStringList{} << QByteArray("@sheets/formules.xlsx") << int(S::Xlsx) << int(S::Xlsx);
    QTest::newRow("docx") << "t.docx" << QStringList{"[Content_Types].xml", "word/document.xml"} << QByteArray() << int(S::Autre) << int(S::Autre);
    QTest::newRow("xls") << "t.xls" << QStringList{} << QByteArray("@sheets/biff5.xls") << int(S::Xls) << int(S::Xls);
    QTest::newRow("tellico") << "l.tc" << QStringList{} << QByteArray("@tellico/livres.tc") << int(S::Tellico) << int(S::Tellico);
    QTest::newRow("csv") << "t.csv" << QStringList{} << QByteArray("Titre,Année\r\nDune,1965\r\n") << int(S::Texte) << int(S::Texte);
    QTest::newRow("tab text, cp1252") << "t.tsv" << QStringList{} << QByteArray("Titre\tAnn\xE9""e\nDune\t1965\n") << int(S::Texte) << int(S::Texte);
    QTest::newRow("UTF-16 with its mark") << "t.csv" << QStringList{} << QByteArray("\xFF\xFE" "A\0,\0B\0", 8) << int(S::Texte) << int(S::Texte);
    QTest::newRow("png") << "i.png" << QStringList{} << png << int(S::Autre) << int(S::Autre);
    // A name that promises what the bytes are not: the bytes win when they tell a kind…
    QTest::newRow("csv named .xls") << "t.xls" << QStringList{} << QByteArray("A\tB\n1\t2\n") << int(S::Texte) << int(S::Texte);
    QTest::newRow("xlsx named .kvl") << "c.kvl" << QStringList{} << QByteArray("@sheets/formules.xlsx") << int(S::Xlsx) << int(S::Xlsx);
    // Neither judged as a picture nor as a workbook, the bytes give in to the .csv name; without a
    // name they are Autre.
    QTest::newRow("png named .csv") << "t.csv" << QStringList{} << png << int(S::Texte) << int(S::Autre);
    // …a category's name stays one (the opener says it is no valid category)…
    QTest::newRow("text named .kvl") << "c.kvl" << QStringList{} << QByteArray("hello\n") << int(S::Categorie) << int(S::Texte);
    // A lower-case korvalo.kvl entry is no category by its bytes, yet the .kvl name keeps it one.
    QTest::newRow("zip named .kvl") << "c.kvl" << QStringList{"korvalo.kvl"} << QByteArray() << int(S::Categorie) << int(S::Autre);
    // …and a damaged workbook goes to its reader, which says what is wrong with it.
    QTest::newRow("damaged xlsx") << "t.xlsx" << QStringList{} << QByteArray("PK\x03\x04garbagegarbage", 18) << int(S::Xlsx) << int(S::Autre);
    QTest::newRow("other zip") << "t.zip" << QStringList{"a.jpg"} << QByteArray() << int(S::Autre) << int(S::Autre);
    // An empty .csv is empty text, but empty bytes alone are of no kind.
    QTest::newRow("empty") << "t.csv" << QStringList{} << QByteArray() << int(S::Texte) << int(S::Autre);
}

void TestCategoryFiles::fileKind()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, bare);
    const QString file = m_dir + name;
    if (!entries.isEmpty()) {
        // "name:content", or a name holding "data".
        QList<std::pair<QString, QByteArray>> parts;
        for (const QString &e : entries) {
            const qsizetype colon = e.indexOf(u':');
            // Without a colon, left(-1) keeps the whole string as the name and the entry holds
            // "data".
            parts.append({e.left(colon), colon < 0 ? QByteArray("data") : e.mid(colon + 1).toUtf8()});
        }
        QVERIFY(makeZipOf(file, parts));
    } else if (bytes.startsWith('@')) {
        // A leading '@' names a fixture file under KVL_FIXTURES, copied rather than written.
        QVERIFY(QFile::copy(QStringLiteral(KVL_FIXTURES "/") + QString::fromUtf8(bytes.mid(1)), file));
    } else {
        QVERIFY(writeAll(file, bytes));
    }
    const QByteArray content = readAll(file);
    QCOMPARE(int(SorteDuFichier(file)), kind);
    // The in-memory decision given the same bytes and name must agree with the decision from the
    // file.
    QCOMPARE(int(SorteDesOctets(content, name)), kind);
    const QString sans = m_dir + QStringLiteral("sans-extension");
    // Renaming keeps the bytes, so only the missing extension changes the answer, now compared
    // with bare.
    QVERIFY(QFile::rename(file, sans));
    QCOMPARE(int(SorteDuFichier(sans)), bare);
    QCOMPARE(int(SorteDesOctets(content, QStringLiteral("sans-extension"))), bare);
    QVERIFY(m_q->asked.isEmpty());
}

// Only the first bytes of a regular file are read: a pipe, a folder or a missing file is of no
// kind, at once.
void TestCategoryFiles::fileKindNeverWaits()
{
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir + "tube.csv").constData(), 0600), 0);
    // A pipe, a folder and a missing file all give Autre without being opened for reading.
    QCOMPARE(SorteDuFichier(m_dir + "tube.csv"), SorteFichier::Autre);
    QCOMPARE(SorteDuFichier(m_dir), SorteFichier::Autre);
    QCOMPARE(SorteDuFichier(m_dir + "absent.ods"), SorteFichier::Autre);
    // The extensions of a kind come in this fixed order: txt, csv, tsv.
    QCOMPARE(ExtensionsDeLaSorte(SorteFichier::Texte), (QStringList{"txt", "csv", "tsv"}));
}

void TestCategoryFiles::extract()
{
    const QString file = m_dir + "c.kvl";
    // The accented name checks that names survive extraction unchanged.
    QVERIFY(makeZip(file, {"Korvalo.kvl", "Korvalo.txt", "été.jpg"}));
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("extract"));
    QVERIFY(DecompresserCategorie(&cat));
    // Listed by name, so the archive's own order does not matter.
    QCOMPARE(QDir(cat.TmpFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{"Korvalo.kvl", "Korvalo.txt", "été.jpg"}));
    QVERIFY(m_q->asked.isEmpty());
}

void TestCategoryFiles::extractFailure()
{
    const QString file = m_dir + "bad.kvl";
    // A zip local signature followed by 100 bytes of 'x', which no archive reader can open.
    QVERIFY(writeAll(file, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')));
    KvlListModel lv;
    lv.addColumn(0, QString(), "A");
    lv.addEntry(0, QString(), "a");
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("bad"));
    QVERIFY(!DecompresserCategorie(&cat));
    // One message, and the list's stale column and entry are cleared as well.
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    QCOMPARE(lv.columnCount(), 0);
    QCOMPARE(lv.count(), 0);
}

void TestCategoryFiles::extractTableOverLimit()
{
    // A table declaring more than 2 GiB is not begun, however much room there is.
    const QString file = m_dir + "big.kvl";
    QVERIFY(makeZip(file, {"Korvalo.kvl"}));
    // The first entry now declares TailleMaxTable + 1 bytes, one past the limit.
    QVERIFY(TestFiles::declareFirstEntrySize(file, quint32(TailleMaxTable + 1)));
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("big"));
    // A reported free space of 2^40 bytes rules out lack of room as the reason for refusing.
    ccZip::setFreeSpaceForTesting(qint64(1) << 40);
    const bool extracted = DecompresserCategorie(&cat);
    // Reset before the checks, so a failing check cannot leave the false free space for later
    // tests.
    ccZip::setFreeSpaceForTesting(-1);
    QVERIFY(!extracted);
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    // Refused before anything is written: the working folder stays empty.
    QVERIFY(QDir(cat.TmpFolder()).isEmpty());
}

void TestCategoryFiles::tableReadInMemory_data()
{
    QTest::addColumn<int>("declaredExtra");
    QTest::newRow("as declared") << 0;
    // A size said too large is no damage while the checksum holds, as the archive tools see it.
    QTest::newRow("declared larger than it inflates") << 10;
}

// The table is read where it was inflated; its working copy, written meanwhile, holds the
// archive's bytes exactly, and reading that copy gives the same list.
void TestCategoryFiles::tableReadInMemory()
{
    // declaredExtra is added to the table's real size in the local header; 0 leaves the archive as
    // made.
    QFETCH(int, declaredExtra);
    const QString file = m_dir + "memoire.kvl";
    const QByteArray table = sampleTable();
    QVERIFY(makeZipOf(file, {{"Korvalo.kvl", table}, {"p50.jpg", "JPEG"}, {"Korvalo.txt", "Notes"}}));
    if (declaredExtra) QVERIFY(TestFiles::declareFirstEntrySize(file, quint32(table.size() + declaredExtra)));
    Categorie c(file, m_env->newFolder(QStringLiteral("memoire%1").arg(declaredExtra)));
    KvlListModel &lv = c.lv;
    KvlClass &cat = c.cat;
    // The spy counts how often the working copy reports its end and with what error text.
    QSignalSpy told(&cat, &KvlClass::copieTableTerminee);
    QVERIFY(LireArchiveCategorie(&cat));
    // AttendreCopieTable waits for the copy and returns its error text, empty on success.
    QCOMPARE(cat.AttendreCopieTable(), QString());
    QCOMPARE(told.size(), 1);   // told from the writing thread before the copy counts as done
    QCOMPARE(told.first().first().toString(), QString());
    QCOMPARE(readAll(cat.TmpFolder() + "Korvalo.kvl"), table);
    // Name order puts the upper-case Korvalo files before p50.jpg, unlike the order they were
    // zipped in.
    QCOMPARE(QDir(cat.TmpFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{"Korvalo.kvl", "Korvalo.txt", "p50.jpg"}));

    // An empty file path with the same folder reads the list back from the working copy alone.
    Categorie fromCopy(QString(), cat.TmpFolder());
    ChargerCategorie(&fromCopy.cat);
    QCOMPARE(lv.count(), 400);
    // Every column, cell, tag and icon read from memory matches what the copy gives.
    QCOMPARE(dump(lv), dump(fromCopy.lv));
    QVERIFY(m_q->asked.isEmpty());
}

// A table entry that cannot be trusted is refused with the extraction's message: nothing of it is
// read or written, and what the list held before is gone.
void TestCategoryFiles::damagedTableRefused_data()
{
    // Each row spoils the table entry in one way; every row must end with the same message and an
    // empty list.
    QTest::addColumn<QString>("damage");
    QTest::newRow("checksum wrong") << "crc";
    QTest::newRow("inflates past its declared size") << "size";
    QTest::newRow("compressed bytes damaged") << "bytes";
    QTest::newRow("larger than the free space") << "room";
}

void TestCategoryFiles::damagedTableRefused()
{
    QFETCH(QString, damage);
    const QString file = m_dir + "abime.kvl";
    const QByteArray table = sampleTable();
    QVERIFY(makeZipOf(file, {{"Korvalo.kvl", table}, {"a.jpg", "JPEG"}}));
    // Declared 10 bytes smaller than the table, so inflating runs past the declared size.
    if (damage == "size") QVERIFY(TestFiles::declareFirstEntrySize(file, quint32(table.size() - 10)));
    if (damage == "bytes") {
        // In the middle of the table's compressed bytes, after its local header, name and extra field.
        QByteArray bytes = readAll(file);
        // By the zip format, a local header is 30 bytes, with the name length at offset 26, the
        // extra length at 28 and the compressed size at 18. With the 11-byte name "Korvalo.kvl",
        // at = 30 + 11 + extra length + half the compressed size.
        const qsizetype at = 30 + qFromLittleEndian<quint16>(bytes.constData() + 26) + qFromLittleEndian<quint16>(bytes.constData() + 28)
                             + qFromLittleEndian<quint32>(bytes.constData() + 18) / 2;
        // Flipping the byte at that position damages the compressed data, not the headers.
        bytes[at] = char(bytes[at] ^ 0x5a);
        QVERIFY(writeAll(file, bytes));
    }
    if (damage == "crc") {
        QByteArray bytes = readAll(file);
        const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        // Offset 14 in the local header and 16 in the central header both hold the checksum.
        // Flipping the same bit in both keeps the headers in agreement, so only the data disagrees
        // with them.
        for (qsizetype at : {qsizetype(14), central + 16}) bytes[at] = char(bytes[at] ^ 0x01);
        QVERIFY(writeAll(file, bytes));
    }
    Categorie c(file, m_env->newFolder("abime-" + damage));
    KvlListModel &lv = c.lv;
    KvlClass &cat = c.cat;
    lv.addColumn(0, QString(), "stale");
    lv.addEntry(0, QString(), "stale");
    // Reports one byte less than the table needs; a table of 20000 bytes would see 19999.
    if (damage == "room") ccZip::setFreeSpaceForTesting(table.size() - 1);
    const bool read = LireArchiveCategorie(&cat);
    ccZip::setFreeSpaceForTesting(-1);
    QVERIFY(!read);
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    // The stale column and entry added above are gone even though nothing was read.
    QCOMPARE(lv.columnCount(), 0);
    QCOMPARE(lv.count(), 0);
    // No copy was started, so there is no copy error to wait for.
    QCOMPARE(cat.AttendreCopieTable(), QString());
    QVERIFY(!QFile::exists(cat.TmpFolder() + "Korvalo.kvl"));
}

// A working copy that cannot be written is told, and a later save cannot pass over it.
void TestCategoryFiles::workingCopyFailureTold()
{
    const QString file = m_dir + "plein.kvl";
    const QByteArray table = sampleTable();
    QVERIFY(makeZipOf(file, {{"Korvalo.kvl", table}}));
    // Kept to prove further down that the failed save left the archive untouched.
    const QByteArray archive = readAll(file);
    const QString work = m_env->newFolder("plein");
    FullDisk disk(work);
    QVERIFY(disk.fill(4096));
    Categorie c(file, work);
    KvlListModel &lv = c.lv;
    KvlClass &cat = c.cat;
    QSignalSpy told(&cat, &KvlClass::copieTableTerminee);
    // Claims ample room so that the check before extracting passes and the failure appears only
    // while writing.
    ccZip::setFreeSpaceForTesting(qint64(1) << 40);   // the check before extracting is passed
    const bool read = LireArchiveCategorie(&cat);
    ccZip::setFreeSpaceForTesting(-1);
    // The list still loads in full, since it is read from memory, not from the copy.
    QVERIFY(read);
    QCOMPARE(lv.count(), 400);
    // The expected cause depends on whether FullDisk managed to mount a real full file system.
    const QString cause = disk.mounted() ? "le disque est plein" : "le fichier dépasse la taille permise";
    QCOMPARE(cat.AttendreCopieTable(), "Impossible d'écrire « Korvalo.kvl » : " + cause);
    QCOMPARE(told.size(), 1);
    // The signal carries the same text that AttendreCopieTable returns.
    QCOMPARE(told.first().first().toString(), cat.AttendreCopieTable());
    QVERIFY(!QFile::exists(work + "Korvalo.kvl"));
    QString why;
    // Saving must fail with a reason, since the working copy it would pack is missing.
    QVERIFY(!SauverFormat2(&cat, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(readAll(file), archive);
}

void TestCategoryFiles::leftoversRemoved()
{
    const QString root = m_dir + "restes/";
    setDossierTemp(root);
    // Only cat3 and cat12 are folders named cat followed by digits; autre and catalogue do not
    // match that pattern.
    for (const char *f : {"cat3/sub", "cat12", "autre", "catalogue"}) QVERIFY(QDir().mkpath(root + f));
    QVERIFY(writeAll(root + "cat3/Korvalo.kvl", "x"));
    QVERIFY(writeAll(root + "cat7", "a file, not a folder"));
    QVERIFY(QDir().mkpath(m_dir + "outside"));
    QVERIFY(writeAll(m_dir + "outside/keep.txt", "keep"));
    // A link named like a working folder; it must be kept and the folder it points to left intact.
    QVERIFY(QFile::link(m_dir + "outside", root + "cat9"));
    // In a shared temp root another user's working folder stays (only root can make one here).
    QStringList kept{"autre", "cat7", "cat9", "catalogue"};
    // Only root can give a folder to another user id; the folder is inserted after autre to keep
    // the list in name order.
    if (::geteuid() == 0) {
        QVERIFY(QDir().mkpath(root + "cat5"));
        QCOMPARE(::chown(QFile::encodeName(root + "cat5").constData(), 65534, 65534), 0);
        kept.insert(1, "cat5");
    }
    ViderDossiersRestants();
    // cat3 with its content and cat12 are removed. The cat7 file, the cat9 link and the
    // non-matching names remain.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), kept);
    QCOMPARE(readAll(m_dir + "outside/keep.txt"), QByteArray("keep"));
    setDossierTemp(QString());
}

void TestCategoryFiles::extractEncrypted()
{
    // Skipped when the linked libzip cannot write AES-256 entries.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without encryption");
    const QString file = m_dir + "crypt.kvl";
    QVERIFY(makeZip(file, {"Korvalo.kvl", "a.jpg"}, "secret"));
    // Entry names are readable without the password, so the file is recognised as an archive with
    // a table.
    QCOMPARE(TypeFichierCategorie(file), 2);   // names are listed without the password
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("crypt1"));
    // A blank answer to the password prompt makes the extraction fail after asking only once.
    m_q->platformInputAnswers << QString("");
    QVERIFY(!DecompresserCategorie(&cat));
    QCOMPARE(m_q->texts("platformInput").size(), 1);   // refused once, not asked again
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    // The next extraction asks again.
    cat.setTmpFolder(m_env->newFolder("crypt2"));
    // The password the archive was made with; the prompt appears again, so there are two in all.
    m_q->platformInputAnswers << QString("secret");
    QVERIFY(DecompresserCategorie(&cat));
    QCOMPARE(m_q->texts("platformInput").size(), 2);
    QCOMPARE(readAll(cat.TmpFolder() + "Korvalo.kvl"), QByteArray("data"));
}

void TestCategoryFiles::workingFolders()
{
    const QString root = m_dir + "temp";
    setDossierTemp(root);
    FixedRandom rnd;
    setEnvironment(&rnd);
    const QString first = CreerDossierTemp();
    // FixedRandom returns the same 0.5 both times, yet the second call must find another free
    // number.
    const QString second = CreerDossierTemp();   // same draw: another free number
    // Reset before the checks, so a failing check cannot leave the fixed draw in place.
    setEnvironment(nullptr);
    // A draw of 0.5 is expected to give cat251, with a trailing slash.
    QCOMPARE(first, root + "/cat251/");
    QVERIFY(second.startsWith(root + "/cat"));
    QVERIFY(second.endsWith(u'/'));
    QVERIFY(second != first);
    for (const QString &f : {root, first.chopped(1), second.chopped(1)}) {
        // The user bits are masked out, leaving owner read, write and execute as the only
        // permissions: no group or other access on the root or on either folder.
        const auto p = QFile::permissions(f) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(QDir(first).isEmpty());
}

void TestCategoryFiles::workingFoldersAllTaken()
{
    const QString root = m_dir + "full";
    // Takes up every number from cat1 to cat500, so no working folder can be made and an empty
    // string comes back.
    for (int n = 1; n <= 500; ++n) QDir().mkpath(root + "/cat" + QString::number(n));
    setDossierTemp(root);
    QCOMPARE(CreerDossierTemp(), QString());
    QDir(root + "/cat77").removeRecursively();
    // Freeing cat77 alone makes that exact folder the result, so the search reaches numbers other
    // than the first draw.
    QCOMPARE(CreerDossierTemp(), root + "/cat77/");
}

void TestCategoryFiles::noTempRoot()
{
    setDossierTemp(QString());
    // Without a temp root no working folder is made, and an empty string is returned.
    QCOMPARE(CreerDossierTemp(), QString());
}

QTEST_MAIN(TestCategoryFiles)
#include "tst_categoryfiles.moc"
