/*
 * Builds the one-line input box at a fixed size laid out in twips, and Saisir runs it: it fills
 * the prompt and the default, waits modally, and reads the field before destroying the box.
 */
#include "frmInputText.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "WindowTranslator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmInputText::frmInputText(QWidget *parent)
    : TwoStepDialog(parent, "frmInputText")
{
    // Titled like every box of the program.
    setWindowTitle(NomProgramme());

    Label1 = addLabel("Label1");

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));

    btOk = addButton("btOk", QStringLiteral("OK"));
    btOk->setDefault(true);
    btAnnuler = addButton("btAnnuler", QStringLiteral("Annuler"));

    // At 96 DPI these give a box of 201 by 76 pixels with a field 177 pixels wide.
    Twips::place(Label1, 120, 0, 2655, 495);
    Twips::place(Text1, 120, 480, 2655, 285);
    Twips::place(btOk, 1200, 840, 735, 255);
    Twips::place(btAnnuler, 2040, 840, 735, 255);
    setFixedSize(Twips::toPixelsX(3015, this), Twips::toPixelsY(1140, this));

    setTabOrder(Text1, btOk);
    setTabOrder(btOk, btAnnuler);
    Text1->setFocus();

    connect(btOk, &QPushButton::clicked, this, &frmInputText::btOk_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frmInputText::btAnnuler_Click);
    AppliqueLangue(this);
}

void frmInputText::btOk_Click()
{
    OK = true;
    close();
}

void frmInputText::btAnnuler_Click()
{
    close();
}

void frmInputText::reject()
{
    btAnnuler->click();
}

QString frmInputText::Saisir(const QString &prompt, const QString &defaultText, QWidget *parent)
{
    auto *f = new frmInputText(parent);
    f->Label1->setText(prompt);
    f->Text1->setText(defaultText);
    f->exec();
    // Read after exec while the hidden box still exists; a cancelled box returns the default even
    // when the field was edited.
    const QString r = f->OK ? f->Text1->text() : defaultText;
    // The first close already hid the box, so TwoStepDialog accepts this second one before the
    // delete.
    f->close();
    delete f;
    return r;
}

#include "moc_frmInputText.cpp"
