// BIFF records and texts. Every read is checked against the bytes of the record (and of its
// CONTINUE records); nothing is allocated from a count read in the file before the bytes
// behind it are known to be there.
#include "BiffFlux.h"
#include "TexteTableaux.h"

#include "XlsErreur.h"

#include <QtEndian>
#include <cstring>

namespace Biff {

void Flux::aller(quint32 position)
{
    if (qint64(position) + 4 > m_stream.size()) endommage(TexteClasseur("cause01", QStringLiteral("une feuille commence hors du flux")));
    m_pos = qsizetype(position);
}

bool Flux::suivant(Enregistrement &e)
{
    // A few bytes of padding may end the stream: no record fits in them.
    if (m_pos + 4 > m_stream.size()) return false;
    auto longueur = [&](qsizetype at) {
        const quint16 n = qFromLittleEndian<quint16>(m_stream.data() + at + 2);
        if (at + 4 + n > m_stream.size()) endommage(TexteClasseur("cause02", QStringLiteral("un enregistrement dépasse la fin du flux")));
        return n;
    };
    e.type = qFromLittleEndian<quint16>(m_stream.data() + m_pos);
    e.donnees = m_stream.sliced(m_pos + 4, longueur(m_pos));
    m_pos += 4 + e.donnees.size();
    const qsizetype debut = m_pos;
    while (m_pos + 4 <= m_stream.size() && qFromLittleEndian<quint16>(m_stream.data() + m_pos) == Continue)
        m_pos += 4 + longueur(m_pos);
    e.suites = m_stream.sliced(debut, m_pos - debut);
    return true;
}

Lecteur::Lecteur(const Enregistrement &e, bool avecSuites) : m_segment(e.donnees)
{
    if (!avecSuites) return;
    m_suites = e.suites;
    m_apres = m_suites.size();
    for (qsizetype at = 0; at < m_suites.size(); at += 4 + qFromLittleEndian<quint16>(m_suites.data() + at + 2)) m_apres -= 4;
}

void Lecteur::segmentSuivant()
{
    if (m_suites.isEmpty()) endommage(TexteClasseur("cause03", QStringLiteral("un enregistrement est plus court que son contenu")));
    // Flux::suivant checked that each CONTINUE record lies whole in the stream.
    m_segment = m_suites.sliced(4, qFromLittleEndian<quint16>(m_suites.data() + 2));
    m_suites = m_suites.sliced(4 + m_segment.size());
    m_p = 0;
    m_apres -= m_segment.size();
}

QByteArrayView Lecteur::octets(qsizetype n)
{
    while (dispo() == 0) segmentSuivant();
    if (dispo() < n) endommage(TexteClasseur("cause03", QStringLiteral("un enregistrement est plus court que son contenu")));
    const QByteArrayView v = m_segment.sliced(m_p, n);
    m_p += n;
    return v;
}

quint8 Lecteur::u8() { return quint8(octets(1).at(0)); }
quint16 Lecteur::u16() { return qFromLittleEndian<quint16>(octets(2).data()); }
quint32 Lecteur::u32() { return qFromLittleEndian<quint32>(octets(4).data()); }

double Lecteur::f64()
{
    const quint64 bits = qFromLittleEndian<quint64>(octets(8).data());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void Lecteur::sauter(qint64 n)
{
    while (n > 0) {
        if (dispo() == 0) segmentSuivant();
        const qsizetype pas = qsizetype(std::min<qint64>(n, dispo()));
        m_p += pas;
        n -= pas;
    }
}

QString Lecteur::texte(bool biff8, bool longueur16, bool riche, QStringDecoder &page)
{
    qint64 car = longueur16 ? u16() : u8();
    if (!biff8) {
        // Excel 5 texts may run on into a CONTINUE record without any marker.
        QByteArray bytes;
        while (car > 0) {
            if (dispo() == 0) segmentSuivant();
            const qsizetype pas = qsizetype(std::min<qint64>(car, dispo()));
            bytes += octets(pas);
            car -= pas;
        }
        return page.decode(bytes);
    }
    const quint8 options = u8();
    bool large = options & 0x01;
    const quint16 formats = riche && (options & 0x08) ? u16() : 0;
    const quint32 phonetique = riche && (options & 0x04) ? u32() : 0;
    QString out;
    while (car > 0) {
        // Characters carried on into a CONTINUE record start with their own width byte.
        if (dispo() == 0) {
            segmentSuivant();
            large = u8() & 0x01;
            continue;
        }
        const qsizetype largeur = large ? 2 : 1;
        const qsizetype pas = qsizetype(std::min<qint64>(car, dispo() / largeur));
        if (pas == 0) endommage(TexteClasseur("cause04", QStringLiteral("un texte est coupé au milieu d'un caractère")));
        const QByteArrayView b = octets(pas * largeur);
        if (large)
            for (qsizetype i = 0; i < pas; ++i) out += QChar(qFromLittleEndian<quint16>(b.data() + 2 * i));
        else out += QString::fromLatin1(b);
        car -= pas;
    }
    sauter(qint64(formats) * 4);
    sauter(phonetique);
    return out;
}

} // namespace Biff
