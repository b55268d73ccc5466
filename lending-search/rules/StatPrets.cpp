/*
 * Builds the lending statistics text. One pass over the lent column groups loans by borrower in
 * first-met order, using the hash for the row index. Each row tracks a count and its oldest and
 * newest dates, compared through CmpDate keys. The message templates then produce the lines.
 */
#include "StatPrets.h"
#include "ColonnePretee.h"

#include "Dependants.h"
#include "KvlClass.h"
#include "TextCodec.h"
#include "modLang.h"

#include <QHash>
#include <vector>

namespace StatPrets {

namespace {

struct Ligne
{
    QString nom;
    int nombre = 0;
    QString plusVieux, plusRecent;         // as found in the cells
    // A row's dates only change through a non-empty key, so the key is the true marker of "no date
    // yet".
    QString cleVieux, cleRecent;           // their CmpDate, "" while the row has no date
};

QString deuxChiffres(const QString &part)
{
    // "3" gives "03". Longer parts stay as they are.
    return part.size() == 1 ? u'0' + part : part;
}

} // namespace

QString CmpDate(const QString &date)
{
    const QStringList parts = date.split(u'/');
    if (parts.size() < 3) return QString();
    // "12/3/2005" gives "2005" + "03" + "12", that is "20050312". The year is never padded.
    return parts[2] + deuxChiffres(parts[1]) + deuxChiffres(parts[0]);
}

QString Rapport(const KvlClass &category, const QDate &aujourdhui)
{
    const KvlListModel &lv = *category.MyLV();
    // Colonne gives a 1-based column, or 0 when none matches.
    const int colPret = Dependants::Colonne(lv, category.IndexColPrete());
    const int colDep = Dependants::Colonne(lv, category.dependantcol());

    std::vector<Ligne> lignes;
    QHash<QString, int> parNom;
    int total = 0;
    // With no lent column, n is 0: no rows and a total of 0.
    for (int i = 1, n = colPret == 0 ? 0 : lv.count(); i <= n; ++i) {
        const QString cellule = lv.cell(i, colPret - 1);
        if (cellule.isEmpty()) continue;
        // "Ann - 12/03/2005" gives ["Ann", "12/03/2005"]. A cell without " - " is all name, with
        // no date.
        const QStringList parts = cellule.split(QStringLiteral(" - "));
        auto it = parNom.constFind(parts[0]);
        if (it == parNom.constEnd()) {
            it = parNom.insert(parts[0], int(lignes.size()));
            lignes.emplace_back();
            lignes.back().nom = parts[0];
        }
        // Every lent entry counts, even where its text is another's.
        Ligne &l = lignes[size_t(*it)];
        ++l.nombre;
        ++total;
        const QString date = parts.value(1);
        const QString cmp = CmpDate(date);
        // An undated loan still counts toward the row's number.
        if (cmp.isEmpty()) continue;
        if (l.cleVieux.isEmpty()) {
            l.plusVieux = l.plusRecent = date;
            l.cleVieux = l.cleRecent = cmp;
        } else if (cmp > l.cleRecent) {
            l.plusRecent = date;
            l.cleRecent = cmp;
        } else if (cmp < l.cleVieux) {
            l.plusVieux = date;
            l.cleVieux = cmp;
        }
    }

    // The labels are messages, whose line ends a language file may write as it likes; the values
    // go in at their placeholders.
    using TextCodec::splitLines;
    QStringList out;
    out << splitLines(Msg(170, {category.filename(), aujourdhui.toString(QStringLiteral("dd/MM/yyyy")),
                                colPret ? ColonnePretee::Affiche(lv.column(colPret).Text) : QString(),
                                colDep ? ColonnePretee::Affiche(lv.column(colDep).Text) : Msg(171)}))
        << QString();
    out << splitLines(Msg(172, {QString::number(lv.count()), QString::number(total)})) << QString();
    for (const Ligne &l : lignes)
        out << splitLines(Msg(173, {l.nom, QString::number(l.nombre), l.plusVieux, l.plusRecent}));
    return TextCodec::joinLines(out);
}

} // namespace StatPrets
