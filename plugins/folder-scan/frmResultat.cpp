/*
 * Shows the rows a folder walk produced and lets the user remove some before adding all of them to
 * the category. LignesResultat keeps the rows as plain string lists behind a flat table model,
 * with the category's titles as headers and each column's content kind as tooltip. frmResultat
 * puts that model in a tree view, hides the lent column, and deletes the selected rows from the
 * button or the Delete key. Saving hands the remaining rows to Remise::AjouterALaCategorie through
 * the category object, held in a QPointer so that one destroyed meanwhile reads as null.
 */
#include "frmResultat.h"
#include "ColonnePretee.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "Reglages.h"
#include "Remise.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QTreeView>
#include <algorithm>

LignesResultat::LignesResultat(const QStringList &titles, const QStringList &kinds, QList<QStringList> rows,
                               QObject *parent)
    : QAbstractTableModel(parent), m_titles(titles), m_kinds(kinds), m_rows(std::move(rows))
{
}

int LignesResultat::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, any valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LignesResultat::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant LignesResultat::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // value() gives an empty cell when a row is shorter than the titles, instead of reading past
    // its end.
    return m_rows.at(index.row()).value(index.column());
}

QVariant LignesResultat::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the titles get no data.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size()) return {};
    if (role == Qt::DisplayRole) return m_titles.at(section);
    if (role == Qt::ToolTipRole) return Reglages::NomContenu(m_kinds.value(section));   // its content kind
    return {};
}

void LignesResultat::supprimer(QList<int> rows)
{
    if (rows.isEmpty()) return;
    // Sorted and unique, the positions match the rows in one ascending walk: {5, 2, 5} becomes {2,
    // 5}, and rows 2 and 5 are skipped as i reaches them.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // One pass keeps the others in order, however many go.
    beginResetModel();
    QList<QStringList> kept;
    kept.reserve(m_rows.size() - rows.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (next < rows.size() && rows.at(next) == i) {
            ++next;
            continue;
        }
        // Rows are moved out of m_rows, which is replaced right after.
        kept.append(std::move(m_rows[i]));
    }
    m_rows = std::move(kept);
    endResetModel();
}

frmResultat::frmResultat(QObject *aKvl, const QStringList &titles, const QStringList &kinds, QList<QStringList> rows,
                         QWidget *parent)
    : QDialog(parent), m_kvl(aKvl)
{
    setObjectName(QStringLiteral("frmResultat"));
    setWindowTitle(TexteViz("frmResultat.Caption", QStringLiteral("Resultats de l'analyse de dossiers")));
    m_model = new LignesResultat(titles, kinds, std::move(rows), this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    // Several whole rows can be selected; the delete button and the Delete key act on all of them.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setModel(m_model);
    // The lent column receives nothing from a scan: it is not shown among the results either.
    for (int c = 0; c < titles.size(); ++c)
        ListView1->setColumnHidden(c, !ColonnePretee::EcritureEnBlocPermise(titles.at(c), QString()));
    ListView1->installEventFilter(this);

    auto *btSave = new QPushButton(TexteViz("frmResultat.btSave_C", QStringLiteral("Ajouter à ma categorie !")), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    auto *btQuitter = new QPushButton(TexteViz("frmResultat.btQuitter_C", QStringLiteral("Recommencer la recherche")), this);
    btQuitter->setObjectName(QStringLiteral("btQuitter"));
    QPushButton *btSupprCol = Cadre::BoutonImage(this, "btSupprCol", QStyle::SP_TrashIcon,
                                                 TexteViz("frmResultat.btSupprCol_TT", QStringLiteral("Supprimer les entrées sélectionnées")));
    // With no auto-default button, Enter in the list presses none of them.
    for (QPushButton *b : {btSave, btQuitter, btSupprCol}) b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btSupprCol);
    buttons->addWidget(Cadre::Credit(this));
    buttons->addStretch(1);
    buttons->addWidget(btSave);
    buttons->addWidget(btQuitter);
    auto *all = new QVBoxLayout(this);
    all->addWidget(ListView1, 1);
    all->addLayout(buttons);
    resize(760, 480);

    connect(btSupprCol, &QPushButton::clicked, this, &frmResultat::btSupprCol_Click);
    connect(btSave, &QPushButton::clicked, this, &frmResultat::btSave_Click);
    // Recommencer is a result code apart from Accepted and Rejected, so the caller can tell a new
    // search from adding and from closing.
    connect(btQuitter, &QPushButton::clicked, this, [this] { done(Recommencer); });
}

bool frmResultat::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the list asks the same question as the trash button.
    if (watched == ListView1 && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        btSupprCol_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmResultat::btSupprCol_Click()
{
    if (!Cadre::OuiNon(this, TexteViz("msgSupprimer", QStringLiteral("Etes vous sur de vouloir suprimer "
                                                                      "les éléments sélectionnés?"))))
        return;
    QList<int> rows;
    // With SelectRows, each selected row gives one index; their order does not matter, since
    // supprimer sorts them.
    for (const QModelIndex &i : ListView1->selectionModel()->selectedRows()) rows.append(i.row());
    m_model->supprimer(rows);
}

void frmResultat::btSave_Click()
{
    // The category object is gone: nothing can receive the rows, and the dialog closes as
    // rejected.
    if (!m_kvl) {
        reject();
        return;
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Remise::AjouterALaCategorie(m_kvl, m_model->lignes(), &error);
    // The cursor is restored before any message, so the wait cursor does not stay over the box.
    QApplication::restoreOverrideCursor();
    // The dialog closes as accepted on both paths; only the message differs, the refusal naming
    // the category's reason.
    if (!ok) {
        Cadre::Message(this, TexteViz("msgRefus", QStringLiteral("La catégorie a refusé une entrée : %1")).arg(error));
        accept();
        return;
    }
    Cadre::Message(this, TexteViz("msgAjoute", QStringLiteral("OK ajouté à la liste")));
    accept();
}

#include "moc_frmResultat.cpp"
