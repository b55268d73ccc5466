// The `.xls` reader (Excel 5/95 and 97–2003 workbooks): the compound document gives the
// workbook stream; its global records give the shared texts, the number formats, the date
// system and where the first worksheet starts; that worksheet's cell records, which a writer
// may store in any order, are then all gathered before the table is laid out. Formulas give
// their cached results.
#include "LectureClasseur.h"
#include "TexteTableaux.h"

#include "BiffFlux.h"
#include "CellulesFeuille.h"
#include "CfbConteneur.h"
#include "XlsClasseur.h"
#include "XlsErreur.h"

#include <QFile>
#include <QHash>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Biff::Enregistrement;
using Biff::Lecteur;

enum Type : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Filepass = 0x002F,
    Codepage = 0x0042,
    Datemode = 0x0022,
    Boundsheet = 0x0085,
    Sst = 0x00FC,
    Format = 0x041E,
    Xf = 0x00E0,
    Formula = 0x0006,
    String = 0x0207,
    Number = 0x0203,
    Rk = 0x027E,
    MulRk = 0x00BD,
    LabelSst = 0x00FD,
    Label = 0x0204,
    RString = 0x00D6,
    BoolErr = 0x0205,
    Blank = 0x0201,
    MulBlank = 0x00BE,
};

// The largest file read into memory; a real workbook of this format stays far below.
constexpr qint64 TailleMax = qint64(1) << 30;

QString erreur(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

QString booleen(bool v) { return v ? QStringLiteral("VRAI") : QStringLiteral("FAUX"); }

// An RK number: 30 bits of an integer or the high bits of a double, maybe divided by 100.
double valeurRk(quint32 rk)
{
    double v;
    if (rk & 0x02) v = double(qint32(rk) >> 2);
    else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// The decoder of an Excel 5 workbook's code page; Windows-1252 when unknown.
QStringDecoder decodeurPage(quint16 page)
{
    QByteArray nom;
    switch (page) {
    case 367: nom = "US-ASCII"; break;
    case 932: nom = "Shift_JIS"; break;
    case 936: nom = "GBK"; break;
    case 949: nom = "EUC-KR"; break;
    case 950: nom = "Big5"; break;
    case 10000:
    case 32768: nom = "macintosh"; break;
    case 1200:
    case 32769: nom = "windows-1252"; break;
    default: nom = (page >= 1250 && page <= 1258) || page == 874 ? "windows-" + QByteArray::number(page)
                                                                : "IBM" + QByteArray::number(page);
    }
    QStringDecoder d(nom.constData());
    return d.isValid() ? std::move(d) : QStringDecoder("windows-1252");
}

class Classeur
{
public:
    Classeur(const QByteArray &stream, MiseEnTableau &table, const ChoixFeuille &choix)
        : m_flux(stream), m_table(table), m_choix(choix)
    {
    }

    // "" or the cause. On a failure the rows before the one being read when it struck are laid
    // out all the same, as a reader of rows in order would have handed them over; when the table
    // ends among them, the failure lies past it and the table is whole.
    QString lire()
    {
        try {
            globaux();
            // The chosen sheet; or each in turn until one holds a cell.
            std::vector<quint32> positions;
            if (!m_choix.nom.isEmpty()) {
                for (const auto &f : m_feuilles)
                    if (f.first.compare(m_choix.nom, Qt::CaseInsensitive) == 0) positions.push_back(f.second);
            } else if (m_choix.numero > 0) {
                if (size_t(m_choix.numero) <= m_feuilles.size()) positions.push_back(m_feuilles[size_t(m_choix.numero - 1)].second);
            } else {
                for (const auto &f : m_feuilles) positions.push_back(f.second);
                if (!m_choix.premiereNonVide) positions.resize(1);
            }
            if (positions.empty()) return FeuilleAbsente(m_choix);
            for (size_t i = 0; i < positions.size(); ++i) {
                m_cellules = std::make_unique<CellulesFeuille>(m_sst, m_table);
                m_ligne = 0;
                m_attente = false;
                feuille(positions[i]);
                if (!m_cellules->vide() || i + 1 == positions.size()) break;
            }
        } catch (const XlsErreur &e) {
            if (!m_cellules) return e.cause;
            if (m_cellules->arrete()) return QString();
            return m_cellules->mettreEnTableau(m_ligne) ? QString() : e.cause;
        }
        m_cellules->mettreEnTableau();
        m_table.fin();
        return QString();
    }

private:
    // The workbook's global records, up to their EOF.
    void globaux()
    {
        Enregistrement e;
        if (!m_flux.suivant(e) || e.type != Bof) throw XlsErreur{TexteClasseur("cause31", QStringLiteral("le classeur Excel est d'une version non prise en charge"))};
        Lecteur bof(e, false);
        const quint16 version = bof.u16();
        if (version != 0x0600 && version != 0x0500)
            throw XlsErreur{TexteClasseur("cause31", QStringLiteral("le classeur Excel est d'une version non prise en charge"))};
        m_biff8 = version == 0x0600;
        std::vector<quint16> formatsXf;
        // Each format's date parts are worked out once, however many XF records use it.
        QHash<int, TexteCellule::Parties> codes;
        bool premiere = false;
        while (true) {
            if (!m_flux.suivant(e)) endommage(TexteClasseur("cause32", QStringLiteral("les données générales du classeur sont incomplètes")));
            if (e.type == Eof) break;
            Lecteur l(e, false);
            switch (e.type) {
            case Filepass: throw XlsErreur{TexteClasseur("cause33", QStringLiteral("le classeur est protégé par un mot de passe"))};
            case Codepage:
                m_page = decodeurPage(l.u16());
                break;
            case Datemode: m_1904 = l.u16() == 1; break;
            case Boundsheet: {
                const quint32 position = l.u32();
                l.u8();
                if (l.u8() == 0) {
                    premiere = true;
                    // The name matters only to a reader asked for a sheet by name.
                    const QString nom = m_choix.nom.isEmpty() ? QString() : l.texte(m_biff8, false, false, m_page);
                    m_feuilles.emplace_back(nom, position);
                }
                break;
            }
            case Sst: partages(e); break;
            case Format: {
                const int id = l.u16();
                codes.insert(id, TexteCellule::PartiesFormat(l.texte(m_biff8, m_biff8, false, m_page)));
                break;
            }
            case Xf:
                l.u16();
                formatsXf.push_back(l.u16());
                break;
            default: break;
            }
        }
        if (!premiere) throw XlsErreur{TexteClasseur("cause15", QStringLiteral("le classeur ne contient aucune feuille"))};
        m_parties.reserve(formatsXf.size());
        for (const quint16 id : formatsXf)
            m_parties.push_back(codes.contains(id) ? codes.value(id) : TexteCellule::PartiesFormatPredefini(id));
    }

    // The shared texts. Their count is only trusted as far as the bytes go.
    void partages(const Enregistrement &e)
    {
        Lecteur l(e, true);
        l.u32();
        const quint32 uniques = l.u32();
        while (quint32(m_sst.taille()) < uniques && l.reste() > 0)
            if (!m_sst.ajouter(l.texte(true, true, true, m_page)))
                throw XlsErreur{TexteClasseur("cause34", QStringLiteral("le classeur contient plus de %1 textes partagés")).arg(TextesPartages::kMax)};
    }

    void feuille(quint32 position)
    {
        m_flux.aller(position);
        Enregistrement e;
        if (!m_flux.suivant(e) || e.type != Bof) endommage(TexteClasseur("cause35", QStringLiteral("la première feuille est introuvable")));
        Lecteur bof(e, false);
        bof.u16();
        if (bof.u16() != 0x0010) endommage(TexteClasseur("cause35", QStringLiteral("la première feuille est introuvable")));
        int imbrication = 0;
        while (m_flux.suivant(e)) {
            // Charts drawn on the sheet are sub-streams of their own.
            if (e.type == Bof) ++imbrication;
            else if (e.type == Eof && imbrication > 0) --imbrication;
            else if (e.type == Eof) {
                if (m_attente) endommage(TexteClasseur("cause36", QStringLiteral("le résultat d'une formule manque (ligne %1)")).arg(m_ligneAttente + 1));
                return;
            } else if (imbrication == 0) cellule(e);
        }
        endommage(TexteClasseur("cause37", QStringLiteral("la feuille s'arrête avant sa fin")));
    }

    // One record of the sheet.
    void cellule(const Enregistrement &e)
    {
        Lecteur l(e, e.type == String);
        switch (e.type) {
        case String:
            if (m_attente) {
                m_attente = false;
                poser(m_ligneAttente, m_colonneAttente, l.texte(m_biff8, true, false, m_page));
            }
            return;
        case Number: {
            const quint16 r = l.u16(), c = l.u16(), xf = l.u16();
            return poser(r, c, nombre(xf, l.f64()));
        }
        case Rk: {
            const quint16 r = l.u16(), c = l.u16(), xf = l.u16();
            return poser(r, c, nombre(xf, valeurRk(l.u32())));
        }
        case MulRk: {
            const quint16 r = l.u16(), c = l.u16();
            for (quint32 i = 0; l.reste() >= 8; ++i) {
                const quint16 xf = l.u16();
                poser(r, c + i, nombre(xf, valeurRk(l.u32())));
            }
            return;
        }
        case LabelSst: {
            const quint16 r = l.u16(), c = l.u16();
            l.u16();
            const quint32 i = l.u32();
            if (i >= quint32(m_sst.taille())) endommage(TexteClasseur("cause38", QStringLiteral("le texte partagé n° %1 manque")).arg(i));
            avant(r, c);
            if (!m_cellules->partage(r, c, i)) throw XlsErreur{CellulesFeuille::trop()};
            return;
        }
        case Label:
        case RString: {
            const quint16 r = l.u16(), c = l.u16();
            l.u16();
            return poser(r, c, l.texte(m_biff8, true, false, m_page));
        }
        case BoolErr: {
            const quint16 r = l.u16(), c = l.u16();
            l.u16();
            const quint8 v = l.u8();
            return poser(r, c, l.u8() ? erreur(v) : booleen(v));
        }
        case Blank:
        case MulBlank: {
            const quint16 r = l.u16(), c = l.u16();
            return poser(r, c, QString());
        }
        case Formula: return formule(l);
        default: return;
        }
    }

    // A formula's cached result: a number, or a marker (bytes 6-7 all ones) whose first byte
    // says text (in the STRING record that follows), boolean, error or empty text.
    void formule(Lecteur &l)
    {
        const quint16 r = l.u16(), c = l.u16(), xf = l.u16();
        const quint32 bas = l.u32(), haut = l.u32();
        if (haut >> 16 != 0xFFFF) {
            const quint64 bits = quint64(haut) << 32 | bas;
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return poser(r, c, nombre(xf, v));
        }
        const quint8 valeur = quint8(bas >> 16);
        switch (bas & 0xFF) {
        case 0:
            avant(r, c);
            m_attente = true;
            m_ligneAttente = r;
            m_colonneAttente = c;
            return;
        case 1: return poser(r, c, booleen(valeur));
        case 2: return poser(r, c, erreur(valeur));
        default: return poser(r, c, QString());
        }
    }

    QString nombre(quint16 xf, double v) const
    {
        const TexteCellule::Parties p = xf < m_parties.size() ? m_parties[xf] : TexteCellule::Parties();
        if (p.estDate()) return TexteCellule::Serie(v, p.date, p.heure, p.secondes, m_1904);
        return TexteCellule::Nombre(v, p.decimales);
    }

    // Before any cell: the text result a formula announced must have come first.
    void avant(quint32 r, quint32 c)
    {
        if (m_attente && (r != m_ligneAttente || c != m_colonneAttente))
            endommage(TexteClasseur("cause36", QStringLiteral("le résultat d'une formule manque (ligne %1)")).arg(m_ligneAttente + 1));
        m_ligne = r;
    }

    void poser(quint32 r, quint32 c, const QString &texte)
    {
        avant(r, c);
        if (!m_cellules->texte(r, c, texte)) throw XlsErreur{CellulesFeuille::trop()};
    }

    Biff::Flux m_flux;
    MiseEnTableau &m_table;
    bool m_biff8 = true;
    bool m_1904 = false;
    QStringDecoder m_page{"windows-1252"};
    TextesPartages m_sst;
    std::vector<TexteCellule::Parties> m_parties;
    const ChoixFeuille m_choix;
    // The worksheets in the workbook's order: name (when asked for) and where each starts.
    std::vector<std::pair<QString, quint32>> m_feuilles;
    std::unique_ptr<CellulesFeuille> m_cellules;
    // The row of the last cell met.
    quint32 m_ligne = 0;
    // A formula whose text result is in the STRING record to come.
    bool m_attente = false;
    quint32 m_ligneAttente = 0;
    quint32 m_colonneAttente = 0;
};

} // namespace

QString LireXlsOctets(const QByteArray &file, MiseEnTableau &table, const ChoixFeuille &choix)
{
    QByteArray stream;
    const QString cause = Cfb::fluxClasseur(file, &stream);
    if (!cause.isEmpty()) return cause;
    return Classeur(stream, table, choix).lire();
}

QString LireXls(const QString &path, MiseEnTableau &table, const ChoixFeuille &choix)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return FichierIllisible(path);
    if (f.size() > TailleMax) return TexteClasseur("cause39", QStringLiteral("le classeur est trop volumineux pour être lu"));
    const QByteArray file = f.readAll();
    if (f.error() != QFileDevice::NoError) return FichierIllisible(path);
    return LireXlsOctets(file, table, choix);
}
