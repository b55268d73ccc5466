#pragma once
// The filter of a category's list and its groups, without widgets. The window types words;
// AnalyserFiltre makes them a request; Filtrer finds the entries that match it in an index of
// the entries' folded texts (IndexReplie), made once on every core and read by every run until
// the list changes; GrouperColonne counts the distinct values of a column, in that index or in
// the column alone.
//
// The rules: an entry matches when it holds every word, in any of its cells, case and accents
// aside (ReplierTexte); "column:word" looks for the word in that column alone (the column named
// case and accents aside; the lent column also under the name the language gives it); a quoted
// text is looked for as a whole, spaces included; a group chosen in the groups panel keeps the
// entries whose cell of its column is that value, case and accents aside.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KvlListModel;

class IndexReplie
{
public:
    // The folded cells of every entry of the list, read on every core.
    static std::shared_ptr<IndexReplie> construire(const KvlListModel &liste);
    // Folds entry pos again after its cells changed; false when the index cannot take it (it
    // must then be built again).
    bool retoucher(const KvlListModel &liste, int pos);
    // Follows entries first..last (1-based, as the list now numbers them) inserted into the list,
    // or taken out of it: only those entries are folded or forgotten. False when the index does
    // not match the list that changed, or would hold more dead text than live (build it again).
    bool inserer(const KvlListModel &liste, int premier, int dernier);
    bool retirer(const KvlListModel &liste, int premier, int dernier);

    int count() const { return int(m_refs.size()); }
    // The folded cells of entry pos (1-based), separated by kSeparateur.
    std::string_view entree(int pos) const
    {
        const Ref &r = m_refs[size_t(pos - 1)];
        return std::string_view(m_morceaux[r.morceau].data() + r.debut, r.longueur);
    }
    // Cell col (0-based) of an entry's folded cells; empty when the entry holds fewer.
    static std::string_view cellule(std::string_view entree, int col);
    // Bytes the index holds.
    size_t octets() const;
    // Never in a folded text: control characters fold to spaces.
    static constexpr char kSeparateur = '\x1F';

private:
    // Where an entry's folded cells lie, in list order.
    struct Ref
    {
        quint32 morceau;
        quint32 debut;
        quint32 longueur;
    };
    static void replier(const KvlListModel &liste, int pos, std::string &out);
    // Folds entry pos at the end of the last piece; false when the index is better built again.
    bool ajouter(const KvlListModel &liste, int pos, Ref &ref);
    // Folded texts, one piece per core at the start; an entry folded later goes at the end of
    // the last piece, and its old text stays where it lies, unread.
    std::vector<std::string> m_morceaux;
    std::vector<Ref> m_refs;
    size_t m_texte = 0, m_perdus = 0;   // bytes of every piece, and of those no entry reads
};

struct TermeFiltre
{
    enum Genre { Contient, Egal };
    Genre genre = Contient;
    int colonne = -1;     // 0-based; -1: any column
    std::string texte;    // folded, UTF-8
    bool operator==(const TermeFiltre &) const = default;
};

struct RequeteFiltre
{
    std::vector<TermeFiltre> termes;

    bool vide() const { return termes.empty(); }
    bool operator==(const RequeteFiltre &) const = default;
    // Whether every entry that matches this request also matches `large`: a run may then look
    // only at the entries large found.
    bool affine(const RequeteFiltre &large) const;
    bool correspond(std::string_view entree) const;
};

// The request the typed text makes. colonnes: the columns' names in order; colonnePretee: the
// lent column (0-based, -1 for none), also known by nomPretee.
RequeteFiltre AnalyserFiltre(const QString &texte, const QStringList &colonnes, int colonnePretee = -1,
                             const QString &nomPretee = QString());

// The positions (1-based, rising) of the index's entries that match, looked for among base's
// (rising positions) when given. Shared out among the cores. Gives nothing when arret (read
// now and then) no longer holds the value `generation`: a newer run has made this one useless.
std::optional<std::vector<int>> Filtrer(const IndexReplie &index, const RequeteFiltre &requete,
                                        const std::vector<int> *base = nullptr,
                                        const std::atomic<quint64> *arret = nullptr, quint64 generation = 0);

// A distinct value of a column: as the first entry holding it shows it, its folded form, and how
// many entries hold it.
struct GroupeValeurs
{
    QString valeur;
    std::string repli;
    int nombre = 0;
};
// The distinct values of column col (0-based) in the list's sort order, read from the index
// when one is ready for the list as it is, else from the column's cells alone.
std::vector<GroupeValeurs> GrouperColonne(const KvlListModel &liste, int col, const IndexReplie *index = nullptr);
