/*
 * Copies a picture file into a folder under a bare file name and reports how it was added. A free
 * name is a plain copy, and a source that already is that folder's file counts as replaced without
 * any copy. Otherwise the remplacer callback may allow an overwrite, then the renommer callback
 * may allow a numbered name; refusing both gives Refusee. Any failed copy returns the result left
 * as first built.
 */
#include "CopieImage.h"

#include "AtomicFile.h"
#include "Helpers.h"
#include "KvlClass.h"

#include <QFile>
#include <QFileInfo>

AjoutImage CopieImage(const QString &folder, const QString &name, const QString &source,
                      const DemandeRemplacement &remplacer, const std::function<bool()> &renommer)
{
    AjoutImage r;
    // An empty folder, a name with a path, or a source that is no file gives the untouched result.
    if (folder.isEmpty() || !isBareFileName(name) || !QFileInfo(source).isFile()) return r;
    const QString dir = AjouteBackslash(folder);
    const QString target = dir + name;

    if (!QFileInfo::exists(target)) {
        AvantChangementFichier(target);
        if (!QFile::copy(source, target)) return r;
        r.issue = AjoutImage::Copiee;
        r.nom = name;
        return r;
    }

    // The folder's own file: there is nothing to replace and nothing to ask.
    const QString self = QFileInfo(source).canonicalFilePath();
    if (!self.isEmpty() && self == QFileInfo(target).canonicalFilePath()) {
        r.issue = AjoutImage::Remplacee;
        r.nom = name;
        return r;
    }

    if (remplacer && remplacer(target, source)) {
        // The picture replaced stays in the undo history.
        AvantChangementFichier(target);
        if (!AtomicFile::copy(source, target, nullptr, AtomicFile::Durability::CacheOnly)) return r;
        r.issue = AjoutImage::Remplacee;
        r.nom = name;
        return r;
    }

    if (!renommer || !renommer()) {
        r.issue = AjoutImage::Refusee;
        return r;
    }
    int n = 0;
    while (QFileInfo::exists(dir + QString::number(n) + name)) ++n;
    const QString free = QString::number(n) + name;
    AvantChangementFichier(dir + free);
    if (!QFile::copy(source, dir + free)) return r;
    r.issue = AjoutImage::Renommee;
    r.nom = free;
    return r;
}
