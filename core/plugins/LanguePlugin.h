#pragma once
// A plug-in library's own texts in the program's language. The host names its current language
// file to every plug-in object before it calls it (KvlPlugin::MemberLanguage); the library keeps
// that file for all its objects, and reads its texts from its own sections of it (one section per
// plug-in, "Vizurerir", "GridBook"…; keys as the plug-in names them, values escaped as the
// program's language files escape them). A text the file does not give stays the built-in French
// one, so a user's own language file may translate the plug-ins too, or leave them French.
//
// Header-only, for the plug-in libraries: it needs IniFile (core/base), which they compile in.
// Texts may be asked from worker threads (a reader's failure reasons).
#include "IniFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QString>
#include <memory>

namespace LanguePlugin {

namespace detail {

struct Etat
{
    QMutex verrou;
    QString fichier;
    std::shared_ptr<const IniFile> ini;   // null: the built-in French texts
};

inline Etat &etat()
{
    static Etat e;
    return e;
}

// The language files' escapes: "\\" a backslash, "\r" a carriage return, "\f" a line feed.
inline QString decoder(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i], next = i + 1 < text.size() ? text[i + 1] : QChar();
        const QChar dit = next == u'\\' ? u'\\' : next == u'r' ? u'\r' : next == u'f' ? u'\n' : QChar();
        if (c == u'\\' && !dit.isNull()) {
            out += dit;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace detail

// The language file the host named ("" or a missing file: the built-in French texts). The file
// is read once here, not at every text.
inline void Choisir(const QString &fichier)
{
    detail::Etat &e = detail::etat();
    {
        QMutexLocker lock(&e.verrou);
        if (fichier == e.fichier) return;
    }
    std::shared_ptr<IniFile> ini;
    if (!fichier.isEmpty() && QFileInfo(fichier).isFile()) {
        ini = std::make_shared<IniFile>(fichier);
        if (!ini->load()) ini.reset();
    }
    QMutexLocker lock(&e.verrou);
    e.fichier = fichier;
    e.ini = std::move(ini);
}

inline QString Fichier()
{
    detail::Etat &e = detail::etat();
    QMutexLocker lock(&e.verrou);
    return e.fichier;
}

// The text of `cle` in `section` of the chosen language file, else `francais`.
inline QString Texte(const char *section, const char *cle, const QString &francais)
{
    std::shared_ptr<const IniFile> ini;
    {
        detail::Etat &e = detail::etat();
        QMutexLocker lock(&e.verrou);
        ini = e.ini;
    }
    if (!ini) return francais;
    const QString v = detail::decoder(ini->value(QLatin1String(section), QLatin1String(cle)));
    return v.isEmpty() ? francais : v;
}

} // namespace LanguePlugin
