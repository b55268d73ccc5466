#include "ResultatsRecherche.h"

#include "CelluleSure.h"
#include "TableFile.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// A cell as the table line gives it.
template <class View>
QString champ(View cell)
{
    return CelluleSure(cell.toString());
}

// Whether the table line holds the cell as it is (nearly always: values are made safe where
// they enter a category).
template <class View>
bool commeEcrit(View cell)
{
    for (const auto ch : cell) {
        const char16_t c = QChar(ch).unicode();
        if (CaractereSur(c) != c) return false;
    }
    return true;
}

// Result rows made ready on worker threads: which entries' cells the line holds as they are
// (nearly all: those rows copy the entry's cells), the others' cells packed as the list keeps
// them (NUL between cells, one byte per character when each has one, else UTF-16) after the
// table's rule; each row's picture name, icon and entry number. The interface thread then only
// appends them, in list order.
class LignesPretes
{
public:
    struct Ligne
    {
        bool copie = true;    // the entry's first cells as they are
        bool large = false;   // else packed in UTF-16, or narrow
        size_t debut = 0;
        size_t taille = 0;
        int pos = 0;
        quint64 id = 0;   // the category entry's number
        QString tag;
        KvlIcon icone = KvlIcon::None;
    };

    // The rows of the entries at positions[first, last), the first `n` cells of each.
    void preparer(const KvlListModel &categorie, const std::vector<int> &positions, size_t first, size_t last,
                  int n, const QString &dossier)
    {
        m_lignes.clear();
        m_octets.clear();
        for (size_t i = first; i < last; ++i) {
            Ligne l;
            l.pos = positions[i];
            categorie.forEachCell(l.pos, [&](int col, auto cell) {
                if (l.copie && col < n) l.copie = commeEcrit(cell);
            });
            if (!l.copie) empaqueter(categorie, l, n);
            l.id = categorie.entryId(l.pos);
            l.tag = categorie.tag(l.pos);
            if (!commeEcrit(QStringView(l.tag))) l.tag = champ(QStringView(l.tag));
            l.icone = KvlListModel::pictureIcon(dossier, l.tag);
            m_lignes.push_back(std::move(l));
        }
    }

    const std::vector<Ligne> &lignes() const { return m_lignes; }
    QByteArrayView octets(const Ligne &l) const { return QByteArrayView(m_octets.data() + l.debut, qsizetype(l.taille)); }

private:
    void empaqueter(const KvlListModel &categorie, Ligne &l, int n)
    {
        m_texte.clear();
        bool etroit = true;
        categorie.forEachCell(l.pos, [&](int col, auto cell) {
            if (col >= n) return;
            if (col > 0) m_texte.push_back(u'\0');
            for (const QChar ch : champ(cell)) {
                const char16_t c = ch.unicode();
                etroit = etroit && KvlListModel::narrowByte(c) >= 0;
                m_texte.push_back(c);
            }
        });
        l.debut = m_octets.size();
        l.large = !etroit;
        if (etroit) {
            for (const char16_t c : m_texte) m_octets.push_back(char(KvlListModel::narrowByte(c)));
        } else {
            const char *d = reinterpret_cast<const char *>(m_texte.data());
            m_octets.insert(m_octets.end(), d, d + m_texte.size() * sizeof(char16_t));
        }
        l.taille = m_octets.size() - l.debut;
    }

    std::vector<Ligne> m_lignes;
    std::vector<char> m_octets;
    std::u16string m_texte;
};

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
    std::vector<int> positions;
    for (size_t i = 0; i < trouves.size(); ++i)
        if (trouves[i]) positions.push_back(int(i + 1));
    m_liste.beginBulk();
    m_liste.clearEntries();
    m_liste.beginBulk(int(positions.size()));   // room for the rows, which clearing took away
    m_entrees.clear();
    m_entrees.reserve(positions.size());
    // Rows are made ready in batches, each shared out among a few threads, while this thread
    // appends the batch before; a search finding most of a big list never holds all its rows twice.
    const size_t threads = Recherche::FilsPour(positions.size(), 5000);
    const size_t parLot = size_t(1024) * threads;
    std::vector<LignesPretes> pretes[2] = {std::vector<LignesPretes>(threads), std::vector<LignesPretes>(threads)};
    const auto preparer = [&](size_t lot, std::vector<LignesPretes> &dans, size_t t) {
        const size_t fin = std::min(positions.size(), lot + parLot);
        const size_t first = lot + (fin - lot) * t / threads, last = lot + (fin - lot) * (t + 1) / threads;
        dans[t].preparer(categorie, positions, first, last, n, dossier);
    };
    if (!positions.empty()) Recherche::Repartir(threads, [&](size_t t) { preparer(0, pretes[0], t); });
    // Rows come in list order and get their keys ("k" + their entry's position) in one pass after.
    for (size_t lot = 0, courant = 0; lot < positions.size(); lot += parLot, courant = 1 - courant) {
        std::vector<std::thread> suivants;
        if (lot + parLot < positions.size())
            for (size_t t = 0; t < threads; ++t)
                suivants.emplace_back([&, t] { preparer(lot + parLot, pretes[1 - courant], t); });
        for (const LignesPretes &p : pretes[courant]) {
            for (const LignesPretes::Ligne &l : p.lignes()) {
                if (l.copie) m_liste.appendCopy(categorie, l.pos, n, QString(), l.tag, l.icone);
                else m_liste.appendPacked(p.octets(l), l.large, QString(), l.tag, l.icone);
                if (m_entrees.empty()) m_premierId = m_liste.entryId(m_liste.count());
                m_entrees.push_back(l.id);
            }
        }
        for (std::thread &t : suivants) t.join();
    }
    m_liste.setRisingKeys(positions);
    m_liste.endBulk();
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
