// The .xls reader: workbooks saved by a spreadsheet program (formulas with their cached
// results, 1904 dates, texts carried on across records), an Excel 5 workbook in a compound
// document's mini stream, and damaged files, each ending with a cause and the rows read so far.
#include "CollectedTable.h"
#include "LectureClasseur.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

const QString sheets = QStringLiteral(KVL_FIXTURES "/sheets/");

struct Read
{
    QString cause;
    QStringList rows;
    MiseEnTableau::Etat etat;
};

Read read(const QString &path)
{
    CollectedTable sink;
    MiseEnTableau table(sink);
    const QString cause = LireClasseur(path, table);
    return {cause, sink.rows, table.etat()};
}

quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The allocation-table slot of the first sector of the "Workbook" stream (512-byte sectors,
// first table sector and directory as the header gives them).
qsizetype workbookFatSlot(const QByteArray &file)
{
    const qsizetype dir = (qsizetype(u32(file, 0x30)) + 1) * 512;
    const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    for (qsizetype e = dir; e + 128 <= dir + 512; e += 128)
        if (file.mid(e, 16) == name) return (qsizetype(u32(file, 0x4C)) + 1) * 512 + qsizetype(u32(file, e + 116)) * 4;
    return -1;
}

} // namespace

class TstXlsReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameTextsAsXlsx_data();
    void sameTextsAsXlsx();
    void damaged_data();
    void damaged();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TstXlsReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray table = TestFiles::readAll(sheets + "table.xls");
    const qsizetype slot = workbookFatSlot(table);
    QVERIFY(slot > 0);
    QByteArray cycle = table;
    qToLittleEndian<quint32>(quint32((slot % 512) / 4), cycle.data() + slot);
    QVERIFY(TestFiles::writeAll(path("boucle.xls"), cycle));
    QByteArray outside = table;
    qToLittleEndian<quint32>(0x00FFFFFF, outside.data() + slot);
    QVERIFY(TestFiles::writeAll(path("horsfichier.xls"), outside));
    QByteArray directory = table;
    qToLittleEndian<quint32>(0x7FFFFFFF, directory.data() + 0x30);
    QVERIFY(TestFiles::writeAll(path("repertoire.xls"), directory));
    QVERIFY(TestFiles::writeAll(path("tronque.xls"), table.left(table.size() - 512)));

    // The first shared text ("Nom", 3 characters) claims 32767.
    QByteArray sst = TestFiles::readAll(sheets + "formules.xls");
    const qsizetype nom = sst.indexOf(QByteArray("\x03\x00\x00Nom", 6));
    QVERIFY(nom > 0);
    sst[nom] = '\xFF';
    sst[nom + 1] = '\x7F';
    QVERIFY(TestFiles::writeAll(path("sst.xls"), sst));

    // The Excel 5 workbook: its stream cut just before the text result of the formula in A3,
    // and its DATEMODE record turned into a password record.
    const QByteArray biff5 = TestFiles::readAll(sheets + "biff5.xls");
    const qsizetype streamStart = 4 * 512, sizeField = 512 * 2 + 128 + 120;
    QCOMPARE(QByteArray(biff5.constData() + 512 * 2 + 128, 8), QByteArray("B\0o\0o\0k\0", 8));
    QByteArray cut = biff5;
    const qsizetype string = biff5.indexOf(QByteArray("\x07\x02\x05\x00\x03\x00Th", 8));
    QVERIFY(string > streamStart);
    qToLittleEndian<quint32>(quint32(string - streamStart), cut.data() + sizeField);
    QVERIFY(TestFiles::writeAll(path("coupe.xls"), cut));
    QByteArray locked = biff5;
    const qsizetype datemode = biff5.indexOf(QByteArray("\x22\x00\x02\x00\x00\x00", 6));
    QVERIFY(datemode > streamStart);
    locked[datemode] = '\x2F';
    QVERIFY(TestFiles::writeAll(path("filepass.xls"), locked));

    QVERIFY(TestFiles::writeAll(path("texte.xls"), "Titre\tAuteur\r\nDune\tHerbert\r\n"));
}

void TstXlsReader::sameTextsAsXlsx_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("rows");
    // Saved by a spreadsheet program from one sheet, as .xls and as .xlsx: every formula gives
    // its cached result; the sheet is read to its last row.
    QTest::newRow("formulas") << QStringList{"formules.xls", "formules.xlsx"}
                              << QStringList{"Nom|Nombre|Date|Texte|Logique|Erreur|Vide",
                                             "Livre|42|29/02/2024|ABC|VRAI|#DIV/0!|",
                                             "Plain|0.333333333333333|31/12/2023 23:59:58||FAUX|#N/A|",
                                             "Livre!|1.5|12:30|é€é€||#VALUE!|", "|après la fin|||||", "Ignorée||||||"};
    QTest::newRow("1904 dates") << QStringList{"formules1904.xls", "formules1904.xlsx"}
                                << QStringList{"Quand|Date", "Bissextile|29/02/2024", "Heure|02/01/1904 06:00:00"};
    // A shared text and a formula's text result longer than a record, carried on in CONTINUE
    // records, each opening with the width of the characters it carries on.
    QTest::newRow("long texts") << QStringList{"longs.xls"}
                                << QStringList{"Titre|Long", "court|" + QStringLiteral("é€").repeated(3000) + "fin",
                                               QStringLiteral("ab€").repeated(3000) + "|" + QString(9000, u'x') + QStringLiteral("é")};
    // Excel 5: texts in Windows-1252, a custom date format, RK and MULRK numbers, a chart sheet
    // listed first, the stream in the mini stream; a row of a blank cell skipped, the row after
    // it read.
    QTest::newRow("Excel 5") << QStringList{"biff5.xls"}
                             << QStringList{"Article|Prix|Date|Remarque", u"Café crème|3.5|29/02/2024|80 €"_qs,
                                            u"Thé|2|01/01/2024|VRAI"_qs, "Lot|1.25|7.25|#DIV/0!", u"Ignorée|||"_qs};
}

void TstXlsReader::sameTextsAsXlsx()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, rows);
    for (const QString &file : files) {
        const Read r = read(sheets + file);
        QCOMPARE(r.cause, QString());
        QCOMPARE(r.rows, rows);
        QCOMPARE(r.etat, MiseEnTableau::Etat::Fini);
    }
}

void TstXlsReader::damaged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("rows");
    const QString damaged = QStringLiteral("le classeur Excel est endommagé : ");
    QTest::newRow("cyclic sector chain") << "boucle.xls" << damaged + "chaîne de secteurs en boucle" << QStringList();
    QTest::newRow("sector out of the file") << "horsfichier.xls" << damaged + "secteur 16777215 hors du fichier"
                                            << QStringList();
    QTest::newRow("directory out of the file") << "repertoire.xls" << damaged + "secteur 2147483647 hors du fichier"
                                               << QStringList();
    QTest::newRow("truncated") << "tronque.xls" << damaged << QStringList();
    QTest::newRow("shared text longer than its data") << "sst.xls" << damaged + "un enregistrement est plus court que son contenu"
                                                      << QStringList();
    QTest::newRow("stream cut before a formula's text")
        << "coupe.xls" << damaged + "la feuille s'arrête avant sa fin"
        << QStringList{"Article|Prix|Date|Remarque", u"Café crème|3.5|29/02/2024|80 €"_qs};
    QTest::newRow("password") << "filepass.xls" << "le classeur est protégé par un mot de passe" << QStringList();
    QTest::newRow("text file") << "texte.xls" << damaged << QStringList();
}

void TstXlsReader::damaged()
{
    QFETCH(QString, file);
    QFETCH(QString, cause);
    QFETCH(QStringList, rows);
    CollectedTable sink;
    MiseEnTableau table(sink);
    // Straight to the .xls reader: the text file must not be turned away by its first bytes.
    const QString got = LireXls(path(file), table);
    QVERIFY2(got.startsWith(cause), qPrintable(got));
    QCOMPARE(sink.rows, rows);
    QVERIFY(table.etat() != MiseEnTableau::Etat::Fini);
}

QTEST_GUILESS_MAIN(TstXlsReader)
#include "tst_xlsreader.moc"
