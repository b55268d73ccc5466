#pragma once
// The folder scan's settings for one category: "Vizurerir.ini" in the category's working folder,
// so that they are saved with the category and found again next time. Also the texts the
// wizard builds from them (content kinds, summary). No widget here.
#include <QString>
#include <QStringList>

namespace Reglages {

inline constexpr char FileName[] = "Vizurerir.ini";
// What the content chooser hands back when nothing was chosen; never stored.
inline constexpr char AucunChoix[] = "(#-_-#)";
// The content kind that puts the volume name into its cells.
inline constexpr char NomDuCd[] = "Nom du Cd";

// The content kinds in the chooser's order; the first one leaves the cell empty.
const QStringList &TypesContenu();

// <working folder>/Vizurerir.ini
QString Chemin(const QString &tmpFolder);
// Writes the eight default lines when no file is there (the start folder is the user's home);
// an existing file is left alone.
void CreerSiAbsent(const QString &iniPath);
QByteArray ContenuParDefaut();

struct Depart
{
    QString dossier;
    bool sousDossiers = true;
};
Depart LireDepart(const QString &iniPath);
void EcrireDossier(const QString &iniPath, const QString &folder);
// "Oui" (walk the sub-folders) is stored as SubDir=1, "Non" as SubDir=0.
void EcrireSousDossiers(const QString &iniPath, bool walk);

// The content kind of a stored "title|kind": the text after the last "|", "" when none.
QString ContenuDeValeur(const QString &value);
// The kinds stored for columns 1 to n (Col<i>), "" where none is stored.
QStringList Contenus(const QString &iniPath, int columns);
// The kinds the walk fills the category's columns with, titled `titres`: those stored, but none
// for the lent column, which only lending writes (ColonnePretee::EcritureEnBlocPermise).
QStringList ContenusPermis(const QString &iniPath, const QStringList &titres);

QString Extensions(const QString &iniPath);
void EcrireExtensions(const QString &iniPath, const QString &text);
// The second page's close: the extensions and every row's "title|kind", in one write.
void EcrireColonnes(const QString &iniPath, const QString &extensions, const QStringList &titles,
                    const QStringList &kinds);
// The words of an extension list, in lower case, however many blanks stand between them.
QStringList ListeExtensions(const QString &text);

// A content kind as the user reads it, in the program's language (the stored kinds stay the
// French words above, so that a category's settings read the same in every language), and back.
QString NomContenu(const QString &kind);
QString ContenuDeNom(const QString &shown);

QString OuiNon(bool flag);
// The summary page's text (lines joined by CR LF).
QString Resume(const QString &folder, bool subFolders, const QString &extensions);

} // namespace Reglages
