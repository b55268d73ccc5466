/*
 * Tests reading and writing of INI files through LireIni, EcrireIni and IniFile. Every row uses a
 * fresh file in the TestEnv root, numbered by one shared counter, so no two rows touch the same
 * file. The read rows pin down the lookup rules: case-insensitive names, trimmed values, the first
 * match winning, and only the first section of a given name being read. The write and encoding
 * rows compare the exact bytes of the file after one EcrireIni call, then read the values back.
 * The last test runs EcrireIni as an unprivileged user on a file it may write but not read.
 */
#include "IniFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <QFile>
#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void read_data();
    void read();
    void missingFile();
    void write_data();
    void write();
    void encodings_data();
    void encodings();
    void unreadableFileIsNotReplaced();

private:
    QString file(const QByteArray &bytes);
    static QByteArray bytesOf(const QString &path);
    std::unique_ptr<TestEnv> env;
    // Shared by `file` and `write`, so the names f1.ini, w2.ini and so on never repeat within a
    // run.
    int n = 0;
};

QString TestIniFile::file(const QByteArray &bytes)
{
    const QString p = env->root() + QStringLiteral("f%1.ini").arg(++n);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return p;
}

QByteArray TestIniFile::bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Line ends are mixed on purpose: CRLF, a lone LF after "Nom", and a lone CR at the very end.
static const QByteArray kPrint = "; réglages\r\n"
                                 "[Marges]\r\n"
                                 "  Haut =  12 \r\n"
                                 "bas=8\r\n"
                                 "haut=99\r\n"
                                 "sansegal\r\n"
                                 "Cite=\"  entre guillemets  \"\r\n"
                                 "Apos='x'\r\n"
                                 "Seul=\"\r\n"
                                 "Vide=\r\n"
                                 "[marges]\r\n"
                                 "Gauche=5\r\n"
                                 "[ Police ]\r\n"
                                 "Nom=Arial\n"
                                 "Taille=10\r";

void TestIniFile::read_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed") << "Marges" << "Haut" << "12";
    QTest::newRow("section and key case") << "MARGES" << "BAS" << "8";
    // "haut=99", which comes later in the section, is ignored.
    QTest::newRow("first match wins") << "marges" << "haut" << "12";
    // Gauche sits in a second "[marges]" section, which the lookup never reaches.
    QTest::newRow("second section of same name unseen") << "Marges" << "Gauche" << "défaut";
    QTest::newRow("line without =") << "Marges" << "sansegal" << "défaut";
    QTest::newRow("quotes dropped") << "Marges" << "Cite" << "  entre guillemets  ";
    QTest::newRow("single quotes dropped") << "Marges" << "Apos" << "x";
    // A single quote character is returned as it is, since there is no pair to strip.
    QTest::newRow("lone quote kept") << "Marges" << "Seul" << "\"";
    QTest::newRow("empty value") << "Marges" << "Vide" << "";
    // "[ Police ]" matches "police" once the blanks are trimmed.
    QTest::newRow("blanks in header") << "police" << "nom" << "Arial";
    QTest::newRow("LF and CR line ends") << "Police" << "Taille" << "10";
    QTest::newRow("missing key") << "Police" << "Gras" << "défaut";
    QTest::newRow("missing section") << "Couleurs" << "Nom" << "défaut";
    QTest::newRow("key of another section") << "Police" << "Haut" << "défaut";
}

void TestIniFile::read()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(LireIni(file(kPrint), section, key, "défaut"), expected);
}

void TestIniFile::missingFile()
{
    QCOMPARE(LireIni(env->root() + "absent.ini", "A", "b", "défaut"), QStringLiteral("défaut"));
    QCOMPARE(LireIni(env->root() + "absent.ini", "A", "b"), QString());
    const QString longValue(2000, u'é');
    const QString p = file("[A]\r\nlong=" + longValue.toLatin1() + "\r\n");
    QCOMPARE(LireIni(p, "A", "long"), longValue.left(1023));
    QCOMPARE(LireIni(p, "A", "absent", longValue).size(), 1023);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // The literal is split after \xe9 so that "a" does not join the hex escape. The file holds Léa
    // as Windows-1252.
    const QByteArray borrowers = "[FileInfo]\r\nType=KVL INI FILE\r\n\r\n[Preter]\r\ncount=1\r\nNom1=L\xe9" "a|lea@x\r\n\r\n[Autre]\r\nx=1\r\n";
    QTest::newRow("in place, key spelling kept")
        << borrowers << "PRETER" << "COUNT" << "2"
        << QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\n\r\n[Preter]\r\ncount=2\r\nNom1=L\xe9" "a|lea@x\r\n\r\n[Autre]\r\nx=1\r\n");
    QTest::newRow("new key after the section's last line")
        << borrowers << "Preter" << "Nom2" << "Zoé|"
        << QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\n\r\n[Preter]\r\ncount=1\r\nNom1=L\xe9" "a|lea@x\r\nNom2=Zo\xe9|\r\n\r\n[Autre]\r\nx=1\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[A]\r\nb=1") << "Neuve" << "k" << "v" << QByteArray("[A]\r\nb=1\r\n[Neuve]\r\nk=v\r\n");
    QTest::newRow("LF file stays LF")
        << QByteArray("[A]\nb=1\nc=2\n") << "a" << "c" << "3" << QByteArray("[A]\nb=1\nc=3\n");
    QTest::newRow("new line ends like the first")
        << QByteArray("[A]\nb=1\rc=2") << "A" << "d" << "4" << QByteArray("[A]\nb=1\rc=2\nd=4\n");
    QTest::newRow("last line without an end")
        << QByteArray("[A]\r\nb=1") << "A" << "b" << "2" << QByteArray("[A]\r\nb=2");
    QTest::newRow("line break cannot add lines")
        << QByteArray("[A]\r\nb=1\r\n") << "A" << "b" << "x\r\n[B]\nc=2" << QByteArray("[A]\r\nb=x  [B] c=2\r\n");
    // A null `before` means no file is created beforehand. EcrireIni creates one with CRLF line
    // ends.
    QTest::newRow("missing file created") << QByteArray() << "Preter" << "count" << "0" << QByteArray("[Preter]\r\ncount=0\r\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QString p = env->root() + QStringLiteral("w%1.ini").arg(++n);
    // Tested with isNull, not isEmpty, so that only the "missing file" row skips creating the
    // file.
    if (!before.isNull()) p = file(before);
    QVERIFY(EcrireIni(p, section, key, value));
    QCOMPARE(bytesOf(p), after);
    QCOMPARE(LireIni(p, section, key), QString(value).replace(QRegularExpression("[\r\n]"), " "));
}

void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("written");   // written under [A] k2
    QTest::addColumn<QByteArray>("expectedFile");
    QTest::newRow("Windows-1252 stays") << QByteArray("[A]\r\nk=caf\xe9 \x80\r\n") << "œuvre"
                                        << QByteArray("[A]\r\nk=caf\xe9 \x80\r\nk2=\x9cuvre\r\n");
    QTest::newRow("UTF-8 stays") << QByteArray("[A]\r\nk=caf\xc3\xa9\r\nk2=old\r\n") << "œuvre"
                                 << QByteArray("[A]\r\nk=caf\xc3\xa9\r\nk2=\xc5\x93uvre\r\n");
    // The mark keeps the file UTF-8; the stray byte of another line stays as it was.
    QTest::newRow("mark and a stray byte") << QByteArray("\xef\xbb\xbf[A]\r\nk=\xc3\xa9t\xe9\r\nk2=old\r\n") << "été"
                                           << QByteArray("\xef\xbb\xbf[A]\r\nk=\xc3\xa9t\xe9\r\nk2=\xc3\xa9t\xc3\xa9\r\n");
    // Beyond Windows-1252 in a Windows-1252 file: UTF-8 throughout, each line's text kept.
    QTest::newRow("beyond Windows-1252 goes UTF-8") << QByteArray("[A]\r\nk=caf\xe9\r\n") << "日本"
                                                    << QByteArray("[A]\r\nk=caf\xc3\xa9\r\nk2=\xe6\x97\xa5\xe6\x9c\xac\r\n");
    QTest::newRow("beyond Windows-1252, ASCII file") << QByteArray("[A]\nk=x\n") << "日本"
                                                     << QByteArray("[A]\nk=x\nk2=\xe6\x97\xa5\xe6\x9c\xac\n");
    // Rewriting the line that held the only byte invalid in UTF-8 would make "Ã©" elsewhere read
    // "é"; and a value whose Windows-1252 bytes are UTF-8 would read as other text.
    QTest::newRow("the only stray byte rewritten") << QByteArray("[A]\r\nk=\xc3\xa9\r\nk2=\xe9\r\n") << "x"
                                                   << QByteArray("[A]\r\nk=\xc3\x83\xc2\xa9\r\nk2=x\r\n");
    // In Windows-1252, "Ã©" would be C3 A9, which reads as "é" in UTF-8. It is therefore written
    // as UTF-8: C3 83 C2 A9.
    QTest::newRow("value whose bytes are UTF-8") << QByteArray("[A]\r\nk=x\r\n") << "Ã©"
                                                 << QByteArray("[A]\r\nk=x\r\nk2=\xc3\x83\xc2\xa9\r\n");
}

void TestIniFile::encodings()
{
    // Writing one value leaves every other value reading as before, whatever the bytes become.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, written);
    QFETCH(QByteArray, expectedFile);
    const QString p = file(bytes);
    // Loaded before the write, so that every other value can be compared with what it read before.
    IniFile before(p);
    QVERIFY(before.load());
    QVERIFY(EcrireIni(p, "A", "k2", written));
    QCOMPARE(bytesOf(p), expectedFile);
    IniFile after(p);
    QVERIFY(after.load());
    QCOMPARE(after.value("A", "k2"), written);
    for (const QString &section : before.sections())
        for (const QString &key : before.keys(section))
            if (key != "k2") QCOMPARE(after.value(section, key), before.value(section, key));
}

void TestIniFile::unreadableFileIsNotReplaced()
{
    // In a folder of its own that the unprivileged user may write: only reading the file fails.
    const QString folder = env->newFolder(QStringLiteral("unreadable"));
    const QString p = folder + QStringLiteral("f.ini");
    QVERIFY(TestFiles::writeAll(p, "[A]\r\nk=1\r\n"));
    QVERIFY(QFile::setPermissions(p, QFile::WriteOwner));
    const int written = Unprivileged::run({folder}, [&] {
        QFile probe(p);
        if (probe.open(QIODevice::ReadOnly)) return 2;   // the permissions did not bind
        // 1 means the write succeeded, 0 means it failed. Only 0 passes, with the file's bytes
        // unchanged.
        return EcrireIni(p, "A", "k", "2") ? 1 : 0;
    });
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(written, 0);
    QCOMPARE(bytesOf(p), QByteArray("[A]\r\nk=1\r\n"));
    // Hidden is included so that a hidden file left beside f.ini would also be counted.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"f.ini"});   // nothing left over
}

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
