#include "ResultatsRecherche.h"

#include "TableFile.h"

#include <QStringList>
#include <algorithm>

namespace {

// A cell as the table line gives it.
template <class View>
QString champ(View cell)
{
    QString s = cell.toString();
    for (QChar &c : s) c = QChar(TableValueChar(c.unicode()));
    return s;
}

// Whether the table line holds the cell as it is (nearly always: values are made safe where
// they enter a category).
template <class View>
bool commeEcrit(View cell)
{
    for (const auto ch : cell) {
        const char16_t c = QChar(ch).unicode();
        if (TableValueChar(c) != c) return false;
    }
    return true;
}

} // namespace

void ResultatsRecherche::preparer(const KvlListModel &categorie)
{
    m_liste.beginBulk();
    m_liste.clearEntries();
    m_liste.clearColumns();
    for (int c = 1; c <= categorie.columnCount(); ++c) {
        const KvlColumn &col = categorie.column(c);
        m_liste.addColumn(0, QString(), col.Text, col.Width);
    }
    m_liste.endBulk();
    m_liste.Sorted = false;
    m_liste.SortKey = 0;
    m_liste.SortOrder = 0;
    m_entrees.clear();
    m_premierId = 0;
}

int ResultatsRecherche::rechercher(const KvlListModel &categorie, const Recherche::Critere &critere,
                                   const QString &dossier)
{
    const int n = m_liste.columnCount();
    const std::vector<char> trouves = Recherche::Trouver(categorie, critere, n);
    m_liste.beginBulk();
    m_liste.clearEntries();
    m_entrees.clear();
    QStringList cells;
    for (int pos = 1; pos <= categorie.count(); ++pos) {
        if (!trouves[size_t(pos - 1)]) continue;
        bool tels = true;
        categorie.forEachCell(pos, [&](int col, auto cell) {
            if (tels && col < n) tels = commeEcrit(cell);
        });
        const QString tag = champ(QStringView(categorie.tag(pos)));
        const QString cle = QLatin1Char('k') + QString::number(pos);
        const KvlIcon icone = KvlListModel::pictureIcon(dossier, tag);
        if (tels) {
            m_liste.appendCopy(categorie, pos, n, cle, tag, icone);
        } else {
            cells.clear();
            categorie.forEachCell(pos, [&](int col, auto cell) {
                if (col < n) cells << champ(cell);
            });
            m_liste.appendRaw(cells, cle, tag, icone);
        }
        if (m_entrees.empty()) m_premierId = m_liste.entryId(m_liste.count());
        m_entrees.push_back(categorie.entryId(pos));
    }
    m_liste.endBulk();
    // Once the user has sorted the results, the next search's rows come in that order too.
    m_liste.applySort();
    return m_liste.count();
}

QString ResultatsRecherche::infoBulle(int ligne) const
{
    const QString second = m_liste.columnCount() > 1 ? m_liste.cell(ligne, 1) : m_liste.tag(ligne);
    return m_liste.text(ligne) + QStringLiteral(" <> ") + second;
}

quint64 ResultatsRecherche::idEntree(int ligne) const
{
    const quint64 k = m_liste.entryId(ligne) - m_premierId;
    return k < m_entrees.size() ? m_entrees[size_t(k)] : 0;
}

int ResultatsRecherche::entree(const KvlListModel &categorie, int ligne) const
{
    const quint64 id = idEntree(ligne);
    return id ? categorie.positionOfEntryId(id) : 0;
}

std::vector<std::pair<quint64, int>> ResultatsRecherche::lignesChoisies() const
{
    std::vector<std::pair<quint64, int>> out;
    for (int l = 1; l <= m_liste.count(); ++l)
        if (m_liste.isSelected(l)) out.emplace_back(idEntree(l), l);
    std::sort(out.begin(), out.end());
    return out;
}

// One pass over the category for all the selected rows at once: a million entries and many
// rows cost no more than one look-up each.
template <class F>
static void pourChaqueEntreeChoisie(const KvlListModel &categorie, const std::vector<std::pair<quint64, int>> &choisies,
                                    F &&f)
{
    if (choisies.empty()) return;
    for (int pos = 1; pos <= categorie.count(); ++pos) {
        const quint64 id = categorie.entryId(pos);
        auto it = std::lower_bound(choisies.begin(), choisies.end(), std::make_pair(id, 0));
        for (; it != choisies.end() && it->first == id; ++it) f(pos, it->second);
    }
}

int ResultatsRecherche::transfererSelection(KvlListModel &categorie) const
{
    categorie.selectAll(false);
    int n = 0;
    pourChaqueEntreeChoisie(categorie, lignesChoisies(), [&](int pos, int) {
        if (!categorie.isSelected(pos)) ++n;
        categorie.setSelected(pos, true);
    });
    return n;
}

void ResultatsRecherche::actualiserSelection(const KvlListModel &categorie)
{
    const int n = std::min(m_liste.columnCount(), categorie.columnCount());
    pourChaqueEntreeChoisie(categorie, lignesChoisies(), [&](int pos, int ligne) {
        for (int c = 0; c < n; ++c) m_liste.setCell(ligne, c, categorie.cell(pos, c));
    });
}

void ResultatsRecherche::trierParColonne(int pos)
{
    if (pos < 1 || pos > m_liste.columnCount()) return;
    const int col0 = pos - 1;
    const int ordre = (col0 == m_liste.SortKey) ? 1 - m_liste.SortOrder : 0;
    m_liste.SortKey = qint16(col0);
    m_liste.SortOrder = ordre;
    m_liste.Sorted = true;
    m_liste.sortBy(col0, ordre);
}
