#pragma once
// The picture services the windows use: the delete question, deleting a picture file after it,
// the replace question, the picture chooser, and loading a picture file into a picture box.
#include <QString>
#include <functional>

class QLabel;

// Shows the delete question for the picture file at path; 1 "Oui", 2 "Oui pour tous",
// 3 "Non" (also Enter, Escape and the close box), 4 "Non pour tous".
// `avertissement`, when given, is said first (how many other entries use the picture).
qint16 DemandeSuppressionImage(const QString &path, const QString &avertissement = QString());
// Deletes a picture file after DemandeSuppressionImage unless the shared answer (0 at the
// start of a run, kept by the caller) already decides; true only when the file is gone.
bool SupprimeImage(const QString &path, qint16 &answer);
// The same for an entry's picture name inside its working folder: a name that is not a bare
// file name counts as missing (no question, nothing deleted).
bool SupprimeImage(const QString &folder, const QString &name, qint16 &answer);
// Shows the old picture (left) and the incoming one (right) and asks whether to replace the old.
bool DemandeRemplacementImage(const QString &existing, const QString &incoming);
// The picture chooser over folder's pictures, previewing name: "" cancelled, "#" no picture,
// else the chosen file name relative to folder. `utilisations` tells how many other entries use
// a picture, which its deletion then says first; `retirer` takes a deleted picture away from
// those entries.
QString ChoisitImage(const QString &folder, const QString &name,
                     const std::function<int(const QString &name)> &utilisations = {},
                     const std::function<void(const QString &name)> &retirer = {});

// Loads a picture file into a box that stretches it to its size. A file that cannot be read as
// a picture leaves the box empty; false then.
bool ChargeImage(QLabel *box, const QString &path);

