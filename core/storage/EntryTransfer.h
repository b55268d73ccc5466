#pragma once
// The transfer text of entries: what a copy puts on the clipboard and a drag carries, and how a
// paste or a drop reads it back into a category through the user's column mapping.
//
//   [Korvalo]
//   <column 1> TAB … <column N> TAB <source working folder>
//   <text> TAB <sub-item 1> … TAB <sub-item N-1> TAB <picture name>     (one line per entry)
//
// Lines end with CR LF, the last one included. A TAB or a line break inside a value is written
// as a space, so that the text always splits back into the same fields. Reading accepts LF alone
// too, and a last line without a line break.
#include "CopieImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KvlListModel;

// The transfer text of the selected entries of list (in list order); folder is the category's
// working folder, written with a trailing "/". The header line names every column, even with no
// entry selected.
QString TexteTransfertEntrees(const KvlListModel &list, const QString &folder);

// The header texts of the list's columns, in order: the destination columns of a mapping.
QStringList EntetesColonnes(const KvlListModel &list);

struct TexteTransfert
{
    QStringList colonnes;   // the source column names
    QString dossier;        // the source working folder, ending with "/" ("" when the text names none)
    QStringList lignes;     // the entry lines, not yet split
};
// The parts of a transfer text; nothing when its first line is not exactly "[Korvalo]".
std::optional<TexteTransfert> LireTexteTransfert(const QString &text);

// A column name without its accents, case-folded: two names read alike, letter case and accents
// aside ("annee" = "Année", "TITRE" = "Titre"), when their forms are equal.
QString FormeNomColonne(const QString &name);

// The mapping proposed for these columns: the source number (1-based) of each destination column,
// 0 for none. The lent column "Prêté" takes the source's lent column, or nothing when the source
// has none, so that a paste never makes an entry look lent; the other columns take first a source
// column of the same name (FormeNomColonne), then the remaining source columns in their order.
QList<int> MappagePropose(const QStringList &sources, const QStringList &destinations);

// The lent column "Prêté" of the destinations takes nothing but the source's lent column: any
// other source the mapping put against it is dropped (an entry must not look lent by chance).
void GarderColonnePretee(QList<int> &mappage, const QStringList &sources, const QStringList &destinations);

// One row of the column-mapping dialog: the source label ("Départ") and the destination label
// ("Arrivée"). A source label is "(s)" + source s, or msg74 "<vide>" for no source; the rows hold
// the proposed mapping (MappagePropose), then the sources left over, against msg75 "<perdu>".
// Destination row r reads "(r)" + destination r.
// Labels show the columns as users read them (the lent column under its language's name). The
// row of the destination's lent column is fixed: its source stays the proposed one.
struct LigneMappage
{
    QString depart;
    QString arrivee;
    bool fixe = false;
};
QList<LigneMappage> LignesMappage(const QStringList &sources, const QStringList &destinations);
// The row whose source label the selected row's swaps with when the user moves it up or down
// (1-based; 0: none): the next row that is not fixed, never from a fixed row.
int LigneEchange(const QList<bool> &fixes, int ligne, bool versLeHaut);
// The mapping as the user left it, kept to the lent column's rule: a destination lent column
// takes only a source lent column (ColonnePretee::EcritureEnBlocPermise), else nothing.
void RespecterColonnePretee(QList<int> &mappage, const QStringList &sources, const QStringList &destinations);
// The source number a "Départ" label names: the number between its first character and its first
// ")"; 0 when it holds no ")" (the empty source) or no number.
int NumeroSource(const QString &depart);
// The source number of each destination column 1 to destinations, read from the "Départ" labels
// of the rows in their final order (a missing row gives 0).
QList<int> MappageColonnes(const QStringList &departs, int destinations);
// The destination cells of one entry line's fields: source number s gives field s - 1, when it is
// one of the first `usable` fields; anything else gives "". Values take the table file's form.
QStringList ValeursMappees(const QStringList &fields, const QList<int> &mappage, qsizetype usable);

// How a paste brings the pictures of its entries.
struct ImagesCollage
{
    DemandeRemplacement remplacer;       // the replace question (a picture of that name exists)
    std::function<bool()> renommer;      // then: take a new name "0" + name, "1" + name…?
};

// A paste: adds the entries of the text to list, whose working folder is folder, each `copies`
// times (at least once), after clearing the selection. Each first copy is keyed "k" + (count + 1)
// (no key when another entry bears that one), selected, and brings its picture from the source
// folder; further copies follow it, unselected, with the same cells and picture name. A picture is
// taken only when its name is a bare file name and the source folder is a working folder of this
// program; otherwise the entry has none. The small icon follows the picture rule once the picture
// is in place. A sorted list puts the new entries in their places. Returns the entries added.
int CollerTexteTransfert(KvlListModel *list, const QString &folder, const TexteTransfert &texte,
                         const QList<int> &mappage, int copies, const ImagesCollage &images);
// A drop: adds the entries without key, selected, the entries already selected staying so. With
// the list's working folder, each entry brings its picture as a paste does (the same questions);
// without it, none ("noico"). Returns the entries added.
int DeposerTexteTransfert(KvlListModel *list, const TexteTransfert &texte, const QList<int> &mappage,
                          const QString &folder = QString(), const ImagesCollage &images = {});
