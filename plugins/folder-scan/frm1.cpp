/*
 * The wizard's first page, where the user picks the start folder and whether sub-folders are
 * walked. Each text change and each radio click is written to the settings file at once. The
 * wizard's own dossierDepart and sousDossiers change only on Next, which closes the page with
 * Assistant::Suivant. Next stays enabled only while the text names an existing folder. Cancel
 * first asks the wizard and can be turned down.
 */
#include "frm1.h"
#include "Assistant.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "Reglages.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frm1::frm1(Assistant &assistant) : QDialog(assistant.owner()), m_assistant(assistant)
{
    setObjectName(QStringLiteral("frm1"));
    setWindowTitle(TexteViz("frm1.Caption", QStringLiteral("Analyse de dossiers - 1")));

    auto *Label3 = new QLabel(TexteViz("frm1.Label3_C", QStringLiteral("Choisissez un répertoire de départ pour votre recherche.")), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    QPushButton *btParcourir1 = Cadre::BoutonImage(this, "btParcourir1", QStyle::SP_DirOpenIcon);
    auto *Label2 = new QLabel(TexteViz("frm1.Label2_C", QStringLiteral("Voulez vous que les sous répertoires soient examinés?")), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Index 0 is "Oui" (walk the sub-folders). The click handler's i == 0 and the Option1[0] read
    // on Next both rely on this order.
    const QString captions[2] = {TexteViz("frm1.Option1_C", QStringLiteral("Oui")), TexteViz("frm1.Option1_C_1", QStringLiteral("Non"))};
    auto *options = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(captions[i], this);
        Option1[i]->setObjectName(QStringLiteral("Option1"));
        Option1[i]->setProperty("index", i);
        options->addWidget(Option1[i]);
        // clicked is emitted only by the user, not by setChecked, so checking the saved option at
        // load does not rewrite SubDir.
        connect(Option1[i], &QRadioButton::clicked, this,
                [this, i] { Reglages::EcrireSousDossiers(m_assistant.reglages(), i == 0); });
    }
    options->addStretch(1);
    btSuivant = Cadre::BoutonImage(this, "btSuivant", QStyle::SP_ArrowForward);
    QPushButton *btAnnuler = Cadre::BoutonImage(this, "btAnnuler", QStyle::SP_DialogCancelButton);
    btSuivant->setDefault(true);

    auto *folder = new QHBoxLayout;
    folder->addWidget(Text1, 1);
    folder->addWidget(btParcourir1);
    auto *content = new QVBoxLayout;
    content->addWidget(Label3);
    content->addLayout(folder);
    content->addSpacing(12);
    content->addWidget(Label2);
    content->addLayout(options);
    content->addStretch(1);
    Cadre::Page(this, content, {btSuivant, btAnnuler});
    resize(520, 260);

    connect(Text1, &QLineEdit::textChanged, this, &frm1::Text1_Change);
    connect(btParcourir1, &QPushButton::clicked, this, &frm1::btParcourir1_Click);
    connect(btSuivant, &QPushButton::clicked, this, &frm1::btSuivant_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frm1::reject);

    // Load: the values the wizard holds for this run.
    Text1->setText(m_assistant.dossierDepart);
    // setText emits textChanged only when the text actually changes (an empty start folder stays
    // empty). The explicit call makes sure Next's state is set and StartRep is written in every
    // case, even if it then runs twice.
    Text1_Change();
    Option1[m_assistant.sousDossiers ? 0 : 1]->setChecked(true);
}

void frm1::Text1_Change()
{
    const QString text = Text1->text();
    // An empty text, a missing path or a path to a file all disable Next.
    btSuivant->setEnabled(!text.isEmpty() && QFileInfo(text).isDir());
    Reglages::EcrireDossier(m_assistant.reglages(), text);
}

void frm1::btParcourir1_Click()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, TexteViz("frm1.Parcourir", QStringLiteral("Selectionnez un répertoire de départ pour la recherche")),
        Text1->text());
    // A cancelled dialog returns "", which leaves the text alone. Any other choice goes through
    // setText and so reaches Text1_Change.
    if (!chosen.isEmpty()) Text1->setText(chosen);
}

void frm1::btSuivant_Click()
{
    m_assistant.dossierDepart = Text1->text();
    m_assistant.sousDossiers = Option1[0]->isChecked();
    done(Assistant::Suivant);
}

void frm1::reject()
{
    // A reply of 1 keeps the page open; any other reply lets it close as rejected.
    if (m_assistant.DemanderInterruption(this) == 1) return;
    QDialog::reject();
}

#include "moc_frm1.cpp"
