// The reading of Tellico entries and of a table's rows on several threads gives what the
// reading on one thread gives: the same rows, late cells and cause (line numbers included),
// whatever the size of the pieces. Each case is read on one thread, then in pieces of one
// element and of a few hundred bytes on several threads, and the three must agree; the cases
// put a place to cut where it must not be taken (comments, CDATA, instructions, deeper
// elements, names that only begin alike: the pieces start again after the one refused), faults
// and bounds in a middle piece, and a stop.
#include "CollectedTable.h"
#include "LectureClasseur.h"
#include "LectureParallele.h"
#include "LectureTellico.h"
#include "ZipFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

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
    qint64 morceaux = 0;
};

Lu lire(const QString &path, bool tellico, qsizetype arret, const ReglageParallele &reglage)
{
    ReglerLectureParallele(reglage);
    const qint64 avant = MorceauxLusEnParallele();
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
    lu.morceaux = MorceauxLusEnParallele() - avant;
    ReglerLectureParallele({});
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

} // namespace

class TstParallelRead : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneThread_data();
    void sameAsOneThread();

private:
    QTemporaryDir m_dir;
};

void TstParallelRead::sameAsOneThread_data()
{
    QTest::addColumn<QString>("fichier");   // a fixture, or "" for `partie`
    QTest::addColumn<bool>("tellico");
    QTest::addColumn<QByteArray>("partie");
    QTest::addColumn<int>("arret");          // rows taken before the refusal; -1 none
    QTest::addColumn<int>("pieces");         // pieces kept at least, in pieces of one element
    QTest::addColumn<QString>("cause");      // part of the cause; "" for none

    const auto entreeSeule = [](int at, const QByteArray &x) { return [=](int i) { return i == at ? x : QByteArray(); }; };
    QTest::newRow("tc: saved by Tellico") << kFixtures + "/tellico/livres.tc" << true << QByteArray() << -1 << 0 << "";
    QTest::newRow("tc: entries, dates, boxes, loans") << "" << true << collection(80) << -1 << 1 << "";
    QTest::newRow("tc: CR LF line ends") << "" << true << collection(40, {}, kTete, "\r\n") << -1 << 1 << "";
    QTest::newRow("tc: an entry in a comment") << "" << true
                                               << collection(40, entreeSeule(20, "<!-- <entry id=\"1\"><title>faux</title></entry> -->"))
                                               << -1 << 30 << "";
    QTest::newRow("tc: an entry in CDATA") << "" << true
                                           << collection(40, entreeSeule(20, "<entry id=\"3\"><title><![CDATA[<entry id=\"4\"> ]]></title></entry>"))
                                           << -1 << 30 << "";
    QTest::newRow("tc: an entry in an instruction") << "" << true << collection(40, entreeSeule(20, "<?note <entry id=\"1\"> ?>")) << -1
                                                    << 30 << "";
    QTest::newRow("tc: an entry inside an entry") << "" << true
                                                  << collection(40, entreeSeule(20, "<entry id=\"5\"><title>t</title><x><entry id=\"6\"><title>n</title></entry></x></entry>"))
                                                  << -1 << 30 << "";
    QTest::newRow("tc: names that begin like an entry") << "" << true
                                                        << collection(40, entreeSeule(20, "<entryx><entry id=\"7\"/></entryx><entry-b/><tc:entry id=\"8\"><title>p</title></tc:entry>"))
                                                        << -1 << 30 << "";
    QTest::newRow("tc: prefixed entries") << "" << true
                                          << collection(40).replace("<entry ", "<tc:entry ").replace("</entry>", "</tc:entry>") << -1 << 30
                                          << "";
    QByteArray latin = collection(40, {}, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    latin.replace("é", "\xe9");
    QTest::newRow("tc: Latin-1, on one thread") << "" << true << latin << -1 << 0 << "";
    QTest::newRow("tc: a fault in a middle entry") << "" << true << collection(60, entreeSeule(33, "<entry id=\"1\">\n<title>x</titl></entry>"))
                                                   << -1 << 1 << "ligne";
    QTest::newRow("tc: a fault after CR LF lines") << "" << true
                                                   << collection(60, entreeSeule(33, "<entry id=\"1\"><title>x</title>\r\n<a></entry>"), kTete, "\r\n")
                                                   << -1 << 1 << "ligne";
    QTest::newRow("tc: a value beyond a cell in a middle entry") << "" << true
                                                                 << collection(60, entreeSeule(33, "<entry id=\"1\"><title>" + QByteArray(33000, 'x') + "</title></entry>"))
                                                                 << -1 << 1 << "32767";
    QTest::newRow("tc: cut short") << "" << true << collection(60).left(6000) << -1 << 1 << "s'arrête avant sa fin";
    QTest::newRow("tc: stopped") << "" << true << collection(60) << 25 << 1 << "";

    QTest::newRow("ods: written by LibreOffice") << kFixtures + "/ods/valeurs-lo.ods" << false << QByteArray() << -1 << 0 << "";
    QTest::newRow("ods: rows, repeats, covered cells") << "" << false << classeur(80) << -1 << 1 << "";
    QTest::newRow("ods: a row in a comment") << "" << false
                                             << classeur(40, entreeSeule(20, "<!-- <table:table-row><table:table-cell/></table:table-row> -->"))
                                             << -1 << 30 << "";
    QTest::newRow("ods: rows in a group") << "" << false
                                          << classeur(40, entreeSeule(20, "<table:table-row-group><table:table-row><table:table-cell><text:p>g</text:p></table:table-cell></table:table-row></table:table-row-group>"))
                                          << -1 << 30 << "";
    QTest::newRow("ods: names that begin like a row") << "" << false
                                                      << classeur(40, entreeSeule(20, "<table:table-rows><t:table-row><table:table-cell><text:p>p</text:p></table:table-cell></t:table-row></table:table-rows>"))
                                                      << -1 << 30 << "";
    QTest::newRow("ods: a fault in a middle row") << "" << false << classeur(60, entreeSeule(33, "<table:table-row><text:p></table:table-row>"))
                                                  << -1 << 1 << "ligne";
    QTest::newRow("ods: rows beyond the last in a middle row") << "" << false
                                                               << classeur(60, entreeSeule(33, "<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell><text:p>z</text:p></table:table-cell></table:table-row>"))
                                                               << -1 << 1 << "1048576";
    QTest::newRow("ods: an empty row in the middle ends the table") << "" << false
                                                                    << classeur(60, entreeSeule(33, "<table:table-row><table:table-cell/></table:table-row>"))
                                                                    << -1 << 1 << "";
    QTest::newRow("ods: stopped") << "" << false << classeur(60) << 25 << 1 << "";
    // Of two declarations of a prefix on one element the reader keeps the last; the pieces too.
    QTest::newRow("ods: a prefix declared twice") << "" << false
                                                  << classeur(60).replace("<office:document-content ", "<office:document-content xmlns:text=\"urn:autre\" ")
                                                  << -1 << 1 << "";
}

void TstParallelRead::sameAsOneThread()
{
    QFETCH(QString, fichier);
    QFETCH(bool, tellico);
    QFETCH(QByteArray, partie);
    QFETCH(int, arret);
    QFETCH(int, pieces);
    QFETCH(QString, cause);
    QString path = fichier;
    if (path.isEmpty()) {
        path = m_dir.filePath(tellico ? QStringLiteral("c.tc") : QStringLiteral("c.ods"));
        const ZipFixture::Parts parts = tellico ? ZipFixture::Parts{{QStringLiteral("tellico.xml"), partie}}
                                                : ZipFixture::Parts{{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                                                    {QStringLiteral("content.xml"), partie}};
        QVERIFY(ZipFixture::ecrire(path, parts));
    }
    const Lu seul = lire(path, tellico, arret, {1, 0, 64});
    QVERIFY2(seul.cause.contains(cause), qPrintable(seul.cause));
    QVERIFY(cause.isEmpty() || !seul.cause.isEmpty());
    QVERIFY(seul.rows.size() > 1);
    for (const ReglageParallele &r : {ReglageParallele{1, 3, 64}, ReglageParallele{300, 2, 64}}) {
        const Lu lu = lire(path, tellico, arret, r);
        QCOMPARE(lu.cause, seul.cause);
        QCOMPARE(lu.rows, seul.rows);
        if (pieces > 0) QVERIFY2(lu.morceaux >= (r.morceau == 1 ? pieces : 1), qPrintable(QString::number(lu.morceaux)));
        else if (fichier.isEmpty()) QCOMPARE(lu.morceaux, 0);
    }
}

QTEST_MAIN(TstParallelRead)
#include "tst_parallelread.moc"
