#include "KvlClass.h"
#include "Helpers.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

// Every category, for the file changes that know only a path.
QList<KvlClass *> &enregistrantes()
{
    static QList<KvlClass *> list;
    return list;
}

} // namespace

KvlClass::KvlClass(QObject *parent) : QObject(parent)
{
    m_korvaloIni = Paths::korvaloIni();
    enregistrantes().append(this);
}

// The copy writes into the working folder, which goes with the category.
KvlClass::~KvlClass()
{
    AttendreCopieTable();
    enregistrantes().removeAll(this);
    if (m_lv && m_etape) m_lv->setJournal(nullptr);
}

void KvlClass::DebutEtape(TypeEtape type, const QStringList &arguments)
{
    if (m_profondeurEtape++ > 0 || !m_lv) return;
    m_etape = std::make_shared<EtapeCategorie>();
    m_etape->type = type;
    m_etape->arguments = arguments;
    m_etape->dossier = m_tmpFolder;
    m_etape->autreColPrete = m_indexColPrete;
    m_etape->autreDependante = m_dependantcol;
    m_lv->setJournal(&m_etape->liste);
    m_gardeSignalee = false;
}

void KvlClass::PreciserEtape(TypeEtape type, const QStringList &arguments)
{
    if (!m_etape) return;
    m_etape->type = type;
    m_etape->arguments = arguments;
}

void KvlClass::FinEtape()
{
    if (m_profondeurEtape == 0 || --m_profondeurEtape > 0) return;
    std::shared_ptr<EtapeCategorie> etape = std::move(m_etape);
    if (!etape) return;
    if (m_lv) m_lv->setJournal(nullptr);
    if (etape->autreColPrete != m_indexColPrete || etape->autreDependante != m_dependantcol) etape->champsChanges = true;
    if (!etape->vide()) emit etapeTerminee(etape);
}

int KvlClass::Rejouer(EtapeCategorie &etape, bool arriere, QString *echec)
{
    // The files first: when one cannot be moved, the others are back already and nothing else
    // has changed.
    const QString bloque = etape.echangerFichiers(arriere);
    if (!bloque.isEmpty()) {
        if (echec) *echec = bloque;
        return 0;
    }
    if (etape.champsChanges) {
        std::swap(etape.autreColPrete, m_indexColPrete);
        std::swap(etape.autreDependante, m_dependantcol);
    }
    return m_lv ? m_lv->rejouer(etape.liste, arriere) : 0;
}

// The step open compares them at its end with what it found; with none open, the guard is told.
void KvlClass::setIndexColPrete(qint32 col)
{
    if (col == m_indexColPrete) return;
    if (!m_etape && m_garde) horsEtape();
    m_indexColPrete = col;
}

void KvlClass::setDependantcol(qint32 col)
{
    if (col == m_dependantcol) return;
    if (!m_etape && m_garde) horsEtape();
    m_dependantcol = col;
}

void KvlClass::AvantChangementFichier(const QString &nom)
{
    if (!isBareFileName(nom)) return;
    if (!m_etape) {
        if (m_garde) horsEtape();
        return;
    }
    for (const EtapeCategorie::Fichier &f : m_etape->fichiers)
        if (f.nom == nom) return;   // the step has its version from before already
    const QString garde = m_etape->garder(nom);
    if (garde.isEmpty() && QFileInfo(m_tmpFolder + nom).isFile()) {
        // Without its version from before, the change could not be taken back.
        m_etape->irreversible = true;
        m_etape->fichierNonGarde = nom;
    }
    m_etape->fichiers.push_back({nom, garde});
}

void KvlClass::FichierCree(const QString &nom)
{
    if (!m_etape || !isBareFileName(nom)) return;
    for (const EtapeCategorie::Fichier &f : m_etape->fichiers)
        if (f.nom == nom) return;
    m_etape->fichiers.push_back({nom, QString()});
}

void KvlClass::FichierInchange(const QString &nom)
{
    if (m_etape) m_etape->oublierSiInchange(nom);
}

void KvlClass::ArmerGarde()
{
    m_garde = true;
    if (!m_lv) return;
    m_lv->armGuard(true);
    connect(m_lv, &KvlListModel::changedOutsideStep, this, &KvlClass::horsEtape, Qt::UniqueConnection);
}

void KvlClass::horsEtape()
{
    Q_ASSERT_X(false, "KvlClass", "the category changed while no undo step was open");
    if (m_gardeSignalee) return;
    m_gardeSignalee = true;
    emit changementHorsEtape();
}

void AvantChangementFichier(const QString &chemin)
{
    const QFileInfo info(chemin);
    const QString dossier = info.absolutePath();
    for (KvlClass *c : enregistrantes()) {
        const QString travail = c->DossierTravailSansAttendre();
        if (travail.isEmpty()) continue;
        if (QDir::cleanPath(travail) == QDir::cleanPath(dossier)) c->AvantChangementFichier(info.fileName());
    }
}

QString KvlClass::AttendreCopieTable() const
{
    return m_copieTable.valid() ? m_copieTable.get() : QString();
}

void KvlClass::setCheminReel(const QString &path)
{
    m_cheminReel = path;
    m_filename = path.isEmpty() ? QString() : NomFichier(path);
}

bool KvlClass::setNbSauv(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return false;
    m_nbSauv = qint16(v);
    return true;
}

QObject *KvlClass::myLVObject() const
{
    if (m_lvFacade) return m_lvFacade;
    return m_lv;
}

void KvlClass::ClearLV()
{
    if (!m_lv) return;
    m_lv->clearEntries();
    m_lv->clearColumns();
}

// For i from the last position to the first: the entry bearing "k" i takes "z" i, then the
// entry at i takes "k" i; a step that fails is skipped. The model runs the pass on its numeric
// keys, so that a million entries renumber in linear time.
void RenumeroterCles(KvlListModel *list)
{
    if (list) list->renumberKeys();
}

int IndexSelectionne(const KvlListModel *list)
{
    return list ? list->firstSelected() : 0;
}

int ColonnePrete(const KvlListModel &list)
{
    for (int c = list.columnCount(); c >= 1; --c)
        if (list.column(c).Text == NomColonnePrete()) return c;
    return -1;
}

#include "moc_KvlClass.cpp"
