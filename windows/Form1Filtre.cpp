// The category window's filter box and groups panel (see Form1Filtre.h), and the window's two
// menu items that reach them.
#include "Form1Filtre.h"
#include "Form1.h"

#include "CategoryListView.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Options.h"
#include "LangueDepart.h"
#include "modLang.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Option key for whether the groups panel is shown. The constructor reads it with "0" as the
// default, so the panel starts hidden, and montrerGroupes writes it back.
const QString kOptionGroupes = QStringLiteral("Groupes");

} // namespace

// The panel's rows: every entry first, then each value with its count.
class ModeleGroupes : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the groups by value and resets the whole model. Views lose their current row, so
    // callers set it again afterwards.
    void remplir(std::vector<GroupeValeurs> groupes, int total)
    {
        beginResetModel();
        m_groupes = std::move(groupes);
        m_total = total;
        endResetModel();
    }
    const std::vector<GroupeValeurs> &groupes() const { return m_groupes; }
    // The row of a folded value, 0 when no value has it.
    int ligne(const std::string &repli) const
    {
        // A linear search that adds 1 because row 0 is the every-entry row. For groups [a, b], the
        // folded value b is row 2.
        for (size_t i = 0; i < m_groupes.size(); ++i)
            if (m_groupes[i].repli == repli) return int(i) + 1;
        return 0;
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: row 0 plus one row per group, and no children under any row.
        return parent.isValid() ? 0 : int(m_groupes.size()) + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        // Row 0 shows message 482 with the total passed to remplir. The other rows show "value
        // (count)", and an empty value is shown with message 483.
        if (index.row() == 0) return Msg(482, {QString::number(m_total)});
        // Rows from 1 on map to groups shifted by one.
        const GroupeValeurs &g = m_groupes[size_t(index.row() - 1)];
        return QStringLiteral("%1 (%2)").arg(g.valeur.isEmpty() ? Msg(483) : g.valeur).arg(g.nombre);
    }

private:
    std::vector<GroupeValeurs> m_groupes;
    int m_total = 0;
};

FiltreFenetre::FiltreFenetre(Form1 *fenetre, QWidget *client) : QObject(fenetre), m_fenetre(fenetre)
{
    // At most two filter runs work at once on the window's own pool.
    m_travailleurs.setMaxThreadCount(2);

    txtFiltre = new QLineEdit(client);
    txtFiltre->setObjectName(QStringLiteral("txtFiltre"));
    txtFiltre->setClearButtonEnabled(true);
    txtFiltre->setPlaceholderText(Msg(481));
    txtFiltre->installEventFilter(this);
    // Each edit of the text starts a run; lancer itself skips a request that is unchanged.
    connect(txtFiltre, &QLineEdit::textChanged, this, &FiltreFenetre::lancer);

    fraGroupes = new QWidget(client);
    fraGroupes->setObjectName(QStringLiteral("fraGroupes"));
    auto *colonne = new QVBoxLayout(fraGroupes);
    colonne->setContentsMargins(0, 0, 0, 0);
    lblGroupes = new QLabel(QStringLiteral("Grouper par :"), fraGroupes);
    lblGroupes->setObjectName(QStringLiteral("lblGroupes"));
    cboGroupes = new QComboBox(fraGroupes);
    cboGroupes->setObjectName(QStringLiteral("cboGroupes"));
    lstGroupes = new QListView(fraGroupes);
    lstGroupes->setObjectName(QStringLiteral("lstGroupes"));
    lstGroupes->setUniformItemSizes(true);
    lstGroupes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupes = new ModeleGroupes(this);
    lstGroupes->setModel(m_groupes);
    colonne->addWidget(lblGroupes);
    colonne->addWidget(cboGroupes);
    colonne->addWidget(lstGroupes, 1);
    fraGroupes->setVisible(TexteVersBool(LireOption(kOptionGroupes, QStringLiteral("0"))));
    connect(cboGroupes, &QComboBox::activated, this, &FiltreFenetre::grouperPar);
    // A click picks the value on the clicked row, and row 0 means all entries.
    connect(lstGroupes, &QListView::clicked, this, [this](const QModelIndex &i) { choisirGroupe(i.row()); });
    connect(lstGroupes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                // Keyboard moves pick a value too. A row change that lands on the row already
                // matching the choice is ignored, so the panel setting its own current row does
                // not start a run again.
                if (i.isValid() && i.row() != (m_groupeChoisi ? m_groupes->ligne(m_groupe) : 0)) choisirGroupe(i.row());
            });

    m_list = fenetre->list();
    m_adapter = fenetre->ListView1->adapter();
    // During a list reset the adapter asks refiltrer for the rows to show.
    m_adapter->surReinitialisation = [this] { return refiltrer(); };
    // Whatever changes the list makes the index old; the panel counts again.
    for (auto signal : {&KvlListModel::aboutToReset, &KvlListModel::columnsAboutToChange})
        connect(m_list, signal, this, &FiltreFenetre::invalider);
    // Entries edited, added or taken out: the index follows them, as long as no run reads it.
    connect(m_list, &KvlListModel::entryChanged, this,
            [this](int pos) { suivreIndex([&](IndexReplie &i) { return i.retoucher(*m_list, pos); }); });
    // Inserted entries change the count shown even when the rows are not refiltered, hence the
    // signal.
    connect(m_list, &KvlListModel::entriesInserted, this, [this](int premier, int dernier) {
        suivreIndex([&](IndexReplie &i) { return i.inserer(*m_list, premier, dernier); });
        emit filtreChange();
    });
    connect(m_list, &KvlListModel::entriesRemoved, this, [this](int premier, int dernier) {
        suivreIndex([&](IndexReplie &i) { return i.retirer(*m_list, premier, dernier); });
        emit filtreChange();
    });
    connect(m_list, &KvlListModel::columnsChanged, this, &FiltreFenetre::remplirColonnes);
    connect(m_list, &KvlListModel::resetDone, this, &FiltreFenetre::remplirColonnes);
    // No road selects a hidden entry: it is deselected at once.
    connect(m_list, &KvlListModel::selectionChanged, this, [this](int pos, bool selected) {
        // While filtering, an entry the adapter has no row for (ligne < 0) is deselected as soon
        // as it is selected.
        if (selected && actif() && m_adapter->ligne(pos) < 0) m_list->setSelected(pos, false);
    });
    connect(m_list, &KvlListModel::selectionReset, this, [this] {
        // After a bulk selection change such as select-all, every entry outside the shown rows is
        // deselected.
        if (actif()) deselectionnerCachees(m_adapter->lignes());
    });
    remplirColonnes();
}

FiltreFenetre::~FiltreFenetre()
{
    // A run under way stops at its next look at the generation; none outlives the window.
    ++*m_generation;
    // Blocks until any worker has finished. The bumped generation makes a worker stop early rather
    // than finish its scan.
    m_travailleurs.waitForDone();
    // The adapter may outlive this object; its hook is cleared so it no longer calls refiltrer
    // here.
    if (m_adapter) m_adapter->surReinitialisation = nullptr;
}

bool FiltreFenetre::actif() const
{
    return m_adapter && m_adapter->filtre();
}

int FiltreFenetre::affichees() const
{
    return m_adapter ? m_adapter->rowCount() : 0;
}

QString FiltreFenetre::texteCompte() const
{
    if (!actif()) return QString();
    // Formats the shown count and the full entry count with a message picked by MsgNombre from the
    // shown count.
    return MsgNombre(480, 782, affichees(), {QString::number(affichees()), QString::number(m_list->count())});
}

// ---------------------------------------------------------------- the runs

RequeteFiltre FiltreFenetre::requeteDemandee() const
{
    QStringList noms;
    // Works out the 0-based lent column: first by the header "Prêté", then the category's 1-based
    // IndexColPrete wins when it is in range. For example, IndexColPrete 3 with 5 columns gives 2.
    int pretee = -1;
    for (int c = 1; c <= m_list->columnCount(); ++c) {
        noms << m_list->column(c).Text;
        if (m_list->column(c).Text == QStringLiteral("Prêté")) pretee = c - 1;
    }
    const KvlClass *k = m_fenetre->mykvl;
    if (k && k->IndexColPrete() > 0 && k->IndexColPrete() <= m_list->columnCount()) pretee = k->IndexColPrete() - 1;
    RequeteFiltre r = AnalyserFiltre(txtFiltre->text(), noms, pretee, Msg(484));
    // A chosen group adds an equality term on the group column, so the box and the panel narrow
    // together.
    if (m_groupeChoisi) r.termes.push_back({TermeFiltre::Egal, m_colonneGroupes, m_groupe});
    return r;
}

std::shared_ptr<const IndexReplie> FiltreFenetre::index()
{
    // Built lazily, and only again after invalider has dropped it.
    if (!m_index) m_index = IndexReplie::construire(*m_list);
    return m_index;
}

void FiltreFenetre::invalider()
{
    m_index.reset();
    // The version bump marks earlier results and runs as out of date. lancer and the worker
    // callback compare against it.
    ++m_version;
    planifierGroupes();
}

void FiltreFenetre::suivreIndex(const std::function<bool(IndexReplie &)> &suivre)
{
    // The index changes in place only when no run on a worker reads it; else it is built again.
    std::shared_ptr<IndexReplie> index = std::move(m_index);
    // A use count of 1 means no worker holds a copy, so the index can be edited in place.
    // invalider still bumps the version, so an older result is never reused as a narrowing base.
    const bool seul = index && index.use_count() == 1;
    invalider();
    if (seul && suivre(*index)) m_index = std::move(index);
}

void FiltreFenetre::lancer()
{
    if (!m_list) return;
    const RequeteFiltre requete = requeteDemandee();
    // Skips a request identical to the last one started when that run is still under way or its
    // rows are already shown.
    if (requete == m_demandee && (m_enCours || requete == m_appliquee)) return;
    m_demandee = requete;
    // Bumping the shared generation stops any worker run in progress, and its queued result is
    // dropped later.
    const quint64 generation = ++*m_generation;
    m_enCours = false;
    if (requete.vide()) {
        // An empty request shows every entry. m_idsVus moves up to the newest entry, so later
        // additions count as new.
        m_idsVus = m_list->lastEntryId();
        m_appliquee = {};
        m_resultat.reset();
        m_adapter->toutMontrer();
        emit filtreChange();
        return;
    }
    const auto idx = index();
    const quint64 version = m_version;
    // A text that narrows the last one looks only at what that one kept.
    std::shared_ptr<const std::vector<int>> base;
    // Narrowing reuse needs a result at the current version from a non-empty request that the new
    // one refines. For example, typing "dau" after "da" searches only what "da" kept.
    if (m_resultat && m_versionAppliquee == version && !m_appliquee.vide() && requete.affine(m_appliquee)) base = m_resultat;
    const size_t n = base ? base->size() : size_t(idx->count());
    // With 50000 entries where the last run kept 800, a narrowing run examines 800 and runs at
    // once; 20000 or more goes to a worker.
    if (n < size_t(kSeuilTravailleur)) {
        appliquer(requete, *Filtrer(*idx, requete, base.get()), version);
        return;
    }
    m_enCours = true;
    const auto compteur = m_generation;
    // The worker holds its own references to the index, the base and the generation counter, so
    // later changes to the members do not affect it. Filtrer returns nothing when stopped.
    m_travailleurs.start([this, idx, requete, base, compteur, generation, version] {
        std::optional<std::vector<int>> trouvees = Filtrer(*idx, requete, base.get(), compteur.get(), generation);
        if (!trouvees) return;
        auto lignes = std::make_shared<std::vector<int>>(std::move(*trouvees));
        // The result is posted back to this object's thread before any member is touched.
        QMetaObject::invokeMethod(this, [this, requete, lignes, generation, version] {
            // A newer run or reset has superseded this one.
            if (generation != m_generation->load()) return;
            m_enCours = false;
            if (version == m_version) {
                appliquer(requete, std::move(*lignes), version);
            } else {
                // The list changed meanwhile: again, over the list as it is.
                m_demandee = {};
                lancer();
            }
        }, Qt::QueuedConnection);
    });
}

void FiltreFenetre::appliquer(const RequeteFiltre &requete, std::vector<int> lignes, quint64 version)
{
    m_appliquee = requete;
    m_versionAppliquee = version;
    m_idsVus = m_list->lastEntryId();
    // A copy is kept as the base for narrowing before the rows are moved into the adapter.
    m_resultat = std::make_shared<const std::vector<int>>(lignes);
    deselectionnerCachees(lignes);
    m_adapter->montrerEntrees(std::move(lignes));
    emit filtreChange();
}

std::vector<int> FiltreFenetre::refiltrer()
{
    // Within the list's reset: the rows of the request as it stands, over the list as it is.
    ++*m_generation;
    m_enCours = false;
    m_demandee = requeteDemandee();
    m_appliquee = m_demandee;
    std::vector<int> lignes = *Filtrer(*index(), m_appliquee);
    // Entries added since the text last changed (a paste, a drop) stay in sight, as one added
    // by the editor does, until the text changes again.
    if (m_list->lastEntryId() > m_idsVus) {
        std::vector<int> avecNouvelles;
        avecNouvelles.reserve(lignes.size());
        size_t k = 0;
        for (int pos = 1; pos <= m_list->count(); ++pos) {
            const bool trouvee = k < lignes.size() && lignes[k] == pos;
            if (trouvee) ++k;
            if (trouvee || m_list->entryId(pos) > m_idsVus) avecNouvelles.push_back(pos);
        }
        lignes = std::move(avecNouvelles);
    }
    m_versionAppliquee = m_version;
    m_resultat = std::make_shared<const std::vector<int>>(lignes);
    deselectionnerCachees(lignes);
    // The count signal waits until the reset has finished.
    QTimer::singleShot(0, this, &FiltreFenetre::filtreChange);
    return lignes;
}

void FiltreFenetre::deselectionnerCachees(const std::vector<int> &lignes)
{
    // With no selection and no current entry there is nothing to hide.
    if (m_list->selectedCount() == 0 && m_list->current() == 0) return;
    // Indexed by 1-based position, so there is one extra slot.
    std::vector<bool> montree(size_t(m_list->count()) + 1, false);
    for (int pos : lignes) montree[size_t(pos)] = true;
    for (int pos = m_list->firstSelected(); pos > 0 && pos <= m_list->count(); ++pos)
        if (!montree[size_t(pos)] && m_list->isSelected(pos)) m_list->setSelected(pos, false);
    const int courante = m_list->current();
    // A current entry that is hidden is cleared to 0.
    if (courante > 0 && !montree[size_t(courante)]) m_list->setCurrent(0);
}

// ---------------------------------------------------------------- the box

void FiltreFenetre::retraduire()
{
    txtFiltre->setPlaceholderText(Msg(481));
    // Refills with a copy of its own groups so rows 0 and the empty value take the new language.
    // The reset loses the current row, so it is set back.
    m_groupes->remplir(std::vector<GroupeValeurs>(m_groupes->groupes()), m_list->count());
    const int ligne = m_groupeChoisi ? m_groupes->ligne(m_groupe) : 0;
    lstGroupes->setCurrentIndex(m_groupes->index(ligne));
}

bool FiltreFenetre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFiltre && event->type() == QEvent::FocusIn) {
        // The index is made as the box takes the focus, before the first letter comes.
        QTimer::singleShot(0, this, [this] {
            if (m_list && m_list->count() > 0) index();
        });
    }
    if (watched == txtFiltre && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Esc on an empty box is not consumed and goes on to default handling.
        if (k->key() == Qt::Key_Escape && !txtFiltre->text().isEmpty()) {
            txtFiltre->clear();
            return true;
        }
        // Down or Enter: on to the rows kept.
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_fenetre->ListView1->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FiltreFenetre::allerAuFiltre()
{
    txtFiltre->setFocus(Qt::ShortcutFocusReason);
    txtFiltre->selectAll();
}

// ---------------------------------------------------------------- the groups panel

bool FiltreFenetre::groupesVisibles() const
{
    // isHidden reflects the panel's own setting even while the window is not yet shown.
    return !fraGroupes->isHidden();
}

void FiltreFenetre::montrerGroupes(bool visible)
{
    fraGroupes->setVisible(visible);
    EcrireOption(kOptionGroupes, BoolVersTexte(visible));
    if (!visible && m_groupeChoisi) {
        // A hidden panel filters nothing.
        m_groupeChoisi = false;
        lancer();
    }
    // Counts were left stale while hidden (planifierGroupes does not schedule then), so showing
    // recounts.
    if (visible) planifierGroupes();
}

void FiltreFenetre::remplirColonnes()
{
    const QString avant = cboGroupes->currentText();
    QStringList noms;
    for (int c = 1; c <= m_list->columnCount(); ++c) noms << m_list->column(c).Text;
    bool change = noms.size() != cboGroupes->count();
    for (int i = 0; !change && i < noms.size(); ++i) change = cboGroupes->itemText(i) != noms.at(i);
    // The same column names keep the combo and the choice untouched.
    if (!change) return;
    cboGroupes->clear();
    cboGroupes->addItems(noms);
    // The column keeps its choice by name; a column gone takes the value chosen with it.
    const int garde = noms.indexOf(avant);
    const int colonne = garde >= 0 ? garde : 0;
    cboGroupes->setCurrentIndex(noms.isEmpty() ? -1 : colonne);
    if (colonne != m_colonneGroupes || garde < 0) {
        m_colonneGroupes = colonne;
        if (m_groupeChoisi) {
            m_groupeChoisi = false;
            QTimer::singleShot(0, this, &FiltreFenetre::lancer);
        }
    }
    planifierGroupes();
}

void FiltreFenetre::grouperPar(int colonne)
{
    if (colonne < 0 || colonne >= m_list->columnCount()) return;
    if (cboGroupes->currentIndex() != colonne) cboGroupes->setCurrentIndex(colonne);
    // Same column with fresh counts: nothing to do.
    if (colonne == m_colonneGroupes && !m_groupesPerimes) return;
    m_colonneGroupes = colonne;
    const bool choisi = m_groupeChoisi;
    m_groupeChoisi = false;
    // The old column's value no longer applies, so the rows are refiltered without it.
    if (choisi) lancer();
    m_groupesPerimes = true;
    recompterGroupes();
}

void FiltreFenetre::choisirGroupe(int ligne)
{
    const auto &groupes = m_groupes->groupes();
    // Row 0 or a row past the groups means all entries.
    if (ligne <= 0 || size_t(ligne) > groupes.size()) {
        m_groupeChoisi = false;
    } else {
        m_groupeChoisi = true;
        m_groupe = groupes[size_t(ligne - 1)].repli;
    }
    lstGroupes->setCurrentIndex(m_groupes->index(m_groupeChoisi ? ligne : 0));
    lancer();
}

QStringList FiltreFenetre::lignesGroupes() const
{
    QStringList out;
    for (int r = 0; r < m_groupes->rowCount(); ++r) out << m_groupes->index(r).data().toString();
    return out;
}

void FiltreFenetre::planifierGroupes()
{
    m_groupesPerimes = true;
    // When a recount is already queued or the panel is hidden, only the staleness is recorded.
    if (m_groupesEnAttente || fraGroupes->isHidden()) return;
    // A run of changes (a paste entry by entry, a replay) is counted once.
    m_groupesEnAttente = true;
    // A zero timer lets a burst of changes end in one recount.
    QTimer::singleShot(0, this, [this] {
        m_groupesEnAttente = false;
        recompterGroupes();
    });
}

void FiltreFenetre::recompterGroupes()
{
    if (fraGroupes->isHidden() || !m_groupesPerimes) return;
    m_groupesPerimes = false;
    // A column past the end leaves only the every-entry row.
    if (m_colonneGroupes >= m_list->columnCount()) {
        m_groupes->remplir({}, m_list->count());
        return;
    }
    // The index may be null here after an invalidation; GrouperColonne receives it as it is.
    m_groupes->remplir(GrouperColonne(*m_list, m_colonneGroupes, m_index.get()), m_list->count());
    const int ligne = m_groupeChoisi ? m_groupes->ligne(m_groupe) : 0;
    if (m_groupeChoisi && ligne == 0) {
        // The value chosen is no longer held by any entry: the panel lets it go.
        m_groupeChoisi = false;
        lancer();
    }
    lstGroupes->setCurrentIndex(m_groupes->index(ligne));
}

// ---------------------------------------------------------------- layout

void FiltreFenetre::disposer(QRect &liste)
{
    const int haut = txtFiltre->sizeHint().height();
    txtFiltre->setGeometry(liste.left(), liste.top(), liste.width(), haut);
    liste.setTop(liste.top() + haut + 2);
    if (!fraGroupes->isHidden()) {
        // The panel takes a quarter of the list width, kept between 120 and 260. For example, 800
        // gives 200, 300 gives 120 and 2000 gives 260.
        const int large = qBound(120, liste.width() / 4, 260);
        fraGroupes->setGeometry(liste.right() - large + 1, liste.top(), large, liste.height());
        // The list gives up the panel width plus a 4-pixel gap and keeps at least 1.
        liste.setWidth(qMax(1, liste.width() - large - 4));
    }
}

// ---------------------------------------------------------------- the window's menu items

void Form1::mFiltrer_Click()
{
    if (m_filtre) m_filtre->allerAuFiltre();
}

void Form1::mGroupes_Click()
{
    if (!m_filtre) return;
    const bool on = !m_filtre->groupesVisibles();
    m_filtre->montrerGroupes(on);
    if (QAction *a = action(QStringLiteral("mGroupes"))) a->setChecked(on);
    // Relays out the window, since the panel takes or returns width from the list.
    RedrawAll(true);
}

#include "moc_Form1Filtre.cpp"
