#pragma once
// The archive of a workbook being written (.xlsx, .ods): a few small parts, and one large part
// (the sheet) made as a stream. The large part is gathered in a buffer of a few megabytes; each
// full buffer is deflated on every core (DeflateParallele, one ordinary deflate stream across
// the buffers) while the next is being filled, and its compressed bytes go to a temporary file
// beside the workbook. When the archive is closed, libzip copies that stream as the entry's data
// without inflating it again. So neither the sheet nor its compressed form is ever held whole.
//
// The workbook is written beside its path and put in its place only once complete: a failed or
// stopped export leaves what was there.
#include <QByteArray>
#include <QString>

#include <list>
#include <memory>

class ArchiveClasseur
{
public:
    explicit ArchiveClasseur(const QString &path);
    ~ArchiveClasseur();
    ArchiveClasseur(const ArchiveClasseur &) = delete;
    ArchiveClasseur &operator=(const ArchiveClasseur &) = delete;

    // "" when the archive can be written, else the cause.
    QString erreur() const { return m_erreur; }

    // A small part, kept until the archive is closed; stored as is or deflated by libzip.
    void ajouter(const char *nom, const QByteArray &octets, bool stocke = false);

    // The large part: commencer(), then append to flux() and call verser() now and then (it
    // deflates once the buffer is large), then terminer(). One at a time.
    void commencer(const char *nom);
    QByteArray &flux() { return m_tampon; }
    bool verser() { return m_tampon.size() < kTampon || envoyer(false); }
    // Takes bytes made elsewhere onto flux() and empties them, deflating what it holds first when
    // they would make it outgrow its room (which would double it); "" or the cause.
    QString prendre(QByteArray &octets);
    bool terminer();

    // Writes the archive and puts it in place; "" when done, else the cause.
    QString fermer();

    static constexpr qsizetype kTampon = 8 << 20;

private:
    struct Grande;
    bool envoyer(bool fin);
    void echec(const QString &cause);

    QString m_final;
    QString m_erreur;
    QByteArray m_tampon;
    struct Partie
    {
        QByteArray nom;
        QByteArray octets;
        bool stocke = false;
        bool grande = false;
    };
    std::list<Partie> m_parties;   // in the archive's order
    std::unique_ptr<Grande> m_grande;
};
