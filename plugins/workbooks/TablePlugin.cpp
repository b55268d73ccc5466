/*
 * Holds what the table plug-ins share. initme stores the category in one static guarded pointer
 * that categorie() reads back, and the identity strings become the properties the host reads by
 * name. TableMessages builds the plug-in's messages in the program's language, with French texts
 * as fallback, and shows them in a plain box.
 */
#include "TablePlugin.h"
#include "TexteTableaux.h"
#include "CausesEchec.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// One store per library, as every object of the class shares it: the host creates a new
// object for each use and calls initme first.
QPointer<QObject> &derniereCategorie()
{
    // A QPointer turns null when the category object is destroyed, so categorie() gives null
    // rather than a dangling pointer.
    static QPointer<QObject> kvl;
    return kvl;
}

} // namespace

void TablePlugin::initme(int &DebugWindowHwnd, QObject *&aKvl)
{
    Q_UNUSED(DebugWindowHwnd);
    // Each call replaces the last category; the debug handle is ignored.
    derniereCategorie() = aKvl;
}

void TablePlugin::SetLanguageFile(const QString &path) { LanguePlugin::Choisir(path); }

QString TablePlugin::Description() const
{
    // Looks up "Description" in the plug-in's own language section, falling back to its built-in
    // UTF-8 text.
    return LanguePlugin::Texte(m_identite.section, "Description", QString::fromUtf8(m_identite.description));
}

QObject *TablePlugin::categorie() { return derniereCategorie(); }

QString TablePlugin::AuthorUrl() const { return QStringLiteral(KVL_TP_WEBSITE); }
QString TablePlugin::Author() const { return QStringLiteral(KVL_TP_AUTHOR); }
QString TablePlugin::EMail() const { return QStringLiteral(KVL_TP_EMAIL); }

namespace TableMessages {

void Afficher(const QString &texte, bool avertissement)
{
    // Parented to the active window so the box sits over it; exec() blocks until OK.
    QMessageBox box(avertissement ? QMessageBox::Warning : QMessageBox::NoIcon, QStringLiteral("Korvalo"),
                    texte, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString ImportInterrompu(const QString &fichier, const QString &cause, qint64 entrees)
{
    // The singular or plural form is chosen from entrees; %1 gets the file's name without its
    // path, %2 the cause, %3 the count.
    return TexteTableauxNombre("texte07", entrees,
                               QStringLiteral("L'importation de %1 s'est arrêtée : %2.\n%3 entrées importées avant l'arrêt."),
                               QStringLiteral("L'importation de %1 s'est arrêtée : %2.\n%3 entrée importée avant l'arrêt."))
        .arg(QFileInfo(fichier).fileName(), cause)
        .arg(entrees);
}

QString LignesVides(qint64 nombre)
{
    return TexteTableaux("texte12", QStringLiteral("%1 ligne(s) entièrement vide(s) n'ont pas été importées.")).arg(nombre);
}

QString ImportAnnule(const QString &fichier, const QString &cause)
{
    return TexteTableaux("texte11", QStringLiteral("L'importation de %1 a échoué : %2.\nRien n'a été importé."))
        .arg(QFileInfo(fichier).fileName(), cause);
}

QString ExportImpossible(const QString &fichier, const QString &cause)
{
    return TexteTableaux("texte08", QStringLiteral("L'exportation vers %1 a échoué : %2.\nAucun fichier n'a été écrit."))
        .arg(QFileInfo(fichier).fileName(), cause);
}

QString ArretDemande() { return TexteTableaux("texte09", QStringLiteral("vous avez demandé l'arrêt")); }

QString Memoire() { return TexteTableaux("memoire", CausesEchec::MemoireInsuffisante().toLower()); }

QString CauseOuverture(const QString &fichier, int err)
{
    // The usual causes in the program's language; a rarer one keeps the system's French words.
    const QString francais = CausesEchec::Ouverture(fichier, err);
    // Each check picks a translated key with the French text as fallback: a missing file first,
    // then a folder, then refused access, where err 0 counts as one too.
    const QFileInfo info(fichier);
    if (!info.exists()) return TexteTableaux("causeAbsent", francais);
    if (info.isDir()) return TexteTableaux("causeDossier", francais);
    if (err == 0 || err == EACCES || err == EPERM) return TexteTableaux("causeDroit", francais);
    return francais;
}

} // namespace TableMessages

#include "moc_TablePlugin.cpp"
