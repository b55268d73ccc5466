#pragma once
// INI files with the rules of the Windows private-profile functions: sections and keys compare
// without regard to case, the first match wins, values are trimmed, lose one pair of matching
// quotes around them and are cut at 1023 characters;
// a write replaces one line in place and keeps every other line, creating the file, section
// and key when missing. Text goes through the shared codec.
//
// Saving keeps the bytes of every line that was not written, line ends included: only the
// written lines are encoded, in the file's own encoding (UTF-8 in a file read as UTF-8, else
// Windows-1252), and new lines end like the file's first line (CR LF in a file without one).
// When that would lose a character (a value beyond Windows-1252 in a Windows-1252 file) or
// change how another line reads (the file's bytes would then be taken for UTF-8), the whole
// file is written as UTF-8 instead: its other lines change bytes, never their text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
    void insertLine(int at, const QString &line);
    void replaceLine(int at, const QString &line);
    QByteArray bytesToSave() const;
    std::optional<QByteArray> joinBytes(bool allUtf8) const;

    // Where each of m_lines came from in the file: its bytes, kept until the line is written,
    // and its line end (empty for a last line without one).
    struct Source
    {
        QByteArray bytes;
        QByteArray end;
        bool kept = false;
    };

    QString m_path;
    QStringList m_lines;
    QList<Source> m_sources;      // parallel to m_lines, unless m_wholeText
    bool m_wholeText = false;     // no line bytes to keep: a save writes the whole text anew
    QByteArray m_mark;            // the UTF-8 byte-order mark the file starts with, if any
    QByteArray m_newline = "\r\n";
    bool m_utf8 = false;
    bool m_exists = false;
};

// One value of an INI file (cut at 1023 characters); the default when file, section or key is missing.
QString LireIni(const QString &file, const QString &section, const QString &key,
                const QString &defaultValue = QString());
// Writes one value in place; false when the file cannot be written.
bool EcrireIni(const QString &file, const QString &section, const QString &key, const QString &value);
