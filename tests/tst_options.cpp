/*
 * Tests the option store through LireOption, EcrireOption, LireOptionNombre and the Options
 * section calls: defaults turned to text, keys matched whatever their case across sessions,
 * numbers under a French locale, a second section, and writes that leave an unchanged file alone.
 * Each test starts with no settings file and a reopened store, and the default locale goes back to
 * C afterwards, so no test inherits another's state. Options::reopen between a write and a read
 * makes the read come from the file, not from memory.
 */
#include "Options.h"
#include "TestEnv.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <sys/stat.h>

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    // The file is removed before reopening, so the fresh store finds nothing on disk.
    void init() { QFile::remove(env->settingsFile()); Options::reopen(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void defaults_data();
    void defaults();
    void keyCaseAcrossSessions_data();
    void keyCaseAcrossSessions();
    void numbersUnderFrenchLocale_data();
    void numbersUnderFrenchLocale();
    void otherSection();
    void unchangedValueNotRewritten();

private:
    std::unique_ptr<TestEnv> env;
};

void TestOptions::defaults_data()
{
    QTest::addColumn<QVariant>("def");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no default") << QVariant() << "";
    QTest::newRow("text") << QVariant("MS Sans Serif") << "MS Sans Serif";
    QTest::newRow("integer") << QVariant(2) << "2";
    QTest::newRow("decimal") << QVariant(8.25) << "8.25";
    // 0.1f widened to double is 0.100000001490116…, so "0.1" shows a float default is written at
    // float precision.
    QTest::newRow("float") << QVariant(0.1f) << "0.1";
    QTest::newRow("large") << QVariant(1234567.0) << "1234567";
    QTest::newRow("boolean") << QVariant(false) << "False";
}

void TestOptions::defaults()
{
    QFETCH(QVariant, def);
    QFETCH(QString, expected);
    // The French locale uses a decimal comma, yet "8.25" is expected: defaults are written with a
    // point whatever the locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(LireOption("FontSize", def), expected);
    EcrireOption("FontSize", "12");
    QCOMPARE(LireOption("FontSize", def), QStringLiteral("12"));
}

void TestOptions::keyCaseAcrossSessions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("reader");
    QTest::newRow("written lower, read mixed") << "" << "openlastfile" << "OpenLastFile";
    // The first spelling written, OpenLastFile, is the one kept; the upper-case write updates that
    // same entry.
    QTest::newRow("overwritten in another case") << "OpenLastFile" << "OPENLASTFILE" << "openLastFile";
}

void TestOptions::keyCaseAcrossSessions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, reader);
    if (!first.isEmpty()) EcrireOption(first, "0");
    EcrireOption(second, "1");
    Options::reopen();   // a fresh settings object reads the store from its file
    QCOMPARE(LireOption(reader, "0"), QStringLiteral("1"));
    QCOMPARE(LireOption(second), QStringLiteral("1"));
    // One entry only: the key kept its first spelling.
    QFile f(env->settingsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A count of 1 proves the two spellings share one entry in the file.
    QCOMPARE(QString::fromUtf8(f.readAll()).count("penlastfile", Qt::CaseInsensitive), 1);
}

void TestOptions::numbersUnderFrenchLocale_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("read");
    QTest::newRow("decimal") << QVariant(8.25) << "8.25" << 8.25;
    QTest::newRow("float") << QVariant(9.5f) << "9.5" << 9.5;
    QTest::newRow("whole") << QVariant(12) << "12" << 12.0;
    // Both the comma here and the point on the next row are read as decimals, giving 10.5 and
    // 10.75.
    QTest::newRow("comma text") << QVariant("10,5") << "10,5" << 10.5;
    QTest::newRow("point text") << QVariant("10.75") << "10.75" << 10.75;
    // LireOption returns the text as stored, while LireOptionNombre falls back to its default
    // 8.25.
    QTest::newRow("not a number") << QVariant("grand") << "grand" << 8.25;
}

void TestOptions::numbersUnderFrenchLocale()
{
    QFETCH(QVariant, written);
    QFETCH(QString, stored);
    QFETCH(double, read);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EcrireOption("FontSize", written);
    Options::reopen();
    QCOMPARE(LireOption("FontSize", 8.25), stored);
    QCOMPARE(LireOptionNombre("fontsize", 8.25), read);
    QCOMPARE(LireOptionNombre("Absent", 8.25), 8.25);
}

void TestOptions::otherSection()
{
    Options::writeValue("HwndInstance", "Hwnd", "42");
    EcrireOption("hwnd", "7");
    Options::reopen();
    // Section and key are matched whatever their case, and the Hwnd in this section stays apart
    // from the one in the main section, which reads 7.
    QCOMPARE(Options::readValue("hwndinstance", "HWND"), QStringLiteral("42"));
    QCOMPARE(LireOption("Hwnd"), QStringLiteral("7"));
}

// Writing the value a setting already has leaves the file alone (the file is replaced on every
// real write, so its inode tells); a file removed meanwhile is written again, never trusted
// from memory.
void TestOptions::unchangedValueNotRewritten()
{
    // Returns 0 when stat fails, so a nonzero inode proves the file exists.
    const auto inode = [&] {
        struct stat st{};
        return ::stat(QFile::encodeName(env->settingsFile()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    EcrireOption("AffImg", "1");
    const ino_t first = inode();
    QVERIFY(first != 0);
    EcrireOption("affimg", "1");
    QCOMPARE(inode(), first);
    EcrireOption("AffImg", "0");
    QVERIFY(inode() != first);

    QVERIFY(QFile::remove(env->settingsFile()));
    // The memory still holds "0", yet the removed file must be written again for the reopened
    // store to read it.
    EcrireOption("AffImg", "0");
    Options::reopen();
    QCOMPARE(LireOption("AffImg", "absent"), QStringLiteral("0"));
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
