#include "LectureCsv.h"
#include "DecoupeCsv.h"
#include "TexteLignes.h"
#include "SourceCsv.h"
#include "TablePlugin.h"
#include "TextCodec.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr qint64 Echantillon = qint64(64) << 10;
// The rows the delimiter is chosen on.
constexpr int RangsEchantillon = 100;

// What the byte-order mark says, and its length: the codec's one detection.
EncodageCsv encodageMarque(QByteArrayView debut, int *longueur)
{
    switch (TextCodec::byteOrderMark(debut, longueur)) {
    case TextCodec::Mark::Utf8: return EncodageCsv::Utf8;
    case TextCodec::Mark::Utf16LE: return EncodageCsv::Utf16LE;
    case TextCodec::Mark::Utf16BE: return EncodageCsv::Utf16BE;
    case TextCodec::Mark::None: break;
    }
    return EncodageCsv::Detecte;
}

bool estUtf16(EncodageCsv e) { return e == EncodageCsv::Utf16LE || e == EncodageCsv::Utf16BE; }

// Turns bytes into text piece by piece in the chosen encoding (a byte-order mark dropped).
class Decodeur
{
public:
    explicit Decodeur(EncodageCsv e)
    {
        if (e == EncodageCsv::Utf8) m_qt.emplace(QStringDecoder::Utf8);
        if (e == EncodageCsv::Utf16LE) m_qt.emplace(QStringDecoder::Utf16LE);
        if (e == EncodageCsv::Utf16BE) m_qt.emplace(QStringDecoder::Utf16BE);
    }
    QString operator()(QByteArrayView octets)
    {
        if (!m_qt) return TextCodec::decodeWindows1252(octets);
        return m_qt->decode(octets);
    }

private:
    std::optional<QStringDecoder> m_qt;
};

QString causeDecoupe(const DecoupeCsv &d)
{
    switch (d.erreur()) {
    case DecoupeCsv::Erreur::GuillemetOuvert:
        return TexteLignes("csvGuillemet", QStringLiteral("le guillemet ouvert à la ligne %1 n'est jamais fermé"))
            .arg(d.ligneErreur());
    case DecoupeCsv::Erreur::RangTropLong:
        return TexteLignes("csvRangLong", QStringLiteral("la ligne %1 dépasse %2 caractères"))
            .arg(d.ligneErreur())
            .arg(DecoupeCsv::MaxCaracteresRang);
    case DecoupeCsv::Erreur::TropDeChamps:
        return TexteLignes("csvChamps", QStringLiteral("la ligne %1 a plus de %2 champs")).arg(d.ligneErreur()).arg(DecoupeCsv::MaxChamps);
    case DecoupeCsv::Erreur::Aucune: break;
    }
    return QString();
}

QString causeNul(qint64 ligne)
{
    return TexteLignes("csvNul", QStringLiteral("la ligne %1 contient un octet nul : ce n'est pas un fichier texte")).arg(ligne);
}

QString causeLecture()
{
    return TexteLignes("csvLecture", QStringLiteral("le fichier n'a pas pu être lu jusqu'au bout"));
}

// A value that reads as a number, an amount or a date rather than as a name.
bool ressembleAValeur(const QString &v)
{
    bool chiffre = false;
    for (const QChar c : v) {
        if (c.isDigit()) chiffre = true;
        else if (!QStringLiteral(" +-.,/:%€$").contains(c)) return false;
    }
    return chiffre;
}

// Whether the first row gives column names: none empty, none repeated, none a value.
bool ressembleANoms(const QStringList &champs)
{
    QStringList vus;
    for (const QString &c : champs) {
        const QString nom = c.trimmed().toCaseFolded();
        if (nom.isEmpty() || nom.size() > 100 || ressembleAValeur(nom) || vus.contains(nom)) return false;
        vus << nom;
    }
    return !champs.isEmpty();
}

// The delimiter that splits the sample's rows most evenly: the most rows with the same count
// of fields (more than one); on a tie, one that mostly stands between two digits (a decimal
// comma) loses, then the order of preference decides.
char16_t choisirDelimiteur(const QString &echantillon, bool complet, char16_t parDefaut)
{
    QList<char16_t> candidats{parDefaut};
    for (char16_t c : {u',', u';', u'\t', u'|'})
        if (c != parDefaut) candidats << c;
    char16_t meilleur = parDefaut;
    int meilleurScore = 0;
    bool meilleurDecimal = true;
    for (char16_t c : candidats) {
        QHash<qsizetype, int> comptes;
        int rangs = 0;
        DecoupeCsv d(c, true, [&](const ChampsCsv &, qsizetype nombre, qint64) {
            if (nombre > 1) ++comptes[nombre];
            return ++rangs < RangsEchantillon;
        });
        d.ajouter(echantillon, complet);
        int score = 0;
        for (int n : std::as_const(comptes)) score = qMax(score, n);
        if (score == 0) continue;
        qsizetype occurrences = 0, entreChiffres = 0;
        for (qsizetype i = 0; i < echantillon.size(); ++i) {
            if (echantillon[i] != QChar(c)) continue;
            ++occurrences;
            if (i > 0 && i + 1 < echantillon.size() && echantillon[i - 1].isDigit() && echantillon[i + 1].isDigit())
                ++entreChiffres;
        }
        const bool decimal = entreChiffres * 2 > occurrences;
        if (score > meilleurScore || (score == meilleurScore && meilleurDecimal && !decimal)) {
            meilleur = c;
            meilleurScore = score;
            meilleurDecimal = decimal;
        }
    }
    return meilleur;
}

// The choices made on the first bytes of a source; `marque` the byte-order mark's length.
struct Debut
{
    BilanCsv bilan;
    int marque = 0;
};

Debut detecter(SourceCsv &source, const OptionsCsv &options)
{
    Debut r;
    const qint64 taille = qMin(Echantillon, source.morceau());
    QByteArray octets(taille, Qt::Uninitialized);
    const qint64 n = source.lire(octets.data(), taille);
    if (n < 0) {
        r.bilan.erreur = causeLecture();
        return r;
    }
    octets.resize(n);
    const bool complet = n < taille;
    const EncodageCsv marque = encodageMarque(octets, &r.marque);
    EncodageCsv e = options.encodage;
    if (e == EncodageCsv::Detecte) e = marque;
    if (e == EncodageCsv::Detecte) {
        // Valid UTF-8 throughout the part read, a sequence cut at its end included.
        VerificationUtf8 w;
        const bool valide = w.verifier(octets.constData(), n, complet) == -1;
        bool haut = false;
        for (char c : std::as_const(octets)) haut = haut || (c & 0x80);
        e = valide && haut ? EncodageCsv::Utf8 : EncodageCsv::Windows1252;
    }
    r.bilan.encodage = e;
    const QString echantillon = Decodeur(e)(octets);
    r.bilan.delimiteur = options.delimiteur ? options.delimiteur
                                            : choisirDelimiteur(echantillon, complet, options.delimiteurParDefaut);
    return r;
}

// Opens the source and makes the first choices; `erreur` when it cannot be read at all.
Debut commencer(SourceCsv &source, const OptionsCsv &options, const QString &nom)
{
    Debut r;
    int err = 0;
    if (!source.ouvrir(&err)) {
        r.bilan.erreur = TableMessages::CauseOuverture(nom, err);
        return r;
    }
    if (source.taille() >= TailleMaxCsv) {
        r.bilan.erreur = TexteLignes("csvTropGrand", QStringLiteral("le fichier pèse %1 Mo, et une catégorie en lit au plus 2 048"))
                             .arg(source.taille() >> 20);
        return r;
    }
    r = detecter(source, options);
    if (r.bilan.erreur.isEmpty() && !source.rembobiner()) r.bilan.erreur = causeLecture();
    return r;
}

// The check of the whole file before any row is handed over. An encoding left to detection (no
// byte-order mark) is UTF-8 when every byte fits it, else Windows-1252.
struct Verification
{
    QString erreur;
    bool arretee = false;
    EncodageCsv encodage = EncodageCsv::Detecte;
    qint64 rangs = 0;
    qsizetype largeur = 0;   // the most fields in a row
};

Verification verifierTout(SourceCsv &source, char16_t delimiteur, EncodageCsv e, const std::function<bool()> &arrete)
{
    Verification v;
    v.encodage = e;
    if (estUtf16(e) && source.taille() % 2) {
        v.erreur = TexteLignes("csvUtf16", QStringLiteral("le fichier n'est pas de l'UTF-16 : son nombre d'octets est impair"));
        return v;
    }
    DecoupeCsv d(delimiteur, true, [&](const ChampsCsv &, qsizetype nombre, qint64) {
        ++v.rangs;
        v.largeur = qMax(v.largeur, nombre);
        return true;
    });
    const qint64 taille = source.morceau();
    QByteArray morceau(taille, Qt::Uninitialized);
    Decodeur decodeur(e);
    VerificationUtf8 utf8;
    bool verifierUtf8 = e == EncodageCsv::Utf8 || e == EncodageCsv::Detecte;
    bool premier = true;
    for (bool fin = false; !fin;) {
        if (arrete && arrete()) {
            v.arretee = true;
            return v;
        }
        const qint64 n = source.lire(morceau.data(), taille);
        if (n < 0) {
            v.erreur = causeLecture();
            return v;
        }
        fin = n < taille;
        if (estUtf16(e)) {
            const QString t = decodeur(QByteArrayView(morceau.constData(), n));
            const qsizetype nul = t.indexOf(QChar(0));
            if (nul >= 0) {
                d.ajouter(QStringView(t).left(nul), false);
                v.erreur = causeNul(d.ligne());
                return v;
            }
            if (!d.ajouter(t, fin)) break;
            continue;
        }
        // The bytes before the first fault of this piece, and that fault.
        qsizetype bons = n;
        bool faute = false, pasUtf8 = false;
        const qsizetype nul = PremierOctetNul(morceau.constData(), n);
        if (nul >= 0) {
            bons = nul;
            faute = true;
        }
        if (verifierUtf8) {
            const qsizetype k = utf8.verifier(morceau.constData(), bons, fin && nul < 0);
            if (k != -1 && e == EncodageCsv::Detecte) {
                v.encodage = EncodageCsv::Windows1252;
                verifierUtf8 = false;
            } else if (k != -1) {
                bons = qMax<qsizetype>(k, 0);
                faute = pasUtf8 = true;
            }
        }
        if (faute) {
            d.ajouterOctets(morceau.constData(), bons, false);
            v.erreur = pasUtf8 ? TexteLignes("csvUtf8", QStringLiteral("la ligne %1 contient des octets qui ne sont pas de "
                                                                  "l'UTF-8 : choisissez un autre encodage"))
                                     .arg(d.ligne())
                               : causeNul(d.ligne());
            return v;
        }
        // The UTF-8 decoder drops a leading byte-order mark: the count skips it too.
        const qsizetype marque = premier && e == EncodageCsv::Utf8 && TextCodec::hasUtf8Mark(QByteArrayView(morceau.constData(), n)) ? 3 : 0;
        premier = false;
        if (!d.ajouterOctets(morceau.constData() + marque, n - marque, fin)) break;
    }
    if (d.erreur() != DecoupeCsv::Erreur::Aucune) v.erreur = causeDecoupe(d);
    if (v.encodage == EncodageCsv::Detecte) v.encodage = EncodageCsv::Utf8;
    return v;
}

// Hands rows over as the table: the first row gives the names or is the first entry; every
// row is measured against it.
class Distribution
{
public:
    Distribution(const OptionsCsv &o, BilanCsv &b, TableSink &sink) : m_options(o), m_bilan(b), m_sink(sink) {}
    qsizetype largeur = 0;   // the columns of the table: the widest row
    qint64 attendus = 0;     // the rows the file holds, when counted

    bool rang(const ChampsCsv &champs, qsizetype nombre, qint64 ligne)
    {
        // A row of empty fields (",,,," as spreadsheets pad a sheet's end) is no entry: those
        // before a row that holds something are counted, those at the end were the padding.
        bool vide = true;
        for (qsizetype k = 0; vide && k < champs.nombre; ++k) vide = champs.champ(k).isEmpty();
        if (vide) {
            ++m_vides;
            return true;
        }
        m_bilan.lignesVides += std::exchange(m_vides, 0);
        if (m_premier) {
            m_premier = false;
            m_reference = nombre;
            const QStringList premier = champs.liste();
            m_bilan.entete = m_options.entete == EnteteCsv::Oui
                             || (m_options.entete == EnteteCsv::Detectee && ressembleANoms(premier));
            QStringList titres = m_bilan.entete ? premier : QStringList();
            for (qsizetype k = titres.size() + 1; k <= qMax(largeur, nombre); ++k) titres << NomColonneCsv(k);
            m_bilan.titres = titres;
            if (!m_sink.titres(titres)) return false;
            if (attendus > 0) m_sink.attendues(attendus - (m_bilan.entete ? 1 : 0));
            if (m_bilan.entete) return true;
        }
        if (nombre < m_reference && m_bilan.rangsCourts++ == 0) m_bilan.premierCourt = ligne;
        if (nombre > m_reference && m_bilan.rangsLongs++ == 0) m_bilan.premierLong = ligne;
        ++m_bilan.rangs;
        return m_sink.ligneTexte(champs.texte, champs.fins, champs.nombre);
    }

private:
    const OptionsCsv &m_options;
    BilanCsv &m_bilan;
    TableSink &m_sink;
    bool m_premier = true;
    qsizetype m_reference = 0;
    qint64 m_vides = 0;   // blank rows since the last one handed over
};

// Decodes the source from its start and cuts it into rows for `recevoir`. False on a read error.
bool decouper(SourceCsv &source, char16_t delimiteur, EncodageCsv e, const DecoupeCsv::Rang &recevoir, qint64 *multilignes)
{
    DecoupeCsv d(delimiteur, false, recevoir);
    Decodeur decodeur(e);
    const qint64 taille = source.morceau();
    QByteArray morceau(taille, Qt::Uninitialized);
    for (bool fin = false; !fin;) {
        const qint64 n = source.lire(morceau.data(), taille);
        if (n < 0) return false;
        fin = n < taille;
        if (!d.ajouter(decodeur(QByteArrayView(morceau.constData(), n)), fin)) break;
    }
    *multilignes = d.champsMultilignes();
    return true;
}

BilanCsv lire(SourceCsv &source, const OptionsCsv &options, TableSink &sink, const QString &nom)
{
    Debut debut = commencer(source, options, nom);
    BilanCsv &b = debut.bilan;
    if (!b.erreur.isEmpty()) return b;
    // Without a choice and without a mark, the whole file decides between UTF-8 and Windows-1252.
    const EncodageCsv aVerifier = options.encodage != EncodageCsv::Detecte || debut.marque ? b.encodage : EncodageCsv::Detecte;
    const Verification v = verifierTout(source, b.delimiteur, aVerifier, [&sink] { return sink.arrete(); });
    if (v.arretee) return b;
    b.erreur = v.erreur;
    if (b.erreur.isEmpty() && v.rangs == 0) b.erreur = TexteLignes("fichierVide", QStringLiteral("le fichier est vide"));
    if (b.erreur.isEmpty() && !source.rembobiner()) b.erreur = causeLecture();
    if (!b.erreur.isEmpty()) return b;
    b.encodage = v.encodage;
    Distribution distribution(options, b, sink);
    distribution.largeur = v.largeur;
    distribution.attendus = v.rangs;
    const auto recevoir = [&](const ChampsCsv &champs, qsizetype nombre, qint64 ligne) {
        return distribution.rang(champs, nombre, ligne);
    };
    if (!decouper(source, b.delimiteur, b.encodage, recevoir, &b.champsMultilignes)) b.erreur = causeLecture();
    // The file changed between the passes: what was counted is not there any more.
    else if (b.titres.isEmpty() && !sink.arrete()) b.erreur = TexteLignes("fichierVide", QStringLiteral("le fichier est vide"));
    return b;
}

// The first `rangs` entries (and the names row), held until the widest of them is known.
BilanCsv apercu(SourceCsv &source, const OptionsCsv &options, int rangs, TableSink &sink, const QString &nom)
{
    Debut debut = commencer(source, options, nom);
    BilanCsv &b = debut.bilan;
    if (!b.erreur.isEmpty()) return b;
    struct Rang
    {
        std::u16string texte;
        std::vector<qsizetype> fins;
        qint64 ligne;
    };
    QList<Rang> lus;
    qsizetype largeur = 0;
    bool entete = options.entete == EnteteCsv::Oui;
    const auto recevoir = [&](const ChampsCsv &champs, qsizetype nombre, qint64 ligne) {
        if (lus.isEmpty() && options.entete == EnteteCsv::Detectee) entete = ressembleANoms(champs.liste());
        const qsizetype n = champs.nombre ? champs.fins[champs.nombre - 1] : 0;
        lus.append({std::u16string(champs.texte, size_t(n)), std::vector<qsizetype>(champs.fins, champs.fins + champs.nombre), ligne});
        largeur = qMax(largeur, nombre);
        return lus.size() < rangs + (entete ? 1 : 0);
    };
    qint64 multilignes = 0;
    if (!decouper(source, b.delimiteur, b.encodage, recevoir, &multilignes)) b.erreur = causeLecture();
    Distribution distribution(options, b, sink);
    distribution.largeur = largeur;
    for (const Rang &r : std::as_const(lus))
        if (!distribution.rang(ChampsCsv{r.texte.data(), r.fins.data(), qsizetype(r.fins.size())}, qsizetype(r.fins.size()), r.ligne))
            break;
    if (lus.isEmpty() && b.erreur.isEmpty()) b.erreur = TexteLignes("fichierVide", QStringLiteral("le fichier est vide"));
    return b;
}

} // namespace

BilanCsv DetecterCsv(const QString &path, const OptionsCsv &options)
{
    struct Rien : TableSink
    {
        bool titres(const QStringList &) override { return false; }
        bool ligne(const QStringList &) override { return false; }
    } rien;
    return ApercuCsv(path, options, 1, rien);
}

BilanCsv LireCsv(const QString &path, const OptionsCsv &options, TableSink &sink)
{
    SourceCsv source(path);
    return lire(source, options, sink, path);
}

BilanCsv LireCsvOctets(QByteArrayView octets, const OptionsCsv &options, TableSink &sink)
{
    SourceCsv source(octets);
    return lire(source, options, sink, QString());
}

BilanCsv ApercuCsv(const QString &path, const OptionsCsv &options, int rangs, TableSink &sink)
{
    SourceCsv source(path);
    return apercu(source, options, rangs, sink, path);
}

BilanCsv CompterCsv(const QString &path, const OptionsCsv &options, const std::function<bool()> &arrete)
{
    SourceCsv source(path);
    Debut debut = commencer(source, options, path);
    BilanCsv &b = debut.bilan;
    if (!b.erreur.isEmpty()) return b;
    const EncodageCsv aVerifier = options.encodage != EncodageCsv::Detecte || debut.marque ? b.encodage : EncodageCsv::Detecte;
    const Verification v = verifierTout(source, b.delimiteur, aVerifier, arrete);
    if (v.arretee) return b;
    b.erreur = v.erreur;
    b.encodage = v.encodage;
    b.rangs = v.rangs;
    return b;
}

QString NomColonneCsv(qsizetype numero)
{
    return TexteLignes("csvColonne", QStringLiteral("Colonne %1")).arg(numero);
}

bool LectureTabulee(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("csv") || ext == QLatin1String("tsv")) return false;
    struct Rien : TableSink
    {
        bool titres(const QStringList &) override { return false; }
        bool ligne(const QStringList &) override { return false; }
    } rien;
    // The first row alone, at a TAB, then at the delimiter the file suggests.
    OptionsCsv premier;
    premier.entete = EnteteCsv::Oui;
    premier.delimiteur = u'\t';
    const BilanCsv tab = ApercuCsv(path, premier, 0, rien);
    if (!tab.erreur.isEmpty() || tab.titres.size() > 1) return true;
    premier.delimiteur = 0;
    return ApercuCsv(path, premier, 0, rien).titres.size() < 2;
}
