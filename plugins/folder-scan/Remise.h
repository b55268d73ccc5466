#pragma once
// Reaching the host's category by member name (initme's object): its folder, its columns,
// and the hand-over of the scan's rows as new entries. No widget here.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Remise {

QString DossierCategorie(QObject *aKvl);
int NombreColonnes(QObject *aKvl);
// The header texts of the category's columns, in order.
QStringList TitresColonnes(QObject *aKvl);

// Appends every row as an entry: the first cell its text, the others its sub-items, no key, no
// picture, the icon "noico"; then marks the category modified. Cells past the category's last
// column are dropped. False, with the host's reason, when the host refused a call (rows
// added before that stay, and the category is still marked modified).
bool AjouterALaCategorie(QObject *aKvl, const QList<QStringList> &rows, QString *error = nullptr);

} // namespace Remise
