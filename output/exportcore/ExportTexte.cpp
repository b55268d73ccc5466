#include "ExportTexte.h"

#include "DemandeExport.h"
#include "EncodageExport.h"
#include "Helpers.h"
#include "SortieExport.h"
#include "modLang.h"

#include <QStringList>
#include <array>

namespace {

// The header line of CSV or tab text: the number's header when numbering is on, then the
// chosen columns' headers, each made safe for the format and joined by the separator.
template <typename Champ>
void ecrireEntete(const DemandeExport &d, SortieExport &out, QChar separateur, Champ champ)
{
    const QList<int> colonnes = d.colonnesChoisies();
    QStringList champs;
    champs.reserve(colonnes.size() + 1);
    if (d.numeroter) champs.append(champ(EnteteNumero()));
    for (int k : colonnes) champs.append(champ(d.entete(k)));
    out.ligne(champs.join(separateur));
}

// The entry lines: the number when numbering is on, then the chosen columns, each field
// encoded by `champ(bytes, value)` straight into the output, joined by the separator.
template <typename Champ>
void ecrireEntrees(const DemandeExport &d, SortieExport &out, char separateur, Champ champ)
{
    const QList<int> lignes = d.lignes();
    const qint64 total = lignes.size();
    out.lignes(
        lignes,
        [&](QByteArray &b, int i, qsizetype) {
            bool premier = true;
            if (d.numeroter) {
                b.append(QByteArray::number(i));
                premier = false;
            }
            d.cellules(i, [&](int, auto v) {
                if (!premier) b.append(separateur);
                premier = false;
                champ(b, v);
            });
        },
        [&](qint64 faites) { return d.avancer(faites, total); });
}

void ecrireCsv(const DemandeExport &d, SortieExport &out, QChar separateur)
{
    ecrireEntete(d, out, separateur, [separateur](const QString &v) { return ChampCsv(v, separateur); });
    const char sep = char(separateur.unicode());
    const char speciaux[] = {sep, '"', '\r', '\n', '\0'};
    ecrireEntrees(d, out, sep, [&speciaux](QByteArray &b, auto v) {
        if (!EncodageExport::contient(v, speciaux)) {
            EncodageExport::brut(b, v);
            return;
        }
        b.append('"');
        EncodageExport::enUtf8(b, v, [](char32_t c, QByteArray &o) {
            if (c != U'"') return false;
            o.append("\"\"", 2);
            return true;
        });
        b.append('"');
    });
}

} // namespace

QString EnteteNumero()
{
    return Msg(600);
}

QString ChampCsv(const QString &value, QChar separateur)
{
    const bool quoted = value.contains(separateur) || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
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
    ecrireCsv(d, out, u',');
}

void EcrireCsvPointVirgule(const DemandeExport &d, SortieExport &out)
{
    ecrireCsv(d, out, u';');
}

void EcrireTexteTab(const DemandeExport &d, SortieExport &out)
{
    ecrireEntete(d, out, u'\t', ChampTab);
    ecrireEntrees(d, out, '\t', [](QByteArray &b, auto v) {
        if (!EncodageExport::contient(v, "\t\r\n")) {
            EncodageExport::brut(b, v);
            return;
        }
        EncodageExport::enUtf8(b, v, [](char32_t c, QByteArray &o) {
            if (c != U'\t' && c != U'\r' && c != U'\n') return false;
            o.append(' ');
            return true;
        });
    });
}
