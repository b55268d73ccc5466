/*
 * Caches parsed INI files by path, keeps the chosen language file, and builds the program's texts,
 * plural choice, Qt locale and translated file paths from them. One mutex guards both the cache
 * and the chosen file, so every entry point may be called from any thread. A text lookup goes from
 * Texte to TexteDuFichier to IniLue, then through DecodeTexteIni, and falls back to the French
 * text given at the call. IniLue keeps a parsed file while a stat stamp of its path stays equal,
 * and parses it again as soon as the stamp differs.
 */
#include "Textes.h"
#include "IniFile.h"
#include "LangueUsager.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// What stat reports about a path; two equal stamps let IniLue hand back the parse it already has.
// Two failed stats give equal default stamps, so a file that stays missing keeps its cached
// result.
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
    // Seconds and nanoseconds are folded into one count: tv_sec 2 and tv_nsec 5 give 2000000005.
    // The change time is compared too, because it moves on any write even when size and
    // modification time come out the same.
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

// Function-local statics are built on first use, which C++ makes thread-safe, so the lock exists
// before any caller takes it.
QMutex &verrou()
{
    static QMutex m;
    return m;
}

QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> c;
    return c;
}

QString &choisi()
{
    static QString f;
    return f;
}

// Why a file that exists could not be read, in the words of the file system.
QString readError(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return f.errorString();
    return QStringLiteral("lecture impossible : ") + path;
}

} // namespace

std::shared_ptr<const IniFile> IniLue(const QString &path, QString *error)
{
    QMutexLocker lock(&verrou());
    // The stamp is taken before the parse: a write that lands during load() leaves a stored stamp
    // that no longer matches, so the next call reads the file again.
    const Stamp stamp = stampOf(path);
    auto it = cache().constFind(path);
    if (it != cache().constEnd() && it->stamp == stamp) return it->ini;
    auto ini = std::make_shared<IniFile>(path);
    if (!ini->load()) {
        // A failed read drops any older entry for the path, so nothing stale stays cached for it.
        cache().remove(path);
        if (error) *error = readError(path);
        return nullptr;
    }
    // At 16 entries the whole cache is emptied rather than one entry evicted; callers still
    // holding a shared_ptr keep their file alive.
    if (cache().size() >= 16) cache().clear();
    cache().insert(path, Cached{stamp, ini});
    return ini;
}

void OublierIni(const QString &path)
{
    QMutexLocker lock(&verrou());
    cache().remove(path);
}

void ChoisirLangue(const QString &fichier)
{
    QMutexLocker lock(&verrou());
    choisi() = fichier;
}

QString LangueChoisie()
{
    QMutexLocker lock(&verrou());
    return choisi();
}

bool EstFichierDefaut(const QString &path)
{
    // Only the file name is compared, case-sensitively, so a default.ini in any folder counts.
    return !path.isEmpty() && QFileInfo(path).fileName() == QStringLiteral("default.ini");
}

QString TexteDuFichier(const QString &section, const QString &cle)
{
    const QString file = LangueChoisie();
    if (file.isEmpty() || EstFichierDefaut(file)) return QString();
    const auto ini = IniLue(file);
    return ini ? DecodeTexteIni(ini->value(section, cle)) : QString();
}

QString Texte(const QString &section, const QString &cle, const QString &francais)
{
    const QString v = TexteDuFichier(section, cle);
    // An empty value in the file counts as missing, so a key written with nothing after it shows
    // the French text.
    return v.isEmpty() ? francais : v;
}

QString Texte(const char *section, const char *cle, const QString &francais)
{
    return Texte(QString::fromLatin1(section), QString::fromLatin1(cle), francais);
}

bool FormeSinguliere(qint64 n)
{
    const QLocale::Language langue = LocaleDeLangue(LangueChoisie()).language();
    // French takes 0 as singular ("0 fichier"), other languages only 1 and -1, so n = 0 in English
    // picks the plural key.
    return langue == QLocale::French ? (n == 0 || n == 1 || n == -1) : (n == 1 || n == -1);
}

QString TexteNombre(const QString &section, qint64 n, const QString &clePluriel, const QString &francaisPluriel,
                    const QString &cleSingulier, const QString &francaisSingulier)
{
    return FormeSinguliere(n) ? Texte(section, cleSingulier, francaisSingulier) : Texte(section, clePluriel, francaisPluriel);
}

QString CodeTexteIni(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        // Backslashes are doubled so that the decoder, reading left to right, never takes a
        // literal backslash followed by "r" for an escape.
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
        // A backslash in last position, or followed by any other character, is copied as it is.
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
    if (languageFile.isEmpty() || EstFichierDefaut(languageFile)) return QLocale(QLocale::French);
    const QString name = QFileInfo(languageFile).completeBaseName().trimmed();
    // A two- or three-letter code with an optional region ("en", "deu", "pt_BR"); when Qt knows no
    // such language it gives QLocale::C, and the name is tried as a language name below.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z]{2,4})?$"));
    if (code.match(name).hasMatch()) {
        const QLocale l(name);
        if (l.language() != QLocale::C) return l;
    }
    // Every language Qt lists is compared with the name, both by its English name and by its
    // native name, so "Deutsch" matches German.
    for (int i = QLocale::C + 1; i <= QLocale::LastLanguage; ++i) {
        const auto language = QLocale::Language(i);
        if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0
            || name.compare(QLocale(language).nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return QLocale(language);
    }
    return QLocale::c();
}

QLocale::Language LangueDuBureau()
{
    // The first variable that is set decides, even when its language is unknown; later variables
    // are not tried.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString valeur = qEnvironmentVariable(variable);
        if (valeur.isEmpty()) continue;
        // "en_US.UTF-8@euro": the language is the part before the country, codeset and modifier.
        const QString code = valeur.section(u'.', 0, 0).section(u'@', 0, 0);
        if (code == QLatin1String("C") || code == QLatin1String("POSIX")) return QLocale::AnyLanguage;
        const QLocale::Language langue = QLocale(code).language();
        return langue == QLocale::C ? QLocale::AnyLanguage : langue;
    }
    return QLocale::AnyLanguage;
}

QString FichierTraduit(const QString &francais)
{
    const QLocale locale = LocaleDeLangue(LangueChoisie());
    if (locale.language() == QLocale::C || locale.language() == QLocale::French) return francais;
    const QFileInfo info(francais);
    // Only the language part of the locale's name makes the folder: with pt_BR, "Aide/index.html"
    // becomes "Aide/pt/index.html".
    const QString traduit = info.path() + u'/' + locale.name().section(u'_', 0, 0) + u'/' + info.fileName();
    return QFileInfo(traduit).isFile() ? traduit : francais;
}
