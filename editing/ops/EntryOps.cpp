/*
 * Applies the editor's answers to the list model. The multi-entry edit and the new entry both read
 * values by column index through valeur and hand the pre-recorded texts to appliquerTextesPre. The
 * add path renumbers keys and turns sorting off before inserting, so the new entry's position
 * yields a free key. It also builds the viewer's text for one entry and parses the batch-copy
 * count.
 */
#include "EntryOps.h"
#include "ColonnePretee.h"

#include "KvlClass.h"

#include <QLocale>
#include <cmath>

namespace EntryOps {

namespace {

QString valeur(const QStringList &l, int i)
{
    // A column beyond the typed values reads as empty, which the multi-edit skips and the add
    // stores as an empty cell.
    return i < l.size() ? l[i] : QString();
}

// Each column takes its editor row's pre-recorded texts; true when one changed.
bool appliquerTextesPre(KvlListModel &lv, const QStringList &textesPre)
{
    bool change = false;
    // Stops at the shorter of columns and rows: extra rows are ignored, and columns without a row
    // keep their texts.
    for (int j = 1; j <= lv.columnCount() && j <= textesPre.size(); ++j) {
        if (lv.column(j).Tag == textesPre[j - 1]) continue;
        lv.setColumnTag(j, textesPre[j - 1]);
        change = true;
    }
    return change;
}

} // namespace

bool AppliquerEditionMultiple(KvlListModel &lv, const QString &folder, const Saisie &saisie)
{
    bool change = false;
    const int cols = lv.columnCount();
    const bool avecImage = !saisie.image.isEmpty();
    // One existence check serves every selected entry, since they all get the same picture.
    const KvlIcon icone = avecImage ? KvlListModel::pictureIcon(folder, saisie.image) : KvlIcon::None;
    const int n = lv.count();
    for (int i = 1, vus = 0; i <= n && vus < lv.selectedCount(); ++i) {
        if (!lv.isSelected(i)) continue;
        ++vus;
        for (int j = 0; j < cols; ++j) {
            const QString v = valeur(saisie.valeurs, j);
            if (v.isEmpty() || lv.cell(i, j) == v) continue;
            lv.setCell(i, j, v);
            change = true;
        }
        // An equal tag with a different icon still updates, so the icon follows the check just
        // made.
        if (avecImage && (lv.tag(i) != saisie.image || lv.smallIcon(i) != icone)) {
            lv.setTag(i, saisie.image);
            lv.setSmallIcon(i, icone);
            change = true;
        }
    }
    if (appliquerTextesPre(lv, saisie.textesPre)) change = true;
    return change;
}

bool ToutesValeursVides(const QStringList &valeurs)
{
    for (const QString &v : valeurs)
        if (!v.isEmpty()) return false;
    return true;
}

int AjouterEntreeListe(KvlListModel &lv, const QString &folder, const Saisie &saisie)
{
    RenumeroterCles(&lv);
    lv.setSorted(false);   // the header's sort marks stay; the new entry goes to the end
    const int pos = lv.addEntry(0, QString(), valeur(saisie.valeurs, 0), KvlIcon::NoIco);
    // After the renumbering no entry bears this key; should one still (a renumbering step that
    // could not be made), the new entry stays without key rather than failing.
    lv.trySetKey(pos, QStringLiteral("k") + QString::number(pos));
    QStringList cells;
    for (int j = 0; j < lv.columnCount(); ++j) cells.append(valeur(saisie.valeurs, j));
    // With no columns, setCells is skipped and the entry keeps only the text given to addEntry.
    if (!cells.isEmpty()) lv.setCells(pos, cells);
    lv.setTag(pos, saisie.image);
    lv.setSmallIcon(pos, KvlListModel::pictureIcon(folder, saisie.image));
    SelectionnerSeule(lv, pos);
    appliquerTextesPre(lv, saisie.textesPre);
    return pos;
}

void DeselectAllItems(KvlListModel *lv)
{
    if (lv) lv->selectAll(false);
}

void SelectionnerSeule(KvlListModel &lv, int pos)
{
    DeselectAllItems(&lv);
    if (pos < 1 || pos > lv.count()) return;
    lv.setSelected(pos, true);
    lv.setCurrent(pos);
    lv.ensureVisible(pos);
}

VueEntree ComposerVue(const KvlListModel &lv, int index, const QString &folder)
{
    VueEntree v;
    const int n = lv.count();
    // The caption is built even for an index out of range, e.g. "(0 / 5)", with everything else
    // empty and both directions off.
    v.caption = QStringLiteral("(%1 / %2)").arg(index).arg(n);
    if (index < 1 || index > n) return v;
    v.titre = lv.text(index);
    // Column 1 is the title, so the text starts at column 2; cell takes a 0-based column, hence c
    // - 1.
    for (int c = 2; c <= lv.columnCount(); ++c)
        v.texte += u'<' + ColonnePretee::Affiche(lv.column(c).Text) + QStringLiteral(">\r\n") + lv.cell(index, c - 1) + QStringLiteral("\r\n\r\n");
    const QString tag = lv.tag(index);
    if (KvlListModel::pictureIcon(folder, tag) == KvlIcon::Ico) v.image = folder + tag;
    v.versLeDebut = index > 1;
    v.versLaFin = index < n;
    return v;
}

int LireNbCopies(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double x = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(x)) return 0;
    double r = std::round(x);   // halves away from zero: bring them back to the even neighbour
    // For 2.5, round gives 3; the fraction is exactly one half and 3 is odd, so r becomes 2. For
    // -2.5, round gives -3, then -2, which the range check below turns into 0.
    if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= std::copysign(1.0, x);
    return r >= 1 && r <= 32767 ? int(r) : 0;
}

} // namespace EntryOps
