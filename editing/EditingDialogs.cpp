#include "EditingDialogs.h"

#include "IconRegistry.h"
#include "KvlListModel.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace EditingDialogs {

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

QPushButton *boutonAnnuler(QWidget *dialog, const QString &toolTip)
{
    auto *b = new QPushButton(dialog);
    b->setObjectName(QStringLiteral("btAnnuler"));
    b->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));
    b->setToolTip(toolTip);
    b->setAutoDefault(false);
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
