#include "PluginHost.h"
#include "CausesEchec.h"
#include "DossierDepart.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "LateBinding.h"
#include "ListFacade.h"
#include "modLang.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QPluginLoader>
#include <algorithm>
#include <memory>

namespace {

QString &folderOverride()
{
    static QString f;
    return f;
}

// Identifier (lower case: identifiers compare without regard to case) -> library path.
QHash<QString, QString> &registry()
{
    static QHash<QString, QString> r;
    return r;
}

// What each plug-in calls itself ("Libelle") in the language its menu was last made in, by name:
// its undo step says what the user chose in that menu.
QHash<QString, QString> &libelles()
{
    static QHash<QString, QString> l;
    return l;
}

// One loader per library, never unloaded: objects made from a library may still live.
QPluginLoader *loaderFor(const QString &path)
{
    // Held by a pointer that outlives the process's static destructors: the loaders stay
    // reachable to the very end, as they are meant to.
    static auto *const loaders = new QHash<QString, QPluginLoader *>;
    QPluginLoader *&l = (*loaders)[path];
    if (!l) {
        l = new QPluginLoader(path);
        l->setLoadHints(QLibrary::PreventUnloadHint);
    }
    return l;
}

QString identifier(const QString &name)
{
    return (QLatin1String(KvlPlugin::IdentifierPrefix) + name).toLower();
}

QString nameOf(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".so")) ? fileName.chopped(3) : fileName;
}

QString displayNameOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

bool namesOurInterface(const QJsonObject &metaData)
{
    return metaData.value(QLatin1String("IID")).toString() == QLatin1String(KVL_PLUGIN_IID);
}

bool containsWord(const QString &kinds, const char *word)
{
    return kinds.contains(QLatin1String(word), Qt::CaseSensitive);
}

using PluginPtr = std::unique_ptr<QObject>;

// Declared before the plug-in object of a hand-over, so that it runs after that object is
// gone: the entry objects handed to the plug-in are freed with it.
// While the category is in its window (its history's guard armed), the call is one step of its
// history, named after the plug-in: whatever road hands a category to a plug-in records what the
// plug-in does. A category being opened is not in its window yet: what it reads is no step.
struct HandOver
{
    explicit HandOver(KvlClass *c, const QString &name = QString())
        : category(c), etape(c && c->GardeArmee() ? c : nullptr, name)
    {
    }
    ~HandOver() { LibererFacePlugins(category); }
    KvlClass *category;
    EtapePlugin etape;
};

// Holds a list's signals for the length of a plug-in call: one reset at the end.
struct ChangementGroupe
{
    KvlListModel *list;
    explicit ChangementGroupe(KvlListModel *l) : list(l)
    {
        if (list) list->beginBulk();
    }
    ~ChangementGroupe()
    {
        if (list) list->endBulk();
    }
    ChangementGroupe(const ChangementGroupe &) = delete;
    ChangementGroupe &operator=(const ChangementGroupe &) = delete;
};

// The first "description|pattern" pair of a filter, "" when it holds no pattern.
QString firstPair(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2 || parts.at(1).trimmed().isEmpty()) return QString();
    return parts.at(0) + u'|' + parts.at(1);
}

PluginInfo classify(const QString &path)
{
    const QString file = QFileInfo(path).fileName();
    PluginInfo info;
    info.name = nameOf(file);
    info.displayName = displayNameOf(file);
    info.kinds = TypesPlugin(info.name);
    return info;
}

FiltresPlugins filtres(bool (*isKind)(const QString &), const QString &member)
{
    FiltresPlugins out;
    for (const PluginInfo &p : ListerPlugins()) {
        if (!isKind(p.kinds)) continue;
        PluginPtr obj(CreerPlugin(p.displayName));
        if (!obj) continue;
        const QString pair = firstPair(LateBinding::LireTexte(obj.get(), p.displayName, member));
        if (pair.isEmpty()) continue;
        out.filtre += u'|' + pair;
        out.noms.append(p.displayName);
    }
    return out;
}

} // namespace

QString DossierPlugins()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    return Paths::programFolder() + QStringLiteral("plugins/");
}

void setDossierPluginsForTesting(const QString &folder)
{
    folderOverride() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

bool EnregistreDll(const QString &path, bool registerIt)
{
    const QFileInfo fi(path);
    if (!fi.isFile()) return false;
    const QString full = fi.absoluteFilePath();
    // Reading the metadata does not load the library.
    if (!namesOurInterface(QPluginLoader(full).metaData())) return false;
    const QString id = identifier(nameOf(fi.fileName()));
    if (registerIt) registry().insert(id, full);
    else registry().remove(id);
    return true;
}

bool EstPluginAutre(const QString &kinds) { return containsWord(kinds, KvlPlugin::KindOther); }
bool EstPluginOuverture(const QString &kinds) { return containsWord(kinds, KvlPlugin::KindOpen); }
bool EstPluginExport(const QString &kinds) { return containsWord(kinds, KvlPlugin::KindExport); }

QString TypesPlugin(const QString &name)
{
    PluginPtr obj(CreerPlugin(name, false));
    if (!obj) return QString();
    QVariantList args{QString()};
    if (!KvlByName::call(obj.get(), QStringLiteral("WhatIsIt"), args).ok) return QString();
    return args.value(0).toString();
}

QStringList FichiersPlugins()
{
    QDir dir(DossierPlugins());
    if (!dir.exists()) return {};
    QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    QStringList out;
    for (const QFileInfo &f : files) out.append(f.absoluteFilePath());
    return out;
}

QList<PluginInfo> ListerPlugins()
{
    QList<PluginInfo> out;
    for (const QString &path : FichiersPlugins())
        if (EnregistreDll(path, true)) out.append(classify(path));
    return out;
}

QList<PluginInfo> PluginsAutres(int limit)
{
    QList<PluginInfo> out;
    for (const QString &path : FichiersPlugins()) {
        if (!EnregistreDll(path, true)) continue;
        const PluginInfo p = classify(path);
        if (!EstPluginAutre(p.kinds)) continue;
        out.append(p);
        out.last().libelle = p.displayName;
        if (std::unique_ptr<QObject> obj{CreerPlugin(p.name, false)}) {
            const QString libelle = LateBinding::LireTexte(obj.get(), p.name, QStringLiteral("Libelle"), false);
            if (!libelle.isEmpty()) out.last().libelle = libelle;
            libelles().insert(p.name, libelle);
        }
        if (limit > 0 && out.size() >= limit) break;
    }
    return out;
}

FiltresPlugins FiltresOuverture() { return filtres(&EstPluginOuverture, QStringLiteral("OpenFilter")); }
FiltresPlugins FiltresExport() { return filtres(&EstPluginExport, QStringLiteral("ExportFilter")); }

QObject *CreerPlugin(const QString &name, bool report)
{
    auto fail = [&](const QString &why) -> QObject * {
        if (report) LateBinding::SignalerErreurPlugin(name, QString(), why);
        return nullptr;
    };
    const QString path = registry().value(identifier(name));
    if (path.isEmpty()) return fail(Msg(692));
    QPluginLoader *loader = loaderFor(path);
    if (!loader->isLoaded() && !namesOurInterface(loader->metaData())) return fail(Msg(693));
    QObject *root = loader->instance();
    auto *factory = qobject_cast<KvlPluginFactory *>(root);
    if (!factory) return fail(root ? Msg(693) : loader->errorString());
    QObject *obj = nullptr;
    try {
        obj = factory->createPlugin();
    } catch (const std::bad_alloc &) {
        return fail(CausesEchec::MemoireInsuffisante());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return fail(QStringLiteral("exception"));
    }
    if (!obj) return fail(Msg(694));
    // The language first, so that whatever the plug-in says next is in the user's language; a
    // plug-in that does not take it keeps its own texts.
    if (KvlByName::detail::findMethod(obj->metaObject(), QLatin1String(KvlPlugin::MemberLanguage), 1) >= 0)
        KvlByName::call(obj, QLatin1String(KvlPlugin::MemberLanguage), {FichierLangue()});
    return obj;
}

void LibererFacePlugins(KvlClass *category)
{
    if (category) FacadePourPlugins(category)->list()->endHandOver();
}

bool InitPlugin(QObject *plugin, const QString &name, qint32 hwnd, KvlClass *category, bool report)
{
    QVariantList args{QVariant::fromValue<int>(hwnd), QVariant::fromValue<QObject *>(FacadePourPlugins(category))};
    return LateBinding::Appeler(plugin, name, QStringLiteral("initme"), args, report).ok;
}

EtapePlugin::EtapePlugin(KvlClass *category, const QString &name) : m_category(category)
{
    if (!category) return;
    category->DebutEtape(TypeEtape::Plugin, {name});
    const QString libelle = libelles().value(name);
    if (!name.isEmpty()) category->PreciserEtape(TypeEtape::Plugin, libelle.isEmpty() ? QStringList{name} : QStringList{name, libelle});
    m_fichiers = EtapeCategorie::empreinte(category->DossierTravailSansAttendre());
    // The plug-in's settings files the category holds are the ones it rewrites (the folder scan's
    // on a second run): the step keeps them as they are now.
    for (auto it = m_fichiers.begin(); it != m_fichiers.end(); ++it)
        if (EtapeCategorie::estReglages(it.key())) category->AvantChangementFichier(it.key());
}

// A file the plug-in created belongs to its step, which takes it away when undone, and so does a
// settings file it rewrote or removed, which the step kept; any other file changed or removed
// cannot be given back: the step says so.
EtapePlugin::~EtapePlugin()
{
    if (!m_category) return;
    const QMap<QString, QString> apres = EtapeCategorie::empreinte(m_category->DossierTravailSansAttendre());
    for (auto it = m_fichiers.begin(); it != m_fichiers.end(); ++it)
        if (EtapeCategorie::estReglages(it.key())) m_category->FichierInchange(it.key());
    for (auto it = apres.begin(); it != apres.end(); ++it) {
        const auto avant = m_fichiers.constFind(it.key());
        if (avant == m_fichiers.constEnd()) m_category->FichierCree(it.key());
        else if (avant.value() != it.value() && !EtapeCategorie::estReglages(it.key())) m_category->EtapeIrreversible();
    }
    for (auto it = m_fichiers.begin(); it != m_fichiers.end(); ++it)
        if (!apres.contains(it.key()) && !EtapeCategorie::estReglages(it.key())) m_category->EtapeIrreversible();
    m_category->FinEtape();
}

bool LancerPluginAutre(const QString &name, qint32 hwnd, KvlClass *category)
{
    HandOver session{category, name};
    PluginPtr obj(CreerPlugin(name));
    if (!obj) return false;
    bool ok = InitPlugin(obj.get(), name, hwnd, category)
              && LateBinding::Appeler(obj.get(), name, QStringLiteral("ShowForm")).ok;
    obj.reset();
    // The plug-in's rows take their sorted places first; it adds them without keys.
    LibererFacePlugins(category);
    if (category) RenumeroterCles(category->MyLV());
    return ok;
}

bool OuvrirAvecPlugin(const QString &name, qint32 hwnd, KvlClass *category, const QString &file, bool report)
{
    HandOver session{category, name};
    // The plug-in fills a new category column by column and entry by entry: the window takes
    // the whole table at once when the call ends, never a reset of its view per column.
    ChangementGroupe groupe{category ? category->MyLV() : nullptr};
    PluginPtr obj(CreerPlugin(name, report));
    if (!obj) return false;
    if (category) category->setProperty(kCheminSource, file);
    const bool ok = InitPlugin(obj.get(), name, hwnd, category, report)
                    && LateBinding::Appeler(obj.get(), name, QStringLiteral("OpenFile"), {file}, report).ok;
    // The lent column is known as soon as the file is in, as for a category file: the loans
    // it brought count at once (statistics, the loan window, the filter of lent entries).
    if (ok && category && category->MyLV()) category->setIndexColPrete(ColonnePrete(*category->MyLV()));
    return ok;
}

bool ExporterAvecPlugin(const QString &name, KvlClass *category, const QString &file)
{
    HandOver session{category, name};
    PluginPtr obj(CreerPlugin(name));
    if (!obj) return false;
    return InitPlugin(obj.get(), name, 0, category)
           && LateBinding::Appeler(obj.get(), name, QStringLiteral("ExportToFile"), {file}).ok;
}
