// The list model's keys: each entry's key held as a letter and a number when it is spelt so
// ("k12", "z3"), else as text, and the index from key to position, made again when it is next
// needed after a change invalidated it.
#include "KvlListModel.h"

namespace {

quint64 packKey(char kind, qint32 num)
{
    return (quint64(quint8(kind)) << 32) | quint32(num);
}

} // namespace

QString KvlListModel::keyOf(const Entry &e)
{
    switch (e.keyKind) {
    case 'k':
    case 'z':
        return QChar(QLatin1Char(e.keyKind)) + QString::number(e.keyNum);
    case 'o':
        return *e.otherKey;
    default:
        return QString();
    }
}

void KvlListModel::storeKey(Entry &e, const QString &key)
{
    e.otherKey.reset();
    e.keyKind = 0;
    e.keyNum = 0;
    if (key.isEmpty()) return;
    const QChar first = key[0];
    // Only the exact spelling "k"/"z" + digits without leading zero is kept as a number, so
    // that "k01" or "k+1" stay distinct keys.
    if ((first == u'k' || first == u'z') && key.size() >= 2 && key.size() <= 10 && key[1] != u'0') {
        bool ok = true;
        for (qsizetype i = 1; i < key.size() && ok; ++i)
            ok = key[i].unicode() >= '0' && key[i].unicode() <= '9';
        const qint64 n = ok ? QStringView(key).mid(1).toLongLong(&ok) : 0;
        if (ok && n > 0 && n <= 0x7fffffff) {
            e.keyKind = char(first.unicode());
            e.keyNum = qint32(n);
            return;
        }
    }
    e.keyKind = 'o';
    e.otherKey = std::make_unique<QString>(key);
}

void KvlListModel::indexKey(const Entry &e, int pos) const
{
    if (!e.keyKind || canonical(e, pos)) return;
    if (e.keyKind == 'o') m_otherIndex.insert(*e.otherKey, pos);
    else m_numIndex.insert(packKey(e.keyKind, e.keyNum), pos);
}

void KvlListModel::unindexKey(const Entry &e, int pos)
{
    if (!e.keyKind || canonical(e, pos)) return;
    if (e.keyKind == 'o') m_otherIndex.remove(*e.otherKey);
    else m_numIndex.remove(packKey(e.keyKind, e.keyNum));
}

void KvlListModel::invalidateIndex()
{
    if (!m_indexValid) return;
    m_indexValid = false;
    m_numIndex.clear();
    m_otherIndex.clear();
}

void KvlListModel::ensureIndex() const
{
    if (m_indexValid) return;
    for (size_t i = 0; i < m_entries.size(); ++i) indexKey(m_entries[i], int(i + 1));
    m_indexValid = true;
}

int KvlListModel::lookup(const Entry &probe) const
{
    if (!probe.keyKind) return 0;
    // The usual case: "k" + n borne by the entry at position n.
    if (probe.keyKind == 'k' && probe.keyNum <= count() && canonical(m_entries[size_t(probe.keyNum - 1)], probe.keyNum))
        return probe.keyNum;
    ensureIndex();
    if (probe.keyKind == 'o') return m_otherIndex.value(*probe.otherKey, 0);
    return m_numIndex.value(packKey(probe.keyKind, probe.keyNum), 0);
}

int KvlListModel::lookupNum(char kind, qint32 num) const
{
    Entry probe;
    probe.keyKind = kind;
    probe.keyNum = num;
    return lookup(probe);
}

void KvlListModel::rekey(int pos, char kind, qint32 num)
{
    Entry &e = m_entries[size_t(pos - 1)];
    if (m_indexValid) unindexKey(e, pos);
    e.otherKey.reset();
    e.keyKind = kind;
    e.keyNum = num;
    if (m_indexValid) indexKey(e, pos);
}

void KvlListModel::renumberKeys()
{
    const int n = count();
    // Without any "z" + number key to begin with, no step can fail (a temporary "z" i is only
    // ever made at step i), so every entry simply ends with its position key.
    const bool anyZ = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.keyKind == 'z'; });
    if (!anyZ) {
        for (int i = 1; i <= n; ++i) {
            Entry &e = m_entries[size_t(i - 1)];
            if (canonical(e, i)) continue;
            e.otherKey.reset();
            e.keyKind = 'k';
            e.keyNum = i;
        }
        m_numIndex.clear();
        m_otherIndex.clear();
        m_indexValid = true;
        return;
    }
    for (int i = n; i >= 1; --i) {
        if (canonical(m_entries[size_t(i - 1)], i)) continue;   // both steps would leave it so
        const int p = lookupNum('k', i);
        if (p != 0 && lookupNum('z', i) == 0) rekey(p, 'z', i);
        if (lookupNum('k', i) == 0) rekey(i, 'k', i);
    }
}

int KvlListModel::findKey(const QString &key) const
{
    Entry probe;
    storeKey(probe, key);
    return lookup(probe);
}

int KvlListModel::positionOfKey(const QString &key) const
{
    const int p = findKey(key);
    if (p == 0) throw KvlListError(KvlListError::UnknownKey, "Element not found");
    return p;
}

QString KvlListModel::key(int pos) const
{
    return keyOf(entryAt(pos));
}

bool KvlListModel::trySetKey(int pos, const QString &key)
{
    Entry &e = entryAt(pos);
    Entry probe;
    storeKey(probe, key);
    const int other = lookup(probe);
    if (other == pos) return true;
    if (other != 0) return false;
    if (m_indexValid) unindexKey(e, pos);
    e.keyKind = probe.keyKind;
    e.keyNum = probe.keyNum;
    e.otherKey = std::move(probe.otherKey);
    if (m_indexValid) indexKey(e, pos);
    return true;
}

void KvlListModel::setRisingKeys(const std::vector<int> &numbers)
{
    if (numbers.size() != m_entries.size()) throw KvlListError(KvlListError::InvalidPosition, "one number per entry");
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (m_entries[i].keyKind || (i > 0 && numbers[i] <= numbers[i - 1]))
            throw KvlListError(KvlListError::DuplicateKey, "keys must be new and rising");
    }
    invalidateIndex();
    for (size_t i = 0; i < numbers.size(); ++i) {
        m_entries[i].keyKind = 'k';
        m_entries[i].keyNum = numbers[i];
    }
}
