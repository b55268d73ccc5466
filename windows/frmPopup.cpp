/*
 * Builds the selection menu on a holder that stays hidden, each of its actions writing its own
 * number into ChoixSelection. The load resets that choice and translates the widgets, so a menu
 * closed without a pick leaves 0.
 */
#include "frmPopup.h"

#include "MDIForm1.h"
#include "WindowTranslator.h"

#include <QMenu>

using namespace MenuBuild;

frmPopup::frmPopup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPopup"));
    // Never shown: a child widget must not paint over its parent.
    setVisible(false);
    MenuExporte = menu(this, "MenuExporte", QStringLiteral("MenuExporte"));
    mSeclectAll = item(MenuExporte, "mSeclectAll", QStringLiteral("Tout"));
    mSelectRien = item(MenuExporte, "mSelectRien", QStringLiteral("Rien"));
    b012 = separator(MenuExporte, "b012");
    mSelectInvert = item(MenuExporte, "mSelectInvert", QStringLiteral("Inverser"));
    connect(mSeclectAll, &QAction::triggered, this, [this] { ChoixSelection = 1; });
    connect(mSelectRien, &QAction::triggered, this, [this] { ChoixSelection = 2; });
    connect(mSelectInvert, &QAction::triggered, this, [this] { ChoixSelection = 3; });
    Form_Load();
}

void frmPopup::Form_Load()
{
    ChoixSelection = 0;
    AppliqueLangue(this);
}

int frmPopup::MontrerMenuExporte(const QPoint &globalPos)
{
    // exec() blocks until the menu closes, and a picked action's lambda has run by then, so the
    // value read next is already the user's choice.
    MenuExporte->exec(globalPos);
    return ChoixSelection;
}
