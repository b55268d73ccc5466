#include "ExportTexte.h"

#include "DemandeExport.h"
#include "Helpers.h"
#include "SortieExport.h"

#include <QStringList>
#include <array>

namespace {

// One entry's fields in CSV or tab text: its number when numbering is on, then the chosen
// columns' values, each made safe for the format.
QStringList champsEntree(const DemandeExport &d, const QList<int> &colonnes, int i, QString (*champ)(const QString &))
{
    QStringList out;
    out.reserve(colonnes.size() + 1);
    if (d.numeroter) out.append(QString::number(i));
    for (int k : colonnes) out.append(champ(d.valeur(i, k)));
    return out;
}

} // namespace

QString ChampCsv(const QString &value)
{
    const bool quoted = value.contains(u';') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
    if (!quoted) return value;
    QString s = value;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

QString ChampTab(const QString &value)
{
    QString s = value;
    for (QChar &c : s)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return s;
}

void EcrireTexteEncadre(const DemandeExport &d, SortieExport &out)
{
    const int m = d.total();
    const int n = qMin(d.nombreColonnes(), ColonnesTexteEncadre);
    // Slots 1..11; index 0 unused.
    std::array<int, ColonnesTexteEncadre + 1> w{};
    std::array<bool, ColonnesTexteEncadre + 1> rempli{};
    rempli.fill(true);

    // Widths come from every entry, so the listing keeps its shape whatever rows are written.
    for (int i = 1; i <= m; ++i)
        for (int k = 1; k <= n; ++k)
            if (d.estChoisie(k)) w[k] = MaxLongueur(d.valeur(i, k), w[k]);
    // No trailing spaces after the last column that holds anything.
    for (int k = ColonnesTexteEncadre; k >= 2 && w[k] == 0; --k) rempli[k - 1] = false;

    out.ligne(QStringLiteral("        \\\\\\|///"));
    out.ligne(QStringLiteral("       \\\\ - - //"));
    out.ligne(QStringLiteral("        ( @ @ )"));
    out.ligne(QStringLiteral("----oOOo--(_)-oOOo-------------------") + d.nom + QStringLiteral(" : ")
              + QString::number(m) + QString(32, u'-'));
    out.ligne();

    const int chiffres = int(QString::number(m).size());
    for (int i : d.lignes()) {
        QString l;
        if (d.numeroter) {
            const QString num = QString::number(i);
            l = u'-' + QString(chiffres - num.size(), u' ') + num + QStringLiteral(" :");
        } else {
            l = QStringLiteral("- ");
        }
        for (int k = 1; k <= n; ++k) {
            if (!d.estChoisie(k)) continue;
            const QString v = d.valeur(i, k);
            l += v;
            if (rempli[k]) l += QString(qMax(0, w[k] + 2 - int(v.size())), u' ');
        }
        out.ligne(l);
    }
    out.ligne();

    // Chosen columns past the last one this listing can hold are named, not silently lost.
    QStringList laissees;
    for (int k : d.colonnesChoisies())
        if (k > ColonnesTexteEncadre) laissees.append(d.entete(k));
    if (!laissees.isEmpty())
        out.ligne(u'(' + QString::number(laissees.size()) + QStringLiteral(" colonne(s) non exportée(s) : ")
                  + laissees.join(QStringLiteral(", ")) + u')');
}

void EcrireCsv(const DemandeExport &d, SortieExport &out)
{
    const QList<int> colonnes = d.colonnesChoisies();
    // The header line ends with ";", unlike the entry lines.
    QString entete = d.numeroter ? QStringLiteral("N°;") : QString();
    for (int k : colonnes) entete += ChampCsv(d.entete(k)) + u';';
    out.ligne(entete);
    for (int i : d.lignes()) out.ligne(champsEntree(d, colonnes, i, ChampCsv).join(u';'));
}

void EcrireTexteTab(const DemandeExport &d, SortieExport &out)
{
    const QList<int> colonnes = d.colonnesChoisies();
    QStringList entete;
    if (d.numeroter) entete.append(QStringLiteral("N°"));
    for (int k : colonnes) entete.append(ChampTab(d.entete(k)));
    out.ligne(entete.join(u'\t'));
    for (int i : d.lignes()) out.ligne(champsEntree(d, colonnes, i, ChampTab).join(u'\t'));
}
