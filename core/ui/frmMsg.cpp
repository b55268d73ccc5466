#include "frmMsg.h"
#include "Twips.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QLabel>
#include <QPushButton>

frmMsg::frmMsg(QWidget *parent)
    : TwoStepDialog(parent, "frmMsg")
{
    Label1 = addLabel("Label1");

    btYes = addButton("btYes", QStringLiteral("Oui"));
    btNo = addButton("btNo", QStringLiteral("Non"));
    btCancel = addButton("btCancel", QStringLiteral("Annuler"));

    Twips::place(Label1, 240, 240, 4455, 855);
    Twips::place(btYes, 360, 1200, 1335, 375);
    Twips::place(btNo, 1800, 1200, 1335, 375);
    Twips::place(btCancel, 3240, 1200, 1335, 375);
    setFixedSize(Twips::toPixelsX(5010, this), Twips::toPixelsY(1650, this));

    setTabOrder(btYes, btNo);
    setTabOrder(btNo, btCancel);
    btYes->setFocus();

    connect(btYes, &QPushButton::clicked, this, &frmMsg::btYes_Click);
    connect(btNo, &QPushButton::clicked, this, &frmMsg::btNo_Click);
    connect(btCancel, &QPushButton::clicked, this, &frmMsg::btCancel_Click);

    AppliqueLangue(this);
}

void frmMsg::PrepareKind(int kind)
{
    switch (kind) {
    case 0:
        btCancel->hide();
        btNo->hide();
        Twips::moveLeft(btYes, 1800);
        CodeOui = 1;
        break;
    case 1:
        btNo->hide();
        Twips::moveLeft(btYes, 1080);
        CodeOui = 1;
        CodeAnnuler = 2;
        Twips::moveLeft(btCancel, 2520);
        break;
    case 4:
        btCancel->hide();
        Twips::moveLeft(btNo, 2520);
        CodeNon = 7;
        Twips::moveLeft(btYes, 1080);
        CodeOui = 6;
        break;
    default:
        CodeAnnuler = 2;
        CodeNon = 7;
        CodeOui = 6;
        break;
    }
}

void frmMsg::btYes_Click()
{
    Reponse = CodeOui;
    close();
}

void frmMsg::btNo_Click()
{
    Reponse = CodeNon;
    close();
}

void frmMsg::btCancel_Click()
{
    Reponse = CodeAnnuler;
    close();
}

void frmMsg::reject()
{
    if (btCancel->isVisibleTo(this)) btCancel->click();
}

int frmMsg::Afficher(const QString &text, int kind, const QString &title, QWidget *parent)
{
    auto *f = new frmMsg(parent);
    f->Label1->setText(text);
    f->setWindowTitle(title);
    f->PrepareKind(kind);
    f->exec();
    const int r = f->Reponse;
    f->close();
    delete f;
    return r;
}
