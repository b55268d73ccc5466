/*
 * Asks how to delete entries of a dependent category, offering two radio options. Choix holds the
 * outcome: 2 when the dialog is closed without Valider, otherwise the index of the checked option,
 * 0 or 1. A caller may replace the title and option texts with setTextes, which also resizes the
 * dialog.
 */
#include "frmSuppDependant.h"

#include "Controles.h"
#include "IconRegistry.h"
#include "WindowTranslator.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

frmSuppDependant::frmSuppDependant(QWidget *parent) : TwoStepDialog(parent, "frmSuppDependant")
{
    setWindowTitle(QStringLiteral("Supprimer des Entrées"));
    Label1 = Controles::etiquette(this, "Label1", QStringLiteral("La categorie est dependante, que voulez vous faire?"));
    const QString textes[2] = {QStringLiteral("Supprimer uniquement les entrées selectionnées"),
                               QStringLiteral("Supprimer les entrées dépendantes")};
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    for (int k = 0; k < 2; ++k) {
        Option1[k] = new QRadioButton(textes[k], this);
        Option1[k]->setObjectName(QStringLiteral("Option1"));
        // Each button keeps its position in the "index" property, because both share the object
        // name Option1.
        Option1[k]->setProperty("index", k);
        connect(Option1[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // Only the button being checked updates m_index, so the unchecking signal from the
            // other button cannot overwrite it.
            if (on) m_index = k;
        });
        layout->addWidget(Option1[k]);
    }
    btAjouter = Controles::bouton(this, "btAjouter", QStringLiteral("Valider"));
    btAjouter->setDefault(true);
    Annuler = Controles::bouton(this, "Annuler", QString());
    Annuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    Annuler->setToolTip(QStringLiteral("Annuler"));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btAjouter);
    boutons->addWidget(Annuler);
    layout->addLayout(boutons);

    connect(btAjouter, &QPushButton::clicked, this, &frmSuppDependant::btAjouter_Click);
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);

    // Load
    Choix = 2;
    m_index = 0;
    // Checking option 0 fires toggled and sets m_index to 0 again, so Valider without any click
    // gives Choix 0.
    Option1[0]->setChecked(true);
    AppliqueLangue(this);
}

void frmSuppDependant::setTextes(const QString &caption, const QString &option0, const QString &option1)
{
    setWindowTitle(caption);
    Option1[0]->setText(option0);
    Option1[1]->setText(option1);
    // The dialog is resized after the texts change, because new option texts may be longer than
    // the defaults.
    Controles::dimensionner(this, 380);
}

void frmSuppDependant::btAjouter_Click()
{
    // Only Valider copies the choice; Annuler and the close box leave Choix at 2.
    Choix = m_index;
    close();
}

#include "moc_frmSuppDependant.cpp"
