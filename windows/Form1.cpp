#include "Form1.h"
#include <QUndoStack>

#include "CategoryListView.h"
#include "Environment.h"
#include "Form1Filtre.h"
#include "Helpers.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "KvlRoutines.h"
#include "MenuTable.h"
#include "Options.h"
#include "PluginHost.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "RendreMemoire.h"
#include "LangueDepart.h"
#include "modLang.h"
#include "WindowTranslator.h"
#include "Twips.h"
#include "ValeursOptions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <cmath>

namespace {

bool saveRunning()
{
    return Routines().EnregistrementEnCours && Routines().EnregistrementEnCours();
}

// The size of a window that is not maximised: the frame's client area less a margin, so that
// the window's edges show; a default while the frame is not laid out yet.
QSize tailleNormale(const QMdiArea *area, const QSize &minimum)
{
    QSize s(Twips::toPixelsX(9600, area), Twips::toPixelsY(6300, area));
    if (area && area->isVisible()) {
        const QSize client = area->viewport()->size();
        s = client - client / 8;
    }
    return s.expandedTo(minimum);
}

} // namespace

Form1::Form1(const QString &tag) : QMdiSubWindow(nullptr), m_tag(tag)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(IconRegistry::ImageList1(QStringLiteral("icofile")));
    setMinimumSize(qMax(minimumSizeHint().width(), Twips::toPixelsX(400, this)),
                   qMax(minimumSizeHint().height(), Twips::toPixelsY(800, this)));
    // The program's own shortcuts (Ctrl+W closes the category) win over the window menu's.
    for (QAction *a : systemMenu()->actions()) a->setShortcuts({});
    creerControles();
    creerMenus();
    Form_Load();
}

Form1::~Form1()
{
    delete m_filtre;
    m_filtre = nullptr;
    debrancherListe();
    // The history empties itself as it goes, and must not be heard by a window going too.
    if (m_histoire) m_histoire->disconnect(this);
    // A window destroyed without its closing (the program being torn down) still leaves no
    // unpacked category behind.
    if (!m_unloaded && mykvl) ViderDossier(mykvl->TmpFolder(), true);
    m_unloaded = true;
    ListView1->setList(nullptr);
    // The history and the list of a closed category go now rather than with the controls, so
    // that what they held is given back to the system at once.
    if (m_histoire) {
        m_histoire->clear();
        delete m_histoire;
        m_histoire = nullptr;
    }
    if (!mykvl) {
        delete m_list;
        m_list = nullptr;
    }
    // What the allocator held for the category goes back to the system once the window's
    // controls have gone too (they go after this body): at the next turn of the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { RendreMemoireLibre(); });
}

// ---------------------------------------------------------------- controls

QFrame *Form1::creerCadre(const char *name, const char *labelName, const QString &text, const QString &picture)
{
    auto *f = new QFrame(m_client);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->resize(Twips::toPixelsX(3375, this), Twips::toPixelsY(495, this));
    auto *row = new QHBoxLayout(f);
    row->setContentsMargins(6, 2, 6, 2);
    auto *pic = new QLabel(f);
    pic->setPixmap(IconRegistry::ImageList1(picture).pixmap(IconRegistry::SmallSize));
    auto *label = new QLabel(text, f);
    label->setObjectName(QLatin1String(labelName));
    row->addWidget(pic);
    row->addWidget(label, 1);
    return f;
}

void Form1::creerControles()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("qt_form1_client"));
    setWidget(m_client);

    Degrade = new QLabel(m_client);
    Degrade->setObjectName(QStringLiteral("Degrade"));
    Degrade->setAutoFillBackground(true);
    QLinearGradient g(0, 0, 1, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, palette().color(QPalette::Highlight));
    g.setColorAt(1, palette().color(QPalette::Window));
    QPalette pal = Degrade->palette();
    pal.setBrush(QPalette::Window, QBrush(g));
    Degrade->setPalette(pal);
    Degrade->resize(Twips::toPixelsX(1545, this), height());

    Img = new QLabel(m_client);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setScaledContents(true);
    Img->setFrameShape(QFrame::Box);
    Img->resize(Twips::toPixelsX(ImgWidth, this), Twips::toPixelsY(ImgHeight, this));
    Img->hide();

    ListView1 = new CategoryListView(m_client);
    ListView1->setObjectName(QStringLiteral("ListView1"));

    StatusBar1 = new QStatusBar(m_client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    static const char *const keyboard[] = {"Maj", "Num", "INSER", "DÉFIL"};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        // The gradient band lies under the status bar: each panel paints its own background.
        panel->setAutoFillBackground(true);
        m_panels[i] = panel;
        if (i < 2) {
            StatusBar1->addWidget(panel, i == 0 ? 0 : 1);
        } else {
            // The platform keeps no key-state we can read here; the panels show their names.
            panel->setText(QString::fromUtf8(keyboard[i - 2]));
            panel->setEnabled(false);
            StatusBar1->addPermanentWidget(panel);
        }
    }

    fOuvrir = creerCadre("fOuvrir", "Label1", QStringLiteral("Chargement Veuillez patienter...."), QStringLiteral("open"));
    wait = creerCadre("wait", "Label2", QStringLiteral("Enregistrement Veuillez patienter...."), QStringLiteral("save"));
    wait->hide();

    myToolTipText = new QTextEdit(m_client);
    myToolTipText->setObjectName(QStringLiteral("myToolTipText"));
    myToolTipText->setReadOnly(true);
    QPalette tip = myToolTipText->palette();
    tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    myToolTipText->setPalette(tip);
    myToolTipText->hide();

    ToolTipTimer = new QTimer(this);
    ToolTipTimer->setObjectName(QStringLiteral("ToolTipTimer"));
    ToolTipTimer->setInterval(500);
}

void Form1::creerMenus()
{
    // The tree and every item's command come from the menu table; this window only keeps the
    // items it updates itself.
    m_menus = MenuTable::Construire(this, MenuTable::ArbreForm1(), &Form1::cibleMenus);
    for (QMenu *m : std::as_const(m_menus)) {
        if (m->objectName() == QLatin1String("mPlugin")) mPlugin = m;
        // A routine installed since the last activation shows at once.
        connect(m, &QMenu::aboutToShow, this, [this] { MenuTable::MajEtat(this, &Form1::cibleMenus); });
    }
    for (int i = 0; i < 8; ++i) mPlugins[i] = action(QStringLiteral("mPlugins"), i);
    for (int i = 0; i < 5; ++i) mRecent[i] = action(QStringLiteral("mRecent"), i);
    mBarRecent = action(QStringLiteral("mBarRecent"));
    mAfficherGrille = action(QStringLiteral("mAfficherGrille"));
    mAfficherImages = action(QStringLiteral("mAfficherImages"));
    mGrandesIcones = action(QStringLiteral("mGrandesIcones"));
    mFermerTout = action(QStringLiteral("mFermerTout"));
    mEnregistrerTout = action(QStringLiteral("mEnregistrerTout"));
}

Form1 *Form1::cibleMenus(QWidget *owner)
{
    // The menu is shown only while its window is active: its items act on that window.
    return qobject_cast<Form1 *>(owner);
}

QAction *Form1::action(const QString &name, int index) const
{
    return MenuTable::Item(this, name, index);
}

// ---------------------------------------------------------------- load

QString Form1::TirerCle(const QStringList &inUse)
{
    QString key;
    do {
        const QTime t = environment().now().time();
        const double s = t.msecsSinceStartOfDay() / 1000.0;
        key = QStringLiteral("a") + QString::number(qint64(std::floor(s + environment().random() * 500.0)));
    } while (inUse.contains(key));
    return key;
}

void Form1::Form_Load()
{
    mykvl = new KvlClass(this);
    m_list = new KvlListModel(this);
    mykvl->setMyLV(m_list);
    mykvl->setWait(wait);
    mykvl->setOuvrir(fOuvrir);
    mykvl->setListView(ListView1);
    // A new list shows the grid, as the menu's tick starts; a file read or an import sets it.
    m_list->GridLines = mAfficherGrille->isChecked();
    ListView1->setList(m_list);
    connect(ListView1, &CategoryListView::columnClicked, this, &Form1::ListView1_ColumnClick);
    brancherListe();
    brancherHistoire();
    connect(mykvl, &KvlClass::ilFautSauverChange, this, [this](bool v) { setWindowModified(v); });
    // The grid tick and button show the list's own setting, whoever changed it (a file read,
    // a command, a plug-in import).
    connect(m_list, &KvlListModel::settingsChanged, this, &Form1::majGrille);
    connect(m_list, &KvlListModel::resetDone, this, &Form1::majGrille);
    for (auto sig : {&KvlListModel::selectionReset, &KvlListModel::resetDone})
        connect(m_list, sig, this, &Form1::planifierStatus);
    connect(m_list, &KvlListModel::selectionChanged, this, &Form1::planifierStatus);
    connect(m_list, &KvlListModel::entriesInserted, this, &Form1::planifierStatus);
    connect(m_list, &KvlListModel::entriesRemoved, this, &Form1::planifierStatus);
    // The picture of an entry that is deleted goes with it, also when nothing is selected after.
    connect(m_list, &KvlListModel::entriesAboutToBeRemoved, this, [this](int first, int last) {
        for (int pos = first; m_entreeImage != 0 && pos <= last; ++pos)
            if (m_list->entryId(pos) == m_entreeImage) oublierImage();
    });
    connect(m_list, &KvlListModel::resetDone, this, [this] {
        if (m_entreeImage != 0 && m_list->positionOfEntryId(m_entreeImage) == 0) oublierImage();
    });

    m_filtre = new FiltreFenetre(this, m_client);
    connect(m_filtre, &FiltreFenetre::filtreChange, this, &Form1::planifierStatus);
    if (QAction *a = action(QStringLiteral("mGroupes"))) a->setChecked(m_filtre->groupesVisibles());

    setProperty("Tag", m_tag);

    chargerMenuPlugins();
    AppliqueLangue(this);
    majStatus();
}

QSize Form1::tailleDans(const QMdiArea *area) const
{
    return tailleNormale(area, minimumSize());
}

QSize Form1::sizeHint() const
{
    return tailleDans(mdiArea());
}

void Form1::chargerMenuPlugins()
{
    // Items 0 to 6 take the "other" plug-ins in discovery order; item 7 is never used. The name
    // that creates a plug-in is kept apart from the caption, which a language file may change.
    m_pluginNames.clear();
    const QList<PluginInfo> plugins = PluginsAutres(MaxPluginsMenu);
    for (int i = 0; i < plugins.size() && i < MaxPluginsMenu; ++i) {
        mPlugins[i]->setText(plugins[i].libelle);
        mPlugins[i]->setVisible(true);
        m_pluginNames.append(plugins[i].name);
    }
    mPlugin->menuAction()->setVisible(!m_pluginNames.isEmpty());
}

// ---------------------------------------------------------------- activation and status

void Form1::Form_Activate()
{
    MajMenuRecent(this);
    RedrawAll(true);
    majFermerTout();
}

void Form1::setPlusieursCategories(bool several)
{
    m_plusieurs = several;
    majFermerTout();
}

void Form1::majFermerTout()
{
    mFermerTout->setVisible(m_plusieurs);
    mEnregistrerTout->setVisible(m_plusieurs);
    MenuTable::MajEtat(this, &Form1::cibleMenus);
}

QString Form1::panelText(int panel) const
{
    return panel >= 1 && panel <= 6 ? m_panels[panel - 1]->text() : QString();
}

QString Form1::pluginName(int index) const
{
    return index >= 0 && index < m_pluginNames.size() ? m_pluginNames.at(index) : QString();
}

void Form1::majStatus()
{
    const int count = mykvl ? mykvl->ItemsCount() : 0;
    const int selected = mykvl ? mykvl->SelItemsCount() : 0;
    const QString filtre = m_filtre ? m_filtre->texteCompte() : QString();
    m_panels[0]->setText(filtre.isEmpty() ? MsgNombre(94, 780, count, {QString::number(count)}) : filtre);
    m_panels[1]->setText(Msg(95, {QString::number(selected)}));
}

void Form1::planifierStatus()
{
    // Many selection changes in one go cost one refresh; the counts are kept by the model.
    if (m_statusPending) return;
    m_statusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_statusPending = false;
        majStatus();
    });
}

// ---------------------------------------------------------------- layout

Form1::Disposition Form1::Calculer(int H, int W, int statusHeight, bool pictureOn)
{
    constexpr int minimum = 15;   // one pixel: no control is ever given a zero or negative size
    Disposition d;
    d.H = qMax(H, 800);
    d.W = qMax(W, 400);
    d.listTop = 0;
    d.listHeight = qMax(minimum, d.H - statusHeight - 500);
    if (pictureOn) {
        d.listLeft = 1500;
        d.listWidth = qMax(minimum, d.W - 1600);
        d.imgVisible = true;
        d.imgLeft = 40;
        d.imgTop = (d.H - ImgWidth - 1000) / 2;
    } else {
        d.listLeft = 0;
        d.listWidth = qMax(minimum, d.W - 110);
        d.imgVisible = false;
    }
    return d;
}

void Form1::majGrille()
{
    if (!m_list) return;
    mAfficherGrille->setChecked(m_list->GridLines);
    ListView1->viewport()->update();
    emit boutonChange(QStringLiteral("grille"), mAfficherGrille->isChecked());
}

void Form1::ListView1_ColumnClick(int pos)
{
    if (!m_list || pos < 1 || pos > m_list->columnCount()) return;
    m_list->sortByColumnClick(pos);
    // The sort state is saved with the category.
    mykvl->setIlFautSauver(true);
    RedrawAll(true);
}

void Form1::RedrawAll(bool relayout)
{
    majStatus();
    majGrille();
    emit boutonChange(QStringLiteral("image"), mAfficherImages->isChecked());
    if (relayout) {
        if (isMinimized()) return;
        const int statusPx = StatusBar1->sizeHint().height();
        // The outer size counts the title bar and borders, also while maximised, where the frame
        // hides them.
        int outerH = height(), outerW = width();
        if (isMaximized()) {
            const int frameW = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
            outerH = m_client->height() + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * frameW;
            outerW = m_client->width() + 2 * frameW;
        }
        const Disposition d = Calculer(int(std::lround(Twips::fromPixelsY(outerH, this))),
                                       int(std::lround(Twips::fromPixelsX(outerW, this))),
                                       int(std::lround(Twips::fromPixelsY(statusPx, this))), mAfficherImages->isChecked());
        const QSize client = m_client->size();
        // The list never runs under the status bar.
        const int top = Twips::toPixelsY(d.listTop, this);
        const int left = Twips::toPixelsX(d.listLeft, this);
        const int h = qMax(1, qMin(Twips::toPixelsY(d.listHeight, this), client.height() - statusPx - top));
        const int w = qMax(1, qMin(Twips::toPixelsX(d.listWidth, this), client.width() - left));
        QRect liste(left, top, w, h);
        if (m_filtre) m_filtre->disposer(liste);
        ListView1->setGeometry(liste);
        StatusBar1->setGeometry(0, client.height() - statusPx, client.width(), statusPx);
        oublierImage();
        if (d.imgVisible) {
            Img->move(Twips::toPixelsX(d.imgLeft, this), Twips::toPixelsY(d.imgTop, this));
            Img->show();
        } else {
            Img->hide();
        }
    }
    if (m_list && m_list->selectedCount() > 0) {
        const QModelIndex current = ListView1->currentIndex();
        const int courante = current.isValid() ? ListView1->adapter()->entree(current.row()) : 0;
        const int pos = courante > 0 && m_list->isSelected(courante) ? courante : m_list->firstSelected();
        AfficheImageEnCours(pos);
    }
    if (relayout) appliquerPolices();
}

void Form1::appliquerPolices()
{
    const PoliceExemple police = PoliceExemple::Lire();
    const QFont f = police.police();
    const QColor colour = police.couleurTexte();
    if (ListView1->font() != f) ListView1->setFont(f);
    QPalette pal = ListView1->palette();
    if (pal.color(QPalette::Text) != colour) {
        pal.setColor(QPalette::Text, colour);
        ListView1->setPalette(pal);
    }
    if (m_client->font() != f) m_client->setFont(f);
}

void Form1::Form_Resize()
{
    Degrade->resize(Degrade->width(), height());
    RedrawAll(true);
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    emit etatChange(state);
    const QRect l = ListView1->geometry();
    fOuvrir->move(l.left() + l.width() / 2 - fOuvrir->width() / 2, l.top() + l.height() / 2 - fOuvrir->height() / 2);
    wait->move(fOuvrir->pos());
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    if (!m_unloaded) Form_Resize();
}

QString Form1::Legende() const
{
    QString t = windowTitle();
    if (t.endsWith(QLatin1String("[*]"))) t.chop(3);
    return t;
}

QString Form1::TexteOnglet() const
{
    return isWindowModified() ? Legende() + u'*' : Legende();
}

void Form1::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange) {
        // Whoever sets the caption, it keeps the place of the mark.
        if (!windowTitle().endsWith(QLatin1String("[*]"))) {
            setWindowTitle(windowTitle() + QStringLiteral("[*]"));
            return;
        }
        emit legendeChange();
    }
    if (event->type() == QEvent::WindowStateChange && !m_unloaded) Form_Resize();
    if (event->type() == QEvent::LanguageChange && !m_unloaded) {
        if (m_filtre) m_filtre->retraduire();
        majStatus();
        chargerMenuPlugins();   // the plug-ins name themselves in the new language
    }
}

// ---------------------------------------------------------------- picture pane

void Form1::mAfficherImages_Click()
{
    const bool on = !mAfficherImages->isChecked();
    mAfficherImages->setChecked(on);
    emit boutonChange(QStringLiteral("image"), on);
    RedrawAll(true);
    EcrireOption(QStringLiteral("AffImg"), BoolVersTexte(on));
}

void Form1::ActiveImage()
{
    mAfficherImages_Click();
}

void Form1::AfficheImageEnCours(int index)
{
    if (!m_list || m_list->count() == 0 || !mAfficherImages->isChecked() || index < 1 || index > m_list->count()) {
        oublierImage();
        return;
    }
    const QString tag = m_list->tag(index);
    const QString file = AjouteBackslash(mykvl->TmpFolder()) + tag;
    // A picture name becomes a path only as a bare file name inside the working folder.
    if (!isBareFileName(tag) || !QFileInfo(file).isFile()) {
        oublierImage();
        return;
    }
    QPixmap pm(file);
    if (pm.isNull()) return;   // an undecodable picture leaves the pane as it was
    Img->setPixmap(pm);
    m_entreeImage = m_list->entryId(index);
}

void Form1::oublierImage()
{
    Img->clear();
    m_entreeImage = 0;
}

void Form1::mModifierCategorie_Click()
{
    if (mykvl && Routines().EditerColonnes) Routines().EditerColonnes(mykvl);
}

void Form1::mModifierCommentaires_Click()
{
    // The comments window marks the category changed when the text changed, never clears it.
    if (mykvl && Routines().ModifierCommentaires) Routines().ModifierCommentaires(mykvl);
}

// The search command saves pending changes first, then shows the search window.
void Form1::mDudazidozr_Click()
{
    if (mykvl && Routines().Rechercher) Routines().Rechercher(mykvl);
}

// ---------------------------------------------------------------- closing

bool Form1::Form_QueryUnload()
{
    if (saveRunning()) return false;
    if (QMdiArea *area = mdiArea()) area->setActiveSubWindow(this);
    if (mykvl && mykvl->IlFautSauver() && Routines().SauverCategorie)
        return Routines().SauverCategorie(mykvl, false, false);
    return true;
}

void Form1::Form_Unload()
{
    m_unloaded = true;
    ViderDossier(mykvl->TmpFolder(), true);
    ListView1->setList(nullptr);
    delete mykvl;
    mykvl = nullptr;
    emit fermee(m_tag);
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!Form_QueryUnload() || saveRunning()) {
        event->ignore();
        return;
    }
    Form_Unload();
    QMdiSubWindow::closeEvent(event);
}

#include "moc_Form1.cpp"
