/*
 * Runs FolderWalk::Parcourir on a worker thread started by the constructor and shows its progress
 * from a 100 ms timer on the GUI thread. The walk reports through m_progression, which both
 * threads share, and writes m_resultat, which is read only after the thread's finished signal has
 * closed the dialog as accepted. Cancel only raises the stop flag; the dialog keeps running until
 * the walk returns.
 */
#include "frmSearch.h"
#include "Cadre.h"
#include "TexteViz.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

frmSearch::frmSearch(const FolderWalk::Choix &choix, QWidget *parent) : QDialog(parent), m_choix(choix)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(TexteViz("frmSearch.Caption", QStringLiteral("Analyse de dossiers en cours...")));
    Label1 = new QLabel(TexteViz("frmSearch.Label1_C", QStringLiteral("Veuillez patientez....")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(420);
    Label1->setTextFormat(Qt::PlainText);
    btAnnuler = Cadre::BoutonImage(this, "btAnnuler", QStyle::SP_DialogCancelButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btAnnuler);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addLayout(buttons);
    connect(btAnnuler, &QPushButton::clicked, this, &frmSearch::reject);

    // The label follows the walk a few times a second, whatever the number of files.
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &frmSearch::montrerProgression);
    m_timer->start();

    // The thread reads m_choix and m_progression and writes m_resultat, all members of this
    // dialog; the destructor joins it before they go away.
    m_thread = QThread::create([this] { m_resultat = FolderWalk::Parcourir(m_choix, &m_progression); });
    connect(m_thread, &QThread::finished, this, [this] {
        // Set before accept, so a reject from here on closes the dialog instead of only asking the
        // walk to stop.
        m_fini = true;
        m_timer->stop();
        accept();
    });
    m_thread->start();
}

frmSearch::~frmSearch()
{
    // Closed from outside before the end: the walk must not outlive the values it writes.
    m_progression.interrompre = true;
    // Joined before deleting: destroying a QThread that is still running is an error in Qt.
    m_thread->wait();
    delete m_thread;
}

void frmSearch::montrerProgression()
{
    const QString folder = m_progression.dossier();
    // Until the walk names its first folder, the label keeps its waiting text.
    if (folder.isEmpty()) return;
    const auto fichiers = m_progression.fichiers.load();
    const QString text = folder + u'\n'
                         + TexteVizNombre("frmSearch.Fichiers", fichiers, QStringLiteral("%1 fichiers"), QStringLiteral("%1 fichier"))
                               .arg(fichiers);
    if (Label1->text() != text) Label1->setText(text);
}

void frmSearch::reject()
{
    if (m_fini) {
        QDialog::reject();
        return;
    }
    // The walk checks the flag; disabling the button sends the request once, and the finished
    // handler closes the dialog.
    m_progression.interrompre = true;
    btAnnuler->setEnabled(false);
}

#include "moc_frmSearch.cpp"
