/*
 * Imports a tab-separated text file into the category through RemiseCategorie, with
 * LireTexteTabule doing the reading under SuivreImport. A stop by the user, a reading error or a
 * failed finish becomes the cause told to the user. Rows cut for having too many fields are
 * reported as well.
 */
#include "plainrows.h"
#include "ImportSuivi.h"
#include "LanguePlugin.h"
#include "LectureTexte.h"
#include "PluginInterface.h"

#include <new>

namespace {

const TablePlugin::Identite identite{"PlainRows", "Importer des fichiers textes avec séparateur tab", "PlainRows",
                                     {"1", "0", "0"}};

// Counts the cut rows and names the first of them; the text comes from the language file, with
// this French text as its default.
QString champsIgnores(const BilanTexte &b)
{
    return LanguePlugin::Texte("PlainRows", "champsIgnores",
                               QStringLiteral("%1 ligne(s) avaient plus de champs que de colonnes (la première : "
                                              "ligne %2) ; les champs en trop ont été ignorés."))
        .arg(b.lignesCoupees)
        .arg(b.premiereCoupee);
}

} // namespace

plainrows::plainrows() : TablePlugin(identite) {}

void plainrows::WhatIsIt(QString &retour) { retour = QStringLiteral("open"); }
QString plainrows::OpenFilter() const { return QStringLiteral("Text Files (tabulation)|*.txt"); }

void plainrows::OpenFile(const QString &filename)
{
    RemiseCategorie remise(categorie());
    BilanTexte bilan;
    QString cause;
    try {
        const BilanSuivi suivi =
            SuivreImport(filename, remise, [&](TableSink &file) { bilan = LireTexteTabule(filename, file); });
        // A stop asked for by the user overrides any reading error.
        cause = suivi.arrete ? TableMessages::ArretDemande() : bilan.erreur;
        if (cause.isEmpty() && !remise.terminer()) cause = remise.erreur();
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    QString message;
    // Both notes go into one message box, one line apart; the cut-row note appears even when the
    // import failed.
    if (!cause.isEmpty()) message = TableMessages::ImportInterrompu(filename, cause, remise.entrees());
    if (bilan.lignesCoupees > 0) message += (message.isEmpty() ? QString() : QStringLiteral("\n")) + champsIgnores(bilan);
    if (!message.isEmpty()) TableMessages::Afficher(message, true);
}

class PlainrowsFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KVL_PLUGIN_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    QObject *createPlugin() override { return new plainrows; }
};

#include "plainrows.moc"
