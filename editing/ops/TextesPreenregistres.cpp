/*
 * Keeps pre-recorded texts as one tag string joined by "|", and moves them between categories
 * through a clipboard text. TexteCopie writes the marker line and then one "name TAB tag" line per
 * chosen column. LignesCollees checks the marker and drops it, and NomDeLigne and TagDeLigne split
 * each remaining line. Coller then appends the texts of the mapped lines onto the destination
 * tags.
 */
#include "TextesPreenregistres.h"
#include "EntryTransfer.h"

#include "TextCodec.h"

#include <algorithm>

namespace TextesPreenregistres {

const QString &Marqueur()
{
    static const QString m = QStringLiteral("[Korvalo-TxtPRE]");
    return m;
}

QStringList Textes(const QString &tag)
{
    // An empty tag is tested for first because splitting "" would give one empty text; "a||b"
    // still gives three texts.
    return tag.isEmpty() ? QStringList() : tag.split(u'|');
}

QString Ajouter(const QString &tag, const QString &texte)
{
    // No duplicate check here: Ajouter("a", "a") gives "a|a".
    return tag.isEmpty() ? texte : tag + u'|' + texte;
}

QString ListeSuppression(const QStringList &choisis)
{
    QString out;
    // Each item, the last one included, is followed by a comma and a blank, so {"a","b"} gives
    // "a", "b", with a trailing ", ".
    for (const QString &t : choisis) out += u'"' + t + QStringLiteral("\", ");
    return out;
}

QString TexteCopie(const QList<Colonne> &colonnes, const QList<bool> &choisies)
{
    QString out = Marqueur() + QStringLiteral("\r\n");
    // Columns past the end of choisies count as not chosen instead of reading past it.
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        if (i < choisies.size() && choisies.at(i)) out += colonnes.at(i).nom + u'\t' + colonnes.at(i).tag + QStringLiteral("\r\n");
    return out;
}

bool LignesCollees(const QString &texte, QStringList *lignes)
{
    // One line splitter for every text the program reads: a final line end makes no extra line,
    // and a last line that lacks it is not lost.
    QStringList all = TextCodec::splitLines(texte);
    // The marker must be the whole first line; when the text is refused, *lignes is left
    // untouched.
    if (all.isEmpty() || all.first() != Marqueur()) return false;
    all.removeFirst();
    *lignes = all;
    return true;
}

QString NomDeLigne(const QString &ligne)
{
    const qsizetype tab = ligne.indexOf(u'\t');
    return tab < 0 ? ligne : ligne.left(tab);
}

QString TagDeLigne(const QString &ligne)
{
    const qsizetype tab = ligne.indexOf(u'\t');
    // Only the first TAB splits the line, so any later TAB stays inside the texts.
    return tab < 0 ? QString() : ligne.mid(tab + 1);
}

bool Coller(QStringList &tags, const QStringList &lignes, const QStringList &departs)
{
    bool change = false;
    // Only rows that have both a tag and a source label are handled.
    const qsizetype rows = std::min(tags.size(), departs.size());
    for (qsizetype j = 0; j < rows; ++j) {
        const int k = ::NumeroSource(departs.at(j));
        // A label whose number is outside 1..lignes.size() is skipped, so that row keeps its tag.
        if (k < 1 || k > lignes.size()) continue;
        const QString textes = TagDeLigne(lignes.at(k - 1));
        const QString avant = tags.at(j);
        // Appending an empty line's texts to "a" gives "a|", which counts as a change.
        tags[j] = avant.isEmpty() ? textes : avant + u'|' + textes;
        change = change || tags.at(j) != avant;
    }
    return change;
}

} // namespace TextesPreenregistres
