/*
 * Builds the tip window, reads the tips file chosen for the current language, and shows a tip
 * picked at random. The check box is set from the start-up option, and each toggle of the box
 * writes the option back. Afficher keeps a single window in s_instance, a QPointer. The window
 * deletes itself when it closes, which leaves that pointer null.
 */
#include "frmTip.h"
#include "DialogFrame.h"
#include "Environment.h"
#include "Helpers.h"
#include "Controles.h"
#include "IconRegistry.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Paths.h"
#include "TextCodec.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <cmath>

QPointer<frmTip> frmTip::s_instance;

namespace {
const QString OptionAstuces = QStringLiteral("ShowTipsAtStartup");

// The option is stored inverted: "1" alone means the window stays closed at start-up.
bool cocheAuDemarrage()
{
    // A missing option reads as "0", so the box starts checked until the user unchecks it once.
    return LireOption(OptionAstuces, QStringLiteral("0")) != QLatin1String("1");
}
} // namespace

frmTip::frmTip(QWidget *parent)
    : QDialog(parent, DialogFrameFlags | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Astuce du jour"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(IconRegistry::ImageList1(QStringLiteral("apropos")).pixmap(48, 48));
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Label1 = new QLabel(QStringLiteral("Savez-vous..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    // The heading is 1.3 times the label's default size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);

    lblTipText = new QLabel(this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setTextFormat(Qt::PlainText);   // a tip is shown as written, never as markup
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblTipText->setMinimumSize(320, 110);

    auto *tipFrame = new QFrame(this);
    tipFrame->setFrameShape(QFrame::StyledPanel);
    tipFrame->setBackgroundRole(QPalette::Base);
    tipFrame->setAutoFillBackground(true);
    auto *tipLayout = new QGridLayout(tipFrame);
    tipLayout->addWidget(Picture1, 0, 0, 2, 1);
    tipLayout->addWidget(Label1, 0, 1);
    tipLayout->addWidget(lblTipText, 1, 1);
    tipLayout->setColumnStretch(1, 1);
    tipLayout->setRowStretch(1, 1);

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Afficher les astuces au démarrage"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));

    cmdNextTip = Controles::boutonOutil(this, "cmdNextTip", IconRegistry::ImageList1(QStringLiteral("right")),
                                        QStringLiteral("Voir l'astuce suivante"));
    cmdNextTip->setIconSize(QSize(24, 24));
    connect(cmdNextTip, &QToolButton::clicked, this, &frmTip::cmdNextTip_Click);

    cmdOK = Controles::boutonOutil(this, "cmdOK", IconRegistry::ImageList1(QStringLiteral("annuler")),
                                   QStringLiteral("Fermer cette fenêtre"));
    cmdOK->setIconSize(QSize(24, 24));
    connect(cmdOK, &QToolButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(tipFrame, 0, 0, 1, 3);
    grid->addWidget(chkLoadTipsAtStartup, 1, 0);
    grid->addWidget(cmdNextTip, 1, 1);
    grid->addWidget(cmdOK, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);   // follows the tip's length

    // Connected before load sets the box, so that load stores the option as the box shows it.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, &frmTip::chkLoadTipsAtStartup_Click);
    Form_Load();
}

QString frmTip::FichierAstuces()
{
    // A language's own tips stand in its folder beside the French ones (en/astuces.txt).
    return FichierTraduit(AjouteBackslash(Paths::programFolder()) + QStringLiteral("astuces.txt"));
}

bool frmTip::AfficherAuDemarrage()
{
    // Both conditions must hold: with no tips file, the window does not open at start-up, whatever
    // the option says.
    return QFileInfo(FichierAstuces()).isFile() && cocheAuDemarrage();
}

void frmTip::Form_Load()
{
    AppliqueLangue(this);
    // Changing the box's state fires toggled, which writes the option in its stored form; a box
    // already in the loaded state writes nothing.
    chkLoadTipsAtStartup->setChecked(cocheAuDemarrage());
    // When the file is empty or missing, the user is told and the window still opens, with no tip
    // text.
    if (!LoadTips(FichierAstuces()))
        AfficheMessage(Msg(92, {QStringLiteral("astuces.txt")}), 0, QString());
}

bool frmTip::LoadTips(const QString &file)
{
    // An empty path, a folder, or a missing file all give false, and nothing is read.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    QStringList lines;
    TextCodec::readLines(file, &lines);
    // Appended rather than replaced, so a second call adds the second file's lines to the tips
    // already loaded.
    m_tips += lines;
    NextTip();
    return true;
}

void frmTip::NextTip()
{
    const qsizetype count = m_tips.size();
    // For a random value r in [0, 1), this gives 1 to count: with 10 tips and r = 0.37, floor(4.7)
    // = 4, which is shown as m_tips[3]. With no tips, the position is 1, which fails the range
    // test, so the current tip is set to 1 and DisplayCurrentTip shows nothing.
    const double position = std::floor(environment().random() * double(count) + 1.0);
    // A value outside [0, 1) from the random source falls back to the first tip.
    m_currentTip = position >= 1.0 && position <= double(count) ? int(position) : 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (m_tips.isEmpty()) return;
    // m_currentTip counts from 1, hence the minus one.
    lblTipText->setText(m_tips.at(m_currentTip - 1));
}

void frmTip::cmdNextTip_Click()
{
    NextTip();
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    // Checked is stored as "0" and unchecked as "1", the inverted form that cocheAuDemarrage
    // reads.
    EcrireOption(OptionAstuces, chkLoadTipsAtStartup->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

frmTip *frmTip::Afficher(bool modal, QWidget *parent)
{
    if (s_instance && s_instance->isVisible()) {
        // Already open beside the main window: it cannot become modal now.
        if (!modal) {
            s_instance->raise();
            s_instance->activateWindow();
        }
        return s_instance;
    }
    // A hidden instance left over is deleted before a new one is made; when the pointer is already
    // null, this does nothing.
    delete s_instance;
    s_instance = new frmTip(parent);
    // A closed window deletes itself, and s_instance becomes null, so the next call builds a fresh
    // one.
    s_instance->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        s_instance->exec();
        // By the time exec() returns, the dialog has closed and deleted itself, so no pointer to
        // it is returned.
        return nullptr;
    }
    s_instance->show();
    return s_instance;
}

#include "moc_frmTip.cpp"
