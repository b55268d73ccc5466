/*
 * Qt Test cases for the program's small helpers: readers that turn text into flags and numbers,
 * checks on file names and paths, the cell sanitiser, folder emptying under the working temp root,
 * the close-categories hook and the joiner that puts a message on one line. Each data-driven case
 * pairs a _data slot that builds named rows with a slot of the same name that fetches them and
 * compares the helper's result. The TestEnv made once in initTestCase gives each folder row a
 * fresh folder. The folder cases point the temp root there with setDossierTemp and set it back to
 * empty at the end, so later cases start without it.
 */
#include "CelluleSure.h"
#include "Helpers.h"
#include "Phrases.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    // Built once before any case and kept until the object is destroyed; every folder case asks it
    // for its own new folder.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void texteVersBool_data();
    void texteVersBool();
    void flagsAndNumbers();
    void textReaders_data();
    void textReaders();
    void leadingWholeNumber_data();
    void leadingWholeNumber();
    void bareFileName_data();
    void bareFileName();
    void ajouteBackslash_data();
    void ajouteBackslash();
    void nomFichier_data();
    void nomFichier();
    void extension_data();
    void extension();
    void celluleSure_data();
    void celluleSure();
    void viderDossierRefuses_data();
    void viderDossierRefuses();
    void viderDossierDeletes_data();
    void viderDossierDeletes();
    void fermerCategories();
    void enPhrases_data();
    void enPhrases();

private:
    QString makeCat(const QString &path);
    std::unique_ptr<TestEnv> env;
};

void TestHelpers::texteVersBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    // Only the exact text "0" reads as false: the empty text, "00", a leading blank and "False"
    // all read as true, so the rule is neither numeric nor a word match.
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("00") << "00" << true;
    QTest::newRow("blank 0") << " 0" << true;
    QTest::newRow("False") << "False" << true;
}

void TestHelpers::texteVersBool()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(TexteVersBool(text), value);
}

void TestHelpers::flagsAndNumbers()
{
    QCOMPARE(BoolVersTexte(true), QStringLiteral("1"));
    QCOMPARE(BoolVersTexte(false), QStringLiteral("0"));
    QCOMPARE(BoolVersCoche(true), qint16(1));
    QCOMPARE(BoolVersCoche(false), qint16(0));
    // MaxLongueur gives the larger of the text's length in characters and the second argument:
    // "abcé" counts 4 (é is one character), which beats 2; the empty text falls back to 5.
    QCOMPARE(MaxLongueur("abcé", 2), 4);
    QCOMPARE(MaxLongueur("abc", 3), 3);
    QCOMPARE(MaxLongueur("", 5), 5);
    QCOMPARE(Maximum(3, -4), 3);
    QCOMPARE(Maximum(-4, 3), 3);
    QCOMPARE(Maximum(7, 7), 7);
}

// The same texts through each reading rule, side by side; an invalid QVariant stands for "no number".
void TestHelpers::textReaders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trueOrNonZero");
    QTest::addColumn<QVariant>("decimal");
    QTest::addColumn<QVariant>("int16");
    QTest::addColumn<double>("leading");
    const QVariant none;
    QTest::newRow("0") << "0" << false << QVariant(0.0) << QVariant(0) << 0.0;
    QTest::newRow("1") << "1" << true << QVariant(1.0) << QVariant(1) << 1.0;
    QTest::newRow("empty") << "" << false << none << none << 0.0;
    QTest::newRow("True, any case, blanks") << " tRUE " << true << none << none << 0.0;
    QTest::newRow("False") << "False" << false << none << none << 0.0;
    QTest::newRow("minus one") << "-1" << true << QVariant(-1.0) << QVariant(-1) << -1.0;
    // The comma is taken as a decimal mark by decimalNumber (0.5), and the 16-bit reader rounds
    // that half to the even 0. leadingNumber stops at the comma and gives 0.
    QTest::newRow("comma fraction") << "0,5" << true << QVariant(0.5) << QVariant(0) << 0.0;
    QTest::newRow("point, blanks around") << " 8.25 " << true << QVariant(8.25) << QVariant(8) << 8.25;
    // 3.5 rounds half to even, giving 4, while the leading reader stops at the comma and keeps 3.
    QTest::newRow("halves to even") << "3,5" << true << QVariant(3.5) << QVariant(4) << 3.0;
    // Trailing text makes both strict readers give no number, but leadingNumber still takes the 12
    // in front.
    QTest::newRow("number then text") << "12abc" << false << none << none << 12.0;
    QTest::newRow("no leading digit") << ".5x" << false << none << none << 0.5;
    QTest::newRow("sign without digits") << "-x" << false << none << none << 0.0;
    QTest::newRow("infinity") << "inf" << false << none << none << 0.0;
    // 32767.5 rounds to 32768, one past the 16-bit maximum, so decimalInt16 gives nothing while
    // the decimal value is kept.
    QTest::newRow("beyond 16 bits") << "32767.5" << true << QVariant(32767.5) << none << 32767.5;
    QTest::newRow("lowest 16 bits") << "-32768" << true << QVariant(-32768.0) << QVariant(-32768) << -32768.0;
}

void TestHelpers::textReaders()
{
    QFETCH(QString, text);
    QFETCH(bool, trueOrNonZero);
    QFETCH(QVariant, decimal);
    QFETCH(QVariant, int16);
    QFETCH(double, leading);
    QCOMPARE(isTrueOrNonZero(text), trueOrNonZero);
    // Presence is compared first, so a row with no number never reaches the value comparison.
    const std::optional<double> d = decimalNumber(text);
    QCOMPARE(d.has_value(), decimal.isValid());
    if (d) QCOMPARE(*d, decimal.toDouble());
    const std::optional<qint16> i = decimalInt16(text);
    QCOMPARE(i.has_value(), int16.isValid());
    if (i) QCOMPARE(int(*i), int16.toInt());
    QCOMPARE(leadingNumber(text), leading);
}

void TestHelpers::leadingWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "42" << 42 << true;
    // Halves round to even in both directions: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    QTest::newRow("half down to even") << "2.5" << 2 << true;
    QTest::newRow("half up to even") << "3.5" << 4 << true;
    QTest::newRow("negative half") << "-2.5" << -2 << true;
    QTest::newRow("leading number") << "12abc" << 12 << true;
    QTest::newRow("leading blanks") << "  7" << 7 << true;
    // Unlike decimalNumber, this reader stops at the comma, so "3,9" gives 3 rather than rounding
    // 3.9 to 4.
    QTest::newRow("comma is not a separator") << "3,9" << 3 << true;
    QTest::newRow("no number") << "abc" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    // A number past the int range reports failure and gives 0 rather than a clipped value.
    QTest::newRow("too big") << "99999999999" << 0 << false;
}

void TestHelpers::leadingWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, ok);
    // The flag starts at the opposite of the expected value, so the check proves the function
    // writes it on success and on failure alike.
    bool got = !ok;
    QCOMPARE(::leadingWholeNumber(text, &got), value);
    QCOMPARE(got, ok);
}

void TestHelpers::bareFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "pochette.jpg" << true;
    // Only "." and ".." exactly are refused; dots anywhere else in a name are allowed.
    QTest::newRow("hidden, dots inside") << "..a.b." << true;
    QTest::newRow("colon further on") << "ab:c.jpg" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "sub/a.jpg" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "..\\a.jpg" << false;
    // A colon is refused as a drive prefix in second place, though "ab:c.jpg" in the row above
    // passes.
    QTest::newRow("drive") << "C:a.jpg" << false;
    // The NUL hides a slash behind it; the check must look past the NUL to see it.
    QTest::newRow("NUL") << QStringLiteral("a.jpg") + QChar(0) + QStringLiteral("/x") << false;
}

void TestHelpers::bareFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(isBareFileName(name), bare);
}

void TestHelpers::ajouteBackslash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // An empty path becomes "/", and a path that already ends with a separator is left as it is,
    // doubled separators included.
    QTest::newRow("empty") << "" << "/";
    QTest::newRow("folder") << "/home/a" << "/home/a/";
    QTest::newRow("already") << "/home/a/" << "/home/a/";
    QTest::newRow("two already") << "/home/a//" << "/home/a//";
    QTest::newRow("root") << "/" << "/";
}

void TestHelpers::ajouteBackslash()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(AjouteBackslash(path), expected);
}

void TestHelpers::nomFichier_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name") << "disques.kvl" << "disques.kvl";
    QTest::newRow("full path") << "/home/léa/disques.kvl" << "disques.kvl";
    // A path ending with a separator gives an empty name, not the last folder's name.
    QTest::newRow("ends with separator") << "/home/léa/" << "";
    QTest::newRow("empty") << "" << "";
}

void TestHelpers::nomFichier()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(NomFichier(path), expected);
}

void TestHelpers::extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case") << "Photo.JPG" << "jpg";
    // The extension is everything after the last dot, even across a folder separator, lowercased.
    // A name with no dot is returned whole, lowercased.
    QTest::newRow("dot in folder") << "/a.b/file" << "b/file";
    QTest::newRow("ends with dot") << "name." << "";
    QTest::newRow("no dot") << "README" << "readme";
    QTest::newRow("last dot counts") << "a.tar.GZ" << "gz";
    QTest::newRow("hidden file") << ".Profile" << "profile";
}

void TestHelpers::extension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(Extension(path), expected);
}

// The one rule for a value entering a category from outside: no "|", no line break.
void TestHelpers::celluleSure_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Abbey Road" << "Abbey Road";
    // Each bar is replaced one for one by a broken bar, so the length is kept.
    QTest::newRow("bar") << "A|B||" << "A¦B¦¦";
    QTest::newRow("CR LF is one space") << "one\r\ntwo" << "one two";
    QTest::newRow("LF and CR alone") << "a\nb\rc" << "a b c";
    // CR LF as a pair makes one space, but LF then CR are two breaks and make two spaces.
    QTest::newRow("LF CR is two") << "a\n\rb" << "a  b";
    QTest::newRow("ends with CR LF") << "end\r\n" << "end ";
    QTest::newRow("empty") << "" << "";
}

void TestHelpers::celluleSure()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(CelluleSure(value), expected);
}

// Builds a category-like folder with a one-byte file in a subfolder and an empty file left
// readable by its owner only, so emptying must get past nesting and a read-only file. It returns
// the path so the caller can use it at once.
QString TestHelpers::makeCat(const QString &path)
{
    QDir().mkpath(path + "/inner");
    QFile f(path + "/inner/Korvalo.kvl");
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    QFile ro(path + "/readonly.jpg");
    ro.open(QIODevice::WriteOnly);
    ro.close();
    ro.setPermissions(QFile::ReadOwner);
    return path;
}

void TestHelpers::viderDossierRefuses_data()
{
    QTest::addColumn<QString>("target");   // relative to the test folder; "" = the empty path
    QTest::newRow("empty path") << "";
    QTest::newRow("filesystem root") << "/";
    QTest::newRow("the temp root") << "temp";
    QTest::newRow("not a cat folder") << "temp/other";
    QTest::newRow("cat without number") << "temp/cat";
    QTest::newRow("cat folder outside the root") << "outside/cat1";
    QTest::newRow("nested cat folder") << "temp/cat1/cat2";
    QTest::newRow("climbing out") << "temp/../outside/cat1";
    QTest::newRow("link to a folder outside") << "temp/cat7";
}

void TestHelpers::viderDossierRefuses()
{
    QFETCH(QString, target);
    // The row's tag, with spaces replaced, names the folder, so no row sees another row's files.
    const QString base = env->newFolder(QStringLiteral("refuse_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    setDossierTemp(base + "temp");
    makeCat(base + "temp/cat1");
    makeCat(base + "temp/cat1/cat2");
    makeCat(base + "temp/other");
    makeCat(base + "temp/cat");
    makeCat(base + "outside/cat1");
    // temp/cat7 is a link into the outside folder; the refusal must not follow it and empty
    // outside/cat1.
    QVERIFY(QFile::link(base + "outside/cat1", base + "temp/cat7"));

    // The empty target stays a null QString and "/" stays the filesystem root; every other target
    // is taken under this row's folder.
    const QString path = target.isEmpty() ? QString() : target == "/" ? QStringLiteral("/") : base + target;
    // Both spellings, with and without a final separator, and both modes are tried, and after that
    // every category file must still be there.
    ViderDossier(path, true);
    ViderDossier(path + "/", false);
    for (const char *f : {"temp/cat1", "temp/cat1/cat2", "temp/other", "temp/cat", "outside/cat1"})
        QVERIFY2(QFile::exists(base + f + "/inner/Korvalo.kvl"), qPrintable(f));
    // The temp root is set back to empty so later cases do not inherit this row's folder.
    setDossierTemp(QString());
}

void TestHelpers::viderDossierDeletes_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("keepDeleted");
    QTest::newRow("with separator, deleted") << "/" << true;
    QTest::newRow("without separator, deleted") << "" << true;
    QTest::newRow("made again empty") << "/" << false;
}

void TestHelpers::viderDossierDeletes()
{
    QFETCH(QString, suffix);
    QFETCH(bool, keepDeleted);
    const QString base = env->newFolder(QStringLiteral("delete_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    setDossierTemp(base + "temp/");
    const QString cat = makeCat(base + "temp/cat12");
    // With true the folder itself is gone; with false it stays, emptied of everything including
    // the read-only file, and is left with owner-only permissions.
    ViderDossier(cat + suffix, keepDeleted);
    QCOMPARE(QFileInfo(cat).isDir(), !keepDeleted);
    if (!keepDeleted) {
        QVERIFY(QDir(cat).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        const QFile::Permissions p = QFile::permissions(cat);
        QVERIFY(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No group or other permission bit may remain on the folder made again.
        QVERIFY(!(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)));
    }
    // A missing folder is skipped silently.
    ViderDossier(base + "temp/cat99/", true);
    QVERIFY(!QFileInfo::exists(base + "temp/cat99"));
    setDossierTemp(QString());
}

void TestHelpers::fermerCategories()
{
    FermerCategories();   // nothing installed: nothing happens
    int calls = 0;
    // The lambda holds calls by reference, so the handler is removed below before calls goes out
    // of scope.
    setFermerCategoriesHandler([&] { ++calls; });
    FermerCategories();
    QCOMPARE(calls, 1);
    setFermerCategoriesHandler(nullptr);
}

// A message box's lines on one line, as sentences: never "Erreur Le fichier…".
void TestHelpers::enPhrases_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("ligne");
    QTest::newRow("one line") << "le fichier est vide" << "le fichier est vide";
    // Line breaks of any kind become ". ", except that a line already ending in "!" or "." and a
    // line ending in ":" are joined with a plain space.
    QTest::newRow("two lines, CR LF") << "Erreur de lecture\r\nLe fichier est vide" << "Erreur de lecture. Le fichier est vide";
    QTest::newRow("LF and CR") << "Un\nDeux\rTrois" << "Un. Deux. Trois";
    QTest::newRow("a line that ends already") << "Fini !\nSuite." << "Fini ! Suite.";
    QTest::newRow("a line that leads on") << "Causes :\nune, deux" << "Causes : une, deux";
    // Each line is trimmed and blank lines are dropped before joining, so no empty sentence
    // appears.
    QTest::newRow("blank lines and blanks dropped") << "  Un  \r\n\r\n\n  Deux " << "Un. Deux";
    QTest::newRow("empty") << "" << "";
}

void TestHelpers::enPhrases()
{
    QFETCH(QString, texte);
    QFETCH(QString, ligne);
    QCOMPARE(EnPhrases(texte), ligne);
}

// The Q_OBJECT class is declared in this .cpp, so the moc output is included here for its slots to
// link.
QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
