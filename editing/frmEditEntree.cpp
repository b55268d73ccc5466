/*
 * Builds and runs the entry editor on TwoStepDialog. The tree's rows mirror Entree.Lignes one for
 * one, and Entree.LigneCourante is the row the value field edits. Every change of the field is
 * copied into that row and its cell in the tree. Changing rows (a click, Enter, Shift+Enter,
 * previous/next) goes through selectionnerLigne, which sets m_chargement so the tree's signal is
 * ignored; the caller then reloads the field and its drop-down from the row through ChargeCombo.
 * Placeholders are expanded only when the user's own edit sets m_saisie. Confirm first checks the
 * rows with refuseBarre, then writes the entry back unless SansNavigation is set.
 */
#include "frmEditEntree.h"

#include "Controles.h"
#include "Environment.h"
#include "TableFile.h"
#include "FichiersImages.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "mImages.h"
#include "modLang.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>

namespace {

// ChargeCombo and showEvent pick one of these two widths through appliquerLargeur: 3870 when there
// is no current row or the current row's tag is empty, 3590 when the row has pre-recorded texts.
constexpr int kLargeurSansTextes = 3870;   // twips, the value field of a row without texts
constexpr int kLargeurAvecTextes = 3590;

// The value field's editor: tells when it has taken the focus, once its own focus handling
// (which may select the whole text) is done.
class ChampValeur : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Called with the focus reason; left empty, nothing is called. The destructor empties it.
    std::function<void(Qt::FocusReason)> gotFocus;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base handling runs first, so any whole-text selection it makes is already done when
        // ChargeCombo resets the text and puts the caret at the end.
        QLineEdit::focusInEvent(event);
        if (gotFocus) gotFocus(event->reason());
    }
};

} // namespace

// Builds the controls, places them in twips, sets the tab order and the connections, and installs
// the event filters that carry the keyboard and mouse rules.
frmEditEntree::frmEditEntree(QWidget *parent) : TwoStepDialog(parent, "frmEditEntree")
{
    setWindowTitle(QStringLiteral("Ajouter une Entrée"));
    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral(
        "Cliquez sur un element de la liste et modifier le texte dans le champ ci contre."));

    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setRootIsDecorated(false);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setAllColumnsShowFocus(true);
    LV->setHeaderLabels({QStringLiteral("Colonne"), QStringLiteral("Nouvelle Entrée")});
    LV->header()->setStretchLastSection(false);
    LV->setColumnWidth(0, Twips::toPixelsX(1500, this));
    LV->setColumnWidth(1, Twips::toPixelsX(4500, this));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // This editor becomes Combo1's line edit, and the destructor's cast depends on that; QComboBox
    // takes ownership of it.
    auto *champ = new ChampValeur(Combo1);
    Combo1->setLineEdit(champ);
    // The drop-down closing gives the focus back: not a new visit of the field.
    champ->gotFocus = [this](Qt::FocusReason reason) {
        if (reason != Qt::PopupFocusReason) ChargeCombo();
    };
    // Enter must not add the typed text to the drop-down, and with no completer the field never
    // auto-completes from the pre-recorded texts.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);

    btplus = Controles::bouton(this, "btplus", QStringLiteral("+"));
    btplus->setToolTip(QStringLiteral("Memorise la selection"));
    btmoins = Controles::bouton(this, "btmoins", QStringLiteral("-"));
    btmoins->setToolTip(QStringLiteral("Enleve la selection"));

    Frame1 = new QGroupBox(QStringLiteral("Image"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Img = new QLabel(Frame1);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFrameShape(QFrame::Box);
    Img->setCursor(Qt::PointingHandCursor);
    Label2 = addLabel("Label2");
    Label2->setText(QStringLiteral("Cliquez sur l'image pour en changer."));

    btPrecedent = Controles::bouton(this, "btPrecedent", QString());
    btPrecedent->setIcon(IconRegistry::ImageList1(QStringLiteral("left")));
    btPrecedent->setToolTip(QStringLiteral("Precedent"));
    btSuivant = Controles::bouton(this, "btSuivant", QString());
    btSuivant->setIcon(IconRegistry::ImageList1(QStringLiteral("right")));
    btSuivant->setToolTip(QStringLiteral("Suivant"));
    // Enter in the value field is the field's own key: no button is the default; the confirm
    // button alone answers Enter once the focus is on it.
    btAjouter = addButton("btAjouter", QStringLiteral("Ajouter"));
    btAjouter->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    Annuler = Controles::bouton(this, "Annuler", QStringLiteral("Annuler"));
    Annuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    Picture1 = addLabel("Picture1");
    Picture1->setPixmap(IconRegistry::ImageList2(QStringLiteral("editentree")).pixmap(IconRegistry::LargeSize));

    Twips::place(Label1, 120, 120, 6135, 435);
    Twips::place(LV, 120, 600, 6135, 3015);
    Twips::place(Combo1, 120, 3720, kLargeurSansTextes, 330);
    Twips::place(btplus, 4080, 3720, 330, 330);
    Twips::place(btmoins, 4440, 3720, 330, 330);
    Twips::place(Frame1, 6375, 60, 1680, 2400);
    Twips::place(Img, 120, 300, 1440, 1980);
    // The hint takes three lines at the usual font sizes (more in some languages): it gets the
    // space down to the value field's row, where the previous/next buttons stand.
    Twips::place(Label2, 6375, 2500, 1680, 1150);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::place(btPrecedent, 6375, 3660, 795, 435);
    Twips::place(btSuivant, 7260, 3660, 795, 435);
    Twips::place(Picture1, 120, 4200, 555, 555);
    Twips::place(btAjouter, 4920, 4260, 1500, 435);
    Twips::place(Annuler, 6555, 4260, 1500, 435);
    // The window keeps one fixed size, 8175 by 4860 twips, which holds every placed control.
    setFixedSize(Twips::toPixelsX(8175, this), Twips::toPixelsY(4860, this));

    // Tab goes from the value field to its + and − buttons, then to the rows, then to the buttons
    // at the bottom.
    setTabOrder(Combo1, btplus);
    setTabOrder(btplus, btmoins);
    setTabOrder(btmoins, LV);
    setTabOrder(LV, btAjouter);
    setTabOrder(btAjouter, Annuler);
    setTabOrder(Annuler, btPrecedent);
    setTabOrder(btPrecedent, btSuivant);

    connect(btAjouter, &QPushButton::clicked, this, &frmEditEntree::btAjouter_Click);
    connect(Annuler, &QPushButton::clicked, this, &frmEditEntree::Annuler_Click);
    connect(btPrecedent, &QPushButton::clicked, this, &frmEditEntree::btPrecedent_Click);
    connect(btSuivant, &QPushButton::clicked, this, &frmEditEntree::btSuivant_Click);
    connect(btplus, &QPushButton::clicked, this, &frmEditEntree::btplus_Click);
    connect(btmoins, &QPushButton::clicked, this, &frmEditEntree::btmoins_Click);
    connect(Combo1, &QComboBox::editTextChanged, this, &frmEditEntree::Combo1_Change);
    connect(Combo1, &QComboBox::activated, this, &frmEditEntree::Combo1_Click);
    // The line edit reports a user's edit before the change itself (textEdited, then
    // editTextChanged), so the text from before the edit is still the row's value here.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // A typed change drops any drop-down choice, so btmoins falls back to finding the typed
        // text.
        m_choisi = -1;
        // m_saisie is only set when there is a row to write to; Combo1_Change clears it at once.
        m_saisie = Entree.LigneCourante >= 0;
        if (m_saisie) m_avantSaisie = Entree.Lignes[Entree.LigneCourante].valeur;
    });
    // This signal also fires when the code changes the current row, which is why LV_ItemClick
    // checks m_chargement.
    connect(LV, &QTreeWidget::currentItemChanged, this, &frmEditEntree::LV_ItemClick);
    // The filters handle keys in the field (on the combo or its line edit), Delete in the tree,
    // clicks on the tree's rows and left clicks on the picture.
    for (QObject *o : {static_cast<QObject *>(Combo1), static_cast<QObject *>(Combo1->lineEdit()),
                       static_cast<QObject *>(LV), static_cast<QObject *>(LV->viewport()), static_cast<QObject *>(Img)})
        o->installEventFilter(this);

    // The placeholder picture is shown until an entry is loaded.
    afficherImage();
    Combo1->setFocus();
    AppliqueLangue(this);
}

frmEditEntree::~frmEditEntree()
{
    // The dialog's own teardown moves the focus, and the field then reports (editing finished,
    // focus): by then the rows are gone, so the field's ties to this window are cut first.
    Combo1->disconnect(this);
    Combo1->lineEdit()->disconnect(this);
    LV->disconnect(this);
    // The cast holds because the constructor set a ChampValeur as Combo1's line edit.
    static_cast<ChampValeur *>(Combo1->lineEdit())->gotFocus = nullptr;
}

// ---------------------------------------------------------------- filling

void frmEditEntree::Charge()
{
    // When Entree.Charge fails, the window keeps what it already shows.
    if (Entree.Charge()) afficherEntree();
}

void frmEditEntree::afficherEntree()
{
    afficherLignes();
    afficherImage();
    // The field shows the first row's value, or nothing when there are no rows; LigneCourante
    // itself is not changed here.
    Combo1->setEditText(Entree.Lignes.isEmpty() ? QString() : Entree.Lignes.first().valeur);
    // end(false) puts the caret after the text without selecting it.
    Combo1->lineEdit()->end(false);
}

void frmEditEntree::AjouterLigne(const QString &colonne, const QString &valeur, const QString &tag)
{
    Entree.AjouterLigne(colonne, valeur, tag);
    afficherLignes();
}

void frmEditEntree::afficherLignes()
{
    // Clearing and refilling the tree fires currentItemChanged; the flag makes LV_ItemClick ignore
    // those calls.
    m_chargement = true;
    LV->clear();
    // Item i shows Lignes[i]; afficherValeur and LV_ItemClick depend on this order.
    for (const LigneEntree &l : std::as_const(Entree.Lignes)) new QTreeWidgetItem(LV, {l.colonne, l.valeur});
    m_chargement = false;
    if (Entree.LigneCourante >= 0) selectionnerLigne(Entree.LigneCourante);
}

void frmEditEntree::afficherValeur(int row)
{
    // Out of range, topLevelItem gives null and the cell is left alone.
    if (QTreeWidgetItem *item = LV->topLevelItem(row)) item->setText(1, Entree.Lignes[row].valeur);
}

void frmEditEntree::selectionnerLigne(int row)
{
    // Moves the current row without reloading the field; each caller calls ChargeCombo itself when
    // the field should follow.
    m_chargement = true;
    Entree.LigneCourante = row;
    if (QTreeWidgetItem *item = LV->topLevelItem(row)) {
        LV->setCurrentItem(item);
        LV->scrollToItem(item);
    }
    m_chargement = false;
}

// The entry's picture, or the built-in placeholder when it has none or its file is missing or
// unreadable.
void frmEditEntree::afficherImage()
{
    Img->setToolTip(Entree.NomImage);
    const QString path = CheminImage(Entree.Dossier, Entree.NomImage);
    // The picture is only loaded when the path is a file and ChargeImage succeeds; otherwise the
    // placeholder below is shown.
    if (!path.isEmpty() && QFileInfo(path).isFile() && ChargeImage(Img, path)) return;
    // Scaling is turned off so the placeholder icon keeps its own size, centred in the frame.
    Img->setScaledContents(false);
    Img->setAlignment(Qt::AlignCenter);
    Img->setPixmap(IconRegistry::ImageList1(QStringLiteral("icoimg")).pixmap(IconRegistry::LargeSize));
}

void frmEditEntree::appliquerLargeur()
{
    const bool sansTextes = Entree.LigneCourante < 0 || Entree.Lignes[Entree.LigneCourante].tag.isEmpty();
    Combo1->resize(Twips::toPixelsX(sansTextes ? kLargeurSansTextes : kLargeurAvecTextes, this), Combo1->height());
}

void frmEditEntree::ChargeCombo()
{
    if (Entree.LigneCourante < 0) return;
    // The row is read once before the field changes; setEditText below goes through Combo1_Change,
    // which stores the same text back into this row.
    const LigneEntree row = Entree.Lignes[Entree.LigneCourante];
    {
        // With signals blocked, emptying and refilling the list cannot reach Combo1_Change and
        // overwrite the row's value with an empty field.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItems(EntreeEditee::TextesTries(row.tag));
    }
    // The list was just rebuilt, so an earlier choice index no longer points at anything.
    m_choisi = -1;
    appliquerLargeur();
    Combo1->setEditText(row.valeur);
    Combo1->lineEdit()->end(false);
}

void frmEditEntree::focusValeur()
{
    // If the field already had the focus, no focus-in event arrives, so the explicit ChargeCombo
    // is what reloads it.
    Combo1->setFocus(Qt::OtherFocusReason);
    ChargeCombo();
}

// ---------------------------------------------------------------- the value field

void frmEditEntree::Combo1_Change()
{
    // With no current row there is nothing to store into.
    if (Entree.LigneCourante < 0) return;
    QLineEdit *field = Combo1->lineEdit();
    // A stored value shown in the field (loading an entry, a row, a pre-recorded text) is kept as
    // it is: a "%a" in it is data, and browsing must not rewrite the entry.
    if (m_saisie) {
        m_saisie = false;
        const QString text = field->text();
        int caret = field->cursorPosition();
        // Gets the text before the edit and the text after it, expands only what was typed, and
        // updates caret in place.
        const QString expanded = RemplaceMarqueursSaisis(m_avantSaisie, text, caret, environment().now());
        if (expanded != text) field->setText(expanded);   // comes back here as a plain change
        // setText puts the caret at the end, so the adjusted position is put back.
        field->setCursorPosition(caret);
    }
    // Each change, whether typed or set by the code, goes into the current row and its cell in the
    // tree.
    Entree.Lignes[Entree.LigneCourante].valeur = field->text();
    afficherValeur(Entree.LigneCourante);
}

void frmEditEntree::Combo1_Click(int index)
{
    // Remembered for btmoins, which removes this entry in preference to one found by its text.
    m_choisi = index;
    if (Entree.LigneCourante < 0) return;
    // If the index is outside the list, the field's current text is used.
    prendreTexte(index >= 0 && index < Combo1->count() ? Combo1->itemText(index) : Combo1->currentText());
}

// A pre-recorded text goes in as typed: "Acheté le %d" gives today's date, caret after it.
void frmEditEntree::prendreTexte(const QString &texte)
{
    // The stored text has its placeholders expanded against now(); setEditText goes through
    // Combo1_Change, which stores it, and does not expand it again because m_saisie is false.
    Combo1->setEditText(Entree.PrendTexte(texte, environment().now()));
    Combo1->lineEdit()->end(false);
    afficherValeur(Entree.LigneCourante);
}

bool frmEditEntree::Combo1_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is removed, so keypad Enter with no other modifier counts as a plain Enter.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // With 4 rows: on row 1, Enter moves to row 2; on row 3, the last, it moves the focus to the
    // confirm button. Shift+Enter on row 0 does nothing. Ctrl+Enter confirms. Enter is used up in
    // every case, so it never reaches the field.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int last = int(Entree.Lignes.size()) - 1;
        if (mods == Qt::NoModifier && Entree.LigneCourante >= 0) {
            if (Entree.LigneCourante < last) {
                selectionnerLigne(Entree.LigneCourante + 1);
                ChargeCombo();
            } else {
                btAjouter->setFocus(Qt::TabFocusReason);
            }
        } else if (mods == Qt::ShiftModifier && Entree.LigneCourante > 0) {
            selectionnerLigne(Entree.LigneCourante - 1);
            ChargeCombo();
        } else if (mods == Qt::ControlModifier) {
            btAjouter_Click();
        }
        return true;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_N || key == Qt::Key_B)) {
        // Ctrl+N goes to the next entry and Ctrl+B to the previous one; with SansNavigation the
        // field is only reloaded.
        if (!Entree.SansNavigation) key == Qt::Key_N ? btSuivant_Click() : btPrecedent_Click();
        ChargeCombo();
        return true;
    }
    // Ctrl with a digit of the main keyboard picks the drop-down's texts 1 to 9.
    if (mods == Qt::ControlModifier && !(modifiers & Qt::KeypadModifier) && key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Ctrl+3 gives k = 2 and takes the third text, but only when the list holds at least
        // three.
        const int k = key - Qt::Key_1;
        if (Entree.LigneCourante >= 0 && Combo1->count() > k) prendreTexte(Combo1->itemText(k));
        return true;
    }
    if (Entree.LigneCourante >= 0) {
        // For any other key, the row gets the field's text from before this key; the key's own
        // change comes later through Combo1_Change.
        Entree.Lignes[Entree.LigneCourante].valeur = Combo1->currentText();
        afficherValeur(Entree.LigneCourante);
    }
    // false lets the key go on to the field.
    return false;
}

bool frmEditEntree::eventFilter(QObject *watched, QEvent *event)
{
    // A key may be delivered to the combo or to its line edit, so both count as the field.
    const bool field = watched == Combo1 || watched == Combo1->lineEdit();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (field) {
            auto *k = static_cast<QKeyEvent *>(event);
            return Combo1_KeyDown(k->key(), k->modifiers());
        }
        break;
    case QEvent::KeyRelease:
        // Delete is acted on when the key is released in the tree. It empties the current row's
        // value, its cell and the field.
        if (watched == LV && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && Entree.LigneCourante >= 0) {
            Entree.Lignes[Entree.LigneCourante].valeur.clear();
            afficherValeur(Entree.LigneCourante);
            Combo1->setEditText(QString());
        }
        break;
    case QEvent::MouseButtonRelease:
        // A click on the rows gives the field the focus; the mouse focus reason makes the focus
        // callback reload it from the new row.
        if (watched == LV->viewport()) Combo1->setFocus(Qt::MouseFocusReason);
        else if (watched == Img && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) Img_Click();
        break;
    default:
        break;
    }
    // Nothing here stops the event except keys in the field; everything else goes on to the base
    // filter.
    return TwoStepDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the rows

void frmEditEntree::LV_ItemClick()
{
    // Row changes made by afficherLignes or selectionnerLigne are ignored.
    if (m_chargement) return;
    const int row = LV->indexOfTopLevelItem(LV->currentItem());
    // With no current item the index is -1, and the current row stays as it was.
    if (row < 0) return;
    Entree.LigneCourante = row;
    ChargeCombo();
}

// ---------------------------------------------------------------- pre-recorded texts

void frmEditEntree::btplus_Click()
{
    if (Entree.LigneCourante < 0) return;
    LigneEntree &row = Entree.Lignes[Entree.LigneCourante];
    // AjouteTexte returns the tag with the field's text added; when the tag comes back the same,
    // the row and the width stay as they are.
    const QString tag = EntreeEditee::AjouteTexte(row.tag, Combo1->currentText());
    if (tag != row.tag) {
        row.tag = tag;
        appliquerLargeur();
    }
    // Focusing the field reloads the drop-down from the row's new tag.
    focusValeur();
}

void frmEditEntree::btmoins_Click()
{
    if (Entree.LigneCourante >= 0) {
        QStringList texts;
        for (int i = 0; i < Combo1->count(); ++i) texts.append(Combo1->itemText(i));
        // The user's drop-down choice wins while it is still in range; otherwise DernierEgal finds
        // the entry matching the field's text. At -1 nothing is removed.
        const int index = m_choisi >= 0 && m_choisi < texts.size() ? m_choisi : EntreeEditee::DernierEgal(texts, Combo1->currentText());
        if (index >= 0) {
            // The row's tag is rebuilt from the drop-down's texts with the entry at index left
            // out.
            Entree.Lignes[Entree.LigneCourante].tag = EntreeEditee::RetireTexte(texts, index);
            appliquerLargeur();
        }
    }
    focusValeur();
}

// ---------------------------------------------------------------- picture

void frmEditEntree::Img_Click()
{
    // Both callbacks are given the list and this entry's index: they count or remove a picture's
    // other uses, skipping entry sauf. Without a list they count 0 and remove nothing.
    KvlListModel *liste = Entree.Liste;
    const int sauf = Entree.Index;
    const QString chosen = ChoisitImage(
        Entree.Dossier, Entree.NomImage, [liste, sauf](const QString &nom) { return liste ? UtilisationsImage(*liste, nom, sauf) : 0; },
        [liste, sauf](const QString &nom) {
            if (liste) RetirerImage(*liste, nom, sauf);
        });
    // An empty answer leaves the picture unchanged.
    if (chosen.isEmpty()) return;
    // "#" removes the picture: the name is cleared and the frame emptied.
    if (chosen == QLatin1String("#")) {
        Entree.NomImage.clear();
        Img->clear();
        Img->setToolTip(QString());
        return;
    }
    Entree.NomImage = chosen;
    Img->setToolTip(Entree.NomImage);
    ChargeImage(Img, CheminImage(Entree.Dossier, chosen));
}

// ---------------------------------------------------------------- confirm, cancel, move

bool frmEditEntree::refuseBarre()
{
    const int row = Entree.LigneInterdite();
    if (row < 0) return false;
    // Makes the offending row current and reloads the field so the user lands on it; callers stop
    // when this returns true.
    selectionnerLigne(row);
    AfficheMessage(Msg(RefusTexteTable(Entree.Lignes[row].valeur)), 0, QString());
    ChargeCombo();
    return true;
}

void frmEditEntree::EnregistrerEntree()
{
    // The field's text is copied into the current row one last time before writing.
    if (Entree.LigneCourante >= 0) Entree.Lignes[Entree.LigneCourante].valeur = Combo1->currentText();
    // When the write reports Vide, message 65 is shown and the confirm carries on.
    if (Entree.EnregistrerEntree() == EntreeEditee::Ecriture::Vide) AfficheMessage(Msg(65), 0, QString());
}

void frmEditEntree::btAjouter_Click()
{
    if (refuseBarre()) return;
    // With SansNavigation the caller reads the rows after the close, so nothing is written here.
    if (!Entree.SansNavigation) EnregistrerEntree();
    Entree.OK = true;
    // The first close only hides the window (see closeEvent).
    close();
}

void frmEditEntree::Annuler_Click()
{
    close();
}

void frmEditEntree::btPrecedent_Click()
{
    deplacer(-1);
}

void frmEditEntree::btSuivant_Click()
{
    deplacer(+1);
}

void frmEditEntree::deplacer(int pas)
{
    const QPushButton *button = pas < 0 ? btPrecedent : btSuivant;
    // The hidden check also covers Ctrl+N and Ctrl+B, which call here without going through the
    // buttons.
    if (button->isHidden() || Entree.SansNavigation) return;
    if (refuseBarre()) {
        focusValeur();
        return;
    }
    // The current value is stored before Deplacer writes and moves.
    if (Entree.LigneCourante >= 0) Entree.Lignes[Entree.LigneCourante].valeur = Combo1->currentText();
    const int before = Entree.Index;
    if (Entree.Deplacer(pas) == EntreeEditee::Ecriture::Vide) AfficheMessage(Msg(65), 0, QString());
    // When Deplacer leaves Index as it was, the rows already shown stay.
    if (Entree.Index != before) afficherEntree();
    focusValeur();
}

// ---------------------------------------------------------------- window

void frmEditEntree::showEvent(QShowEvent *event)
{
    // OK is cleared on every showing, so only a confirm during this showing sets it.
    Entree.OK = false;
    appliquerLargeur();
    TwoStepDialog::showEvent(event);
    // The focus is given after the base show; this reason is not the popup one, so the field is
    // reloaded from the current row.
    Combo1->setFocus(Qt::ActiveWindowFocusReason);
}

void frmEditEntree::closeEvent(QCloseEvent *event)
{
    if (!DejaFerme) {
        DejaFerme = true;
        event->ignore();
        hide();   // ends the caller's modal wait; the rows stay readable
        return;
    }
    // A second close request is let through.
    event->accept();
}

void frmEditEntree::reject()
{
    // Escape goes through the cancel button, so it follows the same close-then-hide path as a
    // click.
    Annuler->click();
}

#include "moc_frmEditEntree.cpp"
