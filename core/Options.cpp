/*
 * Reads and writes text values in an INI file by section and key, matching keys without regard to
 * case. One QSettings object is kept and is reopened when the path changes; each write syncs at
 * once. LireOption, EcrireOption and LireOptionNombre work on the "Options" section and turn
 * values into text through toText.
 */
#include "Options.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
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
    // A changed path, as set by setSettingsPathForTesting, makes the next call open a new object
    // on the new file.
    if (!s || openedFor != path) {
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        openedFor = path;
    }
    return *s;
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
    // Pending changes are synced before the object goes; the next store() opens the file afresh.
    if (cached()) cached()->sync();
    cached().reset();
}

QString toText(const QVariant &value)
{
    switch (value.typeId()) {
    // Numbers always with "." and in their shortest exact form, whatever the locale.
    case QMetaType::Double:
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float:
        return QLocale::c().toString(value.toFloat(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        // Bools are written as True and False.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString readValue(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings &s = store();
    const QString k = actualKey(s, section, key);
    if (k.isEmpty()) return defaultValue;
    return s.value(section + u'/' + k).toString();
}

void writeValue(const QString &section, const QString &key, const QString &value)
{
    QSettings &s = store();
    QString k = actualKey(s, section, key);
    // An existing key keeps its stored spelling, so writing "width" over a stored "Width" changes
    // that entry instead of adding a second one.
    if (k.isEmpty()) k = key;
    s.setValue(section + u'/' + k, value);
    s.sync();
}

} // namespace Options

QString LireOption(const QString &key, const QVariant &defaultValue)
{
    // An invalid default becomes an empty string, which is then returned for an absent key.
    return Options::readValue(QStringLiteral("Options"), key,
                              defaultValue.isValid() ? Options::toText(defaultValue) : QString());
}

void EcrireOption(const QString &key, const QVariant &value)
{
    Options::writeValue(QStringLiteral("Options"), key, Options::toText(value));
}

double LireOptionNombre(const QString &key, double defaultValue)
{
    QString t = LireOption(key, defaultValue).trimmed();
    // A comma is accepted as the decimal point, so a stored "1,5" reads 1.5; text that is not a
    // number gives the default.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : defaultValue;
}
