#pragma once
// Entry pictures as files of a category's working folder: which names are pictures, where a
// picture name may point, deleting one after the user's answer, and bringing one in from disk.
// No widgets here: the questions to the user come in as functions.
#include "CopieImage.h"

#include <QString>
#include <QStringList>
#include <functional>

class KvlListModel;

// Answers of the delete question; also the shared answer a caller keeps over a run of deletions
// (Aucune until the first question is answered).
namespace ReponseImage {
enum : qint16 { Aucune = 0, Oui = 1, OuiPourTous = 2, Non = 3, NonPourTous = 4 };
}

// True when the name's extension, lower-cased, is one of ExtensionsImages() (a name without "."
// is its own extension, so a file named "gif" counts).
bool EstNomImage(const QString &name);
// The picture files of a folder, sorted without regard to case; sub-folders are left out.
QStringList ListeImages(const QString &folder);
// folder + name when name is a bare file name, else "": any other name is a missing picture.
QString CheminImage(const QString &folder, const QString &name);

// Asks whether to delete the picture file at path; returns a ReponseImage from Oui to NonPourTous.
using DemandeSuppression = std::function<qint16(const QString &path)>;

// Deletes the picture file at path after the question, unless the shared answer already decides:
// NonPourTous keeps it without asking, OuiPourTous deletes it without asking; otherwise the reply
// becomes the shared answer and only Oui or OuiPourTous delete. A read-only file is deleted too.
// True only when the file is gone; a missing file (or a path through "..") gives false without a
// question.
bool SupprimeImage(const QString &path, qint16 &answer, const DemandeSuppression &demande);
// The same for a picture name of a category: a name that is not bare counts as missing.
bool SupprimeImage(const QString &folder, const QString &name, qint16 &answer, const DemandeSuppression &demande);

// How many entries of the list, the one at position `sauf` (1-based) aside, have `name` as
// their picture.
int UtilisationsImage(const KvlListModel &liste, const QString &name, int sauf = 0);
// After its file was deleted: the entries (the one at `sauf` aside) whose picture was `name`
// lose it, tag and icon, so no row names a file that is gone. Inside the step that deleted it.
void RetirerImage(KvlListModel &liste, const QString &name, int sauf = 0);

// The name a file from disk takes in a folder: its file name with "|" and line breaks replaced,
// so that the table file stays sound.
QString NomImageImportee(const QString &source);
// Copies the picture file source into folder under that name (CopieImage's replace-or-rename
// rule).
AjoutImage AjouteImage(const QString &folder, const QString &source, const DemandeRemplacement &remplacer,
                       const std::function<bool()> &renommer);

// Folder where the add command's open dialog starts: the last one used (option ImgInitDir),
// at first the user's pictures folder. Ends with "/".
QString DossierInitialImages();
// Remembers the folder of a chosen file for the next time.
void RetientDossierImages(const QString &chosenFile);
