#pragma once
// A zip package from outside (an `.xlsx` or `.ods` workbook, a Tellico collection): the archive,
// opened from a file or from memory, and its parts read as bounded XML streams or copied out as
// bounded files. Nothing in it is trusted: each part may inflate only so far (an absolute cap,
// and for the main document a ratio to its compressed size), one XML token may not take more
// than a bounded number of bytes, elements nest only so deep, and a document type declaration
// is refused, or, where the format writes one, allowed only without an internal subset (the
// road to entity expansion). Every failure is kept as a cause in French words for the user,
// which names the package as what it is (a workbook, a collection).
#include <QByteArray>
#include <QString>
#include <QList>
#include "LectureExpat.h"

#include <deque>
#include <memory>
#include <mutex>

struct zip;
class FluxPartie;

class PaquetZip
{
public:
    // What the package is, for the words of its causes.
    enum class Nature { Classeur, Collection };

    explicit PaquetZip(Nature nature = Nature::Classeur) : m_nature(nature) {}
    PaquetZip(const PaquetZip &) = delete;
    PaquetZip &operator=(const PaquetZip &) = delete;
    ~PaquetZip();

    // "" once the archive is open, else the cause. `bytes` must outlive the package.
    QString ouvrirFichier(const QString &path);
    QString ouvrirDonnees(const QByteArray &bytes);

    // Whether the archive holds the part (names compare without regard to case).
    bool contient(const QString &name) const;

    struct zip *archive() const { return m_zip; }
    Nature nature() const { return m_nature; }
    // Held around every use of the archive: its parts may be inflated on several threads.
    std::mutex &verrou() const { return m_verrou; }

    // Copies entry `name` (exact name) into the file `dest`, bounded like a part (`plafond`
    // bytes inflated, at most 250 times its compressed size beyond 1 MiB): "" when written,
    // else the cause (the file is then removed). `absente` is set when there is no such entry.
    QString extraire(const QString &name, const QString &dest, qint64 plafond, bool *absente) const;

private:
    struct zip *m_zip = nullptr;
    Nature m_nature;
    mutable std::mutex m_verrou;
};

// One part of the package read as XML, once and in order (LectureExpat.h). Use suivant() /
// ouvrant() / texte() / sauter(): the token they stand at is `xml`. cause() says why reading
// stopped.
class PartieXml
{
public:
    // What each kind of part may inflate to (see PaquetZip.cpp for the figures and why).
    enum class Sorte { Petite, Styles, Chaines, Feuille };

    // An absent part leaves present() false and cause() empty. `doctype`: the format writes a
    // document type declaration, which is then allowed as long as it declares nothing.
    PartieXml(const PaquetZip &pkg, const QString &name, Sorte sorte, bool doctype = false);
    ~PartieXml();

    bool presente() const { return m_presente; }
    const QString &nom() const { return m_nom; }
    PaquetZip::Nature nature() const { return m_nature; }

    // The next token; false at the end of the document or on a failure (see cause()).
    bool suivant();
    // The next start element, anywhere below; false at the end or on a failure.
    bool ouvrant();
    // At a start element: the element's text (the text of its children too); false on a
    // failure, and a text that would take the cell beyond kMaxTexteCellule characters (with
    // the `deja` it already holds) is one.
    bool texte(QString &out, qsizetype deja = 0);
    // At a start element: moves past its end.
    bool sauter();

    JetonXml xml;

    // "" when the document was read to its end (or as far as the reader went); else the cause in French.
    QString cause() const;
    // Ends reading with a cause of the caller's (e.g. a value the part holds that is wrong).
    void echec(const QString &why) { if (m_echec.isEmpty()) m_echec = why; }
    // The cause of a text beyond a cell, which ends the reading.
    bool texteTropLong();

private:
    QString m_nom;
    PaquetZip::Nature m_nature;
    std::unique_ptr<FluxPartie> m_flux;
    std::unique_ptr<LectureExpat> m_lecture;
    std::deque<NomXml> m_noms;          // of the part, by number
    size_t m_position = 0;              // of the next token in the lot
    QString m_echec;
    QString m_causeFin;                 // given with the last lot
    bool m_presente = false;
    bool m_fini = false;
};

// How far a part of that kind and compressed size may inflate: its cap, and for a sheet the ratio.
qint64 BornePartie(PartieXml::Sorte sorte, qint64 compresse);

// The longest text a cell can hold.
inline constexpr qsizetype kMaxTexteCellule = 32767;

// A libzip error code (and the system's errno behind it) in French words for the user.
QString CauseZip(int zipError, int systemError, PaquetZip::Nature nature = PaquetZip::Nature::Classeur);

// A cause in the words of the package's nature: a workbook's text or a collection's (each under
// its own key, the collection's prefixed with "tc").
QString TextePaquet(PaquetZip::Nature nature, const QString &classeur, const QString &collection);
