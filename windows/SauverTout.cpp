#include "SauverTout.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "MDIForm1.h"
#include "Sauver.h"

void SauverTout()
{
    MDIForm1 *frame = MDIForm1::instance();
    if (!frame) return;
    for (Form1 *form : frame->categoryWindows()) {
        if (!form->mykvl) continue;
        // A new category whose save-as was cancelled keeps its caption instead of an empty one.
        if (!SauverCategorie(form->mykvl, false, true)) continue;
        const QString caption = NomFichier(form->mykvl->CheminReel());
        form->setWindowTitle(caption);
    }
}
