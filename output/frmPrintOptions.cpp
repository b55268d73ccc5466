/*
 * Builds the print options dialog: the title and caption template fields, then the header picture
 * group with its two boxes, browse button and preview. The constructor loads the print folder's
 * settings and picture, and every close writes the boxes and texts back. The header-picture box
 * decides what Image1 shows: the built-in picture when ticked, otherwise the print folder's
 * picture file if it loads. Browsing shows the chosen picture and copies it over that file.
 * ImageEnteteIntegree supplies the built-in picture here and for anything else that needs it.
 */
#include "frmPrintOptions.h"

#include "Helpers.h"
#include "IconRegistry.h"
#include "AtomicFile.h"
#include "LectureImage.h"
#include "Questions.h"
#include "ReglagesImpression.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

static void initRessourcesBureau() { Q_INIT_RESOURCE(desktop); }

QImage ImageEnteteIntegree()
{
    // Built once and kept; the fallback below makes it non-null too, so later calls return the
    // cached picture and never rebuild it.
    static QImage image;
    if (image.isNull()) {
        // The resource has to be registered before the ":/desktop/" path resolves.
        initRessourcesBureau();
        image = QIcon(QStringLiteral(":/desktop/korvalo2.svg")).pixmap(64, 64).toImage();
        if (image.isNull()) {
            // Without the picture plug-in for SVG: a plain book shape.
            image = QImage(64, 64, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            // A blue 40 by 52 rectangle at (12, 6) leaves 12 pixels each side (12 + 40 + 12 = 64)
            // and 6 above and below (6 + 52 + 6 = 64).
            p.setBrush(QColor(0x2a, 0x5d, 0x8f));
            p.drawRoundedRect(12, 6, 40, 52, 4, 4);
        }
    }
    return image;
}

frmPrintOptions::frmPrintOptions(const QString &dossierImpression, QWidget *parent)
    : TwoStepDialog(parent, "frmPrintOptions"), DossierImpression(dossierImpression)
{
    setWindowTitle(QStringLiteral("Options d'impression"));
    Label2 = addLabel("Label2");
    Label2->setText(QStringLiteral("%titre%"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral("Texte :"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The placeholders as the program's language names them; the template takes either
    // language's.
    Legende = new QLabel(Msg(603), this);
    Legende->setObjectName(QStringLiteral("Legende"));
    Legende->setWordWrap(true);
    Legende->setTextFormat(Qt::PlainText);
    QFont petite = Legende->font();
    // A tenth smaller than the dialog's font, e.g. 10 points become 9.
    petite.setPointSizeF(petite.pointSizeF() * 0.9);
    Legende->setFont(petite);

    Frame1 = new QGroupBox(QStringLiteral("Image d'entête"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Check2 = new QCheckBox(QStringLiteral("image par defaut"), Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check1 = new QCheckBox(QStringLiteral("afficher l'imge"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    btParcourir1 = new QPushButton(QStringLiteral("Parcourir"), Frame1);
    btParcourir1->setObjectName(QStringLiteral("btParcourir1"));
    btParcourir1->setIcon(IconRegistry::ImageList1(QStringLiteral("parcourir")));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Image actuelle"));
    // With the fixed 64 by 64 size, any picture is squeezed to the built-in picture's size,
    // whatever its own proportions.
    Image1->setScaledContents(true);
    Image1->setFixedSize(64, 64);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap::fromImage(ImageEnteteIntegree()));
    Image2->hide();
    btOK = addButton("btOK", QStringLiteral("Terminer"));
    btOK->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btOK->setDefault(true);

    auto *cases = new QVBoxLayout;
    cases->addWidget(Check2);
    cases->addWidget(Check1);
    cases->addWidget(btParcourir1);
    cases->addStretch();
    auto *cadre = new QHBoxLayout(Frame1);
    cadre->addLayout(cases, 1);
    cadre->addWidget(Image1, 0, Qt::AlignTop);
    auto *textes = new QGridLayout;
    textes->addWidget(Label2, 0, 0);
    textes->addWidget(Text2, 0, 1);
    textes->addWidget(Label1, 1, 0);
    textes->addWidget(Text1, 1, 1);
    textes->addWidget(Legende, 2, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(btOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(textes);
    layout->addWidget(Frame1);
    layout->addLayout(bas);
    resize(380, 260);

    connect(btOK, &QPushButton::clicked, this, &frmPrintOptions::btOK_Click);
    connect(Check2, &QCheckBox::clicked, this, &frmPrintOptions::Check2_Click);
    connect(btParcourir1, &QPushButton::clicked, this, &frmPrintOptions::btParcourir1_Click);

    // Load: the two boxes from print.ini, then the picture that goes with them.
    const Impression::Reglages r = Impression::LireReglages(DossierImpression);
    // Any nonzero stored value counts as ticked.
    Check1->setChecked(r.affImg != 0);
    Check2->setChecked(r.imgDefaut != 0);
    // The built-in picture goes in first, so Image1 is never empty; a missing or unreadable
    // picture file leaves it in place.
    setImage1(ImageEnteteIntegree());
    activer();
    if (!Check2->isChecked()) {
        const QImage image(Impression::FichierImage(DossierImpression));
        if (!image.isNull()) setImage1(image);
    }
    AppliqueLangue(this);
}

void frmPrintOptions::setImage1(const QImage &image)
{
    // Kept at full size for image1(), while the label only shows it scaled.
    m_image1 = image;
    Image1->setPixmap(QPixmap::fromImage(image));
}

void frmPrintOptions::activer()
{
    // A ticked built-in box greys out the own-picture controls, Check1 included; Check1's state is
    // still written on close.
    const bool propre = !Check2->isChecked();
    Image1->setEnabled(propre);
    btParcourir1->setEnabled(propre);
    Check1->setEnabled(propre);
}

void frmPrintOptions::Check2_Click()
{
    activer();
    // The same choice as the load makes, so ticking and unticking moves between the built-in
    // picture and the file's.
    if (Check2->isChecked()) {
        setImage1(ImageEnteteIntegree());
    } else {
        const QImage image(Impression::FichierImage(DossierImpression));
        if (!image.isNull()) setImage1(image);
    }
}

void frmPrintOptions::btParcourir1_Click()
{
    FileDialogRequest demande;
    demande.mode = FileDialogRequest::Open;
    demande.filter = FiltreImages();
    const FileDialogResult choix = questions().fileDialog(demande);
    // Any failure (cancel, a file that is no picture, a copy that fails) ends it silently.
    if (!choix.accepted || choix.files.isEmpty()) return;
    const QString fichier = choix.files.first();
    // Folders and paths that no longer exist stop here, before any read is tried.
    if (!QFileInfo(fichier).isFile()) return;
    const QImage image(fichier);
    if (image.isNull()) return;
    setImage1(image);
    // Overwrites the print folder's picture file, which the next load and the unticked box read
    // back.
    AtomicFile::copy(fichier, Impression::FichierImage(DossierImpression));
}

void frmPrintOptions::closeEvent(QCloseEvent *event)
{
    // Reached by the button, the close box and Escape alike, since reject() closes too; the
    // settings are written before the base class handles the event.
    Impression::EcrireOptions(DossierImpression, Check1->isChecked(), Check2->isChecked(), Text1->text(), Text2->text());
    TwoStepDialog::closeEvent(event);
}

#include "moc_frmPrintOptions.cpp"
