#pragma once
// The package of an `.xlsx` workbook: the zip archive, opened from a file or from memory, and
// its parts read as bounded XML streams. A workbook comes from outside, so nothing in it is
// trusted: each part may inflate only so far (an absolute cap, and for the sheet a ratio to its
// compressed size), one XML token may not take more than a bounded number of bytes, elements nest only so
// deep, and a document type declaration (the road to entity expansion) is refused. Every
// failure is kept as a cause in French words for the user.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>

struct zip;
class FluxPartie;

class PaquetXlsx
{
public:
    PaquetXlsx() = default;
    PaquetXlsx(const PaquetXlsx &) = delete;
    PaquetXlsx &operator=(const PaquetXlsx &) = delete;
    ~PaquetXlsx();

    // "" once the archive is open, else the cause. `bytes` must outlive the package.
    QString ouvrirFichier(const QString &path);
    QString ouvrirDonnees(const QByteArray &bytes);

    // Whether the archive holds the part (names compare without regard to case).
    bool contient(const QString &name) const;

    struct zip *archive() const { return m_zip; }

private:
    struct zip *m_zip = nullptr;
};

// One part of the package read as XML. Use suivant() / ouvrant() / texte() / sauter() rather
// than the stream reader's own loops: they keep the bounds. cause() says why reading stopped.
class PartieXml
{
public:
    // What each kind of part may inflate to (see XlsxPaquet.cpp for the figures and why).
    enum class Sorte { Petite, Styles, Chaines, Feuille };

    // An absent part leaves present() false and cause() empty.
    PartieXml(const PaquetXlsx &pkg, const QString &name, Sorte sorte);
    ~PartieXml();

    bool presente() const { return m_presente; }
    const QString &nom() const { return m_nom; }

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

    QXmlStreamReader xml;

    // "" when the document was read to its end; else the cause in French.
    QString cause() const;
    // Ends reading with a cause of the caller's (e.g. a value the part holds that is wrong).
    void echec(const QString &why) { if (m_echec.isEmpty()) m_echec = why; }

private:
    QString m_nom;
    std::unique_ptr<FluxPartie> m_flux;
    QString m_echec;
    bool m_presente = false;
    int m_profondeur = 0;
};

// The longest text a cell can hold.
inline constexpr qsizetype kMaxTexteCellule = 32767;

// A libzip error code (and the system's errno behind it) in French words for the user.
QString CauseZip(int zipError, int systemError);
