#include "RemiseCategorie.h"
#include "TexteTableaux.h"
#include "PluginInterface.h"

#include "CelluleSure.h"

using namespace KvlByName;

RemiseCategorie::RemiseCategorie(QObject *kvl) : m_kvl(kvl) {}

RemiseCategorie::~RemiseCategorie()
{
    try {
        vider();
    } catch (...) {
        // Memory ran out: the rows held are lost, the import has said so.
    }
}

bool RemiseCategorie::refus(const QString &quoi, const QString &pourquoi)
{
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
    for (const QString &t : titres) {
        const Result r = call(m_colonnes, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(t)});
        if (!r) return refus(TexteTableaux("texte03", QStringLiteral("la colonne « %1 » est refusée")).arg(t), r.error);
    }
    return true;
}

namespace {

// Rows held before they are handed over in one call.
constexpr qsizetype TailleLot = 512;

} // namespace

bool RemiseCategorie::ligne(const QStringList &valeurs)
{
    if (!m_erreur.isEmpty()) return false;
    if (!m_parLots) return ligneParLigne(valeurs);
    // Shared, not copied, unless a value has to change.
    QStringList sures = valeurs;
    for (qsizetype j = 0; j < sures.size(); ++j) {
        QString sure = CelluleSure(sures.at(j));
        if (!sure.isSharedWith(sures.at(j))) sures[j] = std::move(sure);
    }
    m_enAttente.append(std::move(sures));
    return m_enAttente.size() < TailleLot || vider();
}

bool RemiseCategorie::vider()
{
    if (m_enAttente.isEmpty()) return m_erreur.isEmpty();
    QList<QStringList> lot;
    lot.swap(m_enAttente);
    const Result r = m_parLots ? call(m_items, QStringLiteral("AddRows"), {QVariant::fromValue(lot)}) : Result();
    if (r) {
        m_entrees += lot.size();
        return true;
    }
    // A host without AddRows: this batch and every later row one by one.
    m_parLots = false;
    for (const QStringList &valeurs : std::as_const(lot))
        if (!ligneParLigne(valeurs)) return false;
    return true;
}

bool RemiseCategorie::ligneParLigne(const QStringList &valeurs)
{
    if (!m_erreur.isEmpty()) return false;
    const Result added = call(m_items, QStringLiteral("Add"), {QVariant(), QVariant(), CelluleSure(valeurs.value(0))});
    QObject *item = object(added);
    if (!item) return refus(TexteTableaux("texte04", QStringLiteral("l'entrée « %1 » est refusée")).arg(valeurs.value(0)), added.error);
    ++m_entrees;
    for (qsizetype j = 1; j < valeurs.size(); ++j) {
        if (valeurs.at(j).isEmpty()) continue;   // a new entry's sub-items are empty already
        const Result r = put(item, QStringLiteral("SubItems"), CelluleSure(valeurs.at(j)), {int(j)});
        if (!r) return refus(TexteTableaux("texte05", QStringLiteral("la valeur de la colonne %1 de l'entrée « %2 » est refusée"))
                                 .arg(j + 1)
                                 .arg(valeurs.value(0)),
                             r.error);
    }
    return true;
}

bool RemiseCategorie::terminer()
{
    if (!vider() || !m_erreur.isEmpty()) return false;
    const Result r = put(m_kvl, QStringLiteral("IlFautSauver"), true);
    return r ? true : refus(TexteTableaux("texte06", QStringLiteral("la catégorie refuse d'être marquée modifiée")), r.error);
}

void RemiseCategorie::annuler()
{
    QObject *lv = object(get(m_kvl, QStringLiteral("MyLV")));
    QObject *items = object(get(lv, QStringLiteral("ListItems")));
    QObject *colonnes = object(get(lv, QStringLiteral("ColumnHeaders")));
    if (items) call(items, QStringLiteral("Clear"));
    if (colonnes) call(colonnes, QStringLiteral("Clear"));
    m_entrees = 0;
    m_enAttente.clear();
}
