#include "frmPopup.h"

#include "WindowTranslator.h"

#include <QMenu>

namespace {

// Items are named after their controls, so a language file reaches them.
QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

frmPopup::frmPopup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPopup"));
    // Never shown: a child widget must not paint over its parent.
    setVisible(false);
    MenuExporte = new QMenu(QStringLiteral("MenuExporte"), this);
    MenuExporte->setObjectName(QStringLiteral("MenuExporte"));
    mSeclectAll = item(MenuExporte, "mSeclectAll", QStringLiteral("Tout"));
    mSelectRien = item(MenuExporte, "mSelectRien", QStringLiteral("Rien"));
    b012 = MenuExporte->addSeparator();
    b012->setObjectName(QStringLiteral("b012"));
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
    MenuExporte->exec(globalPos);
    return ChoixSelection;
}
