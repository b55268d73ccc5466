#include "ClefDoublon.h"

#include <QChar>
#include <array>
#include <memory>

namespace {

// A character's share of the comparison form: up to two UTF-16 units in one word (the first
// in the low half); 0 drops the character; kLong sends it to the slow road (three or more
// units, and surrogates, which only mean something as a pair).
constexpr quint32 kLong = 0xFFFFFFFFu;

// Folds one character (a whole code point) into the units it leaves: compatibility
// decomposition, marks and everything but letters and digits dropped, full case folding.
QString plier(char32_t c)
{
    // Letters that neither decomposition nor Qt's folding spell out.
    switch (c) {
    case U'œ': case U'Œ': return QStringLiteral("oe");
    case U'æ': case U'Æ': return QStringLiteral("ae");
    case U'ß': case U'ẞ': return QStringLiteral("ss");
    case U'ø': case U'Ø': return QStringLiteral("o");
    case U'đ': case U'Đ': return QStringLiteral("d");
    case U'ł': case U'Ł': return QStringLiteral("l");
    case U'ı': return QStringLiteral("i");
    default: break;
    }
    const QString d = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString out;
    for (qsizetype i = 0; i < d.size(); ++i) {
        char32_t u = d.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < d.size() && d.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(d.at(i), d.at(i + 1));
            ++i;
        }
        if (!QChar::isLetterOrNumber(u)) continue;
        const char32_t f = QChar::toCaseFolded(u);
        if (f == U'ß') out += QStringLiteral("ss");
        else out += QString::fromUcs4(&f, 1);
    }
    return out;
}

struct Table
{
    std::unique_ptr<std::array<quint32, 0x10000>> parts = std::make_unique<std::array<quint32, 0x10000>>();
    Table()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            quint32 &p = (*parts)[c];
            if (c < 0x80) {
                // The common case, spelt out: no decomposition to ask for.
                if (c >= 'A' && c <= 'Z') p = c + 32;
                else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) p = c;
                else p = 0;
                continue;
            }
            if (QChar::isSurrogate(c)) {
                p = kLong;
                continue;
            }
            const QString f = plier(c);
            if (f.isEmpty()) p = 0;
            else if (f.size() == 1) p = f.at(0).unicode();
            else if (f.size() == 2) p = quint32(f.at(0).unicode()) | (quint32(f.at(1).unicode()) << 16);
            else p = kLong;
        }
    }
};

const std::array<quint32, 0x10000> &table()
{
    static const Table t;
    return *t.parts;
}

template <class Unite>
bool ajouterUnites(const Unite *s, qsizetype n, std::u16string &out)
{
    const auto &t = table();
    const size_t avant = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = char16_t(s[i]);
        const quint32 p = t[u];
        if (p == 0) continue;
        if (p != kLong) {
            out.push_back(char16_t(p & 0xFFFF));
            if (p >> 16) out.push_back(char16_t(p >> 16));
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(char16_t(s[i + 1]))) {
            c = QChar::surrogateToUcs4(u, char16_t(s[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            continue;   // half a pair means nothing
        }
        const QString f = plier(c);
        out.append(reinterpret_cast<const char16_t *>(f.utf16()), size_t(f.size()));
    }
    return out.size() != avant;
}

} // namespace

namespace ClefDoublon {

bool ajouter(QStringView text, std::u16string &out)
{
    return ajouterUnites(text.utf16(), text.size(), out);
}

bool ajouter(QLatin1StringView text, std::u16string &out)
{
    return ajouterUnites(reinterpret_cast<const uchar *>(text.data()), text.size(), out);
}

QString clef(QStringView text)
{
    std::u16string out;
    ajouter(text, out);
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(out.size()));
}

bool egales(QStringView a, QStringView b)
{
    std::u16string ca, cb;
    ajouter(a, ca);
    ajouter(b, cb);
    return ca == cb;
}

} // namespace ClefDoublon
