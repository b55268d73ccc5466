#include "EntryCommands.h"
#include "ColonnePretee.h"
#include "CategoryListView.h"

#include "Doublons.h"
#include "EntryOps.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "Twips.h"
#include "frmCopieParLot.h"
#include "frmDoublons.h"
#include "frmEditEntree.h"
#include "frmFusionner.h"
#include "frmSeparerEn2.h"
#include "frmSuppr.h"
#include "frmView.h"
#include "mClipBoard.h"
#include "mImages.h"
#include "modLang.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTreeView>
#include <vector>

namespace {

QWidget *fenetreParente()
{
    return MDIForm1::instance();
}

// The picture pane of the window showing the category follows an edit (the category's own
// window: the edit may come from another window, such as the search).
void afficherImage(KvlClass *category, int pos)
{
    if (MDIForm1 *main = MDIForm1::instance())
        for (Form1 *f : main->categoryWindows())
            if (f->mykvl == category) f->AfficheImageEnCours(pos);
}

// The entry edited alone: the selected entry that has the focus, else the first selected one.
int entreeSelectionnee(const KvlListModel &lv)
{
    const int current = lv.current();
    return current >= 1 && lv.isSelected(current) ? current : lv.firstSelected();
}

// An editor without navigation for values the caller applies: one empty row per column, with
// the column's pre-recorded texts.
void preparerSaisie(frmEditEntree &ed, const KvlClass &category, const QString &caption, const QString &confirm)
{
    ed.btPrecedent->hide();
    ed.btSuivant->hide();
    ed.setWindowTitle(caption);
    ed.btAjouter->setText(confirm);
    ed.Entree.SansNavigation = true;
    ed.Entree.Dossier = category.TmpFolder();
    const KvlListModel &lv = *category.MyLV();
    for (int c = 1; c <= lv.columnCount(); ++c) ed.AjouterLigne(ColonnePretee::Affiche(lv.column(c).Text), QString(), lv.column(c).Tag);
}

EntryOps::Saisie saisieDe(const frmEditEntree &ed)
{
    EntryOps::Saisie s;
    for (const LigneEntree &l : ed.Entree.Lignes) {
        s.valeurs << l.valeur;
        s.textesPre << l.tag;
    }
    s.image = ed.Entree.NomImage;
    return s;
}

// With the option on, an added entry equal to one already there (the duplicates rule, every
// column) is added only when the user says so.
bool egaleRefusee(const KvlListModel &lv, const QStringList &valeurs)
{
    if (!isTrueOrNonZero(LireOption(QStringLiteral("AvertirDoublon"), 0))) return false;
    const int egale = Doublons::EntreeEgale(lv, valeurs);
    return egale > 0 && AfficheMessage(Msg(536, {lv.text(egale)}), 3, QString()) != 6;
}

bool editerPlusieurs(KvlClass *category)
{
    if (decimalNumber(LireOption(QStringLiteral("MessageEditMulti"), 1)) == 1 && AfficheMessage(Msg(99), 4, QString()) != 6)
        return false;
    KvlListModel &lv = *category->MyLV();
    frmEditEntree ed(fenetreParente());
    preparerSaisie(ed, *category, Msg(100), Msg(81));
    ed.exec();
    if (!ed.Entree.OK) {
        // Cancelled: the entry with the focus stays the only one selected.
        EntryOps::SelectionnerSeule(lv, lv.current() >= 1 ? lv.current() : lv.firstSelected());
        return false;
    }
    const EntryOps::Saisie saisie = saisieDe(ed);
    const bool change = EntryOps::AppliquerEditionMultiple(lv, ed.Entree.Dossier, saisie);
    if (KvlListModel::pictureIcon(ed.Entree.Dossier, saisie.image) == KvlIcon::Ico) afficherImage(category, entreeSelectionnee(lv));
    return change;
}

bool editerUne(KvlClass *category, bool navigation)
{
    KvlListModel &lv = *category->MyLV();
    frmEditEntree ed(fenetreParente());
    if (!navigation) {
        ed.btPrecedent->hide();
        ed.btSuivant->hide();
    }
    ed.setWindowTitle(Msg(80));
    ed.btAjouter->setText(Msg(81));
    ed.Entree.SansNavigation = false;
    ed.Entree.Dossier = category->TmpFolder();
    ed.Entree.Liste = &lv;
    ed.Entree.Index = entreeSelectionnee(lv);
    ed.Entree.Modifie = false;   // set by each write-back: tells whether this edit changed anything
    ed.Charge();
    ed.exec();
    // The entry the editor ended on (after previous/next) is the one left selected, its
    // picture as it now is in the pane.
    EntryOps::SelectionnerSeule(lv, ed.Entree.Index);
    if (ed.Entree.Modifie) afficherImage(category, ed.Entree.Index);
    return ed.Entree.Modifie;
}

} // namespace

bool EditerEntrees(KvlClass *category, bool several, bool navigation)
{
    if (!category || !category->MyLV()) return false;
    const int selected = category->MyLV()->selectedCount();
    if (selected == 0) return false;
    const bool change = selected > 1 && several ? editerPlusieurs(category) : editerUne(category, navigation);
    if (change) category->setIlFautSauver(true);
    return change;
}

bool AjouterEntree(KvlClass *category)
{
    if (!category || !category->MyLV()) return false;
    frmEditEntree ed(fenetreParente());
    preparerSaisie(ed, *category, Msg(82), Msg(83));
    EntryOps::Saisie saisie;
    for (;;) {
        ed.exec();
        if (!ed.Entree.OK) return false;
        saisie = saisieDe(ed);
        if (EntryOps::ToutesValeursVides(saisie.valeurs)) AfficheMessage(Msg(65), 0, QString());
        else if (!egaleRefusee(*category->MyLV(), saisie.valeurs)) break;
        ed.DejaFerme = false;   // shown again as the user left it
    }
    const int pos = EntryOps::AjouterEntreeListe(*category->MyLV(), ed.Entree.Dossier, saisie);
    afficherImage(category, pos);
    category->setIlFautSauver(true);
    return true;
}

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
    // The command only says it does nothing.
    AfficheMessage(Msg(254), 0, QString());
}

QHeaderView *EnteteListe(QAbstractItemView *list)
{
    return list ? list->findChild<QHeaderView *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AjustColListView(QAbstractItemView *list, QWidget *form)
{
    QHeaderView *h = EnteteListe(list);
    if (!h || !list->model()) return;
    // The titles are measured with the window's font; a sub-window's own is only its frame's,
    // the font its contents have is the one the category window gives its list.
    const QWidget *fenetre = form;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form); sub && sub->widget()) fenetre = sub->widget();
    const QFontMetrics fm(fenetre ? fenetre->font() : list->font());
    const int n = list->model()->columnCount();
    // Every column's widest cell: the category list weighs all its entries in one pass.
    std::vector<int> cellules(static_cast<size_t>(n), 0);
    if (const auto *categorie = qobject_cast<CategoryListView *>(list)) {
        std::vector<int> colonnes;
        for (int i = 0; i < n; ++i) colonnes.push_back(i);
        cellules = categorie->largeursContenu(colonnes);
    } else {
        for (int i = 0; i < n; ++i) cellules[size_t(i)] = list->sizeHintForColumn(i);
    }
    for (int i = 0; i < n; ++i) {
        // The widest cell, and never narrower than the title + 550 twips.
        const QString titre = list->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        const double twips = Twips::fromPixelsX(fm.horizontalAdvance(titre), fenetre ? fenetre : list) + 550.0;
        h->resizeSection(i, qMax(cellules[size_t(i)], Twips::toPixelsX(twips, list)));
    }
}

int DemanderNbCopies()
{
    // A count would paste nothing: say what comes first instead.
    if (!EntreesCopiees()) {
        AfficheMessage(Msg(150), 0, QString());
        return 0;
    }
    frmCopieParLot dialog(fenetreParente());
    dialog.exec();
    return dialog.NbCopies;
}

void InstallerOperationsEntrees()
{
    KvlRoutines &r = Routines();
    r.EditerEntrees = EditerEntrees;
    r.AjouterEntree = AjouterEntree;
    r.SupprimerEntrees = SupprimerEntrees;
    r.FusionnerColonnes = FusionnerColonnes;
    r.SeparerColonne = SeparerColonne;
    r.DupliquerColonne = DupliquerColonne;
    r.Fusionner2Categories = Fusionner2Categories;
    r.ChercherDoublons = ChercherDoublons;
    r.AfficherEntree = AfficherEntree;
    r.AjustColListView = AjustColListView;
    r.NbCopiesParLot = DemanderNbCopies;
    // A pasted picture that meets one of the same name asks through the replace dialog.
    r.RemplacerImage = DemandeRemplacementImage;
    // The delete dialog asks about each picture through the delete question.
    r.SupprimerImage = [](const QString &path, qint16 &answer) { return SupprimeImage(path, answer); };
}
