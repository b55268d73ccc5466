/*
 * Writes the transfer text of a list's selected entries and reads it back into a list.
 * TexteTransfertEntrees writes the marker, a header of column names and the folder, and one line
 * per entry; LireTexteTransfert splits that text again. MappagePropose, LignesMappage,
 * LigneEchange, NumeroSource and MappageColonnes turn the two sets of column names into the rows
 * of a mapping dialog and back into a mapping. CollerTexteTransfert and DeposerTexteTransfert pass
 * ajouteEntrees their options and a picture-copying function from imagesDuTransfert; ajouteEntrees
 * applies the mapping to each line through ValeursMappees.
 */
#include "EntryTransfer.h"

#include "CelluleSure.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "TableFile.h"
#include "TextCodec.h"
#include "modLang.h"

namespace {

// Reading refuses any text whose first line is not exactly this.
const QString kMarqueur = QStringLiteral("[Korvalo]");

// A value as one field of a line: a TAB or a line break would split it.
template <class View>
void ajouteChamp(QString &out, View value)
{
    // Only the part just appended is scanned, so the tabs already in out that separate fields
    // stay; "a\tb" becomes "a b".
    const qsizetype from = out.size();
    out += value;
    for (qsizetype i = from; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == u'\t' || c == u'\r' || c == u'\n') out[i] = u' ';
    }
}

// The defaults are those of a drop: no keys, the selection kept, no field set aside, one copy.
struct Ajout
{
    bool cles = false;          // "k" + (count + 1) keys
    bool deselectionner = false;
    qsizetype reserve = 0;      // fields at the end of a line that are not cells (the picture name)
    int copies = 1;
};

// Adds the entries of the text in one change of the list. image(line fields) brings the first
// copy's picture and returns its name ("" for none).
int ajouteEntrees(KvlListModel *list, const TexteTransfert &texte, const QList<int> &mappage, const Ajout &a,
                  const std::function<QString(const QStringList &)> &image,
                  const QString &dossierImages)
{
    if (!list) return 0;
    const int copies = qMax(1, a.copies);
    const int before = list->count();
    // The expected count is capped at 16,777,216 so the product stays within int. Ten lines of
    // three copies announce 30.
    list->beginBulk(int(qMin<qsizetype>(texte.lignes.size() * copies, 1 << 24)));
    if (a.deselectionner) list->selectAll(false);
    for (const QString &ligne : texte.lignes) {
        const QStringList fields = ligne.split(u'\t');
        // Fields set aside at the end never reach the cells: with 5 fields and reserve 1, only
        // fields 1 to 4 can be mapped.
        const QStringList cells = ValeursMappees(fields, mappage, qMax<qsizetype>(0, fields.size() - a.reserve));
        for (int copy = 1; copy <= copies; ++copy) {
            QString key;
            if (a.cles) {
                // The key follows the count at each append, so successive entries get increasing
                // keys; a key already in use leaves the entry without one.
                key = QStringLiteral("k") + QString::number(list->count() + 1);
                if (list->findKey(key) != 0) key.clear();   // never two entries with one key
            }
            list->appendRaw(cells, key, QString(), KvlIcon::NoIco);
            // Entries are numbered from 1, so the entry just appended is at count.
            const int pos = list->count();
            if (copy == 1) {
                // Only the first copy calls image, so the user is asked about a picture at most
                // once per line.
                const QString tag = image ? image(fields) : QString();
                if (!tag.isEmpty()) {
                    list->setTag(pos, tag);
                    list->applyPictureRule(pos, dossierImages);
                }
                list->setSelected(pos, true);
            } else {
                // Each further copy takes the tag and small icon of the entry just before it,
                // which leads back to the line's first copy.
                list->setTag(pos, list->tag(pos - 1));
                list->setSmallIcon(pos, list->smallIcon(pos - 1));
            }
        }
    }
    // The sort is applied once, after every append and inside the bulk change.
    list->applySort();
    list->endBulk();
    return list->count() - before;
}

} // namespace

QString TexteTransfertEntrees(const KvlListModel &list, const QString &folder)
{
    const int columns = list.columnCount();
    QString out;
    out.reserve(64 + qsizetype(list.selectedCount()) * (columns * 12 + 16));
    out += kMarqueur;
    out += QLatin1String("\r\n");
    for (int c = 1; c <= columns; ++c) {
        ajouteChamp(out, QStringView(list.column(c).Text));
        out += u'\t';
    }
    // A list with no columns is written as one unnamed column, matching its entry lines, which
    // still carry a field 0 (qMax(1, columns) below).
    if (columns == 0) out += u'\t';
    ajouteChamp(out, QStringView(AjouteBackslash(folder)));
    out += QLatin1String("\r\n");
    // With nothing selected, the text is the marker and header alone.
    if (list.selectedCount() == 0) return out;
    for (int pos = 1; pos <= list.count(); ++pos) {
        if (!list.isSelected(pos)) continue;
        // Every column is written, a cell the entry lacks as empty.
        int written = 0;
        list.forEachCell(pos, [&](int col, auto value) {
            // Cells beyond the list's columns are not written, so each line keeps the header's
            // field count.
            if (col >= qMax(1, columns)) return;
            if (col > 0) out += u'\t';
            ajouteChamp(out, value);
            written = col + 1;
        });
        // Missing cells are padded out: with 3 columns and only the text cell written, two tabs
        // are added, then a tab and the picture name.
        for (int col = written; col < columns; ++col) out += u'\t';
        out += u'\t';
        ajouteChamp(out, QStringView(list.tag(pos)));
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList EntetesColonnes(const KvlListModel &list)
{
    QStringList names;
    names.reserve(list.columnCount());
    for (int c = 1; c <= list.columnCount(); ++c) names.append(list.column(c).Text);
    return names;
}

std::optional<TexteTransfert> LireTexteTransfert(const QString &text)
{
    QStringList lines = TextCodec::splitLines(text);
    if (lines.isEmpty() || lines.first() != kMarqueur) return std::nullopt;
    TexteTransfert t;
    if (lines.size() > 1) {
        QStringList header = lines.at(1).split(u'\t');
        // The folder is the header's last field; an empty one stays empty instead of becoming "/".
        const QString folder = header.takeLast();
        t.dossier = folder.isEmpty() ? QString() : AjouteBackslash(folder);
        // Whatever name the lent column came under, it is the source's lent column.
        for (const QString &name : std::as_const(header)) t.colonnes.append(ColonnePretee::TitreEntrant(name));
    }
    // The entry lines start on the third line; a text of two lines has none.
    if (lines.size() > 2) t.lignes = lines.mid(2);
    return t;
}

QString FormeNomColonne(const QString &name)
{
    // Decomposed, an accented letter is its plain letter followed by marks, which are left out.
    const QString nfd = name.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(nfd.size());
    for (const QChar c : nfd)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.toCaseFolded();
}

QList<int> MappagePropose(const QStringList &sources, const QStringList &destinations)
{
    // out is 1-based and 0 means no source. pris marks the sources used and attribuee the
    // destinations settled. The lent destination is settled even with no lent source, so it stays
    // 0 through the later passes.
    QList<int> out(destinations.size(), 0);
    QList<bool> pris(sources.size(), false);
    QList<bool> attribuee(destinations.size(), false);
    // The lent column: the last one headed exactly "Prêté", in each list.
    const qsizetype preteDest = destinations.lastIndexOf(NomColonnePrete());
    if (preteDest >= 0) {
        attribuee[preteDest] = true;
        const qsizetype preteSource = sources.lastIndexOf(NomColonnePrete());
        if (preteSource >= 0) {
            out[preteDest] = int(preteSource + 1);
            pris[preteSource] = true;
        }
    }
    const auto attribue = [&](qsizetype d, qsizetype s) {
        out[d] = int(s + 1);
        pris[s] = true;
        attribuee[d] = true;
    };
    // Each name's form is made once: a pasted text may name many columns.
    QStringList formes;
    formes.reserve(sources.size());
    // Example: sources [Titre, Auteur, Note] and destinations [Auteur, Titre, Année] give 2 and 1
    // by name, then 3 (Note) to Année as the one left over.
    for (const QString &name : sources) formes.append(FormeNomColonne(name));
    for (qsizetype d = 0; d < destinations.size(); ++d) {
        if (attribuee[d]) continue;
        const QString forme = FormeNomColonne(destinations.at(d));
        for (qsizetype s = 0; s < sources.size(); ++s) {
            if (!pris[s] && formes.at(s) == forme) {
                attribue(d, s);
                break;
            }
        }
    }
    // s only moves forward, since a source passed over here has already been taken.
    qsizetype s = 0;
    for (qsizetype d = 0; d < destinations.size(); ++d) {
        if (attribuee[d]) continue;
        while (s < sources.size() && pris[s]) ++s;
        // When the sources run out, the destinations still unassigned stay 0.
        if (s == sources.size()) break;
        attribue(d, s);
    }
    return out;
}

void GarderColonnePretee(QList<int> &mappage, const QStringList &sources, const QStringList &destinations)
{
    const qsizetype d = destinations.lastIndexOf(NomColonnePrete());
    // A mapping shorter than the lent destination's index is left as it is.
    if (d < 0 || d >= mappage.size()) return;
    const int s = mappage.at(d);
    // The source is kept only when it is the last "Prêté" of the sources. With sources [Prêté, X,
    // Prêté], a mapping of 1 is cleared and 3 is kept.
    if (s > 0 && sources.value(s - 1) == NomColonnePrete() && sources.lastIndexOf(NomColonnePrete()) == s - 1) return;
    mappage[d] = 0;
}

QList<LigneMappage> LignesMappage(const QStringList &sources, const QStringList &destinations)
{
    const QList<int> propose = MappagePropose(sources, destinations);
    // Source 2 named "Titre" is labelled "(2)Titre".
    const auto label = [](qsizetype n, const QString &name) { return u'(' + QString::number(n) + u')' + name; };
    QList<bool> pris(sources.size(), false);
    QList<LigneMappage> out;
    out.reserve(qMax(sources.size(), destinations.size()) + 1);
    const qsizetype pretee = destinations.lastIndexOf(NomColonnePrete());
    for (qsizetype d = 0; d < destinations.size(); ++d) {
        const int s = propose.at(d);
        // Sources used by a destination row are marked so that only the rest are listed as lost
        // rows, with fixe left false.
        if (s > 0) pris[s - 1] = true;
        out.append({s > 0 ? label(s, ColonnePretee::Affiche(sources.at(s - 1))) : Msg(74),
                    label(d + 1, ColonnePretee::Affiche(destinations.at(d))), d == pretee});
    }
    for (qsizetype s = 0; s < sources.size(); ++s)
        if (!pris[s]) out.append({label(s + 1, ColonnePretee::Affiche(sources.at(s))), Msg(75)});
    return out;
}

int LigneEchange(const QList<bool> &fixes, int ligne, bool versLeHaut)
{
    const int n = int(fixes.size());
    if (ligne < 1 || ligne > n || fixes.at(ligne - 1)) return 0;
    // The search walks away from the row and skips fixed rows. With fixes [false, true, false],
    // moving row 3 up passes fixed row 2 and gives row 1.
    for (int r = versLeHaut ? ligne - 1 : ligne + 1; r >= 1 && r <= n; r += versLeHaut ? -1 : 1)
        if (!fixes.at(r - 1)) return r;
    return 0;
}

void RespecterColonnePretee(QList<int> &mappage, const QStringList &sources, const QStringList &destinations)
{
    for (qsizetype d = 0; d < mappage.size() && d < destinations.size(); ++d) {
        const int s = mappage.at(d);
        // A source of 0 or out of range reads as an empty name, which lets EcritureEnBlocPermise
        // decide for it.
        const QString source = s >= 1 && s <= sources.size() ? sources.at(s - 1) : QString();
        // Only the last "Prêté" is the lent column; an earlier one is a plain column.
        const bool preteeIci = d == destinations.lastIndexOf(NomColonnePrete());
        if (preteeIci && s > 0 && !ColonnePretee::EcritureEnBlocPermise(NomColonnePrete(), source)) mappage[d] = 0;
    }
}

int NumeroSource(const QString &depart)
{
    const qsizetype close = depart.indexOf(u')');
    if (close < 0) return 0;
    bool ok = false;
    // "(12)Titre" has its ")" at 3, and mid(1, 2) gives "12". A ")" in first place gives an empty
    // text, which toInt rejects, so the result is 0.
    const int n = depart.mid(1, qMax<qsizetype>(0, close - 1)).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QList<int> MappageColonnes(const QStringList &departs, int destinations)
{
    QList<int> out;
    out.reserve(qMax(0, destinations));
    // Rows past the labels give 0; a negative count gives an empty mapping.
    for (int c = 0; c < destinations; ++c) out.append(c < departs.size() ? NumeroSource(departs.at(c)) : 0);
    return out;
}

QStringList ValeursMappees(const QStringList &fields, const QList<int> &mappage, qsizetype usable)
{
    QStringList out;
    out.reserve(mappage.size());
    // Capping usable at the field count keeps every index read within fields. Fields [a, b, pic]
    // with usable 2 and mapping [3, 1] give ["", a].
    usable = qMin(usable, fields.size());
    for (int source : mappage)
        out.append(source >= 1 && source <= usable ? CelluleSure(fields.at(source - 1)) : QString());
    return out;
}

namespace {

// The picture an added entry brings from the transfer's folder into `dest` (paste and drop alike).
std::function<QString(const QStringList &)> imagesDuTransfert(const QString &dest, const TexteTransfert &texte,
                                                              const ImagesCollage &images)
{
    // Text from anywhere can reach the clipboard or a drop: pictures come only from a category's
    // own working folder, never from any other file the user can read.
    const bool sourceSure = dest.size() > 1 && EstDossierDeTravail(texte.dossier);
    // The lambda captures by value, so it outlives the arguments. The picture name is the line's
    // last field, which exists because split always returns at least one field.
    return [dest, sourceSure, source = texte.dossier, images](const QStringList &fields) -> QString {
        const QString name = fields.last();
        // A destination of at most one character, a source folder that is not a working folder, or
        // a name with path parts brings no picture.
        if (name.isEmpty() || !sourceSure || !isBareFileName(name)) return QString();
        const AjoutImage r = CopieImage(dest, name, source + name, images.remplacer, images.renommer);
        // A picture that could not be brought keeps its name: the picture rule then shows it.
        return r.issue == AjoutImage::Renommee ? r.nom : name;
    };
}

} // namespace

int CollerTexteTransfert(KvlListModel *list, const QString &folder, const TexteTransfert &texte,
                         const QList<int> &mappage, int copies, const ImagesCollage &images)
{
    // With no folder, dest stays empty, so imagesDuTransfert brings no pictures.
    const QString dest = folder.isEmpty() ? QString() : AjouteBackslash(folder);
    const auto image = imagesDuTransfert(dest, texte, images);
    Ajout a;
    a.cles = true;
    a.deselectionner = true;
    // The last field of a pasted line is the picture name, so it is kept out of the cells.
    a.reserve = 1;
    a.copies = copies;
    return ajouteEntrees(list, texte, mappage, a, image, dest);
}

int DeposerTexteTransfert(KvlListModel *list, const TexteTransfert &texte, const QList<int> &mappage,
                          const QString &folder, const ImagesCollage &images)
{
    // Without a folder there is no picture function, so the dropped entries get no tag.
    if (folder.isEmpty()) return ajouteEntrees(list, texte, mappage, Ajout(), nullptr, QString());
    const QString dest = AjouteBackslash(folder);
    return ajouteEntrees(list, texte, mappage, Ajout(), imagesDuTransfert(dest, texte, images), dest);
}
