#include "Vizurerir.h"
#include "Assistant.h"
#include "PluginInterface.h"

#include <QApplication>

void Vizurerir::WhatIsIt(QString &retour)
{
    retour = QLatin1String(KvlPlugin::KindOther);
}

void Vizurerir::initme(int &DebugWindowHwnd, QObject *&aKvl)
{
    m_windowHandle = DebugWindowHwnd;
    m_kvl = aKvl;
}

void Vizurerir::ShowForm()
{
    // The wizard's pages stand over the window the user started it from.
    Assistant assistant(m_kvl, QApplication::activeWindow());
    assistant.Executer();
}

// The library's root object: a fresh plug-in object for every use.
class VizurerirFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KVL_PLUGIN_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    QObject *createPlugin() override { return new Vizurerir; }
};

#include "Vizurerir.moc"

#include "moc_Vizurerir.cpp"
