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
#include <QXmlStreamReader>
#include <memory>
#include <vector>

struct zip;
class FluxPartie;
class LectureParallele;
class Repetition;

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

    // Copies entry `name` (exact name) into the file `dest`, bounded like a part (`plafond`
    // bytes inflated, at most 250 times its compressed size beyond 1 MiB): "" when written,
    // else the cause (the file is then removed). `absente` is set when there is no such entry.
    QString extraire(const QString &name, const QString &dest, qint64 plafond, bool *absente) const;

private:
    struct zip *m_zip = nullptr;
    Nature m_nature;
};

// One part of the package read as XML. Use suivant() / ouvrant() / texte() / sauter() rather
// than the stream reader's own loops: they keep the bounds. cause() says why reading stopped.
// The part is handed to the stream reader a block at a time (addData), so that the repeated
// elements of the part can be read on several threads (repeter(), LectureParallele.h).
class PartieXml
{
public:
    // What each kind of part may inflate to (see PaquetZip.cpp for the figures and why).
    enum class Sorte { Petite, Styles, Chaines, Feuille };

    // An absent part leaves present() false and cause() empty. `doctype`: the format writes a
    // document type declaration, which is then allowed as long as it declares nothing.
    PartieXml(const PaquetZip &pkg, const QString &name, Sorte sorte, bool doctype = false);
    // A piece of a part read apart: `debut`, `octets` and `fin` make its whole document, whose
    // elements count their depth from `profondeur` (the depth of the piece's wrapper is
    // `profondeur` + 1). Its tokens are bounded by their length in characters.
    PartieXml(const QByteArray &debut, const QByteArray &octets, const QByteArray &fin, const QString &nom,
              PaquetZip::Nature nature, int profondeur);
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

    // At the end of the first of the elements that repeat at this level (its name `qualifie`
    // as written, prefix included): the following ones may be read on several threads, by `r`,
    // until repeter(nullptr) (before the caller leaves the level). Once per part.
    void repeter(Repetition *r, QStringView qualifie);
    // The reading was stopped by Repetition::remettre(): suivant() answers false, cause() "".
    bool arretee() const { return m_arret; }

    QXmlStreamReader xml;

    // "" when the document was read to its end; else the cause in French.
    QString cause() const;
    // Ends reading with a cause of the caller's (e.g. a value the part holds that is wrong).
    void echec(const QString &why) { if (m_echec.isEmpty()) m_echec = why; }

private:
    friend class LectureParallele;

    bool alimenter();
    // Feeds the reader from the bytes to come, at most one block, keeping the bound on the
    // bytes of one token; false at their end or at that bound.
    bool alimenterBloc();
    bool donnerBorne(const char *data, qint64 n, qint64 *pris);
    void donner(const char *data, qint64 n, bool tout = false);
    // The bytes to come: those handed back first, then the part's.
    qint64 lireSource(char *buf, qint64 max);
    void rendre(QList<QByteArray> octets);

    QString m_nom;
    PaquetZip::Nature m_nature;
    bool m_doctype = false;
    qint64 m_bloc = 0;                 // fed at a time
    std::unique_ptr<FluxPartie> m_flux;
    QList<QByteArray> m_rendus;        // bytes handed back, read before the rest of the part
    qsizetype m_rendusPos = 0;
    QString m_echec;
    QString m_causeJeton;
    bool m_presente = false;
    bool m_fini = false;
    bool m_finAtteinte = false;        // the reader asked beyond the last byte
    bool m_valider = false;            // the bytes fed are checked as UTF-8
    bool m_fauteUtf8 = false;          // and one was not
    QByteArray m_retenue;              // the start of a character the next block ends
    bool m_arret = false;
    bool m_morceau = false;
    int m_profondeur = 0;
    qint64 m_depuisMarque = 0;         // bytes fed since the current token began
    qint64 m_caracteres = 0;           // characters fed (UTF-8)
    qint64 m_finJeton = 0;             // character offset of the end of the last token
    qint64 m_lignesSautees = 0;        // lines of the pieces read apart
    char m_premier = 0;                // the part's first byte
    bool m_armee = false;
    std::vector<QXmlStreamNamespaceDeclarations> m_espaces;   // of the enclosing elements
    std::unique_ptr<LectureParallele> m_parallele;
};

// Arms the parallel reading of a level for the time of a scope (see PartieXml::repeter).
class RepetitionArmee
{
public:
    explicit RepetitionArmee(PartieXml &p) : m_p(p) {}
    ~RepetitionArmee() { m_p.repeter(nullptr, {}); }
    void armer(Repetition *r, QStringView qualifie) { m_p.repeter(r, qualifie); }

private:
    PartieXml &m_p;
};

// The longest text a cell can hold.
inline constexpr qsizetype kMaxTexteCellule = 32767;

// A libzip error code (and the system's errno behind it) in French words for the user.
QString CauseZip(int zipError, int systemError, PaquetZip::Nature nature = PaquetZip::Nature::Classeur);

// A cause in the words of the package's nature: a workbook's text or a collection's (each under
// its own key, the collection's prefixed with "tc").
QString TextePaquet(PaquetZip::Nature nature, const QString &classeur, const QString &collection);
