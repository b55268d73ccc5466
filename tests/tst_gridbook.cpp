// The spreadsheet plug-in gridbook: the sheet layout read from .xls and .xlsx workbooks (made
// by tests/fixtures/sheets/make-xls.py, by libxlsxwriter, by XlsFixture.h and by hand), cell
// texts, the shapes other writers give a sheet, and the roads through the plug-in library: the
// Open dialog to a new category window, the export to a file and back, and the failures it
// tells the user about.
#include "EcritureClasseur.h"
#include "EcrireExport.h"
#include "Form1.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LectureClasseur.h"
#include "PlainMessageBoxes.h"
#include "PluginHost.h"
#include "PluginInterface.h"
#include "TablePluginTests.h"
#include "mExport.h"
#include "TestFiles.h"
#include "Unprivileged.h"
#include "XlsFixture.h"
#include "PaquetZip.h"

#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>
#include <variant>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Folder of the fixture workbooks that ship with the tests; the .xls tables are read from here,
// while every .xlsx these tests need is written into the test's own files folder by initTestCase.
const QString sheets = QStringLiteral(KVL_FIXTURES "/sheets/");
// Compared whole with the box the plug-in shows in emptyA1, so its wording, line breaks and
// spelling must match the plug-in's text character for character.
const QString a1Message = QStringLiteral("Le tableau doit commencer en cellule A1\n"
                                         "La première ligne sera les titres des colonnes\n"
                                         "La première colonne doit etre non vide pour toutes les entréees");

// A formula cell for writeXlsx: the formula text and the result stored beside it. readWorkbook
// expects "Un|4" and "Deux|0.333333333333333", so the reader shows the stored result, not the
// formula.
struct Formula
{
    const char *text;
    double cached;
};
using Cell = std::variant<std::monostate, QString, double, QDateTime, Formula>;

// The same tables as make-xls.py, written as .xlsx by libxlsxwriter.
void writeXlsx(const QString &path, const QList<QList<Cell>> &rows)
{
    // libxlsxwriter builds the workbook in memory under this path; nothing is on disk until
    // workbook_close at the end.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    // An empty Cell (std::monostate) matches no branch below, so no cell is written at all; a
    // reader then sees a cell that is truly absent, not an empty text.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const Cell &cell = rows[r][c];
            if (const auto *s = std::get_if<QString>(&cell))
                worksheet_write_string(ws, r, lxw_col_t(c), s->toUtf8().constData(), nullptr);
            else if (const auto *d = std::get_if<double>(&cell))
                worksheet_write_number(ws, r, lxw_col_t(c), *d, nullptr);
            else if (const auto *f = std::get_if<Formula>(&cell))
                worksheet_write_formula_num(ws, r, lxw_col_t(c), f->text, nullptr, f->cached);
            else if (const auto *t = std::get_if<QDateTime>(&cell)) {
                // Seconds go in as whole seconds, so any milliseconds in the QDateTime are lost.
                lxw_datetime dt{t->date().year(), t->date().month(), t->date().day(),
                                t->time().hour(), t->time().minute(), double(t->time().second())};
                // Midnight picks the date-only format. The leap day 2024-02-29 00:00 gives 0 ms,
                // so "dd/mm/yyyy", read back as "29/02/2024"; 2023-12-31 23:59:58 is not midnight,
                // so it reads back as "31/12/2023 23:59:58".
                worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, t->time().msecsSinceStartOfDay() ? dateTime : date);
            }
        }
    // A second, empty sheet named "Autre" follows the table's sheet, so each workbook written here
    // has two sheets.
    workbook_add_worksheet(wb, "Autre");
    // A failing QCOMPARE inside this helper returns from the helper only; the failure is still
    // recorded against the test function that called it.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
}

using Parts = QList<QPair<QString, QByteArray>>;

// The parts as a zip archive, deflated unless `stored`, all of them encrypted with `password`.
void writeZip(const QString &path, const Parts &parts, bool stored = false, const char *password = nullptr)
{
    int err = 0;
    // ZIP_TRUNCATE replaces any file already at the path, so a test can rewrite a fixture under
    // the same name.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto &[name, bytes] : parts) {
        // Each part becomes an in-memory source: its bytes are written and committed before
        // zip_file_add puts it into the archive under its UTF-8 name.
        zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, nullptr);
        zip_source_begin_write(src);
        zip_source_write(src, bytes.constData(), zip_uint64_t(bytes.size()));
        zip_source_commit_write(src);
        const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        // A stored part keeps its bytes raw inside the archive. The "content check fails" case
        // relies on this to find "<t>e3</t>" in the file and change it in place.
        if (stored) QCOMPARE(zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
        // AES-256 is set on every part, so the whole package is encrypted; the reader must report
        // a password, as in the "encrypted parts" case.
        if (password) QCOMPARE(zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, password), 0);
    }
    // The archive is written only here; a write error inside libzip shows up as a nonzero return.
    QCOMPARE(zip_close(z), 0);
}

// Namespace attributes for the root elements built below: workbook, worksheet, shared strings and
// style sheet.
const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray relNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// Prefix for relationship types; "officeDocument", "worksheet", "sharedStrings", "styles" and
// "chartsheet" are appended to it.
const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook written by hand: the package, workbook and relationships around `sheetData`, with
// the first sheet stored under an unusual name and listed after another one.
Parts handParts(const QByteArray &sheetData, const QByteArray &workbookPr = "", const QByteArray &sharedStrings = "",
                const QByteArray &styles = "")
{
    // The order of parts is fixed and other code indexes it: 0 package relationships, 1 workbook
    // relationships, 2 workbook, 3 first sheet, 4 other sheet, then shared strings and styles when
    // given. chart[1], chart[2] and dtd[3] depend on it.
    Parts parts;
    // The package points at xl/classeur.xml, not the usual workbook name, so a reader has to
    // follow the relationship rather than open a fixed path.
    parts << qMakePair(QStringLiteral("_rels/.rels"),
                       "<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" + relType
                           + "officeDocument\" Target=\"xl/classeur.xml\"/></Relationships>");
    // Both target forms appear: "feuilles/autre.xml" is relative to the xl folder,
    // "/xl/feuilles/premiere.xml" is absolute from the package root. The first sheet's
    // relationship is also listed second.
    QByteArray rels = "<Relationships xmlns=\"" + relNs + "\">"
                      "<Relationship Id=\"rId9\" Type=\"" + relType + "worksheet\" Target=\"feuilles/autre.xml\"/>"
                      "<Relationship Id=\"rId7\" Type=\"" + relType + "worksheet\" Target=\"/xl/feuilles/premiere.xml\"/>";
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"" + relType + "sharedStrings\" Target=\"chaines.xml\"/>";
    if (!styles.isEmpty()) rels += "<Relationship Id=\"rId4\" Type=\"" + relType + "styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    parts << qMakePair(QStringLiteral("xl/_rels/classeur.xml.rels"), rels);
    // "Un" comes first in the sheets list but has the larger sheetId and the later relationship,
    // so only the order of the sheets list makes premiere.xml the first sheet.
    parts << qMakePair(QStringLiteral("xl/classeur.xml"),
                       "<workbook " + ns + ">" + workbookPr + "<sheets><sheet name=\"Un\" sheetId=\"2\" r:id=\"rId7\"/>"
                           "<sheet name=\"Deux\" sheetId=\"1\" r:id=\"rId9\"/></sheets></workbook>");
    parts << qMakePair(QStringLiteral("xl/feuilles/premiere.xml"), "<worksheet " + ns + "><sheetData>" + sheetData
                                                                        + "</sheetData></worksheet>");
    // The other sheet holds just "autre" in A1; that text in the rows would show the reader took
    // the wrong sheet.
    parts << qMakePair(QStringLiteral("xl/feuilles/autre.xml"),
                       "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>autre</t></is>"
                                            "</c></row></sheetData></worksheet>");
    if (!sharedStrings.isEmpty()) parts << qMakePair(QStringLiteral("xl/chaines.xml"), "<sst " + ns + ">" + sharedStrings + "</sst>");
    if (!styles.isEmpty()) parts << qMakePair(QStringLiteral("xl/styles.xml"), "<styleSheet " + ns + ">" + styles + "</styleSheet>");
    return parts;
}

void writeHandXlsx(const QString &path, const QByteArray &sheetData, const QByteArray &workbookPr = "",
                   const QByteArray &sharedStrings = "", const QByteArray &styles = "")
{
    writeZip(path, handParts(sheetData, workbookPr, sharedStrings, styles));
}

// The same parts without the one named `name` (its relationship stays).
Parts without(Parts parts, const QString &name)
{
    // Only the part is dropped, while the relationship naming it stays, so the reader meets a
    // reference to a part that is not in the archive and reports it absent.
    parts.removeIf([&](const auto &p) { return p.first == name; });
    return parts;
}

// A sheet of titles A1:B1 and `entries` rows, as hand-written rows.
QByteArray handRows(int entries)
{
    // Titles "Nom" and "N" as inline strings. Data cells carry no r attribute, so the reader must
    // place them by their order. handRows(3) gives rows e2|2, e3|3 and e4|4: each row's number
    // serves as both its text and its value.
    QByteArray out = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c>"
                     "<c r=\"B1\" t=\"inlineStr\"><is><t>N</t></is></c></row>";
    for (int r = 2; r <= entries + 1; ++r)
        out += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>e" + QByteArray::number(r)
               + "</t></is></c><c><v>" + QByteArray::number(r) + "</v></c></row>";
    return out;
}

// A sheet's texts, row by row ("" for an empty cell).
using Grid = QList<QStringList>;

// Where each non-empty cell of `grid` goes, row by row or column by column.
QList<QPoint> cellOrder(const Grid &grid, bool columnByColumn)
{
    // The widest row sets the column count, so ragged rows are allowed; value() below turns a cell
    // past a row's end into an empty text.
    QList<QPoint> out;
    qsizetype columns = 0;
    for (const QStringList &row : grid) columns = std::max(columns, row.size());
    // Row by row, a full 2×2 grid yields A1, B1, A2, B2; column by column it yields A1, A2, B1,
    // B2. A point is (column, row).
    for (int a = 0; a < (columnByColumn ? columns : grid.size()); ++a)
        for (int b = 0; b < (columnByColumn ? grid.size() : columns); ++b) {
            const QPoint p = columnByColumn ? QPoint(a, b) : QPoint(b, a);
            // Empty texts are skipped, so "" in a Grid means no cell is written, not an empty
            // cell.
            if (!grid[p.y()].value(p.x()).isEmpty()) out << p;
        }
    return out;
}

// The cells of `grid` as .xls records: LABEL records, or LABELSST records naming texts added to
// `sst` when it is given.
QByteArray xlsCells(const Grid &grid, bool columnByColumn, QStringList *sst = nullptr)
{
    QByteArray out;
    for (const QPoint p : cellOrder(grid, columnByColumn)) {
        const QString &text = grid[p.y()][p.x()];
        // The index is the list's size before the append, so it names the text appended right
        // after. Texts are never merged: a text used twice gets two entries, and a list that
        // starts with 3000 texts starts the indexes at 3000.
        if (sst) {
            out += XlsFixture::labelSst(quint16(p.y()), quint16(p.x()), quint32(sst->size()));
            *sst << text;
        } else out += XlsFixture::label(quint16(p.y()), quint16(p.x()), text);
    }
    return out;
}

// xml:space="preserve" keeps leading and trailing blanks. toHtmlEscaped covers &, <, > and the
// double quote.
QByteArray xmlText(const QString &s) { return "<t xml:space=\"preserve\">" + s.toHtmlEscaped().toUtf8() + "</t>"; }

// The same cells as .xlsx sheet data: one row element a row, or, column by column, one row
// element a cell (so that rows come out of order and more than once). Inline strings, or
// shared strings added to `sst` when it is given.
QByteArray xlsxCells(const Grid &grid, bool columnByColumn, QByteArray *sst = nullptr)
{
    QByteArray out;
    // row -1 means no row element is open yet. The shared-string index carries on from the <si>
    // entries already in sst, as the "suites" case needs after its 3000 empty ones.
    int row = -1, strings = 0;
    if (sst) strings = int(sst->count("<si>"));
    for (const QPoint p : cellOrder(grid, columnByColumn)) {
        // Column by column, each cell opens its own row element. A1, A2, B1 gives <row r="1">,
        // <row r="2">, <row r="1">: rows come out of order and repeat.
        if (p.y() != row || columnByColumn) {
            if (row >= 0) out += "</row>";
            row = p.y();
            out += "<row r=\"" + QByteArray::number(row + 1) + "\">";
        }
        // Column x becomes the single letter 'A'+x and row y becomes y+1, so (2, 2) is "C3".
        const QByteArray ref = QByteArray(1, char('A' + p.x())) + QByteArray::number(p.y() + 1);
        if (sst) {
            out += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(strings++) + "</v></c>";
            *sst += "<si>" + xmlText(grid[p.y()][p.x()]) + "</si>";
        } else out += "<c r=\"" + ref + "\" t=\"inlineStr\"><is>" + xmlText(grid[p.y()][p.x()]) + "</is></c>";
    }
    // Closes the last open row; an empty grid gives empty sheet data.
    return row >= 0 ? out + "</row>" : out;
}

// The rows a table gives, as "a|b|c".
QStringList joined(const Grid &rows)
{
    QStringList out;
    for (const QStringList &r : rows) out << r.join(u'|');
    return out;
}

// The first sheet's cells as "ref|n|value|format" for a number (its value as written, its number
// format's code) and "ref|s|text|" for a text, in row order: what the workbook holds, read from
// its XML.
QStringList cellulesEcrites(const QString &file)
{
    // A non-empty result from ouvrirFichier is an error. The list "unreadable" then makes the
    // comparison with the recorded lines fail visibly.
    PaquetZip pkg;
    if (!pkg.ouvrirFichier(file).isEmpty()) return {QStringLiteral("unreadable")};
    QMap<int, QString> codes;   // numFmtId -> code
    QList<int> styles;          // cellXfs index -> numFmtId
    {
        // xf elements count only between the cellXfs start and end tags, so position n in styles
        // is the style a cell's s="n" names. The end tag is checked before the start-only filter,
        // which would skip it.
        PartieXml st(pkg, QStringLiteral("xl/styles.xml"), PartieXml::Sorte::Styles);
        bool xfs = false;
        while (st.suivant()) {
            if (st.xml.isEndElement() && st.xml.name() == u"cellXfs") xfs = false;
            if (!st.xml.isStartElement()) continue;
            const auto a = st.xml.attributes();
            if (st.xml.name() == u"numFmt")
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")));
            else if (st.xml.name() == u"cellXfs") xfs = true;
            else if (xfs && st.xml.name() == u"xf") styles << a.value(QLatin1String("numFmtId")).toInt();
        }
    }
    // presente() guards the loop, so a workbook without shared strings leaves chaines empty.
    QStringList chaines;
    {
        PartieXml sst(pkg, QStringLiteral("xl/sharedStrings.xml"), PartieXml::Sorte::Chaines);
        while (sst.presente() && sst.ouvrant()) {
            if (sst.xml.name() != u"si") continue;
            QString t;
            sst.texte(t);
            chaines << t;
        }
    }
    QStringList out;
    PartieXml sheet(pkg, QStringLiteral("xl/worksheets/sheet1.xml"), PartieXml::Sorte::Feuille);
    // Walks every c element of xl/worksheets/sheet1.xml in document order. A missing s attribute
    // reads as 0.
    while (sheet.ouvrant()) {
        if (sheet.xml.name() != u"c") continue;
        const auto a = sheet.xml.attributes();
        const QString ref = a.value(QLatin1String("r"));
        const QString type = a.value(QLatin1String("t"));
        const int style = a.value(QLatin1String("s")).toInt();
        QString v;
        // Skips ahead to the first v or t element, passing over a formula's f element and an
        // inline string's is wrapper.
        while (sheet.ouvrant() && sheet.xml.name() != u"v" && sheet.xml.name() != u"t") {}
        sheet.texte(v);
        // Texts print with an empty format field. A number prints its style's format code; a
        // built-in format not declared in numFmts prints as its id, and id 0 as "General". A cell
        // s="1" whose xf has numFmtId 164, declared as "0.00", gives "B2|n|12.5|0.00".
        if (type == u"s") out << ref + QStringLiteral("|s|") + chaines.value(v.toInt()) + u'|';
        else if (type == u"inlineStr" || type == u"str") out << ref + QStringLiteral("|s|") + v + u'|';
        else {
            const int fmt = styles.value(style);
            out << ref + QStringLiteral("|n|") + v + u'|' + codes.value(fmt, fmt == 0 ? QStringLiteral("General") : QString::number(fmt));
        }
    }
    return out;
}

// A program's output lines, or "" when it did not run.
QString sortie(const QString &program, const QStringList &args)
{
    // Gives the program up to two minutes. A timeout or nonzero exit returns "", which then fails
    // any comparison with recorded lines.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace


// Each slot is one QtTest case; each _data slot feeds the rows of the case with the same name.
class TstGridbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void readWorkbook_data();
    void readWorkbook();
    void sameTableBothFormats_data();
    void sameTableBothFormats();
    void stopWhileGathering();
    void countGrowsWhileGathering();
    void damagedWorkbook_data();
    void damagedWorkbook();
    void unreadableFile();
    void numbersFollowTheLocale();
    void dateFormats_data();
    void dateFormats();
    void members();
    void openRoad_data();
    void openRoad();
    void emptyA1();
    void blankRowsTold();
    void partialImportTold();
    void exportRoundTrip_data();
    void exportRoundTrip();
    void exportThroughTheExportDialog();
    void numberOfAText_data();
    void numberOfAText();
    void numbersAreNumbers();
    void exportFailure_data();
    void exportFailure();
    void beyondSixteenBits();

private:
    // A bare category without a category window: a KvlClass wired to a list model, a list widget
    // and a wait widget inside a shown 800×600 window. The two widgets are children of the window
    // and are deleted with it.
    struct Category
    {
        KvlClass kvl;
        KvlListModel lv;
        QWidget window;
        QWidget *list = new QWidget(&window);
        // The 200×100 wait frame starts hidden, so a Show event marks each showing.
        // exportRoundTrip expects it centred on the 800×600 list: ((800−200)/2, (600−100)/2) =
        // (300, 250).
        QWidget *wait = new QWidget(&window);
        int waitShown = 0;
        Category()
        {
            kvl.setMyLV(&lv);
            kvl.setWait(wait);
            kvl.setListView(list);
            window.resize(800, 600);
            list->setGeometry(0, 0, 800, 600);
            wait->setGeometry(0, 0, 200, 100);
            wait->hide();
            window.show();
        }
    };
    QString path(const QString &name) const { return m_roads->files + name; }
    QStringList messages() const { return m_roads->messages(); }

    // Made in initTestCase and released in cleanupTestCase; path() and messages() use it, so
    // neither may be called outside those bounds.
    std::unique_ptr<TablePluginRoads> m_roads;
};

void TstGridbook::initTestCase()
{
    m_roads = std::make_unique<TablePluginRoads>();

    // One date at midnight and one with a time, so both of writeXlsx's date formats are used.
    const QDateTime leap(QDate(2024, 2, 29), QTime(0, 0));
    const QDateTime eve(QDate(2023, 12, 31), QTime(23, 59, 58));
    // Missing cells ({}) and the short "Hypérion" row leave cells unwritten. The row whose column
    // A is empty still comes back in readWorkbook's expected rows.
    writeXlsx(path("table.xlsx"), {{QString("Titre"), QString("Auteur"), QString("Année")},
                                   {QString("Dune"), QString("Herbert"), 1965.0},
                                   {QString("Fondation"), {}, 1951.0},
                                   {QString("Hypérion"), QString("Simmons")},
                                   {{}, QString("orphelin"), 1.0},
                                   {QString("Ignorée"), QString("x"), 2.0}});
    // A1 is empty, so the reader must end in state A1Vide with no rows.
    writeXlsx(path("a1vide.xlsx"), {{{}, QString("B")}, {QString("x"), QString("y")}});
    // B1, a title, is empty; readWorkbook expects only column A back ("Nom", "a", "d"), so the
    // columns stop at the first empty title.
    writeXlsx(path("b1vide.xlsx"), {{QString("Nom"), {}, QString("C")},
                                    {QString("a"), QString("b"), QString("c")},
                                    {QString("d"), QString("e"), QString("f")}});
    // The last value holds a pipe and a line break; readWorkbook expects them as they are, while
    // openRoad_data expects them changed once inside a category.
    writeXlsx(path("valeurs.xlsx"), {{QString("Valeur")}, {42.0}, {-3.25}, {leap}, {eve}, {QString("a|b\nc")}});
    writeXlsx(path("formules.xlsx"), {{QString("Prix"), QString("Double")},
                                      {QString("Un"), Formula{"=2*2", 4}},
                                      {QString("Deux"), Formula{"=1/3", 1.0 / 3}}});

    // Odd but valid: shared strings with rich-text runs and a phonetic run, cells without
    // references, a formula's text result, a boolean, an error, a 1904 date, a custom date
    // format and an escaped carriage return.
    writeHandXlsx(
        path("main.xlsx"),
        "<row r=\"1\" spans=\"1:4\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c r=\"C1\" t=\"inlineStr\">"
        "<is><r><t>Da</t></r><r><rPr><b/></rPr><t>te</t></r></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>ab</v></c><c r=\"B2\" t=\"b\"><v>1</v></c>"
        "<c r=\"C2\" s=\"1\"><v>0</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"C3\" s=\"2\"><v>1.5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"B4\"><v>0.1</v></c></row>",
        "<workbookPr date1904=\"1\"/>",
        "<si><t>Nom</t></si><si><r><t>Év</t></r><r><t>al</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>"
        "<si><t>a_x000D_b</t></si>",
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"d&quot; h &quot;mmm yyyy\"/></numFmts>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/></cellXfs>");
    // Row 2 is absent from the XML. blankRowsTold reads row 3 and reports one blank row.
    writeHandXlsx(path("ligne2absente.xlsx"),
                  "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>T</t></is></c></row>"
                  "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>loin</t></is></c></row>");
    // An unclosed "<row r=\"4\"><c><v>" goes in just before the real row 4, so the XML breaks
    // after rows 1 to 3. readWorkbook expects those three rows, state EnCours and "illisible".
    QByteArray broken = handRows(5);
    broken.insert(broken.indexOf("<row r=\"4\""), "<row r=\"4\"><c><v>");
    writeHandXlsx(path("casse.xlsx"), broken);
    // Damaged past a blank row 3.
    writeHandXlsx(path("casse-apres.xlsx"), handRows(1) + "<row r=\"4\"><c t=\"inlineStr\"><is><t>x</t></is></c></row>"
                                                          "<row r=\"5\"><c><v>");
    // An .xls with titles in row 0, e2|2 in row 1, row 2 blank, "x" in row 3 and, in row 4, a cell
    // naming shared text 9; readWorkbook expects that text to be reported missing.
    QVERIFY(TestFiles::writeAll(path("casse-apres.xls"),
                                XlsFixture::fichier(XlsFixture::label(0, 0, "Nom") + XlsFixture::label(0, 1, "N")
                                                    + XlsFixture::label(1, 0, "e2") + XlsFixture::nombre(1, 1, 2)
                                                    + XlsFixture::label(3, 0, "x") + XlsFixture::labelSst(4, 0, 9))));
    // Tab-separated text under an .xlsx name, which the kind check must refuse.
    QVERIFY(TestFiles::writeAll(path("texte.xlsx"), "Titre\tAuteur\r\n"));
    QByteArray xls = TestFiles::readAll(sheets + "table.xls");
    // The first 1024 bytes of the shipped table.xls, which readWorkbook expects to be reported as
    // damaged.
    QVERIFY(TestFiles::writeAll(path("tronque.xls"), xls.left(1024)));
}

void TstGridbook::cleanup()
{
    // The save flag is cleared first so that closing finds nothing to save; every category window
    // is closed so each test starts with none.
    for (Form1 *f : m_roads->frame->categoryWindows()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    // Any deletion that closing posted runs now, so openRoad's count of exactly one window sees no
    // window left over from an earlier test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_roads->questions->asked.clear();
}

void TstGridbook::cleanupTestCase() { m_roads.reset(); }

void TstGridbook::readWorkbook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("error");
    // The states go into the table as ints, so the data column stays a plain int and readWorkbook
    // compares int(layout.etat()).
    const int fini = int(MiseEnTableau::Etat::Fini);
    const int a1 = int(MiseEnTableau::Etat::A1Vide);
    // Every row, the one whose column A is empty too: a category holds such entries.
    const QStringList table{"Titre|Auteur|Année", "Dune|Herbert|1965", "Fondation||1951", "Hypérion|Simmons|", "|orphelin|1",
                            "Ignorée|x|2"};
    const QStringList valeurs{"Valeur", "42", "-3.25", "29/02/2024", "31/12/2023 23:59:58", "a|b\nc"};
    // The same expected rows for both formats: .xls from the shipped fixtures, .xlsx from the
    // files initTestCase wrote.
    for (const QString ext : {".xls", ".xlsx"}) {
        const QString dir = ext == ".xls" ? sheets : path(QString());
        QTest::addRow("three columns, every row%s", qPrintable(ext)) << dir + "table" + ext << table << fini << "";
        QTest::addRow("A1 empty%s", qPrintable(ext)) << dir + "a1vide" + ext << QStringList() << a1 << "";
        QTest::addRow("B1 empty%s", qPrintable(ext)) << dir + "b1vide" + ext << QStringList{"Nom", "a", "d"} << fini << "";
        QTest::addRow("numbers and dates%s", qPrintable(ext)) << dir + "valeurs" + ext << valeurs << fini << "";
    }
    // 1/3 is shown with 15 significant digits, and each formula shows its cached result.
    QTest::newRow("formulas: their results") << path("formules.xlsx")
                                             << QStringList{"Prix|Double", "Un|4", "Deux|0.333333333333333"} << fini << "";
    // main.xlsx worked through: rich runs "Év"+"al" make "Éval", and the phonetic run "x" is
    // dropped; boolean 1 reads "VRAI"; 0 under the custom date format in the 1904 system reads
    // 01/01/1904; 1.5 under built-in format 20 shows only the half day, 12:00; "_x000D_" becomes a
    // carriage return.
    QTest::newRow("written by hand") << path("main.xlsx")
                                     << QStringList{"Nom|Éval|Date", "ab|VRAI|01/01/1904", "#DIV/0!||12:00",
                                                    "a\rb|0.1|"}
                                     << fini << "";
    QTest::newRow("row 2 missing: row 3 read") << path("ligne2absente.xlsx") << QStringList{"T", "loin"} << fini << "";
    QTest::newRow("broken after row 3") << path("casse.xlsx") << QStringList{"Nom|N", "e2|2", "e3|3"}
                                        << int(MiseEnTableau::Etat::EnCours) << "illisible";
    // A blank row no longer ends the table: the fault past it is the table's, and told.
    // The .xls reader hands over the rows before the last whole cell's row.
    QTest::newRow("broken past a blank row, .xls") << path("casse-apres.xls") << QStringList{"Nom|N", "e2|2"}
                                                   << int(MiseEnTableau::Etat::EnCours) << "le texte partagé n° 9 manque";
    // Unlike the .xls, the .xlsx gives the row after the blank row 3: "x" with an empty second
    // column, then the fault in row 5.
    QTest::newRow("broken past a blank row, .xlsx") << path("casse-apres.xlsx") << QStringList{"Nom|N", "e2|2", "x|"}
                                                    << int(MiseEnTableau::Etat::EnCours) << "illisible";
    QTest::newRow("text file named .xlsx") << path("texte.xlsx") << QStringList() << int(MiseEnTableau::Etat::Attente)
                                           << "n'est pas un classeur";
    QTest::newRow("truncated .xls") << path("tronque.xls") << QStringList() << int(MiseEnTableau::Etat::Attente)
                                    << "endommagé";
    QTest::newRow("missing file") << path("absent.xls") << QStringList() << int(MiseEnTableau::Etat::Attente)
                                  << "ne peut pas être lu";

    // A file cut short inside its last sector reads as if the sector were padded with zeros;
    // one whose last sector is wholly gone is refused. The stream ends inside its last sector.
    QByteArray cells = XlsFixture::label(0, 0, "Titre");
    QStringList entries{"Titre"};
    for (int r = 1; r <= 13; ++r) {
        const QString text = QStringLiteral("CD %1 ").arg(r) + QString(380, u'x');
        cells += XlsFixture::label(quint16(r), 0, text);
        entries << text;
    }
    const QByteArray stream = XlsFixture::classeur({XlsFixture::Feuille{cells}});
    QVERIFY(stream.size() > 4096 && stream.size() % 512 != 0);
    const QByteArray whole = XlsFixture::document(stream);
    // The cut falls right after the stream's last byte. If stream.size() % 512 were 100, the last
    // sector would carry 412 padding bytes and the cut would be 412 bytes before the file's end.
    const qsizetype streamEnd = whole.size() - (512 - stream.size() % 512);
    // The file's 512-byte blocks, with the first block not counted as a sector: a 10240-byte file
    // has 20 blocks, and its last sector is numbered 18, which the refusal message must name.
    const qsizetype lastSector = whole.size() / 512 - 2;
    const struct
    {
        const char *name;
        qsizetype size;
        QStringList rows;
        int state;
        QString error;
    } cuts[] = {
        {"cut at the stream's end, inside the last sector", streamEnd, entries, fini, ""},
        {"cut in the last sector's padding", streamEnd + 7, entries, fini, ""},
        {"last sector wholly gone", whole.size() - 512, {}, int(MiseEnTableau::Etat::Attente),
         QStringLiteral("le classeur Excel est endommagé : secteur %1 hors du fichier").arg(lastSector)},
    };
    for (const auto &cut : cuts) {
        // Each cut is named after its size, so the three cases never share a file.
        const QString file = path(QStringLiteral("coupe-%1.xls").arg(cut.size));
        QVERIFY(TestFiles::writeAll(file, whole.left(cut.size)));
        QTest::newRow(cut.name) << file << cut.rows << cut.state << cut.error;
    }
}

void TstGridbook::readWorkbook()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(int, state);
    QFETCH(QString, error);
    // CollectedTable keeps each row handed over as "a|b|c", and MiseEnTableau lays the sheet's
    // cells out into it; the layout's state tells how far the table got.
    CollectedTable sink;
    MiseEnTableau layout(sink);
    const QString cause = LireClasseur(file, layout);
    // With no error expected the cause must be empty; otherwise only a piece of it is checked, so
    // a cause may say more than the row lists.
    if (error.isEmpty()) QCOMPARE(cause, QString());
    else QVERIFY2(cause.contains(error), qPrintable(cause));
    QCOMPARE(sink.rows, rows);
    QCOMPARE(int(layout.etat()), state);
}

// Shapes other writers give a sheet, each written here as .xls and as .xlsx: both import the
// same table.
void TstGridbook::sameTableBothFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");
    const Grid grid{{"Titre", "Auteur", "Année"},
                    {"Dune", "Herbert", "1965"},
                    {"Fondation", "", "1951"},
                    {"Hypérion", "Simmons", ""},
                    {"", "orphelin", "1"},
                    {"Ignorée", "x", "2"}};
    const QStringList table{"Titre|Auteur|Année", "Dune|Herbert|1965", "Fondation||1951", "Hypérion|Simmons|", "|orphelin|1",
                            "Ignorée|x|2"};
    // Writes one name twice, as .xls bytes and as a zipped .xlsx, so sameTableBothFormats reads
    // both under the same name.
    auto write = [&](const char *name, const QByteArray &xls, const Parts &xlsx) {
        QVERIFY(TestFiles::writeAll(path(name + QStringLiteral(".xls")), xls));
        writeZip(path(name + QStringLiteral(".xlsx")), xlsx);
    };

    // Every shared text in a CONTINUE record of its own, after thousands of empty ones.
    QStringList sst(3000);
    // 3000 empty shared strings come first in both formats, so every index the cells use is 3000
    // or above.
    QByteArray sstXml = QByteArray("<si><t/></si>").repeated(3000);
    write("suites", XlsFixture::fichier(xlsCells(grid, false, &sst), sst, true),
          handParts(xlsxCells(grid, false, &sstXml), "", sstXml));
    QTest::newRow("shared texts each in a CONTINUE record, many empty") << "suites" << table;

    // Written column by column, as Spreadsheet::WriteExcel does.
    write("colonnes", XlsFixture::fichier(xlsCells(grid, true)), handParts(xlsxCells(grid, true)));
    QTest::newRow("column by column, rows out of order") << "colonnes" << table;

    // A chart sheet listed before the worksheet.
    Parts chart = handParts(xlsxCells(grid, false));
    // chart[1] is the workbook's relationships (see handParts): a chartsheet relationship is added
    // before the closing tag.
    chart[1].second.replace("</Relationships>", "<Relationship Id=\"rId8\" Type=\"" + relType
                                                    + "chartsheet\" Target=\"graphiques/graphique.xml\"/></Relationships>");
    // chart[2] is the workbook: the chart sheet goes first in the sheets list, so "the first
    // sheet" must mean the first worksheet.
    chart[2].second.replace("<sheets>", "<sheets><sheet name=\"Graphique\" sheetId=\"3\" r:id=\"rId8\"/>");
    chart << qMakePair(QStringLiteral("xl/graphiques/graphique.xml"), "<chartsheet " + ns + "><drawing r:id=\"rId1\"/></chartsheet>");
    // The .xls likewise gets a sheet with no cells ahead of the grid's sheet.
    write("graphique", XlsFixture::document(XlsFixture::classeur({{QByteArray(), 2}, {xlsCells(grid, false)}})), chart);
    QTest::newRow("chart sheet first") << "graphique" << table;

    // The same long remark on every row: its shared strings (over 1 MiB) inflate some 290 times.
    const QString remark = QStringLiteral("Exemplaire dédicacé, rangé au grenier dans le carton des livres de poche. ");
    Grid repeated{{"Remarque", "Rappel"}};
    // Since xlsCells and xlsxCells add a shared-string entry for every cell, the same remark is
    // stored 12 000 times, plus the two titles.
    for (int n = 1; n <= 6000; ++n) repeated << QStringList{remark, remark};
    QStringList repeatedSst;
    QByteArray repeatedXml;
    write("repetes", XlsFixture::fichier(xlsCells(repeated, false, &repeatedSst), repeatedSst),
          handParts(xlsxCells(repeated, false, &repeatedXml), "", repeatedXml));
    // The table is expected back exactly, so repetition alone must not make the reader give up.
    QTest::newRow("texts that repeat") << "repetes" << joined(repeated);

    // A text pasted from a CSV file with a byte-order mark: U+FEFF is text, alone in a cell too.
    const Grid bom{{u"\uFEFFNom"_qs, u"\uFEFF"_qs, "Auteur"}, {u"\uFEFF"_qs, "b", "c"}, {"x", "", u"\uFEFFz"_qs}};
    // The expected rows are the grid itself: U+FEFF must come back at the start of a text and
    // alone in a cell, never dropped as a byte-order mark.
    QStringList bomSst;
    QByteArray bomXml;
    write("bom", XlsFixture::fichier(xlsCells(bom, false, &bomSst), bomSst), handParts(xlsxCells(bom, false, &bomXml), "", bomXml));
    QTest::newRow("leading U+FEFF") << "bom" << joined(bom);
}

void TstGridbook::sameTableBothFormats()
{
    QFETCH(QString, name);
    QFETCH(QStringList, rows);
    // Each extension is checked in full; the message names the extension and shows at most 300
    // characters of the rows read.
    for (const QString ext : {".xls", ".xlsx"}) {
        CollectedTable sink;
        MiseEnTableau layout(sink);
        const QString cause = LireClasseur(path(name + ext), layout);
        QVERIFY2(cause.isEmpty(), qPrintable(ext + ": " + cause));
        QVERIFY2(sink.rows == rows, qPrintable(ext + ": " + sink.rows.join(u'/').left(300)));
        QCOMPARE(layout.etat(), MiseEnTableau::Etat::Fini);
    }
}

// No row reaches the table before the whole sheet is gathered, so the reader asks now and then
// whether the user stopped the import: then it ends at once, without a row or a cause.
void TstGridbook::stopWhileGathering()
{
    Grid grid{{"N", "Double"}};
    // 40 000 rows make a sheet long enough that the reader checks for a stop before its end.
    for (int n = 1; n < 40000; ++n) grid << QStringList{QString::number(n), QString::number(2 * n)};
    QVERIFY(TestFiles::writeAll(path("arret.xls"), XlsFixture::fichier(xlsCells(grid, false))));
    writeHandXlsx(path("arret.xlsx"), xlsxCells(grid, false));
    struct Stopped : CollectedTable
    {
        // Every check answers "stopped", so the reader must quit at its first one.
        bool arrete() override { return true; }
    };
    for (const char *file : {"arret.xls", "arret.xlsx"}) {
        Stopped sink;
        MiseEnTableau layout(sink);
        QCOMPARE(LireClasseur(path(file), layout), QString());
        QCOMPARE(sink.rows, QStringList());
        // Attente with no rows: a stop during gathering hands nothing over and gives an empty
        // cause.
        QCOMPARE(layout.etat(), MiseEnTableau::Etat::Attente);
    }
}

// While a reader gathers the sheet, before its first row reaches the table, it tells how many
// rows it has met, so that the progress window's count grows from the start.
void TstGridbook::countGrowsWhileGathering()
{
    Grid grid{{"N", "Double"}};
    for (int n = 1; n < 5000; ++n) grid << QStringList{QString::number(n), QString::number(2 * n)};
    QVERIFY(TestFiles::writeAll(path("compte.xls"), XlsFixture::fichier(xlsCells(grid, false))));
    writeHandXlsx(path("compte.xlsx"), xlsxCells(grid, false));
    struct Counted : CollectedTable
    {
        // Filled only while rows is empty, i.e. with the counts told before the first row was
        // handed over.
        QList<qint64> avantLaTable;   // counts told before the first row was handed over
        qint64 dernier = 0;
        void parcourues(qint64 lignes) override
        {
            if (rows.isEmpty()) avantLaTable << lignes;
            dernier = lignes;
        }
    };
    for (const char *file : {"compte.xls", "compte.xlsx"}) {
        Counted sink;
        MiseEnTableau layout(sink);
        QCOMPARE(LireClasseur(path(file), layout), QString());
        QCOMPARE(sink.rows.size(), 5000);   // the titles and every entry
        // At least four counts before the first row, rising, and the last one between 4000 and
        // 5000 for 5000 rows.
        QVERIFY2(sink.avantLaTable.size() >= 4, file);
        QVERIFY(std::is_sorted(sink.avantLaTable.begin(), sink.avantLaTable.end()));
        QVERIFY(sink.dernier > 4000 && sink.dernier <= 5000);
    }
}

// Damaged and hostile workbooks, each built here and small on disk: the reader stops with the
// cause in French words, within bounds, and keeps the rows it fed before. Read from memory
// the same bytes give the same result.
void TstGridbook::damagedWorkbook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("error");
    const int attente = int(MiseEnTableau::Etat::Attente);
    const int enCours = int(MiseEnTableau::Etat::EnCours);
    const QStringList twoRows{"Nom|N", "e2|2"};
    // Returns the path, so a case can write its file and name it in one expression.
    auto write = [&](const char *name, const Parts &parts, bool stored = false, const char *password = nullptr) {
        writeZip(path(name), parts, stored, password);
        return path(name);
    };
    // Two shared strings, indexes 0 and 1; any other index points at nothing.
    const QByteArray sst = "<si><t>Nom</t></si><si><t>N</t></si>";
    const QByteArray xfs = "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs>";

    // Rows 1 and 2 are fed before index 7 fails. The cells carry no r attribute, yet the cause
    // names A3, so the reader works the reference out from the cell's place.
    QTest::newRow("shared string out of range")
        << write("hors-chaines.xlsx", handParts("<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
                                                "<row r=\"2\"><c t=\"s\"><v>0</v></c><c><v>2</v></c></row>"
                                                "<row r=\"3\"><c t=\"s\"><v>7</v></c></row>",
                                                "", sst))
        << QStringList{"Nom|N", "Nom|2"} << enCours << "la cellule A3 renvoie au texte partagé n° 7, qui n'existe pas";
    QTest::newRow("shared string but no shared strings")
        << write("sans-chaines.xlsx", handParts("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>")) << QStringList() << attente
        << "la cellule A1 renvoie au texte partagé n° 0, qui n'existe pas (le classeur en contient 0)";
    // The relationship rId3 still names xl/chaines.xml after without() drops the part, so the
    // cause names that path.
    QTest::newRow("shared strings part missing")
        << write("chaines-absentes.xlsx", without(handParts(handRows(1), "", sst), "xl/chaines.xml")) << QStringList()
        << attente << "le classeur est endommagé : sa partie xl/chaines.xml est absente";
    QTest::newRow("styles part missing")
        << write("styles-absents.xlsx", without(handParts(handRows(1), "", "", xfs), "xl/styles.xml")) << QStringList()
        << attente << "sa partie xl/styles.xml est absente";
    QTest::newRow("first sheet missing")
        << write("feuille-absente.xlsx", without(handParts(handRows(1)), "xl/feuilles/premiere.xml")) << QStringList()
        << attente << "sa partie xl/feuilles/premiere.xml est absente";
    QTest::newRow("zip without a workbook") << write("pas-un-classeur.xlsx", {{"notes.txt", "bonjour"}}) << QStringList()
                                            << attente << "le fichier n'est pas un classeur Excel";
    // "<si><t>a</si>" closes si while t is open, so the shared strings fail as XML, and the cause
    // gives the line.
    QTest::newRow("malformed shared strings")
        << write("chaines-cassees.xlsx", handParts(handRows(1), "", "<si><t>a</si>")) << QStringList() << attente
        << "la partie xl/chaines.xml du classeur est illisible (ligne 1 : XML mal formé)";
    QTest::newRow("encrypted parts") << write("chiffre.xlsx", handParts(handRows(1)), false, "secret") << QStringList()
                                     << attente << "le classeur est protégé par un mot de passe";

    // A whole archive of three entries is written, then only its first half is kept, which leaves
    // the end of the zip out of the file.
    write("entier.xlsx", handParts(handRows(3)));
    const QByteArray whole = TestFiles::readAll(path("entier.xlsx"));
    QVERIFY(TestFiles::writeAll(path("archive-tronquee.xlsx"), whole.left(whole.size() / 2)));
    QTest::newRow("truncated archive") << path("archive-tronquee.xlsx") << QStringList() << attente
                                       << "l'archive du classeur est endommagée";
    // A changed byte in a stored part: the check of its content fails once it has been read.
    QByteArray crc = TestFiles::readAll(write("crc.xlsx", handParts(handRows(3)), true));
    // The stored bytes change in place with the same length. All four data rows, including "e9|3",
    // are fed before the part's content check fails at its end.
    crc.replace("<t>e3</t>", "<t>e9</t>");
    QVERIFY(TestFiles::writeAll(path("crc.xlsx"), crc));
    QTest::newRow("content check fails") << path("crc.xlsx") << QStringList{"Nom|N", "e2|2", "e9|3", "e4|4"} << enCours
                                         << "la partie xl/feuilles/premiere.xml du classeur ne peut pas être lue : "
                                            "l'archive du classeur est endommagée";

    // 5 << 20 = 5 242 880 copies of "<x/>" make 20 971 520 bytes that deflate to very little; the
    // two rows before them are already fed when the ratio check stops the read.
    QTest::newRow("zip bomb") << write("bombe.xlsx", handParts(handRows(1) + "<row r=\"3\">" + QByteArray("<x/>").repeated(5 << 20) + "</row>"))
                              << twoRows << enCours << "se décompresse en plus de 250 fois sa taille";
    // 2 << 20 = 2 097 152 letters in one text element.
    QTest::newRow("one huge token")
        << write("jeton.xlsx", handParts(handRows(1) + "<row r=\"3\"><c t=\"inlineStr\"><is><t>" + QByteArray(2 << 20, 'a')
                                             + "</t></is></c></row>"))
        << twoRows << enCours << "contient un élément trop grand pour être lu";
    // 40 000 characters, over the 32 767 the cause names.
    QTest::newRow("text longer than a cell holds")
        << write("long.xlsx", handParts(handRows(1) + "<row r=\"3\"><c t=\"inlineStr\"><is><t>" + QByteArray(40000, 'a')
                                            + "</t></is></c></row>"))
        << twoRows << enCours << "contient un texte de plus de 32767 caractères";
    Parts dtd = handParts(handRows(1));
    // dtd[3] is the first sheet's part: the declaration goes before its root element, and the read
    // is refused before any row.
    dtd[3].second.prepend("<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\">]>");
    QTest::newRow("document type declaration") << write("dtd.xlsx", dtd) << QStringList() << attente
                                               << "contient une déclaration de type de document";
    QByteArray attributes;
    // 300 empty attributes a0 to a299, over the 256 the cause names.
    for (int i = 0; i < 300; ++i) attributes += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("tag with too many attributes")
        << write("attributs.xlsx", handParts(handRows(1) + "<row r=\"3\"" + attributes + "/>")) << twoRows << enCours
        << "contient une balise de plus de 256 attributs";
    // 9223372036854775807 is the largest signed 64-bit value; only the opening of the cause is
    // matched, up to the number.
    QTest::newRow("row past the last one")
        << write("ligne-impossible.xlsx", handParts("<row r=\"9223372036854775807\"/><row/>")) << QStringList() << attente
        << "la feuille porte un numéro de ligne impossible (9223372036854775807";
    // 200 nested <x> elements, never closed, go past the 100 levels the cause names.
    QTest::newRow("nested too deep")
        << write("profond.xlsx", handParts(handRows(1) + "<row r=\"3\">" + QByteArray("<x>").repeated(200) + "</row>"))
        << twoRows << enCours << "imbrique ses éléments sur plus de 100 niveaux";

    for (const char *name : {"texte.xls", "vide.xlsx"}) {
        // A file whose name starts with 't' gets tab-separated text; vide.xlsx stays empty. The
        // kind check must refuse both.
        QVERIFY(TestFiles::writeAll(path(name), name[0] == 't' ? "Titre\tAuteur\r\n" : ""));
        QTest::addRow("%s", name) << path(name) << QStringList() << attente
                                  << "le fichier n'est pas un classeur Excel (.xls ou .xlsx)";
    }
}

void TstGridbook::damagedWorkbook()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(int, state);
    QFETCH(QString, error);
    const QByteArray bytes = TestFiles::readAll(file);
    for (const bool fromMemory : {false, true}) {
        // Only zip data ("PK") is read again from memory; for any other file the loop ends after
        // the read from disk.
        if (fromMemory && !bytes.startsWith("PK")) break;
        CollectedTable sink;
        MiseEnTableau layout(sink);
        const QString cause = fromMemory ? LireXlsxDonnees(bytes, layout) : LireClasseur(file, layout);
        QVERIFY2(cause.contains(error), qPrintable(cause));
        QCOMPARE(sink.rows, rows);
        QCOMPARE(int(layout.etat()), state);
    }
}

// A file the user may not read is said so in those words, by the kind check and by libzip.
void TstGridbook::unreadableFile()
{
    const QString file = path(QStringLiteral("interdit.xlsx"));
    QVERIFY(QFile::copy(path(QStringLiteral("table.xlsx")), file));
    // No permissions at all, so only a process without special rights is denied the read.
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    const int failed = Unprivileged::run({file}, [&] {
        CollectedTable sink;
        MiseEnTableau layout(sink);
        const QString expected = QStringLiteral("le fichier ne peut pas être lu : vous n'avez pas le droit de le lire");
        // The result is a sum of flags: 1 when LireClasseur's cause differs, 2 when LireXlsx's
        // does, 4 when rows were fed. A result of 6 would mean LireXlsx gave another cause and
        // rows came in.
        return (LireClasseur(file, layout) != expected ? 1 : 0) | (LireXlsx(file, layout) != expected ? 2 : 0)
               | (sink.rows.isEmpty() ? 0 : 4);
    });
    QCOMPARE(failed, 0);
}

void TstGridbook::numbersFollowTheLocale()
{
    // Under a French locale: comma as decimal mark, no group separator in 1234567, 0.1+0.2 shown
    // as "0,3", 1e20 as "1E+20", and 2^32 written out in full.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList seen{TexteCellule::Nombre(-3.25), TexteCellule::Nombre(1234567), TexteCellule::Nombre(0.1 + 0.2),
                           TexteCellule::Nombre(1e20), TexteCellule::Nombre(65536.0 * 65536.0)};
    // The locale goes back to C before comparing, so a failing comparison cannot leave French as
    // the default for later tests.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(seen, (QStringList{"-3,25", "1234567", "0,3", "1E+20", "4294967296"}));
}

void TstGridbook::dateFormats_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");   // 45351.75 under that format
    QTest::newRow("day month year") << "dd/mm/yyyy" << "29/02/2024";
    QTest::newRow("month and year") << "mmm-yy" << "29/02/2024";
    QTest::newRow("hours and minutes") << "h:mm" << "18:00";
    QTest::newRow("minutes and seconds") << "mm:ss" << "18:00:00";
    QTest::newRow("elapsed hours") << "[h]:mm" << "18:00";
    QTest::newRow("12-hour clock") << "h:mm AM/PM" << "18:00";
    QTest::newRow("date and time") << "yyyy-mm-dd hh:mm:ss" << "29/02/2024 18:00:00";
    // Number formats keep only their decimal count: "0.000" gives three decimals ("45351.750"),
    // while percent, exponent, fraction and "0" leave the value as it is.
    QTest::newRow("quoted letters") << "0.000\" days\"" << "45351.750";
    QTest::newRow("fixed decimals") << "0.000" << "45351.750";
    QTest::newRow("grouped, no group mark shown") << "#,##0.000" << "45351.750";
    QTest::newRow("no decimals") << "0" << "45351.75";
    QTest::newRow("optional decimal") << "0.0#" << "45351.75";
    QTest::newRow("percentage") << "0.0%" << "45351.75";
    QTest::newRow("exponent") << "0.00E+00" << "45351.75";
    QTest::newRow("fraction") << "# ?/?" << "45351.75";
    QTest::newRow("decimals of the negative section") << "0;-0.00" << "45351.75";
    QTest::newRow("escaped letter") << "0\\d" << "45351.75";
    QTest::newRow("colour and locale") << "[Red][$-40C]0.000" << "45351.750";
    QTest::newRow("general") << "General" << "45351.75";
}

void TstGridbook::dateFormats()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    const TexteCellule::Parties p = TexteCellule::PartiesFormat(code);
    // A date code formats a serial with its date, time and seconds parts; any other code formats a
    // number with the code's decimal count.
    const QString text = p.estDate() ? TexteCellule::Serie(45351.75, p.date, p.heure, p.secondes, false)
                                     : TexteCellule::Nombre(45351.75, p.decimales);
    QCOMPARE(text, shown);
}

void TstGridbook::members()
{
    // Discovery registers the libraries of the plug-in folder.
    QVERIFY(FiltresExport().noms.contains(QStringLiteral("gridbook")));
    // The plug-in object is owned here and deleted at the end of the test.
    std::unique_ptr<QObject> plugin(CreerPlugin(QStringLiteral("gridbook")));
    QVERIFY(plugin);
    QCOMPARE(TypesPlugin(QStringLiteral("gridbook")), QStringLiteral("open|export"));
    using KvlByName::get;
    // Filters use the form "label|patterns": what the user sees, then the patterns to match.
    QCOMPARE(get(plugin.get(), "OpenFilter").value.toString(), QStringLiteral("Excel, OpenDocument, Tellico (*.xls;*.xlsx;*.ods;*.tc)|*.xls;*.xlsx;*.ods;*.tc"));
    QCOMPARE(get(plugin.get(), "exportfilter").value.toString(), QStringLiteral("Excel, OpenDocument (*.xlsx;*.ods)|*.xlsx;*.ods"));
    // Each listed property must read as a non-empty string.
    for (const char *m : {"Name", "Description", "VersionMajor", "VersionMinor", "VersionRevision", "AuthorUrl",
                          "Author", "EMail"})
        QVERIFY2(!get(plugin.get(), m).value.toString().isEmpty(), m);
}

void TstGridbook::openRoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // Inside a category the pipe becomes "¦" and the line break a space; readWorkbook sees
    // "a|b\nc" in the same cell.
    const QStringList valeurs{"Valeur", "42", "-3.25", "29/02/2024", "31/12/2023 23:59:58", "a¦b c"};
    QTest::newRow(".xls") << sheets + "valeurs.xls" << valeurs;
    QTest::newRow(".xlsx") << path("valeurs.xlsx") << valeurs;
}

// From the Open dialog through the plug-in's filter to a new category window.
void TstGridbook::openRoad()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    // The Open filter string must hold the plug-in's entry after a '|', i.e. after the filters
    // that precede it.
    QVERIFY(FiltresOuverture().filtre.contains(QStringLiteral("|Excel, OpenDocument, Tellico (*.xls;*.xlsx;*.ods;*.tc)|*.xls;*.xlsx;*.ods;*.tc")));
    PlainMessageBoxes boxes;
    m_roads->openThroughDialog(file, QStringLiteral("gridbook"));

    // Exactly one new window; cleanup closed those of earlier tests.
    QCOMPARE(m_roads->frame->categoryWindows().size(), 1);
    KvlClass *kvl = m_roads->frame->categoryWindows().first()->mykvl;
    QCOMPARE(tableOf(*kvl->MyLV()), rows);
    // An imported category has no file path of its own and is not marked as needing a save.
    QVERIFY(kvl->CheminReel().isEmpty());
    QVERIFY(!kvl->IlFautSauver());
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(messages(), QStringList());
}

void TstGridbook::emptyA1()
{
    for (const QString &file : {sheets + "a1vide.xls", path("a1vide.xlsx")}) {
        PlainMessageBoxes boxes;
        Category c;
        // Opening still succeeds: the user gets the A1 message, and the category stays with no
        // column and no entry.
        QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &c.kvl, file));
        QCOMPARE(boxes.texts, QStringList{a1Message});
        QCOMPARE(boxes.titles.first(), QStringLiteral("Korvalo"));   // the program's name
        QCOMPARE(c.lv.columnCount(), 0);
        QCOMPARE(c.lv.count(), 0);
        QVERIFY(!c.kvl.IlFautSauver());
    }
    QCOMPARE(messages(), QStringList());
}

// The rows after a blank one come in, and the user is told how many blank rows were left.
void TstGridbook::blankRowsTold()
{
    PlainMessageBoxes boxes;
    Category c;
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &c.kvl, path("ligne2absente.xlsx")));
    QCOMPARE(tableOf(c.lv), (QStringList{"T", "loin"}));
    // One blank row, row 2 of ligne2absente.xlsx, is counted in the message.
    QCOMPARE(boxes.texts, QStringList{"1 ligne(s) entièrement vide(s) n'ont pas été importées."});
    QCOMPARE(messages(), QStringList());
}

// A workbook that breaks part-way: the rows before stay, and the user is told the cause and
// how many entries came in, once.
void TstGridbook::partialImportTold()
{
    PlainMessageBoxes boxes;
    Category c;
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &c.kvl, path("casse.xlsx")));
    QCOMPARE(tableOf(c.lv), (QStringList{"Nom|N", "e2|2", "e3|3"}));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("casse.xlsx")), qPrintable(boxes.texts[0]));
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("illisible")), qPrintable(boxes.texts[0]));
    // Three rows came in, but the titles are not an entry, so the message counts 2.
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("2 entrées importées")), qPrintable(boxes.texts[0]));
    QCOMPARE(messages(), QStringList());
}

void TstGridbook::exportRoundTrip_data()
{
    QTest::addColumn<QStringList>("rows");
    // "007" must stay text (a code), "1,5" goes out as a number, "Ann - 01/02/2024" sits in the
    // lent column, and "Été ¦ 日本" carries non-Latin text and the broken bar.
    QTest::newRow("two columns, three entries")
        << QStringList{"Titre|Prêté", "007|", "1,5|Ann - 01/02/2024", "Été ¦ 日本|x"};
    // Only titles: the workbook must still carry the columns.
    QTest::newRow("no entry") << QStringList{"Titre|Auteur|Année"};
    QTest::newRow("one column") << QStringList{"Seule", "a", "b"};
}

// Every column and entry goes out and comes back the same, through the libraries
// as the program finds them; the wait frame is centred on the list and hidden at the end.
void TstGridbook::exportRoundTrip()
{
    QFETCH(QStringList, rows);
    Category out;
    // The first row gives the column titles; the later rows become entries, with cells[0] as the
    // entry's text and the rest as its columns from 1.
    for (const QString &t : rows.first().split(u'|')) out.lv.addColumn(0, QString(), t);
    for (qsizetype n = 1; n < rows.size(); ++n) {
        const QStringList cells = rows[n].split(u'|');
        const int pos = out.lv.addEntry(0, QString(), cells[0]);
        for (qsizetype j = 1; j < cells.size(); ++j) out.lv.setSubItem(pos, int(j), cells[j]);
    }
    // One entry is selected, so a result with every entry shows the export ignores the selection.
    if (out.lv.count() > 0) out.lv.setSelected(1, true);   // selected or not, all go out
    struct ShowCounter : QObject
    {
        int shown = 0;
        QRect where;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Counts each Show of the wait frame and keeps its geometry at that moment; returning
            // false lets the event go on.
            if (e->type() == QEvent::Show) {
                ++shown;
                where = static_cast<QWidget *>(o)->geometry();
            }
            return false;
        }
    } counter;
    out.wait->installEventFilter(&counter);

    PlainMessageBoxes boxes;
    const QString file = path(QStringLiteral("sortie.xlsx"));
    // Any earlier output is removed, so the file and the directory listing at the end come from
    // this export only.
    QFile::remove(file);
    // Written and read by a French user: "1,5" is a number to both.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const bool ecrit = ExporterAvecPlugin(QStringLiteral("gridbook"), &out.kvl, file);
    QLocale::setDefault(QLocale::c());
    QVERIFY(ecrit);
    QCOMPARE(counter.shown, 1);
    // (300, 250, 200, 100) is the 200×100 frame centred on the 800×600 list.
    QCOMPARE(counter.where, QRect(300, 250, 200, 100));
    QVERIFY(!out.wait->isVisible());

    // "1,5" went out as the number 1.5: it reads back in the reader's locale, here a French one.
    Category in;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const bool lu = OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &in.kvl, file);
    QLocale::setDefault(QLocale::c());
    QVERIFY(lu);
    QCOMPARE(tableOf(in.lv), rows);
    // A category filled by the plug-in into a bare Category is marked as needing a save, unlike
    // the imported window in openRoad.
    QVERIFY(in.kvl.IlFautSauver());
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(messages(), QStringList());
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_roads->files).entryList({QStringLiteral("*sortie*")}, QDir::Files | QDir::Hidden),
             QStringList{"sortie.xlsx"});
}

// The road a user takes: the Export dialog lists the plug-in's filter after the built-in types,
// and choosing it hands the category to the plug-in, which writes the workbook.
void TstGridbook::exportThroughTheExportDialog()
{
    Category out;
    out.lv.addColumn(0, QString(), QStringLiteral("Titre"));
    out.lv.addColumn(0, QString(), QStringLiteral("Année"));
    // addEntry returns the new entry's position, which setSubItem uses to fill column 1.
    out.lv.setSubItem(out.lv.addEntry(0, QString(), QStringLiteral("Dune")), 1, QStringLiteral("1965"));
    PlainMessageBoxes boxes;
    const QString file = path(QStringLiteral("par-dialogue.xlsx"));
    QFile::remove(file);
    const FiltresPlugins plugins = FiltresExport();
    QVERIFY(plugins.noms.contains(QStringLiteral("gridbook")));
    QVERIFY(plugins.filtre.contains(QStringLiteral("Excel, OpenDocument (*.xlsx;*.ods)|*.xlsx;*.ods")));
    // The scripted file answer names the file and the chosen filter: the plug-in's place among the
    // plug-in names plus PremierFormatPlugin, so plug-in filters are numbered after the built-in
    // types.
    m_roads->questions->fileAnswers
        << ScriptedQuestions::files({file}, int(plugins.noms.indexOf(QStringLiteral("gridbook"))) + PremierFormatPlugin);
    ExporterCategorie(&out.kvl);
    // The filter string the question offered must end with every plug-in filter.
    QVERIFY(m_roads->questions->fileRequests.last().filter.endsWith(plugins.filtre));

    Category in;
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &in.kvl, file));
    QCOMPARE(tableOf(in.lv), (QStringList{"Titre|Année", "Dune|1965"}));
    QCOMPARE(boxes.texts, QStringList());
}

void TstGridbook::numberOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    // Each row sets the locale through this flag. A mark followed by exactly three digits is
    // always expected as text, "1,000" in French as much as "1.000" in English, while "1,00" and
    // "1,0005" are numbers.
    QTest::addColumn<bool>("francais");   // the decimal mark is ",", else "."
    QTest::newRow("year") << "1965" << true << 1965.0 << "0" << false;
    QTest::newRow("zero") << "0" << true << 0.0 << "0" << false;
    QTest::newRow("negative") << "-3" << true << -3.0 << "0" << false;
    QTest::newRow("point") << "4.5" << true << 4.5 << "0.0" << false;
    QTest::newRow("comma, trailing zero kept") << "12,50" << true << 12.5 << "0.00" << true;
    QTest::newRow("below one") << "0.05" << true << 0.05 << "0.00" << false;
    // A 13-digit ISBN is still a number, while the 16-digit row below is text: the expected rows
    // set the limit at 15 significant digits.
    QTest::newRow("ISBN, 13 digits") << "9782070368228" << true << 9782070368228.0 << "0" << false;
    QTest::newRow("15 significant digits") << "123456789.012345" << true << 123456789.012345 << "0.000000" << false;
    QTest::newRow("16 digits: text") << "1234567890123456" << false << 0.0 << "" << false;
    QTest::newRow("leading zeros: a code") << "007" << false << 0.0 << "" << false;
    QTest::newRow("minus zero") << "-0" << false << 0.0 << "" << false;
    QTest::newRow("plus sign") << "+3" << false << 0.0 << "" << false;
    QTest::newRow("group separator") << "1 000" << false << 0.0 << "" << false;
    QTest::newRow("exponent") << "12e3" << false << 0.0 << "" << false;
    QTest::newRow("no digit after the mark") << "12." << false << 0.0 << "" << false;
    QTest::newRow("no digit before the mark") << ".5" << false << 0.0 << "" << false;
    QTest::newRow("two marks") << "1.2.3" << false << 0.0 << "" << false;
    QTest::newRow("thousand, English grouping") << "1,000" << false << 0.0 << "" << true;
    QTest::newRow("thousand, German grouping") << "1.000" << false << 0.0 << "" << false;
    QTest::newRow("negative thousand") << "-2,500" << false << 0.0 << "" << true;
    QTest::newRow("grouped twice") << "1,234,567" << false << 0.0 << "" << true;
    QTest::newRow("two decimals") << "1,00" << true << 1.0 << "0.00" << true;
    QTest::newRow("four decimals") << "1,0005" << true << 1.0005 << "0.0000" << true;
    QTest::newRow("blank around") << " 12" << false << 0.0 << "" << false;
    // Arabic-Indic digits: only ASCII digits are expected to make a number.
    QTest::newRow("other digits") << "١٢" << false << 0.0 << "" << false;
    QTest::newRow("empty") << "" << false << 0.0 << "" << false;
    // A reader shows a number with its own decimal mark: the other language's mark stays text.
    QTest::newRow("comma in English") << "9,99" << false << 0.0 << "" << false;
    QTest::newRow("point in French") << "4.5" << false << 0.0 << "" << true;
    // A whole number has no decimal mark, so it reads as a number in either language.
    QTest::newRow("whole number in French") << "-3" << true << -3.0 << "0" << true;
}

void TstGridbook::numberOfAText()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(bool, francais);
    QLocale::setDefault(francais ? QLocale(QLocale::French, QLocale::France) : QLocale(QLocale::English, QLocale::UnitedStates));
    const std::optional<NombreCellule> n = NombreDuTexte(text);
    // Reset before any comparison, so a failure cannot leave the locale set for later rows.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(n.has_value(), number);
    // No value or format to check when the text stays text.
    if (!n) return;
    QCOMPARE(n->valeur, value);
    QCOMPARE(QString::fromLatin1(n->format), format);
}

// Years, page counts and prices go into the workbook as numbers shown with their typed decimals,
// so spreadsheets sort 9 before 10 and add them; codes, titles and column titles stay text. The
// cells are read from the workbook's XML and compared with what openpyxl read from the same
// export (tests/fixtures/sheets/nombres.openpyxl.txt); where openpyxl or LibreOffice is installed
// they read this very file too, LibreOffice showing each cell as a user sees it.
void TstGridbook::numbersAreNumbers()
{
    // The C locale makes the point the decimal mark, so "12,50" must stay text here.
    QLocale::setDefault(QLocale::c());
    Category out;
    // "Tirage" holds what half the world reads as a thousands separator: it must stay text. The
    // decimal mark is the point here: "12,50" stays text too, which a French user's would not.
    const QStringList rows{"Titre|Année|Pages|Prix|Note|Code|Tirage", "Dune|1965|412|12,50|4.5|007|1,000",
                           "Ubik|1969|9|9.99|-3|1 000|1.000", "Solaris|1961||10|1234567890123456|12e3|1,234,567"};
    for (const QString &t : rows.first().split(u'|')) out.lv.addColumn(0, QString(), t);
    for (qsizetype n = 1; n < rows.size(); ++n) {
        const QStringList cells = rows[n].split(u'|');
        const int pos = out.lv.addEntry(0, QString(), cells[0]);
        for (qsizetype j = 1; j < cells.size(); ++j) out.lv.setSubItem(pos, int(j), cells[j]);
    }
    PlainMessageBoxes boxes;
    const QString file = path(QStringLiteral("nombres.xlsx"));
    QFile::remove(file);
    // Failures would show as message boxes, so an empty list means the export went through.
    QVERIFY(ExporterAvecPlugin(QStringLiteral("gridbook"), &out.kvl, file));
    QCOMPARE(boxes.texts, QStringList());

    // With KVL_UPDATE_GOLDEN set the recorded files are rewritten from this run instead of being
    // compared.
    const bool enregistrer = qEnvironmentVariableIsSet("KVL_UPDATE_GOLDEN");
    const QStringList attendu =
        QString::fromUtf8(TestFiles::readAll(sheets + "nombres.openpyxl.txt")).split(u'\n', Qt::SkipEmptyParts);
    // The XML reading is compared with openpyxl's recording, and the two outputs have the same
    // "ref|kind|value|format" form.
    if (!enregistrer) QCOMPARE(cellulesEcrites(file), attendu);

    // Prints each non-empty cell as cellulesEcrites does; numbers print with up to 16 significant
    // digits, so 1965 reads "1965".
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows():\n"
        "    for c in row:\n"
        "        if c.value is None: continue\n"
        "        n = isinstance(c.value, (int, float))\n"
        "        print('%s|%s|%s|%s' % (c.coordinate, 'n' if n else 's', format(c.value, '.16G') if n else c.value,"
        " c.number_format if n else ''))\n");
    // Debian's python3-openpyxl goes with the system's python3, which may not be the first on the path.
    QString python;
    // The first interpreter that can import openpyxl is kept; QProcess::execute returns its exit
    // code, 0 when the import worked.
    for (const QString &p : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")})
        if (python.isEmpty() && QProcess::execute(p, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0) python = p;
    if (!python.isEmpty()) {
        // An interpreter that failed or timed out gives "", which cannot match the recording.
        const QString lu = sortie(python, {QStringLiteral("-c"), script, file});
        if (enregistrer) QVERIFY(TestFiles::writeAll(sheets + "nombres.openpyxl.txt", lu.toUtf8()));
        else QCOMPARE(lu.split(u'\n', Qt::SkipEmptyParts), attendu);
    } else
        qInfo("python3-openpyxl is not installed: the workbook is checked against its recorded reading only");

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        qInfo("LibreOffice is not installed: what it shows is checked against its recorded reading only");
        return;
    }
    // HOME points at the test folder, so LibreOffice keeps its user files there during this run.
    const QString dossier = path(QStringLiteral("libreoffice/"));
    QDir().mkpath(dossier);
    QProcess lo;
    lo.setProcessEnvironment([&] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), dossier);
        return e;
    }());
    // Commas, double quotes, UTF-8, each cell as shown.
    lo.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                       QStringLiteral("--outdir"), dossier, file});
    // The conversion gets three minutes; its output is named after the input, nombres.csv.
    QVERIFY(lo.waitForFinished(180000));
    if (enregistrer) QVERIFY(TestFiles::writeAll(sheets + "nombres.libreoffice.csv", TestFiles::readAll(dossier + "nombres.csv")));
    QCOMPARE(TestFiles::readAll(dossier + "nombres.csv"), TestFiles::readAll(sheets + "nombres.libreoffice.csv"));
}

void TstGridbook::exportFailure_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("cause");
    // "pas-un-dossier" is written as a file in exportFailure, so the path through it has no
    // folder.
    QTest::newRow("folder is a file") << "pas-un-dossier/sortie.xlsx" << "court" << "le dossier est introuvable";
    // 40 000 characters in the entry's second column: the titles fill row 1 and the entry row 2,
    // hence "B2".
    QTest::newRow("cell too long, old file kept") << "existant.xlsx" << QString(40000, u'x') << "B2 dépasse";
}

void TstGridbook::exportFailure()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFETCH(QString, cause);
    QVERIFY(TestFiles::writeAll(path("pas-un-dossier"), "fichier"));
    QVERIFY(TestFiles::writeAll(path("existant.xlsx"), "ancien contenu"));
    Category c;
    c.lv.addColumn(0, QString(), QStringLiteral("A"));
    c.lv.addColumn(0, QString(), QStringLiteral("B"));
    c.lv.setSubItem(c.lv.addEntry(0, QString(), QStringLiteral("un")), 1, cell);

    PlainMessageBoxes boxes;
    // The result is not checked; the failure must reach the user as exactly one message.
    ExporterAvecPlugin(QStringLiteral("gridbook"), &c.kvl, path(file));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("L'exportation vers %1 a échoué").arg(QFileInfo(file).fileName())),
             qPrintable(boxes.texts[0]));
    QVERIFY2(boxes.texts[0].contains(cause), qPrintable(boxes.texts[0]));
    // Even after a failure the wait frame is hidden and the existing file keeps its bytes.
    QVERIFY(!c.wait->isVisible());
    QCOMPARE(TestFiles::readAll(path("existant.xlsx")), QByteArray("ancien contenu"));
    // No other file naming existant may remain beside it.
    QCOMPARE(QDir(m_roads->files).entryList({QStringLiteral("*existant*")}, QDir::Files | QDir::Hidden),
             QStringList{"existant.xlsx"});
    QCOMPARE(messages(), QStringList());
}

// Row counters are not cut at 32767: a category of 32 800 entries goes out and comes back whole.
void TstGridbook::beyondSixteenBits()
{
    Category out;
    out.lv.addColumn(0, QString(), QStringLiteral("N"));
    out.lv.addColumn(0, QString(), QStringLiteral("Double"));
    // 32 800 entries, past 32 767, the largest signed 16-bit value.
    for (int n = 1; n <= 32800; ++n) out.lv.setSubItem(out.lv.addEntry(0, QString(), QString::number(n)), 1, QString::number(2 * n));
    PlainMessageBoxes boxes;
    const QString file = path(QStringLiteral("grand.xlsx"));
    QVERIFY(ExporterAvecPlugin(QStringLiteral("gridbook"), &out.kvl, file));
    Category in;
    QVERIFY(OuvrirAvecPlugin(QStringLiteral("gridbook"), 0, &in.kvl, file));
    QCOMPARE(in.lv.count(), 32800);
    // Entry 32 800 holds 2 × 32 800 = 65 600 in column 1, so the last row came back whole.
    QCOMPARE(in.lv.subItem(32800, 1), QStringLiteral("65600"));
    QCOMPARE(boxes.texts, QStringList());
}

// QTEST_MAIN builds the application object the window tests need and runs every slot in
// declaration order.
QTEST_MAIN(TstGridbook)
#include "tst_gridbook.moc"
