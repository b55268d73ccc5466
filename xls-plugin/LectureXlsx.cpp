// The `.xlsx` reader (Office Open XML workbooks): the package's relationships lead to the
// workbook, its first sheet, its shared strings and its styles (for the number formats that
// mark dates). The sheet is read as a stream, row by row.
#include "LectureClasseur.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QVector>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

namespace {

// One entry of the archive as a sequential device, inflated as it is read.
class ZipEntry : public QIODevice
{
public:
    // Owns the zip_file_t: it opens itself read-only at construction, so a QXmlStreamReader can
    // read it at once, and closes the entry on destruction.
    explicit ZipEntry(zip_file_t *f) : m_file(f) { open(QIODevice::ReadOnly); }
    ~ZipEntry() override { zip_fclose(m_file); }
    // Sequential because libzip inflates forward only, so QIODevice offers no seeking.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        // A negative count is passed through, which QIODevice takes as a read error; libzip's
        // message becomes the device's error string.
        if (n < 0) setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
};

// Owns the libzip archive; the devices part() hands out read from it, so they must be destroyed
// before the Package.
class Package
{
public:
    ~Package()
    {
        // zip_discard closes the archive without writing anything back, which fits an archive
        // opened read-only.
        if (m_zip) zip_discard(m_zip);
    }
    QString open(const QString &path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (m_zip) return QString();
        zip_error_t ze;
        // The bare error code becomes libzip's message through a temporary zip_error_t, which must
        // be released with zip_error_fini.
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return QStringLiteral("le classeur ne peut pas être ouvert (%1)").arg(why);
    }
    // Part names compare without regard to case; nullptr when the part is missing.
    std::unique_ptr<QIODevice> part(const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        // ZIP_FL_NOCASE lets "XL/Workbook.xml" find "xl/workbook.xml".
        const zip_int64_t i = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
        if (i < 0) return nullptr;
        // Flags 0: the entry is inflated as it is read, not handed over compressed.
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        return f ? std::make_unique<ZipEntry>(f) : nullptr;
    }

private:
    zip_t *m_zip = nullptr;
};

// The message names the part and the XML line where the parser stopped.
QString xmlError(const QXmlStreamReader &xml, const QString &part)
{
    return QStringLiteral("la partie %1 du classeur est illisible (ligne %2 : %3)")
        .arg(part)
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

// Characters XML cannot carry are written as _xHHHH_ in the text of a workbook.
QString decodeEscapes(const QString &s)
{
    // Text without "_x" is returned unchanged.
    if (!s.contains(QStringLiteral("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape takes seven characters (underscore, x, four hex digits, underscore): "_x0041_"
        // becomes "A".
        if (s.at(i) == u'_' && i + 6 < s.size() && s.at(i + 1) == u'x' && s.at(i + 6) == u'_') {
            bool ok = false;
            // Non-hex digits leave ok false, and the underscore is then copied as plain text.
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Skips the rest of the escape; the loop's ++i covers its last character.
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// The text of a string item (at its start element): its <t> elements, rich-text runs joined,
// phonetic runs left out.
QString richText(QXmlStreamReader &xml)
{
    QString out;
    // depth counts the open elements under the string item. readElementText consumes a whole <t>
    // and skipCurrentElement a whole <rPh>, so neither changes depth; the item's own end tag
    // brings it to 0.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t") out += xml.readElementText();
            else if (xml.name() == u"rPh") xml.skipCurrentElement();
            else ++depth;
        } else if (xml.isEndElement()) --depth;
    }
    return decodeEscapes(out);
}

// Moves to the next start element of the document; false at its end or on an error.
bool nextStart(QXmlStreamReader &xml)
{
    // atEnd() is true both at the end and on an error, so callers check hasError() after the loop.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) return true;
    return false;
}

// "part" resolved against the folder of `base` ("xl/workbook.xml"); "/x" is from the root.
QString resolve(const QString &base, const QString &target)
{
    // Zip names carry no leading slash, so it is dropped for paths from the root.
    if (target.startsWith(u'/')) return target.mid(1);
    // With base "xl/workbook.xml" and target "worksheets/sheet1.xml" this gives
    // "xl/worksheets/sheet1.xml"; an empty base has slash -1 and adds nothing, and cleanPath folds
    // "../" steps.
    const qsizetype slash = base.lastIndexOf(u'/');
    return QDir::cleanPath(base.left(slash + 1) + target);
}

struct Relation
{
    QString type;
    QString target;
};

// The relationships of a part (Id -> type and resolved target); empty when it has none.
QHash<QString, Relation> relations(const Package &pkg, const QString &part, QString *error)
{
    QHash<QString, Relation> out;
    const qsizetype slash = part.lastIndexOf(u'/');
    // Part "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part (package root)
    // gives "_rels/.rels".
    const QString relsName = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    std::unique_ptr<QIODevice> dev = pkg.part(relsName);
    if (!dev) return out;
    QXmlStreamReader xml(dev.get());
    while (nextStart(xml)) {
        if (xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            // External targets are not parts of the package, so they are left out.
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            // A repeated Id keeps the last one read, since QHash::insert replaces.
            out.insert(a.value(QLatin1String("Id")).toString(),
                       Relation{a.value(QLatin1String("Type")).toString(), resolve(part, a.value(QLatin1String("Target")).toString())});
        }
    }
    // An XML error is reported through *error, and the relations read before it are still
    // returned.
    if (xml.hasError()) *error = xmlError(xml, relsName);
    return out;
}

// Returns the target of a relation whose type ends with the suffix, or "" when none does; QHash
// order is unspecified, so with several relations of one type any of them may come back.
QString byType(const QHash<QString, Relation> &rels, QStringView suffix)
{
    for (const Relation &r : rels)
        if (r.type.endsWith(suffix)) return r.target;
    return QString();
}

// Reads the package in a fixed order: shared strings and styles must be loaded before readSheet,
// because cellText looks cells up in both.
class XlsxReader
{
public:
    XlsxReader(const Package &pkg, MiseEnTableau &table) : m_pkg(pkg), m_table(table) {}

    QString run()
    {
        QString error;
        // The root relation of type officeDocument names the workbook, and "xl/workbook.xml" is
        // assumed without one; an error in either .rels part stays in error and is caught by the
        // check below.
        const QString workbook = [&] {
            const QString w = byType(relations(m_pkg, QString(), &error), u"/officeDocument");
            return w.isEmpty() ? QStringLiteral("xl/workbook.xml") : w;
        }();
        const QHash<QString, Relation> rels = relations(m_pkg, workbook, &error);
        if (!error.isEmpty()) return error;
        QString sheet;
        if (!(error = readWorkbook(workbook, rels, &sheet)).isEmpty()) return error;
        // A workbook with no <sheet> is refused here; an id that leads nowhere was already refused
        // in readWorkbook.
        if (sheet.isEmpty()) return QStringLiteral("le classeur ne contient aucune feuille");
        // A missing shared-strings or styles part is not an error: both readers return "" for an
        // empty name or an absent part.
        if (!(error = readSharedStrings(byType(rels, u"/sharedStrings"))).isEmpty()) return error;
        if (!(error = readStyles(byType(rels, u"/styles"))).isEmpty()) return error;
        return readSheet(sheet);
    }

private:
    QString readWorkbook(const QString &part, const QHash<QString, Relation> &rels, QString *sheet)
    {
        std::unique_ptr<QIODevice> dev = m_pkg.part(part);
        if (!dev) return QStringLiteral("le classeur ne contient pas de partie %1").arg(part);
        QXmlStreamReader xml(dev.get());
        while (nextStart(xml)) {
            if (xml.name() == u"workbookPr") {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                // date1904 selects the date system used to turn serial numbers into dates.
                m_1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet" && sheet->isEmpty()) {
                // The relationship id is r:id, whatever prefix the file binds.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty()) *sheet = rels.value(a.value().toString()).target;
                // An id that no relationship knows gives an empty target and ends the read with
                // this cause.
                if (sheet->isEmpty()) return QStringLiteral("la première feuille du classeur est introuvable");
            }
        }
        return xml.hasError() ? xmlError(xml, part) : QString();
    }

    QString readSharedStrings(const QString &part)
    {
        std::unique_ptr<QIODevice> dev = part.isEmpty() ? nullptr : m_pkg.part(part);
        if (!dev) return QString();
        QXmlStreamReader xml(dev.get());
        while (nextStart(xml))
            if (xml.name() == u"si") m_strings.append(richText(xml));
        return xml.hasError() ? xmlError(xml, part) : QString();
    }

    QString readStyles(const QString &part)
    {
        std::unique_ptr<QIODevice> dev = part.isEmpty() ? nullptr : m_pkg.part(part);
        if (!dev) return QString();
        // Custom formats by id; an xf only finds the custom formats read before it.
        QHash<int, QString> custom;
        QXmlStreamReader xml(dev.get());
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // The end tag is checked before the start-element filter, so the flag drops right
            // after </cellXfs>; xf elements outside cellXfs never reach m_formats.
            if (xml.isEndElement() && xml.name() == u"cellXfs") inCellXfs = false;
            if (!xml.isStartElement()) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt") custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs") inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // The n-th xf of cellXfs becomes m_formats[n], matching the cell's "s" attribute;
                // an id with no custom format falls back to the predefined ones.
                m_formats.append(custom.contains(id) ? TexteCellule::PartiesFormat(custom.value(id))
                                                     : TexteCellule::PartiesFormatPredefini(id));
            }
        }
        return xml.hasError() ? xmlError(xml, part) : QString();
    }

    QString cellText(const QString &type, int style, const QString &value, const QString &inlineText) const
    {
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            // An index that is not a number or lies past the shared strings gives an empty cell.
            return ok ? m_strings.value(i) : QString();
        }
        if (type == u"inlineStr") return inlineText;
        if (type == u"str" || type == u"e") return decodeEscapes(value);
        // Booleans become the French words VRAI and FAUX.
        if (type == u"b") return value == u"1" ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
        if (type == u"d") {
            const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
            if (!dt.isValid()) return value;
            // A "d" value without 'T' is a bare date, so no time is shown.
            return TexteCellule::DateHeure(dt.date(), value.contains(u'T') ? dt.time() : QTime(), true);
        }
        // The remaining types are numbers; a value that does not parse as one is kept verbatim.
        if (value.isEmpty()) return QString();
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) return value;
        // A style past m_formats gives default Parties. When the format marks a date, the number
        // is a serial date, converted in the workbook's date system.
        const TexteCellule::Parties p = m_formats.value(style);
        if (p.estDate()) return TexteCellule::Serie(v, p.date, p.heure, p.secondes, m_1904);
        return TexteCellule::Nombre(v);
    }

    // Column number of a cell reference ("BC12" -> 55), 0 when it holds none.
    static int columnOf(QStringView ref)
    {
        // Letters are read in base 26 with A = 1, any case: "BC12" is 2×26+3 = 55. More than three
        // letters give 0, and readRow then drops the cell.
        int col = 0, letters = 0;
        for (const QChar c : ref) {
            const char16_t u = c.toUpper().unicode();
            if (u < u'A' || u > u'Z') break;
            if (++letters > 3) return 0;
            col = col * 26 + (u - u'A' + 1);
        }
        return col;
    }

    QString readSheet(const QString &part)
    {
        std::unique_ptr<QIODevice> dev = m_pkg.part(part);
        if (!dev) return QStringLiteral("le classeur ne contient pas de partie %1").arg(part);
        QXmlStreamReader xml(dev.get());
        qint64 rowNumber = 0;
        while (nextStart(xml)) {
            if (xml.name() != u"row") continue;
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            // A row without "r" follows the previous one: after row 4, a bare <row> is row 5.
            const qint64 number = r.isEmpty() ? rowNumber + 1 : r.toLongLong();
            // A number not above the previous one stops the read; an unparsable "r" becomes 0 and
            // stops it too.
            if (number <= rowNumber) return QStringLiteral("les lignes de la feuille ne se suivent pas (ligne %1)").arg(number);
            rowNumber = number;
            QStringList cells;
            // An XML error inside a row breaks out of the loop so the error is reported below.
            if (!readRow(xml, cells)) break;
            // False means the table wants no more rows; reading stops and counts as a success.
            if (!m_table.ligne(rowNumber, cells)) return QString();
        }
        if (xml.hasError()) return xmlError(xml, part);
        m_table.fin();
        return QString();
    }

    // The cells of one row, up to the columns the table still wants.
    bool readRow(QXmlStreamReader &xml, QStringList &cells)
    {
        const int wanted = m_table.colonnesUtiles();
        int column = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            // A cell without "r" takes the next column. With "r", gaps are kept: a row holding A1
            // and C1 gives three cells, the middle one empty.
            column = ref.isEmpty() ? column + 1 : columnOf(ref);
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value, inlineText;
            // <v> holds the value or the shared-string index and <is> an inline rich string; any
            // other child, such as <f>, is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v") value = xml.readElementText();
                else if (xml.name() == u"is") inlineText = richText(xml);
                else xml.skipCurrentElement();
            }
            // Cells out of range are still read to their end, which keeps the stream in step, and
            // are then dropped.
            if (column < 1 || column > wanted) continue;
            // The list grows only as far as the highest column present, so no trailing empty cells
            // are added.
            if (cells.size() < column) cells.resize(column);
            cells[column - 1] = cellText(type, style, value, inlineText);
        }
        return !xml.hasError();
    }

    // The reader borrows both the package and the table, so both must outlive it.
    const Package &m_pkg;
    MiseEnTableau &m_table;
    QStringList m_strings;
    QVector<TexteCellule::Parties> m_formats;
    bool m_1904 = false;
};

} // namespace

// The Package outlives the reader on the stack, so every part device is closed before the archive.
QString LireXlsx(const QString &path, MiseEnTableau &table)
{
    Package pkg;
    const QString error = pkg.open(path);
    if (!error.isEmpty()) return error;
    return XlsxReader(pkg, table).run();
}
