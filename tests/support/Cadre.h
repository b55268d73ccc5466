#pragma once
// A main window for a test, with what its menus reach installed first, as the start-up does.
#include "Commandes.h"
#include "MDIForm1.h"
#include <memory>

inline std::unique_ptr<MDIForm1> nouveauCadre()
{
    InstallerFenetres();
    return std::make_unique<MDIForm1>();
}
