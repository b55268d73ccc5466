/*
 * Shows one entry read-only. Redraw asks EntryOps::ComposerVue for entry Index of Liste, with
 * pictures from Dossier, then fills the title, the text and the picture and enables the move
 * buttons. The move buttons change Index and redraw. Each show and each activation also redraws,
 * so changes made by the opener appear. Ctrl+B and Ctrl+N reach the move handlers through an event
 * filter on the close button. A gradient label stays beneath every other widget and is repainted
 * on each resize.
 */
#include "frmView.h"
#include "Controles.h"
#include "DialogFrame.h"

#include "EntryOps.h"
#include "IconRegistry.h"
#include "KvlListModel.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "LectureImage.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Builds a vertical gradient at least 1×1, so a zero size still gives a valid pixmap.
QPixmap degrade(int width, int height)
{
    QPixmap pm(qMax(1, width), qMax(1, height));
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0xdc, 0xe6, 0xf5));
    g.setColorAt(1, QColor(0xfa, 0xfc, 0xff));
    p.fillRect(pm.rect(), g);
    return pm;
}

} // namespace

frmView::frmView(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmView"));
    setModal(true);

    Degrade = new QLabel(this);
    Degrade->setObjectName(QStringLiteral("Degrade"));
    Degrade->setScaledContents(true);

    btAnnuler = new QPushButton(this);   // first in the tab order
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    btAnnuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    btAnnuler->setToolTip(QStringLiteral("Fermer cette fenetre"));
    btAnnuler->setDefault(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text format shows titles that contain markup characters as written.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setScaledContents(true);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFont(QFont(QStringLiteral("Arial"), 9));
    // The scroll bar stays visible, so the text width does not change from one entry to the next.
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    btFirst = Controles::boutonOutil(this, "btFirst", IconRegistry::Image(QStringLiteral("premier")), QStringLiteral("Premier"));
    btPrec = Controles::boutonOutil(this, "btPrec", IconRegistry::Image(QStringLiteral("precedent")), QStringLiteral("Prescedent (Ctrl+B)"));
    btNext = Controles::boutonOutil(this, "btNext", IconRegistry::Image(QStringLiteral("suivant")), QStringLiteral("Suivant (Ctrl+N)"));
    btLast = Controles::boutonOutil(this, "btLast", IconRegistry::Image(QStringLiteral("dernier")), QStringLiteral("Dernier"));

    Twips::place(Label1, 120, 120, 6975, 375);
    Twips::place(Img, 120, 600, 1440, 1980);
    Twips::place(Text1, 1680, 600, 5415, 3735);
    Twips::place(Line1, 120, 4380, 7080, 120);
    Twips::place(btFirst, 1800, 4560, 855, 375);
    Twips::place(btPrec, 2640, 4560, 855, 375);
    Twips::place(btAnnuler, 3480, 4560, 1575, 375);
    Twips::place(btNext, 5040, 4560, 855, 375);
    Twips::place(btLast, 5880, 4560, 855, 375);
    setFixedSize(Twips::toPixelsX(7320, this), Twips::toPixelsY(5100, this));
    // The gradient label was created first; lowering it puts it behind every widget placed above.
    Degrade->lower();

    connect(btFirst, &QToolButton::clicked, this, &frmView::btFirst_Click);
    connect(btPrec, &QToolButton::clicked, this, &frmView::btPrec_Click);
    connect(btNext, &QToolButton::clicked, this, &frmView::btNext_Click);
    connect(btLast, &QToolButton::clicked, this, &frmView::btLast_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::accept);
    // The shortcuts are caught only while the close button has the keyboard focus.
    btAnnuler->installEventFilter(this);

    // Load
    AppliqueLangue(this);
}

int frmView::compte() const
{
    // With no list the count is 0, so the move handlers cannot step past it.
    return Liste ? Liste->count() : 0;
}

void frmView::Redraw()
{
    if (!Liste) return;
    const EntryOps::VueEntree v = EntryOps::ComposerVue(*Liste, Index, Dossier);
    setWindowTitle(v.caption);
    Label1->setText(v.titre);
    QString texte = v.texte;
    // CR LF pairs become single line breaks before the text goes into the plain text box.
    Text1->setPlainText(texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The picture is read at the box's size in physical pixels (size × device pixel ratio), so it
    // is not blurred on dense screens.
    const QPixmap image = QPixmap::fromImage(LireImage(v.image, Img->size() * Img->devicePixelRatio()));
    if (image.isNull()) Img->clear();   // a file that is not a picture shows nothing either
    else Img->setPixmap(image);
    // versLeDebut enables both "first" and "previous"; versLaFin does the same for "next" and
    // "last".
    btFirst->setEnabled(v.versLeDebut);
    btPrec->setEnabled(v.versLeDebut);
    btNext->setEnabled(v.versLaFin);
    btLast->setEnabled(v.versLaFin);
}

void frmView::btFirst_Click()
{
    Index = 1;
    Redraw();
}

void frmView::btPrec_Click()
{
    // Index stays at 1 on the first entry.
    if (Index > 1) --Index;
    Redraw();
}

void frmView::btNext_Click()
{
    // Index stops at the count: with 5 entries, Index 5 stays 5.
    if (Index < compte()) ++Index;
    Redraw();
}

void frmView::btLast_Click()
{
    // An empty list sets Index to 0.
    Index = compte();
    Redraw();
}

bool frmView::event(QEvent *e)
{
    // The redraw happens before the base class handles the event.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Redraw();
    return QDialog::event(e);
}

bool frmView::eventFilter(QObject *watched, QEvent *event)
{
    // toucheCtrl is consulted only for events on btAnnuler; other objects get 0 and go to the base
    // class.
    const int touche = watched == btAnnuler ? Controles::toucheCtrl(event) : 0;
    if (touche == Qt::Key_B) {
        btPrec_Click();
        return true;
    }
    if (touche == Qt::Key_N) {
        btNext_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The gradient covers the whole window and is rebuilt at the new size.
    Degrade->setGeometry(0, 0, width(), height());
    Degrade->setPixmap(degrade(width(), height()));
}

#include "moc_frmView.cpp"
