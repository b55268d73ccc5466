/*
 * Hands a table to the host's category through by-name get, put and call on its list view.
 * titres() finds the column headers and list items, adds a column per title and notes how many
 * entries the category already held. Rows then wait in m_enAttente and go a thousand at a time
 * through AddRows, or one entry at a time when the host lacks that member; packed rows go straight
 * through AddPackedRows where the host has it. The first refusal is kept in m_erreur, and the
 * hand-over calls then answer false without touching the host.
 */
#include "RemiseCategorie.h"
#include "TexteTableaux.h"
#include "PluginInterface.h"

#include "CelluleSure.h"

#include <QMetaMethod>

#include <limits>

using namespace KvlByName;

namespace {

// Rows held before they are handed over in one call.
constexpr qsizetype TailleLot = 1000;

} // namespace

// Walks every method the meta-object knows, inherited ones included, and compares names only, so
// any overload matches; a null object answers false.
bool ALaMethode(QObject *o, const char *nom)
{
    if (!o) return false;
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i)
        if (mo->method(i).name() == nom) return true;
    return false;
}

RemiseCategorie::RemiseCategorie(QObject *kvl) : m_kvl(kvl) {}

RemiseCategorie::~RemiseCategorie()
{
    // envoyer() builds lists and may throw when memory runs out, and an exception must not leave a
    // destructor.
    try {
        envoyer();
    } catch (...) {
        // Memory ran out: the rows held are lost, the import has said so.
    }
}

bool RemiseCategorie::refus(const QString &quoi, const QString &pourquoi)
{
    // Only the first refusal is kept, so the cause shown is the one that stopped the table; e.g.
    // quoi "la colonne « A » est refusée" with pourquoi "x" gives "la colonne « A » est refusée :
    // x".
    if (m_erreur.isEmpty()) m_erreur = pourquoi.isEmpty() ? quoi : quoi + QStringLiteral(" : ") + pourquoi;
    return false;
}

bool RemiseCategorie::titres(const QStringList &titres)
{
    if (!m_erreur.isEmpty()) return false;
    QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
    m_colonnes = object(get(lv, QStringLiteral("ColumnHeaders")));
    m_items = object(get(lv, QStringLiteral("ListItems")));
    if (!m_colonnes || !m_items) return refus(TexteTableaux("texte02", QStringLiteral("la catégorie n'a pas de liste")), QString());
    // Both members are probed once per table, and the rest of the hand-over follows these flags.
    m_parLots = ALaMethode(m_items, "AddRows");
    m_emballes = ALaMethode(m_items, "AddPackedRows");
    // The entries already in the category: rows handed are counted from here, so cellule() and
    // refusDansLot() can find them in the host's list.
    m_base = get(m_kvl, QStringLiteral("ItemsCount")).value.toLongLong();
    for (const QString &t : titres)
        if (!colonne(t)) return false;
    return true;
}

bool RemiseCategorie::colonne(const QString &titre)
{
    // Rows held go in first, so the new column comes after every row handed so far, its cells
    // empty as the interface says.
    if (!envoyer()) return false;
    if (!m_colonnes) return refus(TexteTableaux("texte02", QStringLiteral("la catégorie n'a pas de liste")), QString());
    const Result r = call(m_colonnes, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(titre)});
    return r ? true : refus(TexteTableaux("texte03", QStringLiteral("la colonne « %1 » est refusée")).arg(titre), r.error);
}

bool RemiseCategorie::ligne(const QStringList &valeurs) { return ligneImage(valeurs, QString()); }

bool RemiseCategorie::ligneImage(const QStringList &valeurs, const QString &image)
{
    if (!m_erreur.isEmpty()) return false;
    if (!m_parLots) return ligneParLigne(valeurs, image);
    // Shared, not copied, unless a value has to change.
    QStringList sures = valeurs;
    for (qsizetype j = 0; j < sures.size(); ++j) {
        QString sure = CelluleSure(sures.at(j));
        // Only a value that CelluleSure gave back as different data is written back, so an
        // unchanged row stays shared with the caller's list.
        if (!sure.isSharedWith(sures.at(j))) sures[j] = std::move(sure);
    }
    if (!image.isEmpty()) {
        // m_images is padded with empty names up to this row's index, so picture i belongs to row
        // i; e.g. with 3 rows held and none pictured it grows to 3 empties and the picture lands
        // at index 3.
        m_images.resize(m_enAttente.size());
        m_images.append(image);
    }
    m_enAttente.append(std::move(sures));
    // Short-circuit: envoyer() runs only once the batch reaches TailleLot (1000) rows.
    return m_enAttente.size() < TailleLot || envoyer();
}

bool RemiseCategorie::envoyer()
{
    // With nothing held this answers true unless a refusal is kept; after a refusal it answers
    // false and the held rows are never sent.
    if (m_enAttente.isEmpty() || !m_erreur.isEmpty()) return m_erreur.isEmpty();
    QList<QStringList> lot;
    QStringList images;
    // Swapping empties the held rows before the call, so a batch is never sent twice, even when it
    // is refused.
    lot.swap(m_enAttente);
    images.swap(m_images);
    if (m_parLots) {
        const Result r = call(m_items, QStringLiteral("AddRows"), {QVariant::fromValue(lot), images});
        if (r) {
            m_entrees += lot.size();
            return true;
        }
        // The lambda gives the first value of row i, which names the refused entry.
        return refusDansLot(lot.size(), [&](qsizetype i) { return lot.at(i).value(0); }, r.error);
    }
    // Rows held while m_parLots was still true go one by one; images.value(i) gives "" past the
    // list's end, for rows without a picture.
    for (qsizetype i = 0; i < lot.size(); ++i)
        if (!ligneParLigne(lot.at(i), images.value(i))) return false;
    return true;
}

bool RemiseCategorie::refusDansLot(qsizetype rangs, const std::function<QString(qsizetype)> &premiere,
                                   const QString &pourquoi)
{
    // The rows before the refused one are in.
    const qint64 dans = get(m_kvl, QStringLiteral("ItemsCount")).value.toLongLong() - m_base - m_entrees;
    // The host's count, less m_base and the earlier entries, tells how many of this batch went in;
    // it is capped at rangs - 1 because the refused row did not. E.g. base 10, 2000 entered, host
    // now at 2507, rangs 1000: dans is 497, pris is 497, and row 497 is named.
    const qsizetype pris = qBound<qsizetype>(0, dans, rangs - 1);
    m_entrees += pris;
    return refus(TexteTableaux("texte04", QStringLiteral("l'entrée « %1 » est refusée")).arg(premiere(pris)), pourquoi);
}

bool RemiseCategorie::lignes(const LotEmballe &lot)
{
    if (!m_erreur.isEmpty()) return false;
    // Without AddPackedRows the base class hands the rows over one by one through ligne() or
    // ligneImage().
    if (!m_emballes) return TableSink::lignes(lot);
    if (lot.vide()) return true;
    // Rows held from ligne() go in first, so the order of rows is kept.
    if (!envoyer()) return false;
    const Result r = call(m_items, QStringLiteral("AddPackedRows"), {lot.octetsBruts(), lot.rangsBruts(), lot.images()});
    if (r) {
        m_entrees += lot.nombre();
        return true;
    }
    return refusDansLot(lot.nombre(), [&](qsizetype i) { return lot.valeurs(i).value(0); }, r.error);
}

// Only a count that fits the int Reserve takes is passed on; zero, negative or larger counts are
// dropped.
void RemiseCategorie::attendues(qint64 rangs)
{
    // Only a hint: a host without it grows its list as rows come.
    if (m_items && rangs > 0 && rangs < std::numeric_limits<int>::max() && ALaMethode(m_items, "Reserve"))
        call(m_items, QStringLiteral("Reserve"), {int(rangs)});
}

QObject *RemiseCategorie::ajouter(const QStringList &valeurs)
{
    // The first value becomes the entry's text, and the call answers the new entry object.
    const Result added = call(m_items, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(valeurs.value(0))});
    QObject *item = object(added);
    if (!item) {
        refus(TexteTableaux("texte04", QStringLiteral("l'entrée « %1 » est refusée")).arg(valeurs.value(0)), added.error);
        return nullptr;
    }
    ++m_entrees;
    for (qsizetype j = 1; j < valeurs.size(); ++j) {
        if (valeurs.at(j).isEmpty()) continue;   // a new entry's sub-items are empty already
        // Sub-item index j is column j, the entry's text being column 0.
        const Result r = put(item, QStringLiteral("SubItems"), CelluleSure(valeurs.at(j)), {int(j)});
        if (!r) {
            refus(TexteTableaux("texte05", QStringLiteral("la valeur de la colonne %1 de l'entrée « %2 » est refusée"))
                      .arg(j + 1)
                      .arg(valeurs.value(0)),
                  r.error);
            return nullptr;
        }
    }
    return item;
}

bool RemiseCategorie::ligneParLigne(const QStringList &valeurs, const QString &image)
{
    if (!m_erreur.isEmpty()) return false;
    QObject *item = ajouter(valeurs);
    if (!item) return false;
    if (image.isEmpty()) return true;
    const Result r = put(item, QStringLiteral("Tag"), image);
    // The icon is set only once the tag went in; otherwise the tag's failure is carried on to the
    // refusal.
    const Result icone = r ? put(item, QStringLiteral("SmallIcon"), QStringLiteral("ico")) : r;
    return icone ? true
                 : refus(TexteTableaux("texte10", QStringLiteral("l'image de l'entrée « %1 » est refusée")).arg(valeurs.value(0)),
                         icone.error);
}

bool RemiseCategorie::cellule(qint64 ligne, int colonne, const QString &valeur)
{
    if (!envoyer()) return false;
    QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
    // Rows held were sent first, so the entry looked up is in the host's list; its index adds
    // m_base, the entries held before the import.
    QObject *item = object(call(lv, QStringLiteral("ListItems"), {m_base + ligne}));
    // An entry not found takes the refusal branch, and the cause then names the row by its number.
    const Result r = !item         ? Result{}
                     : colonne == 0 ? put(item, QStringLiteral("Text"), CelluleSure(valeur))
                                    : put(item, QStringLiteral("SubItems"), CelluleSure(valeur), {colonne});
    return r ? true
             : refus(TexteTableaux("texte05", QStringLiteral("la valeur de la colonne %1 de l'entrée « %2 » est refusée"))
                         .arg(colonne + 1)
                         .arg(item ? get(item, QStringLiteral("Text")).value.toString() : QString::number(ligne)),
                     r.error);
}

bool RemiseCategorie::terminer()
{
    // A refusal kept earlier answers false even when nothing is held.
    if (!envoyer() || !m_erreur.isEmpty()) return false;
    // The category is marked as needing a save only after every row went in.
    const Result r = put(m_kvl, QStringLiteral("IlFautSauver"), true);
    return r ? true : refus(TexteTableaux("texte06", QStringLiteral("la catégorie refuse d'être marquée modifiée")), r.error);
}

void RemiseCategorie::annuler()
{
    // Held rows are dropped, not sent, so nothing of the table reaches the category after this.
    m_enAttente.clear();
    m_images.clear();
    QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
    QObject *items = object(get(lv, QStringLiteral("ListItems")));
    QObject *colonnes = object(get(lv, QStringLiteral("ColumnHeaders")));
    if (items) call(items, QStringLiteral("Clear"));
    if (colonnes) call(colonnes, QStringLiteral("Clear"));
    // With m_entrees back at 0 and nothing held, entrees() reports nothing imported; m_erreur is
    // kept.
    m_entrees = 0;
}

// Read from the host on each call, not stored.
QString RemiseCategorie::dossier() const { return get(m_kvl, QStringLiteral("TmpFolder")).value.toString(); }
