/*
 * Reads and writes one category's settings file through IniFile. The start folder and the
 * sub-folder flag live under [Categories], the extension list under [Extensions], and each
 * column's "title|kind" under Col1, Col2 and so on. Kinds are stored as the French names from
 * TypesContenu and are translated only for display, by their position in that list. Single values
 * go through LireIni and EcrireIni. The column save loads the file once, sets every key and saves
 * once. OuiNon and Resume build the wizard's summary text.
 */
#include "Reglages.h"
#include "ColonnePretee.h"
#include "TexteViz.h"
#include "AtomicFile.h"
#include "Helpers.h"
#include "IniFile.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Reglages {

namespace {
const QString kCategories = QStringLiteral("Categories");
const QString kExtensions = QStringLiteral("Extensions");

// Column keys count from 1, so columnKey(1) is "Col1" and the first title is stored there.
QString columnKey(int i)
{
    return QStringLiteral("Col") + QString::number(i);
}
} // namespace

const QStringList &TypesContenu()
{
    // Position matters here: NomContenu translates each kind with the key "Contenu<index>", so
    // inserting or moving an entry changes the word shown for every kind after it. Entry 0 is the
    // kind that leaves the cell empty.
    static const QStringList kinds{
        QStringLiteral("(vide)"),          QStringLiteral("Nom du Fichier"),   QStringLiteral("Date de modif"),
        QStringLiteral("Extension"),       QStringLiteral("Chemin"),           QStringLiteral("Nom du Cd"),
        QStringLiteral("Taille de fichier"), QStringLiteral("mp3 tag Titre"),  QStringLiteral("mp3 tag Artiste"),
        QStringLiteral("mp3 tag Album"),   QStringLiteral("mp3 tag Annee"),    QStringLiteral("mp3 tag Commentaires"),
        QStringLiteral("mp3 durée"),       QStringLiteral("avi resolution"),   QStringLiteral("avi Fps"),
        QStringLiteral("avi total frames"), QStringLiteral("avi durée"),
    };
    return kinds;
}

QString Chemin(const QString &tmpFolder)
{
    return AjouteBackslash(tmpFolder) + QLatin1String(FileName);
}

QByteArray ContenuParDefaut()
{
    // No drive letters here: the walk starts in the user's home by default.
    return TextCodec::encode(TextCodec::joinLines({
        QStringLiteral("[FileInfo]"),
        QStringLiteral("Type=Vizurerir INI FILE"),
        QStringLiteral("Version=2.0"),
        QString(),
        QStringLiteral("[Categories]"),
        QStringLiteral("StartRep=") + AjouteBackslash(QDir::homePath()),
        QStringLiteral("SubDir=1"),
        QStringLiteral("Count=0"),
    }));
}

void CreerSiAbsent(const QString &iniPath)
{
    // A link or anything else already there is not replaced either.
    if (QFileInfo(iniPath).exists() || QFileInfo(iniPath).isSymLink()) return;
    AtomicFile::write(iniPath, ContenuParDefaut());
}

Depart LireDepart(const QString &iniPath)
{
    IniFile ini(iniPath);
    ini.load();
    Depart d;
    d.dossier = ini.value(kCategories, QStringLiteral("StartRep"));
    // "1" walks the sub-folders, "0" does not; a missing or unreadable value walks them.
    d.sousDossiers = leadingNumber(ini.value(kCategories, QStringLiteral("SubDir"), QStringLiteral("1"))) != 0;
    return d;
}

void EcrireDossier(const QString &iniPath, const QString &folder)
{
    EcrireIni(iniPath, kCategories, QStringLiteral("StartRep"), folder);
}

void EcrireSousDossiers(const QString &iniPath, bool walk)
{
    EcrireIni(iniPath, kCategories, QStringLiteral("SubDir"), walk ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ContenuDeValeur(const QString &value)
{
    // The kind follows the last "|": a title holding "|" does not shift it.
    const qsizetype bar = value.lastIndexOf(u'|');
    // For example, "Artiste|mp3 tag Artiste" gives "mp3 tag Artiste", "A|B|Extension" gives
    // "Extension", and a value with no "|" gives "".
    return bar < 0 ? QString() : value.mid(bar + 1);
}

QStringList ContenusPermis(const QString &iniPath, const QStringList &titres)
{
    // Reads one kind per title. A kind is then cleared wherever
    // ColonnePretee::EcritureEnBlocPermise refuses that column's title, so the walk writes nothing
    // into that column.
    QStringList kinds = Contenus(iniPath, int(titres.size()));
    for (qsizetype i = 0; i < titres.size() && i < kinds.size(); ++i)
        if (!ColonnePretee::EcritureEnBlocPermise(titres.at(i), QString())) kinds[i].clear();
    return kinds;
}

QStringList Contenus(const QString &iniPath, int columns)
{
    IniFile ini(iniPath);
    ini.load();
    QStringList out;
    for (int i = 1; i <= columns; ++i)
        out.append(ContenuDeValeur(ini.value(kCategories, columnKey(i), QStringLiteral("|"))));
    return out;
}

QString Extensions(const QString &iniPath)
{
    return LireIni(iniPath, kExtensions, kExtensions);
}

void EcrireExtensions(const QString &iniPath, const QString &text)
{
    EcrireIni(iniPath, kExtensions, kExtensions, text);
}

void EcrireColonnes(const QString &iniPath, const QString &extensions, const QStringList &titles,
                    const QStringList &kinds)
{
    IniFile ini(iniPath);
    // When the file does not load, nothing is set or saved: neither the extensions nor the
    // columns.
    if (!ini.load()) return;
    ini.setValue(kExtensions, kExtensions, extensions);
    for (int i = 0; i < titles.size(); ++i)
        ini.setValue(kCategories, columnKey(i + 1), titles.at(i) + u'|' + kinds.value(i));
    ini.save();
}

// For example, " MP3  avi mp3\tOgg" gives mp3, avi, ogg. The text is split on any run of blanks,
// empty parts are dropped, each word is lower-cased and only its first occurrence is kept.
QStringList ListeExtensions(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    for (const QString &w : text.split(blanks, Qt::SkipEmptyParts)) {
        const QString e = w.toLower();
        if (!out.contains(e)) out.append(e);
    }
    return out;
}

QString NomContenu(const QString &kind)
{
    // A kind that is not in the list is shown unchanged. A known kind uses the key
    // "Contenu<index>", with the French word as its fallback.
    const qsizetype i = TypesContenu().indexOf(kind);
    return i < 0 ? kind : TexteViz(QByteArray("Contenu" + QByteArray::number(i)).constData(), kind);
}

QString ContenuDeNom(const QString &shown)
{
    // Translates each known kind and compares the result with the shown text; the first match
    // wins. Text that matches none is returned as it is, so a kind from outside the list still
    // round-trips.
    for (qsizetype i = 0; i < TypesContenu().size(); ++i)
        if (NomContenu(TypesContenu().at(i)) == shown) return TypesContenu().at(i);
    return shown;
}

QString OuiNon(bool flag)
{
    return flag ? TexteViz("Oui", QStringLiteral("OUI")) : TexteViz("Non", QStringLiteral("NON"));
}

QString Resume(const QString &folder, bool subFolders, const QString &extensions)
{
    // The indent stays out of the translations, whose values a language file trims.
    const QString retrait(4, u' ');
    // The empty strings give the blank lines that separate the folder, sub-folder and extension
    // groups.
    return TextCodec::joinLines({
               TexteViz("frm4.Depart", QStringLiteral("Répertoire de départ")),
               retrait + TexteViz("frm4.Chemin", QStringLiteral("Chemin : %1")).arg(folder),
               QString(),
               retrait + TexteViz("frm4.SousRepertoires", QStringLiteral("Sous Repertoires : %1")).arg(OuiNon(subFolders)),
               QString(),
               retrait + TexteViz("frm4.Extensions", QStringLiteral("Extentions : %1")).arg(extensions),
           })
        .chopped(2);
}

} // namespace Reglages
