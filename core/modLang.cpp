// Placeholder until the language module lands: built-in texts only.
#include "modLang.h"
#include "MessageTable.h"

namespace {
QString &current()
{
    static QString f;
    return f;
}
} // namespace

QString FichierLangue() { return current(); }
void setFichierLangue(const QString &path) { current() = path; }
bool ChangeLangue(const QString &) { return false; }
void AppliqueLangue(QWidget *) {}
QString GetMsg(const QString &, const QString &defaultText) { return defaultText; }
QString Msg(int number, int variant)
{
    return GetMsg(QStringLiteral("msg%1").arg(number), MessageTable::defaultText(number, variant));
}
void EcritTexteDefaut(const QString &, const QString &) {}
QStringList ListeLangues() { return {}; }
QString CodeTexteIni(const QString &text) { return text; }
QString DecodeTexteIni(const QString &text) { return text; }
QString INIProfileRead(const QString &, const QString &d, const QString &, const QString &) { return d; }
void INIProfileWrite(const QString &, const QString &, const QString &, const QString &) {}
