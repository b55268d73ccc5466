/*
 * Builds and runs the modal About dialog: a painted banner, the program's picture, a mail icon and
 * two clickable credit labels above an OK button. The constructor creates the widgets and layouts,
 * then calls Form_Load. Form_Load fills the program credit and the translator credit, whose name
 * and address come from the language file, and stores each label's address in m_tag. A left-button
 * release on either label is caught by eventFilter and goes through Label3_Click, Tag and
 * MailtoUrl to open a mailto: URL for that address.
 */
#include "About.h"
#include "BuildInfo.h"
#include "DialogFrame.h"
#include "IconRegistry.h"
#include "IniFile.h"
#include "Questions.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int VersionMajor = 2;
constexpr int VersionMinor = 2;
const QString CrLf = QStringLiteral("\r\n");

QString adresseAuteur()
{
    return QStringLiteral(KVL_AUTHOR_EMAIL);
}

// Looks up a theme icon by name, falls back to a standard style pixmap, and renders it as a square
// of size pixels.
QPixmap themePixmap(const QString &name, QStyle::StandardPixmap fallback, int size)
{
    return IconRegistry::ThemeIcon({name}, fallback).pixmap(size, size);
}

// The banner across the top of the box: the program's name on a soft gradient.
QPixmap banniere(int width, int height)
{
    // The pixmap starts with undefined contents; the gradient fill covers every pixel before the
    // text is drawn.
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(pm.rect(), g);
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text is inset 16 pixels from each side and centred vertically.
    p.drawText(pm.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Korvalo 2"));
    return pm;
}
} // namespace

About::About(QWidget *parent)
    : QDialog(parent, DialogFrameFlags | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("A propos de Korvalo"));

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setPixmap(banniere(420, 56));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(ImageProgramme(64));
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(themePixmap(QStringLiteral("mail-message-new"), QStyle::SP_FileDialogContentsView, 22));
    Image1->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);

    const QString captions[2] = {QStringLiteral("Auteur"), QStringLiteral("Traduction")};
    for (int i = 0; i < 2; ++i) {
        // Both labels share one object name; the index property tells them apart.
        Label3[i] = new QLabel(captions[i], this);
        Label3[i]->setObjectName(QStringLiteral("Label3"));
        Label3[i]->setProperty(kIndexProperty, i);
        Label3[i]->setCursor(Qt::PointingHandCursor);
        Label3[i]->setTextInteractionFlags(Qt::NoTextInteraction);
        Label3[i]->setTextFormat(Qt::PlainText);   // names come from language files
        // Clicks are handled by this dialog's eventFilter, which maps the label back to its index.
        Label3[i]->installEventFilter(this);
    }

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Fermer cette fenetre"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    auto *credits = new QVBoxLayout;
    credits->addWidget(Label3[0]);
    credits->addSpacing(12);
    credits->addWidget(Label3[1]);
    credits->addStretch(1);

    auto *pictures = new QVBoxLayout;
    pictures->addWidget(Picture1);
    pictures->addStretch(1);
    pictures->addWidget(Image1);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(16, 12, 16, 0);
    middle->addLayout(pictures);
    middle->addSpacing(12);
    middle->addLayout(credits, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 12);
    buttons->addStretch(1);
    buttons->addWidget(Command1);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Picture2);
    root->addLayout(middle, 1);
    root->addLayout(buttons);
    // With SetFixedSize the dialog is held at its layout's size hint, so it cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Must come after the widgets are created, since it writes into Label3.
    Form_Load();
}

QPixmap About::ImageProgramme(int size)
{
    return themePixmap(QStringLiteral("media-optical"), QStyle::SP_DriveCDIcon, size);
}

QString About::BuildLine()
{
    // Yields, for example, "Build 2-2-" followed by the build number.
    return QStringLiteral("Build %1-%2-%3").arg(VersionMajor).arg(VersionMinor).arg(QStringLiteral(KVL_BUILD_NUMBER));
}

QString About::CreditProgramme()
{
    // Three lines joined by CRLF: the name, version and author; then, indented four spaces, the
    // Msg(642) caption with the author's address; then the build line, also indented.
    return QStringLiteral("Korvalo v%1.%2 - %3").arg(VersionMajor).arg(VersionMinor).arg(QStringLiteral(KVL_AUTHOR))
        + CrLf + QStringLiteral("    ") + Msg(642) + u' ' + adresseAuteur() + CrLf + QStringLiteral("    ") + BuildLine();
}

void About::Form_Load()
{
    AppliqueLangue(this);

    Label3[0]->setText(CreditProgramme());
    m_tag[0] = adresseAuteur();

    // Without a language file both defaults apply.
    const QString langue = FichierLangue();
    const QString nom = LireIni(langue, QStringLiteral("Traducteur"), QStringLiteral("Nom"), QStringLiteral("--"));
    const QString email = LireIni(langue, QStringLiteral("Traducteur"), QStringLiteral("Email"), adresseAuteur());
    // Appends to the label's current caption, so a second call would repeat the name; in this file
    // only the constructor calls it.
    Label3[1]->setText(Label3[1]->text() + u' ' + nom + CrLf + QStringLiteral("    ") + Msg(642) + u' ' + email);
    // The stored address is the one shown, so a click mails the translator, or the author when the
    // language file names no one.
    m_tag[1] = email;
}

QString About::Tag(int index) const
{
    // Any index other than 0 or 1 gives an empty string.
    return index == 0 || index == 1 ? m_tag[index] : QString();
}

QUrl About::MailtoUrl(const QString &address)
{
    // Everything but the unreserved characters and "@" is escaped, so "?", "&", "#", "%" and
    // blanks in the address stay part of the address.
    const QByteArray encoded = QUrl::toPercentEncoding(address, QByteArrayLiteral("@"));
    // For example, "a b?c@d" becomes "mailto:a%20b%3Fc@d".
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

void About::Label3_Click(int index)
{
    questions().openUrl(MailtoUrl(Tag(index)));
}

bool About::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i)
            if (watched == Label3[i]) {
                Label3_Click(i);
                // The click is consumed here; other events and other watched objects go on to the
                // base filter.
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void About::Afficher(QWidget *parent)
{
    // A new box is built each time and destroyed when exec returns.
    About box(parent);
    box.exec();
}

#include "moc_About.cpp"
