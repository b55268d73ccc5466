#pragma once
// Excel 97–2003 workbooks written record by record, for the `.xls` reader's tests, benchmark and
// fuzzing seeds: a BIFF8 stream (the global records, then each sheet as a sub-stream) in a
// compound document. Only what the reader looks at is written; shapes no packaged writer makes
// (cells column by column, every shared text in a CONTINUE record of its own) are easy to make.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace XlsFixture {

inline QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray enregistrement(quint16 type, const QByteArray &donnees) { return u16(type) + u16(quint16(donnees.size())) + donnees; }

// A BIFF8 text without its character count: the flags byte, then one byte a character when all
// of them fit (as Excel writes them), else two.
inline QByteArray caracteres(const QString &s)
{
    bool etroit = true;
    for (const QChar c : s) etroit = etroit && c.unicode() < 256;
    QByteArray b(1, etroit ? '\0' : '\1');
    for (const QChar c : s) b += etroit ? QByteArray(1, char(c.unicode())) : u16(c.unicode());
    return b;
}

inline QByteArray texte16(const QString &s) { return u16(quint16(s.size())) + caracteres(s); }

inline QByteArray label(quint16 r, quint16 c, const QString &s) { return enregistrement(0x0204, u16(r) + u16(c) + u16(15) + texte16(s)); }
inline QByteArray labelSst(quint16 r, quint16 c, quint32 i) { return enregistrement(0x00FD, u16(r) + u16(c) + u16(15) + u32(i)); }

inline QByteArray nombre(quint16 r, quint16 c, double v)
{
    QByteArray b(8, '\0');
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, b.data());
    return enregistrement(0x0203, u16(r) + u16(c) + u16(15) + b);
}

// The shared texts: the SST record, carried on in CONTINUE records between texts as its data
// fills them, or one CONTINUE record for each text when `uneSuiteParTexte`.
inline QByteArray sst(const QStringList &textes, bool uneSuiteParTexte = false)
{
    const quint32 n = quint32(textes.size());
    QByteArray out, courant = u32(n) + u32(n);
    quint16 type = 0x00FC;
    auto finir = [&] {
        out += enregistrement(type, courant);
        courant.clear();
        type = 0x003C;
    };
    for (const QString &t : textes) {
        const QByteArray b = texte16(t);
        if (uneSuiteParTexte || courant.size() + b.size() > 8224) finir();
        courant += b;
    }
    finir();
    return out;
}

inline QByteArray bof(quint16 sorte) { return enregistrement(0x0809, u16(0x0600) + u16(sorte) + QByteArray(12, '\0')); }
inline QByteArray eof() { return enregistrement(0x000A, QByteArray()); }

struct Feuille
{
    QByteArray cellules;   // the sheet's records between its BOF and EOF
    quint8 sorte = 0;      // BOUNDSHEET type: 0 worksheet, 1 macro sheet, 2 chart
};

// The workbook stream: BOF, `globaux` (e.g. an SST), one BOUNDSHEET a sheet, EOF, the sheets.
inline QByteArray classeur(const QList<Feuille> &feuilles, const QByteArray &globaux = QByteArray())
{
    auto bound = [](quint32 position, quint8 sorte, int n) {
        const QString nom = QStringLiteral("Feuil%1").arg(n);
        return enregistrement(0x0085, u32(position) + QByteArray(1, '\0') + QByteArray(1, char(sorte))
                                          + QByteArray(1, char(nom.size())) + caracteres(nom));
    };
    qsizetype position = bof(0x0005).size() + globaux.size() + eof().size();
    for (int i = 0; i < feuilles.size(); ++i) position += bound(0, 0, i + 1).size();
    QByteArray tete = bof(0x0005) + globaux, corps;
    for (int i = 0; i < feuilles.size(); ++i) {
        tete += bound(quint32(position + corps.size()), feuilles[i].sorte, i + 1);
        corps += bof(feuilles[i].sorte == 2 ? 0x0020 : 0x0010) + feuilles[i].cellules + eof();
    }
    return tete + eof() + corps;
}

// The stream as the "Workbook" stream of a compound document of 512-byte sectors: the allocation
// table, listed by the header's 109 slots and then by DIFAT sectors as a large file needs them,
// the directory, the stream.
inline QByteArray document(QByteArray flux)
{
    // A stream under 4096 bytes would belong to the mini stream: padding after the last EOF.
    if (flux.size() < 4096) flux.append(4096 - flux.size(), '\0');
    constexpr qsizetype secteur = 512, parSecteur = secteur / 4;
    constexpr quint32 fin = 0xFFFFFFFE, libre = 0xFFFFFFFF, secteurTable = 0xFFFFFFFD, secteurDifat = 0xFFFFFFFC;
    const qsizetype donnees = (flux.size() + secteur - 1) / secteur;
    qsizetype table = 1, difat = 0;
    while (table * parSecteur < table + difat + 1 + donnees) {
        ++table;
        difat = table > 109 ? (table - 109 + parSecteur - 2) / (parSecteur - 1) : 0;
    }
    const qsizetype repertoire = table + difat, premier = repertoire + 1;
    QByteArray out(secteur * (1 + premier + donnees), '\0');
    auto p16 = [&](qsizetype at, quint16 v) { qToLittleEndian(v, out.data() + at); };
    auto p32 = [&](qsizetype at, quint32 v) { qToLittleEndian(v, out.data() + at); };
    auto debutSecteur = [&](qsizetype s) { return secteur * (s + 1); };
    std::memcpy(out.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    p16(0x18, 0x3E);
    p16(0x1A, 3);
    p16(0x1C, 0xFFFE);
    p16(0x1E, 9);
    p16(0x20, 6);
    p32(0x2C, quint32(table));
    p32(0x30, quint32(repertoire));
    p32(0x38, 4096);
    p32(0x3C, fin);
    p32(0x44, difat > 0 ? quint32(table) : fin);
    p32(0x48, quint32(difat));
    for (qsizetype i = 0; i < 109; ++i) p32(0x4C + 4 * i, i < table ? quint32(i) : libre);
    for (qsizetype d = 0; d < difat; ++d) {
        const qsizetype at = debutSecteur(table + d);
        for (qsizetype i = 0; i < parSecteur - 1; ++i) {
            const qsizetype t = 109 + d * (parSecteur - 1) + i;
            p32(at + 4 * i, t < table ? quint32(t) : libre);
        }
        p32(at + 4 * (parSecteur - 1), d + 1 < difat ? quint32(table + d + 1) : fin);
    }
    for (qsizetype s = 0; s < table * parSecteur; ++s) {
        const quint32 v = s < table                    ? secteurTable
                          : s < repertoire             ? secteurDifat
                          : s == repertoire            ? fin
                          : s < premier + donnees - 1  ? quint32(s + 1)
                          : s == premier + donnees - 1 ? fin
                                                       : libre;
        p32(debutSecteur(0) + s * 4, v);
    }
    auto entree = [&](int n, const QString &nom, quint8 sorte, quint32 enfant, quint32 debut, quint32 taille) {
        const qsizetype at = debutSecteur(repertoire) + n * 128;
        for (int i = 0; i < nom.size(); ++i) p16(at + 2 * i, nom.at(i).unicode());
        p16(at + 64, quint16(2 * (nom.size() + 1)));
        out[at + 66] = char(sorte);
        out[at + 67] = 1;
        p32(at + 68, libre);
        p32(at + 72, libre);
        p32(at + 76, enfant);
        p32(at + 116, debut);
        p32(at + 120, taille);
    };
    entree(0, QStringLiteral("Root Entry"), 5, 1, fin, 0);
    entree(1, QStringLiteral("Workbook"), 2, libre, quint32(premier), quint32(flux.size()));
    for (int n = 2; n < 4; ++n) {   // the directory sector's other entries are empty
        p32(debutSecteur(repertoire) + n * 128 + 68, libre);
        p32(debutSecteur(repertoire) + n * 128 + 72, libre);
        p32(debutSecteur(repertoire) + n * 128 + 76, libre);
    }
    std::memcpy(out.data() + debutSecteur(premier), flux.constData(), size_t(flux.size()));
    return out;
}

// A workbook of one worksheet made of these cell records, its shared texts `partages`.
inline QByteArray fichier(const QByteArray &cellules, const QStringList &partages = QStringList(), bool uneSuiteParTexte = false)
{
    return document(classeur({Feuille{cellules}}, partages.isEmpty() ? QByteArray() : sst(partages, uneSuiteParTexte)));
}

} // namespace XlsFixture
