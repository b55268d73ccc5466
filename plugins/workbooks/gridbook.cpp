#include "gridbook.h"
#include "TexteTableaux.h"
#include "EcritureClasseur.h"
#include "FeuillesClasseur.h"
#include "ImportSuivi.h"
#include "LectureClasseur.h"
#include "LectureTellico.h"
#include "PluginInterface.h"
#include "frmFeuilles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <new>

using namespace KvlByName;

namespace {

const TablePlugin::Identite identite{"GridBook", "Importer et exporter des classeurs (.xls, .xlsx, .ods), importer des collections Tellico (.tc)",
                                     "GridBook", {"1", "0", "0"}};

int entier(QObject *o, const char *name) { return get(o, QString::fromLatin1(name)).value.toInt(); }

// The category window's wait frame, centred on the list while the export runs and hidden on
// every way out.
class CadreAttente
{
public:
    explicit CadreAttente(QObject *kvl) : m_wait(object(get(kvl, QStringLiteral("wait"))))
    {
        if (!m_wait) return;
        QObject *lv = object(get(kvl, QStringLiteral("MyLV")));
        put(m_wait, QStringLiteral("Top"),
            entier(lv, "Top") + entier(lv, "Height") / 2 - entier(m_wait, "Height") / 2);
        put(m_wait, QStringLiteral("Left"), entier(lv, "Left") + entier(lv, "Width") / 2 - entier(m_wait, "Width") / 2);
        put(m_wait, QStringLiteral("Visible"), true);
        // Paint it now: the export holds the interface thread until it is done. Only paint
        // requests run here, no user input and no timer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    ~CadreAttente()
    {
        if (m_wait) put(m_wait, QStringLiteral("Visible"), false);
    }
    CadreAttente(const CadreAttente &) = delete;
    CadreAttente &operator=(const CadreAttente &) = delete;

private:
    QObject *m_wait;
};

// The sheet to read: the first that holds a table, unless several do; the user then chooses
// among them. Nothing when the user cancelled.
std::optional<ChoixFeuille> feuilleAOuvrir(const QString &filename, SorteFichier sorte)
{
    const ChoixFeuille parDefaut = ChoixDeFeuille(QString(), 0);
    if (sorte != SorteFichier::Xls && sorte != SorteFichier::Xlsx && sorte != SorteFichier::Ods) return parDefaut;
    std::vector<FeuilleClasseur> feuilles;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A workbook of one sheet has nothing to choose, and counting its rows would read it
        // twice: the names first (a spreadsheet's lie among its rows, so a look at its bytes
        // tells first whether there can be two).
        QString cause;
        if (sorte != SorteFichier::Ods || PlusieursTablesPossibles(filename)) cause = FeuillesDuClasseur(filename, &feuilles, false);
        if (cause.isEmpty() && feuilles.size() >= 2) cause = FeuillesDuClasseur(filename, &feuilles);
        QApplication::restoreOverrideCursor();
        // A list that cannot be made leaves the reading to say what is wrong.
        if (!cause.isEmpty() || feuilles.size() < 2 || FeuillesRemplies(feuilles) < 2) return parDefaut;
    }
    const std::optional<int> choisie = frmFeuilles::Demander(filename, feuilles, FeuilleParDefaut(feuilles));
    if (!choisie) return std::nullopt;
    return ChoixDeFeuille(QString(), *choisie);
}

} // namespace

gridbook::gridbook() : TablePlugin(identite) {}

void gridbook::WhatIsIt(QString &retour) { retour = QStringLiteral("open|export"); }
// One filter pair each, as the host maps each dialog filter to one plug-in.
QString gridbook::OpenFilter() const
{
    return QStringLiteral("Excel, OpenDocument, Tellico (*.xls;*.xlsx;*.ods;*.tc)|*.xls;*.xlsx;*.ods;*.tc");
}
QString gridbook::ExportFilter() const { return QStringLiteral("Excel, OpenDocument (*.xlsx;*.ods)|*.xlsx;*.ods"); }

void gridbook::OpenFile(const QString &filename)
{
    RemiseCategorie remise(categorie());
    QString cause;
    const SorteFichier sorte = SorteDuFichier(filename);
    // OpenDocument spreadsheets and collections come in whole or not at all: what a failed
    // import added (entries, columns, pictures) is taken out again.
    const bool toutOuRien = sorte == SorteFichier::Ods || sorte == SorteFichier::Tellico;
    const QString dossier = remise.dossier();
    const QStringList avant = QDir(dossier).entryList(QDir::Files | QDir::Hidden);
    try {
        // Said in the user's words before any reader looks at it.
        QFile f(filename);
        if (!f.open(QIODevice::ReadOnly)) {
            TableMessages::Afficher(TableMessages::ImportInterrompu(
                                        filename, TableMessages::CauseOuverture(filename, errno), 0),
                                    true);
            return;
        }
        f.close();
        const std::optional<ChoixFeuille> choix = feuilleAOuvrir(filename, sorte);
        if (!choix) return;
        MiseEnTableau::Etat etat = MiseEnTableau::Etat::Fini;
        qint64 vides = 0;
        const BilanSuivi suivi = SuivreImport(filename, remise, [&](TableSink &file) {
            if (sorte == SorteFichier::Tellico) {
                cause = LireTellico(filename, file, dossier);
                return;
            }
            MiseEnTableau table(file);
            cause = LireClasseur(filename, table, *choix);
            etat = table.etat();
            vides = table.lignesVides();
        });
        remise.envoyer();   // the rows read before a stop or a fault stay, unless all or nothing
        if (suivi.arrete) cause = TableMessages::ArretDemande();
        else if (cause.isEmpty() && etat == MiseEnTableau::Etat::A1Vide) {
            TableMessages::Afficher(MessageA1Vide());
            return;
        }
        if (cause.isEmpty() && !remise.terminer()) cause = remise.erreur();
        // Nothing is left out without a word: the blank rows skipped are told.
        if (cause.isEmpty() && vides > 0) TableMessages::Afficher(TableMessages::LignesVides(vides));
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    if (cause.isEmpty()) return;
    if (!toutOuRien) {
        TableMessages::Afficher(TableMessages::ImportInterrompu(filename, cause, remise.entrees()), true);
        return;
    }
    remise.annuler();
    for (const QString &f : QDir(dossier).entryList(QDir::Files | QDir::Hidden))
        if (!avant.contains(f)) QFile::remove(QDir(dossier).filePath(f));
    TableMessages::Afficher(TableMessages::ImportAnnule(filename, cause), true);
}

void gridbook::ExportToFile(const QString &filename)
{
    QObject *kvl = categorie();
    QString cause;
    try {
        CadreAttente attente(kvl);
        cause = filename.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive) ? EcrireOds(kvl, filename)
                                                                               : EcrireClasseur(kvl, filename);
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    // Stopped by the user, the export leaves no file and nothing to tell.
    if (!cause.isEmpty() && cause != ExportArrete()) TableMessages::Afficher(TableMessages::ExportImpossible(filename, cause), true);
}

class GridbookFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KVL_PLUGIN_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    QObject *createPlugin() override { return new gridbook; }
};

#include "gridbook.moc"

#include "moc_gridbook.cpp"
