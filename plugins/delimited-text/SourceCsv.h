#pragma once
// Where the delimited-text reader takes its bytes: a file read piece by piece, or bytes already
// in memory (the fuzzing target), read again from the start for each pass. And the byte checks
// each piece goes through: NUL bytes, and UTF-8 validity across piece boundaries.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class SourceCsv
{
public:
    // The size of the pieces the passes read.
    static constexpr qint64 Morceau = qint64(1) << 20;

    explicit SourceCsv(const QString &path) : m_fichier(path), m_estFichier(true) {}
    explicit SourceCsv(QByteArrayView octets) : m_memoire(octets) {}

    // False, with the errno of the failure, when the file cannot be opened.
    bool ouvrir(int *err);
    qint64 taille() const { return m_estFichier ? m_fichier.size() : m_memoire.size(); }
    bool rembobiner();
    // The size of the pieces to read: Morceau, or less for a smaller source (one byte more than
    // it holds, so that its one piece comes short and says the end is reached).
    qint64 morceau() const { return qMin(Morceau, taille() + 1); }
    // Up to `max` bytes into `dest`: how many, 0 at the end, -1 on a read error.
    qint64 lire(char *dest, qint64 max);

private:
    QFile m_fichier;
    QByteArrayView m_memoire;
    qint64 m_position = 0;
    bool m_estFichier = false;
};

// The UTF-8 check of a text given in pieces: each call checks the bytes held over from the last
// piece (an unfinished sequence) followed by the new ones.
class VerificationUtf8
{
public:
    // The offset in `octets` of the first byte that cannot be UTF-8, -1 when none (an unfinished
    // sequence at the end is held over unless `fin`). An offset below 0 but other than -1 means
    // the held-over bytes were wrong: the fault lies before this piece.
    qsizetype verifier(const char *octets, qsizetype n, bool fin);

private:
    unsigned char m_reste[4] = {};
    int m_nombreReste = 0;
};

// The offset of the first NUL byte, -1 when none.
qsizetype PremierOctetNul(const char *octets, qsizetype n);
