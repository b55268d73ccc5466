#include "Repli.h"

#include <QByteArray>
#include <array>

namespace {

// Letters that neither decomposition nor case folding opens up.
QStringView ouvertureLigature(char16_t c)
{
    switch (c) {
    case u'œ': return u"oe";
    case u'æ': return u"ae";
    case u'ß': return u"ss";
    case u'ø': return u"o";
    case u'ł': return u"l";
    case u'đ': return u"d";
    case u'ı': return u"i";
    case u'ĳ': return u"ij";
    default: return {};
    }
}

bool estMarque(QChar c)
{
    const QChar::Category cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

// The fold of every Latin-1 character, as UTF-8 (at most two bytes: "ss", "ae").
struct TableLatin1
{
    std::array<std::array<char, 3>, 256> octets{};   // NUL-ended
    TableLatin1()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c(char16_t(b), 0);
            const QByteArray u = ReplierTexte(QStringView(&c, 1)).toUtf8();
            for (int i = 0; i < u.size() && i < 2; ++i) octets[size_t(b)][size_t(i)] = u[i];
        }
    }
};

const TableLatin1 &tableLatin1()
{
    static const TableLatin1 t;
    return t;
}

} // namespace

QString ReplierTexte(QStringView texte)
{
    // Case first (a capital ligature becomes the small one), then the compatibility
    // decomposition, whose combining marks go.
    const QString decompose = texte.toString().toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decompose.size());
    for (const QChar c : decompose) {
        if (estMarque(c)) continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out.append(u' ');
            continue;
        }
        const QStringView ouverte = ouvertureLigature(c.toCaseFolded().unicode());
        if (!ouverte.isEmpty()) out.append(ouverte);
        else out.append(c.toCaseFolded());
    }
    return out;
}

void AjouterReplie(QLatin1StringView texte, std::string &out)
{
    const TableLatin1 &t = tableLatin1();
    // In short runs through a buffer of the stack: at most two bytes a character.
    char tampon[512];
    qsizetype i = 0;
    while (i < texte.size()) {
        char *d = tampon;
        const qsizetype fin = qMin(texte.size(), i + qsizetype(sizeof tampon / 2));
        for (; i < fin; ++i) {
            const auto &o = t.octets[quint8(texte[i].toLatin1())];
            *d++ = o[0];
            if (o[1]) *d++ = o[1];
        }
        out.append(tampon, size_t(d - tampon));
    }
}

void AjouterReplie(QStringView texte, std::string &out)
{
    const TableLatin1 &t = tableLatin1();
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n) {
        const char16_t c = texte[i].unicode();
        if (c < 0x100) {
            const auto &o = t.octets[c];
            out.push_back(o[0]);
            if (o[1]) out.push_back(o[1]);
            ++i;
            continue;
        }
        // A run of other characters goes through the whole fold (a combining mark after a
        // Latin-1 letter has no letter of its own, so it goes alone and disappears).
        qsizetype j = i + 1;
        while (j < n && texte[j].unicode() >= 0x100) ++j;
        out += ReplierTexte(texte.sliced(i, j - i)).toStdString();
        i = j;
    }
}
