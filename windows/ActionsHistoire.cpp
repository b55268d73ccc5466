#include "ActionsHistoire.h"

#include "Commandes.h"
#include "Form1.h"
#include "MDIForm1.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QUndoGroup>
#include <QUndoStack>

namespace ActionsHistoire {

namespace {

constexpr const char *kRetablir = "mRetablir";
constexpr const char *kAnnuler = "mAnnuler";

struct Liee
{
    QPointer<QAction> action;
    bool retablir;
};

QList<Liee> &liees()
{
    static QList<Liee> list;
    return list;
}

void maj(const Liee &l)
{
    if (!l.action) return;
    const QString texte = Texte(l.retablir);
    l.action->setText(texte);
    // A toolbar button says it in its tip.
    if (l.action->icon().isNull() == false) l.action->setToolTip(texte);
    // The group alone says whether there is a step: a state read from anything else (a save
    // under way, which window has the focus at that moment) would stay wrong until the next
    // change of the history.
    l.action->setEnabled(Possible(l.retablir));
}

void majTout()
{
    QList<Liee> &list = liees();
    list.removeIf([](const Liee &l) { return !l.action; });
    for (const Liee &l : std::as_const(list)) maj(l);
}

// Follows the frame's group, and the frame's language: the captions are made again after the
// language file has given every other control its text.
class Suiveur : public QObject
{
public:
    explicit Suiveur(MDIForm1 *frame) : QObject(frame)
    {
        QUndoGroup *g = frame->Histoires;
        for (auto sig : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged, &QUndoGroup::cleanChanged})
            connect(g, sig, this, [] { majTout(); });
        for (auto sig : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
            connect(g, sig, this, [] { majTout(); });
        connect(g, &QUndoGroup::indexChanged, this, [] { majTout(); });
        connect(g, &QUndoGroup::activeStackChanged, this, [] { majTout(); });
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::LanguageChange) majTout();
        return QObject::eventFilter(o, e);
    }
};

QUndoGroup *groupe()
{
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame || !frame->Histoires) return nullptr;
    static QPointer<MDIForm1> suivi;
    if (suivi != frame) {
        new Suiveur(frame);
        suivi = frame;
    }
    return frame->Histoires;
}

} // namespace

void Lier(QAction *a, const QString &commande)
{
    const bool annuler = commande == QLatin1String(kAnnuler);
    if (!a || (!annuler && commande != QLatin1String(kRetablir))) return;
    groupe();
    a->setProperty(kProprieteHistoire, true);
    liees().append({a, !annuler});
    maj(liees().last());
    const Liee l = liees().last();
    // Made again as its menu opens, in the language of that moment, and whenever something else
    // (a language file's bare caption) writes over it.
    if (auto *menu = qobject_cast<QMenu *>(a->parent())) QObject::connect(menu, &QMenu::aboutToShow, a, [l] { maj(l); });
    QObject::connect(a, &QAction::changed, a, [l] {
        static bool enCours = false;
        if (enCours || !l.action || l.action->text() == Texte(l.retablir)) return;
        enCours = true;
        maj(l);
        enCours = false;
    });
}

QString Texte(bool retablir)
{
    const QUndoGroup *g = groupe();
    return Form1::TexteAnnulation(g ? g->activeStack() : nullptr, retablir);
}

bool Possible(bool retablir)
{
    const QUndoGroup *g = groupe();
    return g && (retablir ? g->canRedo() : g->canUndo());
}

} // namespace ActionsHistoire
