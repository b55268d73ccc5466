/*
 * Locates, reads and writes the comment file of a working folder. Lire turns the file's line ends
 * into "\n" for the text box, and Octets turns them back into CR LF and encodes them. Ecrire
 * refuses or replaces the file, recording the old one for undo first.
 */
#include "CausesEchec.h"
#include "Commentaires.h"

#include "AtomicFile.h"
#include "KvlClass.h"
#include "Helpers.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace Commentaires {

QString Fichier(const QString &workingFolder)
{
    return AjouteBackslash(workingFolder) + QStringLiteral("Korvalo.txt");
}

QString Lire(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = TextCodec::decode(f.readAll());
    // CR LF must go before lone CR, or each CR LF would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray Octets(const QString &texte)
{
    // An empty comment gives CR LF, not zero bytes.
    if (texte.isEmpty()) return QByteArrayLiteral("\r\n");
    QString crlf = texte;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return TextCodec::encode(crlf);
}

bool Ecrire(const QString &path, const QString &texte, bool remplacer, QString *erreur)
{
    // The refusal reuses AtomicFile's error wording with an "exists" cause, and nothing is
    // recorded for undo.
    if (!remplacer && QFileInfo::exists(path)) {
        if (erreur) *erreur = AtomicFile::writeError(path, CausesEchec::Systeme(EEXIST));
        return false;
    }
    AvantChangementFichier(path);   // the comment until now stays in the undo history
    return AtomicFile::write(path, Octets(texte), erreur);
}

} // namespace Commentaires
