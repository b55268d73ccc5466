#pragma once
// Rows of a table packed as a category's list stores its entries: each cell made safe (the
// rule of CelluleSure, and a NUL inside a value becomes a space as the list does it), the cells
// of a row separated by NUL, in narrow bytes (CaracteresEtroits.h) when every character of the
// row has one, else in UTF-16. A reader's thread packs the rows, so that the interface thread
// hands a few large blocks to the category (ListItems.AddPackedRows) instead of a QString for
// every cell. Header only, for the plug-in libraries and the program alike.
#include "CaracteresEtroits.h"
#include "CelluleSure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

class LotEmballe
{
public:
    // Where a row lies in the bytes; a wide row starts at an even offset.
    struct Rang
    {
        quint32 debut = 0;
        quint32 octets = 0;
        quint32 large = 0;   // 1: UTF-16
    };

    // A row of `nombre` cells, cell k being texte from fins[k - 1] (0 for the first) to fins[k].
    void ajouter(const char16_t *texte, const qsizetype *fins, qsizetype nombre, const QString &image = QString())
    {
        emballer(nombre, [&](qsizetype k) {
            const qsizetype a = k ? fins[k - 1] : 0;
            return QStringView(texte + a, fins[k] - a);
        }, image);
    }
    void ajouter(const QStringList &valeurs, const QString &image = QString())
    {
        emballer(valeurs.size(), [&](qsizetype k) { return QStringView(valeurs.at(k)); }, image);
    }

    qsizetype nombre() const { return m_rangs.size() / qsizetype(sizeof(Rang)); }
    bool vide() const { return m_rangs.isEmpty(); }
    qsizetype octets() const { return m_octets.size(); }
    qsizetype cellules() const { return m_cellules; }

    Rang rang(qsizetype i) const
    {
        Rang r;
        std::memcpy(&r, m_rangs.constData() + i * qsizetype(sizeof(Rang)), sizeof(Rang));
        return r;
    }
    // Row i's cells as they were packed.
    QStringList valeurs(qsizetype i) const
    {
        const Rang r = rang(i);
        const char *d = m_octets.constData() + r.debut;
        QStringList out;
        QString cellule;
        if (r.large) {
            for (quint32 k = 0; k < r.octets / 2; ++k) {
                char16_t c;
                std::memcpy(&c, d + 2 * k, 2);
                if (c) cellule.append(QChar(c));
                else out.append(std::exchange(cellule, QString()));
            }
        } else {
            for (quint32 k = 0; k < r.octets; ++k) {
                if (d[k]) cellule.append(QChar(Etroits::caractere(quint8(d[k]))));
                else out.append(std::exchange(cellule, QString()));
            }
        }
        out.append(cellule);
        return out;
    }
    // Row i's picture, "" for none.
    QString image(qsizetype i) const { return m_images.value(i); }

    // What the category is handed: the bytes, the rows (Rang after Rang), and the pictures
    // (shorter than the rows while the last ones have none).
    const QByteArray &octetsBruts() const { return m_octets; }
    const QByteArray &rangsBruts() const { return m_rangs; }
    const QStringList &images() const { return m_images; }

private:
    template<class Cellule>
    void emballer(qsizetype nombre, Cellule cellule, const QString &image)
    {
        qsizetype caracteres = nombre > 0 ? nombre - 1 : 0;
        for (qsizetype k = 0; k < nombre; ++k) caracteres += cellule(k).size();
        if (m_octets.capacity() == 0) m_octets.reserve(Reserve);
        const qsizetype debut = m_octets.size();
        // Narrow first, as nearly every row is; wide again from the start at the first
        // character that has no byte.
        m_octets.resize(debut + caracteres);
        char *o = m_octets.data() + debut;
        bool etroit = true;
        for (qsizetype k = 0; k < nombre && etroit; ++k) {
            if (k) *o++ = '\0';
            const QStringView v = cellule(k);
            const char16_t *p = v.utf16();
            for (qsizetype i = 0, n = v.size(); i < n; ++i) {
#if defined(__SSE2__)
                // Eight characters at a time while they are printable ASCII ("|" aside) or
                // Latin-1 letters: their bytes are the characters. At the first other one, the
                // ones before it are written and it is taken alone below.
                while (i + 8 <= n) {
                    const __m128i c8 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                    const __m128i pasAscii = _mm_or_si128(
                        _mm_or_si128(_mm_cmplt_epi16(c8, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(c8, _mm_set1_epi16(0x7E))),
                        _mm_cmpeq_epi16(c8, _mm_set1_epi16(u'|')));
                    const __m128i pasLatin1 =
                        _mm_or_si128(_mm_cmplt_epi16(c8, _mm_set1_epi16(0xA0)), _mm_cmpgt_epi16(c8, _mm_set1_epi16(0xFF)));
                    const __m128i autre = _mm_and_si128(pasAscii, pasLatin1);
                    const unsigned masque = unsigned(_mm_movemask_epi8(autre));
                    // Room for eight: at least eight characters of the row are still to come.
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(c8, c8));
                    if (masque) {
                        const int avant = __builtin_ctz(masque) / 2;
                        o += avant;
                        i += avant;
                        break;
                    }
                    o += 8;
                    i += 8;
                }
                if (i >= n) break;
#endif
                const char16_t c = p[i];
                if (c >= 0x20 && c < 0x80 && c != u'|') {
                    *o++ = char(c);
                } else if (c < 0x80) {
                    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
                    *o++ = char(sur(c));
                } else {
                    const int b = Etroits::octet(c);
                    if (b < 0) {
                        etroit = false;
                        break;
                    }
                    *o++ = char(b);
                }
            }
        }
        Rang r;
        if (etroit) {
            r.debut = quint32(debut);
            r.octets = quint32(o - (m_octets.constData() + debut));
        } else {
            const qsizetype d = (debut + 1) & ~qsizetype(1);
            m_octets.resize(d + 2 * caracteres);
            char *w = m_octets.data() + d;
            for (qsizetype k = 0; k < nombre; ++k) {
                if (k) w = poser(w, 0);
                const QStringView v = cellule(k);
                const char16_t *p = v.utf16();
                for (qsizetype i = 0, n = v.size(); i < n; ++i) {
                    const char16_t c = p[i];
                    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
                    w = poser(w, c < 0x80 ? sur(c) : c);
                }
            }
            r.debut = quint32(d);
            r.octets = quint32(w - (m_octets.constData() + d));
            r.large = 1;
        }
        m_octets.resize(qsizetype(r.debut) + qsizetype(r.octets));
        m_rangs.append(reinterpret_cast<const char *>(&r), qsizetype(sizeof r));
        m_cellules += qMax<qsizetype>(nombre, 1);
        if (!image.isEmpty()) {
            m_images.resize(this->nombre() - 1);
            m_images.append(image);
        }
    }
    // A character below 0x80 as a cell holds it: the cell rule, and a NUL a space.
    static char16_t sur(char16_t c) { return c == 0 ? u' ' : CaractereSur(c); }
    static char *poser(char *w, char16_t c)
    {
        std::memcpy(w, &c, 2);
        return w + 2;
    }

    static constexpr qsizetype Reserve = qsizetype(1) << 20;
    QByteArray m_octets;
    QByteArray m_rangs;
    QStringList m_images;
    qsizetype m_cellules = 0;
};
