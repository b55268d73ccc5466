/*
 * Searches one category's list for a text and shows the matches in its own CategoryListView, which
 * reads ResultatsRecherche's list directly. From the rows the user views or edits entries, prints
 * the results or exports the category, through Routines hooks; each button is enabled only when
 * its hook is set. setCategorie must run first: it prepares the result columns and marks every
 * column as searched. Viewing and editing run with the window hidden. lancer ends the modal loop
 * with a recorded action, and the overridden exec runs that action and re-enters the loop, so exec
 * returns only on a real close.
 */
#include "frmDudazidoz.h"
#include "ColonnePretee.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "CategoryListView.h"
#include "EditingDialogs.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>

namespace {

// The window's title bar and borders, in twips: its sizes are given for the outer window.
constexpr int kNonClientH = 510;
// These margins convert between outer sizes in twips and client sizes. For example, the minimum
// outer size of 8715 x 3690 twips becomes a client area of 8595 x 3180 twips.
constexpr int kNonClientW = 120;

} // namespace

frmDudazidoz::frmDudazidoz(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmDudazidoz"));
    setWindowTitle(QStringLiteral("Recherche"));
    setModal(true);
    setSizeGripEnabled(false);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Dudazidozr le texte"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = Controles::champ(Frame1, "Text1");
    Text1->setToolTip(QStringLiteral("dudazidoz le texte exact"));
    btDudazidoz = Controles::bouton(Frame1, "btDudazidoz", QStringLiteral("Dudazidozr"));
    btDudazidoz->setToolTip(QStringLiteral("Lancer la Dudazidozr"));
    btDudazidoz->setIcon(IconRegistry::ImageList1(QStringLiteral("rechercher")));
    btDudazidoz->setDefault(true);
    btOptions = Controles::bouton(Frame1, "btOptions", QStringLiteral("Options"));
    // Options is usable only when a column chooser hook exists. btOptions_Click checks the hook
    // again.
    btOptions->setEnabled(bool(Routines().ChoisirColonnes));

    // Printing and exporting the results come with the print and export windows.
    Command2 = Controles::boutonImage(this, "Command2", QStringLiteral("print"), QStringLiteral("Imprimer les résultats de la recherche"), 24);
    Command2->setEnabled(bool(Routines().ImprimerListe));
    connect(Command2, &QPushButton::clicked, this, &frmDudazidoz::Command2_Click);
    Command1 = Controles::boutonImage(this, "Command1", QStringLiteral("save"), QStringLiteral("Exporter"), 24);
    Command1->setEnabled(bool(Routines().ExporterCategorie));
    // The export covers the searched category as the export dialog chooses, not the result rows.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (Categorie && Routines().ExporterCategorie) Routines().ExporterCategorie(Categorie);
    });
    btAnnuler = Controles::boutonAnnuler(this, QStringLiteral("Annuler"));
    btAnnuler->setIconSize(QSize(24, 24));

    ListView1 = new CategoryListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The view shows m_resultats' list itself rather than a copy, so sorting, searching and
    // selection changes in m_resultats appear in it directly.
    ListView1->setList(&m_resultats.liste());
    ListView1->installEventFilter(this);
    // Key presses are filtered on the list, and tooltips on its viewport, which is where hover
    // events arrive.
    ListView1->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    m_statut = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_statut, 1);

    Twips::place(Frame1, 60, 0, 6135, 945);
    Twips::place(Label1, 120, 240, 2900, 225);
    Twips::place(Text1, 120, 480, 2900, 330);
    Twips::place(btDudazidoz, 3090, 465, 1560, 360);
    Twips::place(btOptions, 4710, 465, 1320, 360);
    Twips::place(Command2, 6300, 90, 735, 735);
    Twips::place(Command1, 7080, 90, 735, 735);
    Twips::place(btAnnuler, 7860, 90, 735, 735);
    setMinimumSize(Twips::toPixelsX(LargeurMin - kNonClientW, this), Twips::toPixelsY(HauteurMin - kNonClientH, this));
    // The window opens at its minimum size; disposer lays out the list and status bar on the
    // resize.
    resize(minimumSize());

    Text1->installEventFilter(this);
    connect(btDudazidoz, &QPushButton::clicked, this, &frmDudazidoz::btDudazidoz_Click);
    connect(btOptions, &QPushButton::clicked, this, &frmDudazidoz::btOptions_Click);
    // A header click sorts the result rows by that column position.
    connect(ListView1, &CategoryListView::columnClicked, this, [this](int pos) { m_resultats.trierParColonne(pos); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { Voir(); });
}

frmDudazidoz::~frmDudazidoz()
{
    // Members are destroyed before the base QDialog deletes its child widgets, so the view would
    // outlive m_resultats. Unhooking it first keeps the view from reaching a destroyed list.
    ListView1->setList(nullptr);
}

void frmDudazidoz::setCategorie(KvlClass *categorie)
{
    Categorie = categorie;
    m_statut->clear();
    // With no category the path is empty, and the title is just Msg(96) followed by a space.
    const QString chemin = categorie ? categorie->CheminReel() : QString();
    Frame1->setTitle(Msg(96) + u' ' + chemin);
    const KvlListModel vide;
    // A null category, or one without a list, is treated as an empty model: the results get no
    // columns and the criterion covers zero columns.
    const KvlListModel &lv = categorie && categorie->MyLV() ? *categorie->MyLV() : vide;
    m_resultats.preparer(lv);
    // Every column starts out searched; btOptions_Click can narrow this.
    m_critere.toutes(lv.columnCount());
    AppliqueLangue(this);
}

QString frmDudazidoz::texteStatut() const
{
    return m_statut->text();
}

void frmDudazidoz::btDudazidoz_Click()
{
    const QString texte = Text1->text();
    // An empty text is refused before any search, and focus goes back to the field.
    if (texte.isEmpty()) {
        AfficheMessage(Msg(13), 0, QString());
        Text1->setFocus();
        return;
    }
    const KvlListModel *lv = Categorie ? Categorie->MyLV() : nullptr;
    m_critere.texte = texte;
    // With no category or no list, n is 0 and the not-found message shows.
    const int n = lv ? m_resultats.rechercher(*lv, m_critere, Categorie->TmpFolder()) : 0;
    if (n > 0) {
        m_statut->setText(Recherche::TexteTrouve(Msg(91), texte, n));
        // Enter now goes to the list instead of starting a new search. Focusing Text1 again makes
        // the search button the default once more (see eventFilter).
        btDudazidoz->setDefault(false);
        // The first result is selected and current, so that Enter and F2 edit it at once.
        ListView1->selectionModel()->setCurrentIndex(ListView1->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ListView1->setFocus();
    } else {
        AfficheMessage(Msg(14), 0, QString());
        Text1->setFocus();
    }
}

void frmDudazidoz::btOptions_Click()
{
    const KvlListModel *lv = Categorie ? Categorie->MyLV() : nullptr;
    if (!lv || !Routines().ChoisirColonnes) return;
    ChoixColonnes d;
    d.titre = Msg(85);
    d.bouton = Msg(86);
    d.etiquette = Msg(87);
    // Model columns are 1-based while the criterion vector is 0-based, hence c - 1. Columns beyond
    // the vector's end start unchecked.
    for (int c = 1; c <= lv->columnCount(); ++c) {
        d.colonnes << ColonnePretee::Affiche(lv->column(c).Text);
        d.choisies << (size_t(c - 1) < m_critere.colonnes.size() && m_critere.colonnes[size_t(c - 1)]);
    }
    if (!Routines().ChoisirColonnes(d)) return;
    // choix always has one entry per listed column. Entries the chooser did not return stay false,
    // and any extra returned entries are ignored.
    std::vector<bool> choix(size_t(d.colonnes.size()), false);
    for (qsizetype i = 0; i < d.choisies.size() && i < d.colonnes.size(); ++i) choix[size_t(i)] = d.choisies[i];
    m_critere.choisir(choix);
}

void frmDudazidoz::Command2_Click()
{
    if (!Categorie || !Routines().ImprimerListe) return;
    // The results print with the category's own print settings, which a print may change.
    const QString titre = Categorie->filename() + QStringLiteral(" (") + Text1->text() + u')';
    // The category is marked as needing a save only when the print hook reports true.
    if (Routines().ImprimerListe(&m_resultats.liste(), ListView1, Categorie->TmpFolder(), titre)) Categorie->setIlFautSauver(true);
}

void frmDudazidoz::Editer()
{
    lancer(Action::Editer);
}

void frmDudazidoz::Voir()
{
    const KvlListModel &rows = m_resultats.liste();
    // Nothing is shown when there are no rows or no current row (current() below 1).
    if (rows.count() == 0 || rows.current() < 1) return;
    lancer(Action::Voir);
}

// While the window runs modally, the view and the edit end its modal loop (hiding it), run, and
// exec() shows it again; called outside that loop, they run at once.
void frmDudazidoz::lancer(Action action)
{
    // m_enBoucle is true only inside QDialog::exec called from this class's exec. Elsewhere, for
    // example when the window is shown without exec, the action runs at once.
    if (!m_enBoucle) {
        if (action == Action::Editer) editerMaintenant();
        else voirMaintenant();
        return;
    }
    m_action = action;
    // done() hides the window and makes QDialog::exec return. The loop in exec then runs m_action
    // and shows the window again.
    done(QDialog::Accepted);
}

int frmDudazidoz::exec()
{
    for (;;) {
        // The action is reset before each round, so a close that did not come through lancer
        // returns exec's result.
        m_action = Action::Aucune;
        m_enBoucle = true;
        const int r = QDialog::exec();
        m_enBoucle = false;
        const Action action = m_action;
        // The action is cleared before it runs, so a stale value cannot be replayed in the next
        // round.
        m_action = Action::Aucune;
        if (action == Action::Editer) editerMaintenant();
        else if (action == Action::Voir) voirMaintenant();
        else return r;
    }
}

void frmDudazidoz::editerMaintenant()
{
    KvlClass *c = Categorie;
    KvlListModel *lv = c ? c->MyLV() : nullptr;
    if (!lv) return;
    // The editor works on the category's own selection, so the selected result rows are turned
    // into selected entries first.
    m_resultats.transfererSelection(*lv);
    // The editor's report only ever marks the category modified: an earlier change stays pending.
    EtapeAnnulable etape(c, TypeEtape::Modification);
    if (Routines().EditerEntrees && Routines().EditerEntrees(c, true, false)) c->setIlFautSauver(true);
    // Categorie is a QPointer and becomes null if the category was destroyed during the edit. The
    // rows are refreshed only when the category and its list are still the same ones that were
    // edited.
    if (Categorie && Categorie->MyLV() == lv) m_resultats.actualiserSelection(*lv);
}

void frmDudazidoz::voirMaintenant()
{
    // The current row is 1-based, and 0 or less means there is none.
    const int ligne = m_resultats.liste().current();
    if (ligne < 1 || !Routines().AfficherEntree) return;
    // A missing category passes an empty temporary folder, and the viewer still opens on the row.
    Routines().AfficherEntree(&m_resultats.liste(), ligne, Categorie ? Categorie->TmpFolder() : QString());
}

bool frmDudazidoz::toucheListe(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<const QKeyEvent *>(event);
    // The keypad flag is removed so that the keypad's Enter counts as an unmodified Enter.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (mods == Qt::NoModifier) Editer();
        else if (mods == Qt::ShiftModifier) Voir();
        return true;   // with any other modifiers: nothing, and no in-place editing either
    }
    // Any other key goes to the shared column-key handling, which is given the row count.
    return EditingDialogs::touchesColonnes(event, ListView1, this, m_resultats.liste().count());
}

bool frmDudazidoz::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys that toucheListe consumed stop here. Everything else continues to the checks
    // below.
    if (watched == ListView1 && toucheListe(event)) return true;
    // The focus event is not consumed, so the field still receives it.
    if (watched == Text1 && event->type() == QEvent::FocusIn) btDudazidoz->setDefault(true);
    if (watched == ListView1->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<const QHelpEvent *>(event);
        const QModelIndex i = ListView1->indexAt(help->pos());
        // infoBulle counts rows from 1, hence row() + 1. Over empty space any visible tooltip is
        // hidden.
        if (i.isValid()) QToolTip::showText(help->globalPos(), m_resultats.infoBulle(i.row() + 1), ListView1->viewport());
        else QToolTip::hideText();
        // The tooltip event is always consumed, so the view never shows its own tooltip.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmDudazidoz::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The base handler runs first, so width() and height() already hold the new size.
    disposer();
}

// The list takes the outer width less 100 twips and the outer height less 1820 twips, above the
// status bar; the other controls keep their places.
void frmDudazidoz::disposer()
{
    const int statut = StatusBar1->sizeHint().height();
    // The status bar spans the full width along the bottom edge.
    StatusBar1->setGeometry(0, height() - statut, width(), statut);
    const int w = qMax(0, Twips::toPixelsX(Twips::fromPixelsX(width(), this) + kNonClientW - 100, this));
    // At the minimum size the client height is 3180 twips, the outer height is 3690, and the list
    // gets 1870 twips. qMax keeps small windows from producing a negative size.
    const int h = qMax(0, Twips::toPixelsY(Twips::fromPixelsY(height(), this) + kNonClientH - 1820, this));
    // The list sits directly above the status bar, and its top is clamped to 0 when the window is
    // too short for it.
    ListView1->setGeometry(0, qMax(0, height() - statut - h), w, h);
}

#include "moc_frmDudazidoz.cpp"
