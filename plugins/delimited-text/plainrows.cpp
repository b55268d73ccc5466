/*
 * Opens a table file into the category through one of two readers. Files LectureTabulee accepts go
 * straight to LireTexteTabule. Any other file first goes through the CSV preview dialog and is
 * then read by LireCsv with the chosen options. Both readers run inside importer, which feeds a
 * RemiseCategorie under the progress window and cancels the whole hand-over on a reader error, a
 * stop, a failed finish or a memory failure. Afterwards the user sees one message: the cause of a
 * failed import, or a summary of what the reader changed or skipped when there is any.
 */
#include "plainrows.h"
#include "ImportSuivi.h"
#include "TexteLignes.h"
#include "LectureCsv.h"
#include "LectureTexte.h"
#include "PluginInterface.h"
#include "frmApercuCsv.h"

#include <QFileInfo>

#include <new>

namespace {

const TablePlugin::Identite identite{"PlainRows", "Importer des fichiers textes avec séparateur tab", "PlainRows",
                                     {"1", "0", "0"}};

// Called only when lignesCoupees is above 0; the count picks the plural or singular text, and %2
// is the reader's 1-based line number of the first cut line.
QString champsIgnores(const BilanTexte &b)
{
    return TexteLignesNombre("champsIgnores", b.lignesCoupees,
                             QStringLiteral("%1 lignes avaient plus de champs que de colonnes (la première : ligne %2) ; "
                                            "les champs en trop ont été ignorés."),
                             QStringLiteral("%1 ligne avait plus de champs que de colonnes (ligne %2) ; les champs en trop "
                                            "ont été ignorés."))
        .arg(b.lignesCoupees)
        .arg(b.premiereCoupee);
}

// What the user learns of a CSV import that went through: "" when there is nothing to say.
QString rapportCsv(const BilanCsv &b)
{
    // Each kind of adjustment adds its own line only when its count is above 0; with all of them
    // at 0 the join gives "" and OpenFile shows nothing.
    QStringList lignes;
    if (b.champsMultilignes > 0)
        lignes << TexteLignesNombre("rapportMultilignes", b.champsMultilignes,
                                    QStringLiteral("%1 cellules tenaient sur plusieurs lignes : chaque retour à la ligne y "
                                                   "est devenu une espace."),
                                    QStringLiteral("%1 cellule tenait sur plusieurs lignes : chaque retour à la ligne y est "
                                                   "devenu une espace."))
                      .arg(b.champsMultilignes);
    if (b.rangsCourts > 0)
        lignes << TexteLignesNombre("rapportCourts", b.rangsCourts,
                                    QStringLiteral("%1 lignes avaient moins de champs que la première (la première : ligne "
                                                   "%2) ; leurs dernières cellules sont vides."),
                                    QStringLiteral("%1 ligne avait moins de champs que la première (ligne %2) ; ses "
                                                   "dernières cellules sont vides."))
                      .arg(b.rangsCourts)
                      .arg(b.premierCourt);
    if (b.rangsLongs > 0)
        lignes << TexteLignesNombre("rapportLongs", b.rangsLongs,
                                    QStringLiteral("%1 lignes avaient plus de champs que la première (la première : ligne "
                                                   "%2) ; les champs en trop sont dans les colonnes ajoutées à droite."),
                                    QStringLiteral("%1 ligne avait plus de champs que la première (ligne %2) ; les champs "
                                                   "en trop sont dans les colonnes ajoutées à droite."))
                      .arg(b.rangsLongs)
                      .arg(b.premierLong);
    if (b.lignesVides > 0) lignes << TableMessages::LignesVides(b.lignesVides);
    return lignes.join(u'\n');
}

// Reads the file into the category under the progress window. Any failure or stop takes back
// what was handed over: the category gets the whole table or nothing. "" when the table is in,
// else the cause.
QString importer(const QString &fichier, RemiseCategorie &remise, const std::function<QString(TableSink &)> &lire)
{
    // Stays empty only when the read, the stop check and remise.terminer() all went through.
    QString cause;
    try {
        QString erreurLecture;
        // The callback stores the reader's cause in erreurLecture, since SuivreImport returns a
        // BilanSuivi rather than that text.
        const BilanSuivi suivi = SuivreImport(fichier, remise, [&](TableSink &file) { erreurLecture = lire(file); });
        // A stop asked by the user takes precedence over whatever the reader reported.
        cause = suivi.arrete ? TableMessages::ArretDemande() : erreurLecture;
        // terminer() is tried only when nothing failed before; its failure then becomes the cause.
        if (cause.isEmpty() && !remise.terminer()) cause = remise.erreur();
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    // Any cause, whatever its source, cancels the whole hand-over.
    if (!cause.isEmpty()) remise.annuler();
    return cause;
}

QString rienImporte(const QString &fichier, const QString &cause)
{
    // %1 is the file's name without its folder.
    return TexteLignes("rienImporte", QStringLiteral("L'importation de %1 s'est arrêtée : %2.\nRien n'a été importé."))
        .arg(QFileInfo(fichier).fileName(), cause);
}

} // namespace

plainrows::plainrows() : TablePlugin(identite) {}

void plainrows::WhatIsIt(QString &retour) { retour = QStringLiteral("open"); }
QString plainrows::OpenFilter() const
{
    return QStringLiteral("Text Files (*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt");
}

void plainrows::OpenFile(const QString &filename)
{
    // One RemiseCategorie serves both branches; importer either finishes it or cancels it.
    RemiseCategorie remise(categorie());
    QString cause, rapport;
    // A file LectureTabulee accepts is read as a tab table with no preview; any other goes through
    // the CSV dialog.
    if (LectureTabulee(filename)) {
        BilanTexte bilan;
        cause = importer(filename, remise, [&](TableSink &s) {
            // bilan is kept outside the lambda so its counts can be reported once importer
            // returns; only its error goes back to importer.
            bilan = LireTexteTabule(filename, s);
            return bilan.erreur;
        });
        // The report is built only for an import that went through; a failed one shows only its
        // cause.
        if (cause.isEmpty()) {
            QStringList lignes;
            if (bilan.lignesCoupees > 0) lignes << champsIgnores(bilan);
            if (bilan.lignesVides > 0) lignes << TableMessages::LignesVides(bilan.lignesVides);
            rapport = lignes.join(u'\n');
        }
    } else {
        OptionsCsv depart;
        // A .tsv suffix, in any case, makes tab the default delimiter handed to the preview.
        if (QFileInfo(filename).suffix().toLower() == QLatin1String("tsv")) depart.delimiteurParDefaut = u'\t';
        const std::optional<OptionsCsv> choix = frmApercuCsv::Demander(filename, depart);
        // Cancelling the preview ends here: nothing is read and no message is shown.
        if (!choix) return;
        BilanCsv bilan;
        cause = importer(filename, remise, [&](TableSink &s) {
            bilan = LireCsv(filename, *choix, s);
            return bilan.erreur;
        });
        if (cause.isEmpty()) rapport = rapportCsv(bilan);
    }
    if (!cause.isEmpty()) TableMessages::Afficher(rienImporte(filename, cause), true);
    else if (!rapport.isEmpty()) TableMessages::Afficher(rapport);
}

// Each createPlugin call returns a new plainrows; the Q_ macros register the factory as a Qt
// plug-in under KVL_PLUGIN_IID.
class PlainrowsFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KVL_PLUGIN_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    QObject *createPlugin() override { return new plainrows; }
};

#include "plainrows.moc"

#include "moc_plainrows.cpp"
