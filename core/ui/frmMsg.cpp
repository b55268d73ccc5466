/*
 * Shows the program's own modal message box and reports which button closed it. Afficher creates a
 * box, sets its text and title, then calls PrepareKind and AjusterAuTexte in that order, runs it
 * modally, reads Reponse and deletes it. Each button's slot copies its code into Reponse before
 * closing. The local disposer function does all text wrapping, and the same pass measures the text
 * in AjusterAuTexte, paints it in EtiquetteMessage and lists its lines in LignesAffichees, so the
 * three always agree.
 */
#include "frmMsg.h"
#include "Twips.h"
#include "MessageBoxes.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <cmath>

namespace {

// Lines wrap at spaces; only a token wider than the box (a path) is broken where it must be.
// One layout serves the measure and the painting, so the box is as tall as the text it draws.
QSize disposer(const QString &text, const QFont &font, int width, QPainter *p = nullptr, QPointF origin = {},
               QStringList *lignes = nullptr)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString t = text;
    // Windows line ends are turned into one newline before lone carriage returns are, so "a\r\nb"
    // gives two paragraphs and not an extra empty one between them.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    qreal y = 0, large = 0;
    for (const QString &paragraph : t.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Passing 1 << 20 as the width, as AjusterAuTexte does, lets a paragraph break only at
            // its newlines, so the width returned is the longest paragraph's.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            large = qMax(large, line.naturalTextWidth());
            if (lignes) lignes->append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // Painting happens only after endLayout, offset by origin, so the lines land where the
        // measuring pass placed them.
        if (p) layout.draw(p, origin);
    }
    // Rounding up keeps a fractional last line from being clipped by a box one pixel too short.
    return QSize(int(std::ceil(large)), int(std::ceil(y)));
}

// The message label: plain text drawn with the same wrapping that sized the box.
class EtiquetteMessage : public QLabel
{
public:
    explicit EtiquetteMessage(QWidget *parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        const QRect r = contentsRect();
        // The label's inner width is used here and in LignesAffichees, so painted and listed lines
        // break at the same places.
        disposer(text(), font(), r.width(), &p, r.topLeft());
    }
};

} // namespace

frmMsg::frmMsg(QWidget *parent)
    : TwoStepDialog(parent, "frmMsg")
{
    Label1 = new EtiquetteMessage(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btYes = addButton("btYes", QStringLiteral("Oui"));
    btNo = addButton("btNo", QStringLiteral("Non"));
    btCancel = addButton("btCancel", QStringLiteral("Annuler"));

    // Positions and sizes are in twips as left, top, width, height and are converted to pixels for
    // this widget.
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
    // This must run before AjusterAuTexte, which shifts buttons from wherever they stand. The
    // default case keeps all three buttons at their design places.
    switch (kind) {
    case 0:
        // A message, not a question: it is acknowledged.
        btYes->setText(QStringLiteral("OK"));
        btCancel->hide();
        btNo->hide();
        Twips::moveLeft(btYes, 1800);
        CodeOui = 1;
        break;
    case 1:
        btYes->setText(QStringLiteral("OK"));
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

void frmMsg::AjusterAuTexte()
{
    const QSize design = Label1->size();
    const QFont police = Label1->font();
    const QString text = Label1->text();
    // A text that already fits the label returns here, leaving the designed size untouched.
    if (disposer(text, police, design.width()).height() <= design.height()) return;

    // Room on the screen: the box's margins and a title bar stay visible.
    const QRect ecran = screen()->availableGeometry();
    // bords is the space the box has around the label, plus two font lines kept free for the title
    // bar.
    const QSize bords = size() - design + QSize(0, QFontMetrics(police).height() * 2);
    // The label may at most double its design width, and it never shrinks below it. For example, a
    // 300 px label with 1000 px of room allows 600 px.
    const int largeurMax = qMax(design.width(), qMin(design.width() * 2, ecran.width() - bords.width()));
    const int hauteurMax = qMax(design.height(), ecran.height() - bords.height());

    // Wider up to the text's own width, then as tall as it needs.
    const int naturelle = disposer(text, police, 1 << 20).width();
    const int w = qBound(design.width(), naturelle + 1, largeurMax);
    // The height is measured at the width just chosen and clamped to the screen room, so a very
    // long text is cut rather than run off screen.
    const int h = qBound(design.height(), disposer(text, police, w).height(), hauteurMax);
    const int dw = w - design.width(), dh = h - design.height();
    Label1->resize(w, h);
    // Each button moves by half the extra width and by the full extra height. With dw = 100, x
    // grows by 50, which keeps it centred and at the bottom.
    for (QPushButton *b : {btYes, btNo, btCancel}) b->move(b->x() + dw / 2, b->y() + dh);
    setFixedSize(size() + QSize(dw, dh));
}

QStringList frmMsg::LignesAffichees() const
{
    QStringList lignes;
    disposer(Label1->text(), Label1->font(), Label1->contentsRect().width(), nullptr, {}, &lignes);
    return lignes;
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
    // When the kind hides the cancel button, Escape does nothing and the box stays open.
    if (btCancel->isVisibleTo(this)) btCancel->click();
}

int frmMsg::Afficher(const QString &text, int kind, const QString &title, QWidget *parent)
{
    auto *f = new frmMsg(parent);
    f->Label1->setText(text);
    f->setWindowTitle(title.isEmpty() ? NomProgramme() : title);
    f->PrepareKind(kind);
    f->AjusterAuTexte();
    f->exec();
    // Reponse is read before the box is deleted and still holds 2 if no button was pressed.
    const int r = f->Reponse;
    f->close();
    delete f;
    return r;
}

#include "moc_frmMsg.cpp"
