/*
 * Runs a modeless, single-instance window that compares two categories on one column each and
 * shows what each one lacks. Afficher creates the one instance or raises it, and Form_Load fills
 * both path boxes with the paths of the open categories. btComparer_Click guards comparer, which
 * opens any typed path, resolves both paths to open categories, asks for the columns through
 * frmCompare2, then has Comparaison fill the result models m_liste2 (upper view) and m_liste1
 * (lower view). QPointer checks follow each nested event loop. Results can be trimmed with Delete,
 * and the upper one can be printed.
 */
#include "frmCompare1.h"

#include "CategoryListView.h"
#include "Comparaison.h"
#include "Controles.h"
#include "Form1.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "Paths.h"
#include "Questions.h"
#include "modLang.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "frmCompare2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QEvent>
#include <QToolButton>

#include "Placement.h"

namespace {

// The window deletes itself on close (WA_DeleteOnClose), and the QPointer then becomes null, so
// the next Afficher builds a fresh window.
QPointer<frmCompare1> g_instance;

// Minimum size of the window's area and the fixed top of the upper list, in twips.
constexpr int kLargeurMin = 7620;
constexpr int kHauteurMin = 4000;
// Label2 sits just above this, at 1680 - 240 = 1440 twips.
constexpr int kHautListe2 = 1680;

} // namespace

frmCompare1::frmCompare1(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCompare1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Comparaisons de deux listes"));
    m_liste1 = new KvlListModel(this);
    m_liste2 = new KvlListModel(this);
    creerControles();
    // Before the boxes are filled: their paths are the user's.
    AppliqueLangue(this);
    // The twip sizes are converted with this window's metrics, so the minimum follows the screen's
    // resolution.
    setMinimumSize(Twips::toPixelsX(kLargeurMin, this), Twips::toPixelsY(kHauteurMin, this));
    resize(Twips::toPixelsX(9600, this), Twips::toPixelsY(7200, this));
    Form_Load();
}

frmCompare1::~frmCompare1()
{
    // The lists go before their views: detach the views first.
    ListView1->setList(nullptr);
    ListView2->setList(nullptr);
}

frmCompare1 *frmCompare1::instance()
{
    return g_instance;
}

void frmCompare1::Afficher()
{
    if (!g_instance) {
        g_instance = new frmCompare1(MDIForm1::instance());
        CentrerSur(g_instance, MDIForm1::instance());
    }
    g_instance->show();
    // show() alone leaves a minimized window minimized; showNormal restores it before raise and
    // activateWindow bring it forward.
    if (g_instance->isMinimized()) g_instance->showNormal();
    g_instance->raise();
    g_instance->activateWindow();
}

QString frmCompare1::DossierImpression()
{
    const QString dossier = Paths::userDataFolder() + QStringLiteral("comparaison/");
    // It is made on every call, so the folder exists again even if it was removed between prints.
    Paths::makePrivateFolder(dossier);
    return dossier;
}

void frmCompare1::creerControles()
{
    Frame1 = new QGroupBox(QStringLiteral("Listes à comparer"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    for (int k = 0; k < 2; ++k) {
        Label1[k] = Controles::etiquette(Frame1, "Label1", QStringLiteral("Liste n°%1").arg(k + 1));
        Label1[k]->setProperty("index", k);
        CategoriesList[k] = new QComboBox(Frame1);
        CategoriesList[k]->setObjectName(QStringLiteral("CategoriesList"));
        CategoriesList[k]->setProperty("index", k);
        CategoriesList[k]->setEditable(true);
        // A typed or browsed path stays only in the edit text and is never added to the items.
        // comparer relies on this: it uses findText to tell such paths from the listed categories.
        CategoriesList[k]->setInsertPolicy(QComboBox::NoInsert);
        parcourir[k] = Controles::boutonOutil(Frame1, "parcourir", IconRegistry::ImageList1(QStringLiteral("parcourir")));
        parcourir[k]->setProperty("index", k);
        // k is captured by value, so each browse button passes its own row to parcourir_Click.
        connect(parcourir[k], &QToolButton::clicked, this, [this, k] { parcourir_Click(k); });
    }
    btInverser = Controles::boutonOutil(Frame1, "btInverser", IconRegistry::Image(QStringLiteral("inverser")));
    connect(btInverser, &QToolButton::clicked, this, &frmCompare1::btInverser_Click);

    btComparer = Controles::boutonImage(this, "btComparer", QStringLiteral("ok"), QString());
    btComparer->setText(QStringLiteral("Comparer"));
    connect(btComparer, &QPushButton::clicked, this, &frmCompare1::btComparer_Click);
    imprimer = Controles::boutonImage(this, "imprimer", QStringLiteral("print"), QString());
    connect(imprimer, &QPushButton::clicked, this, &frmCompare1::imprimer_Click);
    // Printing a list belongs to the output part; the button waits for its routine.
    imprimer->setEnabled(bool(Routines().ImprimerListe));
    Annuler = Controles::boutonImage(this, "Annuler", QStringLiteral("annuler"), QString());
    connect(Annuler, &QPushButton::clicked, this, &frmCompare1::Annuler_Click);

    Label2 = Controles::etiquette(this, "Label2", QStringLiteral("Entrées de liste2 n'existant pas dans liste1 :"));
    Label3 = Controles::etiquette(this, "Label3", QStringLiteral("Entrées de liste1 n'existant pas dans liste2 :"));
    // The event filter lets a Delete key on either view reach eventFilter. A column click re-sorts
    // that view's own result model.
    const auto liste = [this](const char *name, KvlListModel *model) {
        auto *v = new CategoryListView(this);
        v->setObjectName(QLatin1String(name));   // the report view's look is its own
        v->setList(model);
        v->installEventFilter(this);
        connect(v, &CategoryListView::columnClicked, model, &KvlListModel::sortByColumnClick);
        return v;
    };
    ListView2 = liste("ListView2", m_liste2);
    ListView1 = liste("ListView1", m_liste1);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setTextVisible(false);

    // Fixed controls are placed once, here. The two lists, Label3 and the progress bar depend on
    // the window's size and are placed by Form_Resize.
    Twips::place(Frame1, 120, 60, 5895, 1320);
    for (int k = 0; k < 2; ++k) {
        // Row tops are 300 twips for the first list and 840 for the second; each label sits 60
        // twips lower than its box.
        const int haut = 300 + k * 540;
        Twips::place(Label1[k], 120, haut + 60, 900, 255);
        Twips::place(CategoriesList[k], 1020, haut, 4080, 375);
        Twips::place(parcourir[k], 5160, haut, 375, 375);
    }
    Twips::place(btInverser, 5580, 570, 255, 375);
    Twips::place(btComparer, 6135, 180, 1335, 435);
    Twips::place(imprimer, 6135, 720, 615, 435);
    Twips::place(Annuler, 6855, 720, 615, 435);
    Twips::place(Label2, 120, kHautListe2 - 240, 6000, 240);
}

void frmCompare1::Form_Load()
{
    progress->setValue(0);
    for (QComboBox *box : CategoriesList) box->clear();
    if (MDIForm1 *main = MDIForm1::instance()) {
        for (Form1 *f : main->categoryWindows()) {
            if (!f->mykvl) continue;
            for (QComboBox *box : CategoriesList) box->addItem(f->mykvl->CheminReel());
        }
    }
    // Every open category appears in both boxes, but neither box starts with a path chosen.
    for (QComboBox *box : CategoriesList) box->setEditText(QString());
}

void frmCompare1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layout is skipped while the window is minimized; the resize that comes with restoring lays
    // it out again.
    if (!isMinimized()) Form_Resize();
}

void frmCompare1::Form_Resize()
{
    // The minimum size is the window's own; the lists share the height left under the choices.
    const double w = Twips::fromPixelsX(width(), this);
    const double h = Twips::fromPixelsY(height(), this);
    const double largeur = w - 240;
    // Example at the first size, 9600 × 7200 twips: largeur = 9360 and hauteur = (7200 - 2430) / 2
    // = 2385. ListView2 runs from 1680 to 4065, ListView1 from 4365 to 6750, Label3 starts at 4125
    // and the progress bar at 6960. Each list's height never falls below 240.
    const double hauteur = std::max(240.0, (h - 2430) / 2);
    Twips::place(ListView2, 120, kHautListe2, largeur, hauteur);
    const double haut1 = kHautListe2 + hauteur + 300;
    Twips::place(ListView1, 120, haut1, largeur, hauteur);
    Twips::place(Label3, 120, haut1 - 240, largeur, 240);
    Twips::place(progress, 0, h - 240, w, 240);
}

void frmCompare1::closeEvent(QCloseEvent *event)
{
    // A comparison waiting in one of its questions keeps its window.
    if (m_enCours) {
        // This also blocks Annuler, which only calls close().
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmCompare1::eventFilter(QObject *watched, QEvent *event)
{
    // Only a bare Delete key release acts. The event is still passed on to the base filter, so the
    // view sees it too.
    if (event->type() == QEvent::KeyRelease && (watched == ListView1 || watched == ListView2)) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier)
            supprimerSelection(watched == ListView1 ? m_liste1 : m_liste2);
    }
    return QWidget::eventFilter(watched, event);
}

void frmCompare1::supprimerSelection(KvlListModel *liste)
{
    if (liste->selectedCount() == 0) return;
    std::vector<bool> retirer(size_t(liste->count()));
    // Positions are 1-based and the mask is 0-based: entry 1 sets retirer[0].
    for (int pos = 1; pos <= liste->count(); ++pos) retirer[size_t(pos - 1)] = liste->isSelected(pos);
    liste->removeEntries(retirer);
}

void frmCompare1::message(const QString &text, int icon)
{
    // icon is OR-ed with OkOnly; the default 0 adds nothing.
    questions().platformMessage(text, MsgBox::OkOnly | icon, QString());
}

void frmCompare1::btInverser_Click()
{
    // Only the edit texts are swapped; the items of both boxes stay as they are.
    const QString premier = CategoriesList[0]->currentText();
    CategoriesList[0]->setEditText(CategoriesList[1]->currentText());
    CategoriesList[1]->setEditText(premier);
}

void frmCompare1::parcourir_Click(int index)
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::Open;
    r.title = Msg(199, {QString::number(index)});
    r.filter = Msg(200) + QStringLiteral("|*.kvl");
    const FileDialogResult choix = questions().fileDialog(r);
    // A cancelled dialog leaves the path as it was.
    if (!choix.accepted || choix.files.isEmpty()) return;
    CategoriesList[index]->setEditText(choix.files.first());
}

void frmCompare1::imprimer_Click()
{
    // Only the upper result (entries of list 2 missing from list 1) is printed. Its title comes
    // from the first path.
    if (m_liste2->count() == 0) {
        message(Msg(197));
        return;
    }
    // The comparison's print settings live in a folder of the program's own, never at a root.
    if (Routines().ImprimerListe)
        Routines().ImprimerListe(m_liste2, ListView2, DossierImpression(),
                                 Comparaison::TitreImpression(CategoriesList[0]->currentText()));
}

void frmCompare1::Annuler_Click()
{
    close();
}

void frmCompare1::btComparer_Click()
{
    if (m_enCours) return;
    m_enCours = true;
    btComparer->setEnabled(false);
    // comparer runs nested event loops (processEvents, the column dialog, messages). If the window
    // is deleted meanwhile, moi becomes null and no member is touched afterwards.
    QPointer<frmCompare1> moi(this);
    comparer();
    if (!moi) return;
    m_enCours = false;
    btComparer->setEnabled(true);
}

KvlClass *frmCompare1::categorie(const QString &chemin)
{
    KvlClass *trouvee = nullptr;
    if (MDIForm1 *main = MDIForm1::instance())
        for (Form1 *f : main->categoryWindows())
            if (f->mykvl && f->mykvl->MyLV() && f->mykvl->CheminReel() == chemin) trouvee = f->mykvl;
    return trouvee;
}

void frmCompare1::comparer()
{
    const QString chemin1 = CategoriesList[0]->currentText();
    const QString chemin2 = CategoriesList[1]->currentText();
    // Msg 190 is shown when either path is empty, and Msg 191 when both paths are the same text.
    if (chemin1.isEmpty() || chemin2.isEmpty()) {
        message(Msg(190));
        return;
    }
    if (chemin1 == chemin2) {
        message(Msg(191));
        return;
    }
    // A path that is not one of the listed categories was typed or browsed: it is opened first,
    // and its window stays open. The opener reports its own failures.
    for (int k = 0; k < 2; ++k) {
        const QString chemin = k == 0 ? chemin1 : chemin2;
        // The match is exact and case-sensitive, so a listed path written with a different case is
        // opened as a new file.
        if (CategoriesList[k]->findText(chemin, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0 &&
            Routines().OuvrirFichier)
            Routines().OuvrirFichier(chemin, 2, false);
    }
    QPointer<KvlClass> cat1 = categorie(chemin1);
    QPointer<KvlClass> cat2 = categorie(chemin2);
    QPointer<frmCompare1> moi(this);
    // Events queued while opening are handled before the window and the two categories are
    // checked.
    QCoreApplication::processEvents();
    // A category closed since the list was made, or one that could not be opened, ends here.
    if (!moi || !cat1 || !cat2) return;
    raise();
    activateWindow();

    // Example: 3 and 5 entries give a range of 0 to 9.
    progress->setRange(0, cat1->ItemsCount() + cat2->ItemsCount() + 1);
    progress->setValue(0);
    if (cat1->ItemsCount() == 0 || cat2->ItemsCount() == 0) {
        // The argument names the empty list, 1 or 2. When both lists are empty, it names 1.
        message(Comparaison::TexteCategorieVide(cat1->ItemsCount() == 0 ? 1 : 2), MsgBox::Information);
        return;
    }

    int c1 = 0, c2 = 0;
    {
        // The column dialog lives only inside this block. OK stays false unless its compare button
        // accepted two chosen columns.
        frmCompare2 colonnes(this);
        colonnes.setColonnes(*cat1->MyLV(), *cat2->MyLV());
        colonnes.exec();
        if (!moi || !colonnes.OK) return;
        c1 = colonnes.Colonne[0]->currentIndex();
        c2 = colonnes.Colonne[1]->currentIndex();
    }
    raise();
    activateWindow();
    // The dialog ran an event loop: either category may have been closed meanwhile.
    if (!cat1 || !cat2 || !cat1->MyLV() || !cat2->MyLV()) return;

    // From here to the filled result lists nothing returns to the event loop, so both
    // categories stay as they are for the whole walk.
    const KvlListModel &liste1 = *cat1->MyLV();
    const KvlListModel &liste2 = *cat2->MyLV();
    const Comparaison::Resultat r =
        Comparaison::Comparer(liste1, c1, liste2, c2, [this](qint64 v) { progress->setValue(int(v)); });
    // The names cross over: the entries missing from list 1 are taken from list 2 into the upper
    // model, and the entries missing from list 2 are taken from list 1 into the lower model.
    Comparaison::CopierEntrees(liste2, r.absentsDeListe1, *m_liste2);
    Comparaison::CopierEntrees(liste1, r.absentsDeListe2, *m_liste1);
    for (KvlListModel *l : {m_liste2, m_liste1}) l->applySort();
    ListView2->show();

    const int n2 = m_liste2->count(), n1 = m_liste1->count();
    const QString texte = Comparaison::TexteResultat(n2, n1, chemin1, chemin2);
    // An empty summary shows no message. The message box runs an event loop, so moi is checked
    // again.
    if (!texte.isEmpty()) message(texte);
    if (!moi) return;
    // The counts are kept so that changeEvent can rebuild the title after a language change.
    m_comptes = {n2, n1};
    setWindowTitle(Comparaison::Legende(n2, n1));
    progress->setValue(0);
}

void frmCompare1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The results' title is composed: in the new language, with the same counts.
    if (event->type() == QEvent::LanguageChange && m_comptes.first >= 0)
        setWindowTitle(Comparaison::Legende(m_comptes.first, m_comptes.second));
}

void InstallerComparaison()
{
    // The registry stores the static Afficher, so the menu command creates or raises the single
    // window.
    Routines().Comparer2Categories = frmCompare1::Afficher;
}

#include "moc_frmCompare1.cpp"
