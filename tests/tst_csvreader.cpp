// The CSV reader: quoting, the detection of the delimiter, the encoding and the names row, rows
// of other lengths, files written by Python's csv module and by LibreOffice, and every file it
// refuses, which it refuses before a single row is handed over.
#include "CollectedTable.h"
#include "DecoupeCsv.h"
#include "LectureCsv.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering the two enums as metatypes lets them serve as QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(EncodageCsv)
Q_DECLARE_METATYPE(EnteteCsv)

namespace {

// The build-time KVL_FIXTURES macro is joined by the preprocessor to the literal, so each fixture
// name is appended to this folder path.
const QString csvFixtures = QStringLiteral(KVL_FIXTURES "/csv/");

// Encodes text as UTF-16 behind a byte-order mark, writing each QChar code unit as two bytes; a
// surrogate pair goes out as its two units in turn.
QByteArray utf16(const QString &s, bool bigEndian)
{
    // The mark comes first, FE FF for big-endian and FF FE for little-endian, so every UTF-16 row
    // below starts with a mark.
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        // Big-endian puts the high byte first: 'A' (0x0041) gives 00 41, and 41 00 in
        // little-endian.
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// The collection every fixture holds, as a category receives it.
const QStringList collection{
    QStringLiteral("Titre|Auteur|Année|Prix|Note"),
    QStringLiteral("Dune|Frank Herbert|1965|9.5|Lu \"deux fois\""),
    QStringLiteral("L'Écume des jours|Boris Vian|1947|7,2|première ligne seconde ligne"),
    QStringLiteral("Ubik, le roman|Philip K. Dick|1969||a;b|c"),
    QStringLiteral("  espaces  |€ et œ|2001|12|"),
};

} // namespace

// Drives the reader from bytes in memory, temporary files and fixture files, checking the rows a
// CollectedTable receives and the BilanCsv summary.
class TstCsvReader : public QObject
{
    Q_OBJECT

private slots:
    // Every file below is written into this folder, so a folder that could not be created would
    // leave each file test without its input.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readBytes_data();
    void readBytes();
    void anyPieces();
    void pieceBoundaries();
    void writtenByOthers_data();
    void writtenByOthers();
    void refusedBeforeAnyRow_data();
    void refusedBeforeAnyRow();
    void tooLargeAFile();
    void previewAndCount();

private:
    // Returns the path written, or an empty string when writing fails, which the reader then
    // receives as its path; with the default name each call overwrites the same file.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("lu.csv"))
    {
        const QString path = m_dir.filePath(name);
        return TestFiles::writeAll(path, bytes) ? path : QString();
    }
    // QTemporaryDir removes the folder and its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TstCsvReader::readBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // readBytes turns an empty string into 0, which leaves the delimiter to detection.
    QTest::addColumn<QString>("delimiter");   // "" detected
    QTest::addColumn<EncodageCsv>("encoding");
    QTest::addColumn<EnteteCsv>("header");
    QTest::addColumn<QStringList>("rows");
    // Written as delimiter, encoding name and names-row flag joined by '|', for example
    // ",|UTF-8|1".
    QTest::addColumn<QString>("found");       // delimiter, encoding, names row
    // multi-line cells, short rows, first, long rows, first, blank rows skipped
    QTest::addColumn<QList<qint64>>("counts");

    // Short names for the detected encoding and the detected names row, the settings most rows
    // use.
    const auto D = EncodageCsv::Detecte;
    const auto H = EnteteCsv::Detectee;
    // No multi-line field, no short or long row and no blank row.
    const QList<qint64> none{0, 0, 0, 0, 0, 0};
    // "ab"c reads as abc because text after a closing quote is kept, and a quote inside an
    // unquoted field, as in x"y, stays literal.
    QTest::newRow("quoting: delimiter, doubled quotes, text after a closing quote")
        << QByteArray("Titre,Note\r\n\"a,b\",\"il dit \"\"oui\"\"\"\r\n\"ab\"c,x\"y\r\n") << "" << D << H
        << QStringList{"Titre|Note", "a,b|il dit \"oui\"", "abc|x\"y"} << ",|UTF-8|1" << none;
    // CR LF, a lone CR and a lone LF inside quotes each become one space; the two quoted fields
    // spanning lines give the count 2.
    QTest::newRow("line breaks in quotes: one space each, cells counted")
        << QByteArray("A;B\n\"un\r\ndeux\rtrois\";\"x\ny\"\nz;\"\"\n") << "" << D << H
        << QStringList{"A|B", "un deux trois|x y", "z|"} << ";|UTF-8|1" << QList<qint64>{2, 0, 0, 0, 0, 0};
    // The header holds no comma and each data row has as many commas as semicolons, yet ';' must
    // be the delimiter found.
    QTest::newRow("semicolons with decimal commas")
        << QByteArray("Nom;Prix;Poids\nDune;9,50;1,2\nUbik;12,00;0,8\n") << "" << D << H
        << QStringList{"Nom|Prix|Poids", "Dune|9,50|1,2", "Ubik|12,00|0,8"} << ";|UTF-8|1" << none;
    // Tab is found though the second line also holds a pipe, so "1|2" stays one cell; the expected
    // rows join cells with '|', which is why it reads as three.
    QTest::newRow("tab and pipe") << QByteArray("A\tB\n1|2\t3\n") << "" << D << H << QStringList{"A|B", "1|2|3"}
                                  << "\t|UTF-8|1" << none;
    QTest::newRow("pipe") << QByteArray("A|B|C\nx|y|z\n") << "" << D << H << QStringList{"A|B|C", "x|y|z"} << "||UTF-8|1"
                          << none;
    // With no names row, names are generated as "Colonne N", the first line becomes data and the
    // flag reads 0.
    QTest::newRow("first row of values: generated names")
        << QByteArray("Dune,1965\nUbik,1969") << "" << D << H
        << QStringList{"Colonne 1|Colonne 2", "Dune|1965", "Ubik|1969"} << ",|UTF-8|0" << none;
    // A first row with the same value twice is taken as data, not names.
    QTest::newRow("repeated names are no names") << QByteArray("a,a\nb,c\n") << "" << D << H
                                                 << QStringList{"Colonne 1|Colonne 2", "a|a", "b|c"} << ",|UTF-8|0"
                                                 << none;
    // EnteteCsv::Non turns even a plausible names row into data.
    QTest::newRow("names forced off") << QByteArray("Titre,Auteur\nDune,Herbert\n") << "" << D << EnteteCsv::Non
                                      << QStringList{"Colonne 1|Colonne 2", "Titre|Auteur", "Dune|Herbert"}
                                      << ",|UTF-8|0" << none;
    // With ';' given, "2,5" stays one cell, and EnteteCsv::Oui makes the numeric first row the
    // names.
    QTest::newRow("names forced on, delimiter given")
        << QByteArray("1;2,5\n3;4\n") << ";" << D << EnteteCsv::Oui << QStringList{"1|2,5", "3|4"} << ";|UTF-8|1" << none;
    QTest::newRow("short and long rows kept, long ones get columns")
        << QByteArray("A,B,C\n1,2\n3,4,5,6\n7\n8,9,10,11,12\n") << "" << D << H
        << QStringList{"A|B|C|Colonne 4|Colonne 5", "1|2", "3|4|5|6", "7", "8|9|10|11|12"} << ",|UTF-8|1"
        << QList<qint64>{0, 2, 2, 2, 3, 0};
    // Lines with nothing on them give no row and no count, while the line "" holds one empty field
    // and counts as one blank row.
    QTest::newRow("empty lines give no row, a row of \"\" is blank") << QByteArray("A\r\n\r\n\"\"\r\n\r\nb\r\n") << "" << D << H
                                                                  << QStringList{"A", "b"} << ",|UTF-8|1"
                                                                  << QList<qint64>{0, 0, 0, 0, 0, 1};
    // Three rows of empty fields are counted: the leading one and the two before 4,5,6; the two
    // after the last entry are not, and the leading one is not taken for names.
    QTest::newRow("rows of empty fields skipped, those before an entry counted")
        << QByteArray(",,\nA,B,C\n1,2,3\n,,\n\"\",,\n4,5,6\n,,\n,,\n") << "" << D << H
        << QStringList{"A|B|C", "1|2|3", "4|5|6"} << ",|UTF-8|1" << QList<qint64>{0, 0, 0, 0, 0, 3};
    // A trailing comma with no line end still yields a last empty cell.
    QTest::newRow("last row without a line end, empty last field")
        << QByteArray("A,B\nx,") << "" << D << H << QStringList{"A|B", "x|"} << ",|UTF-8|1" << none;
    // The UTF-8 mark is dropped, so the first name reads "Titre".
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFTitre;Été\nœ;€\n") << "" << D << H
                                         << QStringList{"Titre|Été", "œ|€"} << ";|UTF-8|1" << none;
    QTest::newRow("UTF-16 LE with its mark") << utf16(QStringLiteral("Titre\tÉté\r\nœ\t€\r\n"), false) << "" << D << H
                                             << QStringList{"Titre|Été", "œ|€"} << "\t|UTF-16 LE|1" << none;
    // The quoted line break in big-endian text counts as one multi-line field.
    QTest::newRow("UTF-16 BE with its mark") << utf16(QStringLiteral("A,B\n\"x\ny\",€\n"), true) << "" << D << H
                                             << QStringList{"A|B", "x y|€"} << ",|UTF-16 BE|1"
                                             << QList<qint64>{1, 0, 0, 0, 0, 0};
    // The literal is split after \xE9 because a hex escape would otherwise swallow the following
    // 'e'; the expected rows show these single bytes as é, œ and €.
    QTest::newRow("Windows-1252") << QByteArray("Ann\xE9\x65;Prix\n\x9C;\x80\n") << "" << D << H
                                  << QStringList{"Année|Prix", "œ|€"} << ";|Windows-1252|1" << none;
    // The only non-UTF-8 byte comes after more than 70000 bytes of valid UTF-8, yet the whole file
    // is read as Windows-1252, so the first row's two-byte UTF-8 sequences come out as pairs of
    // Windows-1252 characters.
    QTest::newRow("Windows-1252 although the start is UTF-8")
        << QByteArray("Titre;Été\n") + QByteArray(70000, 'x') + QByteArray(";caf\xE9\n") << "" << D << H
        << QStringList{"Titre|Ã‰tÃ©", QString(70000, u'x') + QStringLiteral("|café")} << ";|Windows-1252|1" << none;
    // A chosen encoding is used as given; with a single column there is no delimiter to find and
    // ',' is reported.
    QTest::newRow("Windows-1252 chosen") << QByteArray("Titre\nÉté\n") << "" << EncodageCsv::Windows1252 << H
                                         << QStringList{"Titre", "Ã‰tÃ©"} << ",|Windows-1252|1" << none;
}

void TstCsvReader::readBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimiter);
    QFETCH(EncodageCsv, encoding);
    QFETCH(EnteteCsv, header);
    QFETCH(QStringList, rows);
    QFETCH(QString, found);
    QFETCH(QList<qint64>, counts);
    OptionsCsv options;
    // A given delimiter is passed as its first code unit; 0 leaves detection to the reader.
    options.delimiteur = delimiter.isEmpty() ? 0 : delimiter.at(0).unicode();
    options.encodage = encoding;
    options.entete = header;
    // Turns the reported encoding into the text used in found; any value not listed maps to an
    // empty string and fails the comparison.
    const auto names = QHash<EncodageCsv, QString>{{EncodageCsv::Utf8, "UTF-8"},
                                                   {EncodageCsv::Utf16LE, "UTF-16 LE"},
                                                   {EncodageCsv::Utf16BE, "UTF-16 BE"},
                                                   {EncodageCsv::Windows1252, "Windows-1252"}};
    // From memory and from a file alike.
    for (bool fromFile : {false, true}) {
        // A fresh sink for each pass, so the file pass cannot see rows left by the memory pass.
        CollectedTable sink;
        // The file pass writes the same bytes to the temporary folder first, so reading from
        // memory and from a file must agree.
        const BilanCsv b = fromFile ? LireCsv(write(bytes), options, sink) : LireCsvOctets(bytes, options, sink);
        QCOMPARE(b.erreur, QString());
        QCOMPARE(sink.rows, rows);
        QCOMPARE(QString(QChar(b.delimiteur)) + u'|' + names.value(b.encodage) + u'|' + QString::number(b.entete), found);
        QCOMPARE((QList<qint64>{b.champsMultilignes, b.rangsCourts, b.premierCourt, b.rangsLongs, b.premierLong,
                                b.lignesVides}),
                 counts);
        // rangs leaves out the names row, given or generated, which the sink receives first.
        QCOMPARE(b.rangs, rows.size() - 1);
    }
}

// Whatever the size of the pieces the text comes in, the rows are the same: a piece may end
// inside a CR LF, a doubled quote or a field.
void TstCsvReader::anyPieces()
{
    // The text holds doubled quotes, CR LF inside and outside quotes, a blank line, a lone CR
    // ending a row and a long quoted field, all places a piece can split.
    const QString text = QStringLiteral("A,\"B\"\"\"\r\n\"x\r\ny\",\"\"\"\"\r\n\r\nz,\"w\"v\rq,r\n\"\",\n"
                                        "\"une valeur longue, entre guillemets\",un champ sans guillemets assez long\r\n");
    // Feeds the text in pieces of the given size, then an empty piece flagged as the end, and
    // returns each row as "line:fields:cells" followed by the multi-line count.
    const auto cut = [&](qsizetype size) {
        QStringList rows;
        DecoupeCsv d(u',', false, [&](const ChampsCsv &champs, qsizetype n, qint64 ligne) {
            // ligne is the line a row starts on and n its number of fields.
            rows << QString::number(ligne) + u':' + QString::number(n) + u':' + champs.liste().join(u'|');
            return true;
        });
        // mid clips the last piece when the text length is not a multiple of size.
        for (qsizetype i = 0; i < text.size(); i += size) d.ajouter(QStringView(text).mid(i, size), false);
        // An empty view with the end flag marks the end of the input after every piece.
        d.ajouter(QStringView(), true);
        rows << QString::number(d.champsMultilignes());
        return rows;
    };
    const QStringList whole = cut(text.size());
    QCOMPARE(whole, (QStringList{"1:2:A|B\"", "2:2:x y|\"", "5:2:z|wv", "6:2:q|r", "7:2:|",
                                 "8:2:une valeur longue, entre guillemets|un champ sans guillemets assez long", "1"}));
    // Pieces of 1 to 7 characters cut inside CR LF, doubled quotes and fields, and must give the
    // same rows as one piece.
    for (qsizetype size = 1; size < 8; ++size) QCOMPARE(cut(size), whole);
}

// The file is read in pieces of a mebibyte: a character of several bytes, a CR LF and a quoted
// field cut by a piece's end read as a whole.
void TstCsvReader::pieceBoundaries()
{
    // One mebibyte, the piece size the comment above describes.
    const qsizetype piece = qsizetype(1) << 20;
    for (qsizetype shift = 0; shift < 4; ++shift) {
        QByteArray bytes("A;B\n");
        // The é starts at byte piece - 3 + shift, so shift 2 puts its first byte at the end of one
        // piece and its second at the start of the next; shifts 0, 1 and 3 put the boundary after
        // the ';', after the é and just before it.
        const qsizetype pad = piece - bytes.size() - 3 + shift;   // "é" (2 bytes) then CR LF around the boundary
        bytes += QByteArray(pad, 'x') + "\xC3\xA9;\"\r\n\"\r\n" + "z;\xE2\x82\xAC\r\n";
        CollectedTable sink;
        const BilanCsv b = LireCsv(write(bytes), OptionsCsv(), sink);
        QCOMPARE(b.erreur, QString());
        QCOMPARE(b.encodage, EncodageCsv::Utf8);
        // The names row, the long row and the z row.
        QCOMPARE(sink.rows.size(), 3);
        // The quoted CR LF reads as one space.
        QCOMPARE(sink.rows.at(1), QString(pad, u'x') + QStringLiteral("é| "));
        QCOMPARE(sink.rows.at(2), QStringLiteral("z|€"));
    }
}

void TstCsvReader::writtenByOthers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("rows");
    for (const char *f : {"python-excel.csv", "python-excel-tab.tsv", "python-unix.csv", "python-pointvirgule.csv",
                          "python-pointvirgule-cp1252.csv", "libreoffice-virgule-utf8.csv", "libreoffice-pointvirgule-utf8.csv",
                          "libreoffice-virgule-cp1252.csv", "libreoffice-pointvirgule-cp1252.csv"}) {
        const QString name = QString::fromLatin1(f);
        // The expected delimiter follows the file name: tab for "tab", ';' for "pointvirgule", ','
        // otherwise; every fixture must give the same collection.
        QTest::newRow(f) << name << (name.contains(u"tab") ? "\t" : name.contains(u"pointvirgule") ? ";" : ",") << collection;
    }
}

void TstCsvReader::writtenByOthers()
{
    QFETCH(QString, file);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, rows);
    OptionsCsv options;
    // Only the .tsv fixture gets a tab as delimiteurParDefaut.
    if (file.endsWith(u".tsv")) options.delimiteurParDefaut = u'\t';
    CollectedTable sink;
    const BilanCsv b = LireCsv(csvFixtures + file, options, sink);
    QCOMPARE(b.erreur, QString());
    QCOMPARE(QString(QChar(b.delimiteur)), delimiter);
    // Each fixture's first row must be taken as names.
    QVERIFY(b.entete);
    QCOMPARE(sink.rows, rows);
    // Each fixture holds exactly one field that spans lines.
    QCOMPARE(b.champsMultilignes, 1);
}

// A file the reader refuses names the cause and the line, and hands nothing over.
void TstCsvReader::refusedBeforeAnyRow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<EncodageCsv>("encoding");
    QTest::addColumn<QString>("cause");
    const auto D = EncodageCsv::Detecte;
    QTest::newRow("open quote") << QByteArray("A,B\n1,2\n3,\"quatre\n5,6\n7,8\n") << D
                                << "le guillemet ouvert à la ligne 3 n'est jamais fermé";
    // The length 13 is given because the literal holds a NUL, and the split after \0 keeps the 4
    // from joining the octal escape.
    QTest::newRow("NUL byte") << QByteArray("A,B\n1,2\n3,\0" "4\n", 13) << D
                              << "la ligne 3 contient un octet nul : ce n'est pas un fichier texte";
    QTest::newRow("NUL in UTF-16") << utf16(QStringLiteral("A\nB\n") + QChar(0), false) << D
                                   << "la ligne 3 contient un octet nul : ce n'est pas un fichier texte";
    QTest::newRow("not UTF-8 though chosen") << QByteArray("A\n\xC3\xA9\n\"x\ny\"\ncaf\xE9\n") << EncodageCsv::Utf8
                                             << "la ligne 5 contient des octets qui ne sont pas de l'UTF-8 : "
                                                "choisissez un autre encodage";
    // After a UTF-8 mark, a byte that is not UTF-8 is refused rather than read as another
    // encoding.
    QTest::newRow("not UTF-8 after its mark") << QByteArray("\xEF\xBB\xBF" "A\n\xFF\n") << D
                                              << "la ligne 2 contient des octets qui ne sont pas de l'UTF-8";
    // The marked UTF-16 text has an even length; the extra byte makes it odd.
    QTest::newRow("UTF-16 of an odd length") << utf16(QStringLiteral("A\nB"), false) + "x" << D
                                             << "le fichier n'est pas de l'UTF-16 : son nombre d'octets est impair";
    QTest::newRow("empty") << QByteArray() << D << "le fichier est vide";
    // Line ends alone, and a mark followed by one line end, count as an empty file.
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << D << "le fichier est vide";
    QTest::newRow("a byte-order mark and a line end") << QByteArray("\xEF\xBB\xBF\n") << D << "le fichier est vide";
    QTest::newRow("too many fields") << QByteArray("A\n") + QByteArray(DecoupeCsv::MaxChamps, ',') + "\n" << D
                                     << "la ligne 2 a plus de 100000 champs";
}

void TstCsvReader::refusedBeforeAnyRow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(EncodageCsv, encoding);
    QFETCH(QString, cause);
    OptionsCsv options;
    options.encodage = encoding;
    const QString path = write(bytes);
    CollectedTable sink;
    const BilanCsv b = LireCsv(path, options, sink);
    // Only the start is compared, so the message may go on after the cause.
    QVERIFY2(b.erreur.startsWith(cause), qPrintable(b.erreur));
    QCOMPARE(sink.rows, QStringList());
    // The refused file is left byte for byte as written.
    QCOMPARE(TestFiles::readAll(path), bytes);
}

// A file of 2 GiB or more is refused from its size alone, without reading it.
void TstCsvReader::tooLargeAFile()
{
    QFile f(m_dir.filePath(QStringLiteral("grand.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Resizing to exactly TailleMaxCsv shows that this size is already refused.
    QVERIFY(f.resize(TailleMaxCsv));   // sparse: no disk used
    f.close();
    CollectedTable sink;
    QElapsedTimer t;
    t.start();
    const BilanCsv b = LireCsv(f.fileName(), OptionsCsv(), sink);
    // The refusal gives the size in Mo.
    QCOMPARE(b.erreur, QStringLiteral("le fichier pèse 2048 Mo, et une catégorie en lit au plus 2 048"));
    QCOMPARE(sink.rows, QStringList());
    // The reader leaves the file's size as it was.
    QCOMPARE(f.size(), TailleMaxCsv);
}

// The preview reads the first rows only, as the reading would hand them over; the count checks
// the whole file and finds what the preview cannot see.
void TstCsvReader::previewAndCount()
{
    // The header's é is valid UTF-8 near the start of the file.
    QByteArray bytes("Titre;Note \xC3\xA9\n");
    // Each of the 6000 rows takes two lines because its quoted note holds a line break.
    for (int i = 1; i <= 6000; ++i) bytes += "t" + QByteArray::number(i) + ";\"n\nx\"\n";
    // These lone \xE9 bytes cannot be UTF-8, and they sit far past where the preview stops.
    bytes += "fin;\xE9t\xE9\n";   // Windows-1252 beyond the first 64 KiB
    const QString path = write(bytes);
    CollectedTable preview;
    // 20 rows are asked for, so the sink gets the names row plus 20.
    const BilanCsv p = ApercuCsv(path, OptionsCsv(), 20, preview);
    QCOMPARE(p.erreur, QString());
    QCOMPARE(preview.rows.size(), 21);
    QCOMPARE(preview.rows.at(20), QStringLiteral("t20|n x"));
    // The preview reports the encoding from what it read, which was all UTF-8.
    QCOMPARE(p.encodage, EncodageCsv::Utf8);   // all the preview saw
    QCOMPARE(preview.rows.first(), QStringLiteral("Titre|Note é"));

    // DetecterCsv reports the delimiter and the names row without a sink.
    const BilanCsv d = DetecterCsv(path, OptionsCsv());
    QCOMPARE(d.delimiteur, u';');
    QVERIFY(d.entete);

    // An empty function is passed; CompterCsv reads the whole file and meets the Windows-1252
    // bytes.
    const BilanCsv c = CompterCsv(path, OptionsCsv(), {});
    QCOMPARE(c.erreur, QString());
    QCOMPARE(c.rangs, 6002);
    QCOMPARE(c.encodage, EncodageCsv::Windows1252);
    // With a function that returns true, the count reports 0 rows.
    QCOMPARE(CompterCsv(path, OptionsCsv(), [] { return true; }).rangs, 0);

    // Appends a quote opened on a new last line.
    TestFiles::writeAll(path, bytes + "\"ouvert\n");
    QVERIFY(CompterCsv(path, OptionsCsv(), {}).erreur.contains(QStringLiteral("ligne 12003")));
}

QTEST_GUILESS_MAIN(TstCsvReader)
#include "tst_csvreader.moc"
