#pragma once
// Entry operations of a category without widgets: what the editor's answers do to the list when
// several entries are edited at once or one is added, what the viewer shows of an entry, and the
// batch-copy count. The windows collect the answers and call these.
#include <QString>
#include <QStringList>

class KvlListModel;

namespace EntryOps {

// What the editor collected, one row per column in column order: the value typed, the column's
// pre-recorded texts (joined by "|") and the picture name chosen (empty: none chosen).
struct Saisie
{
    QStringList valeurs;
    QStringList textesPre;
    QString image;
};

// Several selected entries edited at once: in every selected entry, each non-empty value replaces
// the entry's cell of that column (an empty value never overwrites); a picture name, when given,
// becomes every selected entry's picture with the icon of one existence check in `folder` (a
// picture is set on all, never removed); each column takes its row's pre-recorded texts. The
// selection stays. Returns true when anything changed: the caller then sets IlFautSauver, and
// never clears it from this result.
bool AppliquerEditionMultiple(KvlListModel &lv, const QString &folder, const Saisie &saisie);

// True when no value was typed (adding such an entry is refused with msg65).
bool ToutesValeursVides(const QStringList &valeurs);

// Adds the entry: keys renumbered first (so every key is "k" + its position), automatic sorting
// off, the new entry at the end with key "k" + its position, its picture and icon, the only one
// selected and the current one, scrolled into view; each column takes its row's pre-recorded
// texts. Returns the new entry's position.
int AjouterEntreeListe(KvlListModel &lv, const QString &folder, const Saisie &saisie);

// Clears the selected state of every entry.
void DeselectAllItems(KvlListModel *lv);
// Leaves the entry at pos the only one selected, the current one, scrolled into view; with a pos
// that names no entry, nothing is selected.
void SelectionnerSeule(KvlListModel &lv, int pos);

// What the viewer shows of entry `index` (1..count).
struct VueEntree
{
    QString caption;   // "(index / count)"
    QString titre;     // the first column
    QString texte;     // "<name>" CR LF value CR LF CR LF for each further column
    QString image;     // full path of the picture file, empty when none or missing
    bool versLeDebut = false;   // first / previous enabled
    bool versLaFin = false;     // next / last enabled
};
VueEntree ComposerVue(const KvlListModel &lv, int index, const QString &folder);

// The batch-copy count typed by the user: blanks around it ignored, "," or "." as the decimal
// mark, a fraction rounded half to even. Anything that is not then a whole number from 1 to
// 32767 (negative, zero, letters, empty, too large) gives 0: nothing to paste.
int LireNbCopies(const QString &text);

} // namespace EntryOps
