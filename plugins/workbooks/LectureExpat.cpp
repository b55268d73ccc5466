#include "LectureExpat.h"
#include "PaquetZip.h"
#include "TexteTableaux.h"

#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <expat.h>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace {

std::mutex g_verrou;
ReglageLectureXml g_reglage;

// A lot is handed on once it holds this many tokens or bytes of text: enough that passing it
// from thread to thread costs nothing beside its reading, small enough to stay in the caches.
constexpr size_t kJetonsParLot = 4096;
constexpr qsizetype kOctetsParLot = 256 * 1024;
// Names of elements and attributes a part may use: a workbook or a collection uses a few
// hundred; each costs memory for as long as the part is read.
constexpr size_t kNomsMax = 65536;
// Between the stages: blocks inflated ahead of the parse, lots parsed ahead of the reader.
constexpr size_t kBlocsEnAvance = 16;
constexpr size_t kLotsEnAvance = 8;
// Expat reports a namespace's URI and the local name separated by this character, which no
// XML name or URI may hold.
constexpr char kSeparateur = '\x01';

// UTF-8 as Expat hands it on (always well formed) to text; a leading U+FEFF is text, not a mark.
QString decoder(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(utf8);
    thread_local QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return d.decode(utf8);
}

// A new lot, its room taken at once.
std::shared_ptr<LotXml> nouveauLot()
{
    auto lot = std::make_shared<LotXml>();
    lot->jetons.reserve(kJetonsParLot + 1024);
    lot->octets.reserve(size_t(kOctetsParLot) + 80 * 1024);
    return lot;
}

PaquetZip::Nature nature(bool collection) { return collection ? PaquetZip::Nature::Collection : PaquetZip::Nature::Classeur; }

// A declared encoding Expat does not know: single-byte ones that keep ASCII where it stands are
// read through Qt's decoders; any other is refused (Expat then fails with "unknown encoding").
int XMLCALL encodageInconnu(void *, const XML_Char *nom, XML_Encoding *info)
{
    QStringDecoder essai(nom);
    if (!essai.isValid()) return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        QStringDecoder d(nom, QStringDecoder::Flag::Stateless);
        const QString s = d.decode(QByteArrayView(&c, 1));
        if (b < 0x80) {
            if (s.size() != 1 || s.at(0).unicode() != b) return XML_STATUS_ERROR;
            info->map[b] = b;
        } else
            info->map[b] = s.size() == 1 && !s.at(0).isSurrogate() && s.at(0) != QChar::ReplacementCharacter && !d.hasError()
                               ? int(s.at(0).unicode())
                               : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

// A queue of bounded length between two threads; fermer() wakes both sides for good.
template <class T>
class FileBornee
{
public:
    explicit FileBornee(size_t max) : m_max(max) {}
    bool pousser(T v)
    {
        std::unique_lock l(m_m);
        m_place.wait(l, [&] { return m_q.size() < m_max || m_ferme; });
        if (m_ferme) return false;
        m_q.push_back(std::move(v));
        m_pret.notify_one();
        return true;
    }
    bool prendre(T &v)
    {
        std::unique_lock l(m_m);
        m_pret.wait(l, [&] { return !m_q.empty() || m_ferme; });
        if (m_q.empty()) return false;
        v = std::move(m_q.front());
        m_q.pop_front();
        m_place.notify_one();
        return true;
    }
    void fermer()
    {
        std::lock_guard l(m_m);
        m_ferme = true;
        m_place.notify_all();
        m_pret.notify_all();
    }

private:
    std::mutex m_m;
    std::condition_variable m_place, m_pret;
    std::deque<T> m_q;
    size_t m_max;
    bool m_ferme = false;
};

void ReglerLectureXml(const ReglageLectureXml &r)
{
    std::lock_guard l(g_verrou);
    g_reglage = r;
}

ReglageLectureXml ReglageDeLectureXml()
{
    std::lock_guard l(g_verrou);
    return g_reglage;
}

// Expat and its handlers: the tokens of the part, lot after lot.
class LectureExpat::Analyse
{
public:
    explicit Analyse(const Regles &r) : m_regles(r), m_lot(nouveauLot())
    {
        m_p = XML_ParserCreateNS(nullptr, kSeparateur);
        XML_SetUserData(m_p, this);
        XML_SetElementHandler(m_p, &Analyse::ouvrant, &Analyse::fermant);
        XML_SetCharacterDataHandler(m_p, &Analyse::caracteres);
        XML_SetCommentHandler(m_p, [](void *u, const XML_Char *) { static_cast<Analyse *>(u)->m_ouvert = false; });
        XML_SetProcessingInstructionHandler(m_p, [](void *u, const XML_Char *, const XML_Char *) { static_cast<Analyse *>(u)->m_ouvert = false; });
        XML_SetStartDoctypeDeclHandler(m_p, &Analyse::doctype);
        XML_SetEntityDeclHandler(m_p, &Analyse::entite);
        XML_SetSkippedEntityHandler(m_p, &Analyse::entiteSautee);
        XML_SetUnknownEncodingHandler(m_p, &encodageInconnu, nullptr);
        XML_SetParamEntityParsing(m_p, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Analyse() { XML_ParserFree(m_p); }

    bool fini() const { return m_fini; }

    // Bytes of the part, in order.
    void donner(const char *data, qsizetype n)
    {
        if (m_fini) return;
        m_donnes += n;
        if (XML_Parse(m_p, data, int(n), XML_FALSE) != XML_STATUS_OK) return echouer(false);
        // Expat keeps the token it has not seen the end of: its bytes are what follow the
        // position it stands at.
        const qint64 ici = XML_GetCurrentByteIndex(m_p);
        if (m_donnes - std::max<qint64>(ici, 0) > kOctetsParJeton) return arreter(tropGrand());
        if (m_lot->jetons.size() >= kJetonsParLot || m_lot->octets.size() >= size_t(kOctetsParLot)) sceller();
    }

    // The end of the bytes: `cause` "" at the part's end, else why the part could not be read further.
    void finir(const QString &cause)
    {
        if (m_fini) return;
        if (!cause.isEmpty()) return arreter(cause);
        if (XML_Parse(m_p, nullptr, 0, XML_TRUE) != XML_STATUS_OK) return echouer(true);
        m_ouvert = false;
        terminer(QString());
    }

    // The lots ready, in order.
    std::deque<std::shared_ptr<LotXml>> prets;

private:
    static void XMLCALL ouvrant(void *u, const XML_Char *nom, const XML_Char **atts)
    {
        auto *a = static_cast<Analyse *>(u);
        if (a->m_arret) return;
        a->m_ouvert = false;
        if (++a->m_profondeur > kProfondeurMax)
            return a->arreter(TextePaquet(nature(a->m_regles.collection),
                                          TexteClasseur("cause56", QStringLiteral("la partie %1 du classeur imbrique ses éléments sur plus de %2 niveaux")),
                                          TexteClasseur("tccause56", QStringLiteral("la partie %1 de la collection imbrique ses éléments sur plus de %2 niveaux")))
                                  .arg(a->m_regles.nom)
                                  .arg(kProfondeurMax));
        LotXml &lot = *a->m_lot;
        LotXml::Jeton j{LotXml::Ouvrant, a->nomDe(nom), quint32(lot.attributs.size()), 0};
        for (const XML_Char **att = atts; *att; att += 2) {
            const size_t n = std::strlen(att[1]);
            lot.attributs.push_back({a->nomDe(att[0]), quint32(lot.octets.size()), quint32(n)});
            lot.octets.append(att[1], n);
            ++j.taille;
        }
        if (a->m_arret) return;   // a name too many
        a->m_pile.push_back(j.nom);
        lot.jetons.push_back(j);
    }

    static void XMLCALL fermant(void *u, const XML_Char *)
    {
        auto *a = static_cast<Analyse *>(u);
        if (a->m_arret) return;
        a->m_ouvert = false;
        --a->m_profondeur;
        a->m_lot->jetons.push_back({LotXml::Fermant, a->m_pile.back(), 0, 0});
        a->m_pile.pop_back();
    }

    // Expat gives a run of text in pieces (at line ends, references, the ends of blocks): they
    // make one token, as long as nothing else comes between them.
    static void XMLCALL caracteres(void *u, const XML_Char *s, int n)
    {
        auto *a = static_cast<Analyse *>(u);
        if (a->m_arret) return;
        LotXml &lot = *a->m_lot;
        if (a->m_ouvert) {
            lot.jetons.back().taille += quint32(n);
            a->m_suite += n;
        } else {
            lot.jetons.push_back({LotXml::Texte, 0, quint32(lot.octets.size()), quint32(n)});
            a->m_ouvert = true;
            a->m_suite = n;
        }
        lot.octets.append(s, size_t(n));
        if (a->m_suite > kOctetsParJeton) a->arreter(a->tropGrand());
    }

    // Entities, even unused, are the road to expansion: only a declaration without an internal
    // subset passes, and only where the format writes one.
    static void XMLCALL doctype(void *u, const XML_Char *, const XML_Char *, const XML_Char *, int interne)
    {
        auto *a = static_cast<Analyse *>(u);
        a->m_ouvert = false;
        if (!a->m_regles.doctype || interne) a->refuserDoctype();
    }
    static void XMLCALL entite(void *u, const XML_Char *, int, const XML_Char *, int, const XML_Char *, const XML_Char *,
                               const XML_Char *, const XML_Char *)
    {
        static_cast<Analyse *>(u)->refuserDoctype();
    }
    // A reference to an entity nobody declared (the file names a DTD it does not hold).
    static void XMLCALL entiteSautee(void *u, const XML_Char *, int)
    {
        auto *a = static_cast<Analyse *>(u);
        a->arreter(a->illisible(false, XML_GetCurrentLineNumber(a->m_p)));
    }

    void refuserDoctype()
    {
        arreter(TextePaquet(nature(m_regles.collection),
                            TexteClasseur("cause57", QStringLiteral("la partie %1 du classeur contient une déclaration de type de document, "
                                                                    "qu'un classeur ne contient jamais")),
                            TexteClasseur("tccause57", QStringLiteral("la partie %1 de la collection déclare des entités, qu'une collection ne contient jamais")))
                    .arg(m_regles.nom));
    }

    QString tropGrand() const
    {
        return TextePaquet(nature(m_regles.collection),
                           TexteClasseur("cause51", QStringLiteral("la partie %1 du classeur contient un élément trop grand pour être lu "
                                                                   "(plus de %2 Kio d'un seul tenant)")),
                           TexteClasseur("tccause51", QStringLiteral("la partie %1 de la collection contient un élément trop grand pour être lu (plus de %2 Kio d'un seul tenant)")))
            .arg(m_regles.nom)
            .arg(kOctetsParJeton / 1024);
    }

    QString illisible(bool avantSaFin, qint64 ligne) const
    {
        const QString what = avantSaFin ? TexteClasseur("cause59", QStringLiteral("elle s'arrête avant sa fin"))
                                        : TexteClasseur("cause60", QStringLiteral("XML mal formé"));
        return TextePaquet(nature(m_regles.collection),
                           TexteClasseur("cause61", QStringLiteral("la partie %1 du classeur est illisible (ligne %2 : %3)")),
                           TexteClasseur("tccause61", QStringLiteral("la partie %1 de la collection est illisible (ligne %2 : %3)")))
            .arg(m_regles.nom)
            .arg(ligne)
            .arg(what);
    }

    quint32 nomDe(const char *s)
    {
        // Expat tends to hand a name that repeats in the same place of its memory: one compare
        // then spares the length and the hash of a name that, with its namespace, is long.
        Recent &r = m_recents[(reinterpret_cast<quintptr>(s) >> 3) % std::size(m_recents)];
        if (r.ou == s && std::strcmp(s, r.cle->c_str()) == 0) return r.id;
        const std::string_view v(s);
        if (const auto i = m_noms.find(v); i != m_noms.end()) {
            r = {s, &m_cles[i->second], i->second};
            return i->second;
        }
        if (m_noms.size() >= kNomsMax) {
            arreter(TextePaquet(nature(m_regles.collection),
                                TexteClasseur("causeNoms", QStringLiteral("la partie %1 du classeur nomme plus de %2 éléments ou attributs différents")),
                                TexteClasseur("tccauseNoms", QStringLiteral("la partie %1 de la collection nomme plus de %2 éléments ou attributs différents")))
                        .arg(m_regles.nom)
                        .arg(kNomsMax));
            return 0;
        }
        const quint32 id = quint32(m_noms.size());
        m_cles.emplace_back(v);
        m_noms.emplace(m_cles.back(), id);
        const size_t sep = v.find(kSeparateur);
        NomXml nom;
        if (sep == std::string_view::npos) nom.local = QString::fromUtf8(v.data(), qsizetype(v.size()));
        else {
            nom.uri = QString::fromUtf8(v.data(), qsizetype(sep));
            nom.local = QString::fromUtf8(v.data() + sep + 1, qsizetype(v.size() - sep - 1));
        }
        m_lot->nouveauxNoms.push_back(std::move(nom));
        return id;
    }

    // Expat refused the bytes; `fin`: at the end of the part.
    void echouer(bool fin)
    {
        if (m_arret) return terminer(m_cause);
        const XML_Error e = XML_GetErrorCode(m_p);
        const bool avantSaFin = fin && (e == XML_ERROR_NO_ELEMENTS || e == XML_ERROR_UNCLOSED_TOKEN || e == XML_ERROR_PARTIAL_CHAR
                                        || e == XML_ERROR_UNCLOSED_CDATA_SECTION);
        terminer(illisible(avantSaFin, qint64(XML_GetCurrentLineNumber(m_p))));
    }

    // Ends the reading where it stands: the tokens before stay, the cause comes after them.
    void arreter(const QString &cause)
    {
        if (m_arret) return;
        m_arret = true;
        m_cause = cause;
        if (m_ouvert && !m_lot->jetons.empty()) {
            // A run of text cut by the stop is not handed on in part.
            const LotXml::Jeton &j = m_lot->jetons.back();
            m_lot->octets.resize(j.debut);
            m_lot->jetons.pop_back();
            m_ouvert = false;
        }
        XML_StopParser(m_p, XML_FALSE);
        terminer(cause);
    }

    void terminer(const QString &cause)
    {
        if (m_fini) return;
        m_fini = true;
        m_lot->dernier = true;
        m_lot->cause = cause;
        prets.push_back(std::move(m_lot));
    }

    // Hands the lot on; a run of text that may go on moves to the next one.
    void sceller()
    {
        if (m_ouvert && m_lot->jetons.size() == 1) return;   // the run alone: it goes on growing (bounded)
        auto suite = nouveauLot();
        if (m_ouvert) {
            const LotXml::Jeton j = m_lot->jetons.back();
            m_lot->jetons.pop_back();
            suite->jetons.push_back({LotXml::Texte, 0, 0, j.taille});
            suite->octets.assign(m_lot->octets, j.debut);
            m_lot->octets.resize(j.debut);
        }
        prets.push_back(std::exchange(m_lot, std::move(suite)));
    }

    XML_Parser m_p;
    Regles m_regles;
    std::shared_ptr<LotXml> m_lot;
    std::unordered_map<std::string_view, quint32> m_noms;
    std::deque<std::string> m_cles;   // by number
    struct Recent
    {
        const char *ou = nullptr;
        const std::string *cle = nullptr;
        quint32 id = 0;
    };
    Recent m_recents[16];
    std::vector<quint32> m_pile;   // the names of the open elements
    int m_profondeur = 0;
    bool m_ouvert = false;         // the last token is a run of text that may go on
    qint64 m_suite = 0;            // its bytes
    qint64 m_donnes = 0;
    bool m_arret = false;
    bool m_fini = false;
    QString m_cause;
};

// The inflating and parsing threads of a large part.
struct LectureExpat::Fils
{
    struct Bloc
    {
        QByteArray octets;
        bool fin = false;
        QString cause;
    };
    FileBornee<Bloc> blocs{kBlocsEnAvance};
    FileBornee<std::shared_ptr<LotXml>> lots{kLotsEnAvance};
    std::thread gonfler, analyser;
    std::atomic<bool> memoire{false};

    ~Fils()
    {
        blocs.fermer();
        lots.fermer();
        if (gonfler.joinable()) gonfler.join();
        if (analyser.joinable()) analyser.join();
    }
};

LectureExpat::LectureExpat(const Regles &regles, Source source, bool fils)
    : m_analyse(std::make_unique<Analyse>(regles)), m_source(std::move(source))
{
    if (!fils) return;
    m_fils = std::make_unique<Fils>();
    const qsizetype bloc = std::max<qsizetype>(ReglageDeLectureXml().bloc, 1);
    Fils *f = m_fils.get();
    // A failed allocation on either thread ends both; the reader's thread then meets it itself.
    f->gonfler = std::thread([f, bloc, this] {
        try {
            for (;;) {
                Fils::Bloc b;
                b.octets.resize(bloc);
                const qint64 n = m_source(b.octets.data(), bloc, &b.cause);
                if (n > 0) b.octets.truncate(qsizetype(n));
                else {
                    b.octets.clear();
                    b.fin = true;
                }
                const bool fin = b.fin;
                if (!f->blocs.pousser(std::move(b)) || fin) return;
            }
        } catch (const std::bad_alloc &) {
            f->memoire = true;
            f->blocs.fermer();
        }
    });
    f->analyser = std::thread([f, this] {
        Analyse &a = *m_analyse;
        try {
            Fils::Bloc b;
            while (!a.fini() && f->blocs.prendre(b)) {
                if (b.fin) a.finir(b.cause);
                else a.donner(b.octets.constData(), b.octets.size());
                for (; !a.prets.empty(); a.prets.pop_front())
                    if (!f->lots.pousser(std::move(a.prets.front()))) return;
            }
        } catch (const std::bad_alloc &) {
            f->memoire = true;
        }
        // Nothing more is wanted from the part; the reader takes what is left, then learns the end.
        f->blocs.fermer();
        f->lots.fermer();
    });
}

LectureExpat::~LectureExpat()
{
    m_fils.reset();   // the threads end before the source and the parse they use
}

std::shared_ptr<const LotXml> LectureExpat::suivant()
{
    if (m_fini) return nullptr;
    std::shared_ptr<LotXml> lot;
    if (m_fils) {
        // The lots end with the last one, unless memory failed on the way.
        if (!m_fils->lots.prendre(lot)) throw std::bad_alloc();
    } else {
        Analyse &a = *m_analyse;
        const qsizetype taille = std::max<qsizetype>(ReglageDeLectureXml().bloc, 1);
        QByteArray bloc(taille, Qt::Uninitialized);
        while (a.prets.empty()) {
            QString cause;
            const qint64 n = m_source(bloc.data(), taille, &cause);
            if (n > 0) a.donner(bloc.constData(), qsizetype(n));
            else a.finir(cause);
        }
        lot = std::move(a.prets.front());
        a.prets.pop_front();
    }
    m_fini = lot->dernier;
    return lot;
}

QString AttributsXml::value(QLatin1String uri, QLatin1String local) const
{
    for (quint32 i = 0; i < m_nombre; ++i) {
        const NomXml &n = nom(i);
        if (n.local == local && n.uri == uri) return valeur(i);
    }
    return QString();
}

QString AttributsXml::valeur(qsizetype i) const
{
    const LotXml::Attribut &a = attribut(i);
    return decoder(QByteArrayView(m_lot->octets.data() + a.debut, a.taille));
}

AttributsXml JetonXml::attributes() const
{
    if (!isStartElement()) return AttributsXml();
    return AttributsXml(m_lot, m_noms, m_jeton->debut, m_jeton->taille);
}

QByteArrayView JetonXml::utf8() const
{
    if (!isCharacters()) return QByteArrayView();
    return QByteArrayView(m_lot->octets.data() + m_jeton->debut, m_jeton->taille);
}

const QString &JetonXml::texte() const
{
    if (!m_decode) {
        m_texte = decoder(utf8());
        m_decode = true;
    }
    return m_texte;
}

bool JetonXml::isWhitespace() const
{
    const QByteArrayView u = utf8();
    return isCharacters() && std::all_of(u.begin(), u.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
