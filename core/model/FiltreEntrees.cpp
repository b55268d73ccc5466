/*
 * Searches a list through a folded copy of its text. IndexReplie folds each entry's cells with
 * AjouterReplie, joins them with kSeparateur and stores them in large chunks; each entry has a Ref
 * giving its chunk, offset and length. Edits append the new text and count the old text as lost,
 * and they return false once more than half the text is lost. AnalyserFiltre turns the user's text
 * into terms tied to a column or to the whole entry. Filtrer matches the terms in parallel, and
 * affine tells whether one request implies another. GrouperColonne counts the distinct folded
 * values of one column.
 */
#include "FiltreEntrees.h"

#include "BlocOctets.h"
#include "KvlListModel.h"
#include "Parallele.h"
#include "Repli.h"

#include <QHash>
#include <cstring>
#include <limits>
#include <string.h>
#include <unordered_map>

// ---------------------------------------------------------------- index

void IndexReplie::replier(const KvlListModel &liste, int pos, std::string &out)
{
    // A separator goes before every cell but the first, so column c starts after the c-th
    // separator, which is what cellule counts on.
    liste.forEachCell(pos, [&out](int col, auto cellule) {
        if (col > 0) out.push_back(kSeparateur);
        AjouterReplie(cellule, out);
    });
}

std::shared_ptr<IndexReplie> IndexReplie::construire(const KvlListModel &liste)
{
    auto index = std::make_shared<IndexReplie>();
    const int n = liste.count();
    // Room for the entries a user adds: the first one does not move every reference.
    index->m_refs.reserve(size_t(n) + size_t(n) / 16 + 64);
    index->m_refs.resize(size_t(n));
    if (n == 0) return index;
    // Positions are 1-based and split evenly: with 1000 entries on 4 threads each chunk takes 250,
    // and chunk 1 covers 251 to 500.
    const size_t parts = threadsFor(size_t(n));
    const int parMorceau = qMax(1, int((size_t(n) + parts - 1) / parts));
    index->m_morceaux.resize(size_t((n + parMorceau - 1) / parMorceau));
    runParts(index->m_morceaux.size(), [&](size_t p) {
        std::string &m = index->m_morceaux[p];
        const int premier = int(p) * parMorceau + 1;
        const int dernier = qMin(n, premier + parMorceau - 1);
        // The folded text is about as long as the cells: room for all of it at once.
        size_t taille = 0;
        // Only every 64th entry is measured; multiplying by 64 estimates the whole chunk, with a
        // quarter of the sample and 4 KiB as slack.
        for (int pos = premier; pos <= dernier; pos += 64) {
            liste.forEachCell(pos, [&taille](int, auto cellule) { taille += size_t(cellule.size()) + 1; });
        }
        m.reserve(taille * 64 + taille / 4 + 4096);
        // Tens of mebibytes written once from the start: faulted in by huge pages where allowed.
        adviseHugePages(m.data(), m.capacity());
        for (int pos = premier; pos <= dernier; ++pos) {
            const size_t debut = m.size();
            replier(liste, pos, m);
            // Ref holds 32-bit values, so the offset and length within a chunk must each stay
            // under 4 GiB.
            index->m_refs[size_t(pos - 1)] = {quint32(p), quint32(debut), quint32(m.size() - debut)};
        }
    });
    // m_texte counts every byte ever stored, live or lost, and is the base of the half-dead test.
    for (const std::string &m : index->m_morceaux) index->m_texte += m.size();
    return index;
}

bool IndexReplie::ajouter(const KvlListModel &liste, int pos, Ref &ref)
{
    if (m_morceaux.empty()) m_morceaux.emplace_back();
    std::string texte;
    replier(liste, pos, texte);
    // An entry that would push the last chunk past the 32-bit offset range starts a new chunk
    // instead.
    if (m_morceaux.back().size() + texte.size() > std::numeric_limits<quint32>::max()) m_morceaux.emplace_back();
    std::string &m = m_morceaux.back();
    ref = {quint32(m_morceaux.size() - 1), quint32(m.size()), quint32(texte.size())};
    m += texte;
    m_texte += texte.size();
    // Once half the text is dead, a new index is cheaper.
    return m_perdus <= m_texte / 2;
}

bool IndexReplie::retoucher(const KvlListModel &liste, int pos)
{
    // The list must already hold the edit with the same entry count; a mismatch or a bad position
    // returns false without touching the index.
    if (pos < 1 || pos > count() || liste.count() != count()) return false;
    Ref &ref = m_refs[size_t(pos - 1)];
    m_perdus += ref.longueur;
    return ajouter(liste, pos, ref);
}

bool IndexReplie::inserer(const KvlListModel &liste, int premier, int dernier)
{
    const int n = dernier - premier + 1;
    if (n < 1 || premier < 1 || liste.count() != count() + n) return false;
    // Empty refs are made room for first and then filled in place. The list must already contain
    // the n new entries.
    m_refs.insert(m_refs.begin() + (premier - 1), size_t(n), Ref{0, 0, 0});
    for (int pos = premier; pos <= dernier; ++pos)
        if (!ajouter(liste, pos, m_refs[size_t(pos - 1)])) return false;
    return true;
}

bool IndexReplie::retirer(const KvlListModel &liste, int premier, int dernier)
{
    const int n = dernier - premier + 1;
    if (n < 1 || premier < 1 || dernier > count() || liste.count() != count() - n) return false;
    // The removed entries' text stays in its chunks, counted only as lost.
    for (int pos = premier; pos <= dernier; ++pos) m_perdus += m_refs[size_t(pos - 1)].longueur;
    m_refs.erase(m_refs.begin() + (premier - 1), m_refs.begin() + dernier);
    return m_perdus <= m_texte / 2;
}

std::string_view IndexReplie::cellule(std::string_view entree, int col)
{
    // Skips col separators: for cells ab, cd and ef, col 1 gives cd, and col 5 gives an empty
    // view.
    size_t debut = 0;
    for (int c = 0; c < col; ++c) {
        const size_t sep = entree.find(kSeparateur, debut);
        if (sep == std::string_view::npos) return {};
        debut = sep + 1;
    }
    const size_t fin = entree.find(kSeparateur, debut);
    return entree.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
}

size_t IndexReplie::octets() const
{
    // Capacity, not size, because the reserved room is memory held.
    size_t total = sizeof(*this) + m_refs.capacity() * sizeof(Ref);
    for (const std::string &m : m_morceaux) total += m.capacity();
    return total;
}

// ---------------------------------------------------------------- request

namespace {

bool contient(std::string_view botte, std::string_view aiguille)
{
    // An empty term matches any text.
    if (aiguille.empty()) return true;
    // An empty cell may have no bytes at all behind it: memmem is never handed a null pointer.
    if (botte.size() < aiguille.size()) return false;
    return ::memmem(botte.data(), botte.size(), aiguille.data(), aiguille.size()) != nullptr;
}

std::string replie(QStringView texte)
{
    std::string out;
    AjouterReplie(texte, out);
    return out;
}

} // namespace

bool RequeteFiltre::correspond(std::string_view entree) const
{
    for (const TermeFiltre &t : termes) {
        const std::string_view ou = t.colonne < 0 ? entree : IndexReplie::cellule(entree, t.colonne);
        // An Egal term needs the whole cell equal; any other kind needs the text somewhere in it.
        if (t.genre == TermeFiltre::Egal ? ou != t.texte : !contient(ou, t.texte)) return false;
    }
    return true;
}

// Each term of the broader request must be implied by some term here. An Egal term needs an
// identical one. A containing term needs a term whose text contains its own, in its column or in
// any column when the broad term looks everywhere: "dup" anywhere is covered by "dupont" in column
// 2.
bool RequeteFiltre::affine(const RequeteFiltre &large) const
{
    for (const TermeFiltre &l : large.termes) {
        bool couvert = false;
        for (const TermeFiltre &t : termes) {
            if (l.genre == TermeFiltre::Egal) {
                couvert = t.genre == TermeFiltre::Egal && t.colonne == l.colonne && t.texte == l.texte;
            } else {
                // A cell holding t's text holds l's too, when l looks in that cell.
                couvert = (l.colonne < 0 || t.colonne == l.colonne) && contient(t.texte, l.texte);
            }
            if (couvert) break;
        }
        if (!couvert) return false;
    }
    return true;
}

RequeteFiltre AnalyserFiltre(const QString &texte, const QStringList &colonnes, int colonnePretee, const QString &nomPretee)
{
    std::vector<std::string> noms;
    noms.reserve(size_t(colonnes.size()));
    // Names are folded like the request, so a column matches whatever its name folds to.
    for (const QString &nom : colonnes) noms.push_back(replie(nom.trimmed()));
    const std::string pretee = replie(nomPretee.trimmed());
    const auto colonneNommee = [&](QStringView nom) {
        const std::string r = replie(nom.trimmed());
        if (r.empty()) return -1;
        for (size_t c = 0; c < noms.size(); ++c)
            if (noms[c] == r) return int(c);
        // The lent column only answers to its name when no real column already has that name.
        if (colonnePretee >= 0 && r == pretee) return colonnePretee;
        return -1;
    };

    RequeteFiltre requete;
    const auto ajouter = [&](int colonne, QStringView mot) {
        TermeFiltre t;
        t.colonne = colonne;
        t.texte = replie(mot);
        // A word that folds to nothing adds no term, and an identical term is not added twice.
        if (t.texte.empty()) return;
        if (std::find(requete.termes.begin(), requete.termes.end(), t) == requete.termes.end())
            requete.termes.push_back(std::move(t));
    };
    const qsizetype n = texte.size();
    qsizetype i = 0;
    // A quoted text from i (on the quote) to its closing quote or the end; i goes past it.
    const auto entreGuillemets = [&] {
        const qsizetype debut = i + 1;
        // An unclosed quote runs to the end of the text.
        qsizetype fin = texte.indexOf(u'"', debut);
        if (fin < 0) fin = n;
        i = qMin(n, fin + 1);
        return QStringView(texte).sliced(debut, fin - debut);
    };
    while (i < n) {
        if (texte[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype debut = i;
        QStringView nom;
        if (texte[i] == u'"') {
            const QStringView phrase = entreGuillemets();
            // "Date de sortie":2001 names a column whose name holds spaces.
            if (i < n && texte[i] == u':' && colonneNommee(phrase) >= 0) {
                nom = phrase;
            } else {
                ajouter(-1, phrase);
                continue;
            }
        } else {
            while (i < n && !texte[i].isSpace() && texte[i] != u':' && texte[i] != u'"') ++i;
            nom = QStringView(texte).sliced(debut, i - debut);
        }
        // In annee:2001 the word before the colon is looked up as a column name; in 12:30 it is
        // not one, so the whole word is searched.
        const int colonne = i < n && texte[i] == u':' ? colonneNommee(nom) : -1;
        if (colonne >= 0) {
            ++i;   // the colon
            if (i < n && texte[i] == u'"') {
                ajouter(colonne, entreGuillemets());
            } else {
                const qsizetype mot = i;
                while (i < n && !texte[i].isSpace()) ++i;
                ajouter(colonne, QStringView(texte).sliced(mot, i - mot));
            }
            continue;
        }
        // Not a column's name: the whole word, colon and all ("12:30").
        while (i < n && !texte[i].isSpace()) ++i;
        ajouter(-1, QStringView(texte).sliced(debut, i - debut));
    }
    return requete;
}

// ---------------------------------------------------------------- run

std::optional<std::vector<int>> Filtrer(const IndexReplie &index, const RequeteFiltre &requete, const std::vector<int> *base,
                                        const std::atomic<quint64> *arret, quint64 generation)
{
    // With base, only the positions of an earlier result are tested, in their order; without it,
    // every entry from 1 to count is tested.
    const size_t n = base ? base->size() : size_t(index.count());
    const size_t parts = threadsFor(n);
    const size_t parPart = (n + parts - 1) / qMax<size_t>(parts, 1);
    std::vector<std::vector<int>> trouves(parts);
    std::atomic<bool> arrete{false};
    runParts(parts, [&](size_t p) {
        std::vector<int> &out = trouves[p];
        const size_t debut = p * parPart, fin = qMin(n, debut + parPart);
        for (size_t k = debut; k < fin; ++k) {
            // Every 1024 entries each part checks whether another part has stopped or the
            // generation has moved on; one stop ends all of the parts.
            if ((k & 1023) == 0 && arret && (arrete.load(std::memory_order_relaxed) || arret->load() != generation)) {
                arrete = true;
                return;
            }
            const int pos = base ? (*base)[k] : int(k) + 1;
            if (requete.correspond(index.entree(pos))) out.push_back(pos);
        }
    });
    // A stopped run gives no partial result.
    if (arrete) return std::nullopt;
    std::vector<int> tout;
    size_t total = 0;
    for (const auto &t : trouves) total += t.size();
    tout.reserve(total);
    // Parts are joined in order, so the result keeps the order of base, or ascending positions
    // when there is no base.
    for (const auto &t : trouves) tout.insert(tout.end(), t.begin(), t.end());
    return tout;
}

// ---------------------------------------------------------------- groups

std::vector<GroupeValeurs> GrouperColonne(const KvlListModel &liste, int col, const IndexReplie *index)
{
    struct Compte
    {
        int nombre = 0;
        int premier = 0;
    };
    using Table = std::unordered_map<std::string_view, Compte>;
    const size_t n = size_t(liste.count());
    const size_t parts = threadsFor(n);
    const size_t parPart = (n + parts - 1) / qMax<size_t>(parts, 1);
    // Table keys are views into the index or into replis, which both outlive the tables.
    std::vector<Table> tables(parts);
    // Without an index, each part folds the column's cells alone, end to end.
    std::vector<std::string> replis(index ? 0 : parts);
    runParts(parts, [&](size_t p) {
        Table &t = tables[p];
        const size_t debut = p * parPart, fin = qMin(n, debut + parPart);
        if (index) {
            for (size_t k = debut; k < fin; ++k) {
                const int pos = int(k) + 1;
                Compte &c = t[IndexReplie::cellule(index->entree(pos), col)];
                if (c.nombre++ == 0) c.premier = pos;
            }
            return;
        }
        std::string &texte = replis[p];
        std::vector<quint32> bornes;
        bornes.reserve(fin - debut + 1);
        for (size_t k = debut; k < fin; ++k) {
            // Only offsets are kept while folding, because appending to texte may move its bytes;
            // the views are made once it is complete.
            bornes.push_back(quint32(texte.size()));
            liste.forEachCell(int(k) + 1, [&texte, col](int c, auto cellule) {
                if (c == col) AjouterReplie(cellule, texte);
            });
        }
        bornes.push_back(quint32(texte.size()));
        for (size_t k = debut; k < fin; ++k) {
            const size_t i = k - debut;
            Compte &c = t[std::string_view(texte.data() + bornes[i], bornes[i + 1] - bornes[i])];
            if (c.nombre++ == 0) c.premier = int(k) + 1;
        }
    });
    // The parts in order, so each value keeps the first entry that holds it.
    Table tout = std::move(tables.front());
    for (size_t p = 1; p < tables.size(); ++p) {
        for (const auto &[valeur, c] : tables[p]) {
            auto [it, nouveau] = tout.try_emplace(valeur, c);
            if (!nouveau) it->second.nombre += c.nombre;
        }
        // Each merged table is freed at once; its keys still point into the index or replis.
        Table().swap(tables[p]);
    }
    std::vector<GroupeValeurs> groupes;
    groupes.reserve(tout.size());
    QStringList valeurs;
    valeurs.reserve(qsizetype(tout.size()));
    QHash<QString, int> rang;
    rang.reserve(qsizetype(tout.size()));
    for (const auto &[valeur, c] : tout) {
        GroupeValeurs g;
        // Entries whose cells fold alike share one group, shown with the first such entry's
        // unfolded text.
        g.valeur = liste.cell(c.premier, col);
        g.repli = std::string(valeur);
        g.nombre = c.nombre;
        rang.insert(g.valeur, int(groupes.size()));
        valeurs.append(g.valeur);
        groupes.push_back(std::move(g));
    }
    // Values are sorted with the list's own text order, and rang maps each value back to its group
    // to rebuild the groups in that order.
    KvlListModel::sortTexts(valeurs);
    std::vector<GroupeValeurs> tries;
    tries.reserve(groupes.size());
    for (const QString &v : std::as_const(valeurs)) tries.push_back(std::move(groupes[size_t(rang.value(v))]));
    return tries;
}
