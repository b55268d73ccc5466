/*
 * Imports .xls and .xlsx workbooks into the host's category and exports the category as .xlsx.
 * OpenFile first checks that the file opens, then reads it through SuivreImport into a
 * MiseEnTableau that feeds a RemiseCategorie, and calls terminer() only when reading ends with no
 * cause. ExportToFile writes the category with EcrireClasseur while the wait frame shows. A
 * failure, running out of memory or a user's stop ends in one warning naming the file and the
 * cause.
 */
#include "gridbook.h"
#include "TexteTableaux.h"
#include "EcritureClasseur.h"
#include "ImportSuivi.h"
#include "LectureClasseur.h"
#include "PluginInterface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <cerrno>
#include <new>

using namespace KvlByName;

namespace {

const TablePlugin::Identite identite{"GridBook", "Importer et exporter des classeurs Excel (.xls, .xlsx)",
                                     "GridBook", {"1", "0", "0"}};

// Reads a property by name; toInt() gives 0 when the value is not a number.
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
        // Centres the frame on the list: list Top 100 and Height 400 with a frame Height of 60
        // give 100 + 200 - 30 = 270.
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
        // Runs on every way out of the try block, a bad_alloc included, so the frame is hidden
        // before any message box shows.
        if (m_wait) put(m_wait, QStringLiteral("Visible"), false);
    }
    CadreAttente(const CadreAttente &) = delete;
    CadreAttente &operator=(const CadreAttente &) = delete;

private:
    QObject *m_wait;
};

} // namespace

gridbook::gridbook() : TablePlugin(identite) {}

void gridbook::WhatIsIt(QString &retour) { retour = QStringLiteral("open|export"); }
QString gridbook::OpenFilter() const { return QStringLiteral("Excel Files (*.xls;*.xlsx)|*.xls;*.xlsx"); }
QString gridbook::ExportFilter() const { return QStringLiteral("Excel Files (*.xlsx)|*.xlsx"); }

void gridbook::OpenFile(const QString &filename)
{
    // Made outside the try block so that entrees() still counts the entries brought in when a
    // bad_alloc ends the import.
    RemiseCategorie remise(categorie());
    QString cause;
    try {
        // Said in the user's words before any reader looks at it.
        QFile f(filename);
        // Reported at once, with 0 entries, from the errno the failed open left; the file is
        // closed right away, as this only checks that it opens.
        if (!f.open(QIODevice::ReadOnly)) {
            TableMessages::Afficher(TableMessages::ImportInterrompu(
                                        filename, TableMessages::CauseOuverture(filename, errno), 0),
                                    true);
            return;
        }
        f.close();
        // The lambda records the table's state, so the empty-A1 case can be told apart after
        // SuivreImport returns.
        MiseEnTableau::Etat etat = MiseEnTableau::Etat::Attente;
        const BilanSuivi suivi = SuivreImport(filename, remise, [&](TableSink &file) {
            MiseEnTableau table(file);
            cause = LireClasseur(filename, table);
            etat = table.etat();
        });
        // A user's stop takes the place of any cause the reader gave.
        if (suivi.arrete) cause = TableMessages::ArretDemande();
        else if (cause.isEmpty() && etat == MiseEnTableau::Etat::A1Vide) {
            TableMessages::Afficher(MessageA1Vide());
            // Returns without terminer(), so the category is not marked as changed.
            return;
        }
        // Marks the category as changed only when reading succeeded; a refusal there yields the
        // host's reason.
        if (cause.isEmpty() && !remise.terminer()) cause = remise.erreur();
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    // A successful import shows nothing.
    if (cause.isEmpty()) return;
    TableMessages::Afficher(TableMessages::ImportInterrompu(filename, cause, remise.entrees()), true);
}

void gridbook::ExportToFile(const QString &filename)
{
    QObject *kvl = categorie();
    QString cause;
    try {
        CadreAttente attente(kvl);
        cause = EcrireClasseur(kvl, filename);
    } catch (const std::bad_alloc &) {
        cause = TableMessages::Memoire();
    }
    if (!cause.isEmpty()) TableMessages::Afficher(TableMessages::ExportImpossible(filename, cause), true);
}

class GridbookFactory : public QObject, public KvlPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KVL_PLUGIN_IID)
    Q_INTERFACES(KvlPluginFactory)
public:
    // Each use gets a fresh gridbook; the category it works on comes from the store shared by the
    // library.
    QObject *createPlugin() override { return new gridbook; }
};

#include "gridbook.moc"
