#include "frmPrint.h"

#include "Helpers.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "MiseEnPage.h"
#include "Options.h"
#include "Questions.h"
#include "ReglagesImpression.h"
#include "WindowTranslator.h"
#include "frmPrintOptions.h"
#include "modLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fe = ::Feuille;

namespace {

QString &courante()
{
    static QString nom = QPrinterInfo::defaultPrinterName();
    return nom;
}

QFont policeFeuille(const char *famille)
{
    QFont f{QLatin1String(famille)};
    f.setPointSizeF(Fe::TaillePolice);
    return f;
}

} // namespace

QString ImprimantePdf() { return Msg(210); }
QString ImprimanteCourante() { return courante(); }
void setImprimanteCourante(const QString &nom) { courante() = nom; }

frmPrint::frmPrint(const QString &dossierImpression, QWidget *parent)
    : TwoStepDialog(parent, "frmPrint"), DossierImpression(dossierImpression)
{
    setWindowTitle(QStringLiteral("Apperçu avant impression"));

    // The sheet, drawn in millimetres of the sheet.
    Feuille = new QFrame(this);
    Feuille->setObjectName(QStringLiteral("Feuille"));
    Feuille->setFrameShape(QFrame::Box);
    Feuille->setAutoFillBackground(true);
    QPalette blanc = Feuille->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    blanc.setColor(QPalette::WindowText, Qt::black);
    Feuille->setPalette(blanc);
    Feuille->setFixedSize(qRound(Fe::Largeur * pixelsParUnite()), qRound(Fe::Hauteur * pixelsParUnite()));
    Icone = new QLabel(Feuille);
    Icone->setObjectName(QStringLiteral("Icone"));
    Icone->setScaledContents(true);
    placer(Icone, Fe::Icone);
    NomCat = new QLabel(Feuille);
    NomCat->setObjectName(QStringLiteral("NomCat"));
    NomCat->setTextFormat(Qt::PlainText);
    NomCat->setFont(policeFeuille(Fe::PoliceNomCat));
    placer(NomCat, Fe::NomCat);
    Page = new QLabel(QStringLiteral("Page"), Feuille);
    Page->setObjectName(QStringLiteral("Page"));
    Page->setFont(policeFeuille(Fe::PolicePage));
    placer(Page, Fe::Page);
    LV1 = new QTreeWidget(Feuille);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setFont(policeFeuille(Fe::PoliceLV1));
    LV1->setRootIsDecorated(false);
    LV1->setColumnCount(0);
    LV1->header()->setStretchLastSection(false);
    LV1->header()->setMinimumSectionSize(0);
    LV1->header()->setSectionsMovable(false);
    LV1->header()->setSectionResizeMode(QHeaderView::Interactive);
    placer(LV1, Fe::LV1);
    setImageIcone(ImageEnteteIntegree());

    Label3 = addLabel("Label3");
    Label3->setText(QStringLiteral("Choisissez l'imprimante :"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(Frame1);
    const QString textes[2] = {QStringLiteral("Tout"), QStringLiteral("Sélection")};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(textes[i], Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1"));
        Option1[i]->setProperty(kIndexProperty, i);
        options->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    btOption = addButton("btOption", QStringLiteral("Options"));
    Command1 = addButton("Command1", QStringLiteral("Imprimer"));
    Command1->setIcon(IconRegistry::ImageList1(QStringLiteral("print")));
    Command1->setDefault(true);
    Command2 = addButton("Command2", QStringLiteral("Annuler"));
    Command2->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));

    auto *cote = new QVBoxLayout;
    cote->addWidget(Label3);
    cote->addWidget(Combo1);
    cote->addWidget(Frame1);
    cote->addWidget(btOption);
    cote->addStretch();
    cote->addWidget(Command1);
    cote->addWidget(Command2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Feuille, 0, Qt::AlignTop);
    layout->addLayout(cote);

    connect(Command1, &QPushButton::clicked, this, &frmPrint::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPrint::Command2_Click);
    connect(btOption, &QPushButton::clicked, this, &frmPrint::btOption_Click);
    connect(Combo1, &QComboBox::activated, this, &frmPrint::Combo1_Click);
    connect(LV1->header(), &QHeaderView::sectionResized, this, [this](int i, int, int pixels) {
        if (!m_placement && i >= 0 && i < m_largeurs.size()) m_largeurs[i] = pixels / pixelsParUnite();
    });

    // Load.
    const QStringList imprimantes = questions().printers() << ImprimantePdf();
    Combo1->addItems(imprimantes);
    Combo1->setCurrentIndex(imprimantes.indexOf(ImprimanteCourante()));
    AppliqueLangue(this);
    if (decimalNumber(LireOption(QStringLiteral("MessageImprim"), 1)) == 1) AfficheMessage(Msg(29), 0, QString());
    // The stored choice, without the click's write (it would write the same value).
    const bool selection = Impression::LireReglages(DossierImpression).selOnly == 1;
    Option1[selection ? 1 : 0]->setChecked(true);
    Modifie = false;
}

double frmPrint::pixelsParUnite() const { return logicalDpiX() / 25.4; }

void frmPrint::placer(QWidget *w, const QRectF &zone)
{
    const double k = pixelsParUnite();
    w->setGeometry(qRound(zone.left() * k), qRound(zone.top() * k), qRound(zone.width() * k), qRound(zone.height() * k));
}

void frmPrint::ActualiseNomCat()
{
    NomCat->setText(Impression::ComposerLegende(Texte, Titre, NbEntrees, NomCategorie));
}

void frmPrint::ajouterColonne(const QString &entete, double largeur)
{
    const int i = LV1->columnCount();
    m_largeurs.append(largeur);
    m_placement = true;
    LV1->setColumnCount(i + 1);
    LV1->headerItem()->setText(i, entete);
    LV1->header()->resizeSection(i, qMax(0, qRound(largeur * pixelsParUnite())));
    m_placement = false;
}

void frmPrint::setLargeurColonne(int index0, double largeur)
{
    // As the user's mouse would: through the header.
    LV1->header()->resizeSection(index0, qMax(0, qRound(largeur * pixelsParUnite())));
    if (index0 >= 0 && index0 < m_largeurs.size()) m_largeurs[index0] = largeur;
}

void frmPrint::setImageIcone(const QImage &image)
{
    m_icone = image;
    Icone->setPixmap(QPixmap::fromImage(image));
}

bool frmPrint::selectionSeule() const { return Option1[1]->isChecked(); }

QString frmPrint::imprimante() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(); }

void frmPrint::Command1_Click()
{
    if (imprimante().isEmpty()) {
        AfficheMessage(Msg(28), 0, QString());
        return;
    }
    Tag = QStringLiteral("<>");
    close();
}

void frmPrint::Command2_Click()
{
    Tag.clear();
    close();
}

void frmPrint::btOption_Click()
{
    frmPrintOptions options(DossierImpression, this);
    options.Text1->setText(Texte);
    options.Text2->setText(Titre);
    options.exec();
    Texte = options.Text1->text();
    Titre = options.Text2->text();
    ActualiseNomCat();
    setImageIcone(options.Check1->isChecked() ? options.image1() : QImage());
    Modifie = true;
}

void frmPrint::Option1_Click(int index)
{
    Impression::EcrireSelOnly(DossierImpression, index);
    Modifie = true;
}

void frmPrint::Combo1_Click() { Combo1->setToolTip(Combo1->currentText()); }
