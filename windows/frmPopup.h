#pragma once
// The holder of the context menus: an invisible window that is never shown itself. A window
// that needs one of its menus creates the holder (its load runs), pops the menu up at the
// pointer, reads what it needs and destroys the holder, so every use starts afresh.
#include <QWidget>

class QAction;
class QMenu;
class QPoint;

class frmPopup : public QWidget
{
    Q_OBJECT
public:
    explicit frmPopup(QWidget *parent = nullptr);

    // The choice made in the selection menu: 1 all, 2 none, 3 invert; 0 until one is made.
    qint16 ChoixSelection = 0;

    // The selection menu of the column chooser's list.
    QMenu *MenuExporte = nullptr;
    QAction *mSeclectAll = nullptr;
    QAction *mSelectRien = nullptr;
    QAction *b012 = nullptr;
    QAction *mSelectInvert = nullptr;

    // Pops MenuExporte up at a global position and returns ChoixSelection once it has closed
    // (0 when it was dismissed).
    int MontrerMenuExporte(const QPoint &globalPos);

private:
    void Form_Load();
};
