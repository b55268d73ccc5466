/*
 * Asks how many copies a batch paste should make and keeps the count in NbCopies once
 * EntryOps::LireNbCopies accepts the typed text. A refused text keeps the dialog open, with the
 * text selected for retyping.
 */
#include "frmCopieParLot.h"

#include "EntryOps.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

frmCopieParLot::frmCopieParLot(QWidget *parent) : TwoStepDialog(parent, "frmCopieParLot")
{
    setWindowTitle(QStringLiteral("Copies par lot"));
    Picture1 = addLabel("Picture1");
    Picture1->setPixmap(IconRegistry::ImageList2(QStringLiteral("addentree")).pixmap(IconRegistry::LargeSize));
    Frame1 = new QGroupBox(QStringLiteral("Nombre de copies :"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtNbCopie = new QLineEdit(Frame1);
    txtNbCopie->setObjectName(QStringLiteral("txtNbCopie"));
    btCopier = addButton("btCopier", QStringLiteral("Copier"));
    btCopier->setToolTip(QStringLiteral("Creer la nouvelle Categorie"));
    btCopier->setDefault(true);
    Annuler = addButton("Annuler", QStringLiteral("Annuler"));
    Annuler->setToolTip(QStringLiteral("Annuler"));
    // With autoDefault off, Enter goes to "Copier" even while "Annuler" has focus.
    Annuler->setAutoDefault(false);

    auto *cadre = new QVBoxLayout(Frame1);
    cadre->addWidget(txtNbCopie);
    auto *haut = new QHBoxLayout;
    haut->addWidget(Picture1);
    haut->addWidget(Frame1, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btCopier);
    boutons->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut);
    layout->addLayout(boutons);
    resize(300, 0);
    AppliqueLangue(this);

    connect(btCopier, &QPushButton::clicked, this, &frmCopieParLot::btCopier_Click);
    // A refused try leaves NbCopies at 0, so closing with "Annuler" after it still pastes nothing.
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);
}

void frmCopieParLot::btCopier_Click()
{
    // LireNbCopies gives 0 for any text it refuses, so 0 means both "refused" and "nothing to
    // paste".
    NbCopies = EntryOps::LireNbCopies(txtNbCopie->text());
    if (NbCopies == 0) {
        // Not a count that can be pasted: say which ones are, and let the user type again.
        AfficheMessage(Msg(123), 0, QString());
        txtNbCopie->setFocus();
        txtNbCopie->selectAll();
        return;
    }
    close();
}

#include "moc_frmCopieParLot.cpp"
