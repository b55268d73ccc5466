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
// The interface thread hands rows over for this long, then paints and takes input.
constexpr int TrancheMs = 40;
// A short import never shows the window.
constexpr int DelaiFenetreMs = 400;

struct Rang
{
    enum Sorte { Titres, Ligne, Colonne, Cellule };
    Sorte sorte = Ligne;
    QStringList valeurs;   // the titles, the row's values, or the one title or value
    QString image;
    qint64 ligne = 0;
    int colonne = 0;

    bool remettre(TableSink &destination) const
    {
        switch (sorte) {
        case Titres: return destination.titres(valeurs);
        case Ligne: return image.isEmpty() ? destination.ligne(valeurs) : destination.ligneImage(valeurs, image);
        case Colonne: return destination.colonne(valeurs.value(0));
        case Cellule: return destination.cellule(ligne, colonne, valeurs.value(0));
        }
        return false;
    }
};

// The reader's side of the queue; every member but the TableSink calls runs on the interface
// thread.
class FileDeRangs : public TableSink
{
public:
    bool titres(const QStringList &t) override { return pousser(Rang{Rang::Titres, t, QString(), 0, 0}); }
    bool ligne(const QStringList &v) override { return ligneImage(v, QString()); }
    bool ligneImage(const QStringList &v, const QString &image) override
    {
        if (!pousser(Rang{Rang::Ligne, v, image, 0, 0})) return false;
        ++m_lues;
        return true;
    }
    bool colonne(const QString &titre) override { return pousser(Rang{Rang::Colonne, {titre}, QString(), 0, 0}); }
    bool cellule(qint64 ligne, int colonne, const QString &valeur) override
    {
        return pousser(Rang{Rang::Cellule, {valeur}, QString(), ligne, colonne});
    }
    bool arrete() override
    {
        QMutexLocker lock(&m_mutex);
        return m_arret;
    }
    void parcourues(qint64 lignes) override { m_parcourues.store(lignes); }

    // Up to `max` rows in reading order.
    std::deque<Rang> prendre(size_t max)
    {
        QMutexLocker lock(&m_mutex);
        std::deque<Rang> lot;
        while (!m_rangs.empty() && lot.size() < max) {
            m_cellules -= m_rangs.front().valeurs.size();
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
    bool pousser(Rang r)
    {
        QMutexLocker lock(&m_mutex);
        // A single row larger than the bound still goes in, alone.
        while (!m_arret && !m_rangs.empty() && (m_rangs.size() >= MaxRangs || m_cellules >= MaxCellules))
            m_place.wait(&m_mutex);
        if (m_arret) return false;
        m_cellules += r.valeurs.size();
        m_rangs.push_back(std::move(r));
        return true;
    }

    QMutex m_mutex;
    QWaitCondition m_place;
    std::deque<Rang> m_rangs;
    qint64 m_cellules = 0;
    bool m_arret = false;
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
            TexteTableaux("texte01", QStringLiteral("Importation de %1 en cours...\n%2 entrée(s) lue(s)")).arg(m_fichier).arg(lues);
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
        } catch (...) {
            echecLecture = std::current_exception();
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
            std::deque<Rang> lot = file.prendre(256);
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
