#include "Options.h"
#include "Helpers.h"

#include <QSettings>
#include <QStandardPaths>
#include <charconv>
#include <memory>

namespace Options {

namespace {
QString &pathOverride()
{
    static QString p;
    return p;
}

std::unique_ptr<QSettings> &cached()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

// One settings object for the program's lifetime; QSettings caches and syncs by itself.
QSettings &store()
{
    std::unique_ptr<QSettings> &s = cached();
    static QString openedFor;
    const QString path = settingsPath();
    if (!s || openedFor != path) {
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        openedFor = path;
    }
    return *s;
}

QString actualGroup(QSettings &s, const QString &section)
{
    const QStringList groups = s.childGroups();
    for (const QString &g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0) return g;
    return section;
}

// Finds the stored spelling of a key in a section, comparing without regard to case.
QString actualKey(QSettings &s, const QString &section, const QString &key)
{
    s.beginGroup(section);
    const QStringList keys = s.childKeys();
    s.endGroup();
    for (const QString &k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return k;
    return QString();
}
} // namespace

template <typename T>
QString shortestText(T v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString settingsPath()
{
    if (!pathOverride().isEmpty()) return pathOverride();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return dir + QStringLiteral("/Korvalo2/Korvalo2.conf");
}

void setSettingsPathForTesting(const QString &path)
{
    pathOverride() = path;
}

void reopen()
{
    if (cached()) cached()->sync();
    cached().reset();
}

QString toText(const QVariant &value)
{
    switch (value.typeId()) {
    // Numbers always with "." and in their shortest exact form, whatever the locale.
    case QMetaType::Double:
        return shortestText(value.toDouble());
    case QMetaType::Float:
        return shortestText(value.toFloat());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString readValue(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings &s = store();
    const QString g = actualGroup(s, section);
    const QString k = actualKey(s, g, key);
    if (k.isEmpty()) return defaultValue;
    return s.value(g + u'/' + k).toString();
}

void writeValue(const QString &section, const QString &key, const QString &value)
{
    QSettings &s = store();
    // Takes in changes made to the file meanwhile (a look at its size and date when there are
    // none), so that the comparison below is with what the file holds.
    s.sync();
    const QString g = actualGroup(s, section);
    QString k = actualKey(s, g, key);
    if (k.isEmpty()) {
        k = key;
    } else if (s.value(g + u'/' + k).toString() == value) {
        return;   // nothing changed: the file is not rewritten
    }
    s.setValue(g + u'/' + k, value);
    s.sync();
}

} // namespace Options

QString LireOption(const QString &key, const QVariant &defaultValue)
{
    return Options::readValue(QStringLiteral("Options"), key,
                              defaultValue.isValid() ? Options::toText(defaultValue) : QString());
}

void EcrireOption(const QString &key, const QVariant &value)
{
    Options::writeValue(QStringLiteral("Options"), key, Options::toText(value));
}

bool CommentairesALOuverture()
{
    return decimalNumber(LireOption(QStringLiteral("commentAtStartup"), 1)) != 0.0;
}

double LireOptionNombre(const QString &key, double defaultValue)
{
    return decimalNumber(LireOption(key, defaultValue)).value_or(defaultValue);
}
