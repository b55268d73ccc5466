/*
 * Calls and reads plug-in members by name through KvlByName, passing each result back unchanged.
 * When the call fails and report is set, the user is first shown the plug-in's name, the member
 * and the reason. The overload for const arguments runs on a copy, so any by-reference values
 * written back are dropped. LireTexte turns a failed read into an empty text.
 */
#include "LateBinding.h"
#include "MessageBoxes.h"
#include "modLang.h"

namespace LateBinding {

namespace {
Result reported(Result r, const QString &pluginName, const QString &member, bool report)
{
    if (!r.ok && report) SignalerErreurPlugin(pluginName, member, r.error);
    return r;
}
} // namespace

Result Appeler(QObject *plugin, const QString &pluginName, const QString &member, QVariantList &args, bool report)
{
    return reported(KvlByName::call(plugin, member, args), pluginName, member, report);
}

Result Appeler(QObject *plugin, const QString &pluginName, const QString &member, const QVariantList &args,
               bool report)
{
    // The by-name call writes by-reference arguments back into its list, which a const list cannot
    // take.
    QVariantList copy = args;
    return Appeler(plugin, pluginName, member, copy, report);
}

Result Lire(QObject *plugin, const QString &pluginName, const QString &member, bool report)
{
    return reported(KvlByName::get(plugin, member), pluginName, member, report);
}

QString LireTexte(QObject *plugin, const QString &pluginName, const QString &member, bool report)
{
    const Result r = Lire(plugin, pluginName, member, report);
    return r.ok ? r.value.toString() : QString();
}

void SignalerErreurPlugin(const QString &pluginName, const QString &member, const QString &reason)
{
    // The message from Msg carries the plug-in's name; the member and the reason are appended only
    // when given.
    QString text = Msg(213, {pluginName});
    if (!member.isEmpty()) text += QStringLiteral(" (%1)").arg(member);
    if (!reason.isEmpty()) text += QStringLiteral(" : ") + reason;
    AfficheMessage(text, 0, pluginName);
}

} // namespace LateBinding
