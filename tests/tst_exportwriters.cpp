// The export's writers without widgets: the six formats byte for byte against golden files,
// the accented-letter conversion, the pictures copied beside the page, the files' encoding, CSV
// read back by Python's csv module and tab text into the same fields, and the extension a name
// typed without one gets.
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "EntryFixtures.h"
#include "ExportFixtures.h"
#include "FullDisk.h"
#include "ExportHtml.h"
#include "ExportTexte.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "Unprivileged.h"
#include "modLang.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// Folder of the golden files, ending in a slash so a golden's name is appended straight to it;
// golden() and markupOutsideValues() compare against it and rewrite it when KVL_UPDATE_GOLDEN is
// set.
const QString kGoldens = QStringLiteral(KVL_FIXTURES "/export/");

// Three entries: accents, "œ", "É", markup characters, a separator, a picture present in the
// working folder and one missing. Entries 1 and 3 are selected.
std::unique_ptr<EntryFixtures::Category> categorieExemple(const QString &workingFolder)
{
    // Each string is one entry with its cells split at "|": the second entry's last cell and the
    // third entry's third cell are empty.
    auto c = EntryFixtures::make({"Titre", "Auteur", "Résumé", "Note"},
                                 {"Élan|Zoé|<&> \"cité\"|5", "beta|Chloé;Marc|œuvre à lire|", "Ça|Noël||12"});
    // Only couv.jpg is ever written into the working folder, by golden(); absent.jpg stays
    // missing, so the picture page must cope with a tag whose file is gone.
    c->list.setTag(1, QStringLiteral("couv.jpg"));
    c->list.setTag(2, QStringLiteral("absent.jpg"));
    c->list.setSelected(1, true);
    c->list.setSelected(3, true);
    // The tags are looked up in this folder; golden() puts couv.jpg there before calling this.
    c->kvl.setTmpFolder(workingFolder);
    return c;
}

using ExportFixtures::demande;

// The 1-based numbers of every column, 1 to n; an n below 1 gives an empty list.
QList<int> toutes(int n)
{
    QList<int> out;
    for (int k = 1; k <= n; ++k) out << k;
    return out;
}

// The file's records as Python's csv module reads them (the BOM taken as the UTF-8 signature,
// the given delimiter); an empty list when python3 cannot read it.
QList<QStringList> lireCsvPython(const QString &file, const QString &delimiter)
{
    // The script opens the file with "utf-8-sig" so a leading byte-order mark is dropped, and with
    // newline='' so csv can see line breaks inside quoted fields; strict=True makes badly quoted
    // input raise, which ends python3 with a non-zero code.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                            "    json.dump(list(csv.reader(f, delimiter=sys.argv[2], strict=True)), sys.stdout)\n"),
             file, delimiter});
    // A timeout, a missing python3 or a parse error all give an empty list, which then fails
    // readBack's size check instead of passing quietly.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    QList<QStringList> records;
    // The output is a JSON array of records, each an array of strings; one QStringList is built
    // per record.
    for (const QJsonValue &r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &f : r.toArray()) fields << f.toString();
        records << fields;
    }
    return records;
}

} // namespace

// Tests of the export writers; each _data slot fills the rows its test of the same name reads with
// QFETCH.
class TestExportWriters : public QObject
{
    Q_OBJECT
private slots:
    // One TestEnv for the whole run; every test takes fresh folders from it, so files left by one
    // row never meet another.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void entitesHtml_data();
    void entitesHtml();
    void golden_data();
    void golden();
    void markupOutsideValues_data();
    void markupOutsideValues();
    void framedText_data();
    void framedText();
    void pictures();
    void picturesCannotGoBesideThePage_data();
    void picturesCannotGoBesideThePage();
    void encoding_data();
    void encoding();
    void readBack_data();
    void readBack();
    void numberHeaderInEnglish();
    void extensionOfTheType_data();
    void extensionOfTheType();
    void unwritable();
    void causeInWords_data();
    void causeInWords();

private:
    std::unique_ptr<TestEnv> env;
};

void TestExportWriters::entitesHtml_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Small accented letters become named entities, "œ" becomes plain "oe"; capitals, "ü", "û",
    // the markup characters and "Œ" pass through untouched.
    QTest::newRow("small accents") << "àâçéèêëîïôù" << "&agrave;&acirc;&ccedil;&eacute;&egrave;&ecirc;&euml;&icirc;&iuml;&ocirc;&ugrave;";
    QTest::newRow("ligature") << "cœur, sœur" << "coeur, soeur";
    QTest::newRow("left alone") << "ÉÀÇ üû & < > \" Œ" << "ÉÀÇ üû & < > \" Œ";
    QTest::newRow("empty") << "" << "";
}

void TestExportWriters::entitesHtml()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(EntitesHtml(in), out);
}

// Six formats times three cases: 18 rows, each named "<suffix> <case>" and compared with the
// golden file "<case>.<suffix>", for example "selection.pv.csv".
void TestExportWriters::golden_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<int>>("colonnes");
    QTest::addColumn<bool>("numeroter");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("golden");

    // Pairs each format with the suffix used both in the row's name and in its golden file's name.
    const struct
    {
        FormatExport format;
        const char *ext;
    } formats[] = {{FormatExport::HtmlAvecImages, "images.htm"},
                   {FormatExport::HtmlSansImages, "table.htm"},
                   {FormatExport::TexteEncadre, "cadre.txt"},
                   {FormatExport::Csv, "csv"},
                   {FormatExport::CsvPointVirgule, "pv.csv"},
                   {FormatExport::TexteTab, "tab.txt"}};
    for (const auto &f : formats) {
        // Never saved, every column, numbered.
        QTest::addRow("%s tout", f.ext) << int(f.format) << QList<int>{1, 2, 3, 4} << true << false << QString()
                                        << QStringLiteral("tout.%1").arg(QLatin1String(f.ext));
        // Selected entries 1 and 3 keep their list numbers; column 1 left out.
        QTest::addRow("%s selection", f.ext) << int(f.format) << QList<int>{2, 3} << true << true
                                             << QStringLiteral("Mes livres.kvl")
                                             << QStringLiteral("selection.%1").arg(QLatin1String(f.ext));
        // No numbers; the last column of the framed text holds nothing.
        QTest::addRow("%s sans numero", f.ext) << int(f.format) << QList<int>{1, 3} << false << false
                                               << QStringLiteral("Mes livres.kvl")
                                               << QStringLiteral("sansnumero.%1").arg(QLatin1String(f.ext));
    }
}

void TestExportWriters::golden()
{
    QFETCH(int, format);
    QFETCH(QList<int>, colonnes);
    QFETCH(bool, numeroter);
    QFETCH(bool, selection);
    QFETCH(QString, nom);
    QFETCH(QString, golden);

    const QString work = env->newFolder();
    // The picture page finds couv.jpg in the working folder; the content only has to be bytes to
    // copy.
    QVERIFY(TestFiles::writeAll(work + "couv.jpg", "JPEG"));
    auto c = categorieExemple(work);
    // The output file has no extension, so the writer is chosen by the format alone.
    const QString out = env->newFolder() + "export";
    const DemandeExport d = demande(*c, out, colonnes, numeroter, selection, nom);
    QVERIFY(EcrireExport(FormatExport(format), d));

    const QByteArray written = TestFiles::readAll(out);
    // With KVL_UPDATE_GOLDEN set the output becomes the new golden before the comparison, so that
    // run always passes; run without it to check.
    if (qEnvironmentVariableIsSet("KVL_UPDATE_GOLDEN")) {
        QDir().mkpath(kGoldens);
        QVERIFY(TestFiles::writeAll(kGoldens + golden, written));
    }
    QCOMPARE(written, TestFiles::readAll(kGoldens + golden));
    // Only the picture page copies pictures.
    QCOMPARE(QFileInfo::exists(d.dossier + "images/couv.jpg"), format == int(FormatExport::HtmlAvecImages));
    // The export only reads the category.
    QCOMPARE(c->list.selectedCount(), 2);
    // IlFautSauver() stays false: writing the export did not mark the category as changed.
    QVERIFY(!c->kvl.IlFautSauver());
}

// Markup characters outside the cells: column titles, the category's name (title and heading),
// the anchors made of each entry's first letter and the web site line, checked byte for byte.
void TestExportWriters::markupOutsideValues_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("golden");
    QTest::newRow("pictures") << int(FormatExport::HtmlAvecImages) << QStringLiteral("balises.images.htm");
    QTest::newRow("table") << int(FormatExport::HtmlSansImages) << QStringLiteral("balises.table.htm");
}

void TestExportWriters::markupOutsideValues()
{
    QFETCH(int, format);
    QFETCH(QString, golden);
    // Titles and first cells start with "&", "\"" and "<", so the anchors built from each entry's
    // first letter must be escaped too.
    auto c = EntryFixtures::make({"<Titre>", "A&B", "\"Cote\"", "l'été"}, {"&x|y|z|w", "\"q|r|s|t", "<p|1|2|3"});
    c->kvl.setTmpFolder(env->newFolder());
    const QString out = env->newFolder() + "export";
    const DemandeExport d = demande(*c, out, toutes(4), true, false, QStringLiteral("<B&D> \"d'été\".kvl"));
    QVERIFY(EcrireExport(FormatExport(format), d));
    const QByteArray written = TestFiles::readAll(out);
    if (qEnvironmentVariableIsSet("KVL_UPDATE_GOLDEN")) QVERIFY(TestFiles::writeAll(kGoldens + golden, written));
    QCOMPARE(written, TestFiles::readAll(kGoldens + golden));
    // None of these raw texts may appear anywhere in the file: titles, the category's name and the
    // quoted title must all come out escaped.
    for (const char *raw : {"<Titre>", "A&B", "<B&D>", "\"Cote\""}) QVERIFY2(!written.contains(raw), raw);
}

void TestExportWriters::framedText_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("lines");   // the lines after the banner and its empty line

    QStringList dix, dixLignes;
    for (int i = 1; i <= 10; ++i) dix << QString::number(i);
    // Ten entries make the numbers two wide: "- 1 :1" lines up with "-10 :10". The last expected
    // line is the empty line that follows the entries.
    QTest::newRow("ten entries align their numbers; a lone column is not padded")
        << QStringList{"N"} << dix << QList<int>{1} << QList<int>{}
        << QStringList{"- 1 :1", "- 2 :2", "- 3 :3", "- 4 :4", "- 5 :5", "- 6 :6", "- 7 :7", "- 8 :8", "- 9 :9",
                       "-10 :10", ""};
    // Column A is as wide as its longest value "yy" (2) plus two spaces, so "x" takes three spaces
    // before "long"; column C is empty everywhere, so B is last and gets no padding.
    QTest::newRow("empty last column adds nothing, the one before is not padded")
        << QStringList{"A", "B", "C"} << QStringList{"x|long|", "yy|b|"} << QList<int>{1, 2, 3} << QList<int>{}
        << QStringList{"-1 :x   long", "-2 :yy  b", ""};
    // Only entry 1 is exported, yet column A's width comes from "longue valeur" in entry 2: 13
    // characters plus two spaces leave 14 spaces after "a".
    QTest::newRow("widths come from every entry")
        << QStringList{"A", "B"} << QStringList{"a|un", "longue valeur|deux"} << QList<int>{1, 2} << QList<int>{1}
        << QStringList{"-1 :a" + QString(14, u' ') + "un", ""};

    QStringList douze, ligne;
    // The comma makes both appends happen in each pass: titles C1 to C12 and values v1 to v12.
    for (int k = 1; k <= 12; ++k) douze << QStringLiteral("C%1").arg(k), ligne << QStringLiteral("v%1").arg(k);
    // Eleven values come out, each followed by two spaces, the eleventh too; the twelfth column is
    // named in a note after an empty line.
    QTest::newRow("twelve columns: eleven written, the twelfth named")
        << douze << QStringList{ligne.join(u'|')} << toutes(12) << QList<int>{}
        << QStringList{"-1 :v1  v2  v3  v4  v5  v6  v7  v8  v9  v10  v11  ", "", "(1 colonne(s) non exportée(s) : C12)"};
}

void TestExportWriters::framedText()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, chosen);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, lines);

    auto c = EntryFixtures::make(columns, rows);
    for (int i : selected) c->list.setSelected(i, true);
    const QString out = env->newFolder() + "cadre.txt";
    // Always numbered; only selected entries when the row selects any.
    QVERIFY(EcrireExport(FormatExport::TexteEncadre, demande(*c, out, chosen, true, !selected.isEmpty())));
    // After the banner and its empty line; the file ends with a line end.
    QStringList written = TextCodec::decode(TestFiles::readAll(out)).split(QStringLiteral("\r\n")).mid(5);
    // The file ends in "\r\n", so the split leaves an empty last piece.
    QCOMPARE(written.takeLast(), QString());
    QCOMPARE(written, lines);
}

void TestExportWriters::pictures()
{
    const QString work = env->newFolder();
    const QString images = env->newFolder("pictures") + "images/";
    QDir().mkpath(images);
    for (const char *name : {"same.jpg", "other.jpg", "twice.jpg", "new é.jpg"})
        QVERIFY(TestFiles::writeAll(work + name, QByteArray("picture ") + name));
    // images/ already holds a same.jpg with the same bytes as the working copy, an other.jpg with
    // different bytes, and both twice.jpg and 0twice.jpg, so each naming case is met.
    QVERIFY(TestFiles::writeAll(images + "same.jpg", "picture same.jpg"));
    QVERIFY(TestFiles::writeAll(images + "other.jpg", "an earlier export's picture"));
    QVERIFY(TestFiles::writeAll(images + "twice.jpg", "first"));
    QVERIFY(TestFiles::writeAll(images + "0twice.jpg", "second"));
    // A link that leads nowhere is a taken name too: the copy must not write through it.
    const QString outside = env->root() + "outside.jpg";
    // A dangling link to a file outside the folders; writing through it would create outside.jpg,
    // which the test checks never appears.
    QVERIFY(QFile::link(outside, images + "link.jpg"));
    QVERIFY(TestFiles::writeAll(work + "link.jpg", "picture link.jpg"));

    auto c = EntryFixtures::make({"Titre"}, {"a", "b", "c", "d", "e", "f", "g"});
    const QStringList tags{"same.jpg", "other.jpg", "twice.jpg", "new é.jpg", "../escape.jpg", "gone.jpg", "link.jpg"};
    for (int i = 0; i < tags.size(); ++i) c->list.setTag(i + 1, tags[i]);
    c->kvl.setTmpFolder(work);
    // A file one level above, reachable by the tag "../escape.jpg"; it must not be copied beside
    // the page under that path.
    QVERIFY(TestFiles::writeAll(env->root() + "escape.jpg", "outside the working folder"));

    // chopped(7) removes "images/", so the page sits in the folder that holds images/.
    const QString page = images.chopped(7) + "page.htm";
    QVERIFY(EcrireExport(FormatExport::HtmlAvecImages, demande(*c, page, {1}, false, false)));

    QStringList srcs;
    // Takes each src value: it starts 10 characters in, after "<img src=\"", and runs to the next
    // quote.
    for (const QByteArray &line : TestFiles::readAll(page).split('\n'))
        if (line.startsWith("<img src=\"")) srcs << QString::fromLatin1(line.mid(10, line.indexOf('"', 10) - 10));
    // same.jpg is reused since its bytes match; other.jpg differs so the copy becomes 0other.jpg;
    // twice.jpg and 0twice.jpg are taken so 1twice.jpg; the space, "é" and "/" are percent-encoded
    // in the link only; gone.jpg is still linked.
    QCOMPARE(srcs, QStringList({"images/same.jpg", "images/0other.jpg", "images/1twice.jpg", "images/new%20%C3%A9.jpg",
                                "images/..%2Fescape.jpg", "images/gone.jpg", "images/0link.jpg"}));
    QCOMPARE(TestFiles::readAll(images + "other.jpg"), QByteArray("an earlier export's picture"));
    QCOMPARE(TestFiles::readAll(images + "0other.jpg"), QByteArray("picture other.jpg"));
    QCOMPARE(TestFiles::readAll(images + "twice.jpg"), QByteArray("first"));
    QCOMPARE(TestFiles::readAll(images + "0twice.jpg"), QByteArray("second"));
    QCOMPARE(TestFiles::readAll(images + "1twice.jpg"), QByteArray("picture twice.jpg"));
    QCOMPARE(TestFiles::readAll(images + "new é.jpg"), QByteArray("picture new é.jpg"));
    QVERIFY(!QFileInfo::exists(outside));
    QVERIFY(!QFileInfo::exists(images.chopped(7) + "escape.jpg"));
    // Nine names: same, other, 0other, twice, 0twice, 1twice, "new é", the dangling link.jpg and
    // 0link.
    QCOMPARE(QDir(images).entryList(QDir::Files | QDir::System).size(), 9);

    // Exported again: every copy is found again, nothing new appears.
    QVERIFY(EcrireExport(FormatExport::HtmlAvecImages, demande(*c, page, {1}, false, false)));
    QCOMPARE(QDir(images).entryList(QDir::Files | QDir::System).size(), 9);
}

// The picture page fails, saying why, when its pictures cannot be put beside it: no page is
// written, and what it copied (images/ too, when it made it) is taken away again.
void TestExportWriters::picturesCannotGoBesideThePage_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("error");
    QTest::newRow("a file named images")
        << "file" << QStringLiteral("Impossible de créer le dossier « images » : un fichier de ce nom existe déjà");
    QTest::newRow("no right to write into images/")
        << "folder" << QStringLiteral("Impossible de copier l'image « a.jpg » dans le dossier « images » : "
                                      "vous n'avez pas le droit d'écrire à cet endroit");
    QTest::newRow("the second picture cannot be read")
        << "picture" << QStringLiteral("Impossible de copier l'image « b.jpg » dans le dossier « images » : "
                                       "vous n'avez pas le droit de lire ce fichier");
}

void TestExportWriters::picturesCannotGoBesideThePage()
{
    QFETCH(QString, blocked);
    QFETCH(QString, error);
    const QString work = env->newFolder();
    const QString out = env->newFolder();
    QVERIFY(TestFiles::writeAll(work + "a.jpg", "AAA") && TestFiles::writeAll(work + "b.jpg", "BBB"));
    auto c = EntryFixtures::make({"Titre"}, {"a", "b"});
    c->list.setTag(1, QStringLiteral("a.jpg"));
    c->list.setTag(2, QStringLiteral("b.jpg"));
    c->kvl.setTmpFolder(work);
    if (blocked == "file") QVERIFY(TestFiles::writeAll(out + "images", "not a folder"));
    if (blocked == "folder") {
        QVERIFY(QDir().mkpath(out + "images") && TestFiles::writeAll(out + "images/old.jpg", "old"));
        // Read and enter only: the writer can see images/ but cannot copy into it.
        QVERIFY(QFile::setPermissions(out + "images", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // No rights at all on b.jpg: a.jpg is copied first, then b.jpg fails, so the copy already made
    // must be taken away.
    if (blocked == "picture") QVERIFY(QFile::setPermissions(work + "b.jpg", QFileDevice::Permissions()));
    const DemandeExport d = demande(*c, out + "liste.htm", {1}, false, false);
    // The run returns 0 when the export fails with the expected words, 1 when it succeeds, 2 when
    // it fails with other words.
    const int told = Unprivileged::run({work, out}, [&] {
        QString why;
        if (EcrireExport(FormatExport::HtmlAvecImages, d, &why)) return 1;
        return why == error ? 0 : 2;
    });
    QCOMPARE(told, 0);
    // Gives images/ its write right back so its contents can be removed afterwards.
    QFile::setPermissions(out + "images", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList left = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // In the picture case images/ did not exist before, so the export removes it with a.jpg's
    // copy; otherwise the blocking file or folder is left as it was.
    QCOMPARE(left, blocked == "picture" ? QStringList() : QStringList{"images"});
    if (blocked == "file") QCOMPARE(TestFiles::readAll(out + "images"), QByteArray("not a folder"));
    if (blocked == "folder") QCOMPARE(QDir(out + "images").entryList(QDir::Files), QStringList{"old.jpg"});
}

void TestExportWriters::encoding_data()
{
    QTest::addColumn<int>("format");
    // In "é ł €", "é" and "€" are in Windows-1252 but "ł" is not, and "€" is outside Latin-1, so
    // each format's encoding shows.
    QTest::addColumn<QByteArray>("expected");   // how the value "é ł €" is written, as bytes
    // The picture page is Windows-1252 ("€" is 0x80) and says so; the table page, which names no
    // character set, holds ASCII alone.
    QTest::newRow("picture page") << int(FormatExport::HtmlAvecImages)
                                  << QByteArray("<p><u>T: </u> &eacute; &#322; \x80</p>");
    // Every character beyond ASCII becomes a numeric reference: é is 233, ł 322, € 8364.
    QTest::newRow("table page") << int(FormatExport::HtmlSansImages)
                                << QByteArray("   <TD>&#233; &#322; &#8364;</TD>\r\n");
    // The text formats are UTF-8 whatever they hold, CSV with the byte-order mark first.
    QTest::newRow("framed text") << int(FormatExport::TexteEncadre)
                                 << QByteArray("\r\n- \xc3\xa9 \xc5\x82 \xe2\x82\xac\r\n");
    QTest::newRow("csv") << int(FormatExport::Csv) << QByteArray("\xef\xbb\xbfT\r\n\xc3\xa9 \xc5\x82 \xe2\x82\xac\r\n");
    QTest::newRow("csv, semicolons") << int(FormatExport::CsvPointVirgule)
                                     << QByteArray("\xef\xbb\xbfT\r\n\xc3\xa9 \xc5\x82 \xe2\x82\xac\r\n");
    QTest::newRow("tab text") << int(FormatExport::TexteTab) << QByteArray("T\r\n\xc3\xa9 \xc5\x82 \xe2\x82\xac\r\n");
}

void TestExportWriters::encoding()
{
    QFETCH(int, format);
    QFETCH(QByteArray, expected);
    auto c = EntryFixtures::make({"T"}, {"é ł €"});
    c->kvl.setTmpFolder(env->newFolder());
    const QString out = env->newFolder() + "out";
    QVERIFY(EcrireExport(FormatExport(format), demande(*c, out, {1}, false, false)));
    const QByteArray bytes = TestFiles::readAll(out);
    QVERIFY2(bytes.contains(expected), bytes.constData());
    // No character was swapped for a question mark while encoding.
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(bytes.startsWith("\xef\xbb\xbf"), format == int(FormatExport::Csv) || format == int(FormatExport::CsvPointVirgule));
    // A text the old code page could hold is UTF-8 too: one file never comes out in two encodings.
    if (format >= int(FormatExport::TexteEncadre)) {
        auto latin = EntryFixtures::make({"T"}, {"Noël"});
        // Writes over the same out file with a text Latin-1 could hold; "ë" must still be the
        // UTF-8 pair C3 AB.
        QVERIFY(EcrireExport(FormatExport(format), demande(*latin, out, {1}, false, false)));
        QVERIFY(TestFiles::readAll(out).contains("No\xc3\xabl"));
    }
    if (format == int(FormatExport::HtmlAvecImages))
        QVERIFY(bytes.contains("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\" />"));
    if (format == int(FormatExport::HtmlSansImages))
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; }));
}

void TestExportWriters::readBack_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("separateur");
    QTest::newRow("commas") << int(FormatExport::Csv) << ",";
    QTest::newRow("semicolons") << int(FormatExport::CsvPointVirgule) << ";";
}

// Every value comes back whole in its own field, and every record, the header's included, has
// as many fields as the others.
void TestExportWriters::readBack()
{
    QFETCH(int, format);
    QFETCH(QString, separateur);
    // Each value meets a quoting case: either separator, doubled quotes, CRLF and lone LF inside a
    // field, a tab, an empty field, a plain field, and a mix.
    const QStringList values{"a;b", "a,b", "dit \"oui\"", "ligne 1\r\nligne 2", "seule\nLF", "tab\there", "", "simple",
                             "Zoé, 1,5 €"};
    // The titles hold both separators, so the header row's quoting is checked too.
    auto c = EntryFixtures::make({"Nom;court", "Valeur, unité"}, {});
    // The second cell is the value plus "!", so even the empty value's entry has a non-empty
    // field.
    for (const QString &v : values) c->list.setCells(c->list.addEntry(), {v, v + u'!'});
    const QString folder = env->newFolder();

    QVERIFY(EcrireExport(FormatExport(format), demande(*c, folder + "x.csv", {1, 2}, true, false)));
    const QList<QStringList> csv = lireCsvPython(folder + "x.csv", separateur);
    QCOMPARE(csv.size(), values.size() + 1);
    // "N°" is the numbering column's title in the default language.
    QCOMPARE(csv.at(0), QStringList({"N°", "Nom;court", "Valeur, unité"}));
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(csv.at(i + 1), QStringList({QString::number(i + 1), values[i], values[i] + u'!'}));
    // Only what needs it is quoted: a plain field is written as it is.
    const QString texte = TextCodec::decode(TestFiles::readAll(folder + "x.csv"));
    // Entry 8 holds "simple": it is written bare, separator and all, as "8;simple;simple!" in the
    // semicolon row.
    QVERIFY(texte.contains(QStringLiteral("\r\n8%1simple%1simple!\r\n").arg(separateur)));

    QVERIFY(EcrireExport(FormatExport::TexteTab, demande(*c, folder + "x.txt", {1, 2}, false, false)));
    const QStringList tab = TextCodec::decode(TestFiles::readAll(folder + "x.txt")).split(QStringLiteral("\r\n"));
    // A header, one line per entry, and the empty piece after the last "\r\n".
    QCOMPARE(tab.size(), values.size() + 2);
    QCOMPARE(tab.at(0), QStringLiteral("Nom;court\tValeur, unité"));
    for (int i = 0; i < values.size(); ++i) {
        QString v = values[i];
        // Tab text keeps an entry on one line: CRLF becomes two spaces, a lone LF or a tab one
        // space, so "ligne 1\r\nligne 2" reads "ligne 1  ligne 2".
        v.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(u'\n', u' ').replace(u'\t', u' ');
        QCOMPARE(tab.at(i + 1).split(u'\t'), QStringList({v, v + u'!'}));
    }
}

// The numbering column's header is the language's: "No." in English, in every format that has one.
void TestExportWriters::numberHeaderInEnglish()
{
    auto c = EntryFixtures::make({"Titre"}, {"Dune"});
    const QString folder = env->newFolder();
    // All three exports run in English and their results are kept, so the language is reset before
    // any check can return early.
    setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    const bool csv = EcrireExport(FormatExport::Csv, demande(*c, folder + "en.csv", {1}, true, false));
    const bool tab = EcrireExport(FormatExport::TexteTab, demande(*c, folder + "en.txt", {1}, true, false));
    const bool html = EcrireExport(FormatExport::HtmlSansImages, demande(*c, folder + "en.htm", {1}, true, false));
    setFichierLangue(QString());
    QVERIFY(csv && tab && html);
    QVERIFY(TestFiles::readAll(folder + "en.csv").startsWith("\xef\xbb\xbfNo.,Titre\r\n"));
    QVERIFY(TestFiles::readAll(folder + "en.txt").startsWith("No.\tTitre\r\n"));
    QVERIFY(TestFiles::readAll(folder + "en.htm").contains("<TD><B>No.</B></TD>"));
}

void TestExportWriters::extensionOfTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    const QString d = QStringLiteral("/home/u/Exports/");
    QTest::newRow("picture page") << int(FormatExport::HtmlAvecImages) << d + "livres" << d + "livres.htm";
    QTest::newRow("table page") << int(FormatExport::HtmlSansImages) << d + "livres" << d + "livres.htm";
    QTest::newRow("framed text") << int(FormatExport::TexteEncadre) << d + "livres" << d + "livres.txt";
    QTest::newRow("csv") << int(FormatExport::Csv) << d + "livres" << d + "livres.csv";
    QTest::newRow("csv, semicolons") << int(FormatExport::CsvPointVirgule) << d + "livres" << d + "livres.csv";
    QTest::newRow("tab text") << int(FormatExport::TexteTab) << d + "livres" << d + "livres.txt";
    QTest::newRow("a plug-in's type") << PremierFormatPlugin << d + "livres" << d + "livres.xlsx";
    QTest::newRow("typed with its own") << int(FormatExport::Csv) << d + "livres.dat" << d + "livres.dat";
    QTest::newRow("a dot in the folder only") << int(FormatExport::Csv) << "/home/u/v1.2/livres" << "/home/u/v1.2/livres.csv";
    // The second type, named "every file" by the row, adds no extension.
    QTest::newRow("every file") << 1 << d + "livres" << d + "livres";
    // A type past the filter's last entry leaves the name as typed.
    QTest::newRow("past the list") << PremierFormatPlugin + 1 << d + "livres" << d + "livres";
}

void TestExportWriters::extensionOfTheType()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The filter lists description and pattern pairs; the appended xlsx pair is the one
    // PremierFormatPlugin selects.
    const QString filtre = FiltreExport() + QStringLiteral("|Excel Files (*.xlsx)|*.xlsx");
    QCOMPARE(AvecExtension(typed, ExtensionDuType(filtre, type)), written);
}

void TestExportWriters::unwritable()
{
    auto c = EntryFixtures::make({"T"}, {"a"});
    const QString folder = env->newFolder();
    QString error;
    // The folder "absent" does not exist; the error still names the file.
    QVERIFY(!EcrireExport(FormatExport::Csv, demande(*c, folder + "absent/x.csv", {1}, false, false), &error));
    QVERIFY(error.contains(QStringLiteral("x.csv")));
    // A folder in the way of the file: nothing replaced, the reason given.
    QVERIFY(QDir().mkpath(folder + "dossier.csv"));
    // A folder stands where the file should go; it must stay a folder.
    QVERIFY(!EcrireExport(FormatExport::Csv, demande(*c, folder + "dossier.csv", {1}, false, false), &error));
    QVERIFY(QFileInfo(folder + "dossier.csv").isDir());
    QVERIFY(error.contains(QStringLiteral("dossier.csv")));
}

// A failed export says why in the user's words, never in the system's English: a disk that
// fills up half-way, a folder the user may not write into.
void TestExportWriters::causeInWords_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("CSV, full disk") << int(FormatExport::Csv) << true;
    QTest::newRow("framed text, full disk") << int(FormatExport::TexteEncadre) << true;
    QTest::newRow("tab text, no right to write") << int(FormatExport::TexteTab) << false;
}

void TestExportWriters::causeInWords()
{
    QFETCH(int, format);
    QFETCH(bool, fullDisk);
    // Enough text for several blocks: the disk fills up in the middle of the file.
    QStringList rows;
    // About 3000 times 300 characters, far more than the 64 * 1024 given to fill().
    for (int i = 0; i < 3000; ++i) rows << QStringLiteral("entrée %1|%2").arg(i).arg(QString(300, u'x'));
    auto c = EntryFixtures::make({"Titre", "Texte"}, rows);
    const QString folder = env->newFolder();
    const QString out = folder + "sortie.txt";
    QString error;
    if (fullDisk) {
        FullDisk disk(folder);
        QVERIFY(disk.fill(64 * 1024));
        const bool written = EcrireExport(FormatExport(format), demande(*c, out, {1, 2}, false, false), &error);
        // The expected wording depends on disk.mounted(), read while the disk is still filled.
        const QString cause = disk.mounted() ? "le disque est plein" : "le fichier dépasse la taille permise";
        // Released before the checks, which could return early and leave the disk full.
        disk.release();
        QVERIFY(!written);
        QCOMPARE(error, QStringLiteral("Impossible d'écrire « sortie.txt » : écriture interrompue : ") + cause);
        // A failed write leaves no partial file behind.
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    // Nobody may write into the folder; the export runs through Unprivileged::run so the missing
    // right takes effect.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther));
    const int told = Unprivileged::run({folder}, [&] {
        QString why;
        if (EcrireExport(FormatExport(format), demande(*c, out, {1, 2}, false, false), &why)) return 1;
        return why == QStringLiteral("Impossible d'écrire « sortie.txt » : vous n'avez pas le droit d'écrire à cet endroit")
                   ? 0
                   : 2;
    });
    QCOMPARE(told, 0);
}

// Runs without widgets: these writers need no GUI application.
QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_exportwriters.moc"
