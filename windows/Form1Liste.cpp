// The category window's list events: header clicks are in Form1.cpp; here the keys, clicks and
// double clicks, the context menus' hook, the picture pane's clicks, the cell tool tip and the
// drag and drop of entries.
#include "Form1.h"

#include "CategoryListView.h"
#include "Commandes.h"
#include "EntryTransfer.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "Options.h"
#include "Twips.h"
#include "mClipBoard.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

namespace {

// Turns the list's and the picture pane's events into the window's handlers; the list still
// receives every event that a handler does not consume.
class EvenementsListe : public QObject
{
public:
    explicit EvenementsListe(Form1 *form) : QObject(form), f(form) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == f->ListView1) {
            if (e->type() == QEvent::KeyPress) {
                const auto *k = static_cast<QKeyEvent *>(e);
                return f->ListView1_KeyDown(Form1::CodeTouche(k->key(), k->modifiers()), Form1::EtatMaj(k->modifiers()));
            }
            if (e->type() == QEvent::KeyRelease) f->ListView1_KeyUp();
            else if (e->type() == QEvent::FocusIn) f->ListView1_GotFocus();
            else if (e->type() == QEvent::FocusOut || e->type() == QEvent::Hide) f->cacherInfoBulle();
        } else if (o == f || o == f->ListView1->window()) {
            // The tip is a window of its own: it does not follow its cell when the category
            // window or the main window moves or changes size.
            if (e->type() == QEvent::Move || e->type() == QEvent::Resize) f->cacherInfoBulle();
        } else if (o == f->ListView1->viewport()) {
            if (e->type() == QEvent::MouseMove) {
                f->ListView1_MouseMove(static_cast<QMouseEvent *>(e)->position().toPoint());
            } else if (e->type() == QEvent::MouseButtonRelease) {
                const auto *m = static_cast<QMouseEvent *>(e);
                // Off the rows, a plain click clears the selection, as the view does right after.
                const bool horsLignes = !f->ListView1->indexAt(m->position().toPoint()).isValid() &&
                                        !(m->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
                f->ListView1_MouseUp(m->button(), m->globalPosition().toPoint(), horsLignes);
            } else if (e->type() == QEvent::Leave) {
                f->ListView1_MouseLeave();
            } else if (e->type() == QEvent::MouseButtonDblClick) {
                f->ListView1_DblClick();
            }
        } else if (o == f->Img) {
            if (e->type() == QEvent::MouseButtonDblClick) {
                f->Img_DblClick();
            } else if (e->type() == QEvent::MouseButtonRelease) {
                const auto *m = static_cast<QMouseEvent *>(e);
                f->Img_MouseUp(m->button(), m->globalPosition().toPoint());
            }
        }
        return false;
    }

private:
    Form1 *f;
};

const QString kSourceDrag = QStringLiteral("SourceDrag");

// The stored pointer position while the pointer is not over the rows.
const QPoint kHorsListe(-1000000, -1000000);

// Whole twips per pixel, as the platform states them.
int twipsParPixel(double dpi)
{
    return dpi > 0 ? qMax(1, int(std::lround(1440.0 / dpi))) : 15;
}

} // namespace

void Form1::brancherListe()
{
    m_evenementsListe = new EvenementsListe(this);
    ListView1->installEventFilter(m_evenementsListe);
    ListView1->viewport()->installEventFilter(m_evenementsListe);
    ListView1->viewport()->setMouseTracking(true);
    Img->installEventFilter(m_evenementsListe);
    connect(ListView1, &QAbstractItemView::clicked, this, &Form1::ListView1_ItemClick);
    ListView1->surDebutGlisser = [this] { return ListView1_OLEStartDrag(); };
    ListView1->surFinGlisser = [this] { ListView1_OLECompleteDrag(); };
    ListView1->surDepot = [this](const QMimeData *data) { ListView1_OLEDragDrop(data); };
    connect(ToolTipTimer, &QTimer::timeout, this, &Form1::ToolTipTimer_Timer);
    // Running from the start: the option takes effect at the list's first focus.
    ToolTipTimer->start();
    // No cell lies under the pointer until it moves over the rows.
    m_pointeur = kHorsListe;
    installEventFilter(m_evenementsListe);

    // The tip is a window of its own, so that it may be wider than the list. It never lies
    // under the pointer (see ToolTipTimer_Timer), and the mouse goes through it where the window
    // system allows, so the wheel, clicks and double clicks reach the list.
    myToolTipText->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    myToolTipText->setAttribute(Qt::WA_TransparentForMouseEvents);
    myToolTipText->setAttribute(Qt::WA_ShowWithoutActivating);
    myToolTipText->setAttribute(Qt::WA_WindowPropagation);   // the list's font, which RedrawAll sets
    myToolTipText->setFocusPolicy(Qt::NoFocus);
    myToolTipText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    myToolTipText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It shows one cell's text as it was where it was: any move of the rows or change of them
    // takes it away, as does the window no longer being the active one.
    const auto cacher = [this] { cacherInfoBulle(); };
    connect(ListView1->verticalScrollBar(), &QScrollBar::valueChanged, this, cacher);
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, cacher);
    for (auto sig : {&KvlListModel::aboutToReset, &KvlListModel::columnsAboutToChange})
        connect(m_list, sig, this, cacher);
    for (auto sig : {&KvlListModel::entriesAboutToBeInserted, &KvlListModel::entriesAboutToBeRemoved})
        connect(m_list, sig, this, cacher);
    for (auto sig : {&KvlListModel::entryChanged, &KvlListModel::headerChanged}) connect(m_list, sig, this, cacher);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        if (!(now & Qt::WindowActive) || (now & Qt::WindowMinimized)) cacherInfoBulle();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) cacherInfoBulle();
    });
}

void Form1::debrancherListe()
{
    // The controls outlive the window's own part by a moment (QWidget deletes them after
    // ~Form1): the events and signals they send as they die must not reach handlers that read
    // members already destroyed, the list itself among them.
    delete m_evenementsListe;
    m_evenementsListe = nullptr;
    ToolTipTimer->stop();
    ListView1->disconnect(this);
    // The sub-window leaves its active state and the scroll bars move as they are torn down,
    // after this part of the window is gone: those must no longer hide the tip.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    ListView1->verticalScrollBar()->disconnect(this);
    ListView1->horizontalScrollBar()->disconnect(this);
    if (m_list) m_list->disconnect(this);
    ListView1->surDebutGlisser = nullptr;
    ListView1->surFinGlisser = nullptr;
    ListView1->surDepot = nullptr;
}

// ---------------------------------------------------------------- keys

Form1::Touche Form1::ActionTouche(int code, int shift, int entries, int selected)
{
    Touche t;
    switch (code) {
    case 13:
        if (entries == 0) return t;   // not even a refresh
        t.consommee = true;
        if (shift == 0) t.action = ActionListe::Editer;
        else if (shift == 1 && selected > 0) t.action = ActionListe::Voir;
        break;
    case 46:
        t.action = ActionListe::Supprimer;
        break;
    case 65:
        if (shift == 2) t.action = ActionListe::ToutSelectionner;
        break;
    case 107:
        t.consommee = true;
        if (shift == 0) t.action = ActionListe::Ajouter;
        break;
    default:
        return t;
    }
    t.rafraichir = true;
    return t;
}

int Form1::CodeTouche(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Delete: return 46;
    case Qt::Key_A: return 65;
    case Qt::Key_Plus: return modifiers.testFlag(Qt::KeypadModifier) ? 107 : 0;
    default: return 0;
    }
}

int Form1::EtatMaj(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

bool Form1::ListView1_KeyDown(int code, int shift)
{
    if (!mykvl || !m_list) return false;
    const Touche t = ActionTouche(code, shift, m_list->count(), m_list->selectedCount());
    const KvlRoutines &r = Routines();
    // What the key changes goes through its command, which is one step of the undo history.
    const auto commande = [this](const char *nom) { LancerCommande(QLatin1String(nom), {this, this, nullptr}); };
    switch (t.action) {
    case ActionListe::Editer:
        commande("editentree");
        break;
    case ActionListe::Voir:
        // The entry with the focus, among however many are selected.
        if (r.AfficherEntree) {
            const int pos = m_list->current() > 0 ? m_list->current() : IndexSelectionne(m_list);
            r.AfficherEntree(m_list, pos, mykvl->TmpFolder());
        }
        break;
    case ActionListe::Supprimer:
        commande("delentree");
        break;
    case ActionListe::ToutSelectionner:
        // While filtered, the rows shown alone.
        if (ListView1->adapter()->filtre()) ListView1->selectAll();
        else m_list->selectAll(true);
        break;
    case ActionListe::Ajouter:
        commande("addentree");
        break;
    case ActionListe::Rien:
        break;
    }
    if (t.rafraichir && mykvl) RedrawAll(false);
    return t.consommee;
}

void Form1::ListView1_KeyUp()
{
    if (mykvl) RedrawAll(false);
}

// ---------------------------------------------------------------- clicks

void Form1::ListView1_DblClick()
{
    if (!m_list || m_list->count() == 0 || m_list->selectedCount() != 1) return;
    if (Routines().AfficherEntree) Routines().AfficherEntree(m_list, IndexSelectionne(m_list), mykvl->TmpFolder());
}

void Form1::ListView1_ItemClick()
{
    majStatus();
}

void Form1::ListView1_MouseUp(Qt::MouseButton button, const QPoint &globalPos, bool horsLignes)
{
    if (!mykvl) return;
    if (button == Qt::RightButton) {
        // Below the rows the selection goes first, so that the menu chosen is the one for none
        // and its commands find the selection it was chosen for.
        if (horsLignes && m_list->selectedCount() > 0) m_list->selectAll(false);
        const auto &menu = m_list->selectedCount() > 0 ? Routines().MenuClickDroit : Routines().MenuClickDroit3;
        if (menu) menu(this, globalPos);
    }
    if (mykvl) RedrawAll(false);
}

void Form1::Img_DblClick()
{
    if (!m_list || m_list->count() == 0 || m_list->selectedCount() != 1) return;
    LancerCommande(QStringLiteral("editentree"), {this, this, nullptr});
}

void Form1::Img_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (!mykvl) return;
    RedrawAll(true);
    if (button == Qt::RightButton && Routines().MenuClickDroit) Routines().MenuClickDroit(this, globalPos);
}

// ---------------------------------------------------------------- cell tool tip

void Form1::ListView1_GotFocus()
{
    if (decimalNumber(LireOption(QStringLiteral("showInfobulles"), 0)) == 1) ToolTipTimer->start();
    else ToolTipTimer->stop();
}

void Form1::ListView1_MouseMove(const QPoint &pos)
{
    myToolTipText->hide();
    m_pointeur = QPoint(int(std::lround(Twips::fromPixelsX(pos.x(), this))),
                        int(std::lround(Twips::fromPixelsY(pos.y(), this))));
}

void Form1::ListView1_MouseLeave()
{
    cacherInfoBulle();
    // Off the list: no cell lies under the pointer until it comes back.
    m_pointeur = kHorsListe;
}

void Form1::cacherInfoBulle()
{
    if (myToolTipText) myToolTipText->hide();
}

// How far a cell's icon pushes its text to the right, in pixels (0 without an icon).
int Form1::placeIcone(const QModelIndex &cell) const
{
    const QIcon icone = cell.data(Qt::DecorationRole).value<QIcon>();
    if (icone.isNull()) return 0;
    QStyleOptionViewItem opt;
    opt.initFrom(ListView1);
    opt.rect = ListView1->visualRect(cell);
    opt.font = ListView1->font();
    opt.text = cell.data(Qt::DisplayRole).toString();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationPosition = QStyleOptionViewItem::Left;
    QStyle *style = ListView1->style();
    const int sans = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, ListView1).left();
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.icon = icone;
    opt.decorationSize = ListView1->iconSize();
    return qMax(0, style->subElementRect(QStyle::SE_ItemViewItemText, &opt, ListView1).left() - sans);
}

// The cell under the pointer as the window system has it now: none when the pointer is not over
// the rows or another window lies over them there. A tip shows only for that cell, so that a
// position stored before the window was opened, moved or covered never shows one.
QModelIndex Form1::celluleSousPointeur() const
{
    const QPoint global = QCursor::pos();
    QWidget *viewport = ListView1->viewport();
    const QPoint p = viewport->mapFromGlobal(global);
    if (!viewport->rect().contains(p) || QApplication::widgetAt(global) != viewport) return {};
    return ListView1->indexAt(p);
}

void Form1::ToolTipTimer_Timer()
{
    if (!m_list) return;
    if (myToolTipText->isVisible()) {
        // It stays while the pointer rests on its cell; a pointer gone without the list hearing
        // of it (a window mapped or moved over it) takes it away.
        if (celluleSousPointeur() != m_celluleInfoBulle) cacherInfoBulle();
        return;
    }
    // Only over the active window of an active program.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    if (const QMdiArea *area = mdiArea(); area && area->activeSubWindow() != this) return;
    const int tx = twipsParPixel(Twips::dpiX(this));
    const int ty = twipsParPixel(Twips::dpiY(this));
    const QModelIndex cell = ListView1->indexAt(QPoint(m_pointeur.x() / tx, m_pointeur.y() / ty));
    if (!cell.isValid() || cell.row() >= m_list->count() || cell.column() >= m_list->columnCount()) return;
    if (celluleSousPointeur() != cell) return;
    const QString text = m_list->cell(ListView1->adapter()->entree(cell.row()), cell.column());
    const double colonne = m_list->column(cell.column() + 1).Width;
    // Beside an icon the text has the column less the icon's room.
    const qint64 largeur = qint64(QFontMetrics(ListView1->font()).horizontalAdvance(text) + placeIcone(cell)) * tx;
    if (text.isEmpty() || largeur <= colonne) return;

    // Lined up with the cell's text, just below its row, or above it where the screen has more
    // room there: never over the row, so never under the pointer, which the window system would
    // otherwise hand to the tip (the list hears a Leave at once and the click goes to the tip).
    // As wide and high as its text, up to the room the screen has.
    QRect rangee = ListView1->visualRect(cell);
    rangee.setLeft(0);
    rangee.setRight(ListView1->viewport()->width() - 1);
    const QPoint haut = ListView1->viewport()->mapToGlobal(rangee.topLeft());
    const QPoint bas = ListView1->viewport()->mapToGlobal(rangee.bottomLeft());
    const int left = ListView1->viewport()->mapToGlobal(ListView1->visualRect(cell).topLeft()).x() +
                     Twips::toPixelsX(cell.column() == 0 ? 280 : 50, this);
    QTextEdit *tip = myToolTipText;
    QTextDocument mesure;
    mesure.setDefaultFont(tip->font());
    mesure.setDocumentMargin(tip->document()->documentMargin());
    mesure.setPlainText(text);
    const QScreen *screen = QGuiApplication::screenAt(haut);
    const QRect ecran = (screen ? screen : tip->screen())->availableGeometry();
    const int cadre = 2 * tip->frameWidth();
    const int width = qMin(int(std::ceil(mesure.idealWidth())) + cadre + 1, ecran.width());
    mesure.setTextWidth(width - cadre);
    const int voulue = int(std::ceil(mesure.size().height())) + cadre;
    const int dessous = ecran.bottom() - bas.y();   // rows of pixels below the row
    const int dessus = haut.y() - ecran.top();
    const bool enDessous = voulue <= dessous || dessous >= dessus;
    const int height = qMax(1, qMin(voulue, enDessous ? dessous : dessus));
    const int top = enDessous ? bas.y() + 1 : haut.y() - height;
    // The last tip's size must not shape this one: its text laid out at the old width could
    // leave a scroll bar that then narrows the new width and cuts the text. A text that fits
    // has no scroll bar; the text goes in once the tip has its own size.
    tip->setVerticalScrollBarPolicy(voulue > height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    tip->setGeometry(qBound(ecran.left(), left, ecran.right() + 1 - width), top, width, height);
    tip->setPlainText(text);
    m_celluleInfoBulle = QPersistentModelIndex(cell);
    ListView1->window()->installEventFilter(m_evenementsListe);
    tip->show();
    tip->raise();
}

// ---------------------------------------------------------------- drag and drop

QMimeData *Form1::ListView1_OLEStartDrag()
{
    // Nothing selected, nothing to drag.
    if (!mykvl || !m_list || m_list->selectedCount() == 0) return nullptr;
    ListView1->setProperty("Tag", kSourceDrag);
    auto *data = new QMimeData;
    data->setText(TexteTransfertEntrees(*m_list, mykvl->TmpFolder()));
    return data;
}

void Form1::ListView1_OLECompleteDrag()
{
    ListView1->setProperty("Tag", QString());
}

void Form1::ListView1_OLEDragDrop(const QMimeData *data)
{
    // Entries dropped back on the window they come from stay where they are.
    if (ListView1->property("Tag").toString() == kSourceDrag) return;
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    if (!LireTexteTransfert(text)) return;
    // The mapping dialog waits until the platform's drag has ended: during the drag the pointer
    // and the keys still belong to it.
    QTimer::singleShot(0, this, [this, text] { deposer(text); });
}

void Form1::deposer(const QString &text)
{
    if (m_unloaded || !mykvl) return;
    EtapeAnnulable etape(mykvl, TypeEtape::Depot);
    if (DeposerEntrees(m_list, text, mykvl->TmpFolder(), Routines().RemplacerImage) == 0) return;
    if (QMdiArea *area = mdiArea()) area->setActiveSubWindow(this);
    mykvl->setIlFautSauver(true);
    RedrawAll(true);
}
