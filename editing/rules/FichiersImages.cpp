/*
 * Rules for picture files in a category's working folder. It filters and lists files by extension
 * and builds paths only from bare names. It deletes a file after a question whose answer is shared
 * over a run, counts and clears list entries that name a picture, and imports a file under a
 * cleaned name through CopieImage. Option ImgInitDir keeps the open dialog's starting folder.
 */
#include "FichiersImages.h"
#include "KvlListModel.h"

#include "Helpers.h"
#include "KvlClass.h"
#include "LectureImage.h"
#include "Options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

bool caseInsensitiveLess(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Removes a file even when it is read-only; true when it is gone afterwards.
bool removeFile(const QString &path)
{
    QFile f(path);
    if (!f.remove()) {
        // The second try comes after adding write permission. The result is judged by whether the
        // file is gone, not by what remove() returned.
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        f.remove();
    }
    return !QFileInfo(path).isFile();
}

} // namespace

bool EstNomImage(const QString &name)
{
    return ExtensionsImages().contains(Extension(name));
}

QStringList ListeImages(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (EstNomImage(name)) names.append(name);
    // A stable sort keeps entryList's order among names that are equal when case is ignored.
    std::stable_sort(names.begin(), names.end(), caseInsensitiveLess);
    return names;
}

QString CheminImage(const QString &folder, const QString &name)
{
    return isBareFileName(name) && !folder.isEmpty() ? AjouteBackslash(folder) + name : QString();
}

bool SupprimeImage(const QString &path, qint16 &answer, const DemandeSuppression &demande)
{
    // A path climbing out of its folder is a picture name gone wrong: treat it as missing.
    if (path.isEmpty() || QDir::fromNativeSeparators(path).split(u'/').contains(QStringLiteral(".."))) return false;
    if (!QFileInfo(path).isFile()) return false;
    if (answer == ReponseImage::NonPourTous) return false;
    if (answer != ReponseImage::OuiPourTous) {
        // Without a demande the reply is Non, and it becomes the shared answer.
        answer = demande ? demande(path) : qint16(ReponseImage::Non);
        if (answer != ReponseImage::Oui && answer != ReponseImage::OuiPourTous) return false;
    }
    // The picture removed stays in the undo history.
    AvantChangementFichier(path);
    return removeFile(path);
}

bool SupprimeImage(const QString &folder, const QString &name, qint16 &answer, const DemandeSuppression &demande)
{
    const QString path = CheminImage(folder, name);
    return !path.isEmpty() && SupprimeImage(path, answer, demande);
}

int UtilisationsImage(const KvlListModel &liste, const QString &name, int sauf)
{
    if (name.isEmpty()) return 0;
    int n = 0;
    // Positions are 1-based, so sauf = 0 excludes no entry; names are compared with case.
    for (int i = 1; i <= liste.count(); ++i)
        if (i != sauf && liste.tag(i) == name) ++n;
    return n;
}

void RetirerImage(KvlListModel &liste, const QString &name, int sauf)
{
    if (name.isEmpty()) return;
    for (int i = 1; i <= liste.count(); ++i) {
        if (i == sauf || liste.tag(i) != name) continue;
        liste.setTag(i, QString());
        liste.setSmallIcon(i, KvlListModel::pictureIcon(QString(), QString()));
    }
}

QString NomImageImportee(const QString &source)
{
    QString name = QFileInfo(source).fileName();
    // "a|b.jpg" becomes "a_b.jpg".
    for (QChar &c : name)
        if (c == u'|' || c == u'\r' || c == u'\n') c = u'_';
    return name;
}

AjoutImage AjouteImage(const QString &folder, const QString &source, const DemandeRemplacement &remplacer,
                       const std::function<bool()> &renommer)
{
    return CopieImage(folder, NomImageImportee(source), source, remplacer, renommer);
}

QString DossierInitialImages()
{
    QString first = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when no pictures location is known.
    if (first.isEmpty()) first = QDir::homePath();
    return AjouteBackslash(LireOption(QStringLiteral("ImgInitDir"), AjouteBackslash(first)));
}

void RetientDossierImages(const QString &chosenFile)
{
    EcrireOption(QStringLiteral("ImgInitDir"), AjouteBackslash(QFileInfo(chosenFile).absolutePath()));
}
