#pragma once
// The comment file "Korvalo.txt" of a category's working folder. The text box holds the comment
// with "\n" line ends; the file holds it with CR LF, in the shared codec, with no line end added
// at its end. An empty comment is stored as exactly CR LF, which the opener reads as "no
// comment"; a missing file means no comment too.
#include <QString>

namespace Commentaires {

// The comment file of a working folder.
QString Fichier(const QString &workingFolder);

// The comment as the text box shows it: every CR LF (or lone CR) becomes "\n", a final line end
// included. A missing or unreadable file gives an empty text.
QString Lire(const QString &path);

// The file's bytes for a comment typed in the text box.
QByteArray Octets(const QString &texte);

// Replaces the file atomically: a failed write leaves the old comment whole. With `remplacer`
// false an existing file is a failure. False with the cause in `erreur` when nothing was written.
bool Ecrire(const QString &path, const QString &texte, bool remplacer, QString *erreur = nullptr);

} // namespace Commentaires
