#pragma once
// The per-user options store: text values in section "Options" of the settings area
// "Korvalo2". Key names compare without regard to case.
#include <QString>
#include <QVariant>

// Returns the stored value, or the default converted to text when the key is absent.
// Numbers are written with "." whatever the locale.
QString LireOption(const QString &key, const QVariant &defaultValue = QVariant());
void EcrireOption(const QString &key, const QVariant &value);

// Reads an option as a whole number text (decimalNumber: "," or "." as the decimal separator);
// the default when the option is absent or holds no number.
double LireOptionNombre(const QString &key, double defaultValue);

// Option commentAtStartup: show a category's comments right after opening it. Every reader (the
// opener, the comments window, the options dialog) takes it through here, with the one default,
// on; anything but a stored number 0 counts as on.
bool CommentairesALOuverture();

namespace Options {
// The settings file behind the store (tests point it at a temporary file).
QString settingsPath();
void setSettingsPathForTesting(const QString &path);
// Drops the cached settings object; the next access reads the store afresh.
void reopen();
// Section access for the few entries that live outside "Options" (single-instance data).
QString readValue(const QString &section, const QString &key, const QString &defaultValue = QString());
void writeValue(const QString &section, const QString &key, const QString &value);
// The textual form of a number or any other value, as the store keeps it.
QString toText(const QVariant &value);
} // namespace Options
