#pragma once
// The holder of the context menus: the entry menu MenuClickDroit and the no-selection menu
// MenuClickDroit3 of a category window's list and picture pane, and the tab strip's menu
// mMenuMdiTab. It is never shown itself: a window pops up one of its menus at the pointer and
// the holder goes away afterwards, so each popup is built, translated and checked afresh.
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

    // Pops up the named menu at a global position and waits for it to close.
    static void Afficher(const char *menuName, const QPoint &globalPos);

private:
    QList<QMenu *> m_menus;
};
