#pragma once
// Calls into plug-in objects by member name, guarded: a member that is missing, refuses its
// arguments, fails or throws is reported to the user under the plug-in's name and comes back
// as a failed result; the program goes on. The by-name mechanics themselves are shared with
// the plug-in libraries (KvlByName in PluginInterface.h).
#include "PluginInterface.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace LateBinding {

using Result = KvlByName::Result;

// Calls `member` of a plug-in object; by-reference arguments come back in args.
Result Appeler(QObject *plugin, const QString &pluginName, const QString &member, QVariantList &args,
               bool report = true);
Result Appeler(QObject *plugin, const QString &pluginName, const QString &member, const QVariantList &args = {},
               bool report = true);
// Reads a property of a plug-in object (or calls a member of that name without arguments).
Result Lire(QObject *plugin, const QString &pluginName, const QString &member, bool report = true);
// A text member of a plug-in ("" when it fails; the failure is reported).
QString LireTexte(QObject *plugin, const QString &pluginName, const QString &member, bool report = true);

// Tells the user that a plug-in failed: its name, the member and the reason.
void SignalerErreurPlugin(const QString &pluginName, const QString &member, const QString &reason);

} // namespace LateBinding
