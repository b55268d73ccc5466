/*
 * Runs the print preview dialog: a sheet in millimetres holding the caption, icon and column
 * widths, a page preview drawn by ComposerPages and PeindrePages, and side controls for the
 * printer, the range and fitting. Every change that affects the pages calls planifierApercu. Once
 * a composition has been given, that call restarts a 250 ms single-shot timer. When it fires, the
 * preview printer is prepared for the chosen name and the preview repaints through peindreApercu.
 * The range and fit choices are written to the print settings at each click. Tag tells the caller
 * whether Imprimer or Annuler closed the dialog. The chosen printer name is kept for the session
 * in a static shared by ImprimanteCourante and setImprimanteCourante.
 */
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
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fe = ::Feuille;

namespace {

QString &courante()
{
    // Initialised once, at the first call, with the system's default printer; it may be empty, and
    // then the constructor falls back to the PDF entry.
    static QString nom = QPrinterInfo::defaultPrinterName();
    return nom;
}

QFont policeFeuille(const char *famille)
{
    QFont f{QLatin1String(famille)};
    // Every sheet font takes the same point size; only the family differs.
    f.setPointSizeF(Fe::TaillePolice);
    return f;
}

} // namespace

// Message 210 names the PDF entry, the same text the constructor adds last to the printer list, so
// comparing a name with it recognises that choice.
QString ImprimantePdf() { return Msg(210); }

bool PreparerImprimante(QPrinter &imprimante, const QString &nom)
{
    if (nom == ImprimantePdf()) {
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        // The PDF page is A4 portrait with zero margins in millimetres; a native printer only gets
        // A4 portrait further down and keeps its own margins.
        imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                             QPageLayout::Millimeter));
        return true;
    }
    imprimante.setOutputFormat(QPrinter::NativeFormat);
    imprimante.setPrinterName(nom);
    // An unknown or removed printer leaves the printer invalid, and the call answers false before
    // touching the page.
    if (!imprimante.isValid()) return false;
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    imprimante.setPageOrientation(QPageLayout::Portrait);
    return true;
}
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
    // Millimetres become pixels through the screen's logical DPI; e.g. 100 mm at 96 DPI is 100 ×
    // 96 / 25.4 ≈ 377.95, rounded to 378 pixels.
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
        // Both buttons share one object name and are told apart by the index property.
        Option1[i]->setObjectName(QStringLiteral("Option1"));
        Option1[i]->setProperty(kIndexProperty, i);
        options->addWidget(Option1[i]);
        // Only a user's click writes the setting, since setChecked from code does not emit
        // clicked.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Check1 = new QCheckBox(QStringLiteral("Ajuster à la largeur de la page"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Les colonnes occupent toute la largeur de la page, en gardant leurs proportions"));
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
    cote->addWidget(Check1);
    cote->addWidget(btOption);
    cote->addStretch();
    cote->addWidget(Command1);
    cote->addWidget(Command2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Feuille, 0, Qt::AlignTop);
    layout->addWidget(construireApercu(), 1);
    layout->addLayout(cote);

    connect(Command1, &QPushButton::clicked, this, &frmPrint::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPrint::Command2_Click);
    connect(btOption, &QPushButton::clicked, this, &frmPrint::btOption_Click);
    connect(Combo1, &QComboBox::activated, this, &frmPrint::Combo1_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmPrint::planifierApercu);
    connect(Check1, &QCheckBox::clicked, this, &frmPrint::Check1_Click);
    connect(LV1->header(), &QHeaderView::sectionResized, this, [this](int i, int, int pixels) {
        // Widths are stored back in millimetres. While ajouterColonne places a column, m_placement
        // stops the rounded pixel value from replacing the exact width it stored.
        if (!m_placement && i >= 0 && i < m_largeurs.size()) m_largeurs[i] = pixels / pixelsParUnite();
        planifierApercu();
    });

    // Load.
    const QStringList imprimantes = questions().printers() << ImprimantePdf();
    // The PDF entry is always last, which the fallback below relies on.
    Combo1->addItems(imprimantes);
    // Without a default printer (none installed), the PDF file: the preview needs a page.
    const qsizetype courante = imprimantes.indexOf(ImprimanteCourante());
    // This emits currentIndexChanged, but planifierApercu does nothing until a composition is set.
    Combo1->setCurrentIndex(int(courante >= 0 ? courante : imprimantes.size() - 1));
    AppliqueLangue(this);
    // Message 29 shows unless the option MessageImprim holds something other than 1; an absent
    // option reads as 1.
    if (decimalNumber(LireOption(QStringLiteral("MessageImprim"), 1)) == 1) AfficheMessage(Msg(29), 0, QString());
    // The stored choice, without the click's write (it would write the same value).
    const Impression::Reglages reglages = Impression::LireReglages(DossierImpression);
    Option1[reglages.selOnly == 1 ? 1 : 0]->setChecked(true);
    Check1->setChecked(reglages.ajusterPage);
    // The preview printer gets its page before any paint; Modifie is then reset so that loading
    // counts as no change.
    preparerApercu();
    Modifie = false;
}

frmPrint::~frmPrint() = default;

QWidget *frmPrint::construireApercu()
{
    m_imprimanteApercu = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto *zone = new QWidget(this);
    Apercu = new QPrintPreviewWidget(m_imprimanteApercu.get(), zone);
    Apercu->setObjectName(QStringLiteral("Apercu"));
    Apercu->setMinimumSize(qRound(Fe::Largeur * pixelsParUnite()), qRound(Fe::Hauteur * pixelsParUnite()));
    Apercu->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(Apercu, &QPrintPreviewWidget::paintRequested, this, &frmPrint::peindreApercu);
    connect(Apercu, &QPrintPreviewWidget::previewChanged, this, &frmPrint::apercuChange);

    const auto bouton = [zone](const char *nom, const char *theme, QStyle::StandardPixmap repli, const QString &texte,
                               const QString &bulle) {
        auto *b = new QToolButton(zone);
        b->setObjectName(QLatin1String(nom));
        const QIcon icone = QIcon::fromTheme(QLatin1String(theme));
        // SP_CustomBase stands for no fallback: a zoom button without a theme icon gets no
        // standard icon, and through the next line it shows its text.
        b->setIcon(icone.isNull() && repli != QStyle::SP_CustomBase ? zone->style()->standardIcon(repli) : icone);
        if (b->icon().isNull()) b->setText(texte);
        b->setToolTip(bulle);
        b->setAutoRaise(true);
        return b;
    };
    btPagePrec = bouton("btPagePrec", "go-previous", QStyle::SP_ArrowLeft, QStringLiteral("<"),
                        QStringLiteral("Page précédente"));
    btPageSuiv = bouton("btPageSuiv", "go-next", QStyle::SP_ArrowRight, QStringLiteral(">"), QStringLiteral("Page suivante"));
    lblPage = new QLabel(zone);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    btZoomMoins = bouton("btZoomMoins", "zoom-out", QStyle::SP_CustomBase, QStringLiteral("-"), QStringLiteral("Zoom arrière"));
    btZoomPlus = bouton("btZoomPlus", "zoom-in", QStyle::SP_CustomBase, QStringLiteral("+"), QStringLiteral("Zoom avant"));
    btPleineLargeur = bouton("btPleineLargeur", "zoom-fit-width", QStyle::SP_CustomBase, QStringLiteral("<->"),
                             QStringLiteral("Pleine largeur"));
    btPageEntiere = bouton("btPageEntiere", "zoom-fit-best", QStyle::SP_CustomBase, QStringLiteral("[ ]"),
                           QStringLiteral("Toute la page"));
    connect(btPagePrec, &QToolButton::clicked, this, [this] {
        Apercu->setCurrentPage(Apercu->currentPage() - 1);
        // The page label and the arrows are refreshed at once after the move; apercuChange
        // disables the arrow at either end, which keeps the page within range.
        apercuChange();
    });
    connect(btPageSuiv, &QToolButton::clicked, this, [this] {
        Apercu->setCurrentPage(Apercu->currentPage() + 1);
        apercuChange();
    });
    connect(btZoomMoins, &QToolButton::clicked, Apercu, [this] { Apercu->zoomOut(); });
    connect(btZoomPlus, &QToolButton::clicked, Apercu, [this] { Apercu->zoomIn(); });
    connect(btPleineLargeur, &QToolButton::clicked, Apercu, &QPrintPreviewWidget::fitToWidth);
    connect(btPageEntiere, &QToolButton::clicked, Apercu, &QPrintPreviewWidget::fitInView);

    auto *barre = new QHBoxLayout;
    barre->addWidget(btPagePrec);
    barre->addWidget(lblPage);
    barre->addWidget(btPageSuiv);
    barre->addStretch();
    barre->addWidget(btZoomMoins);
    barre->addWidget(btZoomPlus);
    barre->addWidget(btPleineLargeur);
    barre->addWidget(btPageEntiere);
    auto *colonne = new QVBoxLayout(zone);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addLayout(barre);
    colonne->addWidget(Apercu, 1);

    // A change in the dialog lays the pages out again once the user has stopped for a moment.
    m_attente = new QTimer(this);
    m_attente->setSingleShot(true);
    // Each start restarts the countdown, so a run of changes gives one refresh 250 ms after the
    // last.
    m_attente->setInterval(250);
    connect(m_attente, &QTimer::timeout, this, &frmPrint::actualiserApercu);
    // Sets the page label and disables both arrows before any page exists.
    apercuChange();
    return zone;
}

void frmPrint::hideEvent(QHideEvent *event)
{
    // A pending refresh is dropped, so no repaint runs on a hidden dialog.
    if (m_attente) m_attente->stop();
    TwoStepDialog::hideEvent(event);
}

void frmPrint::setComposition(Composition composition)
{
    m_composition = std::move(composition);
    planifierApercu();
}

void frmPrint::planifierApercu()
{
    // Without a composition there is nothing to lay out, so no refresh is scheduled.
    if (m_attente && m_composition) m_attente->start();
}

void frmPrint::preparerApercu()
{
    // The page as the chosen printer has it; a printer no longer there is previewed on a PDF page.
    // Set before the preview starts: its printer cannot change while it paints.
    const QString nom = imprimante();
    // Skipped once prepared for the same name, so a refresh that keeps the printer does not reset
    // its page.
    if (m_apercuPrepare && nom == m_imprimanteMiseEnPage) return;
    // A printer that fails falls back to the PDF page; its name is still recorded, so it is not
    // tried again until another printer is chosen.
    if (!PreparerImprimante(*m_imprimanteApercu, nom)) PreparerImprimante(*m_imprimanteApercu, ImprimantePdf());
    m_imprimanteMiseEnPage = nom;
    m_apercuPrepare = true;
}

void frmPrint::actualiserApercu()
{
    // Stopping the timer first means a direct call also cancels any refresh still pending.
    if (m_attente) m_attente->stop();
    preparerApercu();
    // updatePreview makes the preview emit paintRequested, which runs peindreApercu on the preview
    // printer.
    Apercu->updatePreview();
}

void frmPrint::peindreApercu(QPrinter *imprimante)
{
    m_pagesApercu.clear();
    // Pages are composed afresh at each paint, measured on the printer given, and kept in
    // m_pagesApercu; without a composition an empty list is painted.
    if (m_composition) m_pagesApercu = ComposerPages(m_composition(), MesurePeripherique(imprimante));
    PeindrePages(m_pagesApercu, imprimante);
}

void frmPrint::apercuChange()
{
    const int n = Apercu->pageCount();
    // With no page the current page reads as 0; e.g. page 3 of 3 enables the previous arrow and
    // disables the next one, and no page disables both.
    const int courante = n > 0 ? Apercu->currentPage() : 0;
    lblPage->setText(Msg(602, {QString::number(courante), QString::number(n)}));
    btPagePrec->setEnabled(courante > 1);
    btPageSuiv->setEnabled(courante < n);
}

double frmPrint::pixelsParUnite() const { return logicalDpiX() / 25.4; }

void frmPrint::placer(QWidget *w, const QRectF &zone)
{
    const double k = pixelsParUnite();
    // The zone is in millimetres of the sheet, at the same scale as the sheet's own size.
    w->setGeometry(qRound(zone.left() * k), qRound(zone.top() * k), qRound(zone.width() * k), qRound(zone.height() * k));
}

void frmPrint::ActualiseNomCat()
{
    // A long caption keeps both its ends, the file's name among them; the whole text is the tip.
    const QString legende = Impression::ComposerLegende(Texte, Titre, NbEntrees, NomCategorie);
    NomCat->setText(NomCat->fontMetrics().elidedText(legende, Qt::ElideMiddle, NomCat->width()));
    NomCat->setToolTip(legende);
}

void frmPrint::ajouterColonne(const QString &entete, double largeur)
{
    const int i = LV1->columnCount();
    m_largeurs.append(largeur);
    // m_placement keeps the header's resize signal from overwriting the width just appended.
    m_placement = true;
    LV1->setColumnCount(i + 1);
    LV1->headerItem()->setText(i, entete);
    // A negative width becomes 0 pixels in the header, while m_largeurs keeps the value given.
    LV1->header()->resizeSection(i, qMax(0, qRound(largeur * pixelsParUnite())));
    m_placement = false;
}

void frmPrint::setLargeurColonne(int index0, double largeur)
{
    // As the user's mouse would: through the header.
    LV1->header()->resizeSection(index0, qMax(0, qRound(largeur * pixelsParUnite())));
    // Written after the resize, this replaces the width that the signal derived from rounded
    // pixels with the exact value; an index out of range changes nothing here.
    if (index0 >= 0 && index0 < m_largeurs.size()) m_largeurs[index0] = largeur;
}

void frmPrint::setImageIcone(const QImage &image)
{
    m_icone = image;
    Icone->setPixmap(QPixmap::fromImage(image));
}

bool frmPrint::selectionSeule() const { return Option1[1]->isChecked(); }

bool frmPrint::ajusterPage() const { return Check1->isChecked(); }

// Empty when the list has no current entry, which Command1_Click refuses.
QString frmPrint::imprimante() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(); }

void frmPrint::Command1_Click()
{
    if (imprimante().isEmpty()) {
        AfficheMessage(Msg(28), 0, QString());
        return;
    }
    // "<>" records a confirmed print; Command2_Click clears Tag for a cancel.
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
    // The options window edits the caption texts and the icon; its results are read back once it
    // has closed.
    frmPrintOptions options(DossierImpression, this);
    options.Text1->setText(Texte);
    options.Text2->setText(Titre);
    options.exec();
    Texte = options.Text1->text();
    Titre = options.Text2->text();
    ActualiseNomCat();
    // An unchecked icon box leaves the sheet with no icon image.
    setImageIcone(options.Check1->isChecked() ? options.image1() : QImage());
    Modifie = true;
    planifierApercu();
}

void frmPrint::Option1_Click(int index)
{
    // The range choice is written to the settings at each click, not when the dialog closes.
    Impression::EcrireSelOnly(DossierImpression, index);
    Modifie = true;
    planifierApercu();
}

void frmPrint::Check1_Click()
{
    Impression::EcrireAjusterPage(DossierImpression, Check1->isChecked());
    Modifie = true;
    planifierApercu();
}

// The full name goes in the tip; the preview follows the new printer through currentIndexChanged,
// which is connected separately.
void frmPrint::Combo1_Click() { Combo1->setToolTip(Combo1->currentText()); }

#include "moc_frmPrint.cpp"
