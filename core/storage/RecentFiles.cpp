/*
 * Keeps a most-recent-first list of five file paths in the options, one option per slot, read and
 * written through slotKey. Adding and removing first read all five slots, then rewrite the slots
 * that change, then call the single registered change handler, if one is set.
 */
#include "RecentFiles.h"
#include "Options.h"

#include <QStringList>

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
    // A function-local static, so the handler exists before anyone sets it; it stays empty until
    // setFichiersRecentsChangedHandler.
    static std::function<void()> h;
    return h;
}

void notifyChanged()
{
    if (changedHandler()) changedHandler()();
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
    // Already first: nothing is written and the handler is not called.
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
    // Each slot from found onward takes the next slot's old text; for found 2, slots 3 to 5 move
    // to 2 to 4.
    for (int s = found; s < kSlots; ++s) writeSlot(s, old[s]);
    writeSlot(kSlots, QString());
    notifyChanged();
}

void setFichiersRecentsChangedHandler(std::function<void()> handler)
{
    changedHandler() = std::move(handler);
}
