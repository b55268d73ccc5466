#include "Comparaison.h"

#include "KvlListModel.h"
#include "modLang.h"

#include <QStringList>
#include <algorithm>
#include <string_view>
#include <thread>

namespace Comparaison {

namespace {

// One entry of a side: its upper-case value, kept in the side's text block, with the first four
// characters packed into a number so that most comparisons never read the block.
struct Valeur
{
    quint64 tete;
    size_t debut;
    qsizetype longueur;
    int position;
};

struct Cote
{
    std::u16string texte;
    std::vector<Valeur> valeurs;

    std::u16string_view vue(const Valeur &v) const { return {texte.data() + v.debut, size_t(v.longueur)}; }
};

// A value never holds a NUL (the list stores none), so padding with zeros keeps the order of
// the packed heads the order of the texts.
quint64 tete(std::u16string_view s)
{
    quint64 t = 0;
    for (size_t k = 0; k < 4; ++k) t = (t << 16) | (k < s.size() ? quint64(s[k]) : 0);
    return t;
}

int comparer(const Cote &a, const Valeur &va, const Cote &b, const Valeur &vb)
{
    if (va.tete != vb.tete) return va.tete < vb.tete ? -1 : 1;
    return a.vue(va).compare(b.vue(vb));
}

// The side's values in the walk's order; equal values keep the list's order.
Cote preparer(const KvlListModel &liste, int colonne)
{
    Cote cote;
    const int n = liste.count();
    cote.valeurs.reserve(size_t(n));
    cote.texte.reserve(size_t(n) * 16);
    for (int pos = 1; pos <= n; ++pos) {
        const QString haut = liste.cell(pos, colonne).toUpper();
        const size_t debut = cote.texte.size();
        cote.texte.append(reinterpret_cast<const char16_t *>(haut.utf16()), size_t(haut.size()));
        cote.valeurs.push_back({tete(std::u16string_view(cote.texte).substr(debut)), debut, haut.size(), pos});
    }
    std::sort(cote.valeurs.begin(), cote.valeurs.end(), [&cote](const Valeur &a, const Valeur &b) {
        const int c = comparer(cote, a, cote, b);
        return c != 0 ? c < 0 : a.position < b.position;
    });
    return cote;
}

} // namespace

Resultat Comparer(const KvlListModel &liste1, int c1, const KvlListModel &liste2, int c2, const Progression &progression)
{
    // The two sides only read their lists: a big pair is prepared on two threads.
    Cote cote1, cote2;
    if (liste1.count() + liste2.count() >= 20000) {
        std::thread autre([&] { cote2 = preparer(liste2, c2); });
        cote1 = preparer(liste1, c1);
        autre.join();
    } else {
        cote1 = preparer(liste1, c1);
        cote2 = preparer(liste2, c2);
    }

    Resultat r;
    const size_t n1 = cote1.valeurs.size(), n2 = cote2.valeurs.size();
    const qint64 maximum = qint64(n1) + qint64(n2) + 1;
    size_t i = 0, j = 0;
    size_t pas = 0;
    // The value shown for the step about to run (positions 1-based), now and then: a step costs
    // far less than drawing the bar.
    const auto avancer = [&](bool toujours) {
        if (!progression || (!toujours && (++pas & 0xffff) != 0)) return;
        progression(std::min(qint64(i + 1) + qint64(j + 1), maximum));
    };
    while (i < n1 && j < n2) {
        avancer(false);
        const Valeur &a = cote1.valeurs[i], &b = cote2.valeurs[j];
        const int c = comparer(cote1, a, cote2, b);
        if (c == 0) {
            ++i;
            ++j;
        } else if (c < 0) {
            r.absentsDeListe2.push_back(a.position);
            ++i;
        } else {
            r.absentsDeListe1.push_back(b.position);
            ++j;
        }
    }
    avancer(true);
    for (; j < n2; ++j) r.absentsDeListe1.push_back(cote2.valeurs[j].position);
    avancer(true);
    for (; i < n1; ++i) r.absentsDeListe2.push_back(cote1.valeurs[i].position);
    return r;
}

void CopierEntrees(const KvlListModel &source, const std::vector<int> &positions, KvlListModel &resultat)
{
    // One reset for the views; the inner bulk reserves the room once the old rows are gone.
    resultat.beginBulk();
    resultat.clearEntries();
    resultat.clearColumns();
    resultat.beginBulk(int(positions.size()));
    const int colonnes = source.columnCount();
    for (int c = 1; c <= colonnes; ++c) resultat.addColumn(0, source.column(c).Key, source.column(c).Text);
    for (int pos : positions) {
        QStringList cellules = source.cells(pos);
        if (cellules.size() > colonnes) cellules.resize(std::max(colonnes, 1));
        resultat.appendRaw(cellules, QString(), QString(), KvlIcon::None);
    }
    resultat.endBulk();
    resultat.endBulk();
}

QString Legende(int lignesListe2, int lignesListe1)
{
    return Msg(196, {QString::number(lignesListe2), QString::number(lignesListe1)});
}

QString TexteResultat(int lignesListe2, int lignesListe1, const QString &chemin1, const QString &chemin2)
{
    if (lignesListe2 == 0 && lignesListe1 == 0) return Msg(194);
    // One side holds every entry of the other: that other side is named first.
    if (lignesListe2 == 0) return Msg(195, {chemin2, chemin1});
    if (lignesListe1 == 0) return Msg(195, {chemin1, chemin2});
    return QString();
}

QString TexteCategorieVide(int cote)
{
    return Msg(cote == 1 ? 192 : 193);
}

QString TitreImpression(const QString &chemin1)
{
    return Msg(198, {chemin1});
}

} // namespace Comparaison
