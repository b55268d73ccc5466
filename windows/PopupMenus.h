#pragma once
// The holder of the context menus (object name frmPopup): the entry menu MenuClickDroit and the
// no-selection menu MenuClickDroit3 of a category window's list and picture pane, the tab
// strip's menu mMenuMdiTab and the column chooser's selection menu MenuExporte, all rows of the
// menu table. It is never shown itself: a window pops up one of its menus at the pointer and the
// holder goes away afterwards, so each popup is built, translated and checked afresh.
#include <QList>
#include <QPoint>
#include <QWidget>

class QMenu;

class PopupMenus : public QWidget
{
    Q_OBJECT
public:
    // Builds the menus and runs the load step: the tab menu's "close all" item is hidden while
    // fewer than two tabs are open, then the language file is applied.
    explicit PopupMenus(QWidget *parent = nullptr);

    QMenu *menu(const QString &name) const;
    const QList<QMenu *> &menus() const { return m_menus; }

    // The choice made in the selection menu: 1 all, 2 none, 3 invert; 0 until one is made.
    qint16 ChoixSelection = 0;

    // Pops up the named menu at a global position and waits for it to close.
    static void Afficher(const char *menuName, const QPoint &globalPos);
    // Pops up MenuExporte and returns ChoixSelection once it has closed (0 when dismissed).
    static int ChoisirSelection(const QPoint &globalPos);

private:
    QList<QMenu *> m_menus;
};
