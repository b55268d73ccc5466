#pragma once
// The text of an export on its way to the file: pieces and lines (each ended by CR LF) encoded
// as the format wants, gathered into large blocks so a big category is never held whole.
//
// The text formats are UTF-8, CSV with a byte-order mark so that spreadsheet programs take it as
// UTF-8; an HTML page keeps Windows-1252, which it declares, and writes any character the code
// page cannot hold as a numeric character reference.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

class SortieExport
{
public:
    enum class Codage {
        Utf8,
        Utf8AvecMarque,    // the byte-order mark first
        Html,              // Windows-1252, "&#n;" for what does not fit
    };

    SortieExport(QIODevice *device, Codage codage);

    void texte(const QString &text);
    void ligne(const QString &text = QString());
    // The entry lines: `encoder(bytes, i, k)` appends line i = lignes[k] (without its end) in
    // the output's own bytes, and must only read. The lines are encoded a round at a time, a
    // share on each core, and written in order. Before each round, `preparer(debut, fin)` may
    // do here what cannot be shared out for lines debut..fin - 1 (copying files); as each share
    // is written, `avancer(faites)` is told how many lines are. Either answers false to stop,
    // which ends the lines there (false returned), as a write that fails does.
    using EncodeurLigne = std::function<void(QByteArray &, int, qsizetype)>;
    using PreparerLignes = std::function<bool(qsizetype, qsizetype)>;
    bool lignes(const QList<int> &lignes, const EncodeurLigne &encoder, const std::function<bool(qint64)> &avancer,
                const PreparerLignes &preparer = {});
    // Writes what is still gathered and flushes a file's buffer; true when every byte reached the
    // device.
    bool finir();
    // The errno of the first write that failed (a full disk, a file too large), 0 when none.
    int erreurSysteme() const { return m_errno; }

    // "&#n;" for each character that Windows-1252 cannot hold (a lone surrogate counts as U+FFFD).
    static QString referencesNumeriques(const QString &text);

private:
    void ajouter(const QString &text);
    void envoyer(const QByteArray &octets);

    QIODevice *m_device;
    Codage m_codage;
    QByteArray m_bloc;
    bool m_ok = true;
    int m_errno = 0;
};
