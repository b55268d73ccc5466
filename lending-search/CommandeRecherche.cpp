/*
 * Runs the search command on a category. When the category reports unsaved changes, it first
 * offers a save, then opens the modal search window on it. InstallerRecherche registers Rechercher
 * in the routine registry, so callers reach it through Routines(). After each successful save,
 * majApresEnregistrement refreshes the caption, the tab and the recent-file menus of every window
 * that shows that category.
 */
#include "CommandeRecherche.h"

#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "RecentFilesMenu.h"
#include "frmDudazidoz.h"
#include "modLang.h"

namespace {

// After a save: the window's caption and tab show the file's name, the recent-file menus follow.
void majApresEnregistrement(KvlClass *category)
{
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame) return;
    for (Form1 *form : frame->categoryWindows()) {
        if (form->mykvl != category) continue;
        const QString caption = NomFichier(category->CheminReel());
        form->setWindowTitle(caption);
        frame->TabsSetCaption(form->Tag(), caption);
        MajMenuRecent(form);
    }
    MajMenuRecent(frame);
}

bool sauver(KvlClass *category, bool noConfirmation)
{
    // If SauverCategorie was never registered, this counts as a failed save. A never-saved
    // category then gets msg44 and no search.
    return Routines().SauverCategorie && Routines().SauverCategorie(category, false, noConfirmation);
}

} // namespace

void Rechercher(KvlClass *category)
{
    if (!category) return;
    if (category->IlFautSauver()) {
        if (!category->CheminReel().isEmpty()) {
            AfficheMessage(Msg(45), 0, QString());
            // Declining the save still searches.
            if (sauver(category, false)) majApresEnregistrement(category);
        } else {
            AfficheMessage(Msg(43), 0, QString());
            if (!sauver(category, true)) {
                AfficheMessage(Msg(44), 0, QString());
                return;
            }
            majApresEnregistrement(category);
        }
    }
    frmDudazidoz window(MDIForm1::instance());
    window.setCategorie(category);
    window.exec();
}

void InstallerRecherche()
{
    Routines().Rechercher = Rechercher;
}
