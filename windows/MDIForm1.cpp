#include "MDIForm1.h"
#include "BuildInfo.h"
#include "QtQuestions.h"
#include "SaveWaitFrame.h"
#include "Sauver.h"

#include "About.h"
#include "CategoryListView.h"
#include "Form1.h"
#include "Helpers.h"
#include "IconRegistry.h"
#include "InstanceClass.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "Questions.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "frmLang.h"
#include "frmTip.h"
#include "modLang.h"
#include "WindowTranslator.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>


// ---------------------------------------------------------------- menu building

namespace MenuBuild {

QMenu *menu(QWidget *owner, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, owner);
    m->setObjectName(QLatin1String(name));
    return m;
}

QMenu *submenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = menu(parent, name, caption);
    parent->addMenu(m);
    return m;
}

QAction *item(QMenu *parent, const char *name, const QString &caption, const QKeySequence &shortcut, int index)
{
    QAction *a = parent->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (index >= 0) a->setProperty(kIndexProperty, index);
    return a;
}

QAction *separator(QMenu *parent, const char *name)
{
    QAction *a = parent->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace MenuBuild

using namespace MenuBuild;

namespace {

MDIForm1 *g_instance = nullptr;

// A recent-file item opens the file it holds, then the window's list is brought up to date.
void ouvrirRecent(QAction *item, QWidget *window)
{
    const QString path = item->property("Tag").toString();
    if (Routines().OuvrirFichier && !path.isEmpty()) Routines().OuvrirFichier(path, 2, true);
    MajMenuRecent(window);
}

// The toolbar commands the frame runs itself while no command dispatcher is installed, for those
// whose routine exists already; empty otherwise.
std::function<void()> commandeDirecte(const QString &word)
{
    const KvlRoutines &r = Routines();
    if (word == QLatin1String("addcat")) return r.NouvelleCategorie;
    if (word == QLatin1String("ouvrir")) return r.OuvrirCategorieDialogue;
    if (word == QLatin1String("apropos")) return [] { frmTip::Afficher(true, MDIForm1::instance()); };
    if (word == QLatin1String("aide")) return [] { About::Afficher(MDIForm1::instance()); };
    // Those that work on a category do nothing without an active category window.
    const auto surCategorie = [](std::function<void(Form1 *)> routine) -> std::function<void()> {
        return [routine] {
            MDIForm1 *m = MDIForm1::instance();
            if (Form1 *f = m ? m->activeCategoryWindow() : nullptr) routine(f);
        };
    };
    if (word == QLatin1String("image")) return surCategorie([](Form1 *f) { f->mAfficherImages_Click(); });
    if (word == QLatin1String("addentree") && r.AjouterEntree)
        return surCategorie([f = r.AjouterEntree](Form1 *w) { f(w->mykvl); });
    if (word == QLatin1String("editentree") && r.EditerEntrees)
        return surCategorie([f = r.EditerEntrees](Form1 *w) { f(w->mykvl, true, true); });
    if (word == QLatin1String("delentree") && r.SupprimerEntrees)
        return surCategorie([f = r.SupprimerEntrees](Form1 *w) { f(w->mykvl); });
    return {};
}

struct Button
{
    const char *key;        // command word; nullptr for a separator
    const char *tip;
    const char *small;      // picture in ImageList1
    const char *large;      // picture in ImageList2
};

// The 22 buttons of both toolbars, in order.
const Button kButtons[] = {
    {"addentree", "Ajouter une entree (Ctrl+E)", "addentree", "addentree"},
    {"editentree", "Editer une entrée (Entree)", "editentree", "editentree"},
    {"delentree", "Supprimer Entrée (Suppr)", "delentree", "delentree"},
    {nullptr, nullptr, nullptr, nullptr},
    {"addcat", "Nouvelle Catégorie (Ctrl+N)", "addcat", "addcat"},
    {"editcat", "Editer catégorie (Ctrl+M)", "editcat", "editcat"},
    {nullptr, nullptr, nullptr, nullptr},
    {"ouvrir", "ouvrir une catégorie", "open", "open"},
    {"save", "Enregistrer la catégorie", "save", "save"},
    {"print", "Imprimer", "print", "print"},
    {nullptr, nullptr, nullptr, nullptr},
    {"preter", "Marquer comme Prete", "prete", "prete"},
    {"rendu", "Marquer comme Rendu", "rendu", "rendu"},
    {nullptr, nullptr, nullptr, nullptr},
    {"rechercher", "Dudazidozr", "rechercher", "rechercher"},
    {nullptr, nullptr, nullptr, nullptr},
    {"grille", "Afficher/Cacher la grille", "grille", "grille"},
    {"image", "Afficher/Cacher les images", "image", "image"},
    {"commentaire", "Afficher/Cacher les commentaires", "showtexte", "showtexte"},
    {nullptr, nullptr, nullptr, nullptr},
    {"apropos", "Boite de dialogue A porpos", "apropos", "apropos"},
    {"aide", "Afficher l'aide", "aide", "help"},
};

} // namespace

MDIForm1 *MDIForm1::instance()
{
    return g_instance;
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    g_instance = this;
    installRealQuestions();            // scripted answers of a test still win
    SaveWaitFrame::install();
    InstallerOuvertureSauvegarde();   // the Open command, recent files and the save road
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Korvalo v2"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CoolBar1 = new QWidget(central);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto *band = new QHBoxLayout(CoolBar1);
    band->setContentsMargins(2, 2, 2, 0);
    TabStrip1 = new QTabBar(CoolBar1);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    TabStrip1->setUsesScrollButtons(true);
    TabStrip1->setElideMode(Qt::ElideNone);
    TabStrip1->installEventFilter(this);
    band->addWidget(TabStrip1);
    band->addStretch(1);
    CoolBar1->setFixedHeight(qMax(TabStrip1->sizeHint().height(), Twips::toPixelsY(345, this)) + 2);
    MDIArea = new QMdiArea(central);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setViewMode(QMdiArea::SubWindowView);
    MDIArea->setActivationOrder(QMdiArea::CreationOrder);
    layout->addWidget(CoolBar1);
    layout->addWidget(MDIArea, 1);
    setCentralWidget(central);

    connect(TabStrip1, &QTabBar::tabBarClicked, this, &MDIForm1::TabStrip1_Click);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MDIForm1::EnregistrerEtatForm1);
    connect(MDIArea, &QMdiArea::subWindowActivated, this, &MDIForm1::subWindowActivated);

    creerMenus();
    creerToolbars();
    Form_Load();
    resize(900, 650);
}

MDIForm1::~MDIForm1()
{
    // The category windows go first, while the frame they report to is whole.
    disconnect(MDIArea, nullptr, this, nullptr);
    for (Form1 *f : categoryWindows()) delete f;
    EnregistrerEtatForm1();
    setFermerCategoriesHandler(nullptr);
    setLangChangeHandler(nullptr);
    if (g_instance == this) g_instance = nullptr;
}

// ---------------------------------------------------------------- load

QString MDIForm1::ChoisirDossierTemp()
{
    const QString defaut = Paths::userDataFolder() + QStringLiteral("temp");
    QString dossier = LireOption(QStringLiteral("TempFolder"), defaut);
    if (!QFileInfo(dossier).isDir()) {
        // A named folder that does not exist is never created; the default one is.
        dossier = defaut;
        Paths::makePrivateFolder(dossier);
    }
    return dossier;
}

void MDIForm1::Form_Load()
{
    My_Instance = new InstanceClass(this);
    My_Instance->InitClass(this);
    My_Instance->setActionCmd(0);
    // A hand-over arriving while a category is written waits until the save has finished.
    My_Instance->setReceiveHandler([](const QString &path) {
        ApresEnregistrement([path] {
            if (Routines().OuvrirFichier) Routines().OuvrirFichier(path, 2, true);
        });
    });
    My_Instance->setFrontHandler([this] {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    });
    My_Instance->setCloseHandler([this] { ApresEnregistrement([this] { close(); }); });

    setDossierTemp(ChoisirDossierTemp());

    while (TabStrip1->count() > 0) TabStrip1->removeTab(0);

    const bool large = TexteVersBool(LireOption(QStringLiteral("GrandesIcones"), QStringLiteral("0")));
    Toolbar1->setVisible(!large);
    Toolbar2->setVisible(large);
    mGrandesIcones->setChecked(large);

    m_etatForm1 = LireEtatForm1();

    ChangeLangue(LireOption(QStringLiteral("KVLLangue"), QStringLiteral("default")));
    AppliqueLangue(this);

    mPlugin->menuAction()->setVisible(false);

    setFermerCategoriesHandler([this] { fermerCategories(); });
    setLangChangeHandler([this] { langChange(); });
    setFichiersRecentsChangedHandler([this] {
        MajMenuRecent(this);
        if (Form1 *f = activeCategoryWindow()) MajMenuRecent(f);
    });
    MajMenuRecent(this);
    majMenus();
}

void MDIForm1::creerMenus()
{
    QMenu *mFichier = menu(this, "mFichier", QStringLiteral("&Fichier"));
    QMenu *mNouveau = submenu(mFichier, "mNouveau", QStringLiteral("&Nouveau"));
    item(mNouveau, "mCategorie", QStringLiteral("Catégorie"), QKeySequence(Qt::CTRL | Qt::Key_N));
    item(mNouveau, "mScriptDEdition", QStringLiteral("Script d'Edition"))->setVisible(false);
    item(mFichier, "mOuvrir", QStringLiteral("&Ouvrir"), QKeySequence(Qt::CTRL | Qt::Key_O));
    item(mFichier, "mImporter", QStringLiteral("&Importer"))->setVisible(false);
    mBarRecent = menuRecents(mFichier, this, mRecent);
    separator(mFichier, "m01");
    QAction *mQuitter = item(mFichier, "mQuitter", QStringLiteral("&Quitter"));

    QMenu *mOutils = menu(this, "mOutils", QStringLiteral("Ou&tils"));
    item(mOutils, "mComparer2Cat", QStringLiteral("Comparer 2 catégories"));

    QMenu *mOptions = menu(this, "mOptions", QStringLiteral("&Options"));
    mGrandesIcones = item(mOptions, "mGrandesIcones", QStringLiteral("&Grandes Icones"));
    mGrandesIcones->setCheckable(true);
    separator(mOptions, "m07");
    mConfiguration = item(mOptions, "mConfiguration", QStringLiteral("&Configuration"));
    item(mOptions, "mLangue", QStringLiteral("Langue"));

    QMenu *mAide = menuAide(this, "m04", "m03");

    mPlugin = menu(this, "mPlugin", QStringLiteral("Plugin"));
    for (int i = 0; i < 8; ++i) item(mPlugin, "mPlugins", QStringLiteral("(vide)"), QKeySequence(), i)->setVisible(false);
    separator(mPlugin, "m06v");
    item(mPlugin, "mPlusPlugins", QStringLiteral("Plus de plugins"));

    m_menus = {mFichier, mOutils, mOptions, mAide, mPlugin};
    for (QMenu *m : std::as_const(m_menus)) connect(m, &QMenu::aboutToShow, this, &MDIForm1::majMenus);
    showMenus(m_menus);

    brancherActionsCommunes(this);
    connect(mQuitter, &QAction::triggered, this, &QWidget::close);
    connect(mGrandesIcones, &QAction::triggered, this, [this] {
        // The item's own toggle is undone: the handler decides the tick.
        mGrandesIcones->setChecked(!mGrandesIcones->isChecked());
        mGrandesIcones_Click();
    });
    connect(mConfiguration, &QAction::triggered, this, [] {
        if (Routines().Configuration) Routines().Configuration();
    });
}

void MDIForm1::brancherActionsCommunes(QWidget *window)
{
    for (QAction *a : window->findChildren<QAction *>()) {
        const QString n = a->objectName();
        std::function<void()> action;
        if (n == QLatin1String("mCategorie")) {
            action = [] {
                if (Routines().NouvelleCategorie) Routines().NouvelleCategorie();
            };
        } else if (n == QLatin1String("mOuvrir")) {
            action = [window] {
                if (Routines().OuvrirCategorieDialogue) Routines().OuvrirCategorieDialogue();
                MajMenuRecent(window);
            };
        } else if (n == QLatin1String("mComparer2Cat") || n == QLatin1String("mComparer2Categories")) {
            action = [] {
                if (Routines().Comparer2Categories) Routines().Comparer2Categories();
            };
        } else if (n == QLatin1String("mLangue")) {
            action = [] { frmLangShow(instance()); };
        } else if (n == QLatin1String("mAideDeKorvalo")) {
            action = [] {
                if (instance()) instance()->mAideDeKorvalo_Click();
            };
        } else if (n == QLatin1String("mKorvaloSurLeWeb")) {
            action = [] { questions().openUrl(QUrl(QStringLiteral(KVL_WEBSITE))); };
        } else if (n == QLatin1String("mAPropos")) {
            action = [] { About::Afficher(instance()); };
        }
        if (action) connect(a, &QAction::triggered, window, action);
    }
    majActionsCommunes(window);
}

void MDIForm1::majActionsCommunes(QWidget *window)
{
    const KvlRoutines &r = Routines();
    for (QAction *a : window->findChildren<QAction *>()) {
        const QString n = a->objectName();
        if (n == QLatin1String("mCategorie")) a->setEnabled(bool(r.NouvelleCategorie));
        else if (n == QLatin1String("mOuvrir")) a->setEnabled(bool(r.OuvrirCategorieDialogue));
        else if (n == QLatin1String("mComparer2Cat") || n == QLatin1String("mComparer2Categories"))
            a->setEnabled(bool(r.Comparer2Categories));
        else if (n == QLatin1String("mRecent")) a->setEnabled(bool(r.OuvrirFichier));
    }
}

QMenu *MDIForm1::menuAide(QWidget *owner, const char *separator1, const char *separator2)
{
    QMenu *mAide = menu(owner, "mAide", QStringLiteral("&Aide"));
    item(mAide, "mAideDeKorvalo", QStringLiteral("&Aide de Korvalo"), QKeySequence(Qt::Key_F1));
    separator(mAide, separator1);
    item(mAide, "mKorvaloSurLeWeb", QStringLiteral("&Korvalo sur le Web"));
    separator(mAide, separator2);
    item(mAide, "mAPropos", QStringLiteral("A &Propos"));
    return mAide;
}

QAction *MDIForm1::menuRecents(QMenu *fichier, QWidget *window, QAction *(&items)[5])
{
    QAction *bar = separator(fichier, "mBarRecent");
    bar->setVisible(false);
    for (int i = 0; i < 5; ++i) {
        QAction *a = item(fichier, "mRecent", QString(), QKeySequence(), i);
        a->setVisible(false);
        QObject::connect(a, &QAction::triggered, window, [a, window] { ouvrirRecent(a, window); });
        items[i] = a;
    }
    return bar;
}

void MDIForm1::majMenus()
{
    majActionsCommunes(this);
    mConfiguration->setEnabled(bool(Routines().Configuration));
    majToolbars();
}

void MDIForm1::majToolbars()
{
    const bool dispatcher = bool(Routines().ExecuterCommande);
    for (QToolBar *bar : {Toolbar1, Toolbar2})
        for (QAction *a : bar->actions()) {
            const QString key = a->property("Key").toString();
            if (!key.isEmpty()) a->setEnabled(dispatcher || bool(commandeDirecte(key)));
        }
}

QToolBar *MDIForm1::creerToolbar(const char *name, bool large)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QLatin1String(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    const int side = large ? IconRegistry::LargeSize : IconRegistry::SmallSize;
    bar->setIconSize(QSize(side, side));
    for (const Button &b : kButtons) {
        if (!b.key) {
            bar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        QString tip = QString::fromUtf8(b.tip);
        if (large && key == QLatin1String("editcat")) tip = QStringLiteral("Editer catégorie");
        QAction *a = bar->addAction(large ? IconRegistry::ImageList2(QLatin1String(b.large))
                                          : IconRegistry::ImageList1(QLatin1String(b.small)),
                                    QString());
        a->setToolTip(tip);
        a->setProperty("Key", key);
        a->setData(key);
        if (key == QLatin1String("grille") || key == QLatin1String("image")) a->setCheckable(true);
    }
    connect(bar, &QToolBar::actionTriggered, this, [](QAction *a) {
        // A pressed button shows the state of the active window, which the command sets.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        const QString key = a->property("Key").toString();
        if (key.isEmpty()) return;
        if (Routines().ExecuterCommande) Routines().ExecuterCommande(key);
        else if (const std::function<void()> commande = commandeDirecte(key)) commande();
    });
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void MDIForm1::creerToolbars()
{
    Toolbar1 = creerToolbar("Toolbar1", false);
    Toolbar2 = creerToolbar("Toolbar2", true);
}

QAction *MDIForm1::toolbarButton(QToolBar *bar, const QString &key) const
{
    if (!bar) return nullptr;
    for (QAction *a : bar->actions())
        if (a->property("Key").toString() == key) return a;
    return nullptr;
}

int MDIForm1::LireEtatForm1()
{
    // Any value other than the numbers 1 and 2 opens windows normal.
    const std::optional<double> state = decimalNumber(LireOption(QStringLiteral("SizeForm1"), 2));
    return state == 1 ? 1 : state == 2 ? 2 : 0;
}

void MDIForm1::setEtatForm1(int state)
{
    if (state == m_etatForm1) return;
    m_etatForm1 = state;
    m_etatForm1Change = true;
}

void MDIForm1::EnregistrerEtatForm1()
{
    if (!m_etatForm1Change) return;
    m_etatForm1Change = false;
    EcrireOption(QStringLiteral("SizeForm1"), m_etatForm1);
}

void MDIForm1::setButtonValue(const QString &key, bool pressed)
{
    for (QToolBar *bar : {Toolbar1, Toolbar2})
        if (QAction *a = toolbarButton(bar, key)) a->setChecked(pressed);
}

// ---------------------------------------------------------------- public members

void MDIForm1::RedrawAll()
{
    mGrandesIcones->setChecked(!Toolbar2->isHidden());
    majMenus();
}

void MDIForm1::mGrandesIcones_Click()
{
    const bool old = mGrandesIcones->isChecked();
    mGrandesIcones->setChecked(!old);
    Toolbar1->setVisible(old);
    Toolbar2->setVisible(!old);
    EcrireOption(QStringLiteral("GrandesIcones"), BoolVersCoche(!old));
}

void MDIForm1::langChange()
{
    AppliqueLangue(this);
    for (Form1 *f : categoryWindows()) AppliqueLangue(f);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isWindow() || qobject_cast<QMenu *>(w)) continue;
        if (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w)) AppliqueLangue(w);
    }
}

// ---------------------------------------------------------------- tab strip

int MDIForm1::TabsAdd(const QString &key, const QString &caption)
{
    if (key.isEmpty() || TabIndex(key) != 0) return 0;   // a key names one tab
    const bool was = TabClickEnabled;
    TabClickEnabled = false;
    const int i = TabStrip1->addTab(caption);
    TabStrip1->setTabData(i, key);
    // The window usually activates before its creator adds its tab: select it now.
    if (Form1 *f = activeCategoryWindow(); f && f->Tag() == key) TabStrip1->setCurrentIndex(i);
    TabClickEnabled = was;
    for (Form1 *f : categoryWindows()) f->majFermerTout();
    return i + 1;
}

bool MDIForm1::TabsRemove(const QString &key)
{
    const int i = TabIndex(key);
    if (i == 0) return false;
    const bool was = TabClickEnabled;
    TabClickEnabled = false;   // removing a tab moves the selection: that is no user click
    TabStrip1->removeTab(i - 1);
    TabClickEnabled = was;
    for (Form1 *f : categoryWindows()) f->majFermerTout();
    if (TabStrip1->count() == 0) {
        // The last category has gone: no window shows grid lines or a picture pane.
        setButtonValue(QStringLiteral("grille"), false);
        setButtonValue(QStringLiteral("image"), false);
    }
    return true;
}

int MDIForm1::TabIndex(const QString &key) const
{
    for (int i = 0; i < TabStrip1->count(); ++i)
        if (TabStrip1->tabData(i).toString() == key) return i + 1;
    return 0;
}

QString MDIForm1::TabKey(int index) const
{
    return index >= 1 && index <= TabStrip1->count() ? TabStrip1->tabData(index - 1).toString() : QString();
}

int MDIForm1::TabsCount() const
{
    return TabStrip1->count();
}

bool MDIForm1::TabsSetCaption(const QString &key, const QString &caption)
{
    const int i = TabIndex(key);
    if (i == 0) return false;
    TabStrip1->setTabText(i - 1, caption);
    return true;
}

QString MDIForm1::TabCaption(const QString &key) const
{
    const int i = TabIndex(key);
    return i ? TabStrip1->tabText(i - 1) : QString();
}

bool MDIForm1::TabsSelect(const QString &key)
{
    const int i = TabIndex(key);
    if (i == 0) return false;
    TabStrip1->setCurrentIndex(i - 1);
    return true;
}

QString MDIForm1::SelectedTabKey() const
{
    return TabKey(TabStrip1->currentIndex() + 1);
}

void MDIForm1::TabStrip1_Click(int index)
{
    if (!TabClickEnabled || index < 0) return;
    const QString key = TabStrip1->tabData(index).toString();
    for (Form1 *f : categoryWindows()) {
        if (f->Tag() != key) continue;
        TabClickEnabled = false;
        TabsSelect(key);
        TabClickEnabled = true;
        MDIArea->setActiveSubWindow(f);
        return;
    }
}

void MDIForm1::TabStrip1_MouseUp(Qt::MouseButton button, int x, const QPoint &globalPos)
{
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const QRect r = TabStrip1->tabRect(i);
        if (r.left() < x && r.left() + r.width() > x) {
            m_tabStripTag = QString::number(i + 1);
            break;
        }
    }
    if (button == Qt::RightButton && Routines().MenuOnglet) Routines().MenuOnglet(globalPos);
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabStrip1 && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        TabStrip1_MouseUp(me->button(), int(me->position().x()), me->globalPosition().toPoint());
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- category windows

void MDIForm1::registerCategoryWindow(Form1 *form)
{
    m_forms.append(form);
}

QList<Form1 *> MDIForm1::categoryWindows() const
{
    QList<Form1 *> out;
    for (const QPointer<Form1> &f : m_forms)
        if (f) out.append(f.data());
    return out;
}

Form1 *MDIForm1::activeCategoryWindow() const
{
    return qobject_cast<Form1 *>(MDIArea->activeSubWindow());
}

QStringList MDIForm1::keysInUse() const
{
    QStringList keys;
    for (Form1 *f : categoryWindows()) keys.append(f->Tag());
    return keys;
}

void MDIForm1::fermerCategories()
{
    for (Form1 *f : categoryWindows()) f->close();
}

void MDIForm1::subWindowActivated(QMdiSubWindow *window)
{
    if (auto *f = qobject_cast<Form1 *>(window)) {
        showMenus(f->topMenus());
        f->Form_Activate();
    } else {
        showMenus(m_menus);
    }
    majToolbars();
}

void MDIForm1::showMenus(const QList<QMenu *> &menus)
{
    // The menus belong to their windows; the bar only shows them. Shortcuts of menus that are
    // not on the bar do not fire.
    QMenuBar *bar = menuBar();
    bar->clear();
    for (QMenu *m : menus) bar->addMenu(m);
}

// ---------------------------------------------------------------- menu handlers

void MDIForm1::mAideDeKorvalo_Click()
{
    const QString fichier = Paths::programFolder() + QStringLiteral("AideKvl/aideKorvalo.chm");
    if (QFileInfo::exists(fichier)) questions().openUrl(QUrl::fromLocalFile(fichier));
    else AfficheMessage(Msg(98), 0, QString());
}

void MDIForm1::mRecent_Click(int index)
{
    if (index >= 0 && index <= 4) ouvrirRecent(mRecent[index], this);
}

// ---------------------------------------------------------------- events

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Every category window closes first, each through its own question; one refusal keeps all.
    for (Form1 *f : categoryWindows()) {
        if (!f->close()) {
            event->ignore();
            return;
        }
    }
    EnregistrerEtatForm1();
    event->accept();
}

void MDIForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    TabStrip1->setMaximumWidth(qMax(1, width() - Twips::toPixelsX(150, this)));
}

void MDIForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        MajMenuRecent(this);
        RedrawAll();
    }
    QMainWindow::changeEvent(event);
}
