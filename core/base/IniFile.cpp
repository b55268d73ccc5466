#include "IniFile.h"
#include "AtomicFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

IniFile::IniFile(const QString &path) : m_path(path) {}

namespace {

// The file's bytes cut where TextCodec::splitLines cuts the text: after CR LF, LF or CR.
QList<QByteArray> splitBytes(QByteArrayView b, QList<QByteArray> *ends)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '\r' && b[i] != '\n') continue;
        const qsizetype endLength = b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n' ? 2 : 1;
        lines.append(b.sliced(start, i - start).toByteArray());
        ends->append(b.sliced(i, endLength).toByteArray());
        i += endLength - 1;
        start = i + 1;
    }
    if (start < b.size()) {
        lines.append(b.sliced(start).toByteArray());
        ends->append(QByteArray());
    }
    return lines;
}

} // namespace

bool IniFile::load()
{
    m_lines.clear();
    m_sources.clear();
    m_mark.clear();
    m_newline = "\r\n";
    m_utf8 = false;
    m_wholeText = false;
    m_exists = QFileInfo::exists(m_path);
    if (!m_exists) return true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    m_lines = TextCodec::splitLines(TextCodec::decode(bytes));
    m_utf8 = TextCodec::isUtf8(bytes);
    if (TextCodec::hasUtf8Mark(bytes)) m_mark = bytes.left(3);
    QList<QByteArray> ends;
    const QList<QByteArray> raw = splitBytes(QByteArrayView(bytes).sliced(m_mark.size()), &ends);
    // The decoder turns each stray byte into one character and never takes a line end into a
    // sequence, so the cuts agree; were they ever not to, a save writes the whole text anew.
    if (raw.size() != m_lines.size()) {
        m_wholeText = true;
        return true;
    }
    for (qsizetype i = 0; i < raw.size(); ++i) m_sources.append({raw[i], ends[i], true});
    for (const QByteArray &end : ends)
        if (!end.isEmpty()) {
            m_newline = end;
            break;
        }
    return true;
}

void IniFile::insertLine(int at, const QString &line)
{
    m_lines.insert(at, line);
    if (!m_wholeText) m_sources.insert(at, {QByteArray(), m_newline, false});
}

void IniFile::replaceLine(int at, const QString &line)
{
    m_lines[at] = line;
    if (!m_wholeText) m_sources[at].kept = false;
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
        insertLine(int(m_lines.size()), u'[' + oneLine(section) + u']');
        insertLine(int(m_lines.size()), line);
        return;
    }
    const int k = keyLine(s, key);
    if (k >= 0) {
        // The key keeps the spelling it has in the file.
        QString existing;
        splitKey(m_lines[k], &existing, nullptr);
        replaceLine(k, existing + u'=' + value);
        return;
    }
    // After the last non-blank line of the section.
    int at = sectionEnd(s);
    while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
    insertLine(at, line);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const int s = sectionLine(section);
    if (s < 0) return;
    const int k = keyLine(s, key);
    if (k < 0) return;
    m_lines.removeAt(k);
    if (!m_wholeText) m_sources.removeAt(k);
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

// The lines as bytes: the kept lines as they were, the written ones encoded in the file's
// encoding, or with allUtf8 every line in UTF-8. Nothing when a written line does not fit.
std::optional<QByteArray> IniFile::joinBytes(bool allUtf8) const
{
    QByteArray out = m_mark;
    bool open = false;   // the last line added has no line end yet
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Source &src = m_sources[i];
        if (open) out += m_newline;
        if (src.kept && (!allUtf8 || m_utf8)) {
            out += src.bytes;
        } else if (allUtf8 || m_utf8) {
            out += m_lines[i].toUtf8();
        } else {
            if (!TextCodec::fitsWindows1252(m_lines[i])) return std::nullopt;
            out += TextCodec::encodeWindows1252(m_lines[i]);
        }
        out += src.end;
        open = src.end.isEmpty();
    }
    return out;
}

QByteArray IniFile::bytesToSave() const
{
    if (m_wholeText) return TextCodec::encode(TextCodec::joinLines(m_lines));
    const auto readsBack = [this](const QByteArray &bytes) {
        return TextCodec::splitLines(TextCodec::decode(bytes)) == m_lines;
    };
    const std::optional<QByteArray> spliced = joinBytes(false);
    if (spliced && readsBack(*spliced)) return *spliced;
    // A character the file's encoding cannot hold, or bytes that would change how the file is
    // read: UTF-8 throughout keeps every line's text.
    const QByteArray utf8 = *joinBytes(true);
    if (readsBack(utf8)) return utf8;
    // Still read otherwise (a first line that starts with U+FEFF, taken for the mark): the
    // codec's own writing, which always reads back, with CR LF after every line.
    return TextCodec::encode(TextCodec::joinLines(m_lines));
}

bool IniFile::save() const
{
    return AtomicFile::write(m_path, bytesToSave());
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
