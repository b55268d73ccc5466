#pragma once
// One part of a package read as XML by Expat, once and in order. Expat pushes what it meets to
// handlers; those write it down as tokens in lots (a few thousand tokens with their text as
// UTF-8), which the readers take in order through a pull interface (PartieXml, JetonXml). A
// large part is inflated on a thread of its own and parsed on another, the lots passing to the
// reader through bounded queues: the three stages run side by side, and what each one hands on
// is exactly what a reading on one thread makes (the tokens never depend on where the blocks end).
//
// The bounds on a part from outside are kept here: one token takes at most kOctetsParJeton bytes
// (a run of text, a tag, a comment), elements nest at most kProfondeurMax deep, a document type
// declaration is refused, or allowed without an internal subset where the format writes one, so
// that no entity is ever declared; an entity that is not declared stops the reading.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A name as the reader compares it: the namespace's URI ("" for none) and the local name.
struct NomXml
{
    QString uri;
    QString local;
};

// What one lot holds: tokens, the attributes of its start tags, and their text as UTF-8.
struct LotXml
{
    enum Sorte : quint8 { Ouvrant, Fermant, Texte };
    struct Jeton
    {
        Sorte sorte;
        quint32 nom;      // Ouvrant, Fermant: the name's number
        quint32 debut;    // Ouvrant: first attribute; Texte: first byte
        quint32 taille;   // Ouvrant: attributes; Texte: bytes
    };
    struct Attribut
    {
        quint32 nom;
        quint32 debut, taille;   // of the value, in `octets`
    };
    std::vector<Jeton> jetons;
    std::vector<Attribut> attributs;
    std::string octets;
    std::vector<NomXml> nouveauxNoms;   // the names met for the first time in this lot, in order
    bool dernier = false;               // the last lot: the part has no more
    QString cause;                      // with the last: "" when the document was read to its end
};

// The attributes of a start tag; a copy keeps them readable after the reader moves on.
class AttributsXml
{
public:
    AttributsXml() = default;
    AttributsXml(std::shared_ptr<const LotXml> lot, const std::deque<NomXml> *noms, quint32 debut, quint32 nombre)
        : m_lot(std::move(lot)), m_noms(noms), m_debut(debut), m_nombre(nombre)
    {
    }
    // The value of the attribute without a namespace named `local` ("" when there is none).
    QString value(QLatin1String local) const { return value(QLatin1String(), local); }
    QString value(QLatin1String uri, QLatin1String local) const;
    qsizetype size() const { return m_nombre; }
    const NomXml &nom(qsizetype i) const { return (*m_noms)[attribut(i).nom]; }
    QString valeur(qsizetype i) const;

private:
    const LotXml::Attribut &attribut(qsizetype i) const { return m_lot->attributs[m_debut + size_t(i)]; }

    std::shared_ptr<const LotXml> m_lot;
    const std::deque<NomXml> *m_noms = nullptr;
    quint32 m_debut = 0, m_nombre = 0;
};

// The token the reader stands at (the names follow the stream readers' usage).
class JetonXml
{
public:
    bool isStartElement() const { return m_jeton && m_jeton->sorte == LotXml::Ouvrant; }
    bool isEndElement() const { return m_jeton && m_jeton->sorte == LotXml::Fermant; }
    bool isCharacters() const { return m_jeton && m_jeton->sorte == LotXml::Texte; }
    // Characters that are only white space.
    bool isWhitespace() const;
    // Of an element: its name's number in the part (the same name, the same number).
    quint32 numeroNom() const { return m_jeton->nom; }
    QStringView name() const { return (*m_noms)[m_jeton->nom].local; }
    QStringView namespaceUri() const { return (*m_noms)[m_jeton->nom].uri; }
    AttributsXml attributes() const;
    // Characters: their text.
    QStringView text() const { return texte(); }
    const QString &texte() const;
    QByteArrayView utf8() const;

private:
    friend class PartieXml;
    std::shared_ptr<const LotXml> m_lot;
    const LotXml::Jeton *m_jeton = nullptr;
    const std::deque<NomXml> *m_noms = nullptr;
    mutable QString m_texte;
    mutable bool m_decode = false;
};

// How a part is parsed: from this many bytes (the size the archive gives) on, on threads of its
// own; and the blocks it is fed in. Tests and fuzz targets take threads for every part and tiny
// blocks, so that every road is taken.
struct ReglageLectureXml
{
    qint64 seuilFils = 2 * 1024 * 1024;
    qsizetype bloc = 64 * 1024;
};
void ReglerLectureXml(const ReglageLectureXml &r);
ReglageLectureXml ReglageDeLectureXml();

// The parse of one part, feeding lots in order.
class LectureExpat
{
public:
    struct Regles
    {
        QString nom;            // the part, for the causes
        bool collection;        // the package is a collection (the causes' words)
        bool doctype;           // a declaration that declares nothing is allowed
    };
    // Reads up to `max` bytes of the part: how many, 0 at its end, -1 on a failure (told in *cause).
    using Source = std::function<qint64(char *data, qint64 max, QString *cause)>;

    LectureExpat(const Regles &regles, Source source, bool fils);
    ~LectureExpat();
    LectureExpat(const LectureExpat &) = delete;
    LectureExpat &operator=(const LectureExpat &) = delete;

    // The next lot; the last one says `dernier`. Null once the last was taken.
    std::shared_ptr<const LotXml> suivant();

private:
    class Analyse;
    struct Fils;
    std::unique_ptr<Analyse> m_analyse;
    std::unique_ptr<Fils> m_fils;
    Source m_source;
    bool m_fini = false;
};

// What one token may take, and how deep elements may nest.
inline constexpr qint64 kOctetsParJeton = 512 * 1024;
inline constexpr int kProfondeurMax = 100;
