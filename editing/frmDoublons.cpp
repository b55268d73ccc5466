/*
 * Finds groups of a category's entries that are equal on the columns the user ticks, shows them as
 * a tree, and deletes the entries the user ticks. Chercher fills the column list from the
 * category's list model, runs a first search on the first column and blocks in exec(). Each search
 * hands the groups from Doublons::Chercher to GroupesModel, which keeps the ticks by entry
 * position. Every model reset loses the view's spanning and expansion, so montrerGroupes and
 * afficherCompteur follow each reset. "Supprimer" passes the ticked positions to EntryDeletion and
 * sets Resultat, which makes ChercherDoublons mark the category to be saved.
 */
#include "frmDoublons.h"

#include "Controles.h"
#include "DialogFrame.h"
#include "EditingDialogs.h"
#include "EntryDeletion.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

// The groups as a tree: one row per group (its number and size, and the values its entries share
// in the compared columns, as the first one holds them), its entries below it, each with its tick.
class GroupesModel : public QAbstractItemModel
{
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Replaces the groups and compared columns together and clears every tick. The tick vector has
    // count + 1 slots, so any position from 0 to count indexes it directly. A null list model
    // leaves no ticks and, through rowCount and columnCount, an empty tree.
    void definir(KvlListModel *lv, std::vector<Doublons::Groupe> groupes, std::vector<int> colonnes)
    {
        beginResetModel();
        m_lv = lv;
        m_groupes = std::move(groupes);
        m_colonnes = std::move(colonnes);
        m_coches.assign(size_t(lv ? lv->count() + 1 : 0), 0);
        m_nbCoches = 0;
        endResetModel();
    }
    // Runs f inside a reset, so the view rereads every row and tick after a change made directly
    // on the ticks.
    template <class F>
    void changer(F &&f)
    {
        beginResetModel();
        f();
        endResetModel();
    }
    // Setting a tick to the state it already has returns early, so m_nbCoches stays the exact
    // number of ticked positions: ticking 7 twice counts 1.
    void cocher(int pos, bool oui)
    {
        char &c = m_coches[size_t(pos)];
        if (bool(c) == oui) return;
        c = oui;
        m_nbCoches += oui ? 1 : -1;
    }
    void rien()
    {
        std::fill(m_coches.begin(), m_coches.end(), 0);
        m_nbCoches = 0;
    }
    int nbCoches() const { return m_nbCoches; }
    const std::vector<Doublons::Groupe> &groupes() const { return m_groupes; }
    // Positions come in group order, then in the order of each group's entries.
    std::vector<int> cochees() const
    {
        std::vector<int> out;
        for (const auto &g : m_groupes)
            for (int p : g)
                if (m_coches[size_t(p)]) out.push_back(p);
        return out;
    }

    // The internal id tells rows apart: 0 for a group row, and the group's row plus 1 for an
    // entry. Any entry of the group at row 3 gets id 4.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (!hasIndex(row, column, parent)) return QModelIndex();
        return createIndex(row, column, quintptr(parent.isValid() ? parent.row() + 1 : 0));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const quintptr id = child.isValid() ? child.internalId() : 0;
        // An entry's parent is the group at row id - 1, in column 0.
        return id == 0 ? QModelIndex() : createIndex(int(id - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!m_lv) return 0;
        if (!parent.isValid()) return int(m_groupes.size());
        // Only column 0 of a group row has children; entries have none.
        return parent.internalId() == 0 && parent.column() == 0 ? int(m_groupes[size_t(parent.row())].size()) : 0;
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_lv ? m_lv->columnCount() : 0; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_lv || !index.isValid()) return QVariant();
        const int col = index.column();
        if (index.internalId() == 0) {
            const Doublons::Groupe &g = m_groupes[size_t(index.row())];
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            // A group row has text only in column 0, which montrerGroupes spans across the row.
            // Its bold font applies in every column.
            if (role != Qt::DisplayRole || col != 0) return QVariant();
            // The row spans the list: the group's number and size, then the values it shares.
            QStringList valeurs;
            // The compared columns are 0-based here, as in the entry rows and in colonnesCochees.
            // For the group at row 1 with 3 entries sharing "Dupont", the text is message 531
            // filled with 2 and 3, a dash, then "Dupont"; several columns' values are joined with
            // " · ".
            for (int c : m_colonnes) valeurs << m_lv->cell(g.front(), c);
            return Msg(531, {QString::number(index.row() + 1), QString::number(g.size())}) + QStringLiteral(" — ")
                   + valeurs.join(QStringLiteral(" · "));
        }
        // The entry's position in the category, looked up through its group.
        const int pos = m_groupes[size_t(index.internalId() - 1)][size_t(index.row())];
        if (role == Qt::DisplayRole) return m_lv->cell(pos, col);
        if (role == Qt::CheckStateRole && col == 0) return m_coches[size_t(pos)] ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only an entry's tick in column 0 can change; group rows and other cells refuse.
        if (role != Qt::CheckStateRole || index.column() != 0 || index.internalId() == 0) return false;
        cocher(m_groupes[size_t(index.internalId() - 1)][size_t(index.row())], value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // Tells the dialog, so the count and the "Supprimer" button follow each tick.
        if (cocheChangee) cocheChangee();
        return true;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (!m_lv || o != Qt::Horizontal || role != Qt::DisplayRole || section >= m_lv->columnCount()) return QVariant();
        // Header sections are 0-based and the list model's columns 1-based, hence section + 1.
        return m_lv->column(section + 1).Text;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.internalId() != 0) f |= Qt::ItemNeverHasChildren;
        if (index.internalId() != 0 && index.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    std::function<void()> cocheChangee;

private:
    // As a QPointer it reads null once the list model is destroyed, and the tree then shows
    // nothing.
    QPointer<KvlListModel> m_lv;
    std::vector<Doublons::Groupe> m_groupes;
    std::vector<int> m_colonnes;
    std::vector<char> m_coches;   // by position
    int m_nbCoches = 0;
};

frmDoublons::frmDoublons(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(DialogFrameFlags | Qt::WindowMaximizeButtonHint);   // a long list may want the whole screen
    setObjectName(QStringLiteral("frmDoublons"));
    setWindowTitle(QStringLiteral("Chercher les doublons"));
    setModal(true);

    Label1 = Controles::etiquette(this, "Label1", QStringLiteral("Colonnes comparées :"));
    lstColonnes = new QListWidget(this);
    lstColonnes->setObjectName(QStringLiteral("lstColonnes"));
    btChercher = Controles::bouton(this, "btChercher", QStringLiteral("Chercher"));
    btChercher->setDefault(true);
    Label2 = Controles::etiquette(this, "Label2",
                                  QStringLiteral("Entrées égales sur ces colonnes, sans tenir compte des majuscules, des "
                                                 "accents, des espaces ni de la ponctuation. Cochez les copies à supprimer."));
    ListView1 = new QTreeView(this);
    Controles::preparerListe(ListView1, "ListView1");
    ListView1->setRootIsDecorated(true);
    ListView1->setUniformRowHeights(true);
    ListView1->header()->setStretchLastSection(false);
    m_model = new GroupesModel(this);
    m_model->cocheChangee = [this] { afficherCompteur(); };
    ListView1->setModel(m_model);
    btCopies = Controles::bouton(this, "btCopies", QStringLiteral("Cocher les copies"));
    btRien = Controles::bouton(this, "btRien", QStringLiteral("Rien"));
    Lcount = new QLabel(this);
    Lcount->setObjectName(QStringLiteral("Lcount"));
    btSupprimer = new QPushButton(IconRegistry::ImageList1(QStringLiteral("delentree")), QStringLiteral("Supprimer"), this);
    btSupprimer->setObjectName(QStringLiteral("btSupprimer"));
    // With autoDefault off here and on "Fermer", Enter reaches the default "Chercher" even when
    // either of them has focus.
    btSupprimer->setAutoDefault(false);
    Annuler = new QPushButton(IconRegistry::ImageList1(QStringLiteral("annuler")), QStringLiteral("Fermer"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Annuler->setAutoDefault(false);

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(Label1);
    gauche->addWidget(lstColonnes, 1);
    gauche->addWidget(btChercher);
    auto *droite = new QVBoxLayout;
    droite->addWidget(Label2);
    droite->addWidget(ListView1, 1);
    auto *haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addLayout(droite, 4);
    auto *bas = new QHBoxLayout;
    bas->addWidget(btCopies);
    bas->addWidget(btRien);
    bas->addStretch();
    bas->addWidget(Lcount);
    bas->addSpacing(12);
    bas->addWidget(btSupprimer);
    bas->addWidget(Annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addLayout(bas);
    resize(820, 480);

    connect(btChercher, &QPushButton::clicked, this, &frmDoublons::lancerRecherche);
    connect(btCopies, &QPushButton::clicked, this, [this] {
        // Ticks the positions Doublons::Copies gives on top of the ticks already set; those stay
        // ticked.
        m_model->changer([this] {
            for (int p : Doublons::Copies(m_model->groupes())) m_model->cocher(p, true);
        });
        // The reset dropped spanning and expansion, and the setData callback is not on this path,
        // so both are redone here.
        montrerGroupes();
        afficherCompteur();
    });
    connect(btRien, &QPushButton::clicked, this, [this] {
        m_model->changer([this] { m_model->rien(); });
        montrerGroupes();
        afficherCompteur();
    });
    connect(btSupprimer, &QPushButton::clicked, this, &frmDoublons::btSupprimer_Click);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);

    AppliqueLangue(this);
}

frmDoublons::~frmDoublons() = default;

bool frmDoublons::Chercher(KvlClass *category)
{
    Categorie = category;
    KvlListModel *lv = category ? category->MyLV() : nullptr;
    if (!lv) return false;
    // Column c of the list model becomes row c - 1, the index colonnesCochees returns. Only the
    // first column starts ticked.
    for (int c = 1; c <= lv->columnCount(); ++c) {
        auto *item = new QListWidgetItem(lv->column(c).Text, lstColonnes);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c == 1 ? Qt::Checked : Qt::Unchecked);
    }
    // The model gets the list model before the widths are set, since the view has no columns to
    // size until columnCount can read it.
    m_model->definir(lv, {}, {});
    // Widths are copied from the list's columns and converted from twips; a negative result
    // becomes 0.
    for (int c = 1; c <= lv->columnCount(); ++c)
        ListView1->setColumnWidth(c - 1, qMax(0, Twips::toPixelsX(lv->column(c).Width, ListView1)));
    lancerRecherche();
    // Blocks until "Supprimer" accepts or the window is closed; in this class only "Supprimer"
    // sets Resultat.
    exec();
    return Resultat;
}

std::vector<int> frmDoublons::colonnesCochees() const
{
    std::vector<int> out;
    for (int i = 0; i < lstColonnes->count(); ++i)
        if (lstColonnes->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

void frmDoublons::lancerRecherche()
{
    if (!Categorie || !Categorie->MyLV()) return;
    const std::vector<int> colonnes = colonnesCochees();
    // With no column ticked, the previous groups stay on screen.
    if (colonnes.empty()) {
        AfficheMessage(Msg(533), 0, QString());
        return;
    }
    m_model->definir(Categorie->MyLV(), Doublons::Chercher(*Categorie->MyLV(), colonnes), colonnes);
    montrerGroupes();
    afficherCompteur();
}

const std::vector<Doublons::Groupe> &frmDoublons::groupes() const
{
    return m_model->groupes();
}

std::vector<int> frmDoublons::cochees() const
{
    return m_model->cochees();
}

void frmDoublons::montrerGroupes()
{
    // The view forgets both at every reset of the rows.
    for (int g = 0; g < int(m_model->groupes().size()); ++g) ListView1->setFirstColumnSpanned(g, QModelIndex(), true);
    // A long result opens folded: unfolding every group would cost more than it shows.
    const int montres = qMin(int(m_model->groupes().size()), 500);
    for (int g = 0; g < montres; ++g) ListView1->expand(m_model->index(g, 0));
}

void frmDoublons::afficherCompteur()
{
    const size_t n = m_model->groupes().size();
    // Shows message 530 when there are no groups, otherwise 532 with the group count and the tick
    // count.
    Lcount->setText(n == 0 ? Msg(530) : Msg(532, {QString::number(n), QString::number(m_model->nbCoches())}));
    // "Supprimer" needs at least one tick, and "Cocher les copies" needs at least one group.
    btSupprimer->setEnabled(m_model->nbCoches() > 0);
    btCopies->setEnabled(n > 0);
}

void frmDoublons::btSupprimer_Click()
{
    if (!Categorie || !Categorie->MyLV() || m_model->nbCoches() == 0) return;
    const std::vector<int> positions = m_model->cochees();
    // The rows stay in view while the picture questions are asked, then go with their entries.
    EntryDeletion::Supprimer(*Categorie, positions, Routines().SupprimerImage);
    // The held positions no longer match the category once entries are gone, so the model is
    // emptied before the window closes.
    m_model->definir(nullptr, {}, {});
    Resultat = true;
    accept();
}

void ChercherDoublons(KvlClass *category)
{
    if (!category || !category->MyLV()) return;
    frmDoublons dialog(MDIForm1::instance());
    // Only a dialog that deleted entries marks the category to be saved; closing without deleting
    // leaves that flag untouched.
    if (dialog.Chercher(category)) category->setIlFautSauver(true);
}

#include "moc_frmDoublons.cpp"
