/*
 * Builds the holder's menus from the popup rows, hides the tab menu's "close all" item unless at
 * least two tabs are open, translates them, then enables each item by its command's rule. The two
 * static poppers make a holder on the stack for a single exec, so nothing lasts between popups.
 */
#include "PopupMenus.h"

#include "Commandes.h"
#include "MDIForm1.h"
#include "MenuTable.h"
#include "WindowTranslator.h"

#include <QAction>
#include <QMenu>

PopupMenus::PopupMenus(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPopup"));
    setAttribute(Qt::WA_DontShowOnScreen);
    // Every command of these menus acts on the active category window, whatever widget is passed
    // to the lambda.
    m_menus = MenuTable::Construire(this, MenuTable::ArbrePopup(), [](QWidget *) { return FenetreCategorieActive(); });
    const MDIForm1 *frame = MDIForm1::instance();
    if (!frame || frame->TabsCount() < 2)
        if (QAction *a = MenuTable::Item(menu(QStringLiteral("mMenuMdiTab")), QStringLiteral("mFermerTout"))) a->setVisible(false);
    AppliqueLangue(this);
    MenuTable::MajEtat(this, [](QWidget *) { return FenetreCategorieActive(); });
}

QMenu *PopupMenus::menu(const QString &name) const
{
    for (QMenu *m : m_menus)
        if (m->objectName() == name) return m;
    return nullptr;
}

void PopupMenus::Afficher(const char *menuName, const QPoint &globalPos)
{
    // The holder is a local object: its menus are destroyed when this returns, right after exec
    // has come back.
    PopupMenus holder(MDIForm1::instance());
    if (QMenu *m = holder.menu(QLatin1String(menuName))) m->exec(globalPos);
}

int PopupMenus::ChoisirSelection(const QPoint &globalPos)
{
    PopupMenus holder(MDIForm1::instance());
    if (QMenu *m = holder.menu(QStringLiteral("MenuExporte"))) m->exec(globalPos);
    // Read after exec returns and before the holder goes out of scope; 0 when the menu was
    // dismissed or is missing.
    return holder.ChoixSelection;
}

#include "moc_PopupMenus.cpp"
