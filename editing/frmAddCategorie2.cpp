#include "frmAddCategorie2.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "CategorieNeuve.h"
#include "Form1.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Ouvrir.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmAddCategorie2::frmAddCategorie2(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmAddCategorie2"));
    setWindowTitle(QStringLiteral("Creer une categorie"));
    setModal(true);
    Label1 = Controles::etiquette(this, "Label1", QStringLiteral("Colonnes :"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Text1 = Controles::champ(this, "Text1");
    Text1->setToolTip(QStringLiteral("Modifier le nom d'une colonne existante"));
    btAddCol = Controles::boutonImage(this, "btAddCol", QStringLiteral("addentree"), QStringLiteral("Ajouter une colonne"));
    btSupprCol = Controles::boutonImage(this, "btSupprCol", QStringLiteral("delentree"),
                             QStringLiteral("Supprimer la colonne sélectionnée"));
    btUp = Controles::boutonImage(this, "btUp", QStringLiteral("up"), QStringLiteral("Monter la colonne sélectionnée d'un cran"));
    btDown = Controles::boutonImage(this, "btDown", QStringLiteral("down"),
                         QStringLiteral("Descandre la colonne selectionnée d'un cran"));
    cbDependant = new QCheckBox(QStringLiteral("Dependant de"), this);
    cbDependant->setObjectName(QStringLiteral("cbDependant"));
    dependantcol = Controles::liste(this, "dependantcol");
    btAjouter = Controles::bouton(this, "btAjouter", QStringLiteral("Creer"));
    btAjouter->setToolTip(QStringLiteral("Creer la nouvelle Categorie"));
    Annuler = Controles::bouton(this, "Annuler", QStringLiteral("Annuler"));

    auto *outils = new QVBoxLayout;
    for (QPushButton *b : {btAddCol, btSupprCol, btUp, btDown}) outils->addWidget(b);
    outils->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(List1, 1, 0);
    grid->addLayout(outils, 1, 1);
    grid->addWidget(Text1, 2, 0, 1, 2);
    auto *dependance = new QHBoxLayout;
    dependance->addWidget(cbDependant);
    dependance->addWidget(dependantcol, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btAjouter);
    boutons->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(dependance);
    layout->addLayout(boutons);

    connect(List1, &QListWidget::itemClicked, this, &frmAddCategorie2::List1_Click);
    // The arrow keys choose a name too: the name box follows the current row, whatever moved it.
    connect(List1, &QListWidget::currentRowChanged, this, &frmAddCategorie2::List1_Click);
    connect(Text1, &QLineEdit::textEdited, this, &frmAddCategorie2::Text1_Change);
    connect(btAddCol, &QPushButton::clicked, this, &frmAddCategorie2::btAddCol_Click);
    connect(btSupprCol, &QPushButton::clicked, this, &frmAddCategorie2::btSupprCol_Click);
    connect(btUp, &QPushButton::clicked, this, [this] { deplacer(-1); });
    connect(btDown, &QPushButton::clicked, this, [this] { deplacer(1); });
    connect(cbDependant, &QCheckBox::toggled, dependantcol, &QWidget::setEnabled);
    connect(btAjouter, &QPushButton::clicked, this, &frmAddCategorie2::btAjouter_Click);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
    resize(360, 380);
}

void frmAddCategorie2::Form_Load()
{
    dependantcol->setEnabled(false);
    dependantcol->clear();
    List1->addItem(QString());
    ajouterDependante();
    selectionner(0);
    AppliqueLangue(this);
}

void frmAddCategorie2::ajouterDependante()
{
    // A name added never becomes the dependent column by itself.
    const int chosen = dependantcol->currentIndex();
    dependantcol->addItem(QString());
    dependantcol->setCurrentIndex(chosen);
}

QStringList frmAddCategorie2::noms() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
    return out;
}

void frmAddCategorie2::selectionner(int row)
{
    List1->setCurrentRow(row);
    if (row >= 0 && row < List1->count()) Text1->setText(List1->item(row)->text());
}

void frmAddCategorie2::List1_Click()
{
    Text1->show();
    if (QListWidgetItem *item = List1->currentItem()) Text1->setText(item->text());
}

void frmAddCategorie2::Text1_Change(const QString &text)
{
    QListWidgetItem *item = List1->currentItem();
    if (!item) {
        // With no name chosen (the first one was just deleted) the typed text becomes a name of
        // its own, as if "Ajouter une colonne" had been pressed first: it is never lost.
        const int row = nomVide();
        List1->item(row)->setText(text);
        dependantcol->setItemText(row, text);
        List1->setCurrentRow(row);
        return;
    }
    const int row = List1->row(item);
    item->setText(text);
    dependantcol->setItemText(row, text);
}

int frmAddCategorie2::nomVide()
{
    for (int i = List1->count() - 1; i >= 0; --i)
        if (List1->item(i)->text().isEmpty()) return i;
    List1->addItem(QString());
    ajouterDependante();
    return List1->count() - 1;
}

void frmAddCategorie2::btAddCol_Click()
{
    selectionner(nomVide());
    Text1->show();
    Text1->setFocus();
}

void frmAddCategorie2::btSupprCol_Click()
{
    const int row = List1->currentRow();
    if (row < 0) return;
    if (AfficheMessage(Msg(57), 4, QString()) != 6) return;
    // Removing the chosen name leaves no choice, as adding one to an empty list makes none.
    const bool chosen = dependantcol->currentIndex() == row;
    dependantcol->removeItem(row);
    if (chosen) dependantcol->setCurrentIndex(-1);
    delete List1->takeItem(row);
    // The name before is chosen; after the first, none is (and the box shows none), so typing
    // renames no other name.
    if (row > 0) {
        selectionner(row - 1);
    } else {
        List1->setCurrentRow(-1);
        Text1->clear();
    }
    if (List1->count() == 0) Text1->show();
}

void frmAddCategorie2::deplacer(int delta)
{
    const int row = List1->currentRow();
    const int other = row + delta;
    if (row < 0 || other < 0 || other >= List1->count()) return;
    const QString a = List1->item(row)->text();
    const QString b = List1->item(other)->text();
    List1->item(row)->setText(b);
    List1->item(other)->setText(a);
    // The dependent column chosen stays on its name.
    const int dep = dependantcol->currentIndex();
    dependantcol->setItemText(row, b);
    dependantcol->setItemText(other, a);
    if (dep == row) dependantcol->setCurrentIndex(other);
    else if (dep == other) dependantcol->setCurrentIndex(row);
    selectionner(other);
}

void frmAddCategorie2::btAjouter_Click()
{
    const QStringList names = noms();
    const bool dependant = cbDependant->isChecked();
    const int choisie = dependantcol->currentIndex() + 1;
    if (const int refus = CategorieNeuve::Verifier(names, dependant, choisie)) {
        AfficheMessage(Msg(refus), 0, QString());
        return;
    }
    // The window comes with its working folder, caption and tab; when no folder could be made
    // the user has been told and the names stay here.
    Form1 *form = NouvelleFenetreCategorie(Msg(79));
    if (!form) return;
    form->RedrawAll(true);
    CategorieNeuve::Remplir(*form->mykvl, names, dependant ? choisie : 0);
    form->mykvl->ArmerGarde();   // every change from now on is a step of its history
    form->RedrawAll(true);
    if (form->fOuvrir) form->fOuvrir->hide();
    m_fenetre = form;
    accept();
}

void NouvelleCategorie()
{
    frmAddCategorie2 dialog(MDIForm1::instance());
    dialog.exec();
}

#include "moc_frmAddCategorie2.cpp"
