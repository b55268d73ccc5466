/*
 * Builds the split dialog with the duplicate controls already present but hidden. Form_Load fills
 * C1, clears nom and passes the option key "SeparerEn2" to the language pass along with the
 * separator field. ModeDuplication then swaps which controls show. Each button handler first
 * checks the mode and verifier, then runs its ColumnOps routine with a progress bar over the
 * category's item count, and accepts. Only a split stores its separator, under the same key.
 */
#include "frmSeparerEn2.h"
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

frmSeparerEn2::frmSeparerEn2(KvlClass *categorie, QWidget *parent) : QDialog(parent), Categorie(categorie)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    Frame1 = EditingDialogs::preparer(this, "frmSeparerEn2", QStringLiteral("Séparer une colonne en deux"),
                                      QStringLiteral("Séparer en deux"));
    Label1 = Controles::etiquette(Frame1, "Label1",
                       QStringLiteral("Choisissez la colonne à séparer. Puis choisissez un nom pour la nouvelle "
                                      "colonne et le séparateur. La partie avant le délimiteur sera mis dans la "
                                      "première colonne et le reste dans la seconde."));
    Label5 = Controles::etiquette(Frame1, "Label5",
                       QStringLiteral("Choisissez la colonne à dupliquer. Puis choisissez un nom pour la nouvelle "
                                      "colonne."));
    // Label5 and btDupliquer exist from the start so ModeDuplication only has to toggle
    // visibility, and the language pass reaches them too.
    Label5->setVisible(false);
    Label2 = Controles::etiquette(Frame1, "Label2", QStringLiteral("Colonne de départ"));
    C1 = Controles::liste(Frame1, "C1");
    Label3 = Controles::etiquette(Frame1, "Label3", QStringLiteral("Nouveau Nom"));
    nom = Controles::champ(Frame1, "nom");
    Label4 = Controles::etiquette(Frame1, "Label4", QStringLiteral("Séparateur"));
    Separateur = EditingDialogs::champSeparateur(Frame1);
    btseparer = Controles::bouton(this, "btseparer", QStringLiteral("Séparer"));
    // In split mode, Enter splits.
    btseparer->setDefault(true);
    btDupliquer = Controles::bouton(this, "btDupliquer", QStringLiteral("Dupliquer"));
    btDupliquer->setVisible(false);
    btAnnuler = Controles::boutonAnnuler(this, QStringLiteral("Annuler"));
    PB = EditingDialogs::barre(this);

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0, 1, 2);
    // Label1 and Label5 share the top of the frame; only one of them is shown in each mode.
    grid->addWidget(Label5, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(C1, 2, 1);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(nom, 3, 1);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(Separateur, 4, 1);
    grid->setColumnStretch(1, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btseparer);
    boutons->addWidget(btDupliquer);
    boutons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(PB);
    layout->addLayout(boutons);

    connect(btseparer, &QPushButton::clicked, this, &frmSeparerEn2::btseparer_Click);
    connect(btDupliquer, &QPushButton::clicked, this, &frmSeparerEn2::btDupliquer_Click);
    Form_Load();
    Controles::dimensionner(this, 440);
}

void frmSeparerEn2::Form_Load()
{
    if (Categorie && Categorie->MyLV()) Controles::remplirColonnes(C1, *Categorie->MyLV());
    nom->clear();
    EditingDialogs::traduireAvecSeparateur(this, Separateur, QStringLiteral("SeparerEn2"));
}

void frmSeparerEn2::ModeDuplication()
{
    // verifier and both click handlers read this flag.
    m_duplication = true;
    Label4->setVisible(false);
    Separateur->setVisible(false);
    btseparer->setVisible(false);
    // The default moves to btDupliquer so that Enter duplicates instead of pressing a hidden
    // button.
    btseparer->setDefault(false);
    Label1->setVisible(false);
    Label5->setVisible(true);
    btDupliquer->setVisible(true);
    btDupliquer->setDefault(true);
    const QString titre = Msg(84);
    // Message 84 titles both the frame and the window.
    Frame1->setTitle(titre);
    setWindowTitle(titre);
    // The dialog is resized after the controls are hidden, keeping its width.
    Controles::dimensionner(this, width());
}

bool frmSeparerEn2::verifier()
{
    if (!Categorie || !Categorie->MyLV()) return false;
    // VerifierSeparation is told the mode so it applies that mode's checks. It returns 0 to
    // accept, or otherwise the number of the message that explains the refusal.
    const int refus = ColumnOps::VerifierSeparation(*Categorie->MyLV(), C1->currentText(), nom->text(),
                                                    Separateur->text(), m_duplication);
    if (refus == 0) return true;
    AfficheMessage(Msg(refus), 0, QString());
    return false;
}

void frmSeparerEn2::btseparer_Click()
{
    // The mode check keeps the hidden split button from acting in duplicate mode.
    if (m_duplication || !verifier()) return;
    const QString sep = Separateur->text();
    // The list index plus one gives the column number: the first entry (index 0) is column 1.
    ColumnOps::SeparerEn2(*Categorie, C1->currentIndex() + 1, nom->text(), sep,
                          EditingDialogs::demarrerProgression(PB, Categorie->ItemsCount()));
    PB->setVisible(false);
    // The separator is stored only after a split has run.
    EcrireOption(QStringLiteral("SeparerEn2"), sep);
    accept();
}

void frmSeparerEn2::btDupliquer_Click()
{
    if (!m_duplication || !verifier()) return;
    // Duplication takes no separator, and none is stored.
    ColumnOps::DupliquerCol(*Categorie, C1->currentIndex() + 1, nom->text(),
                            EditingDialogs::demarrerProgression(PB, Categorie->ItemsCount()));
    PB->setVisible(false);
    accept();
}

#include "moc_frmSeparerEn2.cpp"
