#pragma once
// The folder-scan plug-in as the host sees it: a plug-in of kind "other" that fills the category
// handed to initme from a scan of disk folders, in a wizard of its own (ShowForm).
#include "TexteViz.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Vizurerir : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Libelle READ Libelle)
    Q_PROPERTY(QString Description READ Description)
    Q_PROPERTY(QString VersionMajor READ VersionMajor)
    Q_PROPERTY(QString VersionMinor READ VersionMinor)
    Q_PROPERTY(QString VersionRevision READ VersionRevision)
    Q_PROPERTY(QString AuthorUrl READ AuthorUrl)
    Q_PROPERTY(QString Author READ Author)
    Q_PROPERTY(QString EMail READ EMail)

public:
    Q_INVOKABLE void WhatIsIt(QString &retour);
    Q_INVOKABLE void initme(int &DebugWindowHwnd, QObject *&aKvl);
    Q_INVOKABLE void ShowForm();
    // The program's language file, for every text of this library from now on.
    Q_INVOKABLE void SetLanguageFile(const QString &path) { LanguePlugin::Choisir(path); }

    QString Name() const { return QStringLiteral("Vizurerir"); }
    // What the user reads in menus and windows; the file keeps its name.
    QString Libelle() const { return TexteViz("Libelle", QStringLiteral("Analyse de dossiers")); }
    QString Description() const
    {
        return TexteViz("Description",
                        QStringLiteral("Lister vos fichiers rapidement. Reconnaissance des tags mp3. Calcul de leur durée"));
    }
    QString VersionMajor() const { return QStringLiteral("1"); }
    QString VersionMinor() const { return QStringLiteral("5"); }
    QString VersionRevision() const { return QStringLiteral("3"); }
    QString AuthorUrl() const { return QStringLiteral(VIZ_WEBSITE); }
    QString Author() const { return QStringLiteral(VIZ_AUTHOR); }
    QString EMail() const { return QStringLiteral(VIZ_EMAIL); }

private:
    qint32 m_windowHandle = 0;   // kept, never used
    // The host owns its category; it may go while this object lives.
    QPointer<QObject> m_kvl;
};
