/*
 * Resolves languages and messages on top of the choice held by LangueChoisie and ChoisirLangue. A
 * language name maps to lang/<name>.ini, looked for in the per-user folder first, then in the
 * program folder, and a desktop language maps to the first listed file whose locale matches it.
 * GetMsg reads section "other" of the current file through INIProfileRead; when that gives
 * nothing, it falls back to the caller's default and records that default once in the per-user
 * default.ini. INIProfileRead reads through parsedIni, and INIProfileWrite ends with OublierIni on
 * the path it wrote.
 */
#include "modLang.h"
#include "CausesEchec.h"
#include "Options.h"
#include "IniFile.h"
#include "LangueDepart.h"
#include "LangueUsager.h"
#include "MessageBoxes.h"
#include "MessageTable.h"
#include "Textes.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>
#include <sys/stat.h>

namespace {

// Empty section and file arguments of INIProfileRead and INIProfileWrite stand for section
// "Korvalo2" and for the file Korvalo2.ini in the program folder.
const QString kDefaultName = QStringLiteral("Korvalo2");
const QString kMessagesSection = QStringLiteral("other");

// The one handler shared by setLangChangeHandler and LangChange, built on first use as a
// function-local static.
std::function<void()> &langChangeHandler()
{
    static std::function<void()> h;
    return h;
}

QString userLangFolder() { return Paths::userDataFolder() + QStringLiteral("lang/"); }
QString programLangFolder() { return Paths::programFolder() + QStringLiteral("lang/"); }

// A null result means the file could not be read, and *error then holds the reason.
std::shared_ptr<const IniFile> parsedIni(const QString &path, QString *error = nullptr) { return IniLue(path, error); }

QString profileSection(const QString &section) { return section.isEmpty() ? kDefaultName : section; }
QString profileFile(const QString &file)
{
    return file.isEmpty() ? Paths::programFolder() + kDefaultName + QStringLiteral(".ini") : file;
}



// The message box translates itself through the current language file: an unreadable language
// file would report itself again from inside its own report, without end. The program goes back
// to its built-in French texts before telling the user once, and a report never starts inside
// another one.
void signalerErreurLecture(const QString &path, const QString &error)
{
    static bool enCours = false;
    // The switch back to built-in texts happens before the re-entry guard, so even a nested report
    // still drops the unreadable language file.
    if (path == LangueChoisie()) ChoisirLangue(QString());
    if (enCours) return;
    enCours = true;
    AfficheMessage(QStringLiteral("ERREUR INIProfileRead ") + error, 0, QString());
    // The flag is cleared once the box returns, so a later, separate read failure is reported
    // again.
    enCours = false;
}

} // namespace

QString FichierLangue() { return LangueChoisie(); }
void setFichierLangue(const QString &path) { ChoisirLangue(path); }

QString FichierLangueDefaut() { return userLangFolder() + QStringLiteral("default.ini"); }

bool ChangeLangue(const QString &name)
{
    const QString file = name + QStringLiteral(".ini");
    // Example for name "en": userLangFolder()/en.ini is tried first, then
    // programLangFolder()/en.ini, and the first one that is a regular file becomes current.
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        if (QFileInfo(folder + file).isFile()) {
            ChoisirLangue(folder + file);
            return true;
        }
    }
    // Only an empty name clears the choice; an unknown non-empty name leaves the current language
    // in place.
    if (name.isEmpty()) ChoisirLangue(QString());
    return false;
}

QString LangueDisponible(QLocale::Language langue)
{
    // French needs no file because the built-in texts are French; C and AnyLanguage name no
    // language at all.
    if (langue == QLocale::AnyLanguage || langue == QLocale::C || langue == QLocale::French) return QString();
    for (const QString &nom : ListeLangues()) {
        // default.ini only records defaults and is not a language, so it never matches a desktop
        // language.
        if (nom.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) continue;
        if (LocaleDeLangue(nom + QStringLiteral(".ini")).language() == langue) return nom;
    }
    return QString();
}

QString LangueDeDepart()
{
    // A language saved in option KVLLangue wins over the desktop's, and with neither the result is
    // "default".
    const QString choisie = LireOption(QStringLiteral("KVLLangue"), QString());
    if (!choisie.isEmpty()) return choisie;
    const QString bureau = LangueDisponible(LangueDuBureau());
    return bureau.isEmpty() ? QStringLiteral("default") : bureau;
}

QString GetMsg(const QString &key, const QString &defaultText)
{
    const QString file = LangueChoisie();
    // default.ini only records the defaults: the call site's own text is the one to show.
    QString value;
    // Example: if msg12 is missing or empty in en.ini, INIProfileRead gives back the empty
    // default, and the code falls through to the caller's text.
    if (!EstFichierDefaut(file)) value = DecodeTexteIni(INIProfileRead(key, QString(), kMessagesSection, file));
    if (value.isEmpty()) {
        bool recorded = false;
        // recorded stays false when default.ini gives no parsed copy or lacks the key; in both
        // cases the default is written.
        if (auto ini = parsedIni(FichierLangueDefaut())) ini->value(kMessagesSection, key, QString(), &recorded);
        if (!recorded) EcritTexteDefaut(key, defaultText);
        value = defaultText;
    }
    return value;
}

QString Msg(int number, int variant)
{
    // The variant only chooses which default is passed; the key is the same "msg<number>" either
    // way.
    return GetMsg(QStringLiteral("msg%1").arg(number), MessageTable::defaultText(number, variant));
}

QString RemplirMessage(const QString &modele, const QStringList &valeurs)
{
    QString out;
    out.reserve(modele.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
        // Only one digit is read, so "%10" is %1 followed by "0". i skips past the digit, so
        // inserted text is never scanned again: "%1 de %2" with {"a%2", "b"} gives "a%2 de b".
        // "%0" and digits beyond the number of values stay literal.
        const int n = i + 1 < modele.size() && modele[i] == u'%' ? modele[i + 1].digitValue() : -1;
        if (n >= 1 && n <= valeurs.size()) {
            out += valeurs[n - 1];
            ++i;
        } else {
            out += modele[i];
        }
    }
    return out;
}

QString Msg(int number, const QStringList &valeurs)
{
    return RemplirMessage(Msg(number), valeurs);
}

QString MsgNombre(int pluriel, int singulier, qint64 n, const QStringList &valeurs)
{
    // FormeSinguliere(n) chooses the singular key; both forms are filled from the same values.
    return Msg(FormeSinguliere(n) ? singulier : pluriel, valeurs);
}

void EcritTexteDefaut(const QString &key, const QString &text)
{
    // mkpath also returns true when the folder already exists; if it fails, nothing is written.
    if (!QDir().mkpath(userLangFolder())) return;
    INIProfileWrite(key, CodeTexteIni(text), kMessagesSection, FichierLangueDefaut());
}

QStringList ListeLangues()
{
    QStringList names;
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        // The file pattern is case-sensitive and the sort is case-insensitive. A program-folder
        // name already seen in the per-user folder is skipped, which matches the search order of
        // ChangeLangue.
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                                         QDir::Name | QDir::IgnoreCase);
        for (const QString &f : files) {
            const QString name = f.left(f.size() - 4);
            if (!names.contains(name)) names.append(name);
        }
    }
    return names;
}




bool ChargerTraductionsQt()
{
    // The one translator this function owns. It is removed and deleted before anything else, so a
    // failed load leaves no Qt translation installed.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale locale = LocaleDeLangue(LangueChoisie());
    // A C locale stands for no language, and it returns false after the old translator has been
    // removed.
    if (locale.language() == QLocale::C) return false;
    auto translator = std::make_unique<QTranslator>();
    // On failure the unique_ptr deletes the unused translator; release() happens only after a
    // successful load.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

QString PageGuide()
{
    return FichierTraduit(Paths::programFolder() + QStringLiteral("AideKvl/index.html"));
}

void setLangChangeHandler(std::function<void()> handler) { langChangeHandler() = std::move(handler); }

void LangChange()
{
    // An empty std::function is tested first, because calling it would throw bad_function_call.
    if (langChangeHandler()) langChangeHandler()();
}

QString INIProfileRead(const QString &key, const QString &defaultText, const QString &section, const QString &file)
{
    QString error;
    const QString path = profileFile(file);
    const auto ini = parsedIni(path, &error);
    // An unreadable file goes through signalerErreurLecture and yields the caller's default.
    if (!ini) {
        signalerErreurLecture(path, error);
        return defaultText;
    }
    bool found = false;
    // found separates a missing key from an empty value; both end as the caller's default.
    const QString v = ini->value(profileSection(section), key, defaultText, &found);
    // An empty value reads as nothing at all: the caller's default.
    return (found && v.isEmpty()) ? defaultText : v;
}

void INIProfileWrite(const QString &key, const QString &value, const QString &section, const QString &file)
{
    const QString path = profileFile(file);
    IniFile ini(path);
    // The whole file is loaded, changed and saved again; a load failure silently skips the write.
    if (ini.load()) {
        ini.setValue(profileSection(section), key, value);
        ini.save();
    }
    // Runs whether or not the write took place.
    OublierIni(path);
}
