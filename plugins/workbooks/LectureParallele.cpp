#include "LectureParallele.h"
#include "PaquetZip.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

std::mutex g_verrou;
ReglageParallele g_reglage;
std::atomic<qint64> g_morceaux{0};

// What the part gives at a time while pieces are cut; a piece that finds no place to end
// within this much stops the cutting (the part's reader takes the rest).
constexpr qsizetype kLecture = 1024 * 1024;
constexpr qsizetype kMorceauMax = 32 * 1024 * 1024;
// What is read beyond the size of a piece to find where it ends.
constexpr qsizetype kPeu = 64 * 1024;

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The lines a piece holds, as the reader counts them (CR LF and a lone CR are one line each).
qint64 lignes(const QByteArray &b)
{
    const char *d = b.constData();
    const qsizetype n = b.size();
    qint64 count = std::count(d, d + n, '\n');
    if (std::memchr(d, '\r', size_t(n)))
        for (qsizetype i = 0; i < n; ++i)
            if (d[i] == '\r' && (i + 1 == n || d[i + 1] != '\n')) ++count;
    return count;
}

} // namespace

void ReglerLectureParallele(const ReglageParallele &r)
{
    std::lock_guard lock(g_verrou);
    g_reglage = r;
}

ReglageParallele ReglageLectureParallele()
{
    std::lock_guard lock(g_verrou);
    return g_reglage;
}

qint64 MorceauxLusEnParallele() { return g_morceaux.load(); }

struct LectureParallele::Morceau
{
    QByteArray octets;
    std::unique_ptr<Repetition::Lot> lot;
    qint64 lignes = 0;
    bool lu = false;
    QSemaphore fait;
};

std::unique_ptr<LectureParallele> LectureParallele::creer(PartieXml &p, Repetition &r, QStringView qualifie,
                                                          const std::vector<QXmlStreamNamespaceDeclarations> &espaces)
{
    // The wrapper declares every namespace in scope, the nearest declaration of a prefix winning,
    // and of two on one element the last, as the part's reader takes them.
    QByteArray debut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w";
    QStringList vus;
    for (auto niveau = espaces.rbegin(); niveau != espaces.rend(); ++niveau)
        for (auto decl = niveau->rbegin(); decl != niveau->rend(); ++decl) {
            const QXmlStreamNamespaceDeclaration &d = *decl;
            const QString prefixe = d.prefix().toString();
            if (vus.contains(prefixe)) continue;
            vus << prefixe;
            debut += prefixe.isEmpty() ? QByteArray(" xmlns=\"") : " xmlns:" + prefixe.toUtf8() + "=\"";
            debut += d.namespaceUri().toString().toHtmlEscaped().toUtf8() + '"';
        }
    debut += '>';
    return std::unique_ptr<LectureParallele>(new LectureParallele(p, r, '<' + qualifie.toUtf8(), debut));
}

LectureParallele::LectureParallele(PartieXml &p, Repetition &r, QByteArray motif, QByteArray debut)
    : m_p(p), m_repetition(r), m_motif(std::move(motif)), m_debut(std::move(debut)), m_profondeur(p.m_profondeur),
      m_reglage(ReglageLectureParallele())
{
    if (m_reglage.fils < 0) m_reglage.fils = std::max(1, QThread::idealThreadCount());
    m_reglage.morceau = std::max<qsizetype>(m_reglage.morceau, 1);
}

LectureParallele::~LectureParallele()
{
    if (m_pos < m_tampon.size()) m_p.rendre({m_tampon.mid(m_pos)});
}

// Takes bytes from the part until the buffer holds `taille` of them from m_pos; false at its end.
bool LectureParallele::remplir(qsizetype taille)
{
    while (!m_finSource && m_tampon.size() - m_pos < taille) {
        if (m_pos > kLecture) {
            // Keeps a little before m_pos: propre() looks at the white space the reader passed.
            const qsizetype garde = std::min<qsizetype>(m_pos, 4096);
            m_tampon.remove(0, m_pos - garde);
            m_cherche -= m_pos - garde;
            m_pos = garde;
        }
        const qsizetype avant = m_tampon.size();
        m_tampon.resize(avant + kLecture);
        const qint64 n = m_p.lireSource(m_tampon.data() + avant, kLecture);
        m_tampon.resize(avant + qsizetype(n));
        if (n <= 0) m_finSource = true;
    }
    return m_tampon.size() - m_pos >= taille;
}

// The first place at or after `depuis` where "<name" stands followed by white space, ">" or
// "/" (so "<entryx" or "<table:table-rows" is not one); -1 when none is known yet.
qsizetype LectureParallele::frontiere(const QByteArray &octets, qsizetype depuis) const
{
    const QByteArrayView v(octets);
    for (qsizetype i = v.indexOf(m_motif, depuis); i >= 0; i = v.indexOf(m_motif, i + 1)) {
        const qsizetype apres = i + m_motif.size();
        if (apres >= v.size()) return -1;
        const char c = v[apres];
        if (blanc(c) || c == '>' || c == '/') return i;
    }
    return -1;
}

// Whether the reader stands at the level, every token before the place to cut read, with only
// white space between its last token and that place.
bool LectureParallele::propre() const
{
    if (m_p.m_profondeur != m_profondeur || m_p.m_arret || !m_p.m_retenue.isEmpty()) return false;
    if (m_p.xml.hasError() && m_p.xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) return false;
    const qint64 reste = m_p.m_caracteres - m_p.m_finJeton;
    if (reste < 0 || reste > m_pos) return false;
    for (qsizetype i = m_pos - qsizetype(reste); i < m_pos; ++i)
        if (!blanc(m_tampon[i])) return false;
    return true;
}

bool LectureParallele::alimenter()
{
    while (!m_fait) {
        remplir(qsizetype(m_p.m_bloc) + m_motif.size() + 1);
        const qsizetype b = frontiere(m_tampon, std::max(m_cherche, m_pos));
        const qsizetype jusque = b >= 0 ? b : m_finSource ? m_tampon.size() : m_tampon.size() - m_motif.size();
        if (jusque > m_pos) {
            qint64 pris = 0;
            if (!m_p.donnerBorne(m_tampon.constData() + m_pos, jusque - m_pos, &pris)) return false;
            m_pos += qsizetype(pris);
            return true;
        }
        if (b < 0) {
            if (m_finSource) break;
            continue;
        }
        if (propre()) {
            // After a piece refused, the part's reader reads it, then the pieces start again.
            const qsizetype refus = paralleliser();
            m_fait = refus < 0 || m_p.m_arret;
            m_cherche = m_pos + std::max<qsizetype>(refus, 1);
        } else
            m_cherche = b + 1;   // not an element of the level: the reader reads past it
    }
    if (m_pos < m_tampon.size()) {
        m_p.rendre({m_tampon.mid(m_pos)});
        m_tampon.clear();
        m_pos = 0;
    }
    return !m_p.m_arret && m_p.alimenterBloc();
}

// One piece in a document of its own: true when it reads to its end, holding only repeated
// elements (and white space, comments, instructions) at its top.
bool LectureParallele::lireMorceau(Morceau &m) const
{
    static const QByteArray fin = "</w>";
    PartieXml x(m_debut, m.octets, fin, m_p.nom(), m_p.nature(), m_profondeur - 1);
    m.lot = m_repetition.lot();
    if (!x.suivant() || x.xml.tokenType() != QXmlStreamReader::StartDocument) return false;
    if (!x.suivant() || !x.xml.isStartElement()) return false;
    while (x.suivant()) {
        switch (x.xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (!m_repetition.estRepete(x.xml) || !m_repetition.lire(x, *m.lot)) return false;
            break;
        case QXmlStreamReader::Characters:
            if (!x.xml.isWhitespace()) return false;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EndElement:
            return !x.suivant() && x.xml.tokenType() == QXmlStreamReader::EndDocument && x.cause().isEmpty();
        default:
            return false;
        }
    }
    return false;
}

// From the first place to cut (m_pos) on: pieces to the threads, their results on in order.
// The size of the first piece refused, whose bytes and those after it go back to the part's
// reader; -1 when none was.
qsizetype LectureParallele::paralleliser()
{
    // Each piece is read into a buffer of its own, sized so that it never grows: what follows
    // the place to cut (a little) is copied into the next one.
    const qsizetype capacite = m_reglage.morceau + 2 * kPeu;
    const auto nouveau = [&](const char *debut, qsizetype n) {
        QByteArray b;
        b.reserve(std::max(capacite, n));
        b.append(debut, n);
        return b;
    };
    QByteArray reste = nouveau(m_tampon.constData() + m_pos, m_tampon.size() - m_pos);
    m_tampon.clear();
    m_pos = 0;
    m_cherche = 0;
    std::atomic<bool> annule{false};
    QThreadPool pool;
    pool.setMaxThreadCount(m_reglage.fils);
    const size_t enVolMax = size_t(2 * m_reglage.fils + 2);
    std::deque<std::shared_ptr<Morceau>> enVol;
    bool couper = true;
    QList<QByteArray> rendus;
    qsizetype refus = -1;

    // The end of the next piece in `reste` (at least m_reglage.morceau long, or up to the last
    // place to cut once the part has no more), taking more of the part as needed; -1 when no
    // piece can be cut any more.
    const auto prochaine = [&]() -> qsizetype {
        qsizetype depuis = m_reglage.morceau;
        for (;;) {
            if (reste.size() > depuis + m_motif.size()) {
                const qsizetype b = frontiere(reste, depuis);
                if (b >= 0) return b;
                depuis = std::max(depuis, reste.size() - m_motif.size());
            }
            if (m_finSource) {
                // The last element and what follows it go to the part's reader.
                qsizetype derniere = -1;
                for (qsizetype b = frontiere(reste, 1); b >= 0; b = frontiere(reste, b + 1)) derniere = b;
                return derniere;
            }
            if (reste.size() > kMorceauMax) return -1;
            const qsizetype avant = reste.size();
            // Up to a little beyond the size of a piece, then a block at a time.
            const qsizetype voulu = std::clamp<qsizetype>(m_reglage.morceau + kPeu - avant, kPeu, kLecture);
            reste.resize(avant + voulu);
            const qint64 n = m_p.lireSource(reste.data() + avant, voulu);
            reste.resize(avant + qsizetype(n));
            if (n <= 0) m_finSource = true;
        }
    };

    for (;;) {
        while (couper && enVol.size() < enVolMax) {
            const qsizetype b = prochaine();
            if (b < 0) {
                couper = false;
                break;
            }
            auto m = std::make_shared<Morceau>();
            QByteArray suite = nouveau(reste.constData() + b, reste.size() - b);
            reste.truncate(b);
            m->octets = std::move(reste);
            reste = std::move(suite);
            pool.start([this, m, &annule] {
                if (!annule.load()) m->lu = lireMorceau(*m);
                if (m->lu) m->lignes = lignes(m->octets);
                m->fait.release();
            });
            enVol.push_back(std::move(m));
        }
        if (enVol.empty()) break;
        const std::shared_ptr<Morceau> m = enVol.front();
        enVol.pop_front();
        m->fait.acquire();
        if (!m->lu) {
            // The part's reader reads on from this piece.
            annule = true;
            refus = m->octets.size();
            rendus << m->octets;
            for (const auto &autre : enVol) rendus << autre->octets;
            enVol.clear();
            break;
        }
        g_morceaux.fetch_add(1);
        m_p.m_lignesSautees += m->lignes;
        if (!m_repetition.remettre(*m->lot)) {
            m_p.m_arret = true;
            annule = true;
            enVol.clear();
            break;
        }
    }
    pool.waitForDone();
    if (!m_p.m_arret) {
        rendus << reste;
        m_p.rendre(rendus);
        m_finSource = false;   // the bytes handed back are still to come
    }
    return refus;
}
