#include "frmMsg.h"
#include "Twips.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// Line ends are breaks; long words (a path) wrap anywhere rather than run out of the box.
constexpr int FormatTexte = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere;

QString lignes(QString text)
{
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(u'\n', QChar(QChar::LineSeparator));
    text.replace(u'\r', QChar(QChar::LineSeparator));
    return text;
}

// The size the text takes when wrapped at a width.
QSize mesurer(const QFontMetrics &fm, const QString &text, int width)
{
    return fm.boundingRect(QRect(0, 0, width, 1 << 20), FormatTexte, lignes(text)).size();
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
        p.drawText(contentsRect(), FormatTexte, lignes(text()));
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

void frmMsg::AjusterAuTexte()
{
    const QSize design = Label1->size();
    const QFontMetrics fm = Label1->fontMetrics();
    const QString text = Label1->text();
    if (mesurer(fm, text, design.width()).height() <= design.height()) return;

    // Room on the screen: the box's margins and a title bar stay visible.
    const QRect ecran = screen()->availableGeometry();
    const QSize bords = size() - design + QSize(0, fm.height() * 2);
    const int largeurMax = qMax(design.width(), qMin(design.width() * 2, ecran.width() - bords.width()));
    const int hauteurMax = qMax(design.height(), ecran.height() - bords.height());

    // Wider up to the text's own width, then as tall as it needs.
    const int naturelle = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), FormatTexte & ~Qt::TextWordWrap & ~Qt::TextWrapAnywhere,
                                          lignes(text)).width();
    const int w = qBound(design.width(), naturelle + 1, largeurMax);
    const int h = qBound(design.height(), mesurer(fm, text, w).height(), hauteurMax);
    const int dw = w - design.width(), dh = h - design.height();
    Label1->resize(w, h);
    for (QPushButton *b : {btYes, btNo, btCancel}) b->move(b->x() + dw / 2, b->y() + dh);
    setFixedSize(size() + QSize(dw, dh));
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
    f->AjusterAuTexte();
    f->exec();
    const int r = f->Reponse;
    f->close();
    delete f;
    return r;
}
