#pragma once
// The category window: one per open category, a sub-window of the main window. It owns the
// category object (mykvl) and the list model it shows, lays out the list, the picture pane and
// the status bar, lists the "other" plug-ins in its plug-in menu, and on closing deletes the
// category's working folder and its tab. Its creator (the opener or the new-category dialog)
// sets the caption, the working folder and the file path and adds the tab.
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

class CategoryListView;
class KvlClass;
class KvlListModel;
class MDIForm1;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTextEdit;
class QTimer;

class Form1 : public QMdiSubWindow
{
    Q_OBJECT
public:
    // Creates and loads the window inside the main window, in the state of option SizeForm1.
    explicit Form1(MDIForm1 *frame);
    ~Form1() override;

    // ---- public members
    KvlClass *mykvl = nullptr;
    void ActiveImage();
    void RedrawAll(bool relayout);
    void mAfficherImages_Click();
    void AfficheImageEnCours(int index);
    // Menu handlers the command words also reach: the column editor, the comments window (a
    // change marks the category modified) and the search.
    void mModifierCategorie_Click();
    void mModifierCommentaires_Click();
    void mDudazidozr_Click();

    // The window's key (its Tag), also the key of its tab.
    QString Tag() const { return m_tag; }
    KvlListModel *list() const { return m_list; }

    // ---- controls
    CategoryListView *ListView1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Img = nullptr;
    QLabel *Degrade = nullptr;
    QFrame *fOuvrir = nullptr;
    QFrame *wait = nullptr;
    QTextEdit *myToolTipText = nullptr;
    QTimer *ToolTipTimer = nullptr;

    // ---- menus (the window's own menu bar from the menu table, shown by the frame while the
    // window is active)
    QMenu *mPlugin = nullptr;
    QAction *mPlugins[8] = {};
    QAction *mRecent[5] = {};
    QAction *mBarRecent = nullptr;
    QAction *mAfficherGrille = nullptr;
    QAction *mAfficherImages = nullptr;
    QAction *mGrandesIcones = nullptr;
    QAction *mFermerTout = nullptr;
    QAction *mEnregistrerTout = nullptr;
    const QList<QMenu *> &topMenus() const { return m_menus; }
    // A menu item by name (and array index).
    QAction *action(const QString &name, int index = 0) const;

    // Status panel text, panels 1 to 6.
    QString panelText(int panel) const;
    // The plug-in an item of the plug-in menu creates (its name, kept apart from its caption).
    QString pluginName(int index) const;

    // ---- steps, public for the main window
    void Form_Activate();

    // A new key "a" + Int(s + r × 500) (s seconds since midnight, r random in [0, 1)), drawn
    // again while a key in use has it.
    static QString TirerCle(const QStringList &inUse);

    // The layout in twips for an outer size H × W (twips), a status bar height and the picture
    // pane's state. Sizes never fall to zero or below.
    struct Disposition
    {
        int H = 0, W = 0;              // after the minimum sizes
        int listLeft = 0, listTop = 0, listWidth = 0, listHeight = 0;
        bool imgVisible = false;
        int imgLeft = 0, imgTop = 0;
    };
    static Disposition Calculer(int H, int W, int statusHeight, bool pictureOn);
    // The picture pane's size in twips.
    static constexpr int ImgWidth = 1440;
    static constexpr int ImgHeight = 1980;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Form_Load();
    void creerControles();
    void creerMenus();
    void chargerMenuPlugins();
    static Form1 *cibleMenus(QWidget *owner);
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_Resize();
    void ListView1_ColumnClick(int pos);
    void majGrille();
    void majStatus();
    void planifierStatus();
    void appliquerPolices();
    QFrame *creerCadre(const char *name, const char *labelName, const QString &text, const QString &picture);

    QPointer<MDIForm1> m_frame;
    KvlListModel *m_list = nullptr;
    QWidget *m_client = nullptr;
    QLabel *m_panels[6] = {};
    QList<QMenu *> m_menus;
    QStringList m_pluginNames;
    QString m_tag;
    bool m_statusPending = false;
    bool m_unloaded = false;
};
