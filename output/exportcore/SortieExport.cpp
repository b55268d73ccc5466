#include "SortieExport.h"

#include "Parallele.h"
#include "TextCodec.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <future>
#include <vector>

namespace {

// Large enough that a write costs little beside its bytes, small enough to stay in the caches.
constexpr qsizetype kBloc = 1 << 20;
// Lines a thread encodes in one share: a MiB of a page at most, so that two rounds of shares of
// every core stay far below the bound an export may hold besides its category.
constexpr qsizetype kPart = 2048;

} // namespace

SortieExport::SortieExport(QIODevice *device, Codage codage) : m_device(device), m_codage(codage)
{
    if (m_codage == Codage::Utf8AvecMarque) m_bloc.append("\xEF\xBB\xBF", 3);
}

void SortieExport::texte(const QString &text)
{
    ajouter(text);
}

void SortieExport::ligne(const QString &text)
{
    ajouter(text);
    m_bloc.append("\r\n", 2);
    if (m_bloc.size() >= kBloc) finir();
}

void SortieExport::ajouter(const QString &text)
{
    if (m_codage == Codage::Html)
        m_bloc.append(TextCodec::encodeWindows1252(TextCodec::fitsWindows1252(text) ? text : referencesNumeriques(text)));
    else
        m_bloc.append(text.toUtf8());
}

bool SortieExport::lignes(const QList<int> &lignes, const EncodeurLigne &encoder, const std::function<bool(qint64)> &avancer,
                          const PreparerLignes &preparer)
{
    const qsizetype n = lignes.size();
    const size_t threads = threadsForParts(size_t(n), size_t(kPart));
    const qsizetype tour = kPart * qsizetype(threads);
    // Two sets of shares: while one round's are written here, the next round's are made.
    std::vector<QByteArray> jeux[2] = {std::vector<QByteArray>(threads), std::vector<QByteArray>(threads)};
    const auto faire = [&](qsizetype debut, std::vector<QByteArray> &parts) {
        const qsizetype finTour = std::min(n, debut + tour);
        runParts(threads, [&](size_t p) {
            // Filled apart from the others: the shares' arrays lie side by side, and a size
            // written on every append would bounce their cache line between the cores.
            QByteArray b = std::move(parts[p]);
            b.resize(0);   // keeps what it holds for the next round
            const qsizetype fin = std::min(finTour, debut + (qsizetype(p) + 1) * kPart);
            for (qsizetype k = debut + qsizetype(p) * kPart; k < fin; ++k) {
                encoder(b, lignes.at(k), k);
                b.append("\r\n", 2);
            }
            parts[p] = std::move(b);
        });
    };
    // The round being made; it ends before the shares it fills go (a future waits as it goes).
    std::future<void> enCours;
    if (n > 0) {
        if (preparer && !preparer(0, std::min(n, tour))) return false;
        enCours = std::async(std::launch::async, faire, qsizetype(0), std::ref(jeux[0]));
    }
    finir();
    for (qsizetype debut = 0, r = 0; debut < n; debut += tour, ++r) {
        enCours.get();
        const qsizetype suivant = debut + tour;
        if (suivant < n) {
            if (preparer && !preparer(suivant, std::min(n, suivant + tour))) return false;
            enCours = std::async(std::launch::async, faire, suivant, std::ref(jeux[(r + 1) % 2]));
        }
        // Told after each share, so that a stop and the progress come as often as before.
        const qsizetype finTour = std::min(n, suivant);
        for (size_t p = 0; p < threads; ++p) {
            envoyer(jeux[r % 2][p]);
            if (!m_ok) return false;   // a full disk: the rest would go nowhere
            const qsizetype faites = std::min(finTour, debut + (qsizetype(p) + 1) * kPart);
            if (!avancer(faites)) return false;
            if (faites == finTour) break;
        }
    }
    return true;
}

void SortieExport::envoyer(const QByteArray &octets)
{
    if (octets.isEmpty() || !m_device || !m_ok) return;
    // The cause is kept at once: the calls after a failed write may change errno.
    errno = 0;
    auto *file = qobject_cast<QFileDevice *>(m_device);
    m_ok = m_device->write(octets) == octets.size() && (!file || file->flush());
    if (!m_ok) m_errno = errno;
}

bool SortieExport::finir()
{
    envoyer(m_bloc);
    m_bloc.clear();
    return m_ok;
}

QString SortieExport::referencesNumeriques(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (TextCodec::fitsWindows1252(QStringView(&c, 1))) {
            out.append(c);
            continue;
        }
        char32_t code = 0xFFFD;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        else if (!c.isSurrogate())
            code = c.unicode();
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}
