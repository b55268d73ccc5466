/*
 * Shows a category's rows for deletion through SupprRowsModel, which reads cell texts from the
 * category's list model and tick states from the EntryDeletion::Liste the dialog owns. Supprimer
 * binds the model to the category's list, sizes the columns, fills the rows and runs the dialog
 * modally. Bulk changes to the ticks or the order go through changerLignes, which resets the model
 * around the change and refreshes the counter. A single tick clicked in the view comes back
 * through cocheChangee instead. "Supprimer" hands the ticked rows to EntryDeletion::Supprimer and
 * empties the list before closing.
 */
#include "frmSuppr.h"
#include "ColonnePretee.h"

#include "Controles.h"
#include "Dependants.h"
#include "DialogFrame.h"
#include "EditingDialogs.h"
#include "EntryCommands.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "Options.h"
#include "Twips.h"
#include "WindowTranslator.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// The dialog's rows as a table: texts read from the category's list, ticks from the row list.
class SupprRowsModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the dialog's list and has no list model until setListe, so
    // rowCount and columnCount stay 0 until then.
    SupprRowsModel(EntryDeletion::Liste &liste, QObject *parent) : QAbstractTableModel(parent), m_liste(liste) {}

    void setListe(KvlListModel *lv)
    {
        // A full reset makes the view query the row count, the column count and the headers again
        // for the new list.
        beginResetModel();
        m_lv = lv;
        endResetModel();
    }
    // Any change to m_liste is wrapped in a full reset because a refill or reorder can move every
    // row, which row-level signals cannot describe.
    template <class F>
    void changer(F &&f)
    {
        beginResetModel();
        f();
        endResetModel();
    }
    std::function<void()> cocheChangee;

    // The row count comes from m_liste, not the list model, so only the rows the dialog lists are
    // shown; the table is flat, so a valid parent has no rows.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_lv ? 0 : m_liste.rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_lv ? 0 : m_lv->columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_lv || !index.isValid()) return QVariant();
        // The display row is mapped to the entry's position in the category's list.
        const int pos = m_liste.position(index.row());
        // A position beyond the list's count gives no data.
        if (pos > m_lv->count()) return QVariant();
        if (role == Qt::DisplayRole) return m_lv->cell(pos, index.column());
        // The tick is shown in the first column only, matching flags and setData.
        if (role == Qt::CheckStateRole && index.column() == 0)
            return m_liste.coche(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0) return false;
        // Only Qt::Checked counts as ticked; any other state unticks the row.
        m_liste.setCoche(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The view's own tick edits bypass changerLignes, so the counter is refreshed here.
        if (cocheChangee) cocheChangee();
        return true;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (!m_lv || o != Qt::Horizontal || role != Qt::DisplayRole || section >= m_lv->columnCount()) return QVariant();
        // The list's columns are 1-based, hence section + 1; Affiche gives the lent column the
        // name it is shown under.
        return ColonnePretee::Affiche(m_lv->column(section + 1).Text);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // Only column 0 can be ticked by the user.
        if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    EntryDeletion::Liste &m_liste;
    // QPointer turns a deleted list model into null, which leaves the table empty.
    QPointer<KvlListModel> m_lv;
};

template <class F>
void frmSuppr::changerLignes(F &&f)
{
    // The counter is refreshed after the reset so it matches the new ticks.
    m_model->changer(std::forward<F>(f));
    AfficheCompteur();
}

// supprimeImage starts as the picture-deletion routine from Routines; the caller may replace it
// before Supprimer.
frmSuppr::frmSuppr(QWidget *parent) : QDialog(parent), supprimeImage(Routines().SupprimerImage)
{
    setWindowFlags(DialogFrameFlags);   // no minimise or maximise button on a dialog
    setObjectName(QStringLiteral("frmSuppr"));
    setWindowTitle(QStringLiteral("Supprimer de multiples entrées"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Selectionnez les entrées que vous souhaitez supprimer."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    btTout = Controles::bouton(this, "btTout", QStringLiteral("Tout"));
    btRien = Controles::bouton(this, "btRien", QStringLiteral("Rien"));
    btInverser = Controles::bouton(this, "btInverser", QStringLiteral("Inverser"));
    btCSel = Controles::bouton(this, "btCSel", QStringLiteral("Cocher sélection"));
    btUSel = Controles::bouton(this, "btUSel", QStringLiteral("Décocher sélection"));

    ListView1 = new QTreeView(this);
    Controles::preparerListe(ListView1, "ListView1");
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->header()->setStretchLastSection(false);
    // The filter lets EditingDialogs::touchesColonnes handle keys pressed in the list.
    ListView1->installEventFilter(this);
    m_model = new SupprRowsModel(m_liste, this);
    m_model->cocheChangee = [this] { AfficheCompteur(); };
    ListView1->setModel(m_model);

    ckDependant = new QCheckBox(QStringLiteral("Prendre en compte la dépendance."), this);
    ckDependant->setObjectName(QStringLiteral("ckDependant"));
    Lcount = new QLabel(QStringLiteral("Lcount"), this);
    Lcount->setObjectName(QStringLiteral("Lcount"));
    btAjouter = new QPushButton(IconRegistry::ImageList1(QStringLiteral("delentree")), QStringLiteral("Supprimer"), this);
    btAjouter->setObjectName(QStringLiteral("btAjouter"));
    btAjouter->setDefault(true);
    Annuler = new QPushButton(IconRegistry::ImageList1(QStringLiteral("annuler")), QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Annuler->setAutoDefault(false);

    auto *outils = new QHBoxLayout;
    for (QPushButton *b : {btTout, btRien, btInverser, btCSel, btUSel}) outils->addWidget(b);
    outils->addStretch();
    auto *bas = new QHBoxLayout;
    bas->addWidget(ckDependant);
    bas->addStretch();
    bas->addWidget(Lcount);
    bas->addSpacing(12);
    bas->addWidget(btAjouter);
    bas->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(outils);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bas);
    resize(640, 420);

    connect(btTout, &QPushButton::clicked, this, [this] { changerLignes([this] { m_liste.tout(); }); });
    connect(btRien, &QPushButton::clicked, this, [this] { changerLignes([this] { m_liste.rien(); }); });
    connect(btInverser, &QPushButton::clicked, this, [this] { changerLignes([this] { m_liste.inverser(); }); });
    // The selected rows are read before the reset, because resetting the model clears the view's
    // selection.
    connect(btCSel, &QPushButton::clicked, this, [this] {
        const std::vector<int> rows = lignesSelectionnees();
        // rows is captured by reference; changerLignes runs the change before returning, while
        // rows still exists.
        changerLignes([&] { m_liste.cocherLignes(rows, true); });
    });
    connect(btUSel, &QPushButton::clicked, this, [this] {
        const std::vector<int> rows = lignesSelectionnees();
        changerLignes([&] { m_liste.cocherLignes(rows, false); });
    });
    connect(ckDependant, &QCheckBox::clicked, this, &frmSuppr::ckDependant_Click);
    connect(btAjouter, &QPushButton::clicked, this, &frmSuppr::btAjouter_Click);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &frmSuppr::ListView1_ColumnClick);

    // Load
    AppliqueLangue(this);
    // The option is stored as "1" or "0"; any other value leaves the box unticked.
    ckDependant->setChecked(LireOption(QStringLiteral("SupprDependant"), 0).trimmed().toInt() == 1);
    Resultat = false;
}

frmSuppr::~frmSuppr() = default;

bool frmSuppr::Supprimer(KvlClass *category)
{
    Categorie = category;
    // A null category, or one without a list model, returns false without showing the dialog.
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv) return false;
    m_model->setListe(lv);
    // The list's columns are 1-based and the view's are 0-based; widths are converted from twips,
    // and negative results are clamped to 0.
    for (int c = 1; c <= lv->columnCount(); ++c)
        ListView1->setColumnWidth(c - 1, qMax(0, Twips::toPixelsX(lv->column(c).Width, ListView1)));
    // A dependent column that names no column counts as none.
    if (Dependants::Colonne(*lv, category->dependantcol()) == 0) ckDependant->setVisible(false);
    // The rows are filled before exec so they are present when the dialog appears.
    RemplitListe();
    exec();
    // Resultat becomes true only in btAjouter_Click.
    return Resultat;
}

void frmSuppr::RemplitListe()
{
    if (!Categorie || !Categorie->MyLV()) return;
    // A hidden box counts as unticked even if the saved option says "1".
    const bool dependance = ckDependant->isChecked() && !ckDependant->isHidden();
    std::vector<int> rows = Dependants::Lignes(*Categorie->MyLV(), Categorie->dependantcol(), dependance);
    changerLignes([&] { m_liste.remplir(std::move(rows)); });
}

void frmSuppr::AfficheCompteur()
{
    Lcount->setText(m_liste.compteur());
}

std::vector<int> frmSuppr::lignesSelectionnees() const
{
    std::vector<int> rows;
    // These are the dialog's row numbers, not positions in the category's list; the list maps them
    // itself.
    for (const QModelIndex &i : ListView1->selectionModel()->selectedRows()) rows.push_back(i.row());
    return rows;
}

void frmSuppr::ckDependant_Click()
{
    // The rows are rebuilt first, then the new choice is saved for the next opening.
    RemplitListe();
    EcrireOption(QStringLiteral("SupprDependant"), ckDependant->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmSuppr::ListView1_ColumnClick(int section)
{
    if (!Categorie || !Categorie->MyLV()) return;
    // clicEntete reorders the dialog's rows by the clicked column; the header shows no sort
    // indicator of its own.
    changerLignes([&] { m_liste.clicEntete(*Categorie->MyLV(), section); });
}

void frmSuppr::btAjouter_Click()
{
    if (Categorie && Categorie->MyLV()) {
        // The rows stay in view while the picture questions are asked, then go with their entries.
        EntryDeletion::Supprimer(*Categorie, m_liste.cochees(), supprimeImage);
        // Emptying the list after the deletion keeps the model from showing rows whose entries are
        // gone.
        changerLignes([this] { m_liste.remplir({}); });
    }
    // This is true even with nothing ticked, or when no category was bound.
    Resultat = true;
    accept();
}

bool frmSuppr::eventFilter(QObject *watched, QEvent *event)
{
    // The row count is passed so the key handling knows the list's extent.
    if (watched == ListView1 && EditingDialogs::touchesColonnes(event, ListView1, this, m_liste.rowCount())) return true;
    return QDialog::eventFilter(watched, event);
}

#include "moc_frmSuppr.cpp"
