// The `.xlsx` reader (Office Open XML workbooks): the package's relationships lead to the
// workbook, its first worksheet, its shared strings and its styles (for the number formats that
// mark dates). The sheet's cells are gathered as a stream, in whatever order they come, before
// the table is laid out; the parts come through PartieXml, which bounds what each may cost.
#include "CellulesFeuille.h"
#include "TexteTableaux.h"
#include "LectureClasseur.h"
#include "PaquetZip.h"

#include <QDir>
#include <QHash>
#include <QVector>
#include <algorithm>

namespace {

// Characters XML cannot carry are written as _xHHHH_ in the text of a workbook.
QString decodeEscapes(const QString &s)
{
    if (!s.contains(QStringLiteral("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'_' && i + 6 < s.size() && s.at(i + 1) == u'x' && s.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// UTF-16 code units of valid UTF-8 (the unit of kMaxTexteCellule): each byte that starts a
// character counts one, and a character beyond the Basic Multilingual Plane two.
qsizetype unitesUtf16(QByteArrayView b)
{
    qsizetype n = 0;
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        n += (u & 0xC0) != 0x80 ? 1 : 0;
        n += u >= 0xF0 ? 1 : 0;
    }
    return n;
}

// The text of a string item (at its start element) as the UTF-8 the parser hands: its <t>
// elements, rich-text runs joined, phonetic runs left out. False on a failure (the part says
// which). A workbook may hold millions of shared strings no cell uses: none is decoded to be kept.
bool richTextUtf8(PartieXml &p, QByteArray &out)
{
    out.clear();
    qsizetype unites = 0;
    int depth = 1;
    while (depth > 0 && p.suivant()) {
        if (p.xml.isStartElement()) {
            if (p.xml.name() == u"t") {
                int dans = 1;
                while (dans > 0 && p.suivant()) {
                    if (p.xml.isStartElement()) ++dans;
                    else if (p.xml.isEndElement()) --dans;
                    else if (p.xml.isCharacters()) {
                        const QByteArrayView b = p.xml.utf8();
                        if ((unites += unitesUtf16(b)) > kMaxTexteCellule) return p.texteTropLong();
                        out.append(b);
                    }
                }
                if (dans > 0) return false;
            } else if (p.xml.name() == u"rPh") {
                if (!p.sauter()) return false;
            } else ++depth;
        } else if (p.xml.isEndElement()) --depth;
    }
    return depth == 0;
}

// Every character as written: a leading U+FEFF is text, not a byte-order mark.
QString depuisUtf8(QByteArrayView octets)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return d.decode(octets);
}

// The same, decoded, escapes (_xHHHH_) mended.
bool richText(PartieXml &p, QString &out)
{
    QByteArray octets;
    if (!richTextUtf8(p, octets)) return false;
    out = decodeEscapes(depuisUtf8(octets));
    return true;
}

// "part" resolved against the folder of `base` ("xl/workbook.xml"); "/x" is from the root.
QString resolve(const QString &base, const QString &target)
{
    if (target.startsWith(u'/')) return target.mid(1);
    const qsizetype slash = base.lastIndexOf(u'/');
    return QDir::cleanPath(base.left(slash + 1) + target);
}

struct Relation
{
    QString type;
    QString target;
};

// The relationships of a part (Id -> type and resolved target); empty when it has none.
QHash<QString, Relation> relations(const PaquetZip &pkg, const QString &part, QString *error)
{
    QHash<QString, Relation> out;
    const qsizetype slash = part.lastIndexOf(u'/');
    PartieXml p(pkg, part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels"),
                PartieXml::Sorte::Petite);
    while (p.ouvrant()) {
        if (p.xml.name() == u"Relationship") {
            const AttributsXml a = p.xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            out.insert(a.value(QLatin1String("Id")), Relation{a.value(QLatin1String("Type")), resolve(part, a.value(QLatin1String("Target")))});
        }
    }
    *error = p.cause();
    return out;
}

QString byType(const QHash<QString, Relation> &rels, QStringView suffix)
{
    for (const Relation &r : rels)
        if (r.type.endsWith(suffix)) return r.target;
    return QString();
}

QString partieAbsente(const QString &part)
{
    return TexteClasseur("cause40", QStringLiteral("le classeur est endommagé : sa partie %1 est absente")).arg(part);
}

// The workbook's worksheets, in order, by name and part (chart sheets, macro sheets and dialog
// sheets are passed over, as the .xls reader passes over their BOUNDSHEET records), with the
// workbook's relationships and whether its dates count from 1904. "" or the cause.
QString feuillesXlsx(const PaquetZip &pkg, QHash<QString, Relation> *rels, std::vector<std::pair<QString, QString>> *sheets,
                     bool *date1904)
{
    QString error;
    const QString workbook = [&] {
        const QString w = byType(relations(pkg, QString(), &error), u"/officeDocument");
        return w.isEmpty() ? QStringLiteral("xl/workbook.xml") : w;
    }();
    if (!error.isEmpty()) return error;
    // An archive without a workbook is some other kind of file (another program's zip).
    if (!pkg.contient(workbook)) return TexteClasseur("cause30", QStringLiteral("le fichier n'est pas un classeur Excel (.xls ou .xlsx)"));
    *rels = relations(pkg, workbook, &error);
    if (!error.isEmpty()) return error;
    PartieXml p(pkg, workbook, PartieXml::Sorte::Petite);
    while (p.ouvrant()) {
        if (p.xml.name() == u"workbookPr") {
            const QString v = p.xml.attributes().value(QLatin1String("date1904"));
            *date1904 = v == u"1" || v == u"true";
        } else if (p.xml.name() == u"sheet") {
            // The relationship id is r:id, whatever prefix the file binds.
            Relation rel;
            const AttributsXml a = p.xml.attributes();
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a.nom(i).local == u"id" && !a.nom(i).uri.isEmpty()) rel = rels->value(a.valeur(i));
            if (rel.target.isEmpty() && sheets->empty())
                return TexteClasseur("cause41", QStringLiteral("la première feuille du classeur est introuvable"));
            if (rel.type.endsWith(u"/worksheet")) sheets->emplace_back(a.value(QLatin1String("name")), rel.target);
        }
    }
    return p.cause();
}

// "BC" for column 55.
QString lettresColonne(int column)
{
    QString out;
    for (; column > 0; column = (column - 1) / 26) out.prepend(QChar(u'A' + (column - 1) % 26));
    return out;
}

// The last column (XFD) and row of a sheet.
// Excel keeps at most 64 000 cell formats; an index beyond is read as the default format.
constexpr qsizetype kMaxStyles = 65536;

class XlsxReader
{
public:
    XlsxReader(const PaquetZip &pkg, MiseEnTableau &table, const ChoixFeuille &choix)
        : m_pkg(pkg), m_table(table), m_choix(choix)
    {
    }

    QString run()
    {
        QHash<QString, Relation> rels;
        std::vector<std::pair<QString, QString>> sheets;
        QString error = feuillesXlsx(m_pkg, &rels, &sheets, &m_1904);
        if (!error.isEmpty()) return error;
        if (sheets.empty()) return TexteClasseur("cause15", QStringLiteral("le classeur ne contient aucune feuille"));
        // The chosen sheet; or each in turn until one holds a cell.
        QStringList parts;
        if (!m_choix.nom.isEmpty()) {
            for (const auto &s : sheets)
                if (s.first.compare(m_choix.nom, Qt::CaseInsensitive) == 0) parts << s.second;
        } else if (m_choix.numero > 0) {
            if (size_t(m_choix.numero) <= sheets.size()) parts << sheets[size_t(m_choix.numero - 1)].second;
        } else {
            for (const auto &s : sheets) parts << s.second;
            if (!m_choix.premiereNonVide) parts = parts.mid(0, 1);
        }
        if (parts.isEmpty()) return FeuilleAbsente(m_choix);
        if (!(error = readSharedStrings(byType(rels, u"/sharedStrings"))).isEmpty()) return error;
        if (!(error = readStyles(byType(rels, u"/styles"))).isEmpty()) return error;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            bool vide = false;
            error = readSheet(parts[i], &vide);
            if (!vide) return error;
        }
        return readSheet(parts.last(), nullptr);
    }

private:

    // The strings are kept end to end as UTF-8, so that they never take more memory than the
    // part they came from.
    QString readSharedStrings(const QString &part)
    {
        if (part.isEmpty()) return QString();
        PartieXml p(m_pkg, part, PartieXml::Sorte::Chaines);
        if (!p.presente()) return partieAbsente(part);
        QByteArray octets;
        while (p.ouvrant()) {
            if (p.xml.name() != u"si") continue;
            if (!richTextUtf8(p, octets)) break;
            // An escaped character (_xHHHH_) is rare: only such a text is decoded to be mended.
            const bool garde = octets.contains("_x") ? m_strings.ajouter(decodeEscapes(depuisUtf8(octets)))
                                                     : m_strings.ajouterUtf8(octets);
            if (!garde) {
                p.echec(TexteClasseur("cause42", QStringLiteral("la partie %1 du classeur contient plus de %2 textes partagés")).arg(part).arg(TextesPartages::kMax));
                break;
            }
        }
        return p.cause();
    }

    // One pass: each custom number format is judged once, where it is declared.
    QString readStyles(const QString &part)
    {
        if (part.isEmpty()) return QString();
        PartieXml p(m_pkg, part, PartieXml::Sorte::Styles);
        if (!p.presente()) return partieAbsente(part);
        QHash<int, TexteCellule::Parties> custom;
        bool inCellXfs = false;
        while (p.suivant()) {
            if (p.xml.isEndElement() && p.xml.name() == u"cellXfs") inCellXfs = false;
            if (!p.xml.isStartElement()) continue;
            const AttributsXml a = p.xml.attributes();
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            if (p.xml.name() == u"numFmt") custom.insert(id, TexteCellule::PartiesFormat(a.value(QLatin1String("formatCode"))));
            else if (p.xml.name() == u"cellXfs") inCellXfs = true;
            else if (inCellXfs && p.xml.name() == u"xf" && m_formats.size() < kMaxStyles)
                m_formats.append(custom.contains(id) ? custom.value(id) : TexteCellule::PartiesFormatPredefini(id));
        }
        return p.cause();
    }

    // The text of a cell that is not a shared string.
    QString cellText(const QString &type, int style, const QString &value, const QString &inlineText) const
    {
        if (type == u"inlineStr") return inlineText;
        if (type == u"str" || type == u"e") return decodeEscapes(value);
        if (type == u"b") return value == u"1" ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
        if (type == u"d") {
            const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
            if (!dt.isValid()) return value;
            return TexteCellule::DateHeure(dt.date(), value.contains(u'T') ? dt.time() : QTime(), true);
        }
        if (value.isEmpty()) return QString();
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) return value;
        const TexteCellule::Parties p = m_formats.value(style);
        if (p.estDate()) return TexteCellule::Serie(v, p.date, p.heure, p.secondes, m_1904);
        return TexteCellule::Nombre(v, p.decimales);
    }

    // Column number of a cell reference ("BC12" -> 55), 0 when it holds none.
    static int columnOf(QStringView ref)
    {
        int col = 0, letters = 0;
        for (const QChar c : ref) {
            const char16_t u = c.toUpper().unicode();
            if (u < u'A' || u > u'Z') break;
            if (++letters > 3) return 0;
            col = col * 26 + (u - u'A' + 1);
        }
        return col;
    }

    // What follows the letters of a cell reference ("BC12" -> "12").
    static QStringView rowPart(QStringView ref)
    {
        qsizetype i = 0;
        while (i < ref.size() && ref.at(i).isLetter()) ++i;
        return ref.sliced(i);
    }

    // A row number of 1 to the last row, else 0. Read for every cell: digits only, by hand.
    static qint64 rowNumberOf(QStringView digits)
    {
        if (digits.isEmpty() || digits.size() > 7) return 0;
        qint64 n = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') return 0;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n <= kMaxLignesFeuille ? n : 0;
    }

    static QString impossibleRow(QStringView text)
    {
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (digits && text.toDouble() > double(kMaxLignesFeuille))
            return TexteClasseur("cause43", QStringLiteral("la feuille porte un numéro de ligne impossible (%1, au-delà de la dernière ligne %2)"))
                .arg(text.left(30))
                .arg(kMaxLignesFeuille);
        return TexteClasseur("cause44", QStringLiteral("la feuille porte un numéro de ligne impossible (%1)")).arg(text.left(20));
    }

    // Every cell of the sheet is gathered, rows and cells in whatever order they come, each
    // placed by its reference; then the table is laid out. A failure inside a row lays out the
    // rows before it, as a reader of rows in order would have handed them over; when the table
    // ends among them, the failure lies past it and the table is whole.
    // With `vide`, a sheet without a cell is not laid out: *vide says so, for the next to be read.
    QString readSheet(const QString &part, bool *vide)
    {
        PartieXml p(m_pkg, part, PartieXml::Sorte::Feuille);
        if (!p.presente()) return partieAbsente(part);
        CellulesFeuille cells(m_strings, m_table);
        qint64 rowNumber = 0;
        quint32 before = 0xFFFFFFFFu;
        while (p.ouvrant()) {
            if (p.xml.name() != u"row") continue;
            const QString r = p.xml.attributes().value(QLatin1String("r"));
            const qint64 number = r.isEmpty() ? (rowNumber < kMaxLignesFeuille ? rowNumber + 1 : 0) : rowNumberOf(r);
            if (number == 0) {
                p.echec(impossibleRow(r.isEmpty() ? QString::number(rowNumber + 1) : r));
                break;
            }
            rowNumber = number;
            if (!readRow(p, rowNumber, cells)) {
                before = quint32(rowNumber - 1);
                break;
            }
        }
        if (cells.arrete()) return QString();
        const QString error = p.cause();
        if (vide && error.isEmpty() && cells.vide()) {
            *vide = true;
            return QString();
        }
        if (cells.mettreEnTableau(error.isEmpty() ? 0xFFFFFFFFu : before)) return QString();
        if (error.isEmpty()) m_table.fin();
        return error;
    }

    // The cells of one row element (at its start element), into `cells`.
    bool readRow(PartieXml &p, qint64 rowNumber, CellulesFeuille &cells)
    {
        int column = 0;
        QString value, inlineText;
        while (p.suivant()) {
            if (p.xml.isEndElement()) return true;
            if (!p.xml.isStartElement()) continue;
            if (p.xml.name() != u"c") {
                if (!p.sauter()) return false;
                continue;
            }
            const AttributsXml a = p.xml.attributes();
            const QString ref = a.value(QLatin1String("r"));
            column = ref.isEmpty() ? column + 1 : columnOf(ref);
            const QStringView digits = rowPart(ref);
            const qint64 row = digits.isEmpty() ? rowNumber : rowNumberOf(digits);
            const QString type = a.value(QLatin1String("t"));
            const int style = a.value(QLatin1String("s")).toInt();
            value.clear();
            inlineText.clear();
            if (!readCell(p, value, inlineText)) return false;
            if (column < 1 || column > kMaxColonnesFeuille) continue;
            if (row == 0) {
                p.echec(impossibleRow(digits));
                return false;
            }
            bool kept;
            if (type == u"s") {
                bool ok = false;
                const qsizetype i = value.toLongLong(&ok);
                if (!ok || i < 0 || i >= m_strings.taille()) {
                    p.echec(TexteClasseur("cause45", QStringLiteral("le classeur est endommagé : la cellule %1%2 renvoie au texte partagé n° %3, "
                                           "qui n'existe pas (le classeur en contient %4)"))
                                .arg(lettresColonne(column))
                                .arg(row)
                                .arg(value.left(20))
                                .arg(m_strings.taille()));
                    return false;
                }
                kept = cells.partage(quint32(row - 1), quint32(column - 1), quint32(i));
            } else kept = cells.texte(quint32(row - 1), quint32(column - 1), cellText(type, style, value, inlineText));
            if (!kept) {
                p.echec(CellulesFeuille::trop());
                return false;
            }
        }
        return false;
    }

    // The value and inline text of a cell (at its start element), through its end.
    static bool readCell(PartieXml &p, QString &value, QString &inlineText)
    {
        while (p.suivant()) {
            if (p.xml.isEndElement()) return true;
            if (!p.xml.isStartElement()) continue;
            const bool ok = p.xml.name() == u"v"    ? p.texte(value)
                            : p.xml.name() == u"is" ? richText(p, inlineText)
                                                    : p.sauter();
            if (!ok) return false;
        }
        return false;
    }

    const PaquetZip &m_pkg;
    MiseEnTableau &m_table;
    const ChoixFeuille m_choix;
    TextesPartages m_strings;
    QVector<TexteCellule::Parties> m_formats;
    bool m_1904 = false;
};

QString lireXlsx(PaquetZip &pkg, const QString &opened, MiseEnTableau &table, const ChoixFeuille &choix)
{
    return opened.isEmpty() ? XlsxReader(pkg, table, choix).run() : opened;
}

} // namespace

QString LireXlsx(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix)
{
    PaquetZip pkg;
    return lireXlsx(pkg, pkg.ouvrirFichier(path), table, choix);
}

QString LireXlsxDonnees(const QByteArray &bytes, MiseEnTableau &table, const ChoixFeuille &choix)
{
    PaquetZip pkg;
    return lireXlsx(pkg, pkg.ouvrirDonnees(bytes), table, choix);
}

QString NomsFeuillesXlsx(const PaquetZip &pkg, QStringList *noms, int max)
{
    QHash<QString, Relation> rels;
    std::vector<std::pair<QString, QString>> sheets;
    bool date1904 = false;
    const QString cause = feuillesXlsx(pkg, &rels, &sheets, &date1904);
    for (const auto &s : sheets)
        if (noms->size() < max) *noms << s.first;
    return cause;
}
