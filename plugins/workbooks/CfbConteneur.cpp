// The compound document reader. Sectors are numbered from 0 just after the header sector;
// a chain is followed through the allocation table and may visit each sector once only.
// A file cut short inside its last sector reads as if that sector were padded with zeros, as
// other readers do; a sector that starts past the end is outside the file.
#include "CfbConteneur.h"
#include "TexteTableaux.h"

#include "XlsErreur.h"

#include <QtEndian>
#include <vector>

namespace Cfb {

namespace {

constexpr quint32 FinDeChaine = 0xFFFFFFFE;
constexpr quint32 SecteurLibre = 0xFFFFFFFF;
constexpr int TailleEntree = 128;

quint32 u32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint32>(b.data() + at); }
quint16 u16(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint16>(b.data() + at); }

class Document
{
public:
    explicit Document(const QByteArray &file) : m_file(file) {}

    void lireEnTete()
    {
        if (m_file.size() < 512) endommage(TexteClasseur("cause06", QStringLiteral("le fichier est plus court que son en-tête")));
        const quint16 shift = u16(m_file, 0x1E);
        if (u16(m_file, 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
            endommage(TexteClasseur("cause07", QStringLiteral("l'en-tête du document composé est invalide")));
        m_taille = qsizetype(1) << shift;
        if (m_file.size() < m_taille) endommage(TexteClasseur("cause06", QStringLiteral("le fichier est plus court que son en-tête")));
        const qsizetype apres = m_file.size() - m_taille;
        m_secteurs = quint32((apres + m_taille - 1) / m_taille);
        if (apres % m_taille != 0) {
            m_dernier = m_file.sliced(qsizetype(m_secteurs) * m_taille);
            m_dernier.append(m_taille - m_dernier.size(), '\0');
        }
        m_seuilMini = u32(m_file, 0x38);
        lireTable();
        m_repertoire = chaine(u32(m_file, 0x30), -1, m_table, false);
        if (m_repertoire.size() < TailleEntree) endommage(TexteClasseur("cause08", QStringLiteral("le répertoire du document est vide")));
        const quint32 racine = u32(m_repertoire, 116);
        // The mini stream is the root entry's stream; the mini table has its own chain.
        if (u32(m_file, 0x40) != 0 && racine != FinDeChaine) {
            m_miniFlux = chaine(racine, tailleEntree(0), m_table, false);
            const QByteArray mini = chaine(u32(m_file, 0x3C), -1, m_table, false);
            m_miniTable.resize(size_t(mini.size() / 4));
            for (size_t i = 0; i < m_miniTable.size(); ++i) m_miniTable[i] = u32(mini, qsizetype(i) * 4);
        }
    }

    // The stream of the entry named `nom` among the root's children, or false.
    bool flux(QStringView nom, QByteArray *out)
    {
        const int e = enfantDeRacine(nom);
        if (e < 0) return false;
        const qint64 taille = tailleEntree(e);
        const quint32 debut = u32(m_repertoire, qsizetype(e) * TailleEntree + 116);
        if (taille < m_seuilMini) *out = chaine(debut, taille, m_miniTable, true);
        else *out = chaine(debut, taille, m_table, false);
        return true;
    }

private:
    // The allocation table: its sectors are listed by the 109 slots of the header, then by
    // the DIFAT sectors, each ending with the number of the next one.
    void lireTable()
    {
        const quint32 annonce = u32(m_file, 0x2C);
        // More table sectors than the file holds would make the table larger than the file.
        if (annonce > m_secteurs) endommage(TexteClasseur("cause09", QStringLiteral("la table d'allocation est hors du fichier")));
        std::vector<quint32> secteursTable;
        auto ajouter = [&](quint32 s) {
            if (secteursTable.size() >= annonce) return;
            if (s >= m_secteurs) endommage(TexteClasseur("cause09", QStringLiteral("la table d'allocation est hors du fichier")));
            secteursTable.push_back(s);
        };
        for (int i = 0; i < 109; ++i) ajouter(u32(m_file, 0x4C + i * 4));
        std::vector<bool> vus(m_secteurs, false);
        quint32 difat = u32(m_file, 0x44);
        const qsizetype parSecteur = m_taille / 4 - 1;
        while (secteursTable.size() < annonce && difat != FinDeChaine && difat != SecteurLibre) {
            if (difat >= m_secteurs) endommage(TexteClasseur("cause10", QStringLiteral("secteur %1 hors du fichier")).arg(difat));
            if (vus[difat]) endommage(TexteClasseur("cause11", QStringLiteral("chaîne de secteurs en boucle")));
            vus[difat] = true;
            const QByteArrayView s = secteur(difat);
            for (qsizetype i = 0; i < parSecteur; ++i) ajouter(u32(s, i * 4));
            difat = u32(s, parSecteur * 4);
        }
        if (secteursTable.size() < annonce) endommage(TexteClasseur("cause12", QStringLiteral("la table d'allocation est incomplète")));
        m_table.reserve(secteursTable.size() * size_t(m_taille / 4));
        for (const quint32 t : secteursTable) {
            const QByteArrayView s = secteur(t);
            for (qsizetype i = 0; i < m_taille / 4; ++i) m_table.push_back(u32(s, i * 4));
        }
    }

    QByteArrayView secteur(quint32 n) const
    {
        if (n + 1 == m_secteurs && !m_dernier.isEmpty()) return m_dernier;
        return QByteArrayView(m_file).sliced((qsizetype(n) + 1) * m_taille, m_taille);
    }

    // The bytes of a chain from `debut`: `taille` of them, or the whole chain when -1. In the
    // mini stream when `mini`. Each unit is visited once, so the result is never larger than
    // the file (or the mini stream).
    QByteArray chaine(quint32 debut, qint64 taille, const std::vector<quint32> &table, bool mini) const
    {
        const qsizetype unite = mini ? 64 : m_taille;
        const quint64 unites = mini ? quint64(m_miniFlux.size() / 64) : m_secteurs;
        QByteArray out;
        std::vector<bool> vus(size_t(std::min<quint64>(unites, table.size())), false);
        quint32 s = debut;
        while (taille < 0 || out.size() < taille) {
            if (s == FinDeChaine) {
                if (taille < 0) break;
                endommage(TexteClasseur("cause13", QStringLiteral("un flux est plus long que sa chaîne de secteurs")));
            }
            if (s >= vus.size()) endommage(TexteClasseur("cause10", QStringLiteral("secteur %1 hors du fichier")).arg(s));
            if (vus[s]) endommage(TexteClasseur("cause11", QStringLiteral("chaîne de secteurs en boucle")));
            vus[s] = true;
            const QByteArrayView bytes = mini ? QByteArrayView(m_miniFlux).sliced(qsizetype(s) * 64, 64) : secteur(s);
            out.append(taille < 0 ? bytes : bytes.first(std::min<qint64>(unite, taille - out.size())));
            s = table[s];
        }
        return out;
    }

    // Version 3 files keep only the low 32 bits of a size; the high ones may hold anything.
    qint64 tailleEntree(int e) const
    {
        const qsizetype at = qsizetype(e) * TailleEntree + 120;
        const quint64 t = m_taille == 512 ? u32(m_repertoire, at) : qFromLittleEndian<quint64>(m_repertoire.data() + at);
        if (t > quint64(m_file.size())) endommage(TexteClasseur("cause14", QStringLiteral("un flux annonce plus d'octets que le fichier")));
        return qint64(t);
    }

    QString nomEntree(int e) const
    {
        const qsizetype at = qsizetype(e) * TailleEntree;
        // The length counts the final zero, in bytes; a bad one must not read past the 64 bytes.
        const int octets = std::min<int>(u16(m_repertoire, at + 64), 64);
        const int car = octets >= 2 ? octets / 2 - 1 : 0;
        QString nom(car, Qt::Uninitialized);
        for (int i = 0; i < car; ++i) nom[i] = QChar(u16(m_repertoire, at + i * 2));
        return nom;
    }

    // The children of the root form a tree through their left and right links.
    int enfantDeRacine(QStringView nom) const
    {
        const int entrees = int(m_repertoire.size() / TailleEntree);
        std::vector<bool> vus(size_t(entrees), false);
        std::vector<quint32> aVoir{u32(m_repertoire, 76)};
        while (!aVoir.empty()) {
            const quint32 e = aVoir.back();
            aVoir.pop_back();
            if (e >= quint32(entrees) || vus[e]) continue;
            vus[e] = true;
            const qsizetype at = qsizetype(e) * TailleEntree;
            if (m_repertoire.at(at + 66) == 2 && nomEntree(int(e)).compare(nom, Qt::CaseInsensitive) == 0) return int(e);
            aVoir.push_back(u32(m_repertoire, at + 68));
            aVoir.push_back(u32(m_repertoire, at + 72));
        }
        return -1;
    }

    const QByteArray &m_file;
    qsizetype m_taille = 512;
    quint32 m_secteurs = 0;   // the last one may be cut short
    QByteArray m_dernier;     // that last sector padded with zeros, when it is cut short
    quint32 m_seuilMini = 4096;
    std::vector<quint32> m_table;
    std::vector<quint32> m_miniTable;
    QByteArray m_repertoire;
    QByteArray m_miniFlux;
};

} // namespace

QString fluxClasseur(const QByteArray &file, QByteArray *stream)
{
    try {
        Document doc(file);
        doc.lireEnTete();
        if (doc.flux(u"Workbook", stream) || doc.flux(u"Book", stream)) return QString();
        return TexteClasseur("cause15", QStringLiteral("le classeur ne contient aucune feuille"));
    } catch (const XlsErreur &e) {
        return e.cause;
    }
}

} // namespace Cfb
