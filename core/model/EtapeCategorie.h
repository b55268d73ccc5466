#pragma once
// One step of a category's undo history: what one change of the user did to the category's
// list (its journal), to the category's own fields and to the files of its working folder, so
// that it can be taken back and done again exactly. A file the step replaced or removed keeps a
// copy in the working folder's private folder ".annulations" (never archived: the archive holds
// only the folder's own files), which a replay moves back; the step's copies go with the step.
#include "KvlListModel.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// What a step was, for its name in the Edit menu.
enum class TypeEtape
{
    Modification,
    Ajout,
    Suppression,
    Collage,
    Depot,
    CopieParLot,
    Image,
    Commentaire,
    Preenregistres,
    Colonnes,
    Fusion,
    Separation,
    Duplication,
    Pret,
    Retour,
    Plugin,
};

class EtapeCategorie
{
public:
    EtapeCategorie() = default;
    // The versions of files the step keeps go with it.
    ~EtapeCategorie();
    EtapeCategorie(const EtapeCategorie &) = delete;
    EtapeCategorie &operator=(const EtapeCategorie &) = delete;

    TypeEtape type = TypeEtape::Modification;
    QStringList arguments;   // the names a step's title quotes (columns, a plug-in)

    bool vide() const { return liste.empty() && fichiers.empty() && !champsChanges && !irreversible; }
    // The step changed what the history cannot give back (a plug-in writing files of the
    // category): the window's history is dropped rather than undone by half.
    bool irreversible = false;
    // A file of the working folder whose version until then could not be kept: the step is
    // irreversible for that reason.
    QString fichierNonGarde;
    // The number of entries the title counts: added, else removed, else changed.
    int entrees() const;
    // Files of the working folder were created, replaced or removed.
    bool fichiersChanges() const { return !fichiers.empty(); }
    bool colonnesChangees() const { return liste.columnsChanged(); }

    // What the step's own records hold in memory now, roughly (its kept files lie on disk; the
    // blocks of entries it shares with other steps are counted by TaillesEtapes).
    size_t octets() const { return sizeof(*this) + liste.memoryBytes(); }

    // What a working folder holds, to tell what outside code changed among its files: each
    // file's name, then its size and time; the table's own copy left out.
    static QMap<QString, QString> empreinte(const QString &dossierTravail);
    static bool estReglages(const QString &nom) { return nom.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive); }

    // The private folder inside a working folder (which ends with "/").
    static QString dossierPrive(const QString &dossierTravail);

private:
    friend class KvlClass;
    friend void TaillesEtapes(const std::vector<const EtapeCategorie *> &, const KvlListModel &, std::vector<size_t> &);
    struct Fichier
    {
        QString nom;    // in the working folder
        QString garde;  // the other version, in the private folder; empty: none
    };
    // Replays the files, backwards or forwards: each file takes its other version, the one it
    // had going to the private folder. When a file cannot be moved, those already moved go back
    // and the name of the file that could not is returned ("" when all went well).
    QString echangerFichiers(bool arriere);
    bool echanger(Fichier &f);
    // A copy in the private folder of the file's present version ("" when the file does not
    // exist): the step's own, whatever then happens to the file, written in place or not.
    QString garder(const QString &nom);
    // The file's record goes, with its kept version, when that version is the file as it is.
    void oublierSiInchange(const QString &nom);
    QString nomLibre(const QString &nom) const;

    KvlListModel::Journal liste;
    std::vector<Fichier> fichiers;
    QString dossier;
    bool champsChanges = false;
    qint32 autreColPrete = 0;
    qint32 autreDependante = 0;
};

// What each step of a history holds in memory, oldest first: `tailles` comes with each step's
// own records (EtapeCategorie::octets) and receives the blocks of entries that only steps keep
// alive, each block once, on the newest step keeping it: the block is freed when that one goes.
void TaillesEtapes(const std::vector<const EtapeCategorie *> &etapes, const KvlListModel &liste,
                   std::vector<size_t> &tailles);

// The memory a category's history may hold: half of what its list takes, and at least 64 MiB.
size_t BudgetHistoire(size_t octetsListe);
// How many of the oldest steps (sizes in order, oldest first) go so that the others fit the
// budget; the newest always stays.
int EtapesEnTrop(const std::vector<size_t> &tailles, size_t budget);
