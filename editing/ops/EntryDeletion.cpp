/*
 * Deletes entries by position after offering their pictures for deletion, and holds the delete
 * dialog's rows. Each row pairs a position with a tick. m_nbCoches is kept up to date by every
 * tick change, so the counter never recounts. A header click reorders the rows by one column's
 * cells. remplir must run first, because the tick and position calls index m_rows directly.
 */
#include "EntryDeletion.h"

#include "Helpers.h"
#include "KvlClass.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace EntryDeletion {

void Supprimer(KvlClass &category, const std::vector<int> &positions, const SupprimeImageFn &supprimeImage)
{
    KvlListModel &lv = *category.MyLV();
    const int n = lv.count();
    // One flag per entry: out-of-range positions are dropped and a repeated position marks nothing
    // extra.
    std::vector<bool> retirer(size_t(n), false);
    for (int p : positions)
        if (p >= 1 && p <= n) retirer[size_t(p - 1)] = true;

    // A picture that an entry keeps stays in the working folder.
    QSet<QString> gardees;
    for (int i = 1; i <= n; ++i)
        if (!retirer[size_t(i - 1)]) {
            const QString t = lv.tag(i);
            if (!t.isEmpty()) gardees.insert(t);
        }

    qint16 reponse = 0;   // one answer for the whole deletion: "yes/no to all" last over it
    if (supprimeImage) {
        for (int p : positions) {
            if (p < 1 || p > n) continue;
            const QString t = lv.tag(p);
            if (t.isEmpty() || !isBareFileName(t) || gardees.contains(t)) continue;
            supprimeImage(category.TmpFolder() + t, reponse);
        }
    }
    // Entries go only after every picture was offered, because tags are read by position and the
    // removal shifts positions.
    lv.removeEntries(retirer);
}

// ---------------------------------------------------------------- Liste

void Liste::remplir(std::vector<int> positions)
{
    m_rows.clear();
    m_rows.reserve(positions.size());
    for (int p : positions) m_rows.push_back({p, true});
    m_nbCoches = rowCount();
    m_colonneTri = 0;
    m_ordreTri = 0;
}

void Liste::setCoche(int row, bool coche)
{
    Row &r = m_rows[size_t(row)];
    // Returning early on an unchanged tick keeps m_nbCoches from counting the same row twice.
    if (r.coche == coche) return;
    r.coche = coche;
    m_nbCoches += coche ? 1 : -1;
}

QString Liste::compteur() const
{
    return QString::number(m_nbCoches) + QStringLiteral(" / ") + QString::number(rowCount());
}

void Liste::tout()
{
    for (Row &r : m_rows) r.coche = true;
    m_nbCoches = rowCount();
}

void Liste::rien()
{
    for (Row &r : m_rows) r.coche = false;
    m_nbCoches = 0;
}

void Liste::inverser()
{
    for (Row &r : m_rows) r.coche = !r.coche;
    // Every tick flips, so the count becomes its complement: 3 ticked of 10 gives 7.
    m_nbCoches = rowCount() - m_nbCoches;
}

void Liste::cocherLignes(const std::vector<int> &rows, bool coche)
{
    for (int row : rows)
        if (row >= 0 && row < rowCount()) setCoche(row, coche);
}

void Liste::clicEntete(const KvlListModel &lv, int col0)
{
    if (col0 == m_colonneTri) m_ordreTri = m_ordreTri == 0 ? 1 : 0;
    else {
        m_colonneTri = col0;
        m_ordreTri = 0;
    }
    // The user's collation without regard to case, digit runs by their value, as the category
    // list sorts.
    QLocale loc;
    // The C locale gives no language-aware order, so French is used then.
    if (loc.language() == QLocale::C) loc = QLocale(QLocale::French, QLocale::France);
    QCollator coll(loc);
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    coll.setNumericMode(true);
    std::vector<QCollatorSortKey> cles;
    cles.reserve(m_rows.size());
    // Sort keys are built once per row, not once per comparison.
    for (const Row &r : m_rows) cles.push_back(coll.sortKey(lv.cell(r.position, col0)));
    std::vector<size_t> idx(m_rows.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    const bool desc = m_ordreTri == 1;
    // stable_sort keeps rows with equal cells in their previous order, so ties keep the order left
    // by the last sort.
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        const int c = cles[a].compare(cles[b]);
        return desc ? c > 0 : c < 0;
    });
    std::vector<Row> tries;
    tries.reserve(m_rows.size());
    for (size_t i : idx) tries.push_back(m_rows[i]);
    m_rows.swap(tries);
}

std::vector<int> Liste::cochees() const
{
    std::vector<int> out;
    out.reserve(size_t(m_nbCoches));
    for (const Row &r : m_rows)
        if (r.coche) out.push_back(r.position);
    return out;
}

} // namespace EntryDeletion
