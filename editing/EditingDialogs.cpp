#include "EditingDialogs.h"

#include "ColumnOps.h"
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

QComboBox *liste(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

void traduireAvecSeparateur(QDialog *dialog, QLineEdit *separateur, const QString &option)
{
    AppliqueLangue(dialog);
    separateur->setText(LireOption(option, ColumnOps::separateurParDefaut()));
}

int toucheCtrl(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return 0;
    const auto *k = static_cast<const QKeyEvent *>(event);
    return k->modifiers() == Qt::ControlModifier ? k->key() : 0;
}

bool touchesColonnes(const QEvent *event, QTreeView *list, QWidget *form, int rows)
{
    const int touche = toucheCtrl(event);
    if (touche == Qt::Key_R) {
        AjustColListView(list, form);
        return true;
    }
    if (touche != Qt::Key_D) return false;
    QHeaderView *h = list->header();
    std::vector<double> largeurs;
    for (int c = 0; c < h->count(); ++c) largeurs.push_back(Twips::fromPixelsX(h->sectionSize(c), list));
    if (LargeursProportionnelles(largeurs, Twips::fromPixelsX(list->width(), list), rows))
        for (int c = 0; c < int(largeurs.size()); ++c) h->resizeSection(c, Twips::toPixelsX(largeurs[size_t(c)], list));
    return true;
}

QLabel *etiquette(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLineEdit *champ(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton *bouton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QPushButton *boutonImage(QWidget *parent, const char *name, const QString &picture, const QString &toolTip)
{
    QPushButton *b = bouton(parent, name, QString());
    b->setIcon(IconRegistry::ImageList1(picture));
    b->setToolTip(toolTip);
    return b;
}

void preparerListe(QTreeView *list, const char *name)
{
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QLineEdit *champSeparateur(QWidget *parent)
{
    QLineEdit *e = champ(parent, "Separateur");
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

QPushButton *boutonAnnuler(QWidget *dialog, const QString &toolTip)
{
    QPushButton *b = boutonImage(dialog, "btAnnuler", QStringLiteral("annuler"), toolTip);
    if (auto *d = qobject_cast<QDialog *>(dialog)) QObject::connect(b, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}

void remplirColonnes(QComboBox *combo, const KvlListModel &lv)
{
    combo->clear();
    for (int c = 1; c <= lv.columnCount(); ++c) combo->addItem(lv.column(c).Text);
    combo->setCurrentIndex(-1);
}

QString texteChoisi(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

void dimensionner(QWidget *dialog, int width)
{
    // A top-level window sizes itself from its size hint, which ignores the height that wrapped
    // labels need at a given width: ask the layout for it.
    const int height = dialog->layout() ? dialog->layout()->totalHeightForWidth(width) : -1;
    dialog->resize(width, height > 0 ? height : dialog->sizeHint().height());
}

std::function<void(int)> demarrerProgression(QProgressBar *pb, int entries)
{
    pb->setRange(0, entries + 1);
    pb->setValue(0);
    pb->setVisible(true);
    // The pass does not go back to the event loop; the bar repaints itself as its value moves.
    return [pb](int done) { pb->setValue(done); };
}

} // namespace EditingDialogs
