#include "CategoryFiles.h"
#include "Environment.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "ScriptedQuestions.h"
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

// An archive of the given entries (name -> bytes), optionally encrypted.
bool makeZip(const QString &path, const QStringList &names, const char *password = nullptr)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const QString &n : names) {
        static const char data[] = "data";
        zip_source_t *src = zip_source_buffer(za, data, 4, 0);
        const zip_int64_t i = zip_file_add(za, n.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) { zip_source_free(src); zip_discard(za); return false; }
        if (password) zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, password);
    }
    return zip_close(za) == 0;
}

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
    void extract();
    void extractFailure();
    void extractEncrypted();
    void extractTableOverLimit();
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
    static int n = 0;
    m_dir = m_env->newFolder(QStringLiteral("t%1").arg(++n));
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
    QTest::newRow("header only") << QStringList{} << QByteArray("[FileInfo]") << 1;
    QTest::newRow("format 1.4, UTF-8 mark") << QStringList{} << QByteArray("\xEF\xBB\xBF[FileInfo]\r\n") << 1;
    QTest::newRow("UTF-8 mark, other text") << QStringList{} << QByteArray("\xEF\xBB\xBF[Options]\r\n") << 0;
    QTest::newRow("other case header") << QStringList{} << QByteArray("[fileinfo]\r\n") << 0;
    QTest::newRow("archive with table") << QStringList{"Korvalo.txt", "Korvalo.kvl"} << QByteArray() << 2;
    QTest::newRow("archive without table") << QStringList{"a.jpg"} << QByteArray() << 0;
    QTest::newRow("table in a folder") << QStringList{"x/Korvalo.kvl"} << QByteArray() << 0;
    QTest::newRow("table in other case") << QStringList{"korvalo.kvl"} << QByteArray() << 0;
    QTest::newRow("empty file") << QStringList{} << QByteArray() << 0;
    QTest::newRow("short file") << QStringList{} << QByteArray("PK") << 0;
    QTest::newRow("zip signature, garbage") << QStringList{} << QByteArray("PK\x03\x04garbagegarbage", 18) << 0;
    QByteArray noise(4096, Qt::Uninitialized);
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
    QVERIFY(m_q->asked.isEmpty());
}

void TestCategoryFiles::unreadableIsTrap_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.kvl";
    QTest::newRow("a folder") << "";
    QTest::newRow("a pipe") << "tube.kvl";   // never waited on
}

void TestCategoryFiles::unreadableIsTrap()
{
    QFETCH(QString, name);
    if (name == "tube.kvl") QCOMPARE(::mkfifo(QFile::encodeName(m_dir + name).constData(), 0600), 0);
    QCOMPARE(TypeFichierCategorie(m_dir + name), 0);
    QCOMPARE(m_q->texts("message"), QStringList{"trap"});
    QCOMPARE(m_q->asked.first().title, QString());
}

void TestCategoryFiles::extract()
{
    const QString file = m_dir + "c.kvl";
    QVERIFY(makeZip(file, {"Korvalo.kvl", "Korvalo.txt", "été.jpg"}));
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("extract"));
    QVERIFY(DecompresserCategorie(&cat));
    QCOMPARE(QDir(cat.TmpFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{"Korvalo.kvl", "Korvalo.txt", "été.jpg"}));
    QVERIFY(m_q->asked.isEmpty());
}

void TestCategoryFiles::extractFailure()
{
    const QString file = m_dir + "bad.kvl";
    QVERIFY(writeAll(file, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')));
    KvlListModel lv;
    lv.addColumn(0, QString(), "A");
    lv.addEntry(0, QString(), "a");
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("bad"));
    QVERIFY(!DecompresserCategorie(&cat));
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    QCOMPARE(lv.columnCount(), 0);
    QCOMPARE(lv.count(), 0);
}

void TestCategoryFiles::extractTableOverLimit()
{
    // A table declaring more than 2 GiB is not begun, however much room there is.
    const QString file = m_dir + "big.kvl";
    QVERIFY(makeZip(file, {"Korvalo.kvl"}));
    QVERIFY(TestFiles::declareFirstEntrySize(file, quint32(TailleMaxTable + 1)));
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("big"));
    ccZip::setFreeSpaceForTesting(qint64(1) << 40);
    const bool extracted = DecompresserCategorie(&cat);
    ccZip::setFreeSpaceForTesting(-1);
    QVERIFY(!extracted);
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    QVERIFY(QDir(cat.TmpFolder()).isEmpty());
}

void TestCategoryFiles::leftoversRemoved()
{
    const QString root = m_dir + "restes/";
    setDossierTemp(root);
    for (const char *f : {"cat3/sub", "cat12", "autre", "catalogue"}) QVERIFY(QDir().mkpath(root + f));
    QVERIFY(writeAll(root + "cat3/Korvalo.kvl", "x"));
    QVERIFY(writeAll(root + "cat7", "a file, not a folder"));
    QVERIFY(QDir().mkpath(m_dir + "outside"));
    QVERIFY(writeAll(m_dir + "outside/keep.txt", "keep"));
    QVERIFY(QFile::link(m_dir + "outside", root + "cat9"));
    // In a shared temp root another user's working folder stays (only root can make one here).
    QStringList kept{"autre", "cat7", "cat9", "catalogue"};
    if (::geteuid() == 0) {
        QVERIFY(QDir().mkpath(root + "cat5"));
        QCOMPARE(::chown(QFile::encodeName(root + "cat5").constData(), 65534, 65534), 0);
        kept.insert(1, "cat5");
    }
    ViderDossiersRestants();
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), kept);
    QCOMPARE(readAll(m_dir + "outside/keep.txt"), QByteArray("keep"));
    setDossierTemp(QString());
}

void TestCategoryFiles::extractEncrypted()
{
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without encryption");
    const QString file = m_dir + "crypt.kvl";
    QVERIFY(makeZip(file, {"Korvalo.kvl", "a.jpg"}, "secret"));
    QCOMPARE(TypeFichierCategorie(file), 2);   // names are listed without the password
    KvlListModel lv;
    KvlClass cat;
    cat.setMyLV(&lv);
    cat.setCheminReel(file);
    cat.setTmpFolder(m_env->newFolder("crypt1"));
    m_q->platformInputAnswers << QString("");
    QVERIFY(!DecompresserCategorie(&cat));
    QCOMPARE(m_q->texts("platformInput").size(), 1);   // refused once, not asked again
    QCOMPARE(m_q->texts("message"), QStringList{Msg(52)});
    // The next extraction asks again.
    cat.setTmpFolder(m_env->newFolder("crypt2"));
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
    const QString second = CreerDossierTemp();   // same draw: another free number
    setEnvironment(nullptr);
    QCOMPARE(first, root + "/cat251/");
    QVERIFY(second.startsWith(root + "/cat"));
    QVERIFY(second.endsWith(u'/'));
    QVERIFY(second != first);
    for (const QString &f : {root, first.chopped(1), second.chopped(1)}) {
        const auto p = QFile::permissions(f) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(QDir(first).isEmpty());
}

void TestCategoryFiles::workingFoldersAllTaken()
{
    const QString root = m_dir + "full";
    for (int n = 1; n <= 500; ++n) QDir().mkpath(root + "/cat" + QString::number(n));
    setDossierTemp(root);
    QCOMPARE(CreerDossierTemp(), QString());
    QDir(root + "/cat77").removeRecursively();
    QCOMPARE(CreerDossierTemp(), root + "/cat77/");
}

void TestCategoryFiles::noTempRoot()
{
    setDossierTemp(QString());
    QCOMPARE(CreerDossierTemp(), QString());
}

QTEST_MAIN(TestCategoryFiles)
#include "tst_categoryfiles.moc"
