// Texts that belong to a category's shape, without widgets: the comment file's bytes, and the
// pre-recorded texts with their clipboard text and the paste through a column mapping.
#include "Commentaires.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextesPreenregistres.h"

#include <QtTest>

namespace TP = TextesPreenregistres;

class TestShapeTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void commentBytes_data();
    void commentBytes();
    void commentReading();
    void commentNotOverwritten();
    void tagTexts();
    void copyText();
    void pastedLines_data();
    void pastedLines();
    void lineParts();
    void paste_data();
    void paste();

private:
    std::unique_ptr<TestEnv> env;
};

// Each row pairs a text as the text box holds it with the exact bytes expected on disk. Line feeds
// become CR LF, and no line break is added beyond what the text already has, except that an empty
// text is written as one CR LF.
void TestShapeTexts::commentBytes_data()
{
    QTest::addColumn<QString>("text");   // as the text box holds it
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty is one empty line") << "" << QByteArray("\r\n");
    QTest::newRow("no final line break added") << "Notes\nsur deux lignes" << QByteArray("Notes\r\nsur deux lignes");
    QTest::newRow("final line break kept") << "Notes\n" << QByteArray("Notes\r\n");
    QTest::newRow("only a line break") << "\n" << QByteArray("\r\n");
    QTest::newRow("accents, euro, oe in the ANSI code page") << "été 5 € œuvre" << QByteArray("\xE9t\xE9 5 \x80 \x9Cuvre");
    QTest::newRow("beyond the code page: UTF-8") << "Ω" << QByteArray("\xCE\xA9");
}

void TestShapeTexts::commentBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Fichier builds the comment file's path from a folder, and the next check pins the file name
    // it uses.
    const QString path = Commentaires::Fichier(env->newFolder());
    QVERIFY(path.endsWith(QStringLiteral("/Korvalo.txt")));
    // The third argument, true, lets Ecrire replace an existing file; commentNotOverwritten shows
    // that false refuses one.
    QVERIFY(Commentaires::Ecrire(path, text, true));
    QCOMPARE(TestFiles::readAll(path), bytes);
    // Read back, the text box shows the same text, except an empty comment's one line break.
    QCOMPARE(Commentaires::Lire(path), text.isEmpty() ? QStringLiteral("\n") : text);
}

// Lire returns an empty string both for a missing file and for a zero-byte file, so the result
// cannot tell them apart. CR LF, a lone CR and a lone LF all come back as LF.
void TestShapeTexts::commentReading()
{
    const QString folder = env->newFolder();
    QCOMPARE(Commentaires::Lire(folder + "missing.txt"), QString());
    QVERIFY(TestFiles::writeAll(folder + "zero.txt", QByteArray()));
    QCOMPARE(Commentaires::Lire(folder + "zero.txt"), QString());
    QVERIFY(TestFiles::writeAll(folder + "mixed.txt", "a\r\nb\rc\nd"));
    QCOMPARE(Commentaires::Lire(folder + "mixed.txt"), QStringLiteral("a\nb\nc\nd"));
}

// With overwrite false, Ecrire must fail on an existing file, name that file in the error text and
// leave the old bytes as they were.
void TestShapeTexts::commentNotOverwritten()
{
    const QString path = env->newFolder() + "Korvalo.txt";
    QVERIFY(TestFiles::writeAll(path, "old"));
    QString error;
    QVERIFY(!Commentaires::Ecrire(path, QStringLiteral("new"), false, &error));
    QVERIFY(error.contains(QStringLiteral("Korvalo.txt")));
    QCOMPARE(TestFiles::readAll(path), QByteArray("old"));
}

// A tag's pre-recorded texts are stored as one string joined by "|". An empty string gives no
// texts, "a||b" keeps the empty middle text, and Ajouter onto an empty store adds no separator.
void TestShapeTexts::tagTexts()
{
    QCOMPARE(TP::Textes(QString()), QStringList());
    QCOMPARE(TP::Textes(QStringLiteral("a||b")), (QStringList{"a", "", "b"}));
    QCOMPARE(TP::Ajouter(QString(), QStringLiteral("x")), QStringLiteral("x"));
    // A text holding "|" reads back as two texts.
    QCOMPARE(TP::Textes(TP::Ajouter(QStringLiteral("a"), QStringLiteral("b|c"))), (QStringList{"a", "b", "c"}));
    // ListeSuppression quotes each name and follows every one, the last included, with ", ".
    QCOMPARE(TP::ListeSuppression({"un", "deux"}), QStringLiteral("\"un\", \"deux\", "));
}

// TexteCopie writes the marker line, then one "name TAB texts" line per selected column, each
// ending in CR LF. The bool list selects columns by position, and a column with no texts still
// gives its line with nothing after the tab.
void TestShapeTexts::copyText()
{
    const QList<TP::Colonne> columns{{"Genre", "Rock|Jazz"}, {"Note", ""}, {"Année", "1999"}};
    QCOMPARE(TP::TexteCopie(columns, {true, true, false}),
             QStringLiteral("[Korvalo-TxtPRE]\r\nGenre\tRock|Jazz\r\nNote\t\r\n"));
    QCOMPARE(TP::TexteCopie(columns, {false, false, true}), QStringLiteral("[Korvalo-TxtPRE]\r\nAnnée\t1999\r\n"));
}

// LignesCollees accepts the clipboard only when its first line is exactly the marker, so a
// trailing space or the entries marker is refused. Accepted text splits on CR LF or LF alone, and
// the empty piece after a final break is dropped.
void TestShapeTexts::pastedLines_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("as copied") << "[Korvalo-TxtPRE]\r\nA\ta|b\r\nB\t\r\n" << true << QStringList{"A\ta|b", "B\t"};
    QTest::newRow("no final line break loses no line") << "[Korvalo-TxtPRE]\r\nA\ta\r\nB\tb" << true
                                                      << QStringList{"A\ta", "B\tb"};
    QTest::newRow("marker alone") << "[Korvalo-TxtPRE]\r\n" << true << QStringList{};
    QTest::newRow("line feeds alone") << "[Korvalo-TxtPRE]\nA\ta\n" << true << QStringList{"A\ta"};
    QTest::newRow("copied entries") << "[Korvalo]\r\nA\t/tmp/\r\n" << false << QStringList{};
    QTest::newRow("marker not alone on its line") << "[Korvalo-TxtPRE] \r\nA\ta\r\n" << false << QStringList{};
    QTest::newRow("empty") << "" << false << QStringList{};
}

void TestShapeTexts::pastedLines()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, accepted);
    QFETCH(QStringList, lines);
    // got starts empty, so a refused clipboard is also checked to leave the output list empty.
    QStringList got;
    QCOMPARE(TP::LignesCollees(clipboard, &got), accepted);
    QCOMPARE(got, lines);
}

// A line splits at its tab into the name before it and the texts after it; with no tab the texts
// are empty.
void TestShapeTexts::lineParts()
{
    QCOMPARE(TP::NomDeLigne(QStringLiteral("Genre\tRock|Jazz")), QStringLiteral("Genre"));
    QCOMPARE(TP::TagDeLigne(QStringLiteral("Genre\tRock|Jazz")), QStringLiteral("Rock|Jazz"));
    QCOMPARE(TP::TagDeLigne(QStringLiteral("Genre")), QString());
}

// A label "(n)Name" points at copied line n, counted from 1, and "<vide>" pastes nothing on its
// row. Row i of departs goes to tab i, and pasted texts are appended after existing ones with "|".
// "B\t" pastes one empty text, so "x" becomes "x|".
void TestShapeTexts::paste_data()
{
    // Copied lines "A\ta1|a2" and "B\t" (a column without texts).
    QTest::addColumn<QStringList>("tags");      // the destination tabs' tags before
    QTest::addColumn<QStringList>("departs");   // the source labels as the user left them
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changed");
    QTest::newRow("as offered, third row empty")
        << QStringList{"", "", "z"} << QStringList{"(1)A", "(2)B", "<vide>"} << QStringList{"a1|a2", "", "z"} << true;
    QTest::newRow("appended after existing texts, duplicates kept")
        << QStringList{"a1", ""} << QStringList{"(1)A", "(2)B"} << QStringList{"a1|a1|a2", ""} << true;
    QTest::newRow("no texts onto texts appends an empty one")
        << QStringList{"x"} << QStringList{"(2)B", "(1)A"} << QStringList{"x|"} << true;
    QTest::newRow("source moved below the copied rows is honoured")
        << QStringList{"", "", "z"} << QStringList{"<vide>", "(2)B", "(1)A"} << QStringList{"", "", "z|a1|a2"} << true;
    // There is only one tab. Row 0 pastes B's empty text onto an empty tag, which stays "", and
    // row 1's A has no tab, so nothing changes and Coller returns false.
    QTest::newRow("fewer tabs: the extra rows are lost")
        << QStringList{""} << QStringList{"(2)B", "(1)A"} << QStringList{""} << false;
    // "(7)Q" names no copied line, so tab 0 is left alone while row 1 still pastes A.
    QTest::newRow("a label naming no copied line")
        << QStringList{"", ""} << QStringList{"(7)Q", "(1)A"} << QStringList{"", "a1|a2"} << true;
}

// Coller edits tags in place and returns whether any tab's tag changed.
void TestShapeTexts::paste()
{
    QFETCH(QStringList, tags);
    QFETCH(QStringList, departs);
    QFETCH(QStringList, expected);
    QFETCH(bool, changed);
    QCOMPARE(TP::Coller(tags, {"A\ta1|a2", "B\t"}, departs), changed);
    QCOMPARE(tags, expected);
}

QTEST_GUILESS_MAIN(TestShapeTexts)
#include "tst_shapetexts.moc"
