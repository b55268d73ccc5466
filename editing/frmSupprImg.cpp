/*
 * Asks whether to delete a picture, laid out in twips on a fixed-size TwoStepDialog. Each of the
 * four buttons stores its answer code in Reponse and closes the window; the caller reads Reponse
 * after exec.
 */
#include "frmSupprImg.h"

#include "Twips.h"
#include "WindowTranslator.h"

frmSupprImg::frmSupprImg(QWidget *parent) : TwoStepDialog(parent, "frmSupprImg")
{
    setWindowTitle(QStringLiteral("Suppression d'une image"));
    Img = addLabel("Img");
    Img->setFrameShape(QFrame::Box);
    Img->setScaledContents(true);
    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral("Voulez-vous supprimer cette image de la catégorie?"));
    btOui = addButton("btOui", QStringLiteral("Oui"));
    btOuiAll = addButton("btOuiAll", QStringLiteral("Oui pour tous"));
    btNon = addButton("btNon", QStringLiteral("Non"));
    btNonAll = addButton("btNonAll", QStringLiteral("Non pour tous"));

    Twips::place(Img, 120, 120, 1440, 1980);
    Twips::place(Label1, 1800, 240, 4020, 1200);
    Twips::place(btOui, 120, 2280, 1335, 375);
    Twips::place(btOuiAll, 1575, 2280, 1335, 375);
    Twips::place(btNon, 3030, 2280, 1335, 375);
    Twips::place(btNonAll, 4485, 2280, 1335, 375);
    setFixedSize(Twips::toPixelsX(5940, this), Twips::toPixelsY(2775, this));

    // Enter answers "Non" unless the user moved to another button.
    btNon->setDefault(true);
    // The focus starts on "Non", so a stray Enter keeps the picture.
    btNon->setFocus();
    // The codes 1 to 4 match the list on Reponse.
    connect(btOui, &QPushButton::clicked, this, [this] { repondre(1); });
    connect(btOuiAll, &QPushButton::clicked, this, [this] { repondre(2); });
    connect(btNon, &QPushButton::clicked, this, [this] { repondre(3); });
    connect(btNonAll, &QPushButton::clicked, this, [this] { repondre(4); });

    AppliqueLangue(this);
}

void frmSupprImg::repondre(qint16 reponse)
{
    Reponse = reponse;
    close();
}

// Escape records the answer through the "Non" button, the same path as a click.
void frmSupprImg::reject()
{
    btNon->click();
}

#include "moc_frmSupprImg.cpp"
