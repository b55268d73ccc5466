// The XML parts are read once, in order: parsed on the reading thread, or inflated and parsed on
// threads of their own in blocks of any size, the rows, late cells and cause (line numbers
// included) are the same. The cases are those that a reading cut into pieces once got wrong
// (an element's name inside a comment, CDATA or an instruction; characters outside the basic
// plane; a file declared US-ASCII; rows inside an element the reader skips; a namespace declared
// again on a group of rows), faults and bounds in the middle, and a stop.
#include "CollectedTable.h"
#include "LectureClasseur.h"
#include "LectureExpat.h"
#include "LectureTellico.h"
#include "ZipFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace {

// Refuses the row after `limite` rows (the user stopped the import).
struct Arret : CollectedTable
{
    qsizetype limite = -1;
    bool ligne(const QStringList &v) override { return plein() ? false : CollectedTable::ligne(v); }
    bool ligneImage(const QStringList &v, const QString &image) override { return plein() ? false : CollectedTable::ligneImage(v, image); }
    bool plein() const { return limite >= 0 && rows.size() > limite; }
};

struct Lu
{
    QStringList rows;
    QString cause;
};

Lu lire(const QString &path, bool tellico, qsizetype arret, const ReglageLectureXml &reglage)
{
    ReglerLectureXml(reglage);
    Arret sink;
    sink.limite = arret;
    Lu lu;
    QTemporaryDir images;
    if (tellico) lu.cause = LireTellico(path, sink, images.path());
    else {
        MiseEnTableau table(sink);
        lu.cause = LireOds(path, table);
    }
    lu.rows = sink.rows;
    ReglerLectureXml({});
    return lu;
}

const QByteArray kTete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
                         "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n";

// A collection of `n` entries (the text of entry `i` replaced by `autre(i)` when it gives one)
// with every kind of value the reader joins, and loans of some of them at the end.
QByteArray collection(int n, const std::function<QByteArray(int)> &autre = {}, const QByteArray &tete = kTete,
                      const QByteArray &nl = "\n")
{
    QByteArray b = tete + "<tellico xmlns=\"http://periapsis.org/tellico/\" xmlns:tc=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">" + nl
                   + " <collection title=\"C\" type=\"1\">" + nl + "  <fields>"
                   + "<field name=\"title\" title=\"Titre\" type=\"1\" flags=\"8\"/><field name=\"keyword\" title=\"Mots\" type=\"1\" flags=\"7\"/>"
                   + "<field name=\"pub\" title=\"Paru\" type=\"12\" flags=\"0\"/><field name=\"read\" title=\"Lu\" type=\"4\" flags=\"0\"/>"
                   + "<field name=\"loaned\" title=\"Prêté\" type=\"4\" flags=\"0\"/></fields>" + nl;
    for (int i = 0; i < n; ++i) {
        const QByteArray x = autre ? autre(i) : QByteArray();
        if (!x.isEmpty()) {
            b += x + nl;
            continue;
        }
        const QByteArray s = QByteArray::number(i);
        b += "  <entry id=\"" + QByteArray::number(i + 10) + "\">" + nl + "   <title>Livre é&amp;" + s + "\n  suite</title>"
             + "<keywords><keyword>a" + s + "</keyword><keyword> b </keyword></keywords>"
             + "<pub><year>19" + QByteArray::number(10 + i % 90) + "</year><month>" + QByteArray::number(1 + i % 12) + "</month></pub>"
             + (i % 3 ? "<read>true</read>" : "") + nl + "  </entry>" + nl;
    }
    return b + " </collection>" + nl + " <borrowers><borrower name=\"Ann\"><loan entryRef=\"13\" loanDate=\"2020-01-02\"/>"
           + "<loan entryRef=\"" + QByteArray::number(n + 5) + "\" loanDate=\"2021-03-04\"/></borrower></borrowers>" + nl + "</tellico>" + nl;
}

const QByteArray kNs = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// A spreadsheet of `n` rows after its titles (row `i` replaced by `autre(i)` when it gives
// one), with repeats, covered cells, spaces and paragraphs; a second table after it.
QByteArray classeur(int n, const std::function<QByteArray(int)> &autre = {})
{
    const auto cell = [](const QByteArray &t, const QByteArray &a = "") {
        return "<table:table-cell office:value-type=\"string\"" + a + "><text:p>" + t + "</text:p></table:table-cell>";
    };
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + kNs
                   + "><office:body><office:spreadsheet><table:table table:name=\"F\"><table:table-column/>\n<table:table-row>"
                   + cell("A") + cell("B") + cell("C") + cell("D") + "</table:table-row>\n";
    for (int i = 0; i < n; ++i) {
        const QByteArray x = autre ? autre(i) : QByteArray();
        if (!x.isEmpty()) {
            b += x + "\n";
            continue;
        }
        const QByteArray s = QByteArray::number(i);
        b += "<table:table-row" + QByteArray(i % 7 == 3 ? " table:number-rows-repeated=\"2\"" : "") + ">" + cell("r" + s)
             + cell("x<text:s text:c=\"2\"/>y", " table:number-columns-repeated=\"2\"") + "<table:covered-table-cell>"
             + "<text:p>caché</text:p></table:covered-table-cell>"
             + "<table:table-cell office:value-type=\"float\" office:value=\"" + s + ".5\"/></table:table-row>\n";
    }
    return b + "<table:table-row><table:table-cell/></table:table-row></table:table><table:table table:name=\"G\">"
           + "<table:table-row>" + cell("autre") + "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
}

const QString kFixtures = QStringLiteral(KVL_FIXTURES);

// The first entry's title outside the basic plane, in every entry's title.
const QByteArray kEmoji = "\xF0\x9F\x93\x9A";

} // namespace

class TstParallelRead : public QObject
{
    Q_OBJECT

private slots:
    void sameEveryWay_data();
    void sameEveryWay();

private:
    QTemporaryDir m_dir;
};

void TstParallelRead::sameEveryWay_data()
{
    QTest::addColumn<QString>("fichier");   // a fixture, or "" for `partie`
    QTest::addColumn<bool>("tellico");
    QTest::addColumn<QByteArray>("partie");
    QTest::addColumn<int>("arret");          // rows taken before the refusal; -1 none
    QTest::addColumn<int>("lignes");         // rows handed over, titles included; -1 not checked
    QTest::addColumn<QString>("texte");      // "-" and a text no row may hold, "+" and one a row holds; "" none
    QTest::addColumn<QString>("cause");      // part of the cause; "" for none

    const auto seul = [](int at, const QByteArray &x) { return [=](int i) { return i == at ? x : QByteArray(); }; };
    QTest::newRow("tc: saved by Tellico") << kFixtures + "/tellico/livres.tc" << true << QByteArray() << -1 << -1 << "" << "";
    // Past a few thousand tokens the parse hands its tokens on in lots: a text may span two.
    QTest::newRow("tc: entries, dates, boxes, loans") << "" << true << collection(400) << -1 << 401 << "" << "";
    QTest::newRow("tc: CR LF line ends") << "" << true << collection(40, {}, kTete, "\r\n") << -1 << 41 << "" << "";
    QTest::newRow("tc: an entry in a comment") << "" << true
                                               << collection(40, seul(20, "<!-- <entry id=\"1\"><title>faux</title></entry> -->"))
                                               << -1 << 40 << "-faux" << "";
    QTest::newRow("tc: an entry in CDATA") << "" << true
                                           << collection(40, seul(20, "<entry id=\"3\"><title><![CDATA[<entry id=\"4\"> ]]></title></entry>"))
                                           << -1 << 41 << "" << "";
    QTest::newRow("tc: an entry in an instruction") << "" << true << collection(40, seul(20, "<?note <entry id=\"1\"><title>faux</title></entry> ?>"))
                                                    << -1 << 40 << "-faux" << "";
    QTest::newRow("tc: an entry inside an entry") << "" << true
                                                  << collection(40, seul(20, "<entry id=\"5\"><title>t</title><x><entry id=\"6\"><title>faux</title></entry></x></entry>"))
                                                  << -1 << 41 << "-faux" << "";
    QTest::newRow("tc: prefixed entries") << "" << true
                                          << collection(40).replace("<entry ", "<tc:entry ").replace("</entry>", "</tc:entry>") << -1 << 41
                                          << "" << "";
    // Four characters outside the basic plane once put the places to cut out of step.
    QTest::newRow("tc: characters outside the basic plane, a comment between entries")
        << "" << true
        << collection(40, seul(20, "<!-- <entry id=\"1\"><title>faux</title></entry> -->")).replace("<title>Livre", "<title>" + kEmoji + "Livre")
        << -1 << 40 << "-faux" << "";
    QByteArray latin = collection(40, {}, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    latin.replace("é", "\xe9");
    QTest::newRow("tc: Latin-1") << "" << true << latin << -1 << 41 << "" << "";
    QByteArray w1252 = collection(40, {}, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n");
    w1252.replace("é", "\x80");
    QTest::newRow("tc: Windows-1252") << "" << true << w1252 << -1 << 41 << "+Livre €&3" << "";
    // US-ASCII holds no byte beyond 0x7F: such a byte is a fault wherever it stands, here in
    // the titles, before any row.
    QByteArray ascii = collection(40, {}, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n");
    QTest::newRow("tc: declared US-ASCII, with UTF-8 bytes") << "" << true << ascii << -1 << 0 << "" << "(ligne 4 : XML mal formé)";
    ascii.replace("Prêté", "Prete").replace("é", "e");
    QTest::newRow("tc: declared US-ASCII") << "" << true << ascii << -1 << 41 << "" << "";
    QTest::newRow("tc: a fault in a middle entry") << "" << true << collection(60, seul(33, "<entry id=\"1\">\n<title>x</titl></entry>"))
                                                   << -1 << 34 << "" << "ligne 139";
    QTest::newRow("tc: a fault after CR LF lines") << "" << true
                                                   << collection(60, seul(33, "<entry id=\"1\"><title>x</title>\r\n<a></entry>"), kTete, "\r\n")
                                                   << -1 << 34 << "" << "ligne 139";
    QTest::newRow("tc: a value beyond a cell in a middle entry") << "" << true
                                                                 << collection(60, seul(33, "<entry id=\"1\"><title>" + QByteArray(33000, 'x') + "</title></entry>"))
                                                                 << -1 << 34 << "" << "32767";
    QTest::newRow("tc: a text beyond the bound of one token") << "" << true
                                                              << collection(60, seul(33, "<entry id=\"1\"><x>" + QByteArray(600 * 1024, 'x') + "</x></entry>"))
                                                              << -1 << 34 << "" << "plus de 512 Kio";
    QTest::newRow("tc: cut short") << "" << true << collection(60).left(6000) << -1 << -1 << "" << "s'arrête avant sa fin";
    QTest::newRow("tc: stopped") << "" << true << collection(60) << 25 << 26 << "" << "";

    QTest::newRow("ods: written by LibreOffice") << kFixtures + "/ods/valeurs-lo.ods" << false << QByteArray() << -1 << -1 << "" << "";
    QTest::newRow("ods: rows, repeats, covered cells") << "" << false << classeur(400) << -1 << 458 << "-caché" << "";
    QTest::newRow("ods: a row in a comment") << "" << false
                                             << classeur(40, seul(20, "<!-- <table:table-row><table:table-cell><text:p>faux</text:p></table:table-cell></table:table-row> -->"))
                                             << -1 << 46 << "-faux" << "";
    QTest::newRow("ods: rows in a group") << "" << false
                                          << classeur(40, seul(20, "<table:table-row-group><table:table-row><table:table-cell><text:p>g</text:p></table:table-cell></table:table-row></table:table-row-group>"))
                                          << -1 << 47 << "" << "";
    // Drawings beside the rows are no rows, whatever they hold.
    QTest::newRow("ods: shapes beside a group of rows") << "" << false
                                                        << classeur(40, seul(20, "<table:shapes><table:table-row><table:table-cell><text:p>faux</text:p></table:table-cell></table:table-row></table:shapes>"
                                                                                 "<table:table-row-group><table:table-row><table:table-cell><text:p>g</text:p></table:table-cell></table:table-row></table:table-row-group>"))
                                                        << -1 << 47 << "-faux" << "";
    QTest::newRow("ods: namespaces declared again on the groups") << "" << false
                                                                  << classeur(40, seul(20, "<table:table-row-group xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:p=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
                                                                                           "<p:table-row><p:table-cell><text:p>g</text:p></p:table-cell></p:table-row></table:table-row-group>"))
                                                                     .replace("<table:table-row>", "<table:table-header-rows xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><table:table-row>")
                                                                     .replace("</table:table-row>\n<table:table-row", "</table:table-row></table:table-header-rows>\n<table:table-row")
                                                                  << -1 << 47 << "" << "";
    QTest::newRow("ods: names that begin like a row") << "" << false
                                                      << classeur(40, seul(20, "<table:table-rows><t:table-row><table:table-cell><text:p>p</text:p></table:table-cell></t:table-row></table:table-rows>"))
                                                      << -1 << 47 << "" << "";
    QTest::newRow("ods: a fault in a middle row") << "" << false << classeur(60, seul(33, "<table:table-row><text:p></table:table-row>"))
                                                  << -1 << -1 << "" << "ligne";
    QTest::newRow("ods: rows beyond the last in a middle row") << "" << false
                                                               << classeur(60, seul(33, "<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell><text:p>z</text:p></table:table-cell></table:table-row>"))
                                                               << -1 << -1 << "" << "1048576";
    QTest::newRow("ods: stopped") << "" << false << classeur(60) << 25 << 26 << "" << "";
    // Of two declarations of a prefix on one element, the file is refused: XML allows only one.
    QTest::newRow("ods: a prefix declared twice") << "" << false
                                                  << classeur(60).replace("<office:document-content ", "<office:document-content xmlns:text=\"urn:autre\" ")
                                                  << -1 << 0 << "" << "XML mal formé";
}

void TstParallelRead::sameEveryWay()
{
    QFETCH(QString, fichier);
    QFETCH(bool, tellico);
    QFETCH(QByteArray, partie);
    QFETCH(int, arret);
    QFETCH(int, lignes);
    QFETCH(QString, texte);
    QFETCH(QString, cause);
    QString path = fichier;
    if (path.isEmpty()) {
        path = m_dir.filePath(tellico ? QStringLiteral("c.tc") : QStringLiteral("c.ods"));
        const ZipFixture::Parts parts = tellico ? ZipFixture::Parts{{QStringLiteral("tellico.xml"), partie}}
                                                : ZipFixture::Parts{{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                                                    {QStringLiteral("content.xml"), partie}};
        QVERIFY(ZipFixture::ecrire(path, parts));
    }
    const Lu seul = lire(path, tellico, arret, {std::numeric_limits<qint64>::max(), 64 * 1024});
    QVERIFY2(seul.cause.contains(cause), qPrintable(seul.cause));
    QVERIFY(cause.isEmpty() || !seul.cause.isEmpty());
    if (lignes >= 0) QVERIFY2(seul.rows.size() == lignes, qPrintable(QString::number(seul.rows.size()) + u' ' + seul.cause));
    if (texte.startsWith(u'-'))
        for (const QString &row : seul.rows) QVERIFY2(!row.contains(texte.mid(1)), qPrintable(row));
    if (texte.startsWith(u'+')) QVERIFY(seul.rows.join(u'\n').contains(texte.mid(1)));
    if (cause.isEmpty() && seul.rows.size() > 1) {
        // No row is wider than the titles.
        const qsizetype titres = seul.rows.first().count(u'|');
        for (const QString &row : seul.rows) QVERIFY2(row.section(u'#', 0, 0).count(u'|') <= titres, qPrintable(row));
    }
    // Blocks of one byte cut every token and character; a large part is cut in blocks of a few.
    const qsizetype petit = partie.size() > 100 * 1024 ? 5 : 1;
    for (const ReglageLectureXml &r : {ReglageLectureXml{0, petit}, ReglageLectureXml{0, 300}}) {
        const Lu lu = lire(path, tellico, arret, r);
        QCOMPARE(lu.cause, seul.cause);
        QCOMPARE(lu.rows, seul.rows);
    }
}

QTEST_MAIN(TstParallelRead)
#include "tst_parallelread.moc"
