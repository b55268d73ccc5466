/*
 * Runs the column editor of a category. It has five frames: add, delete, rename, move, and the
 * dependent column. Each action reads a list or field, asks an EditerColonnes check (a non-zero
 * answer is the number of the message that refuses it), applies the change through EditerColonnes,
 * then lstRefresh rebuilds every list from the category's model. In lists 1 to 3, list index i
 * stands for column i+1; lstColonne4 holds an extra entry 0, so there the index equals the column
 * number. Every action returns at once when Categorie has gone.
 */
#include "frmEditerColonnes.h"
#include "ColonnePretee.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "EditerColonnes.h"
#include "EditingDialogs.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Editable, so a column name can be typed, and NoInsert keeps typed names out of the list;
// colonneChoisie then looks the name up.
QComboBox *listeSaisie(QWidget *parent, const char *name)
{
    QComboBox *c = Controles::liste(parent, name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

} // namespace

QGroupBox *frmEditerColonnes::cadre(const char *name, const QString &title)
{
    auto *g = new QGroupBox(title, this);
    g->setObjectName(QLatin1String(name));
    // The same caption column in every frame, so that the lists line up.
    auto *grid = new QGridLayout(g);
    // The caption column is 90 pixels wide and the control column takes the space left over.
    grid->setColumnMinimumWidth(0, 90);
    grid->setColumnStretch(1, 1);
    return g;
}

namespace {

// A row of a frame: a caption, its control and, on the last row, the frame's button.
void rangee(QGroupBox *frame, int row, const char *label, const QString &text, QWidget *control,
            QPushButton *button = nullptr)
{
    // Works only on frames made by cadre, whose layout is a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(frame->layout());
    grid->addWidget(Controles::etiquette(frame, label, text), row, 0);
    grid->addWidget(control, row, 1);
    if (button) grid->addWidget(button, row, 2);
}

QPushButton *boutonTexte(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    QPushButton *b = Controles::bouton(parent, name, text);
    b->setToolTip(tip);
    return b;
}

} // namespace

frmEditerColonnes::frmEditerColonnes(KvlClass *categorie, QWidget *parent) : QDialog(parent), Categorie(categorie)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmEditerColonnes"));
    setWindowTitle(QStringLiteral("Editer une Catégorie"));
    setModal(true);

    QGroupBox *fAjouter = cadre("Frame1", QStringLiteral("Ajouter une colonne"));
    newColonne = Controles::champ(fAjouter, "newColonne");
    btAjouter = boutonTexte(fAjouter, "btAjouter", QStringLiteral("Ajouter"), QStringLiteral("Ajouter une nouvelle colonne"));
    rangee(fAjouter, 0, "Label1", QStringLiteral("Nouveau nom"), newColonne, btAjouter);

    QGroupBox *fSupprimer = cadre("Frame2", QStringLiteral("Supprimer une colonne"));
    lstColonne1 = listeSaisie(fSupprimer, "lstColonne1");
    btSupprimer = boutonTexte(fSupprimer, "btSupprimer", QStringLiteral("Supprimer"),
                              QStringLiteral("Supprimer la colonne sélectionnée"));
    rangee(fSupprimer, 0, "Label2", QStringLiteral("Colonne"), lstColonne1, btSupprimer);

    QGroupBox *fRenommer = cadre("Frame3", QStringLiteral("Renommer une colonne"));
    lstColonne2 = listeSaisie(fRenommer, "lstColonne2");
    newName = Controles::champ(fRenommer, "newName");
    ChangerNom = boutonTexte(fRenommer, "ChangerNom", QStringLiteral("Changer"),
                             QStringLiteral("Renommer la colonne sélectionnée"));
    rangee(fRenommer, 0, "Label3", QStringLiteral("Colonne"), lstColonne2);
    rangee(fRenommer, 1, "Label4", QStringLiteral("Nouveau nom"), newName, ChangerNom);

    QGroupBox *fDeplacer = cadre("Frame4", QStringLiteral("Déplacer une colone"));
    lstColonne3 = new QListWidget(fDeplacer);
    lstColonne3->setObjectName(QStringLiteral("lstColonne3"));
    btMonter = Controles::boutonImage(fDeplacer, "btMonter", QStringLiteral("up"),
                           QStringLiteral("Décaler la colonne selectionnée vers la gauche"));
    btDescendre = Controles::boutonImage(fDeplacer, "btDescendre", QStringLiteral("down"),
                              QStringLiteral("Décaler la colonne selectionnée vers la droite"));
    auto *g4 = static_cast<QGridLayout *>(fDeplacer->layout());
    // The move frame drops the caption column: the list takes column 0 over two rows, with the up
    // and down buttons beside it.
    g4->setColumnMinimumWidth(0, 0);
    g4->setColumnStretch(0, 1);
    g4->setColumnStretch(1, 0);
    g4->addWidget(lstColonne3, 0, 0, 2, 1);
    g4->addWidget(btMonter, 0, 1);
    g4->addWidget(btDescendre, 1, 1);

    QGroupBox *fDependante = cadre("Frame5", QStringLiteral("Colonne dépendante"));
    lstColonne4 = listeSaisie(fDependante, "lstColonne4");
    Command1 = boutonTexte(fDependante, "Command1", QStringLiteral("Changer"),
                           QStringLiteral("Spécifier la colonne dépendante"));
    rangee(fDependante, 0, "Label5", QStringLiteral("Colonne"), lstColonne4, Command1);

    Command4 = Controles::bouton(this, "Command4", QString());
    Command4->setToolTip(QStringLiteral("Fermer cette fenetre"));
    // PB is only shown while a column is being deleted; btSupprimer_Click hides it afterwards.
    PB = EditingDialogs::barre(this);

    auto *bas = new QHBoxLayout;
    bas->addWidget(PB, 1);
    bas->addStretch();
    bas->addWidget(Command4);
    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *g : {fAjouter, fSupprimer, fRenommer, fDeplacer, fDependante}) layout->addWidget(g);
    layout->addLayout(bas);

    connect(btAjouter, &QPushButton::clicked, this, &frmEditerColonnes::btAjouter_Click);
    connect(btSupprimer, &QPushButton::clicked, this, &frmEditerColonnes::btSupprimer_Click);
    connect(ChangerNom, &QPushButton::clicked, this, &frmEditerColonnes::ChangerNom_Click);
    connect(btMonter, &QPushButton::clicked, this, [this] { deplacer(false); });
    connect(btDescendre, &QPushButton::clicked, this, [this] { deplacer(true); });
    connect(Command1, &QPushButton::clicked, this, &frmEditerColonnes::Command1_Click);
    // Closing only accepts, because each change has already been applied to the category.
    connect(Command4, &QPushButton::clicked, this, &QDialog::accept);
    // Enter presses the button of the part that holds the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{newColonne, lstColonne1, lstColonne2, newName, lstColonne3,
                                                       lstColonne4})
        w->installEventFilter(this);
    // The lists are filled before the first sizing.
    Form_Load();
    resize(420, 560);
}

void frmEditerColonnes::Form_Load()
{
    Command4->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    lstRefresh();
    AppliqueLangue(this);
}

bool frmEditerColonnes::eventFilter(QObject *watched, QEvent *event)
{
    // Each watched control makes its own frame's button the default when it gets the focus; the
    // move list makes the close button the default.
    if (event->type() == QEvent::FocusIn) {
        QPushButton *button = nullptr;
        if (watched == newColonne) button = btAjouter;
        else if (watched == lstColonne1) button = btSupprimer;
        else if (watched == lstColonne2 || watched == newName) button = ChangerNom;
        else if (watched == lstColonne3) button = Command4;
        else if (watched == lstColonne4) button = Command1;
        if (button) button->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditerColonnes::lstRefresh()
{
    // With no category or model, the lists are left as they were.
    if (!Categorie || !Categorie->MyLV()) return;
    const KvlListModel &lv = *Categorie->MyLV();
    for (QComboBox *c : {lstColonne1, lstColonne2, lstColonne4}) c->clear();
    lstColonne3->clear();
    // Entry 0 of the dependent list is message 175, so entry k of that list is column k.
    lstColonne4->addItem(Msg(175));   // no dependent column
    // With 3 columns, lists 1 to 3 get 3 entries and the dependent list gets 4.
    for (int c = 1; c <= lv.columnCount(); ++c) {
        const QString name = ColonnePretee::Affiche(lv.column(c).Text);
        lstColonne1->addItem(name);
        lstColonne2->addItem(name);
        lstColonne3->addItem(name);
        lstColonne4->addItem(name);
    }
    // Nothing is preselected in the delete and rename lists, and their text is empty.
    for (QComboBox *c : {lstColonne1, lstColonne2}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    // dependantcol is used directly as the dependent list's index: 2 shows the second column. Out
    // of range, that list shows nothing.
    const int dep = Categorie->dependantcol();
    if (dep >= 0 && dep < lstColonne4->count()) {
        lstColonne4->setCurrentIndex(dep);
    } else {
        lstColonne4->setCurrentIndex(-1);
        lstColonne4->clearEditText();
    }
    // The category's index is worked out again from the model on each refresh, so it follows every
    // change.
    Categorie->setIndexColPrete(ColonnePrete(lv));
}

int frmEditerColonnes::colonneChoisie(const QComboBox *list) const
{
    const int index = list->currentIndex();
    // A picked entry whose text is unchanged gives index+1: "Prix" at index 2 is column 3. Typed
    // text is looked up by name, and 0 means no column has that name.
    if (index >= 0 && list->itemText(index) == list->currentText()) return index + 1;
    return EditerColonnes::ColonneNommee(*Categorie->MyLV(), list->currentText());
}

void frmEditerColonnes::btAjouter_Click()
{
    if (!Categorie) return;
    const QString name = newColonne->text();
    // A non-zero result is the number of the refusal message; nothing changes.
    if (const int refus = EditerColonnes::VerifierAjout(*Categorie->MyLV(), name)) {
        AfficheMessage(Msg(refus), 0, QString());
        return;
    }
    EditerColonnes::Ajouter(*Categorie, name);
    lstRefresh();
    newColonne->clear();
}

void frmEditerColonnes::btSupprimer_Click()
{
    if (!Categorie) return;
    const QString text = lstColonne1->currentText();
    const int k = colonneChoisie(lstColonne1);
    if (const int refus = EditerColonnes::VerifierSuppression(*Categorie->MyLV(), text, k)) {
        AfficheMessage(Msg(refus), 0, QString());
        return;
    }
    // Only answer 6 goes on with the deletion; any other answer keeps the column.
    if (AfficheMessage(Msg(8), 4, QString()) != 6) return;
    const int entries = Categorie->ItemsCount();
    EditerColonnes::Supprimer(*Categorie, k,
                              entries > 0 ? EditingDialogs::demarrerProgression(PB, entries) : ColumnOps::Progression());
    PB->setVisible(false);
    lstRefresh();
}

void frmEditerColonnes::ChangerNom_Click()
{
    if (!Categorie) return;
    const QString text = lstColonne2->currentText();
    const QString name = newName->text();
    const int k = colonneChoisie(lstColonne2);
    if (const int refus = EditerColonnes::VerifierRenommage(*Categorie->MyLV(), text, k, name)) {
        AfficheMessage(Msg(refus), 0, QString());
        return;
    }
    EditerColonnes::Renommer(*Categorie, k, name);
    newName->clear();
    lstRefresh();
}

void frmEditerColonnes::Command1_Click()
{
    if (!Categorie) return;
    // k stays 0, meaning no dependent column, when entry 0 or its text is chosen.
    int k = 0;
    const int index = lstColonne4->currentIndex();
    if (index >= 0 && lstColonne4->itemText(index) == lstColonne4->currentText()) {
        // Entry index k is column k, thanks to the extra entry 0.
        k = index;   // entry 0 is "- pas dependant -"
    } else if (lstColonne4->currentText() != lstColonne4->itemText(0)) {
        k = EditerColonnes::ColonneNommee(*Categorie->MyLV(), lstColonne4->currentText());
        // A typed name that names no column is refused; no position is ever made up.
        if (k == 0) {
            AfficheMessage(Msg(10), 0, QString());
            return;
        }
    }
    EditerColonnes::ChoisirDependante(*Categorie, k);
    // Message 12 is shown after each change of the dependent column.
    AfficheMessage(Msg(12), 0, QString());
}

void frmEditerColonnes::deplacer(bool versDroite)
{
    if (!Categorie) return;
    const int row = lstColonne3->currentRow();
    // A current row alone is not enough; the current item must also be selected.
    if (row < 0 || !lstColonne3->currentItem() || !lstColonne3->currentItem()->isSelected()) return;
    int nouvelle = 0;
    // Deplacer gets a 1-based column and gives back the new 1-based position in nouvelle; when it
    // returns false, the list is left as it is.
    if (!EditerColonnes::Deplacer(*Categorie, row + 1, versDroite, &nouvelle)) return;
    lstRefresh();
    // The refresh empties the list, so the moved column is selected again at its new place.
    lstColonne3->setCurrentRow(nouvelle - 1);
    lstColonne3->setFocus();
}

void EditerColonnesCategorie(KvlClass *category)
{
    // No window is opened without a category and its model; the dialog lives on the stack and runs
    // modally.
    if (!category || !category->MyLV()) return;
    frmEditerColonnes dialog(category, MDIForm1::instance());
    dialog.exec();
}

#include "moc_frmEditerColonnes.cpp"
