/*
 * Fills a category's list through calls by name on the object it is given: titres() finds the
 * list's columns and items and adds a column for each title. ligne() and ligneImage() either add
 * each entry at once (Add, then SubItems) or, when m_parLots is set, gather rows in m_lot and send
 * up to 1024 at a time through AddRows. The first refusal is kept in m_erreur and makes every
 * later call fail. envoyer() flushes the pending batch; it runs before column adds, cell edits and
 * terminer(), so everything reaches the list in the order given. terminer() then marks the
 * category as needing to be saved.
 */
#include "RemiseCategorie.h"
#include "TexteTableaux.h"
#include "PluginInterface.h"

#include "CelluleSure.h"

using namespace KvlByName;

RemiseCategorie::RemiseCategorie(QObject *kvl) : m_kvl(kvl) {}

bool RemiseCategorie::refus(const QString &quoi, const QString &pourquoi)
{
    // Keeps only the first cause, and always returns false so callers can return refus(...)
    // directly.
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
    // The item count before this import; cellule() adds it to a row number to reach that row's
    // item in the list.
    m_base = get(m_kvl, QStringLiteral("ItemsCount")).value.toLongLong();
    for (const QString &t : titres)
        if (!colonne(t)) return false;
    return true;
}

bool RemiseCategorie::colonne(const QString &titre)
{
    // Pending rows are sent first, so columns and rows reach the list in the order they were
    // given.
    if (!envoyer()) return false;
    if (!m_colonnes) return refus(TexteTableaux("texte02", QStringLiteral("la catégorie n'a pas de liste")), QString());
    const Result r = call(m_colonnes, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(titre)});
    return r ? true : refus(TexteTableaux("texte03", QStringLiteral("la colonne « %1 » est refusée")).arg(titre), r.error);
}

bool RemiseCategorie::ligne(const QStringList &valeurs) { return ligneImage(valeurs, QString()); }

bool RemiseCategorie::envoyer()
{
    // With nothing to send, or after an earlier refusal, the result says only whether no error has
    // been recorded.
    if (m_lot.isEmpty() || !m_erreur.isEmpty()) return m_erreur.isEmpty();
    const Result r = call(m_items, QStringLiteral("AddRows"), {m_lot, m_images});
    const qint64 pris = r ? r.value.toLongLong() : 0;
    m_entrees += pris;
    // The refused row is the one right after those taken: with pris = 3, the first value of
    // m_lot[3] names it in the message.
    const QString premiere = m_lot.value(int(pris)).toStringList().value(0);
    m_lot.clear();
    m_images.clear();
    return r ? true : refus(TexteTableaux("texte04", QStringLiteral("l'entrée « %1 » est refusée")).arg(premiere), r.error);
}

bool RemiseCategorie::ligneImage(const QStringList &valeurs, const QString &image)
{
    if (m_parLots) {
        if (!m_erreur.isEmpty()) return false;
        QStringList sures;
        sures.reserve(valeurs.size());
        for (const QString &v : valeurs) sures << CelluleSure(v);
        m_lot << QVariant(sures);
        m_images << image;
        // The batch is sent once it reaches 1024 rows; a smaller rest waits for the next
        // envoyer(), at the latest from terminer().
        return m_lot.size() < 1024 || envoyer();
    }
    QObject *item = ajouter(valeurs);
    if (!item) return false;
    if (image.isEmpty()) return true;
    const Result r = put(item, QStringLiteral("Tag"), image);
    // SmallIcon is set only once Tag has been accepted; otherwise Tag's failure carries on as
    // icone.
    const Result icone = r ? put(item, QStringLiteral("SmallIcon"), QStringLiteral("ico")) : r;
    return icone ? true
                 : refus(TexteTableaux("texte10", QStringLiteral("l'image de l'entrée « %1 » est refusée")).arg(valeurs.value(0)),
                         icone.error);
}

bool RemiseCategorie::cellule(qint64 ligne, int colonne, const QString &valeur)
{
    if (!envoyer()) return false;
    QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
    // Runs after the flush above, so rows still waiting in a batch exist by now.
    QObject *item = object(call(lv, QStringLiteral("ListItems"), {m_base + ligne}));
    const Result r = !item         ? Result{}
                     : colonne == 0 ? put(item, QStringLiteral("Text"), CelluleSure(valeur))
                                    : put(item, QStringLiteral("SubItems"), CelluleSure(valeur), {colonne});
    return r ? true
             : refus(TexteTableaux("texte05", QStringLiteral("la valeur de la colonne %1 de l'entrée « %2 » est refusée"))
                         .arg(colonne + 1)
                         .arg(item ? get(item, QStringLiteral("Text")).value.toString() : QString::number(ligne)),
                     r.error);
}

// Drops the unsent batch and empties the list's items and columns; m_erreur stays as it is.
void RemiseCategorie::vider()
{
    m_lot.clear();
    m_images.clear();
    call(m_items, QStringLiteral("Clear"));
    call(m_colonnes, QStringLiteral("Clear"));
    m_entrees = 0;
}

QString RemiseCategorie::dossier() const { return get(m_kvl, QStringLiteral("TmpFolder")).value.toString(); }

QObject *RemiseCategorie::ajouter(const QStringList &valeurs)
{
    if (!m_erreur.isEmpty()) return nullptr;
    const Result added = call(m_items, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(valeurs.value(0))});
    QObject *item = object(added);
    if (!item) {
        refus(TexteTableaux("texte04", QStringLiteral("l'entrée « %1 » est refusée")).arg(valeurs.value(0)), added.error);
        return nullptr;
    }
    // The entry counts as soon as it exists, even if one of its sub-items is refused afterwards.
    ++m_entrees;
    for (qsizetype j = 1; j < valeurs.size(); ++j) {
        if (valeurs.at(j).isEmpty()) continue;   // a new entry's sub-items are empty already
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

bool RemiseCategorie::terminer()
{
    // Sends the last batch before the category is marked as modified.
    if (!envoyer()) return false;
    const Result r = put(m_kvl, QStringLiteral("IlFautSauver"), true);
    return r ? true : refus(TexteTableaux("texte06", QStringLiteral("la catégorie refuse d'être marquée modifiée")), r.error);
}
