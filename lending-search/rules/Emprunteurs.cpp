/*
 * Reads and writes the known borrowers in section [Preter] of an ini file, each stored as
 * name|address under a numbered key. LireNombre bounds the count that LireListe and Enregistrer
 * walk. Carnet holds an edited copy that Ecrire rewrites in one save.
 */
#include "Emprunteurs.h"

#include "Helpers.h"
#include "IniFile.h"
#include "Sauver.h"
#include "TextCodec.h"
#include "modLang.h"

#include <QFileInfo>
#include <algorithm>

namespace Emprunteurs {

namespace {

const QString kSection = QStringLiteral("Preter");

QString cleNom(int i)
{
    // Key of borrower i, for example 3 gives "Nom3".
    return QStringLiteral("Nom") + QString::number(i);
}

void rendreInscriptible(const QString &iniPath)
{
    if (EstEnLectureSeule(iniPath)) RetirerLectureSeule(iniPath);
}

} // namespace

QString Valeur(const Emprunteur &e)
{
    // {"Ann", "a@b"} gives "Ann|a@b".
    return e.nom + u'|' + e.email;
}

Emprunteur Lire(const QString &valeur)
{
    const QStringList parts = valeur.split(u'|');
    // "Ann|a@b|x" gives Ann and a@b. "Ann" gives Ann and an empty address.
    return {parts.value(0), parts.value(1)};
}

int LireNombre(const IniFile &ini)
{
    const int n = leadingWholeNumber(ini.value(kSection, QStringLiteral("Count"), QStringLiteral("0")));
    // A Count of 5000 in a file of 40 lines gives 40, and -2 gives 0.
    return qBound(0, n, int(ini.lines().size()));
}

QList<Emprunteur> LireListe(const QString &iniPath)
{
    IniFile ini(iniPath);
    ini.load();
    const int n = LireNombre(ini);
    QList<Emprunteur> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) out.append(Lire(ini.value(kSection, cleNom(i))));
    return out;
}

bool CreerDefautCourt(const QString &iniPath)
{
    if (QFileInfo::exists(iniPath)) return true;
    return TextCodec::writeLines(iniPath, {QStringLiteral("[FileInfo]"), QStringLiteral("Type=KVL INI FILE"),
                                           QStringLiteral("Version=2"), QString(), QStringLiteral("[Preter]"),
                                           QStringLiteral("count=0")});
}

bool Enregistrer(const QString &iniPath, const Emprunteur &e)
{
    IniFile ini(iniPath);
    ini.load();
    const int n = LireNombre(ini);
    // The reader drops the blanks around a stored value: compare the value as it will read back.
    const QString v = Valeur(e);
    const QString relue = v.trimmed();
    bool connu = false;
    // Matching stops at the first key equal to the trimmed value, so " Ann|a " matches a stored
    // "Ann|a".
    for (int i = 1; i <= n && !connu; ++i) connu = ini.value(kSection, cleNom(i)) == relue;
    rendreInscriptible(iniPath);
    if (connu) return false;
    // Both keys change in memory only, and the single save below writes them together.
    ini.setValue(kSection, QStringLiteral("Count"), QString::number(n + 1));
    ini.setValue(kSection, cleNom(n + 1), v);
    ini.save();
    return true;
}

bool Ecrire(const QString &iniPath, const QList<Emprunteur> &liste)
{
    IniFile ini(iniPath);
    ini.load();
    rendreInscriptible(iniPath);
    ini.setValue(kSection, QStringLiteral("count"), QString::number(liste.size()));
    // Keys above the new count keep their old values, but the count hides them.
    for (int i = 0; i < liste.size(); ++i) ini.setValue(kSection, cleNom(i + 1), Valeur(liste[i]));
    return ini.save();
}

QString Refus(const QString &nom, const QString &email)
{
    // The "|" check comes first, so a name holding both "|" and " - " gets message 168.
    if (nom.contains(u'|') || email.contains(u'|'))
        return Msg(168);
    if (nom.contains(QLatin1String(" - ")))
        return Msg(169);
    return QString();
}

Carnet::Resultat Carnet::accepter(int ligne, const QString &nom, const QString &email)
{
    if (nom.isEmpty()) return NomVide;
    // A row keeps its own name, also one that a lend registered twice with another address.
    const bool garde = ligne >= 1 && ligne <= m_lignes.size() && m_lignes[ligne - 1].nom == nom;
    if (!garde && std::any_of(m_lignes.cbegin(), m_lignes.cend(), [&](const Emprunteur &e) { return e.nom == nom; }))
        return NomExistant;
    if (!Refus(nom, email).isEmpty()) return Interdit;
    // A row of 0 or beyond the last appends instead of replacing.
    if (ligne >= 1 && ligne <= m_lignes.size()) m_lignes[ligne - 1] = {nom, email};
    else m_lignes.append({nom, email});
    return Accepte;
}

void Carnet::supprimer(int ligne)
{
    // An out-of-range row is ignored.
    if (ligne >= 1 && ligne <= m_lignes.size()) m_lignes.removeAt(ligne - 1);
}

} // namespace Emprunteurs
