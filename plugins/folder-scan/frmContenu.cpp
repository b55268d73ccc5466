/*
 * Asks for the content of one column. The combo lists every content kind by its display name, in
 * the order of Reglages::TypesContenu, and starts with nothing selected. Resultat starts as
 * AucunChoix and changes only when OK settles on a kind, so a caller that finds it unchanged knows
 * nothing was chosen. OK without a selection asks whether the column should stay empty, with three
 * possible outcomes.
 */
#include "frmContenu.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "Reglages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

frmContenu::frmContenu(const QString &columnTitle, QWidget *parent)
    : QDialog(parent), Resultat(QLatin1String(Reglages::AucunChoix))
{
    setObjectName(QStringLiteral("frmContenu"));
    setWindowTitle(TexteViz("frmContenu.Caption", QStringLiteral("Choix du Contenu")));
    auto *Label1 = new QLabel(TexteViz("frmContenu.Label1_C",
                                       QStringLiteral("Choisissez le contenu de la colone. Pour chaque fichier avec "
                                                      "l'extentention recherchée, le programme tentera de remplir "
                                                      "les colonnes avec ce que vous aurez choisi")),
                              this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    auto *Label2 = new QLabel(columnTitle, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The combo index equals the index into TypesContenu, which btGO_Click uses to map the choice
    // back to its stored kind.
    for (const QString &kind : Reglages::TypesContenu()) Combo1->addItem(Reglages::NomContenu(kind));
    // Every kind is visible at once, without scrolling.
    Combo1->setMaxVisibleItems(Combo1->count());
    // No kind preselected: OK then goes through the empty-column question.
    Combo1->setCurrentIndex(-1);
    QPushButton *btGO = Cadre::BoutonImage(this, "btGO", QStyle::SP_DialogOkButton);
    QPushButton *btAnnuler = Cadre::BoutonImage(this, "btAnnuler", QStyle::SP_DialogCancelButton);
    btGO->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btGO);
    buttons->addWidget(btAnnuler);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addWidget(Label2);
    all->addWidget(Combo1);
    all->addWidget(Cadre::Separateur(this));
    all->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(btGO, &QPushButton::clicked, this, &frmContenu::btGO_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frmContenu::reject);
}

void frmContenu::btGO_Click()
{
    // The stored kind, whatever words the list shows it in.
    QString chosen = Reglages::TypesContenu().value(Combo1->currentIndex());
    if (Combo1->currentIndex() < 0) {
        switch (Cadre::OuiNonAnnuler(this, TexteViz("msgContenuVide",
                                                     QStringLiteral("Vous n'avez pas choisit de contenu pour cette "
                                                                    "colonne\r\nvoulez-vous que cette colonne soit "
                                                                    "vide?")))) {
        // Yes stores the first kind of the list as the column's empty content.
        case Cadre::Oui: chosen = Reglages::TypesContenu().first(); break;
        // No closes the chooser like Cancel, leaving Resultat at AucunChoix.
        case Cadre::Non: reject(); return;
        default: return;   // the chooser stays open
        }
    }
    Resultat = chosen;
    accept();
}

#include "moc_frmContenu.cpp"
