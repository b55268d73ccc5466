/*
 * Builds the widgets that the dialogs share and gives each one an object name from the `name`
 * argument. The picture buttons use the ImageList1 pictures from IconRegistry, and the column list
 * is filled from a KvlListModel. The remaining helpers read a Ctrl key press, read a combo box's
 * choice and size a dialog to its wrapped labels.
 */
#include "Controles.h"
#include "ColonnePretee.h"

#include "IconRegistry.h"
#include "KvlListModel.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace Controles {

// A QComboBox is not editable unless setEditable is called, so the user can only pick from the
// listed items.
QComboBox *liste(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

int toucheCtrl(const QEvent *event)
{
    // Any event other than a key press gives 0, so the caller can pass every event it receives.
    if (event->type() != QEvent::KeyPress) return 0;
    const auto *k = static_cast<const QKeyEvent *>(event);
    // The modifiers must be exactly Ctrl: Ctrl+S gives Qt::Key_S, while Ctrl+Shift+S gives 0.
    return k->modifiers() == Qt::ControlModifier ? k->key() : 0;
}

QLabel *etiquette(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text keeps a text such as "<b>" from being read as rich text.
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
    // Inside a QDialog, push buttons are auto-default unless told otherwise, so Enter would press
    // whichever one has focus.
    b->setAutoDefault(false);
    return b;
}

QPushButton *boutonImage(QWidget *parent, const char *name, const QString &picture, const QString &toolTip, int taille)
{
    // Built through bouton so that it gets the same object name and auto-default setting, with no
    // text beside the picture.
    QPushButton *b = bouton(parent, name, QString());
    b->setIcon(IconRegistry::ImageList1(picture));
    // A taille of 0 or less keeps the style's own icon size.
    if (taille > 0) b->setIconSize(QSize(taille, taille));
    b->setToolTip(toolTip);
    return b;
}

QToolButton *boutonOutil(QWidget *parent, const char *name, const QIcon &picture, const QString &toolTip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(picture);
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

QPushButton *boutonAnnuler(QWidget *dialog, const QString &toolTip)
{
    QPushButton *b = boutonImage(dialog, "btAnnuler", QStringLiteral("annuler"), toolTip);
    // When the widget is not a QDialog, nothing is connected and the caller must handle the click
    // itself.
    if (auto *d = qobject_cast<QDialog *>(dialog)) QObject::connect(b, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}

void remplirColonnes(QComboBox *combo, const KvlListModel &lv)
{
    combo->clear();
    // The loop passes 1 to columnCount() inclusive: with 3 columns, lv.column receives 1, 2 and 3.
    for (int c = 1; c <= lv.columnCount(); ++c) combo->addItem(ColonnePretee::Affiche(lv.column(c).Text));
    // Index -1 leaves the list showing nothing, so texteChoisi returns null until the user picks.
    combo->setCurrentIndex(-1);
}

QString texteChoisi(const QComboBox *combo)
{
    // A null QString, rather than an empty one, lets callers use isNull() to tell "nothing chosen"
    // apart from an item with empty text.
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

void dimensionner(QWidget *dialog, int width)
{
    // A top-level window sizes itself from its size hint, which ignores the height that wrapped
    // labels need at a given width: ask the layout for it.
    const int height = dialog->layout() ? dialog->layout()->totalHeightForWidth(width) : -1;
    // totalHeightForWidth gives -1 when the layout has no height-for-width items, and then the
    // size hint's height is used.
    dialog->resize(width, height > 0 ? height : dialog->sizeHint().height());
}

} // namespace Controles
