/*
 * Keeps and restores the working-folder files of an undo step, and sizes a history against a
 * memory budget. garder copies a file's present version into the private folder under a numbered
 * free name. echanger swaps a file with its kept version by two renames, and echangerFichiers does
 * this for every file of the step, undoing the ones already done when one fails. The destructor
 * deletes the step's kept copies. TaillesEtapes, BudgetHistoire and EtapesEnTrop decide how many
 * of the oldest steps must go.
 */
#include "EtapeCategorie.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>


int EtapeCategorie::entrees() const
{
    // The first non-zero of the added, removed and changed counts wins.
    if (const int n = liste.added()) return n;
    if (const int n = liste.removed()) return n;
    return liste.changed();
}

EtapeCategorie::~EtapeCategorie()
{
    const QString prive = dossierPrive(dossier);
    for (const Fichier &f : fichiers)
        if (!f.garde.isEmpty()) QFile::remove(prive + f.garde);
}

QMap<QString, QString> EtapeCategorie::empreinte(const QString &dossierTravail)
{
    QMap<QString, QString> out;
    if (dossierTravail.isEmpty()) return out;
    // Each name maps to "size<TAB>modified ms". Hidden files are included and symbolic links are
    // skipped, so a link changing goes unseen.
    for (const QFileInfo &f : QDir(dossierTravail).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (f.fileName() == QLatin1String("Korvalo.kvl")) continue;
        out.insert(f.fileName(), QString::number(f.size()) + u'\t' + QString::number(f.lastModified().toMSecsSinceEpoch()));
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
    // Tries 0-name, 1-name and so on: with 0-notes.txt already present, the next version of
    // notes.txt becomes 1-notes.txt.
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
    // A copy, not a second name of the same bytes: a writer that writes the file in place would
    // change the step's version with it.
    return QFile::copy(chemin, dossierPrive(dossier) + garde) ? garde : QString();
}

void EtapeCategorie::oublierSiInchange(const QString &nom)
{
    const auto f = std::find_if(fichiers.begin(), fichiers.end(), [&](const Fichier &x) { return x.nom == nom; });
    if (f == fichiers.end() || f->garde.isEmpty()) return;
    QFile present(dossier + nom), garde(dossierPrive(dossier) + f->garde);
    if (!present.open(QIODevice::ReadOnly) || !garde.open(QIODevice::ReadOnly)) return;
    // A size difference settles it without reading either file; only files of equal size are
    // compared byte for byte.
    if (present.size() != garde.size() || present.readAll() != garde.readAll()) return;
    // The kept copy is closed before it is removed; the record then goes, so the step no longer
    // moves this file.
    garde.close();
    QFile::remove(garde.fileName());
    fichiers.erase(f);
}

bool EtapeCategorie::echanger(Fichier &f)
{
    const QString prive = dossierPrive(dossier);
    const QString chemin = dossier + f.nom;
    // The kept version is gone (removed from outside): nothing moves.
    if (!f.garde.isEmpty() && !QFileInfo(prive + f.garde).isFile()) return false;
    QString garde;
    // A present file moves out first, so that the kept version can take its name; an absent file
    // leaves garde empty, and the next swap then removes the file again.
    if (QFileInfo(chemin).isFile()) {
        garde = nomLibre(f.nom);
        if (!QFile::rename(chemin, prive + garde)) return false;
    }
    // When f.garde is empty the file did not exist in the other version, so moving the present one
    // away is the whole swap.
    if (!f.garde.isEmpty() && !QFile::rename(prive + f.garde, chemin)) {
        // The present version goes back where it was: the file stays as it is.
        if (!garde.isEmpty()) QFile::rename(prive + garde, chemin);
        return false;
    }
    // The record now names the version just moved out, so calling echanger again swaps back.
    f.garde = garde;
    return true;
}

QString EtapeCategorie::echangerFichiers(bool arriere)
{
    const int n = int(fichiers.size());
    for (int k = 0; k < n; ++k) {
        // Backwards goes from the last file to the first, so a replay forwards and one backwards
        // undo each other in mirror order.
        Fichier &f = fichiers[size_t(arriere ? n - 1 - k : k)];
        if (echanger(f)) continue;
        // Those already exchanged take their version back, in the other order.
        for (int r = k - 1; r >= 0; --r) echanger(fichiers[size_t(arriere ? n - 1 - r : r)]);
        return f.nom;
    }
    return QString();
}

void TaillesEtapes(const std::vector<const EtapeCategorie *> &etapes, const KvlListModel &liste,
                   std::vector<size_t> &tailles)
{
    std::vector<const void *> comptes;
    // tailles must have one slot per step. Going newest first means the first step to meet a block
    // is the newest one holding it, and comptes keeps each block from being counted twice.
    for (size_t i = etapes.size(); i-- > 0;) {
        for (const auto &[bloc, octets] : etapes[i]->liste.heldStores(liste)) {
            if (std::find(comptes.begin(), comptes.end(), bloc) != comptes.end()) continue;
            comptes.push_back(bloc);
            tailles[i] += octets;
        }
    }
}

size_t BudgetHistoire(size_t octetsListe)
{
    // A 300 MiB list allows 150 MiB of history; a 100 MiB list still allows the 64 MiB floor.
    return std::max(size_t(64) << 20, octetsListe / 2);
}

int EtapesEnTrop(const std::vector<size_t> &tailles, size_t budget)
{
    size_t total = 0;
    for (size_t t : tailles) total += t;
    int k = 0;
    while (total > budget && k + 1 < int(tailles.size())) total -= tailles[size_t(k++)];
    return k;
}
