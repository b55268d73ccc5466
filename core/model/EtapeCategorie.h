#pragma once
// One step of a category's undo history: what one change of the user did to the category's
// list (its journal), to the category's own fields and to the files of its working folder, so
// that it can be taken back and done again exactly. A file the step replaced or removed is
// moved into the working folder's private folder ".annulations" (never archived: the archive
// holds only the folder's own files) and moved back by a replay; the folder goes with the
// working folder.
#include "KvlListModel.h"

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
    TypeEtape type = TypeEtape::Modification;
    QStringList arguments;   // the names a step's title quotes (columns, a plug-in)

    bool vide() const { return liste.empty() && fichiers.empty() && !champsChanges && !irreversible; }
    // The step changed what the history cannot give back (a plug-in writing files of the
    // category): the window's history is dropped rather than undone by half.
    bool irreversible = false;
    // The number of entries the title counts: added, else removed, else changed.
    int entrees() const;
    // Files of the working folder were created, replaced or removed.
    bool fichiersChanges() const { return !fichiers.empty(); }
    bool colonnesChangees() const { return liste.columnsChanged(); }

    // What a working folder holds, to tell whether outside code changed its files: each file's
    // name, size and time, the settings files (*.ini) and the table's own copy left out.
    static QStringList empreinte(const QString &dossierTravail);

    // The private folder inside a working folder (which ends with "/").
    static QString dossierPrive(const QString &dossierTravail);

private:
    friend class KvlClass;
    struct Fichier
    {
        QString nom;    // in the working folder
        QString garde;  // the other version, in the private folder; empty: none
    };
    // Replays the files, backwards or forwards: each file takes its other version, the one it
    // had going to the private folder.
    void echangerFichiers(bool arriere);
    void echanger(Fichier &f);
    // A second name in the private folder for the file's present version ("" when the file
    // does not exist): the step's copy of it, whatever then happens to the file.
    QString garder(const QString &nom);
    QString nomLibre(const QString &nom) const;

    KvlListModel::Journal liste;
    std::vector<Fichier> fichiers;
    QString dossier;
    bool champsChanges = false;
    qint32 autreColPrete = 0;
    qint32 autreDependante = 0;
};
