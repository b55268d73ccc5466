#include "EtapeCategorie.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

int EtapeCategorie::entrees() const
{
    if (const int n = liste.added()) return n;
    if (const int n = liste.removed()) return n;
    return liste.changed();
}

QStringList EtapeCategorie::empreinte(const QString &dossierTravail)
{
    QStringList out;
    if (dossierTravail.isEmpty()) return out;
    for (const QFileInfo &f : QDir(dossierTravail).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (f.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0 || f.fileName() == QLatin1String("Korvalo.kvl"))
            continue;
        out.append(f.fileName() + u'\t' + QString::number(f.size()) + u'\t'
                   + QString::number(f.lastModified().toMSecsSinceEpoch()));
    }
    return out;
}

QString EtapeCategorie::dossierPrive(const QString &dossierTravail)
{
    return dossierTravail + QStringLiteral(".annulations/");
}

// A name of its own in the private folder, which is made when missing: the versions of one
// file are several.
QString EtapeCategorie::nomLibre(const QString &nom) const
{
    const QString prive = dossierPrive(dossier);
    if (!QFileInfo(prive).isDir() && QDir().mkpath(prive))
        QFile::setPermissions(prive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int n = 0;; ++n) {
        const QString garde = QString::number(n) + u'-' + nom;
        if (!QFileInfo::exists(prive + garde)) return garde;
    }
}

QString EtapeCategorie::garder(const QString &nom)
{
    const QString chemin = dossier + nom;
    if (!QFileInfo(chemin).isFile()) return QString();
    const QString garde = nomLibre(nom);
    const QString cible = dossierPrive(dossier) + garde;
    // A hard link costs nothing and keeps the bytes: the change replaces the file by another
    // (a new file renamed over it) or removes it, never writes into it.
    if (::link(QFile::encodeName(chemin).constData(), QFile::encodeName(cible).constData()) == 0) return garde;
    return QFile::copy(chemin, cible) ? garde : QString();
}

void EtapeCategorie::echanger(Fichier &f)
{
    const QString prive = dossierPrive(dossier);
    const QString chemin = dossier + f.nom;
    QString garde;
    if (QFileInfo(chemin).isFile()) {
        garde = nomLibre(f.nom);
        if (!QFile::rename(chemin, prive + garde)) garde.clear();
    }
    if (!f.garde.isEmpty()) QFile::rename(prive + f.garde, chemin);
    f.garde = garde;
}

void EtapeCategorie::echangerFichiers(bool arriere)
{
    if (arriere)
        for (auto f = fichiers.rbegin(); f != fichiers.rend(); ++f) echanger(*f);
    else
        for (Fichier &f : fichiers) echanger(f);
}
