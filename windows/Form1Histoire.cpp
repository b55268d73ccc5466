// The category window's undo history: a QUndoStack of the category's steps (whose Edit items and
// buttons ActionsHistoire drives through the frame's group), its memory budget, what a change
// outside it or a replay that fails does to it, and the save question that follows it.
#include "Form1.h"

#include "EtapeCategorie.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "modLang.h"

#include <QAction>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>

namespace {

constexpr int kLimiteHistoire = 100;

// One step in the window's history. Pushed once done, so its first redo does nothing; while the
// window puts its history together again (a budget overrun) nothing replays.
class CommandeEtape : public QUndoCommand
{
public:
    CommandeEtape(Form1 *fenetre, std::shared_ptr<EtapeCategorie> etape)
        : QUndoCommand(Form1::NomEtape(*etape)), m_fenetre(fenetre), m_etape(std::move(etape))
    {
    }
    const EtapeCategorie &etape() const { return *m_etape; }
    const std::shared_ptr<EtapeCategorie> &partage() const { return m_etape; }
    // What the step's own records hold, measured again only after it replayed.
    size_t octets() const
    {
        if (m_octets == 0) m_octets = m_etape->octets();
        return m_octets;
    }
    void undo() override
    {
        m_octets = 0;
        m_fenetre->Rejouer(*m_etape, true);
    }
    void redo() override
    {
        if (m_faite) {
            m_faite = false;
            return;
        }
        m_octets = 0;
        m_fenetre->Rejouer(*m_etape, false);
    }

private:
    mutable size_t m_octets = 0;
    Form1 *m_fenetre;
    std::shared_ptr<EtapeCategorie> m_etape;
    bool m_faite = true;
};

// The message of a step counting entries: one for a single entry, another for several.
QString compte(int un, int plusieurs, int n)
{
    return n == 1 ? Msg(un) : Msg(plusieurs, {QString::number(n)});
}

// Whether the step's name counts the entries it touched.
bool compteEntrees(const EtapeCategorie &etape)
{
    switch (etape.type) {
    case TypeEtape::Ajout:
    case TypeEtape::Modification:
    case TypeEtape::Suppression:
    case TypeEtape::Collage:
    case TypeEtape::Depot:
    case TypeEtape::CopieParLot:
    case TypeEtape::Pret:
    case TypeEtape::Retour: return true;
    case TypeEtape::Plugin: return etape.arguments.isEmpty();
    default: return false;
    }
}

// A plug-in's step says what the user chose ("folder scan"): its label in the language of now
// when the language file gives one, else the label it had, else the plug-in's name.
QString nomPlugin(const QStringList &a)
{
    QString libelle = TexteDuFichier(a[0], QStringLiteral("Libelle"));
    if (libelle.isEmpty()) libelle = a.value(1);
    if (libelle.isEmpty()) return Msg(327, {a[0]});
    // A label is a title ("Folder scan"); inside a sentence it reads as words.
    if (libelle.size() > 1 && libelle.at(1).isLower()) libelle[0] = libelle.at(0).toLower();
    return libelle;
}

} // namespace

QString Form1::NomEtape(const EtapeCategorie &etape)
{
    const int n = etape.entrees();
    const QStringList &a = etape.arguments;
    // A step that counts entries but touched none changed pictures alone (one chosen or deleted
    // in the picture chooser, the editor then cancelled), or the columns.
    if (n == 0 && compteEntrees(etape)) {
        if (etape.fichiersChanges()) return Msg(316);
        if (etape.colonnesChangees()) return Msg(319);
    }
    switch (etape.type) {
    case TypeEtape::Ajout: return compte(304, 305, n);
    case TypeEtape::Modification: return compte(306, 307, n);
    case TypeEtape::Suppression: return compte(308, 309, n);
    case TypeEtape::Collage: return compte(310, 311, n);
    case TypeEtape::Depot: return compte(312, 313, n);
    case TypeEtape::CopieParLot: return compte(314, 315, n);
    case TypeEtape::Image: return Msg(316);
    case TypeEtape::Commentaire: return Msg(317);
    case TypeEtape::Preenregistres: return Msg(318);
    case TypeEtape::Colonnes: return Msg(319);
    case TypeEtape::Fusion: return a.size() >= 2 ? Msg(320, {a[0], a[1]}) : Msg(319);
    case TypeEtape::Separation: return a.size() >= 1 ? Msg(321, {a[0]}) : Msg(319);
    case TypeEtape::Duplication: return a.size() >= 1 ? Msg(322, {a[0]}) : Msg(319);
    case TypeEtape::Pret: return compte(323, 324, n);
    case TypeEtape::Retour: return compte(325, 326, n);
    case TypeEtape::Plugin: return a.size() >= 1 ? nomPlugin(a) : compte(306, 307, n);
    }
    return compte(306, 307, n);
}

QString Form1::TexteAnnulation(const QUndoStack *h, bool retablir)
{
    if (!h || !(retablir ? h->canRedo() : h->canUndo())) return Msg(retablir ? 303 : 302);
    // Named as it is shown, in the language chosen since the step was made, if it was.
    const auto *c = dynamic_cast<const CommandeEtape *>(h->command(h->index() - (retablir ? 0 : 1)));
    const QString nom = c ? NomEtape(c->etape()) : (retablir ? h->redoText() : h->undoText());
    return Msg(retablir ? 301 : 300, {nom});
}

void Form1::brancherHistoire()
{
    m_histoire = new QUndoStack(this);
    m_histoire->setUndoLimit(kLimiteHistoire);
    connect(mykvl, &KvlClass::etapeTerminee, this, &Form1::ajouterEtape);
    connect(mykvl, &KvlClass::ilFautSauverChange, this, &Form1::suivreSauvegarde);
    connect(mykvl, &KvlClass::changementHorsEtape, this, [this] { viderHistoire(Msg(329), true); });
    connect(m_histoire, &QUndoStack::indexChanged, this, [this] {
        if (m_reconstruction || !mykvl) return;
        m_rejeu = true;
        mykvl->setIlFautSauver(!m_histoire->isClean() || m_vueChangee);
        m_rejeu = false;
    });
    // Redo answers Ctrl+Shift+Z too, as on every desktop.
    if (QAction *a = action(QStringLiteral("mRetablir")))
        a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void Form1::ajouterEtape(std::shared_ptr<EtapeCategorie> etape)
{
    if (etape->irreversible) {
        // Half a step cannot be undone: the history goes, and the change stays to be saved.
        viderHistoire(etape->fichierNonGarde.isEmpty() ? Msg(328, {etape->arguments.value(0)})
                                                       : Msg(332, {etape->fichierNonGarde}));
        return;
    }
    m_histoire->push(new CommandeEtape(this, std::move(etape)));
    tenirBudget();
}

void Form1::viderHistoire(const QString &message, bool horsHistoire)
{
    // Whatever the history held is no longer what the category is: nothing of it may replay.
    const bool avait = m_histoire->count() > 0;
    m_histoire->clear();
    m_vueChangee = true;
    if (mykvl) mykvl->setIlFautSauver(true);
    // A change outside the history is told once per window, and only when it cost steps.
    if (horsHistoire) {
        if (!avait || m_horsHistoireDit) return;
        m_horsHistoireDit = true;
    }
    AfficheMessage(message, 0, QString());
}

// The oldest steps go while the history holds more than its budget: the stack is made again of
// the steps kept, at the same place and with the same saved state, without replaying anything.
void Form1::tenirBudget()
{
    if (!m_list) return;
    const int n = m_histoire->count();
    std::vector<size_t> tailles;
    std::vector<const EtapeCategorie *> etapes;
    tailles.reserve(size_t(n));
    etapes.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto *c = static_cast<const CommandeEtape *>(m_histoire->command(i));
        tailles.push_back(c->octets());
        etapes.push_back(&c->etape());
    }
    TaillesEtapes(etapes, *m_list, tailles);
    const int index = m_histoire->index();
    // Only steps done go, the oldest first: those to redo stay reachable.
    const int enTrop = std::min(EtapesEnTrop(tailles, BudgetHistoire(m_list->memoryBytes())), index);
    if (enTrop <= 0) return;
    std::vector<std::shared_ptr<EtapeCategorie>> gardees;
    for (int i = enTrop; i < n; ++i) gardees.push_back(static_cast<const CommandeEtape *>(m_histoire->command(i))->partage());
    const int propre = m_histoire->cleanIndex() < enTrop ? -1 : m_histoire->cleanIndex() - enTrop;
    m_reconstruction = true;
    m_histoire->clear();
    for (auto &e : gardees) m_histoire->push(new CommandeEtape(this, std::move(e)));
    if (propre >= 0) {
        m_histoire->setIndex(propre);
        m_histoire->setClean();
    } else {
        m_histoire->resetClean();
    }
    m_histoire->setIndex(index - enTrop);
    m_reconstruction = false;
    if (!m_budgetDit && StatusBar1) {
        m_budgetDit = true;
        StatusBar1->showMessage(Msg(331), 15000);
    }
}

void Form1::suivreSauvegarde(bool ilFautSauver)
{
    if (m_rejeu || !m_histoire) return;
    if (!ilFautSauver) {
        // Saved, or just opened: this state is the one closing compares with.
        m_vueChangee = false;
        m_histoire->setClean();
    } else if (!mykvl->EtapeEnCours()) {
        m_vueChangee = true;   // a change the history does not hold (a sort, a width)
    }
}

void Form1::Rejouer(EtapeCategorie &etape, bool arriere)
{
    if (!mykvl || m_reconstruction) return;
    m_rejeu = true;
    QString echec;
    mykvl->Rejouer(etape, arriere, &echec);
    m_rejeu = false;
    if (!echec.isEmpty()) {
        // The stack has moved on already: it is emptied once its undo or redo has returned.
        QMetaObject::invokeMethod(this, [this, echec] { viderHistoire(Msg(330, {echec})); }, Qt::QueuedConnection);
        return;
    }
    RedrawAll(true);
}

void Form1::Annuler()
{
    if (m_histoire && !mykvl->EtapeEnCours()) m_histoire->undo();
}

void Form1::Retablir()
{
    if (m_histoire && !mykvl->EtapeEnCours()) m_histoire->redo();
}
