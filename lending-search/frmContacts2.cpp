/*
 * Asks for one borrower's name (Text2) and e-mail (Text1) and hands them to the caller's carnet,
 * which is held by reference. The carnet's accepter decides. On Accepte the dialog sets Accepte
 * and closes. On any refusal it shows the reason and stays open for correction. The caller sets
 * Ligne, and for an edit retitles and prefills the fields before exec.
 */
#include "frmContacts2.h"

#include "Controles.h"
#include "IconRegistry.h"
#include "Questions.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

frmContacts2::frmContacts2(Emprunteurs::Carnet &carnet, QWidget *parent)
    : TwoStepDialog(parent, "frmContacts2"), m_carnet(carnet)
{
    setWindowTitle(QStringLiteral("Ajouter un contact"));
    // These default texts are for adding. frmContacts replaces the title and Label1 when editing
    // an existing row.
    Label1 = Controles::etiquette(this, "Label1", QStringLiteral("Tapez le nom du contact que vous souhaitez ajouter"));
    Text2 = Controles::champ(this, "Text2");
    Label2 = Controles::etiquette(this, "Label2", QStringLiteral("Quel est son e-mail"));
    Text1 = Controles::champ(this, "Text1");
    Picture1 = addLabel("Picture1");
    Picture1->setPixmap(IconRegistry::ImageList2(QStringLiteral("prete")).pixmap(IconRegistry::LargeSize));
    btAjouter = Controles::bouton(this, "btAjouter", QString());
    btAjouter->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btAjouter->setToolTip(QStringLiteral("Mettre à jour"));
    btAjouter->setDefault(true);
    Annuler = Controles::bouton(this, "Annuler", QString());
    Annuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    Annuler->setToolTip(QStringLiteral("Annuler"));

    auto *champs = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Text2), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Text1)})
        champs->addWidget(w);
    auto *haut = new QHBoxLayout;
    haut->addWidget(Picture1, 0, Qt::AlignTop);
    haut->addLayout(champs, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btAjouter);
    boutons->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut);
    layout->addLayout(boutons);

    connect(btAjouter, &QPushButton::clicked, this, &frmContacts2::btAjouter_Click);
    // Annuler and the close box leave Accepte false, so the caller does not redraw.
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);
    AppliqueLangue(this);
    Controles::dimensionner(this, 400);
}

void frmContacts2::btAjouter_Click()
{
    // Text2 holds the name and Text1 the address, in that order on screen despite their numbers.
    const QString nom = Text2->text(), email = Text1->text();
    QString refus;
    // The carnet gets the row being edited (0 for a new borrower) and applies the change itself
    // when it accepts, so the dialog never touches the list directly.
    switch (m_carnet.accepter(Ligne, nom, email)) {
    case Emprunteurs::Carnet::Accepte:
        Accepte = true;
        close();
        return;
    case Emprunteurs::Carnet::NomVide: refus = Msg(166); break;
    case Emprunteurs::Carnet::NomExistant:
        refus = Msg(167);
        break;
    // Only this refusal text is built from the entered name and address; the others are fixed
    // messages.
    case Emprunteurs::Carnet::Interdit: refus = Emprunteurs::Refus(nom, email); break;
    }
    // Reached only on a refusal, since Accepte has already returned. The dialog stays open with
    // the user's input intact.
    questions().platformMessage(refus, MsgBox::OkOnly, QCoreApplication::applicationName());
}

#include "moc_frmContacts2.cpp"
