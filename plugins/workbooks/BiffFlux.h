#pragma once
// The record stream of a BIFF5/BIFF8 workbook: records of a 16-bit type and a 16-bit length,
// each with the CONTINUE records that carry on its data, and a reader over those bytes that
// knows the workbook's texts (8-bit texts in the workbook's code page, BIFF8's Unicode texts
// whose characters may change width at each CONTINUE).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace Biff {

constexpr quint16 Continue = 0x003C;

struct Enregistrement
{
    quint16 type = 0;
    QByteArrayView donnees;
    // The CONTINUE records right after it, headers included, as the stream holds them: a list
    // of them would cost several times their bytes when each carries little.
    QByteArrayView suites;
};

class Flux
{
public:
    explicit Flux(const QByteArray &stream) : m_stream(stream) {}
    // Moves to the record at byte `position` of the stream.
    void aller(quint32 position);
    // The next record and its CONTINUE records; false at the end of the stream.
    bool suivant(Enregistrement &e);

private:
    QByteArrayView m_stream;
    qsizetype m_pos = 0;
};

// Reads a record's bytes in order, across its CONTINUE records when `avecSuites`. Reading
// past the data ends the import as a damaged file.
class Lecteur
{
public:
    Lecteur(const Enregistrement &e, bool avecSuites);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    void sauter(qint64 n);
    qint64 reste() const { return dispo() + m_apres; }

    // A text with a 16-bit (or 8-bit) character count. BIFF8: a flags byte follows, and when
    // `riche` the counts of its formatting runs and phonetic data, which are skipped.
    // BIFF5: bytes in the code page `page`.
    QString texte(bool biff8, bool longueur16, bool riche, QStringDecoder &page);

private:
    qsizetype dispo() const { return m_segment.size() - m_p; }
    void segmentSuivant();
    QByteArrayView octets(qsizetype n);

    // The data being read, and the CONTINUE records still to come.
    QByteArrayView m_segment;
    qsizetype m_p = 0;
    QByteArrayView m_suites;
    // The data bytes of the CONTINUE records still to come: reste() must not walk them, as a
    // reader that asks before each of thousands of texts would go over them again each time.
    qint64 m_apres = 0;
};

} // namespace Biff
