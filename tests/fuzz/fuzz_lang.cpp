// A language file chosen by the user, and the per-user default.ini the messages' defaults are
// recorded into: the messages, a window's texts and the translator's name are read from it, and
// a missing message is written into default.ini, whatever that file held.
#include "FuzzSupport.h"
#include "Paths.h"
#include "modLang.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::env();
    static const QString folder = [] {
        const QString f = Paths::userDataFolder() + QStringLiteral("lang/");
        QDir().mkpath(f);
        return f;
    }();
    // A new name each time: parsed files are kept by path and file-system stamp, and two inputs
    // of one size written within the same clock tick would share a stamp.
    static unsigned n = 0;
    const QString name = QStringLiteral("fz%1").arg(++n);
    const QString file = Fuzz::writeInput(folder + name + QStringLiteral(".ini"), data, size);
    Fuzz::writeInput(FichierLangueDefaut(), data, size);
    if (!ChangeLangue(name)) __builtin_trap();
    Msg(50, 1);
    Msg(1);
    GetMsg(QStringLiteral("msgFuzz"), QStringLiteral("défaut\r\nsur deux lignes \\ fin"));
    for (const char *key : {"Caption", "Command1_C", "Label1_C_3", "Toolbar1_TT_2"})
        DecodeTexteIni(INIProfileRead(QLatin1String(key), QString(), QStringLiteral("Form1"), file));
    INIProfileRead(QStringLiteral("Nom"), QString(), QStringLiteral("Traducteur"), file);
    LocaleDeLangue(file);
    QFile::remove(file);
    ChangeLangue(QString());
    return 0;
}
