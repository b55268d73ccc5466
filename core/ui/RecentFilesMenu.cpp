#include "RecentFilesMenu.h"
#include "RecentFiles.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QObject>
#include <QVariant>
#include <algorithm>

namespace {

constexpr int kSlots = 5;

// The index a control-array element carries; -1 when it has none.
int arrayIndex(const QObject *o)
{
    for (const char *name : {"index", "Index"}) {
        const QVariant v = o->property(name);
        bool ok = false;
        const int i = v.toInt(&ok);
        if (v.isValid() && ok) return i;
    }
    return -1;
}

// The main window holds the category windows: their own items are not the frame's.
bool belongsTo(const QAction *action, const QObject *window)
{
    for (const QObject *p = action->parent(); p && p != window; p = p->parent())
        if (qobject_cast<const QMdiSubWindow *>(p)) return false;
    return true;
}

} // namespace

void MajMenuRecent(QObject *window)
{
    if (!window) return;
    QList<QAction *> items;
    QAction *bar = nullptr;
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions) {
        if (!belongsTo(a, window)) continue;
        if (a->objectName() == QLatin1String("mRecent")) items.append(a);
        else if (a->objectName() == QLatin1String("mBarRecent") && !bar) bar = a;
    }
    // Order by the array index when the items carry one, else keep their creation order.
    std::stable_sort(items.begin(), items.end(),
                     [](const QAction *a, const QAction *b) { return arrayIndex(a) < arrayIndex(b); });

    const QStringList paths = FichiersRecents();
    bool firstShown = false;
    for (int i = 0; i < items.size() && i < kSlots; ++i) {
        QAction *item = items[i];
        const QString &p = paths[i];
        if (p.isEmpty()) {
            // A hidden item keeps no stale path that a later trigger could open.
            item->setText(QString());
            item->setData(QVariant());
            item->setProperty("Tag", QString());
            item->setStatusTip(QString());
            item->setVisible(false);
            continue;
        }
        item->setText(QString(p).replace(u'&', QStringLiteral("&&")));   // a "&" is no access letter
        item->setStatusTip(p);
        item->setData(p);
        item->setProperty("Tag", p);
        item->setVisible(true);
        if (i == 0) firstShown = true;
    }
    if (bar) bar->setVisible(firstShown);
}
