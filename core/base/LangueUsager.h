#pragma once
// What the user's language decides beyond the words themselves: which language the desktop
// speaks, and the form a counted word takes. The program and the plug-ins alike (the plug-ins
// compile the text service in).
#include <QLocale>
#include <QString>

// The language the desktop speaks: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty, as the C library reads them ("en_US.UTF-8", "de"); QLocale::AnyLanguage when none is set
// or it names no language ("C", "POSIX").
QLocale::Language LangueDuBureau();

// Whether `n` takes the singular in the chosen language (French: 0 and 1; English and the
// others: 1 alone). Every text that counts picks its form through this.
bool FormeSinguliere(qint64 n);
// A counting text of a language file's section: the singular's key and French words when `n`
// takes the singular, else the plural's; the caller fills its placeholders.
QString TexteNombre(const QString &section, qint64 n, const QString &clePluriel, const QString &francaisPluriel,
                    const QString &cleSingulier, const QString &francaisSingulier);
// The same with the singular under `cle` + "_1", the plug-ins' form.
inline QString TexteNombre(const char *section, const char *cle, qint64 n, const QString &pluriel, const QString &singulier)
{
    const QString c = QString::fromLatin1(cle);
    return TexteNombre(QString::fromLatin1(section), n, c, pluriel, c + QStringLiteral("_1"), singulier);
}
