#pragma once
// Plug-in libraries: registration, creation by identifier, kinds, discovery and hand-over.
//
// A library plugins/<name>.so becomes creatable as "PlugKVL." + name once EnregistreDll has
// read its metadata and found our interface id there; the library's code is not run for that,
// so a library that is no plug-in is never loaded. A loaded library stays loaded: objects made
// from it may outlive any one use.
//
// Discovery is run afresh at every use (no cache). Its order is the file names' order, as a
// Windows folder lists them, so that "the first 7" means the same on every file system.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "KvlClass.h"

struct PluginInfo
{
    QString name;          // identifier suffix: the file name less ".so"
    QString displayName;   // the file name up to its last "."
    QString kinds;         // what WhatIsIt stated, "" when it failed
    // What menus and windows call it: its member "Libelle" in the program's language when it
    // has one ("Analyse de dossiers" for the folder scan), else displayName. Filled by
    // PluginsAutres only.
    QString libelle;
};

// The plug-in menu of a category window shows at most this many plug-ins.
inline constexpr int MaxPluginsMenu = 7;

// <program folder>/plugins/, or the folder a test put in its place.
QString DossierPlugins();
void setDossierPluginsForTesting(const QString &folder);

// Makes the library at path creatable under "PlugKVL." + name (registerIt false: no longer
// creatable). True when done; false for a library whose metadata does not name our interface.
bool EnregistreDll(const QString &path, bool registerIt);

// Kind tests on a plug-in's kind text: case-sensitive containment of "other", "open", "export".
bool EstPluginAutre(const QString &kinds);
bool EstPluginOuverture(const QString &kinds);
bool EstPluginExport(const QString &kinds);
// The kind text of plug-in `name`: a fresh object, WhatIsIt, released. "" on any failure,
// which is not reported (the library is then simply no plug-in of any kind).
QString TypesPlugin(const QString &name);

// The library files of the plug-in folder, in discovery order (full paths).
QStringList FichiersPlugins();
// Every library of the plug-in folder, registered and classified, in discovery order.
QList<PluginInfo> ListerPlugins();
// The "other" plug-ins in discovery order. With a limit, the walk stops as soon as that many
// are listed: later libraries are neither registered nor tested (the menu passes MaxPluginsMenu).
QList<PluginInfo> PluginsAutres(int limit = 0);

// Open and Export dialogs: "|" + each plug-in's filter, appended to the dialog's own filter,
// and the plug-in names in the same order (ListePluginsOuverture / ListePluginsExport).
// A plug-in contributes only the first pair of its filter, so that dialog filter positions
// keep mapping to the right plug-in; one whose filter cannot be read is left out.
struct FiltresPlugins
{
    QString filtre;
    QStringList noms;
};
FiltresPlugins FiltresOuverture();
FiltresPlugins FiltresExport();

// A fresh object of plug-in "PlugKVL." + name, owned by the caller; nullptr when it cannot be
// made (reported unless report is false).
QObject *CreerPlugin(const QString &name, bool report = true);

// initme(hwnd, category): the plug-in receives the category's by-name face. Whatever it leaves
// in its by-reference arguments is ignored: it cannot replace the host's category object.
bool InitPlugin(QObject *plugin, const QString &name, qint32 hwnd, KvlClass *category, bool report = true);

// Ends a hand-over: frees the entry and column objects it gave out and puts the rows the
// plug-in added in their sorted places when the list is sorted. Call it once the plug-in
// object of a hand-over made by hand (the plug-ins window) is released; the roads below do it
// themselves.
void LibererFacePlugins(KvlClass *category);

// The hand-over roads, each on a new object released at the end; failures are reported.
// Plug-in menu of a category window: initme, ShowForm, then the keys are renumbered.
bool LancerPluginAutre(const QString &name, qint32 hwnd, KvlClass *category);

// A plug-in's run on a category, for as long as it lives: one step of the category's undo
// history, named after the plug-in. Files the run created, and the settings files (".ini") it
// found there and rewrote, belong to the step; a run that changed or removed any other file of
// the working folder cannot be taken back, and its step says so. Every hand-over of a category
// to a plug-in opens one.
class EtapePlugin
{
public:
    EtapePlugin(KvlClass *category, const QString &name);
    ~EtapePlugin();
    EtapePlugin(const EtapePlugin &) = delete;
    EtapePlugin &operator=(const EtapePlugin &) = delete;

private:
    QPointer<KvlClass> m_category;
    QMap<QString, QString> m_fichiers;
};
// Open dialog with a plug-in filter: initme, OpenFile(file).
bool OuvrirAvecPlugin(const QString &name, qint32 hwnd, KvlClass *category, const QString &file,
                      bool report = true);
// Export dialog with a plug-in filter: initme(0, …), ExportToFile(file).
bool ExporterAvecPlugin(const QString &name, KvlClass *category, const QString &file);
