// The Tellico reader (see LectureTellico.h). `tellico.xml` is read as one stream through
// PartieXml: the fields, then each entry handed as a row as soon as it is read, then the loans.
// Tellico names a field's element after the field ("title"), and the element that holds the
// values of a field of several values, or the rows of a table field, after the field with an
// "s" ("authors" holding "author" elements, "citationss" holding "citations" rows of "column"
// elements).
#include "LectureTellico.h"
#include "PaquetZip.h"
#include "TexteTableaux.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <limits>
#include <vector>

namespace {

enum Type { Paragraphe = 2, Case = 4, Tableau = 8, Image = 10, Date = 12 };
constexpr int kPlusieurs = 0x01;   // the field's flag for several values

// A picture copied out of the archive may take this much room.
constexpr qint64 kMaxImage = 64 * 1024 * 1024;

struct Champ
{
    QString nom;
    QString titre;
    int type = 1;
    bool plusieurs = false;
};

// One line: a run of line breaks becomes one space.
QString uneLigne(const QString &s)
{
    if (!s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString out;
    out.reserve(s.size());
    bool saut = false;
    for (const QChar c : s) {
        if (c == u'\n' || c == u'\r') {
            if (!saut) out += u' ';
            saut = true;
        } else {
            out += c;
            saut = false;
        }
    }
    return out;
}

bool estNomImage(const QString &nom)
{
    static const QStringList extensions{"png", "jpg", "jpeg", "gif", "bmp", "webp", "tif", "tiff", "xpm", "ppm", "pgm", "svg", "ico"};
    return extensions.contains(nom.section(u'.', -1).toLower());
}

// A name that stays inside the archive's images/ folder: no folder part, no way up, nothing
// the file system would read as something else.
bool resteDansLArchive(const QString &nom)
{
    if (nom.isEmpty() || nom.size() > 255 || nom.startsWith(u'.')) return false;
    for (const QChar c : nom)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
    return true;
}

// An entry as read, before it is handed on.
struct Entree
{
    QStringList valeurs;
    qint64 id = -1;
};

class TellicoReader
{
public:
    TellicoReader(const PaquetZip &pkg, TableSink &sink, const QString &dossier)
        : m_pkg(pkg), m_sink(sink), m_dossier(dossier), m_oui(TexteClasseur("tcOui", QStringLiteral("Oui")))
    {
    }

    QString run()
    {
        if (!m_pkg.contient(QStringLiteral("tellico.xml")))
            return TexteClasseur("tc01", QStringLiteral("la collection ne contient pas de fichier tellico.xml"));
        PartieXml p(m_pkg, QStringLiteral("tellico.xml"), PartieXml::Sorte::Feuille, true);
        if (!p.ouvrant() || p.xml.name() != u"tellico")
            return p.cause().isEmpty() ? TexteClasseur("tccause30", QStringLiteral("le fichier n'est pas une collection Tellico (.tc)"))
                                       : p.cause();
        bool collection = false;
        while (m_suite && p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            if (p.xml.name() == u"collection" && !collection) {
                collection = true;
                lireCollection(p);
            } else if (p.xml.name() == u"borrowers") lirePrets(p);
            else if (!p.sauter()) break;
        }
        if (!m_pourquoi.isEmpty()) return m_pourquoi;
        if (!m_suite) return QString();   // the receiver refused a row and knows why
        if (!p.cause().isEmpty()) return p.cause();
        if (!collection) return TexteClasseur("tc02", QStringLiteral("le fichier tellico.xml ne contient aucune collection"));
        if (!m_titres && !envoyerTitres()) return QString();
        return preter() ? QString() : m_pourquoi;
    }

private:
    bool arreter(const QString &why)
    {
        if (m_pourquoi.isEmpty()) m_pourquoi = why;
        m_suite = false;
        return false;
    }

    void lireCollection(PartieXml &p)
    {
        while (m_suite && p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            if (p.xml.name() == u"fields") lireChamps(p);
            else if (p.xml.name() == u"entry") {
                if (!m_titres && !envoyerTitres()) return;
                // A failure of the part ends the loop through suivant(); remettre() stops it itself.
                Entree e;
                if (lire(p, e)) remettre(e);
            }
            else if (p.xml.name() == u"borrowers") lirePrets(p);
            else if (!p.sauter()) m_suite = false;
        }
    }

    void lireChamps(PartieXml &p)
    {
        // The columns are given with the first entry: fields declared after it would make rows
        // wider than the titles, or lose their values without a word.
        if (m_titres) {
            arreter(TexteClasseur("tc05", QStringLiteral("la collection déclare des champs après ses entrées")));
            return;
        }
        while (p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            if (p.xml.name() == u"field") {
                const AttributsXml a = p.xml.attributes();
                Champ c{a.value(QLatin1String("name")), a.value(QLatin1String("title")),
                        a.value(QLatin1String("type")).toInt(), (a.value(QLatin1String("flags")).toInt() & kPlusieurs) != 0};
                if (!c.nom.isEmpty() && !m_parNom.contains(c.nom)) {
                    const int i = int(m_champs.size());
                    m_parNom.insert(c.nom, i);
                    m_parPluriel.insert(c.nom + u's', i);
                    if (c.type == Image && m_image < 0) m_image = i;
                    if (c.nom == u"loaned") m_pret = i;
                    m_champs.push_back(c);
                }
            }
            if (!p.sauter()) return;
        }
    }

    bool envoyerTitres()
    {
        m_titres = true;
        QStringList titres;
        for (const Champ &c : m_champs) titres << (c.nom == u"loaned" ? QString::fromUtf16(kColonnePretee) : uneLigne(c.titre));
        return m_sink.titres(titres) || (m_suite = false);
    }

    // The field an element of an entry gives, by the element's name: its number, or
    // -2 - its number when the element holds the values of a field of several values; -1 none.
    int champ(const JetonXml &x) const
    {
        const quint32 n = x.numeroNom();
        if (n >= m_parNumero.size()) m_parNumero.resize(n + 1, kInconnu);
        int &c = m_parNumero[n];
        if (c == kInconnu) {
            const QString nom = x.name().toString();
            c = m_parNom.value(nom, -1);
            if (c < 0 && m_parPluriel.contains(nom)) c = -2 - m_parPluriel.value(nom);
        }
        return c;
    }

    // One entry (at its element): its values by field.
    bool lire(PartieXml &p, Entree &e) const
    {
        bool ok = false;
        const qint64 id = p.xml.attributes().value(QLatin1String("id")).toLongLong(&ok);
        e.id = ok ? id : -1;
        e.valeurs = QStringList(m_champs.size());
        QString texte;
        while (p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            const int c = champ(p.xml);
            if (c >= 0) {
                if (!valeur(p, m_champs[size_t(c)], texte)) return false;
                e.valeurs[c] = texte;
            } else if (c < -1) {
                if (!valeursJointes(p, m_champs[size_t(-2 - c)], texte)) return false;
                e.valeurs[-2 - c] = texte;
            } else if (!p.sauter()) return false;
        }
        return p.cause().isEmpty();
    }

    // The entry's picture and row.
    bool remettre(Entree &e)
    {
        if (m_pret >= 0) e.valeurs[m_pret].clear();   // filled from the loans
        QString image;
        if (m_image >= 0 && !e.valeurs[m_image].isEmpty() && !imageDeLEntree(e.valeurs[m_image], e.valeurs.value(0), &image))
            return false;
        m_ids.push_back(e.id);
        return m_sink.ligneImage(e.valeurs, image) || (m_suite = false);
    }

    // The value of a one-value field (at its element), made one line.
    bool valeur(PartieXml &p, const Champ &c, QString &out) const
    {
        if (c.type == Date) return date(p, out);
        if (!p.texte(out)) return false;
        if (!out.isEmpty() && (out.front().isSpace() || out.back().isSpace())) out = out.trimmed();
        out = uneLigne(out);
        if (c.type == Case) out = out == u"true" ? m_oui : QString();
        return true;
    }

    // A date field's year, month and day as "dd/MM/yyyy", or as much of it as is given.
    static bool date(PartieXml &p, QString &out)
    {
        QString annee, mois, jour, t;
        while (p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            const QStringView n = p.xml.name();
            QString *cible = n == u"year" ? &annee : n == u"month" ? &mois : n == u"day" ? &jour : nullptr;
            if (!p.texte(t)) return false;
            if (cible) *cible = t.trimmed();
        }
        if (!p.cause().isEmpty()) return false;
        const auto deux = [](const QString &s) { return s.size() == 1 ? u'0' + s : s; };
        QStringList parts;
        if (!jour.isEmpty()) parts << deux(jour);
        if (!mois.isEmpty()) parts << deux(mois);
        if (!annee.isEmpty()) parts << annee;
        out = parts.join(u'/');
        return true;
    }

    // The values of a field of several values, or the rows of a table field (at the element
    // that holds them), joined.
    bool valeursJointes(PartieXml &p, const Champ &c, QString &out) const
    {
        QStringList valeurs;
        QString t;
        qsizetype taille = 0;
        while (p.suivant() && !p.xml.isEndElement()) {
            if (!p.xml.isStartElement()) continue;
            if (c.type == Tableau) {
                QStringList colonnes;
                while (p.suivant() && !p.xml.isEndElement()) {
                    if (!p.xml.isStartElement()) continue;
                    if (!p.texte(t, taille)) return false;
                    colonnes << uneLigne(t.trimmed());
                    taille += t.size() + 3;
                }
                while (!colonnes.isEmpty() && colonnes.last().isEmpty()) colonnes.removeLast();
                if (!colonnes.isEmpty()) valeurs << colonnes.join(QStringLiteral(" - "));
            } else {
                if (!valeur(p, c, t)) return false;
                if (!t.isEmpty()) valeurs << t;
                taille += t.size() + 2;
            }
            if (taille > kMaxTexteCellule) {
                p.echec(TexteClasseur("tc03", QStringLiteral("une valeur de la collection dépasse %1 caractères")).arg(kMaxTexteCellule));
                return false;
            }
        }
        out = valeurs.join(QStringLiteral("; "));
        return p.cause().isEmpty();
    }

    // The entry's picture: copied once into the working folder; "" when it is not in the archive.
    bool imageDeLEntree(const QString &nom, const QString &entree, QString *image)
    {
        if (!resteDansLArchive(nom))
            return arreter(TexteClasseur("tc04", QStringLiteral("l'image « %1 » de l'entrée « %2 » est hors de l'archive : "
                                                                "la collection est endommagée ou piégée"))
                               .arg(nom.left(200), entree.left(100)));
        if (m_dossier.isEmpty() || !estNomImage(nom)) return true;
        if (m_copiees.contains(nom)) {
            *image = nom;
            return true;
        }
        bool absente = false;
        const QString why = m_pkg.extraire(QStringLiteral("images/") + nom, QDir(m_dossier).filePath(nom), kMaxImage, &absente);
        if (!why.isEmpty()) return arreter(why);
        if (absente) return true;
        m_copiees.insert(nom);
        *image = nom;
        return true;
    }

    void lirePrets(PartieXml &p)
    {
        QString emprunteur;
        int profondeur = 1;
        while (profondeur > 0 && p.suivant()) {
            if (p.xml.isEndElement()) {
                --profondeur;
                continue;
            }
            if (!p.xml.isStartElement()) continue;
            const AttributsXml a = p.xml.attributes();
            if (p.xml.name() == u"borrower") {
                emprunteur = uneLigne(a.value(QLatin1String("name")));
                ++profondeur;
            } else if (p.xml.name() == u"loan") {
                m_prets.push_back({a.value(QLatin1String("entryRef")).toLongLong(),
                                   CellulePretee(emprunteur, QDate::fromString(a.value(QLatin1String("loanDate")), Qt::ISODate))});
                if (!p.sauter()) return;
            } else if (!p.sauter()) return;
        }
    }

    // The loans into the lent column, once every entry is in.
    bool preter()
    {
        if (m_prets.empty()) return true;
        int colonne = m_pret;
        if (colonne < 0) {
            if (!m_sink.colonne(QString::fromUtf16(kColonnePretee))) return false;
            colonne = int(m_champs.size());
        }
        QHash<qint64, QString> parEntree;
        for (const auto &[ref, texte] : m_prets) parEntree.insert(ref, texte);
        for (size_t ligne = 0; ligne < m_ids.size(); ++ligne) {
            const auto pret = parEntree.constFind(m_ids[ligne]);
            if (pret != parEntree.cend() && !m_sink.cellule(qint64(ligne) + 1, colonne, *pret)) return false;
        }
        return true;
    }

    const PaquetZip &m_pkg;
    TableSink &m_sink;
    QString m_dossier;
    const QString m_oui;
    std::vector<Champ> m_champs;
    QHash<QString, int> m_parNom, m_parPluriel;
    static constexpr int kInconnu = std::numeric_limits<int>::min();
    mutable std::vector<int> m_parNumero;   // champ() by the number of the element's name
    int m_image = -1;
    int m_pret = -1;
    bool m_titres = false;
    bool m_suite = true;
    QString m_pourquoi;
    std::vector<qint64> m_ids;
    std::vector<std::pair<qint64, QString>> m_prets;
    QSet<QString> m_copiees;
};

QString lireTellico(PaquetZip &pkg, const QString &opened, TableSink &sink, const QString &dossier)
{
    return opened.isEmpty() ? TellicoReader(pkg, sink, dossier).run() : opened;
}

} // namespace

QString CellulePretee(const QString &emprunteur, const QDate &jour)
{
    return jour.isValid() ? emprunteur + QStringLiteral(" - ") + jour.toString(QStringLiteral("dd/MM/yyyy")) : emprunteur;
}

QString LireTellico(const QString &path, TableSink &sink, const QString &dossierImages)
{
    PaquetZip pkg(PaquetZip::Nature::Collection);
    return lireTellico(pkg, pkg.ouvrirFichier(path), sink, dossierImages);
}

QString LireTellicoDonnees(const QByteArray &bytes, TableSink &sink, const QString &dossierImages)
{
    PaquetZip pkg(PaquetZip::Nature::Collection);
    return lireTellico(pkg, pkg.ouvrirDonnees(bytes), sink, dossierImages);
}
