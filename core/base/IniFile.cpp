#include "IniFile.h"
#include "TextCodec.h"

#include <QFileInfo>

IniFile::IniFile(const QString &path) : m_path(path) {}

bool IniFile::load()
{
    m_lines.clear();
    m_exists = QFileInfo::exists(m_path);
    if (!m_exists) return true;
    return TextCodec::readLines(m_path, &m_lines);
}

bool IniFile::splitKey(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

int IniFile::sectionLine(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (!t.startsWith(u'[')) continue;
        const qsizetype close = t.lastIndexOf(u']');
        if (close < 0) continue;
        if (t.mid(1, close - 1).trimmed().compare(section.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

int IniFile::sectionEnd(int headerLine) const
{
    int i = headerLine + 1;
    while (i < m_lines.size() && !m_lines[i].trimmed().startsWith(u'[')) ++i;
    return i;
}

int IniFile::keyLine(int headerLine, const QString &key) const
{
    const int end = sectionEnd(headerLine);
    const QString wanted = key.trimmed();
    for (int i = headerLine + 1; i < end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, nullptr) && k.compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue, bool *found) const
{
    if (found) *found = false;
    const int s = sectionLine(section);
    if (s < 0) return defaultValue.left(MaxValue);
    const int k = keyLine(s, key);
    if (k < 0) return defaultValue.left(MaxValue);
    QString name, v;
    splitKey(m_lines[k], &name, &v);
    if (found) *found = true;
    // One pair of matching quotes around the value is dropped, as the profile functions do.
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
    return v.left(MaxValue);
}

namespace {
// A line break written into a value would start new lines (new keys or sections) in the file.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n') c = u' ';
    return text;
}
} // namespace

void IniFile::setValue(const QString &section, const QString &rawKey, const QString &rawValue)
{
    const QString key = oneLine(rawKey), value = oneLine(rawValue);
    const QString line = key + u'=' + value;
    int s = sectionLine(section);
    if (s < 0) {
        m_lines.append(u'[' + oneLine(section) + u']');
        m_lines.append(line);
        return;
    }
    const int k = keyLine(s, key);
    if (k >= 0) {
        // The key keeps the spelling it has in the file.
        QString existing;
        splitKey(m_lines[k], &existing, nullptr);
        m_lines[k] = existing + u'=' + value;
        return;
    }
    // After the last non-blank line of the section.
    int at = sectionEnd(s);
    while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
    m_lines.insert(at, line);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const int s = sectionLine(section);
    if (s < 0) return;
    const int k = keyLine(s, key);
    if (k >= 0) m_lines.removeAt(k);
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString &l : m_lines) {
        const QString t = l.trimmed();
        const qsizetype close = t.lastIndexOf(u']');
        if (t.startsWith(u'[') && close > 0) out.append(t.mid(1, close - 1).trimmed());
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = sectionLine(section);
    if (s < 0) return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, nullptr) && !k.isEmpty()) out.append(k);
    }
    return out;
}

bool IniFile::save() const
{
    return TextCodec::writeLines(m_path, m_lines);
}

QString LireIni(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    IniFile ini(file);
    ini.load();
    return ini.value(section, key, defaultValue);
}

bool EcrireIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(file);
    if (!ini.load()) return false;
    ini.setValue(section, key, value);
    return ini.save();
}
