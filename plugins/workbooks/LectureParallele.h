#pragma once
// The elements that repeat at one level of a part (Tellico's entries, a table's rows), read on
// several threads. The part's reader reads the first such element itself, then arms the
// reading (PartieXml::repeter): from there the bytes are cut into pieces, each starting where
// "<" and the element's name stand, and each piece is read apart in a document of its own (the
// XML declaration, a wrapper that declares the namespaces in scope, the piece, the wrapper's
// end) by the very function that reads such an element in the part itself. A piece is kept
// only when it reads to its end without a fault and holds nothing but those elements: a cut
// that falls inside a comment, a CDATA section, an instruction, a deeper element or a tag
// leaves the piece before it unbalanced, so that piece is refused. The results go on in the
// part's order; at the first refused piece the part's own reader takes the bytes from there,
// its state being the one it had before the pieces (they hold only whole elements), reads that
// piece, and the pieces start again after it: what it hands on, and the cause it gives, are
// those of a reading on one thread.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

class PartieXml;

// What reads the repeated elements, alike on one thread and on several.
class Repetition
{
public:
    // The results of the elements of one piece, in their order.
    struct Lot
    {
        virtual ~Lot() = default;
    };

    virtual ~Repetition() = default;
    virtual std::unique_ptr<Lot> lot() const = 0;
    // At a start element: whether it is one of the repeated elements.
    virtual bool estRepete(const QXmlStreamReader &x) const = 0;
    // At the start element of one: reads it through its end into `lot`, changing nothing else
    // (it runs on several threads at once); false on a failure, which `p` then tells.
    virtual bool lire(PartieXml &p, Lot &lot) const = 0;
    // On the reading thread, in the part's order: hands the results on. False when the
    // reading must stop there (the receiver refused them, or a bound of the whole part is met).
    virtual bool remettre(Lot &lot) = 0;

    // One element read where the part's reader stands: lire() then remettre().
    bool lireUn(PartieXml &p)
    {
        const std::unique_ptr<Lot> l = lot();
        return lire(p, *l) && remettre(*l);
    }
};

// The size of the pieces and the number of threads that read them; 0 threads reads on one
// thread only. `bloc`: what the XML reader is fed at a time, so that a level armed after its
// first element still has bytes to come. Tests and fuzz targets take small pieces and blocks so
// that every road is taken.
struct ReglageParallele
{
    qsizetype morceau = 2 * 1024 * 1024;
    int fils = -1;   // -1: as many as the machine has cores
    qsizetype bloc = 16 * 1024;
};
void ReglerLectureParallele(const ReglageParallele &r);
ReglageParallele ReglageLectureParallele();
// Pieces read apart and kept, since the start of the program (tests see that the road was taken).
qint64 MorceauxLusEnParallele();

// The parallel reading of one level of a part, owned by its PartieXml while armed.
class LectureParallele
{
public:
    static std::unique_ptr<LectureParallele> creer(PartieXml &p, Repetition &r, QStringView qualifie,
                                                   const std::vector<QXmlStreamNamespaceDeclarations> &espaces);
    // Hands the bytes it holds back to the part's reader.
    ~LectureParallele();
    // Feeds the part's reader: up to the first place where an element may be cut off, then
    // (the reader standing there at the level) the pieces, then what is left.
    bool alimenter();

private:
    struct Morceau;
    LectureParallele(PartieXml &p, Repetition &r, QByteArray motif, QByteArray debut);
    bool remplir(qsizetype taille);
    qsizetype frontiere(const QByteArray &octets, qsizetype depuis) const;
    bool propre() const;
    qsizetype paralleliser();
    bool lireMorceau(Morceau &m) const;

    PartieXml &m_p;
    Repetition &m_repetition;
    const QByteArray m_motif;     // "<" and the element's name
    const QByteArray m_debut;     // declaration and wrapper start
    const int m_profondeur;
    ReglageParallele m_reglage;
    QByteArray m_tampon;          // bytes taken from the part, not yet fed
    qsizetype m_pos = 0;          // of the first of them
    qsizetype m_cherche = 0;      // where the next place to cut is looked for
    bool m_finSource = false;
    bool m_fait = false;          // no more pieces: feed as usual
};
