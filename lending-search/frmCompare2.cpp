/*
 * Shows the modal second step of a comparison, which asks which column of each list to compare on.
 * The caller fills both boxes with setColonnes before exec and reads Colonne[k]->currentIndex()
 * afterwards. It trusts those values only when OK is true. OK is set only by btComparer_Click once
 * both boxes have a chosen text; Annuler and closing the window leave it false.
 */
#include "frmCompare2.h"

#include "Controles.h"
#include "IconRegistry.h"
#include "KvlListModel.h"
#include "Questions.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

frmCompare2::frmCompare2(QWidget *parent) : TwoStepDialog(parent, "frmCompare2")
{
    setWindowTitle(QStringLiteral("Comparaison de deux listes(suite)"));
    Label1 = Controles::etiquette(this, "Label1",
                                       QStringLiteral("Veuillez séléctionner les colonnes que l'on va comparer"));
    auto *grille = new QGridLayout;
    for (int k = 0; k < 2; ++k) {
        Label2[k] = Controles::etiquette(this, "Label2", QStringLiteral("Liste n°%1").arg(k + 1));
        Label2[k]->setProperty("index", k);
        Colonne[k] = Controles::liste(this, "Colonne");
        Colonne[k]->setProperty("index", k);
        Colonne[k]->setMinimumContentsLength(18);
        grille->addWidget(Label2[k], 0, k);
        grille->addWidget(Colonne[k], 1, k);
    }
    btComparer = Controles::bouton(this, "btComparer", QStringLiteral("Lancer la comparaison"));
    btComparer->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btComparer->setDefault(true);
    Annuler = Controles::bouton(this, "Annuler", QStringLiteral("Annuler"));
    Annuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btComparer);
    boutons->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grille);
    layout->addLayout(boutons);

    connect(btComparer, &QPushButton::clicked, this, &frmCompare2::btComparer_Click);
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);
    AppliqueLangue(this);
}

void frmCompare2::setColonnes(const KvlListModel &liste1, const KvlListModel &liste2)
{
    Controles::remplirColonnes(Colonne[0], liste1);
    Controles::remplirColonnes(Colonne[1], liste2);
}

void frmCompare2::showEvent(QShowEvent *event)
{
    // Only the first show selects the first column in each non-empty box, so a later show keeps
    // the user's choices.
    if (!m_active) {
        m_active = true;
        for (QComboBox *c : Colonne)
            if (c->count() > 0) c->setCurrentIndex(0);
    }
    TwoStepDialog::showEvent(event);
}

void frmCompare2::btComparer_Click()
{
    // If either box has no chosen text, Msg 201 is shown and the dialog stays open with OK still
    // false.
    if (Controles::texteChoisi(Colonne[0]).isEmpty() || Controles::texteChoisi(Colonne[1]).isEmpty()) {
        questions().platformMessage(Msg(201), MsgBox::OkOnly,
                                    QCoreApplication::applicationName());
        return;
    }
    // OK is set before close() so the caller sees it once exec returns.
    OK = true;
    close();
}

#include "moc_frmCompare2.cpp"
