#pragma once
// LibreOffice's CSV exports, the reference values of the spreadsheet tests, read back as rows.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace CsvFixture {

using Grille = QList<QStringList>;

// RFC 4180, as LibreOffice writes it: quoted fields may hold commas, doubled quotes, line breaks.
inline Grille lire(const QByteArray &bytes)
{
    const QString s = QString::fromUtf8(bytes);
    Grille out{{}};
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < s.size() && s.at(i + 1) == u'"') field += s.at(++i);
            else if (c == u'"') quoted = false;
            else field += c;
        } else if (c == u'"') quoted = true;
        else if (c == u',') out.last() << std::exchange(field, QString());
        else if (c == u'\n') {
            out.last() << std::exchange(field, QString());
            out << QStringList();
        } else if (c != u'\r') field += c;
    }
    if (!field.isEmpty() || !out.last().isEmpty()) out.last() << field;
    if (out.last().isEmpty()) out.removeLast();
    return out;
}

} // namespace CsvFixture
