#include "KvlClass.h"
#include "Helpers.h"
#include "Paths.h"

KvlClass::KvlClass(QObject *parent) : QObject(parent)
{
    m_korvaloIni = Paths::userDataFolder() + QStringLiteral("Korvalo.ini");
}

void KvlClass::setCheminReel(const QString &path)
{
    m_cheminReel = path;
    m_filename = path.isEmpty() ? QString() : NomFichier(path);
}

bool KvlClass::setNbSauv(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return false;
    m_nbSauv = qint16(v);
    return true;
}

QObject *KvlClass::myLVObject() const
{
    if (m_lvFacade) return m_lvFacade;
    return m_lv;
}

void KvlClass::ClearLV()
{
    if (!m_lv) return;
    m_lv->clearEntries();
    m_lv->clearColumns();
}

// Every failing step is skipped, as the pass runs with failures ignored. An entry that already
// bears "k" + its position ends with that key whatever the two steps do, so it is left alone:
// a list that is already numbered costs one comparison per entry.
void RenumeroterCles(KvlListModel *list)
{
    if (!list) return;
    const int n = list->count();
    for (int i = n; i >= 1; --i) {
        const QString k = QStringLiteral("k%1").arg(i);
        if (list->key(i) == k) continue;
        const int p = list->findKey(k);
        if (p != 0) list->trySetKey(p, QStringLiteral("z%1").arg(i));
        list->trySetKey(i, k);
    }
}
