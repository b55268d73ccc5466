/*
 * Shows the StatPrets loan report for Categorie as fixed-width plain text. The report is built in
 * showEvent, on the first showing that has a category, and m_rempli prevents it from being built
 * twice. Categorie must therefore be set before the window is shown. A null Categorie leaves the
 * box empty and does not set m_rempli.
 */
#include "frmStat.h"
#include "DialogFrame.h"

#include "Environment.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "StatPrets.h"
#include "WindowTranslator.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmStat::frmStat(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmStat"));
    setWindowTitle(QStringLiteral("Statistiques"));
    setModal(true);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = new QPlainTextEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont police(QStringLiteral("Courier New"), 9);
    police.setStyleHint(QFont::Monospace);
    // When Courier New is not installed, the system's fixed-width font is used instead. The size
    // is forced back to 9 points because that font brings its own size.
    if (!QFontDatabase::hasFamily(police.family())) police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    police.setPointSize(9);
    Text1->setFont(police);
    Command1 = new QPushButton(Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    Command1->setDefault(true);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Command1);
    auto *cadre = new QVBoxLayout(Frame1);
    cadre->addWidget(Text1, 1);
    cadre->addLayout(bas);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    // The starting size is in pixels, and the text box takes all the space the button leaves.
    resize(480, 420);

    // Esc already closes a dialog; the button is also its cancel button.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmStat::CmpDate(const QString &date)
{
    // This only forwards to StatPrets, keeping the window's static name available to callers.
    return StatPrets::CmpDate(date);
}

void frmStat::showEvent(QShowEvent *event)
{
    if (!m_rempli && Categorie) {
        m_rempli = true;
        // The language file reaches the window's texts, not the report: it is applied first.
        AppliqueLangue(this);
        // The report is dated with the environment's current date. Its CRLF line ends are reduced
        // to plain line feeds before display.
        Text1->setPlainText(StatPrets::Rapport(*Categorie, environment().now().date()).replace(QStringLiteral("\r\n"),
                                                                                                 QStringLiteral("\n")));
    }
    QDialog::showEvent(event);
}

#include "moc_frmStat.cpp"
