#pragma once
// INI files with the rules of the Windows private-profile functions: sections and keys compare
// without regard to case, the first match wins, values are trimmed, lose one pair of matching
// quotes around them and are cut at 1023 characters;
// a write replaces one line in place and keeps every other line, creating the file, section
// and key when missing. Text goes through the shared codec; lines end with CR LF.
#include <QString>
#include <QStringList>

class IniFile
{
public:
    static constexpr int MaxValue = 1023;

    explicit IniFile(const QString &path);
    // Reads the file; a missing file reads as empty. False when it exists but cannot be read.
    bool load();
    bool exists() const { return m_exists; }

    // The value, or the default when the section or key is missing (found tells which).
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString(),
                  bool *found = nullptr) const;
    // Line breaks in the key or value are written as spaces.
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // Writes the file atomically.
    bool save() const;

    const QStringList &lines() const { return m_lines; }

private:
    int sectionLine(const QString &section) const;       // index of "[section]" or -1
    int sectionEnd(int headerLine) const;                 // first line after the section
    int keyLine(int headerLine, const QString &key) const;
    static bool splitKey(const QString &line, QString *key, QString *value);

    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
};

// One value of an INI file (cut at 1023 characters); the default when file, section or key is missing.
QString LireIni(const QString &file, const QString &section, const QString &key,
                const QString &defaultValue = QString());
// Writes one value in place; false when the file cannot be written.
bool EcrireIni(const QString &file, const QString &section, const QString &key, const QString &value);
