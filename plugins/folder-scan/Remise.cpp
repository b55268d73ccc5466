/*
 * Works on the host's category only through KvlByName's get, put, call and object, naming its
 * members: TmpFolder, ColCount, MyLV, and the list's ColumnHeaders and ListItems. Each of these
 * returns a Result that tests false when the host refuses and carries the host's error text.
 */
#include "Remise.h"
#include "PluginInterface.h"

namespace Remise {

using namespace KvlByName;

QString DossierCategorie(QObject *aKvl)
{
    return get(aKvl, QStringLiteral("TmpFolder")).value.toString();
}

int NombreColonnes(QObject *aKvl)
{
    return get(aKvl, QStringLiteral("ColCount")).value.toInt();
}

QStringList TitresColonnes(QObject *aKvl)
{
    QObject *lv = object(get(aKvl, QStringLiteral("MyLV")));
    const int n = NombreColonnes(aKvl);
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(get(object(call(lv, QStringLiteral("ColumnHeaders"), {i})), QStringLiteral("Text")).value.toString());
    return out;
}

bool AjouterALaCategorie(QObject *aKvl, const QList<QStringList> &rows, QString *error)
{
    auto refused = [&](const Result &r) {
        if (error) *error = r.error;
        return false;
    };
    QObject *items = object(get(object(get(aKvl, QStringLiteral("MyLV"))), QStringLiteral("ListItems")));
    // The error reported here comes from reading MyLV again.
    if (!items) return refused(get(aKvl, QStringLiteral("MyLV")));
    const int columns = NombreColonnes(aKvl);
    bool ok = true;
    for (const QStringList &row : rows) {
        const Result added = call(items, QStringLiteral("Add"),
                                  {QVariant(), QVariant(), row.value(0), QVariant(), QStringLiteral("noico")});
        if (!added) {
            ok = refused(added);
            break;
        }
        QObject *entry = object(added);
        // A new entry's sub-items are empty: only the others need a call.
        for (int j = 1; j < columns && j < row.size(); ++j) {
            if (row.at(j).isEmpty()) continue;
            const Result set = put(entry, QStringLiteral("SubItems"), row.at(j), {j});
            // A refused sub-item records the failure, but the rest of that row's cells are still
            // tried. The outer loop stops after that row.
            if (!set) ok = refused(set);
        }
        if (!ok) break;
    }
    // The category is marked modified even after a failure, because rows added before it remain.
    put(aKvl, QStringLiteral("IlFautSauver"), true);
    return ok;
}

} // namespace Remise
