// Menus and commands: the menu trees against their table, every item, toolbar word and context
// item reaching its routine with the unsaved-changes rule, the words without a window, the tab
// menu, saving captions, the window arrangements and the proportional fit.
#include "ArrangerFenetres.h"
#include "BuildInfo.h"
#include "Commandes.h"
#include "Form1.h"
#include "Helpers.h"
#include "KvlClass.h"
#include "KvlListModel.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "Installation.h"
#include "MenuTable.h"
#include "ModalDriver.h"
#include "Options.h"
#include "PluginHost.h"
#include "PopupMenus.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmTip.h"
#include "modLang.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Every routine the menus reach, recording its call; bool routines answer `resultat`.
struct Journal
{
    // Names of the routines reached, in call order; commandsReachTheirRoutine joins them with ';'
    // and compares the result with the row's expected sequence.
    QStringList appels;
    KvlClass *categorie = nullptr;   // the category the last call received
    // The answer each bool-returning stub gives. For ModifierCommentaires it also decides whether
    // the stub marks the category as needing a save, so rows set it to steer the unsaved flag.
    bool resultat = false;
    // What NbCopiesParLot returns: 3 leads on to CollerEntrees(3), while 0 ends the batch copy
    // before any paste.
    int copies = 0;

    // Replaces routines in the shared Routines() table with recording stubs. Tests that skip this
    // see the default table cleanup() leaves, where items needing a routine stay disabled, as
    // itemsWaitForTheirRoutine checks. Routines that have no stub here keep whatever the table
    // held.
    void installer()
    {
        KvlRoutines &r = Routines();
        // A stub that only logs its name. The name is a string literal, so the captured pointer
        // stays valid for as long as the stub lives.
        const auto simple = [this](const char *nom) { return [this, nom] { appels << QLatin1String(nom); }; };
        // Also keeps the category the stub received, so a test can check that the command reached
        // the window's own KvlClass.
        const auto surCategorie = [this](const char *nom) {
            return [this, nom](KvlClass *c) {
                appels << QLatin1String(nom);
                categorie = c;
            };
        };
        // These five take no category, so journal.categorie stays as it was when they run.
        r.NouvelleCategorie = simple("NouvelleCategorie");
        r.OuvrirCategorieDialogue = simple("OuvrirCategorieDialogue");
        r.Comparer2Categories = simple("Comparer2Categories");
        r.AfficherContacts = simple("AfficherContacts");
        r.Configuration = simple("Configuration");
        // The ten routines here share one signature, so pointers to members let one loop give each
        // a stub that logs its own name.
        for (auto [field, nom] : {std::pair{&KvlRoutines::SupprimerEntrees, "SupprimerEntrees"},
                                  {&KvlRoutines::FusionnerColonnes, "FusionnerColonnes"},
                                  {&KvlRoutines::SeparerColonne, "SeparerColonne"},
                                  {&KvlRoutines::DupliquerColonne, "DupliquerColonne"},
                                  {&KvlRoutines::EditerColonnes, "EditerColonnes"},
                                  {&KvlRoutines::EditerPreenregistres, "EditerPreenregistres"},
                                  {&KvlRoutines::PreterEntrees, "PreterEntrees"},
                                  {&KvlRoutines::RendreEntrees, "RendreEntrees"},
                                  {&KvlRoutines::AfficherStatistiques, "AfficherStatistiques"},
                                  {&KvlRoutines::ExporterCategorie, "ExporterCategorie"}})
            r.*field = surCategorie(nom);
        // QString::arg prints the bools as 0 or 1, so mEnregistrer shows as SauverCategorie(0,1)
        // and mEnregistrerSous as SauverCategorie(1,1).
        r.SauverCategorie = [this](KvlClass *c, bool saveAs, bool noConfirmation) {
            appels << QStringLiteral("SauverCategorie(%1,%2)").arg(saveAs).arg(noConfirmation);
            categorie = c;
            return resultat;
        };
        // Every item, word and popup row that edits expects EditerEntrees(1,1), so both flags
        // arrive as true.
        r.EditerEntrees = [this](KvlClass *c, bool several, bool navigation) {
            appels << QStringLiteral("EditerEntrees(%1,%2)").arg(several).arg(navigation);
            categorie = c;
            return resultat;
        };
        r.AjouterEntree = [this](KvlClass *c) {
            appels << QStringLiteral("AjouterEntree");
            categorie = c;
            return resultat;
        };
        // Copying returns nothing, so only the call is logged and the list and title are ignored.
        r.CopierEntrees = [this](KvlListModel *, const QString &) { appels << QStringLiteral("CopierEntrees"); };
        // n is the number of copies pasted: a plain paste logs 1, and a batch paste logs the count
        // NbCopiesParLot returned.
        r.CollerEntrees = [this](KvlListModel *, const QString &, int n) {
            appels << QStringLiteral("CollerEntrees(%1)").arg(n);
            return resultat;
        };
        r.NbCopiesParLot = [this] {
            appels << QStringLiteral("NbCopiesParLot");
            return copies;
        };
        // The comments window marks the category itself when the text changed.
        r.ModifierCommentaires = [this](KvlClass *c) {
            appels << QStringLiteral("ModifierCommentaires");
            categorie = c;
            // When resultat is false the flag keeps whatever the row set before. Rows (false,true)
            // and (true,false) therefore both end with the flag set, and (false,false) ends with
            // it clear.
            if (resultat) c->setIlFautSauver(true);
        };
        r.Rechercher = [this](KvlClass *c) {
            appels << QStringLiteral("Rechercher");
            categorie = c;
        };
        // Logs only the title, which rows expect to be the window's file name, cat.kvl.
        r.ImprimerListe = [this](KvlListModel *, const QWidget *, const QString &, const QString &title) {
            appels << QStringLiteral("ImprimerListe(%1)").arg(title);
            return resultat;
        };
        // Logs the position shown: newWindow makes entry 2 selected and current, so mVoir logs
        // AfficherEntree(2).
        r.AfficherEntree = [this](KvlListModel *, int pos, const QString &) {
            appels << QStringLiteral("AfficherEntree(%1)").arg(pos);
        };
        r.AjustColListView = [this](QAbstractItemView *, QWidget *) { appels << QStringLiteral("AjustColListView"); };
        // Called for mPlusPlugins; the second argument is ignored.
        r.AfficherPlugins = [this](KvlClass *c, qint32) {
            appels << QStringLiteral("AfficherPlugins");
            categorie = c;
        };
    }
};

// Builds a list with the two columns Titre (width 1500) and Prêté (width 500), adds one entry per
// given text with that text in the first column, then renumbers the keys. proportionalFit reads
// these widths back as column(1) and column(2).
void fillList(KvlListModel *l, const QStringList &firstColumn)
{
    l->addColumn(0, QString(), QStringLiteral("Titre"), 1500);
    l->addColumn(0, QString(), QStringLiteral("Prêté"), 500);
    for (const QString &t : firstColumn) l->addEntry(0, QString(), t);
    RenumeroterCles(l);
}

// A built menu tree, one line per menu or item, in order, as the table describes it.
// The frame's list of the open windows, which it puts at the end of the active window's Fenêtre
// menu, is no row of the table.
bool listeDesFenetres(const QAction *a)
{
    // Actions whose parent is the frame itself are taken to be its list of open windows. That list
    // changes with the windows open, so the tree comparisons skip it.
    return qobject_cast<const MDIForm1 *>(a->parent()) != nullptr;
}

// Appends one line per action as "menu/item[index]|text|shortcut|ticked|hidden", with a submenu's
// items placed right after the submenu's own line. This is the same layout decrireTable gives the
// table rows, so the two lists can be compared line by line.
void decrire(QMenu *menu, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        if (listeDesFenetres(a)) continue;
        const QString shortcut = a->shortcut().toString();
        // Only items of control arrays carry the index property; every other item prints empty
        // brackets.
        const QVariant index = a->property(kIndexProperty);
        // The first arg call fills %1 to %5 from five strings. Each later call fills the lowest
        // marker still free, so the tick goes to %6 and the hidden mark to %7.
        out << QStringLiteral("%1/%2[%3]|%4|%5|%6|%7")
                   .arg(menu->objectName(), a->objectName(), index.isValid() ? index.toString() : QString(),
                        a->isSeparator() ? QStringLiteral("-") : a->text(), shortcut)
                   .arg(a->isChecked() ? "ticked" : "")
                   .arg(a->isVisible() ? "" : "hidden");
        // Recursion puts a submenu's items right after the line of the item that opens it.
        if (QMenu *sub = a->menu()) decrire(sub, out);
    }
}

// Renders table rows in decrire's layout. A row flagged Menu opens a top menu and prints no line
// of its own. Cache and Jamais both print as hidden. An index below 0 gives empty brackets, and a
// shortcut of 0 gives an empty shortcut.
QStringList decrireTable(std::span<const MenuTable::Element> rows)
{
    QStringList out;
    QString top;
    for (const MenuTable::Element &e : rows) {
        if (e.etat & MenuTable::Menu) {
            top = QLatin1String(e.nom);
            continue;
        }
        // A row without an explicit parent falls under the last top menu seen, so row order in the
        // table matters.
        const QString parent = e.parent ? QLatin1String(e.parent) : top;
        const QString text = QString::fromUtf8(e.texte);
        out << QStringLiteral("%1/%2[%3]|%4|%5|%6|%7")
                   .arg(parent, QLatin1String(e.nom), e.index >= 0 ? QString::number(e.index) : QString(), text,
                        e.raccourci ? QKeySequence(QKeyCombination::fromCombined(e.raccourci)).toString() : QString())
                   .arg(e.etat & MenuTable::Coche ? "ticked" : "")
                   .arg(e.etat & (MenuTable::Cache | MenuTable::Jamais) ? "hidden" : "");
    }
    return out;
}

// Arms a handler for the next modal window. It records the window's class name, then rejects a
// dialog or closes any other widget, so the command that opened it can return. Tests arm it again
// before each command that opens one.
void fermerModal(QStringList *shown)
{
    onNextModal([shown](QWidget *w) {
        *shown << QLatin1String(w->metaObject()->className());
        // Rejecting a QDialog ends its exec() loop; a widget that is not a QDialog is closed
        // instead.
        if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        else w->close();
    });
}

} // namespace

// Runs each menu, toolbar and tab test against a fresh frame built in init(). Stub routines come
// from journal, and any routine a test changes is restored in cleanup().
class TstMenus : public QObject
{
    Q_OBJECT

private:
    // Owns the scratch folders for the whole run; it is made once in initTestCase.
    std::unique_ptr<TestEnv> env;
    // Rebuilt by init() for each test and released in cleanup(). everyCommandWiredInTheProgram
    // replaces it with a frame built after the real routines are installed.
    std::unique_ptr<MDIForm1> frame;
    // Cleared in init(). Its stubs capture its address, which stays the same across tests because
    // it is a member.
    Journal journal;

    // Opens a category window in the frame, gives it the path, its own temp folder and a caption
    // (the file name, or "Nouvelle" when the path is empty), adds its tab and fills it with c, a
    // and b. The window is then made active, so commands aimed at the active window reach it.
    Form1 *newWindow(const QString &file = QStringLiteral("/cats/cat.kvl"))
    {
        auto *f = frame->nouvelleFenetreCategorie();
        f->mykvl->setCheminReel(file);
        f->mykvl->setTmpFolder(env->newFolder());
        f->setWindowTitle(file.isEmpty() ? QStringLiteral("Nouvelle") : NomFichier(file));
        frame->TabsAdd(f->Tag(), f->TexteOnglet());
        // Entries are left unsorted so that refreshSortsAgainWithoutMarkingTheCategory can see the
        // sort happen.
        fillList(f->list(), {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
        // Selecting and making current the same entry gives the commands one entry to act on; rows
        // expect position 2.
        f->list()->setSelected(2, true);
        f->list()->setCurrent(2);
        frame->MDIArea->setActiveSubWindow(f);
        return f;
    }

private slots:
    // Runs once. Plug-in lookup points at a fresh folder and temporary files go to their own
    // folder, both inside the test environment.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        setDossierTemp(env->newFolder(QStringLiteral("temp")));
    }
    // Before each test, the saved window size and large-icon options are set back to 0, so every
    // frame starts with the same layout and toolbars. The frame is shown at 900 by 700.
    void init()
    {
        EcrireOption(QStringLiteral("SizeForm1"), 0);
        EcrireOption(QStringLiteral("GrandesIcones"), 0);
        frame = nouveauCadre();
        frame->resize(900, 700);
        frame->show();
        journal = Journal();
    }
    // Clears each window's unsaved flag before the frame goes, so closing the windows raises no
    // save question. The routine table is then reset so the next test starts without stubs.
    void cleanup()
    {
        if (frame) {
            for (Form1 *f : frame->categoryWindows())
                if (f->mykvl) f->mykvl->setIlFautSauver(false);
        }
        frame.reset();
        Routines() = KvlRoutines();
    }

    // ---- the whole program

    // Put together as main() does, every command of the menus and toolbars has its routine: an
    // item greyed for want of one would be a part left unconnected.
    void everyCommandWiredInTheProgram()
    {
        // Records the messages, questions and opened links the program produces instead of waiting
        // for a user.
        ScriptedQuestions q;
        // Installs the real routines as main() does. The frame is rebuilt afterwards so that its
        // menus are wired against them.
        InstallerProgramme();
        frame = nouveauCadre();
        Form1 *f = newWindow();
        // The history's items wait for a step to take back and one to do again.
        for (int n = 0; n < 2; ++n) {
            // The step is scoped to one pass of the loop, so each step covers the single addEntry
            // made inside it.
            EtapeAnnulable etape(f->mykvl, TypeEtape::Ajout);
            f->list()->addEntry();
        }
        f->Annuler();
        QStringList missing;
        // Every row with a command in the three trees, and every toolbar button with a key, must
        // be available for this window. The names of the ones that are not are gathered, so a
        // failure lists all of them at once.
        for (const auto rows : {MenuTable::ArbreForm1(), MenuTable::ArbreMDIForm1(), MenuTable::ArbrePopup()})
            for (const MenuTable::Element &e : rows)
                if (e.commande && !CommandeDisponible(QLatin1String(e.commande), f)) missing << QLatin1String(e.nom);
        for (const MenuTable::Bouton &b : MenuTable::Boutons())
            if (b.cle && !CommandeDisponible(QLatin1String(b.cle), f)) missing << QLatin1String(b.cle);
        QCOMPARE(missing, QStringList());
        // A hidden item keeps its routine: merging two categories tells that it is not done.
        LancerCommande(QStringLiteral("mFusionner2Categories"), ContexteCommande{f, f, nullptr});
        QCOMPARE(q.texts("message").size(), 1);
    }

    // ---- trees

    void treesFollowTheTable()
    {
        // First checks that the top menus' names follow the table's Menu rows in order, then
        // compares every built line with the table's description of the same tree.
        const auto compare = [](const QList<QMenu *> &menus, std::span<const MenuTable::Element> rows) {
            QStringList built, tops, expectedTops;
            for (QMenu *m : menus) {
                tops << m->objectName();
                decrire(m, built);
            }
            for (const MenuTable::Element &e : rows)
                if (e.etat & MenuTable::Menu) expectedTops << QLatin1String(e.nom);
            QCOMPARE(tops, expectedTops);
            QCOMPARE(built, decrireTable(rows));
        };
        QList<QMenu *> frameMenus;
        // Each action on the frame's menu bar carries one top menu.
        for (QAction *a : frame->menuBar()->actions()) frameMenus << a->menu();
        compare(frameMenus, MenuTable::ArbreMDIForm1());

        // The window's ticks and "all" items show live state: large icons on, two windows open.
        frame->mGrandesIcones_Click();
        newWindow(QStringLiteral("/c/a.kvl"));
        Form1 *f = newWindow();
        // Refreshes the window's item states before they are described.
        f->Form_Activate();
        compare(f->topMenus(), MenuTable::ArbreForm1());
        // The context menus are built on the frame and live only as long as holder does.
        PopupMenus holder(frame.get());
        compare(holder.menus(), MenuTable::ArbrePopup());
        // Items hidden for good stay disabled.
        QVERIFY(!f->action(QStringLiteral("mRemplacer"))->isEnabled());
        QVERIFY(!f->action(QStringLiteral("mScriptDEdition"))->isEnabled());
    }

    // Every caption, access key and shortcut of the three built trees against a list written
    // apart from the menu table, so that a typo in the table shows here. One line per menu or
    // item in menu order: "name|caption|shortcut", a submenu's items right after it; control
    // arrays as name(index). Captions of recent files and plug-ins are as the window loads them
    // with neither.
    void everyCaptionAndShortcut_data()
    {
        // The caption lists are raw strings. The test trims them and splits them on newlines, so
        // the blank lines just inside the quotes do not count.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("expected");
        // Recent-file items print an empty caption, and plug-in slots print "(vide)".
        QTest::newRow("category window") << "Form1" << QStringLiteral(R"(
mFichier|&Fichier|
mNouveau|&Nouveau|
mEntree|Entrée|Ctrl+E
mCategorie|Catégorie|Ctrl+N
mScriptDEdition|Script d'Edition|
mOuvrir|&Ouvrir|Ctrl+O
m16|-|
mFermer|&Fermer|Ctrl+W
mFermerTout|Fermer &tout|
m00|-|
mEnregistrer|&Enregistrer|Ctrl+S
mEnregistrerSous|Enregistrer &Sous|F12
mEnregistrerTout|Enregistrer &Tout|
m08|-|
mImporter|&Importer|
mExporter|E&xporter|
m01|-|
mImprimer|Im&primer|Ctrl+P
mBarRecent|-|
mRecent(0)||
mRecent(1)||
mRecent(2)||
mRecent(3)||
mRecent(4)||
m03|-|
mQuitter|&Quitter|Ctrl+Q
mEdition|&Edition|
mAnnuler|Annuler|Ctrl+Z
mRetablir|Rétablir|Ctrl+Y
m19|-|
mVoir|&Voir|Shift+F2
mModifierEnree|&Modifier Entrée|F2
mSupprimerEntree|&Supprimer Entrée(s)|
m04|-|
mModifierCategorie|Mo&difier Catégorie|Ctrl+M
m05|-|
mCopier|Co&pier|Ctrl+C
mColler|Co&ller|Ctrl+V
mCopieParLot|Copie par lot|Ctrl+B
m18|-|
mDudazidozr|&Dudazidozr|Ctrl+F
mFiltrer|&Filtrer la liste|Ctrl+L
mRemplacer|Remplacer|Ctrl+H
m06|-|
mTxtPreEnregistre|&Text Pré-enregistré|
mOutils|Ou&tils|
mFusionner2Colonnes|&Fusionner 2 colonnes|F6
mSeparer1ColonneEn2|&Separer 1 colonne en 2|F7
mDupliquerUneColonne|&Dupliquer une colonne|F8
m07|-|
mFusionner2Categories|F&usionner 2 catégories|F9
mComparer2Categories|&Comparer 2 catégories|F11
mChercherDoublons|Chercher les dou&blons|
mFonctionsDePret|&Prêt|
mMarquerCommePrete|Marquer comme &Prêté|F3
mMarquerCommerendu|Marquer comme &Rendu|F4
m09|-|
mEnvoyerMailAvertissement|Envoyer un &mail d'avertissement|
mOrganiserSesContacts|&Organiser ses contacts|
m10|-|
mStatistiques|&Statistiques|
mOptions|&Options|
mAfficherGrille|Afficher la &Grille|Ctrl+G
mAfficherImages|Afficher &Images|Ctrl+I
mModifierCommentaires|Modifier les &Commentaires|Ctrl+T
mRedimentionAutomatique|&Redimension Automatique|Ctrl+R
mRedimAuto2|Redimension|Ctrl+D
mGrandesIcones|&Grandes Icones|
mGroupes|Panneau des gr&oupes|
m607|-|
mActualiser|Actualiser|F5
m11|-|
mConfiguration|&Configuration|
mLangue|Langue|
mPlugin|&Plugins|
mPlugins(0)|(vide)|
mPlugins(1)|(vide)|
mPlugins(2)|(vide)|
mPlugins(3)|(vide)|
mPlugins(4)|(vide)|
mPlugins(5)|(vide)|
mPlugins(6)|(vide)|
mPlugins(7)|(vide)|
m06v|-|
mPlusPlugins|Plus de plugins|
mFenetres|&Fenêtre|
mEnCascade|En &cascade|
mMosaiqueHorizontale|Mosaïque &horizontale|
mMosaiqueVerticale|Mosaïque &verticale|
mArrangeIcones|&Arrange Icones|
m17|-|
mMinimiserTout|&Minimiser Tout|
mRestaurerTout|&Restaurer Tout|
mAide|&Aide|
mAideDeKorvalo|&Aide de Korvalo|F1
m14|-|
mKorvaloSurLeWeb|&Korvalo sur le Web|
m15|-|
mAPropos|A &Propos|
)");
        // The frame's own tree: the plug-in menu is captioned "Plugin" with no access key, and
        // Outils holds only mComparer2Cat.
        QTest::newRow("main window") << "MDIForm1" << QStringLiteral(R"(
mFichier|&Fichier|
mNouveau|&Nouveau|
mCategorie|Catégorie|Ctrl+N
mScriptDEdition|Script d'Edition|
mOuvrir|&Ouvrir|Ctrl+O
mImporter|&Importer|
mBarRecent|-|
mRecent(0)||
mRecent(1)||
mRecent(2)||
mRecent(3)||
mRecent(4)||
m01|-|
mQuitter|&Quitter|Ctrl+Q
mOutils|Ou&tils|
mComparer2Cat|Comparer 2 catégories|
mOptions|&Options|
mGrandesIcones|&Grandes Icones|
m07|-|
mConfiguration|&Configuration|
mLangue|Langue|
mAide|&Aide|
mAideDeKorvalo|&Aide de Korvalo|F1
m04|-|
mKorvaloSurLeWeb|&Korvalo sur le Web|
m03|-|
mAPropos|A &Propos|
mPlugin|Plugin|
mPlugins(0)|(vide)|
mPlugins(1)|(vide)|
mPlugins(2)|(vide)|
mPlugins(3)|(vide)|
mPlugins(4)|(vide)|
mPlugins(5)|(vide)|
mPlugins(6)|(vide)|
mPlugins(7)|(vide)|
m06v|-|
mPlusPlugins|Plus de plugins|
)");
        // Each context menu's title equals its object name, except mMenuMdiTab, whose title is
        // MenuMdiTabStrip.
        QTest::newRow("context menus") << "frmPopup" << QStringLiteral(R"(
MenuClickDroit|MenuClickDroit|
mAnnuler1|Annuler|
mRetablir1|Rétablir|
b05|-|
mEditerEntree|Editer l'entrée|
mSupprEntree|Supprimer Entrée|
b01|-|
mEditerCategorie|Editer Catégorie|
b02|-|
mDudazidozr|Dudazidozr|
mCopier1|Copier|
mColler1|Coller|
b03|-|
mPrete|Prêté|
mRendu|Rendu|
b04|-|
mNouveau|Nouveau|
mNouvelleEntree|Entrée|
mNouvelleCategorie|Catégorie|
MenuClickDroit3|MenuClickDroit3|
mAnnuler3|Annuler|
mRetablir3|Rétablir|
b34|-|
mEditerCategorie3|Editer Catégorie|
b32|-|
mDudazidozr3|Dudazidozr|
mColler3|Coller|
b33|-|
mNouveau3|Nouveau|
mNouvelleEntree3|Entrée|
mNouvelleCategorie3|Catégorie|
mMenuMdiTab|MenuMdiTabStrip|
mRestaurer|Restaurer|
m01|-|
mEnregistrer|Enregistrer|
mEnregistrerSous|Enregistrer Sous|
m03|-|
mFemer|Fermer|
mFermerTout|Fermer Tout|
MenuExporte|MenuExporte|
mSeclectAll|Tout|
mSelectRien|Rien|
b012|-|
mSelectInvert|Inverser|
)");
    }
    // The tree name chooses which menus to read. holder keeps the context menus alive until the
    // comparison is done.
    void everyCaptionAndShortcut()
    {
        QFETCH(QString, tree);
        QFETCH(QString, expected);
        std::unique_ptr<PopupMenus> holder;
        QList<QMenu *> menus;
        if (tree == QLatin1String("Form1")) {
            menus = newWindow()->topMenus();
        } else if (tree == QLatin1String("MDIForm1")) {
            for (QAction *a : frame->menuBar()->actions()) menus << a->menu();
        } else {
            holder = std::make_unique<PopupMenus>(frame.get());
            menus = holder->menus();
        }
        // Declared as std::function so the lambda can call itself for submenus. It writes
        // "name(index)|caption|shortcut" and skips the frame's list of open windows.
        const std::function<void(QMenu *, QStringList &)> walk = [&walk](QMenu *menu, QStringList &out) {
            for (QAction *a : menu->actions()) {
                if (listeDesFenetres(a)) continue;
                const QVariant index = a->property(kIndexProperty);
                out << QStringLiteral("%1%2|%3|%4")
                           .arg(a->objectName(), index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString(),
                                a->isSeparator() ? QStringLiteral("-") : a->text(),
                                a->shortcut().toString());
                if (QMenu *sub = a->menu()) walk(sub, out);
            }
        };
        QStringList built;
        for (QMenu *m : menus) {
            // A top menu adds "name|title|" with an empty shortcut, ahead of its items.
            built << QStringLiteral("%1|%2|").arg(m->objectName(), m->title());
            walk(m, built);
        }
        // The order of the lines counts, so an item moved within its menu fails as well.
        QCOMPARE(built, expected.trimmed().split(QLatin1Char('\n')));
    }

    // ---- every item and word reaches its routine

    void commandsReachTheirRoutine_data()
    {
        // Columns: how the command is sent (a window item, a word through ExecuterCommande, or a
        // context item), its name, the unsaved flag before, the routines' answer, the batch count,
        // the expected calls joined with ';', and the flag after.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<bool>("flagAfter");
        // Defaults are: flag clear before and after, answer false, count 0. Row names combine how,
        // name, and before and result as digits.
        const auto row = [](const char *how, const char *name, const char *calls, bool before = false,
                            bool result = false, bool after = false, int copies = 0) {
            QTest::addRow("%s %s %d%d", how, name, before, result)
                << how << name << before << result << copies << calls << after;
        };
        row("item", "mEntree", "AjouterEntree");
        row("item", "mCategorie", "NouvelleCategorie");
        row("item", "mOuvrir", "OuvrirCategorieDialogue");
        row("item", "mEnregistrer", "SauverCategorie(0,1)");
        row("item", "mEnregistrerSous", "SauverCategorie(1,1)");
        row("item", "mExporter", "ExporterCategorie");
        row("item", "mImprimer", "ImprimerListe(cat.kvl)");
        // A print that succeeds marks the category as needing a save; the failed print in the row
        // above leaves it clear.
        row("item", "mImprimer", "ImprimerListe(cat.kvl)", false, true, true);
        row("item", "mVoir", "AfficherEntree(2)");
        row("item", "mModifierEnree", "EditerEntrees(1,1)");
        row("item", "mSupprimerEntree", "SupprimerEntrees");
        row("item", "mModifierCategorie", "EditerColonnes");
        row("item", "mCopier", "CopierEntrees");
        // A failed paste keeps the flag set before it; a successful one sets it.
        row("item", "mColler", "CollerEntrees(1)", true, false, true);
        row("item", "mColler", "CollerEntrees(1)", false, true, true);
        // The count is asked for first; 3 pastes three copies and sets the flag, while 0 pastes
        // nothing and leaves the flag clear even though the answer is true.
        row("item", "mCopieParLot", "NbCopiesParLot;CollerEntrees(3)", false, true, true, 3);
        row("item", "mCopieParLot", "NbCopiesParLot", false, true, false, 0);
        row("item", "mTxtPreEnregistre", "EditerPreenregistres");
        row("item", "mFusionner2Colonnes", "FusionnerColonnes");
        row("item", "mSeparer1ColonneEn2", "SeparerColonne");
        row("item", "mDupliquerUneColonne", "DupliquerColonne");
        row("item", "mComparer2Categories", "Comparer2Categories");
        row("item", "mMarquerCommePrete", "PreterEntrees");
        row("item", "mMarquerCommerendu", "RendreEntrees");
        row("item", "mOrganiserSesContacts", "AfficherContacts");
        row("item", "mStatistiques", "AfficherStatistiques");
        // The three comment rows: changed text marks the category, a flag set earlier survives
        // unchanged text, and with neither the flag stays clear.
        row("item", "mModifierCommentaires", "ModifierCommentaires", false, true, true);
        row("item", "mModifierCommentaires", "ModifierCommentaires", true, false, true);
        row("item", "mModifierCommentaires", "ModifierCommentaires");
        row("item", "mRedimentionAutomatique", "AjustColListView");
        row("item", "mConfiguration", "Configuration");
        row("item", "mPlusPlugins", "AfficherPlugins");
        // Words go through ExecuterCommande and act on the active window made by newWindow.
        row("word", "addcat", "NouvelleCategorie");
        row("word", "ouvrir", "OuvrirCategorieDialogue");
        row("word", "addentree", "AjouterEntree");
        row("word", "editentree", "EditerEntrees(1,1)");
        row("word", "editcat", "EditerColonnes");
        row("word", "delentree", "SupprimerEntrees");
        row("word", "save", "SauverCategorie(0,1)");
        row("word", "commentaire", "ModifierCommentaires", false, true, true);
        row("word", "preter", "PreterEntrees");
        row("word", "rendu", "RendreEntrees");
        // A failed print leaves the flag that was already set.
        row("word", "print", "ImprimerListe(cat.kvl)", true, false, true);
        row("word", "rechercher", "Rechercher");
        row("item", "mDudazidozr", "Rechercher");
        row("popup", "mEditerEntree", "EditerEntrees(1,1)");
        row("popup", "mSupprEntree", "SupprimerEntrees");
        row("popup", "mEditerCategorie", "EditerColonnes");
        row("popup", "mCopier1", "CopierEntrees");
        row("popup", "mColler1", "CollerEntrees(1)", false, true, true);
        // mColler3 belongs to the second context menu and pastes through the same routine as
        // mColler1.
        row("popup", "mColler3", "CollerEntrees(1)", true, false, true);
        row("popup", "mPrete", "PreterEntrees");
        row("popup", "mRendu", "RendreEntrees");
        row("popup", "mNouvelleEntree", "AjouterEntree");
        row("popup", "mNouvelleCategorie3", "NouvelleCategorie");
        row("popup", "mEditerCategorie3", "EditerColonnes");
    }
    void commandsReachTheirRoutine()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(bool, flagBefore);
        QFETCH(bool, result);
        QFETCH(int, copies);
        QFETCH(QString, calls);
        QFETCH(bool, flagAfter);
        // Routines are installed before the window is built, and the row's answer and count are
        // set before any command runs.
        journal.installer();
        journal.resultat = result;
        journal.copies = copies;
        Form1 *f = newWindow();
        f->mykvl->setIlFautSauver(flagBefore);
        // The three dispatch paths of the column how; an item or context entry must be enabled
        // before it is triggered.
        if (how == QLatin1String("word")) {
            ExecuterCommande(name);
        } else if (how == QLatin1String("item")) {
            f->Form_Activate();   // the enabled states follow the installed routines
            QAction *a = f->action(name);
            QVERIFY(a && a->isEnabled());
            a->trigger();
        } else {
            PopupMenus holder(frame.get());
            // Looks the item up by name among the context menus holder built.
            QAction *a = MenuTable::Item(&holder, name);
            QVERIFY(a && a->isEnabled());
            a->trigger();
        }
        QCOMPARE(journal.appels.join(u';'), calls);
        QCOMPARE(f->mykvl->IlFautSauver(), flagAfter);
        // Only checked when a stub that receives a category was reached; the others leave it null.
        if (journal.categorie) QCOMPARE(journal.categorie, f->mykvl);
    }

    // Without routines, mEntree and the toolbar's preter are disabled, while mFermer needs none.
    // After the routines are installed, both the window (Form_Activate) and the frame (majMenus)
    // must refresh before their items enable.
    void itemsWaitForTheirRoutine()
    {
        Form1 *f = newWindow();
        QAction *entree = f->action(QStringLiteral("mEntree"));
        QAction *preter = frame->toolbarButton(frame->Toolbar1, QStringLiteral("preter"));
        QVERIFY(!entree->isEnabled());
        QVERIFY(!preter->isEnabled());
        QVERIFY(f->action(QStringLiteral("mFermer"))->isEnabled());   // needs no routine
        journal.installer();
        f->Form_Activate();
        frame->majMenus();
        QVERIFY(entree->isEnabled());
        QVERIFY(preter->isEnabled());
        QVERIFY(f->action(QStringLiteral("mDudazidozr"))->isEnabled());
        QVERIFY(frame->toolbarButton(frame->Toolbar2, QStringLiteral("rechercher"))->isEnabled());
        // The last category window gone, the buttons that need one are off again.
        f->close();
        // Polled, because the window's removal and the buttons' refresh happen only after the
        // event loop runs; addcat needs no window and stays enabled.
        QTRY_VERIFY(!preter->isEnabled());
        QVERIFY(frame->toolbarButton(frame->Toolbar1, QStringLiteral("addcat"))->isEnabled());
    }

    void viewAndEditNeedEntries()
    {
        journal.installer();
        Form1 *f = newWindow();
        // Entries 2 and 3 are now selected. With two selected mVoir reaches no routine, and after
        // the list is emptied mModifierEnree reaches none either.
        f->list()->setSelected(3, true);   // two selected: no viewer
        LancerCommande(QStringLiteral("mVoir"), {f, f, nullptr});
        f->list()->clearEntries();
        LancerCommande(QStringLiteral("mModifierEnree"), {f, f, nullptr});
        QVERIFY(journal.appels.isEmpty());
    }

    // ---- words without a window, unknown words, failures

    void wordsNeedingAWindowDoNothingWithoutOne()
    {
        // With no window open, none of these words reaches a routine or shows anything. Once a
        // window exists, Save and delcat each show the message "Rien" and still reach no routine.
        journal.installer();
        ScriptedQuestions q;
        for (const char *w : {"grille", "addentree", "editentree", "editcat", "image", "delentree", "save",
                              "rechercher", "commentaire", "preter", "rendu", "print", "Save", "delcat"})
            ExecuterCommande(QLatin1String(w));
        QVERIFY(journal.appels.isEmpty());
        QVERIFY(q.asked.isEmpty());
        newWindow();
        ExecuterCommande(QStringLiteral("Save"));
        ExecuterCommande(QStringLiteral("delcat"));
        QCOMPARE(q.texts(QStringLiteral("message")), (QStringList{QStringLiteral("Rien"), QStringLiteral("Rien")}));
        QVERIFY(journal.appels.isEmpty());
    }

    void aboutAndTipWordsShowTheirBoxes()
    {
        ScriptedQuestions q;   // answers the missing-tips message
        QStringList shown;
        // Each fermerModal call is armed just before the command it expects to open a window.
        fermerModal(&shown);
        ExecuterCommande(QStringLiteral("apropos"));
        fermerModal(&shown);
        ExecuterCommande(QStringLiteral("aide"));
        Form1 *f = newWindow();
        fermerModal(&shown);
        f->action(QStringLiteral("mAPropos"))->trigger();
        fermerModal(&shown);
        f->action(QStringLiteral("mLangue"))->trigger();
        // The two words sent without a window and the two items sent from one show, in order, the
        // four windows listed.
        QCOMPARE(shown, (QStringList{"frmTip", "About", "About", "frmLang"}));
        f->action(QStringLiteral("mKorvaloSurLeWeb"))->trigger();
        // The web item opens the site's address through the scripted questions instead of a
        // browser.
        QCOMPARE(q.openedUrls, QList<QUrl>{QUrl(QStringLiteral(KVL_WEBSITE))});
        f->action(QStringLiteral("mAideDeKorvalo"))->trigger();
        // Help shows a message beginning "Fichier non trouvé" and CR LF; presumably a help file is
        // missing under the test setup.
        QVERIFY(q.texts(QStringLiteral("message")).last().startsWith(QStringLiteral("Fichier non trouvé\r\n")));
    }

    // A routine that throws has the exception's text shown as a message. The list keeps its three
    // entries, and the next word still reaches its routine.
    void anEscapingErrorIsReportedAndTheProgramGoesOn()
    {
        journal.installer();
        Routines().PreterEntrees = [](KvlClass *) { throw std::out_of_range("position 9 hors de la liste"); };
        ScriptedQuestions q;
        Form1 *f = newWindow();
        ExecuterCommande(QStringLiteral("preter"));
        QCOMPARE(q.texts(QStringLiteral("message")), QStringList{QStringLiteral("position 9 hors de la liste")});
        QCOMPARE(f->list()->count(), 3);
        ExecuterCommande(QStringLiteral("rendu"));
        QCOMPARE(journal.appels, QStringList{QStringLiteral("RendreEntrees")});
    }

    // With the modeless frmTip as the application's active window, the word still reaches the
    // category window that is active in the frame.
    void commandsReachTheCategoryWhileAModelessWindowIsActive()
    {
        journal.installer();
        Form1 *f = newWindow();
        ScriptedQuestions q;   // answers the missing-tips message
        frmTip *tip = frmTip::Afficher(false, frame.get());
        tip->activateWindow();
        QApplication::setActiveWindow(tip);
        ExecuterCommande(QStringLiteral("preter"));
        QCOMPARE(journal.appels, QStringList{QStringLiteral("PreterEntrees")});
        QCOMPARE(journal.categorie, f->mykvl);
        tip->close();
    }

    // ---- states

    void gridTwiceComesBack()
    {
        // The grid toggles through the item and then the word, and returns to its first state. The
        // grid buttons on both toolbars follow the tick, and neither toggle marks the category.
        Form1 *f = newWindow();
        f->mykvl->setIlFautSauver(false);
        const bool first = f->mAfficherGrille->isChecked();
        QAction *button = frame->toolbarButton(frame->Toolbar2, QStringLiteral("grille"));
        f->mAfficherGrille->trigger();   // the item runs the word
        QCOMPARE(f->mAfficherGrille->isChecked(), !first);
        QCOMPARE(f->list()->GridLines, !first);
        QCOMPARE(button->isChecked(), !first);
        ExecuterCommande(QStringLiteral("grille"));
        QCOMPARE(f->mAfficherGrille->isChecked(), first);
        QCOMPARE(f->list()->GridLines, first);
        QCOMPARE(frame->toolbarButton(frame->Toolbar1, QStringLiteral("grille"))->isChecked(), first);
        QVERIFY(!f->mykvl->IlFautSauver());
    }

    // The image word toggles the item and the toolbar button, and saves the new state under AffImg
    // as BoolVersTexte text; the item toggles it back without marking the category.
    void picturePaneWordAndItem()
    {
        Form1 *f = newWindow();
        const bool first = f->mAfficherImages->isChecked();
        ExecuterCommande(QStringLiteral("image"));
        QCOMPARE(f->mAfficherImages->isChecked(), !first);
        QCOMPARE(frame->toolbarButton(frame->Toolbar1, QStringLiteral("image"))->isChecked(), !first);
        QCOMPARE(LireOption(QStringLiteral("AffImg")), BoolVersTexte(!first));
        f->mAfficherImages->trigger();
        QCOMPARE(f->mAfficherImages->isChecked(), first);
        QVERIFY(!f->mykvl->IlFautSauver());
    }

    // The window's large-icons item shows Toolbar2 and ticks the frame's item as well; triggering
    // it again hides the toolbar.
    void largeIconsFromTheCategoryMenu()
    {
        Form1 *f = newWindow();
        f->mGrandesIcones->trigger();
        QVERIFY(!frame->Toolbar2->isHidden());
        QVERIFY(f->mGrandesIcones->isChecked() && frame->mGrandesIcones->isChecked());
        f->mGrandesIcones->trigger();
        QVERIFY(frame->Toolbar2->isHidden());
        QVERIFY(!f->mGrandesIcones->isChecked());
    }

    // Refresh sorts c, a, b into a, b, c, read at positions 1 and 3, without setting the unsaved
    // flag.
    void refreshSortsAgainWithoutMarkingTheCategory()
    {
        Form1 *f = newWindow();
        f->mykvl->setIlFautSauver(false);
        f->action(QStringLiteral("mActualiser"))->trigger();
        QCOMPARE(f->list()->text(1), QStringLiteral("a"));
        QCOMPARE(f->list()->text(3), QStringLiteral("c"));
        QVERIFY(!f->mykvl->IlFautSauver());
    }

    // The rows fit a margin of 340 against the 2000 of width in the columns. (4340 - 340) / 2000 =
    // 2 gives 3000 and 1000. (1340 - 340) / 2000 = 0.5 gives 750 and 250. A width of 340 gives a
    // ratio of 0 and 100 gives a negative one, both refused with widths unchanged. An empty list
    // is refused too.
    void proportionalFit_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<double>("listWidth");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::newRow("doubles") << 1 << 4340.0 << true << 3000.0 << 1000.0;
        QTest::newRow("halves") << 1 << 1340.0 << true << 750.0 << 250.0;
        QTest::newRow("no entry") << 0 << 4340.0 << false << 1500.0 << 500.0;
        QTest::newRow("ratio 0") << 1 << 340.0 << false << 1500.0 << 500.0;
        QTest::newRow("narrower than the margin") << 1 << 100.0 << false << 1500.0 << 500.0;
    }
    void proportionalFit()
    {
        QFETCH(int, entries);
        QFETCH(double, listWidth);
        QFETCH(bool, changed);
        QFETCH(double, first);
        QFETCH(double, second);
        KvlListModel l;
        fillList(&l, entries ? QStringList{QStringLiteral("x")} : QStringList{});
        // The returned value tells whether any width was changed.
        QCOMPARE(RedimensionProportionnelle(&l, listWidth), changed);
        QCOMPARE(double(l.column(1).Width), first);
        QCOMPARE(double(l.column(2).Width), second);
    }

    // ---- saving from the menus

    void saveCaptionOnlyWithAPath()
    {
        // Without a path, a cancelled save (the stub answers false) keeps the caption "Nouvelle"
        // and the tab's star. A save-as that sets a path and clears the flag renames both the
        // caption and the tab, with no star.
        journal.installer();
        Form1 *f = newWindow(QString());
        f->mykvl->setIlFautSauver(true);
        ExecuterCommande(QStringLiteral("save"));   // the save-as dialog was cancelled
        QCOMPARE(f->Legende(), QStringLiteral("Nouvelle"));
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("Nouvelle*"));   // still to be saved
        Routines().SauverCategorie = [](KvlClass *c, bool, bool) {
            c->setCheminReel(QStringLiteral("/ailleurs/neuve.kvl"));
            c->setIlFautSauver(false);
            return true;
        };
        f->action(QStringLiteral("mEnregistrerSous"))->trigger();
        QCOMPARE(f->Legende(), QStringLiteral("neuve.kvl"));
        QCOMPARE(frame->TabCaption(f->Tag()), QStringLiteral("neuve.kvl"));
    }

    // The second, pathless window's save-as picks the path of a file already open in the first
    // window. The program shows Msg(48), CR LF and the path, asks for a file again, and the second
    // answer cancels. Neither the category's path nor the file's bytes change.
    void saveAsOntoAFileOpenElsewhereIsRefused()
    {
        const QString path = env->newFolder() + QStringLiteral("ouverte.kvl");
        QVERIFY(TestFiles::writeAll(path, "contenu"));
        newWindow(path);
        Form1 *b = newWindow(QString());
        ScriptedQuestions q;
        q.fileAnswers.enqueue(ScriptedQuestions::files({path}, 2));
        QVERIFY(!Routines().SauverCategorie(b->mykvl, true, true));
        QCOMPARE(q.texts(QStringLiteral("message")), QStringList{Msg(48) + QStringLiteral("\r\n") + path});
        QCOMPARE(q.texts(QStringLiteral("file")).size(), 2);   // asked again, then cancelled
        QVERIFY(b->mykvl->CheminReel().isEmpty());
        QCOMPARE(TestFiles::readAll(path), QByteArray("contenu"));
    }

    // Saving all writes both flagged files and clears both flags. Closing b leaves only a. Closing
    // all also closes a clean window added in between. Quitting hides the frame.
    void saveAllThenCloseAllThenQuit()
    {
        const QString folder = env->newFolder();
        Form1 *a = newWindow(folder + QStringLiteral("a.kvl"));
        Form1 *b = newWindow(folder + QStringLiteral("b.kvl"));
        for (Form1 *f : {a, b}) {
            f->mykvl->FileType = QStringLiteral("2");
            f->mykvl->setIlFautSauver(true);
        }
        b->Form_Activate();
        ScriptedQuestions q;
        b->mEnregistrerTout->trigger();
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("a.kvl")) && QFileInfo::exists(folder + QStringLiteral("b.kvl")));
        QVERIFY(!a->mykvl->IlFautSauver() && !b->mykvl->IlFautSauver());

        b->action(QStringLiteral("mFermer"))->trigger();
        // Polled, because the window leaves the frame's list only after the close is processed.
        QTRY_COMPARE(frame->categoryWindows(), QList<Form1 *>{a});
        // The added window is clean, so closing all raises no save question for it.
        newWindow(QStringLiteral("/c/c.kvl"))->mykvl->setIlFautSauver(false);
        a->mFermerTout->trigger();
        QTRY_VERIFY(frame->categoryWindows().isEmpty());
        // Looked up in the frame's own menus; quitting with no window open hides the frame.
        MenuTable::Item(frame.get(), QStringLiteral("mQuitter"))->trigger();
        QVERIFY(!frame->isVisible());
    }

    // ---- tab menu

    void tabMenuActsOnTheTabUnderThePointerOnly()
    {
        // A right-button release over a tab chooses the tab that the tab menu's items act on. Save
        // As from that menu reaches a's category and activates a, even though b was active.
        journal.installer();
        Form1 *a = newWindow(QStringLiteral("/c/a.kvl"));
        Form1 *b = newWindow(QStringLiteral("/c/b.kvl"));
        // TabIndex counts from 1 while QTabBar::tabRect counts from 0, hence the minus one.
        const QRect tabA = frame->TabStrip1->tabRect(frame->TabIndex(a->Tag()) - 1);
        // Stubbed so that no real menu pops up and blocks the test.
        Routines().MenuOnglet = [](const QPoint &) {};
        frame->TabStrip1_MouseUp(Qt::RightButton, tabA.center().x());
        {
            PopupMenus holder(frame.get());
            QVERIFY(MenuTable::Item(holder.menu(QStringLiteral("mMenuMdiTab")), QStringLiteral("mFermerTout"))->isVisible());
            MenuTable::Item(&holder, QStringLiteral("mEnregistrerSous"))->trigger();
        }
        QCOMPARE(journal.appels, QStringList{QStringLiteral("SauverCategorie(1,1)")});
        QCOMPARE(journal.categorie, a->mykvl);
        QCOMPARE(frame->activeCategoryWindow(), a);

        // Released beyond the last tab: no item acts, not even on the tab found before.
        journal.appels.clear();
        // A point near the strip's right edge, past both tabs, so no tab is under the pointer.
        frame->TabStrip1_MouseUp(Qt::RightButton, frame->TabStrip1->width() - 2);
        {
            PopupMenus holder(frame.get());
            // Not one of these items acts, and no window closes.
            for (const char *item : {"mRestaurer", "mEnregistrer", "mEnregistrerSous", "mFemer"})
                MenuTable::Item(&holder, QLatin1String(item))->trigger();
        }
        QVERIFY(journal.appels.isEmpty());
        QCOMPARE(frame->categoryWindows().size(), 2);

        const QRect tabB = frame->TabStrip1->tabRect(frame->TabIndex(b->Tag()) - 1);
        // Closing through b's tab leaves only a. With one window left, Fermer Tout is hidden in
        // the tab menu.
        frame->TabStrip1_MouseUp(Qt::RightButton, tabB.center().x());
        {
            PopupMenus holder(frame.get());
            MenuTable::Item(&holder, QStringLiteral("mFemer"))->trigger();
        }
        QTRY_COMPARE(frame->categoryWindows(), QList<Form1 *>{a});
        PopupMenus holder(frame.get());
        QVERIFY(!MenuTable::Item(holder.menu(QStringLiteral("mMenuMdiTab")), QStringLiteral("mFermerTout"))->isVisible());
    }

    // ---- windows

    void tiles_data()
    {
        // Tuiles splits the rectangle into n pieces: stacked when horizontal, side by side
        // otherwise. A height of 100 over 3 gives 33, 33 and 34, the last piece taking the
        // remainder, and a width of 300 splits evenly into 100s.
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::newRow("stacked") << true << QList<QRect>{QRect(0, 0, 300, 33), QRect(0, 33, 300, 33), QRect(0, 66, 300, 34)};
        QTest::newRow("side by side") << false
                                      << QList<QRect>{QRect(0, 0, 100, 100), QRect(100, 0, 100, 100), QRect(200, 0, 100, 100)};
    }
    void tiles()
    {
        QFETCH(bool, horizontal);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(ArrangerFenetres::Tuiles(QRect(0, 0, 300, 100), 3, horizontal), expected);
    }

    // Vertical tiling sets the windows side by side, horizontal tiling stacks them, and cascading
    // moves them apart. Minimise all includes the modeless frmTip but not the frame; arranging
    // icons puts the minimised windows at the bottom of the area, and restore all brings back
    // every window and the tip.
    void windowMenuArrangesAndMinimisesEveryWindow()
    {
        Form1 *a = newWindow(QStringLiteral("/c/a.kvl"));
        Form1 *b = newWindow(QStringLiteral("/c/b.kvl"));
        a->showNormal();
        b->showNormal();
        b->action(QStringLiteral("mMosaiqueVerticale"))->trigger();
        QCOMPARE(a->y(), b->y());
        QVERIFY(a->x() + a->width() <= b->x());
        b->action(QStringLiteral("mMosaiqueHorizontale"))->trigger();
        QCOMPARE(a->x(), b->x());
        QVERIFY(a->y() + a->height() <= b->y());
        b->action(QStringLiteral("mEnCascade"))->trigger();
        QVERIFY(a->pos() != b->pos());

        ScriptedQuestions q;   // answers the missing-tips message
        frmTip *tip = frmTip::Afficher(false, frame.get());
        b->action(QStringLiteral("mMinimiserTout"))->trigger();
        QVERIFY(a->isMinimized() && b->isMinimized());
        QVERIFY(tip->isMinimized());
        QVERIFY(!frame->isMinimized());
        // Sent with an empty context: these commands need no category window to act.
        LancerCommande(QStringLiteral("mArrangeIcones"), {});
        QVERIFY(a->geometry().bottom() >= frame->MDIArea->viewport()->height() - a->height());
        LancerCommande(QStringLiteral("mRestaurerTout"), {});
        QVERIFY(!a->isMinimized() && !b->isMinimized());
        QVERIFY(!tip->isMinimized());
        tip->close();
    }
};

// Builds the application and runs each private slot as a test. The moc file supplies the
// meta-object that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(TstMenus)
#include "tst_menus.moc"
