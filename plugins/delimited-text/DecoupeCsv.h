#pragma once
// Cuts delimited text into rows of fields, the way spreadsheets write it: a field may be quoted
// ("…"), a doubled quote inside it stands for one quote, and a quoted field may hold the
// delimiter and line breaks. A cell of a category is one line, so each line break inside a
// quoted field (CR LF, LF or CR) becomes one space; the fields changed that way are counted.
// A quote inside an unquoted field is an ordinary character, and whatever follows a closing
// quote up to the next delimiter stays part of the field. An empty line gives no row.
//
// The text comes in pieces of any size (a piece may end in the middle of a field, of a CR LF or
// of a doubled quote). Counting only (`compter`), no field text is kept: the pass that checks a
// whole file before it is read then costs no allocation per cell, and it may run on the raw
// bytes of an ASCII-compatible encoding, whose multi-byte sequences never hold a quote, a
// delimiter or a line end.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <string>
#include <vector>

// The fields of a row as cut, valid during the call that hands them: field k is texte from
// fins[k - 1] (0 for the first) to fins[k]. No field is held while counting.
struct ChampsCsv
{
    const char16_t *texte = nullptr;
    const qsizetype *fins = nullptr;
    qsizetype nombre = 0;

    QStringView champ(qsizetype k) const
    {
        const qsizetype a = k ? fins[k - 1] : 0;
        return QStringView(texte + a, fins[k] - a);
    }
    QStringList liste() const
    {
        QStringList l;
        l.reserve(nombre);
        for (qsizetype k = 0; k < nombre; ++k) l.append(champ(k).toString());
        return l;
    }
};

class DecoupeCsv
{
public:
    // The bounds on a single row: beyond them the file is refused rather than held in memory.
    static constexpr qsizetype MaxCaracteresRang = qsizetype(32) << 20;
    static constexpr qsizetype MaxChamps = 100000;

    enum class Erreur
    {
        Aucune,
        GuillemetOuvert,    // the text ended inside a quoted field
        RangTropLong,       // a row of more than MaxCaracteresRang characters
        TropDeChamps,       // a row of more than MaxChamps fields
    };

    // Receives each row: its fields (none when counting), how many there are, and the line of
    // the text where the row starts (from 1). Answers false to stop.
    using Rang = std::function<bool(const ChampsCsv &champs, qsizetype nombre, qint64 ligne)>;

    DecoupeCsv(char16_t delimiteur, bool compter, Rang rang);

    // Feeds the next piece; `fin` once the text is over. False when the receiver stopped or the
    // text was refused (erreur()).
    bool ajouter(QStringView texte, bool fin) { return parcourir(texte.utf16(), texte.size(), fin); }
    // Counting only: raw bytes of UTF-8 or Windows-1252.
    bool ajouterOctets(const char *octets, qsizetype n, bool fin) { return parcourir(octets, n, fin); }

    Erreur erreur() const { return m_erreur; }
    // The line the error concerns: where the quote was opened, or where the row starts.
    qint64 ligneErreur() const { return m_ligneErreur; }
    // The line being read (from 1): one more after each line break, also inside quotes.
    qint64 ligne() const { return m_ligne; }
    // Fields in which line breaks became spaces.
    qint64 champsMultilignes() const { return m_multilignes; }

private:
    enum class Etat
    {
        DebutChamp,
        NonCite,
        Cite,
        GuillemetDansCite,   // a quote inside a quoted field: the end, or the first of two
    };

    template<typename Car>
    bool parcourir(const Car *p, qsizetype n, bool fin);
    template<typename Car>
    void garder(const Car *debut, qsizetype n);
    void garderCaractere(char16_t c);
    bool finirChamp();
    bool finirRang();
    bool refuser(Erreur e, qint64 ligne);

    char16_t m_delimiteur;
    bool m_compter;
    Rang m_rang;

    Etat m_etat = Etat::DebutChamp;
    bool m_apresCR = false;        // the last character was a CR: an LF right after belongs to it
    bool m_champCite = false;      // the field being read was quoted
    bool m_champMultiligne = false;
    // The row's text so far, one field after the other, and where each field ends.
    std::u16string m_texte;
    std::vector<qsizetype> m_fins;
    qsizetype m_nombre = 0;        // fields of the row so far
    qsizetype m_caracteres = 0;    // characters of the row so far
    qint64 m_ligne = 1;
    qint64 m_ligneRang = 1;
    qint64 m_ligneCitation = 0;
    qint64 m_multilignes = 0;
    Erreur m_erreur = Erreur::Aucune;
    qint64 m_ligneErreur = 0;
};
