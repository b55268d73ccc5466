#pragma once
// Why something failed, in words a user understands: a full disk, no right to write, a missing
// file. Every window, export and plug-in names the cause through these, never with a library's
// English text. Header-only (QtCore) over the text service, which the plug-ins compile in.
//
// Each cause is one of the program's messages (its number, its French words), looked up through
// the text service (Textes.h), which only reads the language file: causes are named on any
// thread (the save's writer) and follow the chosen language.
#include "Textes.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>

namespace CausesEchec {

// The causes' message numbers.
enum Numero : int {
    MsgMemoire = 230,
    MsgMemoireOuverture,
    MsgDisquePlein,
    MsgTropGros,
    MsgDroitLecture,
    MsgDroitEcriture,
    MsgProtege,
    MsgFichierIntrouvable,
    MsgDossierIntrouvable,
    MsgEstUnDossier,
    MsgExisteDeja,
    MsgNomTropLong,
    MsgDisqueMuet,
    MsgTropDeFichiers,
    MsgDisqueParti,
    MsgFichierOccupe,
    MsgErreurSysteme,
    MsgEcritureImpossible,   // "%1": the file's name, "%2": the cause
    MsgTemporaireAbsent,
    MsgEcritureInterrompue,
    // Archives
    MsgLectureImpossible = 250,   // "%1": the file's name, "%2": the cause
    MsgPasUnFichier,
    MsgSansChemin,
    MsgCompressionEchouee,
    MsgArchiveEndommagee = 257,
    MsgMotDePasse,
    MsgErreurArchive,   // "%1": libzip's error number
};

struct Texte
{
    int numero;
    const char *francais;   // UTF-8
};

// The causes' French words, by number.
inline constexpr Texte kTextes[] = {
    {MsgMemoire, "Mémoire insuffisante"},
    {MsgMemoireOuverture, "Mémoire insuffisante pour ouvrir cette catégorie."},
    {MsgDisquePlein, "le disque est plein"},
    {MsgTropGros, "le fichier dépasse la taille permise"},
    {MsgDroitLecture, "vous n'avez pas le droit de lire ce fichier"},
    {MsgDroitEcriture, "vous n'avez pas le droit d'écrire à cet endroit"},
    {MsgProtege, "le disque est protégé en écriture"},
    {MsgFichierIntrouvable, "le fichier est introuvable"},
    {MsgDossierIntrouvable, "le dossier est introuvable"},
    {MsgEstUnDossier, "c'est un dossier, pas un fichier"},
    {MsgExisteDeja, "un fichier de ce nom existe déjà"},
    {MsgNomTropLong, "le nom du fichier est trop long"},
    {MsgDisqueMuet, "le disque ne répond pas (erreur de lecture ou d'écriture)"},
    {MsgTropDeFichiers, "trop de fichiers sont ouverts"},
    {MsgDisqueParti, "le disque n'est plus accessible"},
    {MsgFichierOccupe, "le fichier est utilisé par un autre programme"},
    {MsgErreurSysteme, "erreur du système n° %1"},
    {MsgEcritureImpossible, "Impossible d'écrire « %1 » : %2"},
    {MsgTemporaireAbsent, "fichier temporaire absent"},
    {MsgEcritureInterrompue, "écriture interrompue"},
    {MsgLectureImpossible, "Impossible de lire « %1 » : %2"},
    {MsgPasUnFichier, "ce n'est pas un fichier ordinaire"},
    {MsgSansChemin, "Aucun chemin d'archive"},
    {MsgCompressionEchouee, "la compression a échoué"},
    {MsgArchiveEndommagee, "l'archive est endommagée ou n'est pas une archive"},
    {MsgMotDePasse, "le mot de passe de l'archive manque ou n'est pas le bon"},
    {MsgErreurArchive, "erreur de l'archive n° %1"},
};

// French words of cause `numero`; null when it is none.
inline QString Francais(int numero)
{
    for (const Texte &t : kTextes)
        if (t.numero == numero) return QString::fromUtf8(t.francais);
    return QString();
}

// Cause `numero` in the current language.
inline QString Message(int numero)
{
    return ::Texte(QStringLiteral("other"), QStringLiteral("msg%1").arg(numero), Francais(numero));
}

// The words of a failed allocation, everywhere the program catches one.
inline QString MemoireInsuffisante() { return Message(MsgMemoire); }
// The opener's sentence for a category too large for memory.
inline QString MemoireInsuffisanteOuverture() { return Message(MsgMemoireOuverture); }

enum class Acces { Lecture, Ecriture };

// The cause of a failed system call from its errno value ("" for 0), e.g. ENOSPC gives
// "le disque est plein".
inline QString Systeme(int err, Acces acces = Acces::Ecriture)
{
    const bool lecture = acces == Acces::Lecture;
    switch (err) {
    case 0: return QString();
    case ENOSPC:
    case EDQUOT: return Message(MsgDisquePlein);
    case EFBIG: return Message(MsgTropGros);
    case EACCES:
    case EPERM: return Message(lecture ? MsgDroitLecture : MsgDroitEcriture);
    case EROFS: return Message(MsgProtege);
    case ENOENT:
    case ENOTDIR: return Message(lecture ? MsgFichierIntrouvable : MsgDossierIntrouvable);
    case EISDIR: return Message(MsgEstUnDossier);
    case EEXIST: return Message(MsgExisteDeja);
    case ENAMETOOLONG: return Message(MsgNomTropLong);
    case EIO: return Message(MsgDisqueMuet);
    case ENOMEM: return MemoireInsuffisante().toLower();
    case EMFILE:
    case ENFILE: return Message(MsgTropDeFichiers);
    case ENXIO:
    case ENODEV: return Message(MsgDisqueParti);
    case ETXTBSY:
    case EBUSY: return Message(MsgFichierOccupe);
    default: return Message(MsgErreurSysteme).arg(err);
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
