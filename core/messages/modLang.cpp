#include "modLang.h"
#include "CausesEchec.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "MessageTable.h"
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

const QString kDefaultName = QStringLiteral("Korvalo2");
const QString kMessagesSection = QStringLiteral("other");

QString &current()
{
    static QString f;
    return f;
}

std::function<void()> &langChangeHandler()
{
    static std::function<void()> h;
    return h;
}

QString userLangFolder() { return Paths::userDataFolder() + QStringLiteral("lang/"); }
QString programLangFolder() { return Paths::programFolder() + QStringLiteral("lang/"); }

// ---- Parsed copies of INI files -------------------------------------------------------------
// Translating a window looks up dozens of keys; each file is parsed once and parsed again only
// when it changed on disk (another inode after an atomic replace, another size or time).

struct Stamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    Stamp s;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

struct Cached
{
    Stamp stamp;
    std::shared_ptr<const IniFile> ini;
};

QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> c;
    return c;
}

// Why a file that exists could not be read, in the words of the file system.
QString readError(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return f.errorString();
    return QStringLiteral("lecture impossible : ") + path;
}

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

// The parsed file (empty when missing), or nullptr with *error set when it cannot be read.
std::shared_ptr<const IniFile> parsedIni(const QString &path, QString *error = nullptr)
{
    QMutexLocker lock(&cacheMutex());
    const Stamp stamp = stampOf(path);
    auto it = cache().constFind(path);
    if (it != cache().constEnd() && it->stamp == stamp) return it->ini;
    auto ini = std::make_shared<IniFile>(path);
    if (!ini->load()) {
        cache().remove(path);
        if (error) *error = readError(path);
        return nullptr;
    }
    if (cache().size() >= 16) cache().clear();
    cache().insert(path, Cached{stamp, ini});
    return ini;
}

QString profileSection(const QString &section) { return section.isEmpty() ? kDefaultName : section; }
QString profileFile(const QString &file)
{
    return file.isEmpty() ? Paths::programFolder() + kDefaultName + QStringLiteral(".ini") : file;
}

bool isDefaultLanguageFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).fileName() == QStringLiteral("default.ini");
}

// The causes of failures are named on any thread (a save's writer, the working copy of a table)
// and also while a write of lang/default.ini itself fails: their look-up only reads the current
// language file, never records a default and never reports, so it cannot come back to itself.
// The language changes on the interface thread only while no save runs (its wait frame holds
// the windows), so the current file's name is not changing under it.
QString traduireCause(int numero, const QString &francais)
{
    const QString file = current();
    if (file.isEmpty() || isDefaultLanguageFile(file)) return francais;
    const auto ini = parsedIni(file);
    if (!ini) return francais;
    const QString v = DecodeTexteIni(ini->value(kMessagesSection, QStringLiteral("msg%1").arg(numero), QString()));
    return v.isEmpty() ? francais : v;
}

[[maybe_unused]] const bool g_causesTraduites = (CausesEchec::installerTraduction(&traduireCause), true);

// The message box translates itself through the current language file: an unreadable language
// file would report itself again from inside its own report, without end. The program goes back
// to its built-in French texts before telling the user once, and a report never starts inside
// another one.
void signalerErreurLecture(const QString &path, const QString &error)
{
    static bool enCours = false;
    if (path == current()) current().clear();
    if (enCours) return;
    enCours = true;
    AfficheMessage(QStringLiteral("ERREUR INIProfileRead ") + error, 0, QString());
    enCours = false;
}

} // namespace

QString FichierLangue() { return current(); }
void setFichierLangue(const QString &path) { current() = path; }

QString FichierLangueDefaut() { return userLangFolder() + QStringLiteral("default.ini"); }

bool ChangeLangue(const QString &name)
{
    const QString file = name + QStringLiteral(".ini");
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        if (QFileInfo(folder + file).isFile()) {
            current() = folder + file;
            return true;
        }
    }
    if (name.isEmpty()) current().clear();
    return false;
}

QString GetMsg(const QString &key, const QString &defaultText)
{
    const QString file = current();
    QString value;
    // default.ini only records the defaults: the call site's own text is the one to show.
    if (!isDefaultLanguageFile(file)) value = DecodeTexteIni(INIProfileRead(key, QString(), kMessagesSection, file));
    if (value.isEmpty()) {
        bool recorded = false;
        if (auto ini = parsedIni(FichierLangueDefaut())) ini->value(kMessagesSection, key, QString(), &recorded);
        if (!recorded) EcritTexteDefaut(key, defaultText);
        value = defaultText;
    }
    return value;
}

QString Msg(int number, int variant)
{
    return GetMsg(QStringLiteral("msg%1").arg(number), MessageTable::defaultText(number, variant));
}

QString RemplirMessage(const QString &modele, const QStringList &valeurs)
{
    QString out;
    out.reserve(modele.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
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

void EcritTexteDefaut(const QString &key, const QString &text)
{
    if (!QDir().mkpath(userLangFolder())) return;
    INIProfileWrite(key, CodeTexteIni(text), kMessagesSection, FichierLangueDefaut());
}

QStringList ListeLangues()
{
    QStringList names;
    for (const QString &folder : {userLangFolder(), programLangFolder()}) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                                         QDir::Name | QDir::IgnoreCase);
        for (const QString &f : files) {
            const QString name = f.left(f.size() - 4);
            if (!names.contains(name)) names.append(name);
        }
    }
    return names;
}

QString CodeTexteIni(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\r') out += QLatin1String("\\r");
        else if (c == u'\n') out += QLatin1String("\\f");
        else out += c;
    }
    return out;
}

QString DecodeTexteIni(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < n) {
            const QChar next = text[i + 1];
            if (next == u'\\') { out += u'\\'; ++i; continue; }
            if (next == u'r') { out += u'\r'; ++i; continue; }
            if (next == u'f') { out += u'\n'; ++i; continue; }
        }
        out += c;
    }
    return out;
}

QLocale LocaleDeLangue(const QString &languageFile)
{
    if (languageFile.isEmpty() || isDefaultLanguageFile(languageFile)) return QLocale(QLocale::French);
    const QString name = QFileInfo(languageFile).completeBaseName().trimmed();
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z]{2,4})?$"));
    if (code.match(name).hasMatch()) {
        const QLocale l(name);
        if (l.language() != QLocale::C) return l;
    }
    for (int i = QLocale::C + 1; i <= QLocale::LastLanguage; ++i) {
        const auto language = QLocale::Language(i);
        if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0
            || name.compare(QLocale(language).nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return QLocale(language);
    }
    return QLocale::c();
}

bool ChargerTraductionsQt()
{
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale locale = LocaleDeLangue(current());
    if (locale.language() == QLocale::C) return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

QString PageGuide()
{
    const QString francais = Paths::programFolder() + QStringLiteral("AideKvl/index.html");
    const QLocale locale = LocaleDeLangue(current());
    if (locale.language() == QLocale::C || locale.language() == QLocale::French) return francais;
    const QString page = Paths::programFolder() + QStringLiteral("AideKvl/") + locale.name().section(u'_', 0, 0)
                         + QStringLiteral("/index.html");
    return QFileInfo::exists(page) ? page : francais;
}

void setLangChangeHandler(std::function<void()> handler) { langChangeHandler() = std::move(handler); }

void LangChange()
{
    if (langChangeHandler()) langChangeHandler()();
}

QString INIProfileRead(const QString &key, const QString &defaultText, const QString &section, const QString &file)
{
    QString error;
    const QString path = profileFile(file);
    const auto ini = parsedIni(path, &error);
    if (!ini) {
        signalerErreurLecture(path, error);
        return defaultText;
    }
    bool found = false;
    const QString v = ini->value(profileSection(section), key, defaultText, &found);
    // An empty value reads as nothing at all: the caller's default.
    return (found && v.isEmpty()) ? defaultText : v;
}

void INIProfileWrite(const QString &key, const QString &value, const QString &section, const QString &file)
{
    const QString path = profileFile(file);
    IniFile ini(path);
    if (ini.load()) {
        ini.setValue(profileSection(section), key, value);
        ini.save();
    }
    QMutexLocker lock(&cacheMutex());
    cache().remove(path);
}
