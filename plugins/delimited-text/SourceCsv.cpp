#include "SourceCsv.h"

#include <cerrno>
#include <cstring>

bool SourceCsv::ouvrir(int *err)
{
    errno = 0;
    if (!m_estFichier) return true;
    if (m_fichier.open(QIODevice::ReadOnly)) return true;
    *err = errno;
    return false;
}

bool SourceCsv::rembobiner()
{
    m_position = 0;
    return !m_estFichier || m_fichier.seek(0);
}

qint64 SourceCsv::lire(char *dest, qint64 max)
{
    if (m_estFichier) {
        // A piece is read to its end unless the file ends: a short read may come from a pipe-like
        // file system, and the passes take a short piece for the last one.
        qint64 lus = 0;
        while (lus < max) {
            const qint64 n = m_fichier.read(dest + lus, max - lus);
            if (n < 0) return -1;
            if (n == 0) break;
            lus += n;
        }
        return lus;
    }
    const qint64 n = qMin(max, qint64(m_memoire.size()) - m_position);
    if (n > 0) std::memcpy(dest, m_memoire.data() + m_position, size_t(n));
    m_position += qMax<qint64>(n, 0);
    return qMax<qint64>(n, 0);
}

namespace {

// The sequence starting at p: its length when valid, 0 when the bytes end before it does (and
// what there is could still begin it), -1 when it cannot be UTF-8.
int sequence(const unsigned char *p, qsizetype disponibles)
{
    const unsigned char c = p[0];
    int longueur = 0;
    unsigned char bas = 0x80, haut = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) longueur = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        longueur = 3;
        if (c == 0xE0) bas = 0xA0;
        if (c == 0xED) haut = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        longueur = 4;
        if (c == 0xF0) bas = 0x90;
        if (c == 0xF4) haut = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < longueur; ++k) {
        if (k >= disponibles) return 0;
        const unsigned char s = p[k];
        if (k == 1 ? (s < bas || s > haut) : (s < 0x80 || s > 0xBF)) return -1;
    }
    return longueur;
}

} // namespace

qsizetype VerificationUtf8::verifier(const char *octets, qsizetype n, bool fin)
{
    const auto *p = reinterpret_cast<const unsigned char *>(octets);
    qsizetype i = 0;
    if (m_nombreReste > 0) {
        unsigned char suite[8];
        std::memcpy(suite, m_reste, size_t(m_nombreReste));
        const qsizetype ajout = qMin<qsizetype>(n, 4);
        std::memcpy(suite + m_nombreReste, p, size_t(ajout));
        const int l = sequence(suite, m_nombreReste + ajout);
        if (l < 0 || (l == 0 && fin)) {
            m_nombreReste = 0;
            return -2;
        }
        if (l == 0) {
            // Still unfinished: every new byte belongs to it (fewer than four of them).
            std::memcpy(m_reste + m_nombreReste, p, size_t(n));
            m_nombreReste += int(n);
            return -1;
        }
        i = l - m_nombreReste;
        m_nombreReste = 0;
    }
    while (i < n) {
        if (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            const quint64 hauts = w & 0x8080808080808080ull;
            if (!hauts) {
                i += 8;
                continue;
            }
            // The ASCII bytes before the first other one (the bytes are read little-endian).
            i += __builtin_ctzll(hauts) / 8;
        }
        // Accented Latin letters, the most common sequences, without the general rule.
        if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        const int l = sequence(p + i, n - i);
        if (l < 0) return i;
        if (l == 0) {
            if (fin) return i;
            m_nombreReste = int(n - i);
            std::memcpy(m_reste, p + i, size_t(m_nombreReste));
            return -1;
        }
        i += l;
    }
    return -1;
}

qsizetype PremierOctetNul(const char *octets, qsizetype n)
{
    const void *nul = n > 0 ? std::memchr(octets, 0, size_t(n)) : nullptr;
    return nul ? static_cast<const char *>(nul) - octets : -1;
}
