/*
 * Builds the shared parts of the column-tool dialogs and handles their list keys. preparer names
 * the dialog, makes it modal and returns its frame. barre creates a hidden bar, and
 * demarrerProgression later shows it and returns the setter a pass calls.
 */
#include "EditingDialogs.h"

#include "ColumnOps.h"
#include "Controles.h"
#include "EntryCommands.h"
#include "EntryDeletion.h"
#include "IconRegistry.h"
#include "KvlListModel.h"
#include "LargeursColonnes.h"
#include "Options.h"
#include "Twips.h"
#include "WindowTranslator.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace EditingDialogs {

QGroupBox *preparer(QDialog *dialog, const char *name, const QString &caption, const QString &frameTitle)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setModal(true);
    auto *frame = new QGroupBox(frameTitle, dialog);
    frame->setObjectName(QStringLiteral("Frame1"));
    return frame;
}

void traduireAvecSeparateur(QDialog *dialog, QLineEdit *separateur, const QString &option)
{
    // The language file is applied first, so the stored separator written after it is the one that
    // remains in the box.
    AppliqueLangue(dialog);
    separateur->setText(LireOption(option, ColumnOps::separateurParDefaut()));
}

bool touchesColonnes(const QEvent *event, QAbstractItemView *list, QWidget *form, int rows)
{
    const int touche = Controles::toucheCtrl(event);
    if (touche == Qt::Key_R) {
        AjustColListView(list, form);
        return true;
    }
    if (touche != Qt::Key_D) return false;
    QHeaderView *h = EnteteListe(list);
    // Without a header, Ctrl+D is still reported as handled, so the caller does not pass it on.
    if (!h) return true;
    std::vector<double> largeurs;
    // Widths go to twips because LargeursProportionnelles works in them. They are converted back
    // to pixels only when it reports a change.
    for (int c = 0; c < h->count(); ++c) largeurs.push_back(Twips::fromPixelsX(h->sectionSize(c), list));
    if (LargeursProportionnelles(largeurs, Twips::fromPixelsX(list->width(), list), rows))
        for (int c = 0; c < int(largeurs.size()); ++c) h->resizeSection(c, Twips::toPixelsX(largeurs[size_t(c)], list));
    return true;
}

QLineEdit *champSeparateur(QWidget *parent)
{
    QLineEdit *e = Controles::champ(parent, "Separateur");
    e->setText(ColumnOps::separateurParDefaut());
    return e;
}

QProgressBar *barre(QWidget *dialog)
{
    auto *pb = new QProgressBar(dialog);
    pb->setObjectName(QStringLiteral("PB"));
    pb->setTextVisible(false);
    pb->setVisible(false);
    return pb;
}

std::function<void(int)> demarrerProgression(QProgressBar *pb, int entries)
{
    // The range ends at entries + 1, so the bar is not full until the callback is given that last
    // value.
    pb->setRange(0, entries + 1);
    pb->setValue(0);
    pb->setVisible(true);
    // The pass does not go back to the event loop; the bar repaints itself as its value moves.
    return [pb](int done) { pb->setValue(done); };
}

} // namespace EditingDialogs
