/*
 * Keeps the category object the host hands to initme in one store shared by every plug-in object
 * of the library, and builds the French messages shown when an import stops or an export fails.
 */
#include "TablePlugin.h"
#include "CausesEchec.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// One store per library, as every object of the class shares it: the host creates a new
// object for each use and calls initme first.
QPointer<QObject> &derniereCategorie()
{
    // Created on the first call; being a QPointer, it clears itself when the category object is
    // destroyed, so categorie() then answers null rather than a dangling pointer.
    static QPointer<QObject> kvl;
    return kvl;
}

} // namespace

void TablePlugin::initme(int &DebugWindowHwnd, QObject *&aKvl)
{
    Q_UNUSED(DebugWindowHwnd);
    // Each initme replaces the store, so categorie() answers the category last handed, whichever
    // object asks.
    derniereCategorie() = aKvl;
}

QObject *TablePlugin::categorie() { return derniereCategorie(); }

QString TablePlugin::AuthorUrl() const { return QStringLiteral(KVL_TP_WEBSITE); }
QString TablePlugin::Author() const { return QStringLiteral(KVL_TP_AUTHOR); }
QString TablePlugin::EMail() const { return QStringLiteral(KVL_TP_EMAIL); }

namespace TableMessages {

void Afficher(const QString &texte, bool avertissement)
{
    // Warning icon only when avertissement is set; exec() blocks until the user presses OK.
    QMessageBox box(avertissement ? QMessageBox::Warning : QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    texte, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString ImportInterrompu(const QString &fichier, const QString &cause, qint64 entrees)
{
    // Only the file name is kept, not its folder: "/d/stock.xlsx", cause "x" and 12 entries give
    // "L'importation de stock.xlsx s'est arrêtée : x." then "12 entrée(s)...".
    return QStringLiteral("L'importation de %1 s'est arrêtée : %2.\n%3 entrée(s) importée(s) avant l'arrêt.")
        .arg(QFileInfo(fichier).fileName(), cause)
        .arg(entrees);
}

QString ExportImpossible(const QString &fichier, const QString &cause)
{
    return QStringLiteral("L'exportation vers %1 a échoué : %2.\nAucun fichier n'a été écrit.")
        .arg(QFileInfo(fichier).fileName(), cause);
}

QString ArretDemande() { return QStringLiteral("vous avez demandé l'arrêt"); }

// Lowercased so the cause reads inside the sentence after the colon.
QString Memoire() { return CausesEchec::MemoireInsuffisante().toLower(); }

} // namespace TableMessages
