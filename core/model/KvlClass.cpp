#include "KvlClass.h"
#include "Helpers.h"
#include "Paths.h"

KvlClass::KvlClass(QObject *parent) : QObject(parent)
{
    m_korvaloIni = Paths::korvaloIni();
}

// The copy writes into the working folder, which goes with the category.
KvlClass::~KvlClass()
{
    AttendreCopieTable();
}

QString KvlClass::AttendreCopieTable() const
{
    return m_copieTable.valid() ? m_copieTable.get() : QString();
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

// For i from the last position to the first: the entry bearing "k" i takes "z" i, then the
// entry at i takes "k" i; a step that fails is skipped. The model runs the pass on its numeric
// keys, so that a million entries renumber in linear time.
void RenumeroterCles(KvlListModel *list)
{
    if (list) list->renumberKeys();
}

int IndexSelectionne(const KvlListModel *list)
{
    return list ? list->firstSelected() : 0;
}

int ColonnePrete(const KvlListModel &list)
{
    for (int c = list.columnCount(); c >= 1; --c)
        if (list.column(c).Text == NomColonnePrete()) return c;
    return -1;
}
