#pragma once
// The category window: one per open category, a sub-window of the main window. It owns the
// category object (mykvl) and the list model it shows, lays out the list, the picture pane and
// the status bar, lists the "other" plug-ins in its plug-in menu, and on closing deletes the
// category's working folder. It knows nothing of the main window: the frame makes it
// (MDIForm1::nouvelleFenetreCategorie), gives it its key and its state, and hears through its
// signals what happened (its toolbar buttons' state, its state, its closing). Its creator (the
// opener or the new-category dialog) sets the caption, the working folder and the file path and
// adds the tab.
#include <QAbstractItemModel>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CategoryListView;
class FiltreFenetre;
class EtapeCategorie;
class QUndoStack;
class KvlClass;
class KvlListModel;
class QMdiArea;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QStatusBar;
class QTextEdit;
class QTimer;

class Form1 : public QMdiSubWindow
{
    Q_OBJECT
public:
    // Creates and loads the window under its key (its tab's key too); the frame places and
    // shows it.
    explicit Form1(const QString &tag);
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
    // The filter box and the groups panel (Form1Filtre.cpp): Ctrl+L goes to the box; the
    // Options menu's item shows or hides the panel.
    void mFiltrer_Click();
    void mGroupes_Click();
    FiltreFenetre *Filtre() const { return m_filtre; }

    // The window's key (its Tag), also the key of its tab.
    QString Tag() const { return m_tag; }
    // The caption without the unsaved-changes mark: the window's title always carries Qt's "[*]",
    // which shows while the category has changes to save (IlFautSauver). The tab shows the same
    // mark as a trailing "*".
    QString Legende() const;
    QString TexteOnglet() const;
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

    // ---- the undo history (Form1Histoire.cpp): one per window, from its opening to its
    // closing, at most 100 steps. The category's steps (KvlClass::DebutEtape) land in it; the
    // save question follows it: back at the state last saved or opened, nothing to save.
    QUndoStack *Histoire() const { return m_histoire; }
    void Annuler();
    void Retablir();
    // The caption for a history's next undo (or redo): "Annuler la suppression de 3 entrées",
    // "Annuler" alone when there is none or no history.
    static QString TexteAnnulation(const QUndoStack *histoire, bool retablir);
    // The name of a step: "la suppression de 3 entrées".
    static QString NomEtape(const EtapeCategorie &etape);
    // Replays a step of the history (its commands call it).
    void Rejouer(EtapeCategorie &etape, bool arriere);

    // ---- steps, public for the main window
    void Form_Activate();
    // Close all and save all are offered while two or more categories are open: the frame
    // says so whenever its tabs change.
    void setPlusieursCategories(bool several);

    // ---- list events (Form1Liste.cpp)
    // What a key does on the list, from the platform's key code, the shift state (1 Shift, 2 Ctrl,
    // 4 Alt, added), the entry count and the selected count; whether the list still receives the
    // key, and whether the window refreshes afterwards.
    enum class ActionListe { Rien, Editer, Voir, Supprimer, ToutSelectionner, Ajouter };
    struct Touche
    {
        ActionListe action = ActionListe::Rien;
        bool consommee = false;
        bool rafraichir = false;
    };
    static Touche ActionTouche(int code, int shift, int entries, int selected);
    // The platform's code of the keys the list looks at (Enter 13, Delete 46, A 65, numpad + 107),
    // 0 for any other; and the shift state of a set of modifiers.
    static int CodeTouche(int qtKey, Qt::KeyboardModifiers modifiers);
    static int EtatMaj(Qt::KeyboardModifiers modifiers);
    // True when the key was consumed.
    bool ListView1_KeyDown(int code, int shift);
    void ListView1_KeyUp();
    void ListView1_DblClick();
    void ListView1_ItemClick();
    // Pointer position over the list's rows, in pixels.
    void ListView1_MouseMove(const QPoint &pos);
    // horsLignes: released off the rows, without Shift or Ctrl.
    void ListView1_MouseUp(Qt::MouseButton button, const QPoint &globalPos, bool horsLignes = false);
    void ListView1_MouseLeave();
    void ListView1_GotFocus();
    void Img_DblClick();
    void Img_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // The cell tool tip: shows the whole text of the cell under the pointer when it is wider
    // than its column.
    void ToolTipTimer_Timer();
    void cacherInfoBulle();
    // Drag and drop of entries: the dragged data (nullptr when no entry is selected), the end of
    // the drag, and something dropped on this window's list.
    QMimeData *ListView1_OLEStartDrag();
    void ListView1_OLECompleteDrag();
    void ListView1_OLEDragDrop(const QMimeData *data);
    // The last pointer position over the list, in twips.
    QPoint pointeur() const { return m_pointeur; }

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

    // The size the window opens with in an area, and the one the frame's cascade gives it: the
    // area's client size less a margin.
    QSize tailleDans(const QMdiArea *area) const;
    QSize sizeHint() const override;

signals:
    // A toolbar button showing this window's state ("grille", "image") changed; the frame
    // shows it while this window is the active one.
    void boutonChange(const QString &key, bool pressed);
    // The window became normal (0), minimised (1) or maximised (2).
    void etatChange(int state);
    // The window has closed and let its category go; its key is free again.
    void fermee(const QString &tag);
    // The caption or the unsaved-changes mark changed: the tab shows TexteOnglet().
    void legendeChange();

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
    void majFermerTout();
    void majStatus();
    void planifierStatus();
    void appliquerPolices();
    QFrame *creerCadre(const char *name, const char *labelName, const QString &text, const QString &picture);

    void brancherListe();
    int placeIcone(const QModelIndex &cell) const;
    QModelIndex celluleSousPointeur() const;
    void oublierImage();
    void debrancherListe();   // undoes brancherListe, first thing in the destructor
    void deposer(const QString &text);
    void brancherHistoire();
    void ajouterEtape(std::shared_ptr<EtapeCategorie> etape);
    void suivreSauvegarde(bool ilFautSauver);
    // The history goes, with the message that says why (a change outside the history is told
    // once, and only when steps went).
    void viderHistoire(const QString &message, bool horsHistoire = false);
    // Past the history's memory budget the oldest steps go.
    void tenirBudget();

    QUndoStack *m_histoire = nullptr;
    bool m_rejeu = false;         // a replay is under way: its writes of IlFautSauver are its own
    bool m_vueChangee = false;    // changed outside the history since the last save (sort, widths)
    bool m_reconstruction = false;   // the history is being made again of the steps it keeps
    bool m_budgetDit = false;        // the status bar has said once that old steps went
    bool m_horsHistoireDit = false;  // a change outside the history has been told once

    QPoint m_pointeur;   // twips, relative to the list's rows
    QPersistentModelIndex m_celluleInfoBulle;   // the cell whose text the tip shows
    quint64 m_entreeImage = 0;   // the entry whose picture the pane shows, 0 for none
    KvlListModel *m_list = nullptr;
    QWidget *m_client = nullptr;
    QObject *m_evenementsListe = nullptr;
    FiltreFenetre *m_filtre = nullptr;   // the list's and the picture's event filter
    QLabel *m_panels[6] = {};
    QList<QMenu *> m_menus;
    QStringList m_pluginNames;
    QString m_tag;
    bool m_statusPending = false;
    bool m_unloaded = false;
    bool m_plusieurs = false;   // two or more categories are open
};
