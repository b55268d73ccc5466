/*
 * Dialog helpers of the folder scan: a message, yes/no and yes/no/cancel questions, a text entry,
 * picture buttons, twip conversion and the common page layout. Every box takes its window title
 * from Titre and its button labels from TexteViz, with French text when none is found. Page builds
 * the whole layout on the dialog it is given, so a page only supplies its content layout and its
 * buttons.
 */
#include "Cadre.h"
#include "TexteViz.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace Cadre {

namespace {
QString title() { return QLatin1String(Titre); }
} // namespace

void Message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("VizurerirMessage"));
    box.exec();
}

namespace {
int question(QWidget *parent, const QString &text, bool annuler)
{
    // The Cancel button is added only for the three-way question.
    QMessageBox box(QMessageBox::Question, title(), text,
                    QMessageBox::Yes | QMessageBox::No | (annuler ? QMessageBox::Cancel : QMessageBox::NoButton), parent);
    box.setObjectName(QStringLiteral("VizurerirQuestion"));
    box.button(QMessageBox::Yes)->setText(TexteViz("Bouton.Oui", QStringLiteral("Oui")));
    box.button(QMessageBox::No)->setText(TexteViz("Bouton.Non", QStringLiteral("Non")));
    if (annuler) box.button(QMessageBox::Cancel)->setText(TexteViz("Bouton.Annuler", QStringLiteral("Annuler")));
    // Escape gives Cancel when there is one, else No, so leaving the box never counts as Yes.
    box.setEscapeButton(annuler ? QMessageBox::Cancel : QMessageBox::No);
    return box.exec();
}
} // namespace

bool OuiNon(QWidget *parent, const QString &text)
{
    return question(parent, text, false) == QMessageBox::Yes;
}

Reponse OuiNonAnnuler(QWidget *parent, const QString &text)
{
    switch (question(parent, text, true)) {
    case QMessageBox::Yes: return Oui;
    case QMessageBox::No: return Non;
    // Cancel, and any other result of the box, count as Annuler.
    default: return Annuler;
    }
}

// ok must not be null: it is written on every call, and the text is returned even after a cancel,
// so callers must check it.
QString Saisir(QWidget *parent, const QString &prompt, const QString &proposed, bool *ok)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("VizurerirSaisie"));
    box.setWindowTitle(title());
    box.setLabelText(prompt);
    box.setTextValue(proposed);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(TexteViz("Bouton.Annuler", QStringLiteral("Annuler")));
    *ok = box.exec() == QDialog::Accepted;
    return box.textValue();
}

// parent must not be null, since its style supplies the icon.
QPushButton *BoutonImage(QWidget *parent, const char *name, QStyle::StandardPixmap picture, const QString &toolTip)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(44, 34);
    if (!toolTip.isEmpty()) b->setToolTip(toolTip);
    // Without a tooltip the object name becomes the accessible name.
    b->setAccessibleName(toolTip.isEmpty() ? QLatin1String(name) : toolTip);
    return b;
}

// At 1440 twips per logical inch: with 96 dpi, 1440 twips give 96 pixels and 720 give 48, the
// division truncating; a null widget counts as 96 dpi.
int Twips(const QWidget *w, int twips)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return twips * dpi / 1440;
}

QLabel *Credit(QWidget *parent)
{
    // VIZ_AUTHOR, a macro, fills the %1 of the credit text.
    auto *l = new QLabel(TexteViz("lblCredit_C", QStringLiteral("Analyse de dossiers par %1")).arg(QStringLiteral(VIZ_AUTHOR)), parent);
    l->setObjectName(QStringLiteral("lblCredit"));
    // Disabled so that it shows greyed, as a note rather than a control.
    l->setEnabled(false);
    return l;
}

QWidget *Separateur(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// page must not have a layout yet, since the outer QVBoxLayout is installed on it; the picture
// sits left of content, and the buttons follow the credit and a stretch in the order given.
void Page(QDialog *page, QLayout *content, const QList<QPushButton *> &buttons)
{
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(page->style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    picture->setMinimumWidth(90);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(content, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Credit(page));
    bottom->addStretch(1);
    for (QPushButton *b : buttons) bottom->addWidget(b);

    auto *all = new QVBoxLayout(page);
    // The content row takes the extra height; the separator and button row keep their own.
    all->addLayout(top, 1);
    all->addWidget(Separateur(page));
    all->addLayout(bottom);
}

} // namespace Cadre
