#pragma once
// The text of an export on its way to the file: pieces and lines (each ended by CR LF) encoded
// as the format wants, gathered into large blocks so a big category is never held whole.
//
// Windows-1252 is the files' code page. An HTML page keeps it and writes any character it cannot
// hold as a numeric character reference; the text formats become UTF-8 as a whole instead (the
// program's one codec rule), which the writer learns by a first pass through a probe.
#include <QByteArray>
#include <QString>

class QIODevice;

class SortieExport
{
public:
    enum class Codage {
        Windows1252,       // every character fits (checked by a probe pass)
        Utf8,
        Html,              // Windows-1252, "&#n;" for what does not fit
        Sonde,             // writes nothing; tells whether everything would fit Windows-1252
    };

    SortieExport(QIODevice *device, Codage codage);

    void texte(const QString &text);
    void ligne(const QString &text = QString());
    // Writes what is still gathered and flushes a file's buffer; true when every byte reached the
    // device.
    bool finir();
    // The errno of the first write that failed (a full disk, a file too large), 0 when none.
    int erreurSysteme() const { return m_errno; }
    // Probe result: every piece written so far fits Windows-1252.
    bool tientEnWindows1252() const { return m_tient; }

    // "&#n;" for each character that Windows-1252 cannot hold (a lone surrogate counts as U+FFFD).
    static QString referencesNumeriques(const QString &text);

private:
    void ajouter(const QString &text);

    QIODevice *m_device;
    Codage m_codage;
    QByteArray m_bloc;
    bool m_ok = true;
    int m_errno = 0;
    bool m_tient = true;
};
