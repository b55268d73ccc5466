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

    int count() const { return m_count; }
    // The folded cells of entry pos (1-based), separated by kSeparateur.
    std::string_view entree(int pos) const;
    // Cell col (0-based) of an entry's folded cells; empty when the entry holds fewer.
    static std::string_view cellule(std::string_view entree, int col);
    // Bytes the index holds.
    size_t octets() const;
    // Never in a folded text: control characters fold to spaces.
    static constexpr char kSeparateur = '\x1F';

private:
    struct Morceau
    {
        std::string texte;
        std::vector<quint32> debuts;     // where each entry's folded cells start in texte
        std::vector<quint32> longueurs;  // and their length (an entry folded again goes at the end)
        size_t perdus = 0;               // bytes of texte no entry reads any more
    };
    static void replier(const KvlListModel &liste, int pos, std::string &out);
    std::vector<Morceau> m_morceaux;
    int m_parMorceau = 1;
    int m_count = 0;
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
