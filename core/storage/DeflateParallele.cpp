/*
 * Compresses a list of byte pieces into one raw deflate stream by cutting the joint input into
 * fixed-size blocks that several threads compress at once. Entree shows the pieces as one run of
 * bytes without joining them, and Compresseur holds one thread's z_stream and buffers, which it
 * resets for each block. Comprimer hands out block numbers through an atomic counter, to worker
 * threads or to itself inline. It waits on a condition variable and reports progress on the
 * calling thread, then sums the sizes and combines the per-block CRCs. The two globals are shared
 * by every thread and every call: they make one block fail on purpose.
 */
#include "DeflateParallele.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace DeflateParallele {
namespace {

constexpr qint64 kFenetre = 32 * 1024;   // what a deflate stream may refer back to

// -1 means no forced failure; travail compares it with each block number it takes.
std::atomic<int> g_echecBloc{-1};
std::atomic<Echec> g_echecType{Echec::Aucun};

// The pieces seen as one run of bytes.
class Entree
{
public:
    // m_debuts[i] is where piece i starts in the joint run: pieces of 10, 0 and 5 bytes give
    // starts 0, 10, 10 and a size of 15.
    explicit Entree(const std::vector<QByteArray> &pieces) : m_pieces(pieces)
    {
        m_debuts.reserve(pieces.size());
        for (const QByteArray &p : pieces) {
            m_debuts.push_back(m_taille);
            m_taille += p.size();
        }
    }
    qint64 taille() const { return m_taille; }

    // f(bytes, count) for each stretch of [debut, fin), in order.
    template <class F>
    void parcourir(qint64 debut, qint64 fin, F f) const
    {
        if (debut >= fin) return;
        // upper_bound finds the first piece starting after debut, and one back is the last piece
        // starting at or before it. With starts 0, 10, 10 and debut 10, that is index 2, the
        // 5-byte piece, so the empty piece is passed over.
        size_t i = size_t(std::upper_bound(m_debuts.begin(), m_debuts.end(), debut) - m_debuts.begin()) - 1;
        for (; debut < fin && i < m_pieces.size(); ++i) {
            // Only the first piece visited can start part-way: debut then moves to the end of that
            // piece, which is the next piece's start, so depuis is 0 from then on.
            const qint64 depuis = debut - m_debuts[i];
            const qint64 n = std::min<qint64>(m_pieces[i].size() - depuis, fin - debut);
            if (n <= 0) continue;
            f(reinterpret_cast<const Bytef *>(m_pieces[i].constData() + depuis), n);
            debut += n;
        }
    }

private:
    // Only a reference is held, so the vector must outlive the Entree; Comprimer keeps both within
    // its one call.
    const std::vector<QByteArray> &m_pieces;
    std::vector<qint64> m_debuts;
    qint64 m_taille = 0;
};

// One thread's deflate state, reset for each block it compresses.
class Compresseur
{
public:
    explicit Compresseur(int niveau)
    {
        // The memory level libzip uses, so that a single block comes out as libzip's own deflate.
        const int r = deflateInit2(&m_z, niveau, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
        // The state decides whether the destructor may call deflateEnd, which is only done after a
        // successful init.
        m_etat = r == Z_OK ? Echec::Aucun : r == Z_MEM_ERROR ? Echec::Memoire : Echec::Zlib;
    }
    ~Compresseur()
    {
        if (m_etat == Echec::Aucun) deflateEnd(&m_z);
    }
    Compresseur(const Compresseur &) = delete;
    Compresseur &operator=(const Compresseur &) = delete;
    Echec etat() const { return m_etat; }

    // Compresses [debut, fin) of the input into *sortie, its CRC-32 into *crc.
    Echec bloc(const Entree &entree, qint64 debut, qint64 fin, bool dernier, QByteArray *sortie, uLong *crc,
               const QByteArray &amorce = QByteArray())
    {
        if (deflateReset(&m_z) != Z_OK) return Echec::Zlib;
        // The dictionary is at most the 32 KiB before the block: debut 262144 gives depuis 229376
        // and 32768 bytes, and debut 0 gives none.
        const qint64 depuis = std::max<qint64>(0, debut - kFenetre);
        // Block 0 of a later part of the input has no earlier bytes in pieces, so its window comes
        // from the tail of amorce.
        if (debut == 0 && !amorce.isEmpty()) {
            // The part before this call's input.
            const qsizetype n = std::min<qsizetype>(amorce.size(), kFenetre);
            const auto *p = reinterpret_cast<const Bytef *>(amorce.constData() + amorce.size() - n);
            if (deflateSetDictionary(&m_z, p, uInt(n)) != Z_OK) return Echec::Zlib;
        } else if (depuis < debut) {
            // The window may span two pieces, but deflateSetDictionary takes one buffer, so the
            // window is copied into m_dico first.
            m_dico.clear();
            entree.parcourir(depuis, debut, [&](const Bytef *p, qint64 n) { m_dico.insert(m_dico.end(), p, p + n); });
            if (deflateSetDictionary(&m_z, m_dico.data(), uInt(m_dico.size())) != Z_OK) return Echec::Zlib;
        }
        // Room for the worst case; a flush marker or two more are made room for as they come.
        m_sortie.resize(size_t(deflateBound(&m_z, uLong(fin - debut))) + 64);
        m_z.next_out = m_sortie.data();
        m_z.avail_out = uInt(m_sortie.size());
        *crc = crc32_z(0, nullptr, 0);
        bool ok = true;
        entree.parcourir(debut, fin, [&](const Bytef *p, qint64 n) {
            *crc = crc32_z(*crc, p, z_size_t(n));
            // zlib's next_in is not const, but deflate only reads through it.
            m_z.next_in = const_cast<Bytef *>(p);
            m_z.avail_in = uInt(n);
            while (ok && m_z.avail_in > 0) ok = pousser(Z_NO_FLUSH) != Z_STREAM_ERROR;
        });
        // Each block but the last ends on a byte boundary with no end-of-stream mark, so the
        // next block's bits follow on.
        const int flush = dernier ? Z_FINISH : Z_SYNC_FLUSH;
        // Z_FINISH is repeated until Z_STREAM_END. A sync flush is done once deflate leaves free
        // room, because a full buffer may still hold output back.
        while (ok) {
            const int r = pousser(flush);
            if (r == Z_STREAM_ERROR) ok = false;
            else if (dernier ? r == Z_STREAM_END : m_z.avail_out != 0) break;
        }
        if (!ok) return Echec::Zlib;
        *sortie = QByteArray(reinterpret_cast<const char *>(m_sortie.data()), qsizetype(m_z.total_out));
        return Echec::Aucun;
    }

private:
    int pousser(int flush)
    {
        // The buffer grows only when it is full, doubling and keeping what was written. A full
        // 1000 bytes becomes 2000, with next_out at offset 1000 and avail_out at 1000.
        if (m_z.avail_out == 0) {
            const size_t produit = m_sortie.size();
            m_sortie.resize(produit * 2);
            m_z.next_out = m_sortie.data() + produit;
            m_z.avail_out = uInt(m_sortie.size() - produit);
        }
        return deflate(&m_z, flush);
    }

    z_stream m_z{};
    Echec m_etat = Echec::Zlib;
    std::vector<Bytef> m_dico;
    std::vector<Bytef> m_sortie;
};

} // namespace

// *flux is emptied first, so every failed return leaves it empty.
Echec Comprimer(const std::vector<QByteArray> &pieces, int niveau, Flux *flux,
                const std::function<void(double)> &progression, qsizetype tailleBloc, const Suite &suite)
{
    *flux = Flux{};
    const Entree entree(pieces);
    const qint64 total = entree.taille();
    const qint64 pas = std::max<qint64>(1, tailleBloc);
    // There is always at least one block, so an empty input still yields a stream. With 600 KiB
    // and 256 KiB blocks, nBlocs is 3: blocks of 256, 256 and 88 KiB.
    const qint64 nBlocs = std::max<qint64>(1, (total + pas - 1) / pas);
    try {
        std::vector<QByteArray> sorties(static_cast<size_t>(nBlocs));
        std::vector<uLong> crcs(size_t(nBlocs), 0);
        // Each increment hands out a different block number, so no block is compressed twice.
        std::atomic<qint64> suivant{0};
        // The first failure sets arret, so the other workers take no further block.
        std::atomic<bool> arret{false};
        std::mutex verrou;
        std::condition_variable signal;
        // finis, actifs and echec are read and written only under verrou.
        qint64 finis = 0;
        int actifs = 0;
        Echec echec = Echec::Aucun;

        // Takes blocks in turn until none is left or one has failed.
        // Inline (no worker thread), it reports its own progress.
        const auto travail = [&](bool enLigne) {
            Echec e = Echec::Aucun;
            try {
                Compresseur c(niveau);
                e = c.etat();
                while (e == Echec::Aucun && !arret) {
                    const qint64 i = suivant++;
                    if (i >= nBlocs) break;
                    if (i == g_echecBloc) {
                        if (g_echecType == Echec::Memoire) throw std::bad_alloc();
                        e = g_echecType;
                        break;
                    }
                    // Only the very last block of the input gets Z_FINISH, and only when suite.fin
                    // is true. Every block gets amorce, but Compresseur::bloc uses it only when
                    // debut is 0.
                    e = c.bloc(entree, i * pas, std::min(total, (i + 1) * pas), suite.fin && i == nBlocs - 1,
                               &sorties[size_t(i)], &crcs[size_t(i)], suite.amorce);
                    if (e != Echec::Aucun) break;
                    qint64 faits = 0;
                    {
                        const std::lock_guard<std::mutex> l(verrou);
                        faits = ++finis;
                        signal.notify_one();
                    }
                    // Worker threads never call progression, because it must run on the calling
                    // thread; the waiting loop reports for them.
                    if (enLigne && progression) progression(double(faits) / double(nBlocs));
                }
            } catch (const std::bad_alloc &) {
                e = Echec::Memoire;
            }
            if (e != Echec::Aucun) arret = true;
            const std::lock_guard<std::mutex> l(verrou);
            // Only the first failure is kept.
            if (echec == Echec::Aucun) echec = e;
            // actifs reaching 0 is what lets the waiting loop end, so each worker decrements it
            // and signals on every way out.
            --actifs;
            signal.notify_one();
        };

        // The workers are always joined, even when the progress report throws.
        struct Equipe
        {
            std::atomic<bool> &arret;
            std::vector<std::thread> fils;
            ~Equipe()
            {
                // When the progress report throws, arret makes the workers stop instead of
                // compressing the rest before the join. Joining before the threads are destroyed
                // keeps std::thread from terminating the program.
                if (std::uncaught_exceptions()) arret = true;
                for (std::thread &t : fils) t.join();
            }
        } equipe{arret, {}};
        // No threads below kSeuilParallele; otherwise one thread per core, at least one, but no
        // more than there are blocks. With 8 cores, 3 MiB in 256 KiB blocks makes 12 blocks and 8
        // threads.
        const int voulus = total < kSeuilParallele
                               ? 0
                               : int(std::min<qint64>(nBlocs, std::max(1u, std::thread::hardware_concurrency())));
        for (int t = 0; t < voulus; ++t) {
            {
                const std::lock_guard<std::mutex> l(verrou);
                // actifs is raised before the thread starts, so the waiter can never see 0 while
                // that worker is still to run.
                ++actifs;
            }
            try {
                equipe.fils.emplace_back(travail, false);
            } catch (const std::system_error &) {
                const std::lock_guard<std::mutex> l(verrou);
                --actifs;
                break;
            }
        }
        if (equipe.fils.empty()) {
            // Small input, or no thread to be had: the blocks one after another, here.
            actifs = 1;
            travail(true);
        }
        std::unique_lock<std::mutex> l(verrou);
        // The inline run has already reported each block, so counting starts at finis to avoid
        // reporting any block twice.
        qint64 vus = equipe.fils.empty() ? finis : 0;
        for (;;) {
            signal.wait(l, [&] { return finis != vus || actifs == 0; });
            if (finis != vus) {
                // One report per block, even for blocks that finished together.
                const qint64 faits = finis;
                // The lock is released while progression runs, so workers finishing blocks are not
                // held up. A throw from progression leaves through Equipe's destructor.
                l.unlock();
                for (; vus < faits; ++vus)
                    if (progression) progression(double(vus + 1) / double(nBlocs));
                l.lock();
                continue;
            }
            // The loop is left only when every finished block has been reported and no worker is
            // left.
            break;
        }
        l.unlock();
        if (echec != Echec::Aucun) return echec;

        uLong crc = crc32_z(0, nullptr, 0);
        for (qint64 i = 0; i < nBlocs; ++i) {
            // crc32_combine needs the length of the part being appended. The last of three 256 KiB
            // blocks of a 600 KiB input is 614400 − 524288 = 90112 bytes.
            const qint64 n = std::min(total, (i + 1) * pas) - i * pas;
            crc = crc32_combine(crc, crcs[size_t(i)], z_off_t(n));
            flux->tailleComprimee += sorties[size_t(i)].size();
        }
        flux->blocs = std::move(sorties);
        flux->crc = quint32(crc);
        flux->taille = total;
        return Echec::Aucun;
    } catch (const std::bad_alloc &) {
        *flux = Flux{};
        return Echec::Memoire;
    }
}

} // namespace DeflateParallele

namespace DeflateParalleleTesting {
// The values stay set for every later Comprimer call in the process until a negative block number
// is given.
void setEchecAuBloc(int bloc, DeflateParallele::Echec echec)
{
    DeflateParallele::g_echecBloc = bloc;
    DeflateParallele::g_echecType = echec;
}
} // namespace DeflateParalleleTesting
