// The `.ods` reader (OpenDocument spreadsheets, as LibreOffice saves them): the first table of
// `content.xml`, read as a stream through PartieXml. An OpenDocument table stores its rows in
// order and each cell carries the text the spreadsheet shows for it (its paragraphs), so rows
// go to the sheet layout as they are read, and a cell is read as it is shown: a date, a
// percentage, a currency as formatted, a formula by its result. Only a cell without paragraphs
// (a file written by some other program) is made readable from its value.
//
// Repeated rows and cells ("number-rows-repeated", "number-columns-repeated") are expanded only
// as far as the table can use them: an empty cell or row repeated a billion times costs one
// step, a filled one stops at the last column kept and the last row of a sheet.
#include "LectureClasseur.h"
#include "PaquetZip.h"
#include "TexteTableaux.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace {

const QLatin1String kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String kText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1String kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// The last row and column LibreOffice's sheets hold.

bool est(const JetonXml &x, QLatin1String ns, QStringView name)
{
    return x.name() == name && x.namespaceUri() == ns;
}

qint64 repetition(const AttributsXml &a, QLatin1String name)
{
    bool ok = false;
    const qint64 n = a.value(kTable, name).toLongLong(&ok);
    return ok && n > 1 ? n : 1;
}

// "PT12H05M30S" (or "P1DT2H…", a duration beyond a day) as "HH:mm:ss".
QString heure(QStringView duree)
{
    qint64 secondes = 0, nombre = 0;
    bool temps = false;
    for (const QChar c : duree) {
        if (c.isDigit()) nombre = std::min<qint64>(nombre * 10 + (c.unicode() - u'0'), 1'000'000'000);
        else {
            switch (c.unicode()) {
            case u'D': secondes += nombre * 86400; break;
            case u'T': temps = true; break;
            case u'H': secondes += nombre * 3600; break;
            case u'M': secondes += temps ? nombre * 60 : 0; break;
            case u'S': secondes += nombre; break;
            default: break;   // a fraction of a second is not shown
            }
            nombre = 0;
        }
    }
    return QStringLiteral("%1:%2:%3").arg(secondes / 3600, 2, 10, QChar(u'0')).arg(secondes / 60 % 60, 2, 10, QChar(u'0')).arg(secondes % 60, 2, 10, QChar(u'0'));
}

// Moves to the spreadsheet's start element; false when the part has none (or cannot be read).
bool allerAuTableur(PartieXml &p)
{
    if (!p.presente()) return false;
    while (p.ouvrant())
        if (est(p.xml, kOffice, u"spreadsheet")) return true;
    return false;
}

QString pasUnClasseur()
{
    return TexteClasseur("ods01", QStringLiteral("le fichier n'est pas un classeur OpenDocument (.ods)"));
}

// An encrypted document keeps its parts unreadable; its manifest says so.
QString chiffre(const PaquetZip &pkg)
{
    PartieXml m(pkg, QStringLiteral("META-INF/manifest.xml"), PartieXml::Sorte::Petite);
    while (m.ouvrant())
        if (m.xml.name() == u"encryption-data")
            return TexteClasseur("cause33", QStringLiteral("le classeur est protégé par un mot de passe"));
    return m.cause();
}

// Calls `table` at the start element of each table of the spreadsheet, in order, as long as it
// returns true; what else the spreadsheet holds (named ranges, settings) is passed. "" or the cause.
QString parcourirTables(PartieXml &p, const std::function<bool(PartieXml &)> &table)
{
    if (!allerAuTableur(p)) return p.cause().isEmpty() ? pasUnClasseur() : p.cause();
    while (p.suivant() && !p.xml.isEndElement()) {
        if (!p.xml.isStartElement()) continue;
        if (est(p.xml, kTable, u"table") && !table(p)) return QString();
        if (!p.sauter()) break;
    }
    return p.cause();
}

// A row as read: its cells up to the last column kept, and how often it repeats.
struct Ligne
{
    QStringList cellules;
    qint64 fois = 1;
};
class OdsReader
{
public:
    OdsReader(const PaquetZip &pkg, MiseEnTableau &table, const ChoixFeuille &choix)
        : m_pkg(pkg), m_table(table), m_choix(choix)
    {
    }

    QString run()
    {
        if (QString why = chiffre(m_pkg); !why.isEmpty()) return why;
        // The first table that holds a cell is found by a first look through the part.
        if (m_choix.premiereNonVide && m_choix.nom.isEmpty() && m_choix.numero == 0) m_choix.numero = premiereTablePleine();
        PartieXml p(m_pkg, QStringLiteral("content.xml"), PartieXml::Sorte::Feuille);
        // The chosen table of the spreadsheet, the first by default.
        int numero = 0;
        std::optional<QString> lue;
        const QString cause = parcourirTables(p, [&](PartieXml &t) {
            ++numero;
            const bool choisie = !m_choix.nom.isEmpty()
                                     ? t.xml.attributes().value(kTable, QLatin1String("name")).compare(m_choix.nom, Qt::CaseInsensitive) == 0
                                     : numero == qMax(1, m_choix.numero);
            if (choisie) lue = lireTable(t);
            return !choisie;
        });
        if (lue) return *lue;
        if (!cause.isEmpty()) return cause;
        if (numero == 0) return TexteClasseur("cause15", QStringLiteral("le classeur ne contient aucune feuille"));
        return FeuilleAbsente(m_choix);
    }

private:
    // The number of the first table holding a cell (a text, or a value without one), 1 when
    // none does: that one is then read, and found empty.
    int premiereTablePleine() const
    {
        PartieXml p(m_pkg, QStringLiteral("content.xml"), PartieXml::Sorte::Feuille);
        if (!allerAuTableur(p)) return 1;
        int numero = 0, profondeur = 0;
        while (p.suivant()) {
            if (p.xml.isStartElement()) {
                if (profondeur == 0 && !est(p.xml, kTable, u"table")) {
                    if (!p.sauter()) break;
                    continue;
                }
                if (profondeur++ == 0) ++numero;
                else if (p.xml.name() == u"table-cell" && !p.xml.attributes().value(kOffice, QLatin1String("value-type")).isEmpty())
                    return numero;
            } else if (p.xml.isEndElement()) {
                if (profondeur-- == 0) break;   // the spreadsheet's end
            } else if (profondeur > 0 && p.xml.isCharacters() && !p.xml.isWhitespace()) {
                return numero;
            }
        }
        return 1;
    }

    // The rows of the table (at its start element), through its end or the table's.
    QString lireTable(PartieXml &p)
    {
        int profondeur = 1;
        while (m_suite && p.suivant()) {
            if (p.xml.isEndElement()) {
                if (--profondeur == 0) break;
                continue;
            }
            if (!p.xml.isStartElement()) continue;
            if (p.xml.namespaceUri() == kTable && p.xml.name() == u"table-row") {
                Ligne l;
                m_suite = lire(p, l) && remettre(l);
            } else if (p.xml.namespaceUri() == kTable
                     && (p.xml.name() == u"table-header-rows" || p.xml.name() == u"table-rows" || p.xml.name() == u"table-row-group"))
                ++profondeur;   // rows grouped: read inside
            else if (!p.sauter()) break;
        }
        const QString why = p.cause();
        if (!m_suite && why.isEmpty()) return m_pourquoi;
        if (!why.isEmpty()) return m_table.etat() == MiseEnTableau::Etat::Fini ? QString() : why;
        m_table.fin();
        return QString();
    }

    // One row element (at its start element): its cells up to the last column kept.
    bool lire(PartieXml &p, Ligne &l) const
    {
        l.fois = repetition(p.xml.attributes(), QLatin1String("number-rows-repeated"));
        qint64 colonne = 0;
        QString texte;
        while (p.suivant()) {
            if (p.xml.isEndElement()) break;
            if (!p.xml.isStartElement()) continue;
            const bool couverte = p.xml.name() == u"covered-table-cell";
            if (p.xml.namespaceUri() != kTable || (!couverte && p.xml.name() != u"table-cell")) {
                if (!p.sauter()) return false;
                continue;
            }
            const AttributsXml a = p.xml.attributes();
            const qint64 n = repetition(a, QLatin1String("number-columns-repeated"));
            // A cell hidden under a merged one shows nothing, whatever it still holds.
            if (!lireCellule(p, a, texte)) return false;
            if (!couverte && !texte.isEmpty() && colonne < m_limite) {
                const qint64 fin = std::min(m_limite, colonne + n);
                l.cellules.resize(fin);
                for (qint64 c = colonne; c < fin; ++c) l.cellules[c] = texte;
            }
            colonne = std::min(colonne + n, kMaxColonnesFeuille);
        }
        return p.cause().isEmpty();
    }

    // The row handed over as many times as it repeats. False once the table wants no more rows.
    bool remettre(const Ligne &l)
    {
        // A blank row is not handed, however often it repeats: the layout learns of it from
        // the next row's number, and the blank rows that pad a sheet's end cost nothing.
        if (l.cellules.isEmpty()) {
            m_ligne = std::min(kMaxLignesFeuille, m_ligne + std::min(l.fois, kMaxLignesFeuille));
            return true;
        }
        const qint64 jusque = m_ligne + l.fois;
        for (; m_ligne < jusque; ++m_ligne) {
            if (m_ligne >= kMaxLignesFeuille) {
                m_pourquoi = TexteClasseur("ods02", QStringLiteral("la feuille répète ses lignes au-delà de la dernière ligne (%1)"))
                                 .arg(kMaxLignesFeuille);
                return false;
            }
            if (!m_table.ligne(m_ligne + 1, l.cellules)) return false;
        }
        m_limite = std::min<qint64>(m_table.colonnesUtiles(), kMaxColonnesFeuille);
        return true;
    }

    // The text a cell shows (at its start element), through its end.
    static bool lireCellule(PartieXml &p, const AttributsXml &a, QString &texte)
    {
        texte.clear();
        bool paragraphe = false;
        while (p.suivant()) {
            if (p.xml.isEndElement()) break;
            if (!p.xml.isStartElement()) continue;
            if (p.xml.namespaceUri() == kText && p.xml.name() == u"p") {
                if (paragraphe) texte += u'\n';
                paragraphe = true;
                if (!lireTexte(p, texte)) return false;
            } else if (!p.sauter()) return false;   // a comment, a drawing anchored in the cell
        }
        if (!p.cause().isEmpty()) return false;
        if (!paragraphe) texte = valeur(a);
        return true;
    }

    // The characters of a paragraph (at its start element) onto `texte`: spans and links by
    // their text, "text:s" as its count of spaces, tabs and line breaks as themselves.
    static bool lireTexte(PartieXml &p, QString &texte)
    {
        int profondeur = 1;
        while (profondeur > 0 && p.suivant()) {
            qint64 ajout = 0;
            QChar c;
            if (p.xml.isEndElement()) --profondeur;
            else if (p.xml.isCharacters()) {
                if (!tient(p, texte.size() + p.xml.text().size())) return false;
                texte += p.xml.text();
            } else if (p.xml.isStartElement()) {
                if (p.xml.namespaceUri() == kText && p.xml.name() == u"s") {
                    bool ok = false;
                    ajout = p.xml.attributes().value(kText, QLatin1String("c")).toLongLong(&ok);
                    if (!ok || ajout < 1) ajout = 1;
                    c = u' ';
                } else if (p.xml.namespaceUri() == kText && p.xml.name() == u"tab") {
                    ajout = 1;
                    c = u'\t';
                } else if (p.xml.namespaceUri() == kText && p.xml.name() == u"line-break") {
                    ajout = 1;
                    c = u'\n';
                } else if (p.xml.namespaceUri() == kOffice && p.xml.name() == u"annotation") {
                    if (!p.sauter()) return false;
                    continue;
                }
                if (ajout > 0) {
                    if (!tient(p, texte.size() + ajout)) return false;
                    texte += QString(qsizetype(ajout), c);
                    if (!p.sauter()) return false;
                } else ++profondeur;
            }
        }
        return profondeur == 0;
    }

    static bool tient(PartieXml &p, qint64 taille) { return taille <= kMaxTexteCellule || p.texteTropLong(); }

    // A cell without paragraphs, from its typed value.
    static QString valeur(const AttributsXml &a)
    {
        const QString type = a.value(kOffice, QLatin1String("value-type"));
        const auto nombre = [&](double facteur) {
            bool ok = false;
            const double v = a.value(kOffice, QLatin1String("value")).toDouble(&ok);
            return ok ? TexteCellule::Nombre(v * facteur) : QString();
        };
        if (type == u"float") return nombre(1);
        if (type == u"percentage") {
            const QString n = nombre(100);
            return n.isEmpty() ? n : n + u'%';
        }
        if (type == u"currency") {
            const QString n = nombre(1);
            const QString monnaie = a.value(kOffice, QLatin1String("currency"));
            return n.isEmpty() || monnaie.isEmpty() ? n : n + u' ' + monnaie;
        }
        if (type == u"boolean") return a.value(kOffice, QLatin1String("boolean-value")) == u"true" ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
        if (type == u"date") {
            const QString iso = a.value(kOffice, QLatin1String("date-value"));
            const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
            const QDate d = dt.isValid() ? dt.date() : QDate::fromString(iso, Qt::ISODate);
            if (!d.isValid()) return iso;
            return TexteCellule::DateHeure(d, iso.contains(u'T') ? dt.time() : QTime(), true);
        }
        if (type == u"time") return heure(a.value(kOffice, QLatin1String("time-value")));
        return a.value(kOffice, QLatin1String("string-value"));
    }

    const PaquetZip &m_pkg;
    MiseEnTableau &m_table;
    ChoixFeuille m_choix;
    qint64 m_ligne = 0;        // rows handed so far
    qint64 m_limite = kMaxColonnesFeuille;   // the cells of a row kept
    bool m_suite = true;
    QString m_pourquoi;        // a failure of the layout's own making
};

QString lireOds(PaquetZip &pkg, const QString &opened, MiseEnTableau &table, const ChoixFeuille &choix)
{
    return opened.isEmpty() ? OdsReader(pkg, table, choix).run() : opened;
}

} // namespace

QString LireOds(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix)
{
    PaquetZip pkg;
    return lireOds(pkg, pkg.ouvrirFichier(path), table, choix);
}

QString LireOdsDonnees(const QByteArray &bytes, MiseEnTableau &table, const ChoixFeuille &choix)
{
    PaquetZip pkg;
    return lireOds(pkg, pkg.ouvrirDonnees(bytes), table, choix);
}

QString NomsTablesOds(const PaquetZip &pkg, QStringList *noms, int max)
{
    if (QString why = chiffre(pkg); !why.isEmpty()) return why;
    PartieXml p(pkg, QStringLiteral("content.xml"), PartieXml::Sorte::Feuille);
    return parcourirTables(p, [&](PartieXml &t) {
        *noms << t.xml.attributes().value(kTable, QLatin1String("name"));
        return noms->size() < max;
    });
}
