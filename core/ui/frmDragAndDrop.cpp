/*
 * Builds the column-mapping dialog and runs it through Demander: AjouteLignes fills one row per
 * entry of LignesMappage, the modal wait lets the toolbar swap the selected row's source label
 * with the row LigneEchange picks, and the confirmed order of source labels becomes the mapping
 * through MappageColonnes and RespecterColonnePretee. The list's rows and m_fixes grow together,
 * so row n of the list is entry n-1 of m_fixes.
 */
#include "frmDragAndDrop.h"

#include "IconRegistry.h"
#include "WindowTranslator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

frmDragAndDrop::frmDragAndDrop(QWidget *parent) : TwoStepDialog(parent, "frmDragAndDrop")
{
    setWindowTitle(QStringLiteral("Drag And Drop"));

    Label1 = addLabel("Label1");
    Label1->setText(QStringLiteral("Reordonnez les colonnes pour que le contenu de la catégorie de départ ce "
                                   "retrouve à la bonne place dans la catégorie de destination."));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Départ"), QStringLiteral("Arrivée")});
    ListView1->setRootIsDecorated(false);
    ListView1->setIndentation(0);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setDefaultSectionSize(170);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setOrientation(Qt::Vertical);
    // Each button keeps its key in the "Key" property and passes it to Toolbar1_ButtonClick; every
    // call here passes a string literal, so the captured pointer stays valid for the dialog's
    // life.
    const auto button = [this](const char *key, const QString &tip, const QIcon &icon) {
        QAction *a = Toolbar1->addAction(icon, QString());
        a->setToolTip(tip);
        a->setProperty("Key", QLatin1String(key));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(QLatin1String(key)); });
    };
    button("up", QStringLiteral("Deplacer la colonne vers le haut"), IconRegistry::ImageList1(QStringLiteral("up")));
    button("down", QStringLiteral("Deplacer la colonne vers le bas"), IconRegistry::ImageList1(QStringLiteral("down")));

    btOK = addButton("btOK", QStringLiteral("Valider"));
    btOK->setIcon(IconRegistry::ImageList1(QStringLiteral("ok")));
    btOK->setDefault(true);
    btAnnuler = addButton("btAnnuler", QStringLiteral("Annuler"));
    btAnnuler->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));

    auto *middle = new QHBoxLayout;
    middle->addWidget(ListView1, 1);
    middle->addWidget(Toolbar1, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btAnnuler);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addLayout(middle, 1);
    all->addLayout(buttons);
    resize(440, 340);

    connect(btOK, &QPushButton::clicked, this, &frmDragAndDrop::btOK_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frmDragAndDrop::btAnnuler_Click);
    // Translated last, once every control exists with its object name and built-in text, so the
    // walk finds them all.
    AppliqueLangue(this);
}

void frmDragAndDrop::AjouteLignes(const QList<LigneMappage> &rows)
{
    for (const LigneMappage &r : rows) {
        auto *item = new QTreeWidgetItem(ListView1, {r.depart, r.arrivee});
        // The lent column's row cannot be chosen: its source never changes.
        if (r.fixe) item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        // m_fixes is indexed from 0 in step with the list's items; a second call appends after the
        // rows already there.
        m_fixes.append(r.fixe);
    }
}

QStringList frmDragAndDrop::Departs() const
{
    QStringList out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) out.append(ListView1->topLevelItem(i)->text(0));
    return out;
}

// Returns the 1-based number of the first selected row, or 0 when none is selected; echange and
// LigneEchange take this numbering.
int frmDragAndDrop::ligneSelectionnee() const
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected()) return i + 1;
    return 0;
}

// Only the source column's text moves; the destination column stays. The selection follows the
// moved label and the current item changes without touching the selection, so a second click moves
// the same label again.
void frmDragAndDrop::echange(int row, int other)
{
    QTreeWidgetItem *a = ListView1->topLevelItem(row - 1);
    QTreeWidgetItem *b = ListView1->topLevelItem(other - 1);
    const QString t = a->text(0);
    a->setText(0, b->text(0));
    b->setText(0, t);
    a->setSelected(false);
    b->setSelected(true);
    ListView1->setCurrentItem(b, 0, QItemSelectionModel::NoUpdate);
}

void frmDragAndDrop::Toolbar1_ButtonClick(const QString &key)
{
    const int i = ligneSelectionnee();
    // A result of 0 means no swap is made.
    if (const int other = LigneEchange(m_fixes, i, key == QLatin1String("up"))) echange(i, other);
}

void frmDragAndDrop::btOK_Click()
{
    OK = true;
    close();
}

void frmDragAndDrop::btAnnuler_Click()
{
    close();
}

// Escape goes through the Annuler button, so it takes the same two-step close as a click.
void frmDragAndDrop::reject()
{
    btAnnuler->click();
}

std::optional<QList<int>> frmDragAndDrop::Demander(const QStringList &sources, const QStringList &destinations,
                                                   const QString &caption, QWidget *parent)
{
    auto dlg = std::make_unique<frmDragAndDrop>(parent);
    dlg->AjouteLignes(LignesMappage(sources, destinations));
    if (!caption.isEmpty()) dlg->setWindowTitle(caption);
    // exec returns once the first close hides the dialog; its rows stay readable until dlg is
    // destroyed on return.
    dlg->exec();
    if (!dlg->OK) return std::nullopt;
    // The mapping is read from the order of the "Départ" labels left by the user's moves.
    QList<int> mappage = MappageColonnes(dlg->Departs(), int(destinations.size()));
    RespecterColonnePretee(mappage, sources, destinations);
    return mappage;
}

#include "moc_frmDragAndDrop.cpp"
