#include "RecentFiles.h"
#include "Options.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QObject>
#include <QVariant>
#include <algorithm>

namespace {

constexpr int kSlots = 5;

QString slotKey(int slot)
{
    return QStringLiteral("FRecent%1").arg(slot);
}

QString readSlot(int slot)
{
    return LireOption(slotKey(slot), QString());
}

void writeSlot(int slot, const QString &path)
{
    EcrireOption(slotKey(slot), path);
}

std::function<void()> &changedHandler()
{
    static std::function<void()> h;
    return h;
}

void notifyChanged()
{
    if (changedHandler()) changedHandler()();
}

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

QStringList FichiersRecents()
{
    QStringList out;
    for (int s = 1; s <= kSlots; ++s) out.append(readSlot(s));
    return out;
}

void AjouterFichierRecent(const QString &path)
{
    // An empty path names no file; it would only push a real entry out.
    if (path.isEmpty()) return;
    const QStringList old = FichiersRecents();
    if (old[0] == path) return;

    // Walk slots 4 to 1: entries after the path's old place stay, the ones before it move down.
    int shift = (old[3] == path || old[2] == path || old[1] == path) ? 0 : 1;
    for (int s = 4; s >= 1; --s) {
        if (old[s - 1] == path) {
            shift = 1;
            continue;
        }
        if (shift) writeSlot(s + shift, old[s - 1]);
    }
    writeSlot(1, path);
    notifyChanged();
}

void SupprimerFichierRecent(const QString &path)
{
    const QStringList old = FichiersRecents();
    int found = 0;
    for (int s = 1; s <= kSlots; ++s)
        if (old[s - 1] == path) found = s;
    if (found == 0) return;
    for (int s = found; s < kSlots; ++s) writeSlot(s, old[s]);
    writeSlot(kSlots, QString());
    notifyChanged();
}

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
            item->setVisible(false);
            continue;
        }
        QString caption = p;
        item->setText(caption.replace(u'&', QStringLiteral("&&")));   // a "&" is no access letter
        item->setData(p);
        item->setProperty("Tag", p);
        item->setVisible(true);
        if (i == 0) firstShown = true;
    }
    if (bar) bar->setVisible(firstShown);
}

void setFichiersRecentsChangedHandler(std::function<void()> handler)
{
    changedHandler() = std::move(handler);
}
