#include "MiseEnTableau.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

bool MiseEnTableau::terminer(Etat e)
{
    m_etat = e;
    return false;
}

bool MiseEnTableau::ligne(qint64 numero, QStringList cellules)
{
    if (m_etat != Etat::Attente && m_etat != Etat::EnCours) return false;
    if (m_colonnes < 0) {
        // The titles start at A1, or the sheet is not a table this reads.
        if (numero != 1 || cellules.value(0).isEmpty()) {
            fin();
            return false;
        }
        m_attendue = 2;
        qsizetype n = 0;
        while (n < cellules.size() && !cellules.at(n).isEmpty()) ++n;
        cellules.resize(n);
        m_colonnes = int(n);
        m_etat = Etat::EnCours;
        return m_sink.titres(cellules) || terminer(Etat::Refus);
    }
    cellules.resize(m_colonnes);
    if (std::all_of(cellules.cbegin(), cellules.cend(), [](const QString &c) { return c.isEmpty(); })) return true;
    // Rows missing before this one, or handed blank, held nothing: they are counted only now
    // that an entry follows them.
    if (numero > m_attendue) m_vides += numero - m_attendue;
    m_attendue = numero + 1;
    return m_sink.ligne(cellules) || terminer(Etat::Refus);
}

void MiseEnTableau::fin()
{
    if (m_etat == Etat::Attente) m_etat = Etat::A1Vide;
    else if (m_etat == Etat::EnCours) m_etat = Etat::Fini;
}

namespace TexteCellule {

QString Nombre(double v, int decimales)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (decimales >= 0 && std::isfinite(v) && std::fabs(v) < 1e15) return locale.toString(v, 'f', decimales);
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return locale.toString(qint64(v));
    return locale.toString(v, 'g', 15);
}

QString DateHeure(const QDate &date, const QTime &time, bool secondes)
{
    QStringList parts;
    if (date.isValid()) parts << date.toString(QStringLiteral("dd/MM/yyyy"));
    if (time.isValid()) parts << time.toString(secondes ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    return parts.join(u' ');
}

QString Serie(double v, bool avecDate, bool avecHeure, bool secondes, bool epoque1904)
{
    // Beyond 31/12/9999 or before the epoch no date is shown: the number is.
    if (!std::isfinite(v) || v < 0 || v >= 2958466) return Nombre(v);
    qint64 jours = qint64(std::floor(v));
    qint64 secs = std::llround((v - double(jours)) * 86400.0);
    if (secs >= 86400) {
        ++jours;
        secs -= 86400;
    }
    QDate date;
    if (avecDate) {
        if (epoque1904) date = QDate(1904, 1, 1).addDays(jours);
        else {
            // The 1900 system counts a 29 February 1900 that never was: serials before it
            // are one day later than plain counting from 30/12/1899 gives.
            if (jours < 60) ++jours;
            date = QDate(1899, 12, 30).addDays(jours);
        }
    }
    const QTime time = avecHeure ? QTime(0, 0).addSecs(int(secs)) : QTime();
    return DateHeure(date, time, secondes);
}

Parties PartiesFormat(const QString &code)
{
    Parties p;
    // Only the first section (positive numbers) decides.
    bool quote = false;
    bool point = false;   // past the decimal point
    bool autre = false;   // a percentage, fraction, exponent or optional decimal: left as it was
    int zeros = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quote) {
            quote = c != u'"';
            continue;
        }
        if (c == u'"') quote = true;
        else if (c == u';') break;
        else if (c == u'.') {
            autre = autre || point;
            point = true;
        } else if (c == u'0') zeros += point ? 1 : 0;
        else if (c == u'%' || c == u'/' || c == u'e' || c == u'E' || (point && (c == u'#' || c == u'?'))) autre = true;
        else if (c == u'\\' || c == u'_' || c == u'*') ++i;   // the next character is literal
        else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                                     || inner.count(u's') == inner.size())) {
                p.heure = true;
                p.secondes = p.secondes || inner.startsWith(u's');
            }
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'y':
                p.date = true;
                break;
            case u'h':
                p.heure = true;
                break;
            case u's':
                p.heure = true;
                p.secondes = true;
                break;
            case u'm':
                p.date = true;   // a month, unless beside hours or seconds (below)
                break;
            default:
                break;
            }
        }
    }
    // "m" beside "h" or "s" is minutes: drop the date that a lone "m" suggested.
    if (p.heure) {
        QString bare = code.toLower();
        bare.remove(QStringLiteral("am/pm"));
        const bool dayOrYear = bare.contains(u'd') || bare.contains(u'y');
        if (!dayOrYear) p.date = false;
    }
    // Past 30 decimals a spreadsheet shows no more either; such a code is left as it was.
    if (point && zeros > 0 && zeros <= 30 && !autre && !p.estDate()) p.decimales = zeros;
    return p;
}

Parties PartiesFormatPredefini(int id)
{
    Parties p;
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        p.date = true;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47)) p.heure = true;
    if (id == 22) p.date = p.heure = true;
    p.secondes = id == 19 || id == 21 || id == 45 || id == 46 || id == 47;
    if (id == 2 || id == 4 || id == 39 || id == 40) p.decimales = 2;
    return p;
}

} // namespace TexteCellule
