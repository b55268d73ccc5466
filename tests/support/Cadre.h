#pragma once
// A main window for a test, with what its menus reach installed first, as the start-up does.
#include "Commandes.h"
#include "MDIForm1.h"
#include "Form1.h"
#include "KvlClass.h"
#include <QCoreApplication>
#include <memory>

inline std::unique_ptr<MDIForm1> nouveauCadre()
{
    InstallerFenetres();
    return std::make_unique<MDIForm1>();
}

// Closes every category window of the frame without its save question, and lets Qt delete them:
// what a test of windows does between two test functions.
inline void fermerCategories(MDIForm1 *frame)
{
    for (Form1 *f : frame->categoryWindows()) {
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
