#pragma once
// The main window: the multiple-document frame holding the category windows, its tab strip with
// one tab per open category, the small and the large toolbar (one visible at a time), and the
// menu bar shown while no category window is active (an active category window shows its own).
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include "KvlRoutines.h"

class Form1;
class InstanceClass;
class KvlClass;
class QAction;
class QMdiArea;
class QUndoGroup;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolBar;

class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the window and runs its load steps.
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;
    // The program's main window, nullptr while none exists.
    static MDIForm1 *instance();

    // ---- public members
    bool TabClickEnabled = false;
    InstanceClass *My_Instance = nullptr;
    void RedrawAll();
    void langChange();
    void mGrandesIcones_Click();

    // ---- controls
    QWidget *CoolBar1 = nullptr;
    QTabBar *TabStrip1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QMdiArea *MDIArea = nullptr;
    // The category windows' undo histories; the active window's is the active one.
    QUndoGroup *Histoires = nullptr;
    QAction *mRecent[5] = {};
    QAction *mBarRecent = nullptr;
    QAction *mGrandesIcones = nullptr;
    QMenu *mPlugin = nullptr;

    // ---- tab strip (keys are the category windows' keys, positions 1-based)
    int TabsAdd(const QString &key, const QString &caption);
    bool TabsRemove(const QString &key);
    int TabIndex(const QString &key) const;     // 0 when no tab has the key
    QString TabKey(int index) const;
    int TabsCount() const;
    bool TabsSetCaption(const QString &key, const QString &caption);
    QString TabCaption(const QString &key) const;
    bool TabsSelect(const QString &key);
    QString SelectedTabKey() const;
    // The strip's Tag: the position of the tab under the pointer at the last mouse release.
    QString TabStripTag() const { return m_tabStripTag; }
    // The user selected the tab at 0-based index.
    void TabStrip1_Click(int index);
    // Mouse released over the strip at x (strip coordinates).
    void TabStrip1_MouseUp(Qt::MouseButton button, int x, const QPoint &globalPos = QPoint());

    // ---- category windows, in load order
    // Makes a category window under a key of its own, places it in the area at its size and in
    // the state of option SizeForm1, and listens to what it tells.
    Form1 *nouvelleFenetreCategorie();
    QList<Form1 *> categoryWindows() const;
    Form1 *activeCategoryWindow() const;
    QStringList keysInUse() const;
    // Selects the tab of that key and activates its window; nullptr when no window has the key.
    Form1 *activerCategorie(const QString &key);
    // Closes every category window through its own close handling; goes on when one refuses.
    void fermerCategories();

    // The state a new category window opens in (option SizeForm1: 0 normal, 1 minimised,
    // 2 maximised). Windows tell every change of theirs; the option is written when a window
    // closes or the program quits, not at every resize.
    int EtatForm1() const { return m_etatForm1; }
    static int LireEtatForm1();
    void setEtatForm1(int state);
    void EnregistrerEtatForm1();

    // The button of a toolbar by key.
    QAction *toolbarButton(QToolBar *bar, const QString &key) const;
    // Sets the pressed state of the buttons keyed so on both toolbars.
    void setButtonValue(const QString &key, bool pressed);

    // ---- menu handlers
    void mAideDeKorvalo_Click();
    void mRecent_Click(int index);
    // Enables the items and toolbar buttons by their commands' rule.
    void majMenus();

    // The temp root chosen at load from option TempFolder (see the load step).
    static QString ChoisirDossierTemp();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Files dropped from a file manager open each, as the Open dialog opens them; a drop onto a
    // category's list stays the list's (entries between categories).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void Form_Load();
    void creerMenus();
    void creerToolbars();
    static Form1 *cibleMenus(QWidget *owner);
    void subWindowActivated(QMdiSubWindow *window);
    void showMenus(const QList<QMenu *> &menus);
    // Selects a tab without taking it for a user's click.
    void selectionnerOnglet(const QString &key);
    void majPlusieursCategories();
    // The Fenêtre menu's list of the category windows (tab order, the active one ticked,
    // Alt+1…9 for the first nine), placed at the end of the active window's Fenêtre menu.
    void majListeFenetres();

    QList<QMenu *> m_menus;
    QList<QAction *> m_listeFenetres;   // the separator, then one item per window
    QList<QPointer<Form1>> m_forms;
    QString m_tabStripTag;
    int m_etatForm1 = 2;
    bool m_etatForm1Change = false;
};
