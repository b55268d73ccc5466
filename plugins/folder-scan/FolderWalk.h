#pragma once
// The folder walk of the scan: breadth first from the start folder, hidden entries left out,
// every file counted, the files whose extension is asked for each giving one row with a cell
// per host column as its content kind says. It runs on a worker thread: it touches no widget
// and no host object, reports its progress through atomics and stops between two folders when
// asked to.
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

namespace FolderWalk {

struct Choix
{
    QString dossierDepart;
    bool sousDossiers = true;
    QStringList extensions;   // lower case, as Reglages::ListeExtensions gives them
    QStringList contenus;     // one content kind per host column
    QString nomDuCd;
    QLocale locale;
};

// Shared between the walk and the window that shows it.
class Progression
{
public:
    virtual ~Progression() = default;
    std::atomic<bool> interrompre{false};
    std::atomic<qint64> fichiers{0};
    // Called as each folder's reading begins, on the walk's thread.
    virtual void setDossier(const QString &folder);
    QString dossier() const;

private:
    mutable QMutex m_mutex;
    QString m_dossier;
};

struct Resultat
{
    QList<QStringList> lignes;
    qint64 fichiers = 0;   // every file met, asked for or not
    qint64 dossiers = 0;   // every folder read, the start folder included
    double secondes = 0;
    bool interrompu = false;
};

Resultat Parcourir(const Choix &choix, Progression *progression = nullptr);

// The extension of a file name: after its last ".", lower case; the whole name when none.
QString eXtension(const QString &name);

// The cells of one file's row (`folder` ends with "/"), made safe for the host's table.
QStringList Cellules(const Choix &choix, const QString &name, const QString &ext, const QString &folder);


// "Vizurerir terminée: ", the counts and the time taken (CR LF between the lines).
QString MessageFinal(const Resultat &r, const QLocale &locale = QLocale());

} // namespace FolderWalk
