#pragma once
// Why something failed, in French words a user understands: a full disk, no right to write, a
// missing file. Every window, export and plug-in names the cause through these, never with a
// library's English text. Header-only (QtCore), so that the plug-ins have it without more sources.
#include <QFileInfo>
#include <QString>

#include <cerrno>

namespace CausesEchec {

// The words of a failed allocation, everywhere the program catches one.
inline QString MemoireInsuffisante() { return QStringLiteral("Mémoire insuffisante"); }
// The opener's sentence for a category too large for memory.
inline QString MemoireInsuffisanteOuverture()
{
    return MemoireInsuffisante() + QStringLiteral(" pour ouvrir cette catégorie.");
}

enum class Acces { Lecture, Ecriture };

// The cause of a failed system call from its errno value ("" for 0), e.g. ENOSPC gives
// "le disque est plein".
inline QString Systeme(int err, Acces acces = Acces::Ecriture)
{
    const bool lecture = acces == Acces::Lecture;
    switch (err) {
    case 0: return QString();
    case ENOSPC:
    case EDQUOT: return QStringLiteral("le disque est plein");
    case EFBIG: return QStringLiteral("le fichier dépasse la taille permise");
    case EACCES:
    case EPERM:
        return lecture ? QStringLiteral("vous n'avez pas le droit de lire ce fichier")
                       : QStringLiteral("vous n'avez pas le droit d'écrire à cet endroit");
    case EROFS: return QStringLiteral("le disque est protégé en écriture");
    case ENOENT:
    case ENOTDIR:
        return lecture ? QStringLiteral("le fichier est introuvable") : QStringLiteral("le dossier est introuvable");
    case EISDIR: return QStringLiteral("c'est un dossier, pas un fichier");
    case EEXIST: return QStringLiteral("un fichier de ce nom existe déjà");
    case ENAMETOOLONG: return QStringLiteral("le nom du fichier est trop long");
    case EIO: return QStringLiteral("le disque ne répond pas (erreur de lecture ou d'écriture)");
    case ENOMEM: return MemoireInsuffisante().toLower();
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers sont ouverts");
    case ENXIO:
    case ENODEV: return QStringLiteral("le disque n'est plus accessible");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("le fichier est utilisé par un autre programme");
    default: return QStringLiteral("erreur du système n° %1").arg(err);
    }
}

// Why the file at `path` cannot be opened for reading, after a failed open whose errno was
// `err`: a missing file or folder, a folder in its place, no right to read it.
inline QString Ouverture(const QString &path, int err)
{
    const QFileInfo info(path);
    if (!info.exists()) return Systeme(ENOENT, Acces::Lecture);
    if (info.isDir()) return Systeme(EISDIR, Acces::Lecture);
    return Systeme(err != 0 ? err : EACCES, Acces::Lecture);
}

} // namespace CausesEchec
