#include "EntryCommands.h"

#include "EntryOps.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "frmCopieParLot.h"
#include "frmFusionner.h"
#include "frmSeparerEn2.h"
#include "frmSuppr.h"
#include "frmView.h"
#include "mClipBoard.h"
#include "mImages.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

namespace {

QWidget *fenetreParente()
{
    return MDIForm1::instance();
}

} // namespace

void SupprimerEntrees(KvlClass *category)
{
    if (!category) return;
    frmSuppr dialog(fenetreParente());
    if (dialog.Supprimer(category)) category->setIlFautSauver(true);
    RenumeroterCles(category->MyLV());
}

void FusionnerColonnes(KvlClass *category)
{
    if (!category) return;
    frmFusionner dialog(category, fenetreParente());
    dialog.exec();
}

void SeparerColonne(KvlClass *category)
{
    if (!category) return;
    frmSeparerEn2 dialog(category, fenetreParente());
    dialog.exec();
}

void DupliquerColonne(KvlClass *category)
{
    if (!category) return;
    frmSeparerEn2 dialog(category, fenetreParente());
    dialog.ModeDuplication();
    dialog.exec();
}

void AfficherEntree(KvlListModel *list, int position, const QString &folder)
{
    if (!list || position < 1 || position > list->count()) return;
    frmView viewer(fenetreParente());
    viewer.Liste = list;
    viewer.Dossier = folder;
    viewer.Index = position;
    viewer.exec();
}

void Fusionner2Categories(KvlClass *)
{
    AfficheMessage(EntryOps::TexteFusionner2Categories(), 0, QString());
}

void AjustColListView(QTreeView *list, QWidget *form)
{
    if (!list || !list->model()) return;
    const QFontMetrics fm(form ? form->font() : list->font());
    for (int i = 0; i < list->model()->columnCount(); ++i) {
        list->resizeColumnToContents(i);
        const QString titre = list->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        const double twips = Twips::fromPixelsX(fm.horizontalAdvance(titre), form ? form : list) + 550.0;
        const int w = Twips::toPixelsX(twips, list);
        if (w > list->columnWidth(i)) list->setColumnWidth(i, w);
    }
}

int DemanderNbCopies()
{
    frmCopieParLot dialog(fenetreParente());
    dialog.exec();
    return dialog.NbCopies;
}

void InstallerOperationsEntrees()
{
    KvlRoutines &r = Routines();
    r.SupprimerEntrees = SupprimerEntrees;
    r.FusionnerColonnes = FusionnerColonnes;
    r.SeparerColonne = SeparerColonne;
    r.DupliquerColonne = DupliquerColonne;
    r.Fusionner2Categories = Fusionner2Categories;
    r.AfficherEntree = AfficherEntree;
    r.AjustColListView = AjustColListView;
    r.NbCopiesParLot = DemanderNbCopies;
    // A pasted picture that meets one of the same name asks through the replace dialog.
    setDemandeRemplacementImage(DemandeRemplacementImage);
    // The delete dialog asks about each picture through the delete question.
    frmSuppr::setSupprimeImageParDefaut([](const QString &path, qint16 &answer) { return SupprimeImage(path, answer); });
}
