/*
 * Builds the merge dialog: a frame with two column lists and a separator field, then a merge
 * button, a cancel button and a progress bar below it. Form_Load fills both lists with the
 * category's columns and passes the option key "FusionnerCol" to the language pass along with the
 * separator field. A click on merge checks the choice with ColumnOps::VerifierFusion, may ask for
 * confirmation, and runs FusionnerCol with the progress bar. It then stores the separator under
 * that same key and accepts.
 */
#include "frmFusionner.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "ColumnOps.h"
#include "EditingDialogs.h"
#include "KvlClass.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "modLang.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmFusionner::frmFusionner(KvlClass *categorie, QWidget *parent) : QDialog(parent), Categorie(categorie)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    Frame1 = EditingDialogs::preparer(this, "frmFusionner", QStringLiteral("Fusionner deux colonnes"),
                                      QStringLiteral("Fusionner"));
    Label1 = Controles::etiquette(Frame1, "Label1",
                       QStringLiteral("Choisissez les deux colonnes à fusionner. Puis choisissez un séparateur. "
                                      "Le resultat sera mis dans la première colonne."));
    Label2 = Controles::etiquette(Frame1, "Label2", QStringLiteral("1ère colonne"));
    C1 = Controles::liste(Frame1, "C1");
    Label3 = Controles::etiquette(Frame1, "Label3", QStringLiteral("2ème colonne"));
    C2 = Controles::liste(Frame1, "C2");
    Label4 = Controles::etiquette(Frame1, "Label4", QStringLiteral("Séparateur"));
    Separateur = EditingDialogs::champSeparateur(Frame1);
    btfusionner = Controles::bouton(this, "btfusionner", QStringLiteral("Fusionner"));
    btfusionner->setDefault(true);   // Enter merges, as Enter splits and duplicates
    btAnnuler = Controles::boutonAnnuler(this);
    PB = EditingDialogs::barre(this);

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(C1, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(C2, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(Separateur, 3, 1);
    grid->setColumnStretch(1, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btfusionner);
    boutons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(PB);
    layout->addLayout(boutons);

    connect(btfusionner, &QPushButton::clicked, this, &frmFusionner::btfusionner_Click);
    Form_Load();
    Controles::dimensionner(this, 420);
}

void frmFusionner::Form_Load()
{
    // The lists stay empty when the category has gone (the QPointer is null) or has no list model.
    if (Categorie && Categorie->MyLV()) {
        Controles::remplirColonnes(C1, *Categorie->MyLV());
        Controles::remplirColonnes(C2, *Categorie->MyLV());
    }
    EditingDialogs::traduireAvecSeparateur(this, Separateur, QStringLiteral("FusionnerCol"));
}

void frmFusionner::btfusionner_Click()
{
    if (!Categorie || !Categorie->MyLV()) return;
    KvlListModel &lv = *Categorie->MyLV();
    const QString sep = Separateur->text();
    // VerifierFusion returns 0 when the merge may go ahead. Otherwise it returns the number of the
    // message that explains the refusal.
    const int refus =
        ColumnOps::VerifierFusion(lv, Controles::texteChoisi(C1), Controles::texteChoisi(C2), sep);
    // Refusal 18 is the only one the user may override: the question joins messages 18 and 214,
    // and the merge goes on only when the answer is 6.
    if (refus == 18) {
        const QString question = Msg(18) + QStringLiteral("\r\n") + Msg(214);
        if (AfficheMessage(question, 4, QString()) != 6) return;
    } else if (refus != 0) {
        AfficheMessage(Msg(refus), 0, QString());
        return;
    }
    // The list index plus one gives the column number passed on, so the third entry of C1 (index
    // 2) gives D = 3.
    const int D = C1->currentIndex() + 1;
    const int S = C2->currentIndex() + 1;
    // The progress bar's range is the model's item count.
    ColumnOps::FusionnerCol(*Categorie, D, S, sep, EditingDialogs::demarrerProgression(PB, lv.count()));
    PB->setVisible(false);
    // The separator is stored only after a merge has run, never after a refusal or a cancel.
    EcrireOption(QStringLiteral("FusionnerCol"), sep);
    accept();
}

#include "moc_frmFusionner.cpp"
