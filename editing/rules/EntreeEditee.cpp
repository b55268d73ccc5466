/*
 * Holds the entry editor's state and the steps applied to it. Charge fills Lignes from entry Index
 * of Liste, and EnregistrerEntree writes them back. Deplacer writes, moves, then reloads, in that
 * order. The static helpers edit a row's "|"-joined texts. RemplaceMarqueursSaisis diffs two field
 * states to find what was typed, then expands date placeholders in that span alone through
 * RemplaceMarqueurs.
 */
#include "EntreeEditee.h"

#include "KvlListModel.h"
#include "TableFile.h"

#include <algorithm>

namespace {

// The separator of the locale's short date form ("/" in French, "." in German).
QString dateSeparator(const QLocale &locale)
{
    // Takes the first character of the short date format that is not a letter, digit, quote or
    // space: "dd/MM/yyyy" gives "/"; "/" is also the fallback.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetterOrNumber() && c != u'\'' && !c.isSpace()) return QString(c);
    return QStringLiteral("/");
}

QString twoDigits(int n)
{
    // Pads with zeros to width 2: 7 gives "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

void EntreeEditee::AjouterLigne(const QString &colonne, const QString &valeur, const QString &tag)
{
    Lignes.append({colonne, valeur, tag});
    // Only the first row appended becomes current; later appends leave the current row alone.
    if (LigneCourante < 0) LigneCourante = 0;
}

bool EntreeEditee::Charge()
{
    // Index is checked before clearing, so a bad Index leaves the rows as they were.
    if (!Liste || Index < 1 || Index > Liste->count()) return false;
    Lignes.clear();
    LigneCourante = -1;
    for (int c = 1; c <= Liste->columnCount(); ++c) {
        const KvlColumn &col = Liste->column(c);
        // Columns are 1-based for column() but 0-based for cell().
        AjouterLigne(col.Text, Liste->cell(Index, c - 1), col.Tag);
    }
    NomImage = Liste->tag(Index);
    return true;
}

EntreeEditee::Ecriture EntreeEditee::EnregistrerEntree()
{
    if (!Liste || Index < 1 || Index > Liste->count()) return Ecriture::Aucune;
    // Rows beyond the column count, or columns beyond the rows, are neither tested nor written.
    const int columns = std::min(int(Lignes.size()), Liste->columnCount());
    bool empty = true;
    // The loop stops at the first non-empty value.
    for (int r = 0; r < columns && empty; ++r) empty = Lignes[r].valeur.isEmpty();
    if (empty) return Ecriture::Vide;

    QStringList cells;
    for (int r = 0; r < columns; ++r) cells.append(Lignes[r].valeur);
    Liste->setCells(Index, cells);
    Liste->setTag(Index, NomImage);
    Liste->setSmallIcon(Index, KvlListModel::pictureIcon(Dossier, NomImage));
    Modifie = true;
    // Column tags go back to the list too, so texts added or removed in the editor reach every
    // entry's column.
    for (int c = 1; c <= columns; ++c) Liste->setColumnTag(c, Lignes[c - 1].tag);
    return Ecriture::Faite;
}

int EntreeEditee::LigneInterdite() const
{
    for (int r = 0; r < Lignes.size(); ++r)
        if (RefusTexteTable(Lignes[r].valeur)) return r;
    return -1;
}

EntreeEditee::Ecriture EntreeEditee::Deplacer(int pas)
{
    const Ecriture written = EnregistrerEntree();
    const int count = Liste ? Liste->count() : 0;
    // The write-back happens even when the first or last entry cannot move further.
    const bool canMove = pas < 0 ? Index > 1 : Index < count;
    if (!canMove || !Liste) return written;
    // Deselecting is guarded because Index may have named no entry.
    if (Index >= 1 && Index <= count) Liste->setSelected(Index, false);
    Index += pas < 0 ? -1 : 1;
    if (Index >= 1 && Index <= count) {
        Liste->setSelected(Index, true);
        Liste->ensureVisible(Index);
    }
    Charge();
    return written;
}

QStringList EntreeEditee::TextesTries(const QString &tag)
{
    if (tag.isEmpty()) return {};
    QStringList texts = tag.split(u'|');
    KvlListModel::sortTexts(texts);   // as the category list orders a column: "Électronique" before "Rock"
    return texts;
}

QString EntreeEditee::AjouteTexte(const QString &tag, const QString &text)
{
    // Wrapping both in "|" compares whole texts: with tag "Rock|Pop" and text "Po", "|Po|" is not
    // found, so "Po" is added.
    if ((u'|' + tag + u'|').contains(u'|' + text + u'|')) return tag;
    return tag.isEmpty() ? text : tag + u'|' + text;
}

QString EntreeEditee::RetireTexte(QStringList texts, int index)
{
    // An out-of-range index just rejoins the texts unchanged.
    if (index >= 0 && index < texts.size()) texts.removeAt(index);
    return texts.join(u'|');
}

int EntreeEditee::DernierEgal(const QStringList &texts, const QString &fieldText)
{
    return int(texts.lastIndexOf(fieldText));
}

QString EntreeEditee::PrendTexte(const QString &texte, const QDateTime &now, const QLocale &locale)
{
    // The caret result is discarded, and the whole text is expanded, not only a typed part.
    int caret = 0;
    const QString valeur = RemplaceMarqueurs(texte, caret, now, locale);
    if (LigneCourante >= 0 && LigneCourante < Lignes.size()) Lignes[LigneCourante].valeur = valeur;
    return valeur;
}

QString RemplaceMarqueurs(const QString &text, int &caret, const QDateTime &now, const QLocale &locale)
{
    const QDate d = now.date();
    const QTime t = now.time();
    const QString sep = dateSeparator(locale);
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    struct Marqueur
    {
        const char *code;
        QString value;
        int growth;   // how far the caret moves
    };
    const QString dD = twoDigits(d.day()) + u' ' + locale.monthName(d.month(), QLocale::LongFormat) + u' ' + year;
    const QString dj = QString::number(d.day());
    const QString dm = QString::number(d.month());
    const QString dh = QString::number(t.hour()) + u':' + QString::number(t.minute());
    // Growth is the result's length minus the two code characters: %d and %t give ten characters,
    // so 8; %j on day 5 gives "5", so -1.
    const Marqueur marqueurs[] = {
        {"%d", twoDigits(d.day()) + sep + twoDigits(d.month()) + sep + year, 8},
        {"%t", year + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day()), 8},
        {"%D", dD, int(dD.size()) - 2},
        {"%j", dj, int(dj.size()) - 2},
        {"%m", dm, int(dm.size()) - 2},
        {"%a", year, int(year.size()) - 2},
        {"%h", dh, int(dh.size()) - 2},
    };
    QString out = text;
    for (const Marqueur &m : marqueurs) {
        const QLatin1StringView code(m.code);
        // Growth is added once per kind, even when several occurrences were replaced: "%a %a"
        // moves the caret by 2, not 4.
        if (!out.contains(code)) continue;
        out.replace(code, m.value);
        caret += m.growth;
    }
    caret = std::clamp(caret, 0, int(out.size()));
    return out;
}

QString RemplaceMarqueursSaisis(const QString &avant, const QString &apres, int &caret, const QDateTime &now,
                                const QLocale &locale)
{
    // The edit replaced avant[debut, avant.size() - fin) by apres[debut, apres.size() - fin). What
    // is typed or pasted ends at the caret, so the text after the caret is the kept end: that
    // settles which "%a" of "%a|%a" a pasted "%m" went before.
    const qsizetype plusCourt = std::min(avant.size(), apres.size());
    // apresCaret is the number of characters after the caret; the common suffix may not reach past
    // it.
    const qsizetype apresCaret = apres.size() - std::clamp(qsizetype(caret), qsizetype(0), apres.size());
    qsizetype fin = 0;
    while (fin < std::min(plusCourt, apresCaret) && avant[avant.size() - 1 - fin] == apres[apres.size() - 1 - fin])
        ++fin;
    qsizetype debut = 0;
    while (debut < plusCourt - fin && avant[debut] == apres[debut]) ++debut;
    if (debut + fin == apres.size()) return apres;   // only a deletion: nothing typed
    // A placeholder straddling an end of the typed part was made by the edit too.
    qsizetype a = debut > 0 && apres[debut - 1] == u'%' ? debut - 1 : debut;
    qsizetype b = apres.size() - fin;
    // A typed "%" that ends the span takes in the kept character after it, since the two together
    // may form a code.
    if (b < apres.size() && apres[b - 1] == u'%') ++b;
    // The caret is made relative to the span and kept inside it.
    int caretDedans = std::clamp(caret - int(a), 0, int(b - a));
    const QString saisi = RemplaceMarqueurs(apres.mid(a, b - a), caretDedans, now, locale);
    if (caret >= a && caret <= b) caret = int(a) + caretDedans;
    else if (caret > b) caret += int(saisi.size() - (b - a));
    return apres.left(a) + saisi + apres.mid(b);
}
