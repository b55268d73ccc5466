#include "ImportSuivi.h"
#include "TexteTableaux.h"
#include "SaisieUtilisateur.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <exception>

namespace {

// The queue stays small whatever the file: the reader waits while it is full.
constexpr size_t MaxRangs = 4096;
constexpr qint64 MaxCellules = 1 << 20;
// Rows cross the queue packed in batches of this many rows or bytes at most.
constexpr qsizetype RangsParLot = 4096;
constexpr qsizetype OctetsParLot = qsizetype(1) << 20;
// What the interface thread takes from the queue at once.
constexpr size_t RangsPris = 256;
constexpr qint64 CellulesPrises = 1 << 16;
// The interface thread hands rows over for this long, then paints and takes input.
constexpr int TrancheMs = 40;
// A short import never shows the window.
constexpr int DelaiFenetreMs = 400;

struct Rang
{
    enum Sorte { Titres, Lot, Colonne, Cellule, Attendues };
    Sorte sorte = Lot;
    QStringList valeurs;   // the titles, or the one title or value
    LotEmballe lot;        // rows, packed on the reader's thread
    qint64 ligne = 0;      // the cell's row, or the rows to come
    int colonne = 0;

    qint64 cellules() const { return sorte == Lot ? lot.cellules() : valeurs.size(); }
    bool remettre(TableSink &destination) const
    {
        switch (sorte) {
        case Titres: return destination.titres(valeurs);
        case Lot: return destination.lignes(lot);
        case Colonne: return destination.colonne(valeurs.value(0));
        case Cellule: return destination.cellule(ligne, colonne, valeurs.value(0));
        case Attendues: destination.attendues(ligne); return true;
        }
        return false;
    }
};

// The reader's side of the queue; every member but the TableSink calls and vider() runs on the
// interface thread. The reader's thread packs the rows (LotEmballe), so that the interface
// thread makes no string of its own and frees none of the reader's.
class FileDeRangs : public TableSink
{
public:
    bool titres(const QStringList &t) override { return vider() && pousser(Rang{Rang::Titres, t, {}, 0, 0}); }
    bool ligne(const QStringList &v) override { return ligneImage(v, QString()); }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        if (m_arret.load(std::memory_order_relaxed)) return false;
        m_lot.ajouter(v, image);
        return ajoutee();
    }
    bool ligneTexte(const char16_t *texte, const qsizetype *fins, qsizetype nombre) override
    {
        if (m_arret.load(std::memory_order_relaxed)) return false;
        m_lot.ajouter(texte, fins, nombre);
        return ajoutee();
    }
    bool colonne(const QString &titre) override { return vider() && pousser(Rang{Rang::Colonne, {titre}, {}, 0, 0}); }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        return vider() && pousser(Rang{Rang::Cellule, {valeur}, {}, ligne, colonne});
    }
    void attendues(qint64 rangs) override { pousser(Rang{Rang::Attendues, {}, {}, rangs, 0}); }
    bool arrete() override { return m_arret.load(); }
    void parcourues(qint64 lignes) override { m_parcourues.store(lignes); }

    // Queues the rows packed so far: the reader's side, at its end.
    bool vider()
    {
        if (m_lot.vide()) return !m_arret.load();
        Rang r;
        r.lot = std::exchange(m_lot, LotEmballe());
        return pousser(std::move(r));
    }

    // Up to `max` entries of the queue in reading order, less when they hold many cells.
    std::deque<Rang> prendre(size_t max, qint64 maxCellules)
    {
        QMutexLocker lock(&m_mutex);
        std::deque<Rang> lot;
        qint64 cellules = 0;
        while (!m_rangs.empty() && lot.size() < max && cellules < maxCellules) {
            const qint64 c = m_rangs.front().cellules();
            cellules += c;
            m_cellules -= c;
            lot.push_back(std::move(m_rangs.front()));
            m_rangs.pop_front();
        }
        m_place.wakeAll();
        return lot;
    }
    // The reader gets a refusal at its next row; what it queued is dropped.
    void arreter()
    {
        QMutexLocker lock(&m_mutex);
        m_arret = true;
        m_rangs.clear();
        m_cellules = 0;
        m_place.wakeAll();
    }
    bool vide()
    {
        QMutexLocker lock(&m_mutex);
        return m_rangs.empty();
    }
    qint64 lues() const { return m_lues.load(); }
    // What the window shows: the entries handed over, or while the sheet is still gathered the
    // rows met below the title row.
    qint64 vues() const { return qMax(m_lues.load(), m_parcourues.load() - 1); }

private:
    // One more row in the batch: the batch goes into the queue once full.
    bool ajoutee()
    {
        ++m_lues;
        return m_lot.nombre() < RangsParLot && m_lot.octets() < OctetsParLot ? true : vider();
    }
    bool pousser(Rang r)
    {
        QMutexLocker lock(&m_mutex);
        // A single entry larger than the bound still goes in, alone.
        while (!m_arret && !m_rangs.empty() && (m_rangs.size() >= MaxRangs || m_cellules >= MaxCellules))
            m_place.wait(&m_mutex);
        if (m_arret) return false;
        m_cellules += r.cellules();
        m_rangs.push_back(std::move(r));
        return true;
    }

    QMutex m_mutex;
    QWaitCondition m_place;
    std::deque<Rang> m_rangs;
    qint64 m_cellules = 0;
    std::atomic<bool> m_arret{false};
    LotEmballe m_lot;   // the reader's rows not queued yet
    std::atomic<qint64> m_lues{0};
    std::atomic<qint64> m_parcourues{0};
};

// The progress window: the file, the entries read, and "Arrêter". Closing it asks the same.
class FenetreSuivi : public QDialog
{
public:
    FenetreSuivi(const QString &fichier, QWidget *parent) : QDialog(parent), m_fichier(QFileInfo(fichier).fileName())
    {
        setObjectName(QStringLiteral("ImportSuivi"));
        // Named after what it does, as the label says.
        setWindowTitle(TexteTableaux("titreSuivi", QStringLiteral("Importation de %1")).arg(m_fichier));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("Label1"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setMinimumWidth(360);
        m_bouton = new QPushButton(TexteTableaux("btArreter_C", QStringLiteral("Arrêter")), this);
        m_bouton->setObjectName(QStringLiteral("btArreter"));
        auto *boutons = new QHBoxLayout;
        boutons->addStretch(1);
        boutons->addWidget(m_bouton);
        auto *tout = new QVBoxLayout(this);
        tout->addWidget(m_label);
        tout->addLayout(boutons);
        connect(m_bouton, &QPushButton::clicked, this, &FenetreSuivi::reject);
        montrer(0);
    }
    void montrer(qint64 lues)
    {
        const QString texte =
            TexteTableauxNombre("texte01", lues, QStringLiteral("Importation de %1 en cours...\n%2 entrées lues"),
                                QStringLiteral("Importation de %1 en cours...\n%2 entrée lue"))
                .arg(m_fichier)
                .arg(lues);
        if (m_label->text() != texte) m_label->setText(texte);
    }
    bool arretDemande() const { return m_arret; }
    void reject() override
    {
        m_arret = true;
        m_bouton->setEnabled(false);
    }

private:
    QString m_fichier;
    QLabel *m_label;
    QPushButton *m_bouton;
    bool m_arret = false;
};

// Drops the user's input everywhere but in the progress window while the import runs: the
// category being filled must not be edited or closed meanwhile.
class SaisieBloquee : public QObject
{
public:
    explicit SaisieBloquee(QWidget *ouverte) : m_ouverte(ouverte) { qApp->installEventFilter(this); }
    ~SaisieBloquee() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *cible, QEvent *e) override
    {
        if (!EstSaisieUtilisateur(e->type())) return false;
        auto *w = qobject_cast<QWidget *>(cible);
        if (w && (w == m_ouverte || m_ouverte->isAncestorOf(w))) return false;
        e->ignore();
        return true;
    }

private:
    QWidget *m_ouverte;
};

} // namespace

BilanSuivi SuivreImport(const QString &fichier, TableSink &destination, const std::function<void(TableSink &)> &lire)
{
    FileDeRangs file;
    std::exception_ptr echecLecture;
    std::exception_ptr echecRemise;
    QThread *lecteur = QThread::create([&] {
        try {
            lire(file);
            file.vider();
        } catch (...) {
            echecLecture = std::current_exception();
            // The rows read before the failure still go.
            try {
                file.vider();
            } catch (...) {
            }
        }
    });

    FenetreSuivi fenetre(fichier, QApplication::activeWindow());
    SaisieBloquee bloquee(&fenetre);
    BilanSuivi bilan;
    bool fini = false;   // no row will reach the destination any more
    QEventLoop boucle;
    QElapsedTimer depuis;
    depuis.start();
    QTimer tic;
    tic.setInterval(10);
    const auto finir = [&] {
        fini = true;
        file.arreter();
    };
    QObject::connect(&tic, &QTimer::timeout, &boucle, [&] {
        if (!fini && fenetre.arretDemande()) {
            bilan.arrete = true;
            finir();
        }
        QElapsedTimer tranche;
        tranche.start();
        bool attente = false;   // the queue ran dry: the reader is the slower side
        while (!fini && tranche.elapsed() < TrancheMs) {
            std::deque<Rang> lot = file.prendre(RangsPris, CellulesPrises);
            if (lot.empty()) {
                attente = true;
                break;
            }
            for (const Rang &r : lot) {
                bool pris = false;
                try {
                    pris = r.remettre(destination);
                } catch (...) {
                    echecRemise = std::current_exception();
                }
                if (!pris) {
                    finir();
                    break;
                }
            }
        }
        if (lecteur->isFinished() && (fini || file.vide())) {
            boucle.quit();
            return;
        }
        fenetre.montrer(file.vues());
        if (!fenetre.isVisible() && depuis.elapsed() >= DelaiFenetreMs) fenetre.show();
        // While rows wait, the next slice comes as soon as the windows have painted; while the
        // reader is behind, the interface thread rests a little between looks.
        tic.setInterval(attente ? 10 : 0);
    });
    lecteur->start();
    tic.start();
    boucle.exec();
    tic.stop();
    lecteur->wait();
    delete lecteur;
    fenetre.hide();
    bilan.lignesLues = file.lues();
    if (echecRemise) std::rethrow_exception(echecRemise);
    if (echecLecture) std::rethrow_exception(echecLecture);
    return bilan;
}
