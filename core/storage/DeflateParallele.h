#pragma once
// Deflate of a large input on every core: the input (pieces that follow each other, never
// joined) is cut into blocks compressed side by side, each primed with the 32 KiB of input
// before it, each but the last ended on a byte boundary (Z_SYNC_FLUSH), so that the blocks put
// end to end are one raw deflate stream (no zlib or gzip wrapper), as a zip entry stores it.
// The CRC-32 of the input is computed per block and combined.
#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace DeflateParallele {

// Input per block: large enough that priming and flushing cost little, small enough that a
// table of a few megabytes still keeps every core busy.
constexpr qsizetype kTailleBloc = 256 * 1024;
// Below this, one block after another on the calling thread.
constexpr qsizetype kSeuilParallele = 1024 * 1024;

struct Flux
{
    std::vector<QByteArray> blocs;   // the stream, in order
    quint32 crc = 0;                 // CRC-32 of the input
    qint64 taille = 0;               // bytes of input
    qint64 tailleComprimee = 0;      // bytes of the stream
};

enum class Echec { Aucun, Memoire, Zlib };

// A stream made in several calls, one part of the input after another, so that a large output
// is never held whole: `amorce` is the input just before this part (its last 32 KiB are what the
// first block may refer back to), and `fin` false leaves the stream open, its last block ended on
// a byte boundary like the others, for the next part's blocks to follow. The CRC is the part's.
struct Suite
{
    QByteArray amorce;
    bool fin = true;
};

// Compresses the pieces at a zlib level (1..9) into *flux. progression(fraction) runs on the
// calling thread after each finished block. On failure *flux is left empty.
Echec Comprimer(const std::vector<QByteArray> &pieces, int niveau, Flux *flux,
                const std::function<void(double)> &progression = {}, qsizetype tailleBloc = kTailleBloc,
                const Suite &suite = Suite());

} // namespace DeflateParallele

// Tests make the compression of one block fail as an allocation or zlib would.
namespace DeflateParalleleTesting {
void setEchecAuBloc(int bloc, DeflateParallele::Echec echec);   // bloc < 0: no failure
} // namespace DeflateParalleleTesting
