/*
 * Builds a fixed-size question laid out in twips: two framed pictures side by side, a line of
 * text, and Oui and Non buttons. Oui sets Remplacer and closes; Non, Escape and the window's close
 * leave Remplacer false.
 */
#include "frmRemplacerImg.h"

#include "Twips.h"
#include "WindowTranslator.h"
#include "modLang.h"

frmRemplacerImg::frmRemplacerImg(QWidget *parent) : TwoStepDialog(parent, "frmRemplacerImg")
{
    setWindowTitle(QStringLiteral("Remplacer une image"));
    for (int i = 0; i < 2; ++i) {
        Img[i] = addLabel("Img");
        // Both labels share the name "Img"; the index property tells them apart.
        Img[i]->setProperty(kIndexProperty, i);
        Img[i]->setFrameShape(QFrame::Box);
        // The pictures are stretched to fill their 1440 × 1980 twip frames.
        Img[i]->setScaledContents(true);
    }
    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral("Voulez-vous remplacer l'image de gauche par celle de droite ?"));
    btOui = addButton("btOui", QStringLiteral("Oui"));
    btNon = addButton("btNon", QStringLiteral("Non"));

    Twips::place(Img[0], 240, 120, 1440, 1980);
    Twips::place(Img[1], 2280, 120, 1440, 1980);
    Twips::place(Label1, 120, 2220, 3720, 480);
    Twips::place(btOui, 480, 2760, 1335, 375);
    Twips::place(btNon, 2160, 2760, 1335, 375);
    setFixedSize(Twips::toPixelsX(3960, this), Twips::toPixelsY(3255, this));

    // Non is both the default and the focus, so Enter declines.
    btNon->setDefault(true);
    btNon->setFocus();
    connect(btOui, &QPushButton::clicked, this, [this] {
        Remplacer = true;
        close();
    });
    connect(btNon, &QPushButton::clicked, this, &QWidget::close);
    AppliqueLangue(this);
}

void frmRemplacerImg::reject()
{
    // Escape is routed through Non, so Remplacer stays false.
    btNon->click();
}

#include "moc_frmRemplacerImg.cpp"
