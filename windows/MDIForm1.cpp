#include "MDIForm1.h"
#include "BuildInfo.h"
#include "QtQuestions.h"
#include "SaveWaitFrame.h"
#include "Sauver.h"

#include "About.h"
#include "CategoryListView.h"
#include "Form1.h"
#include "MenuTable.h"
#include "Helpers.h"
#include "IconRegistry.h"
#include "InstanceClass.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Paths.h"
#include "Questions.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "frmLang.h"
#include "frmTip.h"
#include "LangueDepart.h"
#include "modLang.h"
#include "WindowTranslator.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QUndoGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>


namespace {

MDIForm1 *g_instance = nullptr;

} // namespace

MDIForm1 *MDIForm1::instance()
{
    return g_instance;
}

namespace {

// The local files a drop carries, in its order.
QStringList fichiersDeposes(const QMimeData *data)
{
    QStringList out;
    if (!data || !data->hasUrls()) return out;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) out << url.toLocalFile();
    return out;
}

void accepterFichiers(QDropEvent *event)
{
    if (fichiersDeposes(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The title names the current window when it is maximised ("Korvalo v2 - [c1.kvl]"), with its
// unsaved mark: whichever window became the current one, the mark is that window's.
void majMarqueTitre(MDIForm1 *frame)
{
    if (!frame->MDIArea) return;   // the title is set before the area is made
    const Form1 *f = frame->activeCategoryWindow();
    const bool marque = f && f->isWindowModified();
    if (frame->windowTitle().contains(QLatin1String("[*]")) && frame->isWindowModified() != marque)
        frame->setWindowModified(marque);
}

} // namespace

void MDIForm1::dragEnterEvent(QDragEnterEvent *event)
{
    accepterFichiers(event);
}

void MDIForm1::dragMoveEvent(QDragMoveEvent *event)
{
    accepterFichiers(event);
}

void MDIForm1::dropEvent(QDropEvent *event)
{
    const QStringList fichiers = fichiersDeposes(event->mimeData());
    if (fichiers.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop is over, so that the file manager is not held by a question; after
    // a save that runs, like a hand-over.
    QTimer::singleShot(0, this, [fichiers] {
        ApresEnregistrement([fichiers] {
            if (!Routines().OuvrirFichier) return;
            for (const QString &f : fichiers) Routines().OuvrirFichier(f, 2, true);
        });
    });
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    g_instance = this;
    installRealQuestions();            // scripted answers of a test still win
    SaveWaitFrame::install();
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Korvalo v2"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);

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
    // Closing a window activates the one that was active before it.
    MDIArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(CoolBar1);
    layout->addWidget(MDIArea, 1);
    setCentralWidget(central);

    connect(TabStrip1, &QTabBar::tabBarClicked, this, &MDIForm1::TabStrip1_Click);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MDIForm1::EnregistrerEtatForm1);
    Histoires = new QUndoGroup(this);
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

    ChangeLangue(LangueDeDepart());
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
    // The tree and every item's command come from the menu table.
    m_menus = MenuTable::Construire(this, MenuTable::ArbreMDIForm1(), &MDIForm1::cibleMenus);
    for (QMenu *m : std::as_const(m_menus)) {
        if (m->objectName() == QLatin1String("mPlugin")) mPlugin = m;
        connect(m, &QMenu::aboutToShow, this, &MDIForm1::majMenus);
    }
    for (int i = 0; i < 5; ++i) mRecent[i] = MenuTable::Item(this, QStringLiteral("mRecent"), i);
    mBarRecent = MenuTable::Item(this, QStringLiteral("mBarRecent"));
    mGrandesIcones = MenuTable::Item(this, QStringLiteral("mGrandesIcones"));
    showMenus(m_menus);
}

Form1 *MDIForm1::cibleMenus(QWidget *owner)
{
    auto *frame = qobject_cast<MDIForm1 *>(owner);
    return frame ? frame->activeCategoryWindow() : nullptr;
}

void MDIForm1::majMenus()
{
    // The frame's items and both toolbars: a command that needs a category is off without one.
    MenuTable::MajEtat(this, &MDIForm1::cibleMenus);
}

void MDIForm1::creerToolbars()
{
    Toolbar1 = MenuTable::ConstruireBarre(this, "Toolbar1", false);
    Toolbar2 = MenuTable::ConstruireBarre(this, "Toolbar2", true);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    addToolBar(Qt::TopToolBarArea, Toolbar2);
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
    for (Form1 *f : categoryWindows()) f->mGrandesIcones->setChecked(!old);
    Toolbar1->setVisible(old);
    Toolbar2->setVisible(!old);
    EcrireOption(QStringLiteral("GrandesIcones"), BoolVersCoche(!old));
}

void MDIForm1::langChange()
{
    AppliqueLangue(this);
    for (Form1 *f : categoryWindows()) AppliqueLangue(f);
    QList<QWidget *> fenetres{this};
    // Every other window of the program, shown or hidden (the comparison window, the context
    // menus' holder…); menus, tool tips and Qt's own inner windows are not windows of ours.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isWindow() || qobject_cast<QMenu *>(w) || w->windowType() == Qt::ToolTip
            || w->windowType() == Qt::Popup || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        AppliqueLangue(w);
        fenetres.append(w);
    }
    // Texts a window composes from messages (the status counts…) are made again in the new language.
    for (QWidget *w : fenetres) {
        QEvent e(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w, &e);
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
    majPlusieursCategories();
    majListeFenetres();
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
    majPlusieursCategories();
    majListeFenetres();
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
    activerCategorie(TabStrip1->tabData(index).toString());
}

void MDIForm1::selectionnerOnglet(const QString &key)
{
    TabClickEnabled = false;
    TabsSelect(key);
    TabClickEnabled = true;
}

void MDIForm1::majPlusieursCategories()
{
    for (Form1 *f : categoryWindows()) f->setPlusieursCategories(TabStrip1->count() >= 2);
}

void MDIForm1::TabStrip1_MouseUp(Qt::MouseButton button, int x, const QPoint &globalPos)
{
    // Only the tab under the pointer now: the tab menu must never act on a tab found earlier.
    m_tabStripTag.clear();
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

Form1 *MDIForm1::nouvelleFenetreCategorie()
{
    auto *f = new Form1(Form1::TirerCle(keysInUse()));
    m_forms.append(f);
    Histoires->addStack(f->Histoire());
    f->mGrandesIcones->setChecked(mGrandesIcones->isChecked());
    f->setPlusieursCategories(TabStrip1->count() >= 2);
    // The toolbars show the active window's state, never a background window's.
    connect(f, &Form1::boutonChange, this, [this, f](const QString &key, bool pressed) {
        const Form1 *active = activeCategoryWindow();
        if (!active || active == f) setButtonValue(key, pressed);
    });
    connect(f, &Form1::etatChange, this, &MDIForm1::setEtatForm1);
    connect(f, &Form1::legendeChange, this, [this, f] {
        TabsSetCaption(f->Tag(), f->TexteOnglet());
        majListeFenetres();
        majMarqueTitre(this);
    });
    connect(f, &Form1::fermee, this, [this](const QString &key) {
        TabsRemove(key);
        EnregistrerEtatForm1();
    });
    // Sized before it joins the area, which places it by that size; a window that opens
    // maximised or minimised comes back to that size.
    f->resize(f->tailleDans(MDIArea));
    MDIArea->addSubWindow(f);
    if (m_etatForm1 == 1) f->showMinimized();
    else if (m_etatForm1 == 2) f->showMaximized();
    else f->showNormal();
    return f;
}

Form1 *MDIForm1::activerCategorie(const QString &key)
{
    for (Form1 *f : categoryWindows()) {
        if (f->Tag() != key) continue;
        selectionnerOnglet(key);
        MDIArea->setActiveSubWindow(f);
        return f;
    }
    return nullptr;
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
    // The current sub-window stays known while another top-level window is active.
    return qobject_cast<Form1 *>(MDIArea->currentSubWindow());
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
        Histoires->setActiveStack(f->Histoire());
        selectionnerOnglet(f->Tag());
        showMenus(f->topMenus());
        f->Form_Activate();
    } else {
        // The area says "none" too while a dialog of the frame has the focus (a save's): the
        // current window's history stays the active one, so Undo and Redo still show its state
        // when the frame comes back.
        const Form1 *courante = activeCategoryWindow();
        Histoires->setActiveStack(courante ? courante->Histoire() : nullptr);
        showMenus(m_menus);
    }
    majMarqueTitre(this);
    majMenus();
}

void MDIForm1::showMenus(const QList<QMenu *> &menus)
{
    // The menus belong to their windows; the bar only shows them. Shortcuts of menus that are
    // not on the bar do not fire.
    QMenuBar *bar = menuBar();
    bar->clear();
    for (QMenu *m : menus) bar->addMenu(m);
    majListeFenetres();
}

void MDIForm1::majListeFenetres()
{
    if (m_listeFenetres.isEmpty()) {
        auto *sep = new QAction(this);
        sep->setSeparator(true);
        m_listeFenetres.append(sep);
    }
    const int n = TabStrip1->count();
    while (m_listeFenetres.size() <= n) {
        auto *a = new QAction(this);
        a->setCheckable(true);
        const int rang = int(m_listeFenetres.size());
        if (rang <= 9) a->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + rang)));
        connect(a, &QAction::triggered, this, [this, a] {
            activerCategorie(a->data().toString());
            majListeFenetres();   // the tick stays on the active window, even when it was clicked
        });
        m_listeFenetres.append(a);
    }
    const Form1 *active = activeCategoryWindow();
    for (int i = 1; i < m_listeFenetres.size(); ++i) {
        QAction *a = m_listeFenetres[i];
        const QString key = TabKey(i);
        a->setVisible(i <= n);
        a->setData(key);
        if (i > n) continue;
        const Form1 *f = nullptr;
        for (const Form1 *g : categoryWindows())
            if (g->Tag() == key) f = g;
        const QString texte = (f ? f->TexteOnglet() : TabStrip1->tabText(i - 1)).replace(u'&', QStringLiteral("&&"));
        a->setText(i <= 9 ? QStringLiteral("&%1 %2").arg(i).arg(texte) : texte);
        a->setChecked(active && active->Tag() == key);
    }
    m_listeFenetres.first()->setVisible(n > 0);
    // The list follows the menu bar: at the end of the active window's Fenêtre menu.
    QMenu *menu = nullptr;
    if (Form1 *f = activeCategoryWindow())
        for (QMenu *m : f->topMenus())
            if (m->objectName() == QLatin1String("mFenetres")) menu = m;
    for (QAction *a : std::as_const(m_listeFenetres)) {
        for (QObject *o : a->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o); m && m != menu) m->removeAction(a);
        if (menu && !menu->actions().contains(a)) menu->addAction(a);
    }
}

// ---------------------------------------------------------------- menu handlers

void MDIForm1::mAideDeKorvalo_Click()
{
    // The user guide is a set of HTML pages beside the program, opened by the desktop's browser.
    // The English guide when the program speaks English.
    const QString fichier = PageGuide();
    if (!QFileInfo::exists(fichier)) {
        AfficheMessage(MessageFichier(Msg(98), fichier), 0, QString());
        return;
    }
    // Without a browser nothing would show: say where the guide is, to open it by hand.
    MontrerFichier(fichier, 104);
}

void MDIForm1::mRecent_Click(int index)
{
    if (index >= 0 && index <= 4) mRecent[index]->trigger();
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
    // The area writes a maximised window's name into the title after its activation.
    if (event->type() == QEvent::WindowTitleChange) majMarqueTitre(this);
    QMainWindow::changeEvent(event);
}

#include "moc_MDIForm1.cpp"
