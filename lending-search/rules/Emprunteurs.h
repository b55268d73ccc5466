#pragma once
// The known borrowers, kept in section [Preter] of Korvalo.ini: key "Count" holds their number,
// keys "Nom1", "Nom2"… hold each one as name, "|", e-mail address. The lend dialog offers them,
// a lend registers a new one, the borrower list window rewrites them all.
#include <QList>
#include <QString>

class IniFile;

namespace Emprunteurs {

struct Emprunteur
{
    QString nom;
    QString email;
    bool operator==(const Emprunteur &) const = default;
};

// The stored form: name, "|", e-mail address.
QString Valeur(const Emprunteur &e);
// A stored value split at "|": the name before the first, the address between the first and the
// second; a missing part reads as empty.
Emprunteur Lire(const QString &valeur);

// The number of borrowers: the leading number of "Count", rounded, 0 when there is none or it is
// negative. A count beyond the file's number of lines is cut to it: every borrower the file
// really holds takes a line, so further rows could only be empty, and a damaged count must not
// make millions of them.
int LireNombre(const IniFile &ini);
// Borrowers 1 to the count, in file order; a missing file gives none.
QList<Emprunteur> LireListe(const QString &iniPath);

// The lend dialog's own default, written when the file is missing: [FileInfo] Type and Version 2,
// an empty line, [Preter] count=0. An existing file is left as it is. True when the file exists
// afterwards.
bool CreerDefautCourt(const QString &iniPath);

// Registers the borrower of a lend unless a stored borrower has the same value (compared exactly,
// after the blanks that reading drops): the count grows by one and the new borrower takes the
// key after it. A read-only file is made writable first. Count and name are written in one
// replace of the file, so an interruption never leaves one without the other. True when a
// borrower was added; a failed write is not reported.
bool Enregistrer(const QString &iniPath, const Emprunteur &e);

// Rewrites the list: the count, then the keys 1 to the count; keys above it stay in the file.
// A read-only file is made writable first. False when the file could not be written.
bool Ecrire(const QString &iniPath, const QList<Emprunteur> &liste);

// Why a borrower cannot be stored, "" when it can: a "|" in the name or the address would split
// the stored value elsewhere, a " - " in the name would cut it in the lending statistics.
QString Refus(const QString &nom, const QString &email);

// The borrower list window's own copy of the list. Rows are numbered from 1.
class Carnet
{
public:
    enum Resultat { Accepte, NomVide, NomExistant, Interdit };

    void charger(const QString &iniPath) { m_lignes = LireListe(iniPath); }
    const QList<Emprunteur> &lignes() const { return m_lignes; }
    int count() const { return int(m_lignes.size()); }

    // Accepts one borrower typed in the edit dialog: `ligne` is the row being edited, 0 for a new
    // one added at the end. Refused when the name is empty, names another row (case-sensitive;
    // the row being edited may keep its name) or cannot be stored (Refus).
    Resultat accepter(int ligne, const QString &nom, const QString &email);
    void supprimer(int ligne);
    bool ecrire(const QString &iniPath) const { return Ecrire(iniPath, m_lignes); }

private:
    QList<Emprunteur> m_lignes;
};

} // namespace Emprunteurs
