// The filter box and the groups panel in a real category window, in French and English: typing
// narrows the rows and the status bar counts them, Esc clears, nothing becomes a change to save;
// the commands that work on the selection (select all, copy, delete, lend, print and export
// "Sélection") reach only the rows shown while "Tout" reaches every entry; the filter outlives a
// sort, an undo and new entries; a long list is filtered on a worker whose stale runs never
// land; the groups panel counts a column's values, filters on a click and follows an edit and
// its undo.
#include "Cadre.h"
#include "CategoryListView.h"
#include "Commandes.h"
#include "DemandeExport.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "Form1Filtre.h"
#include "Helpers.h"
#include "Installation.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "MiseEnPage.h"
#include "ModalDriver.h"
#include "ModalScenario.h"
#include "Options.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "frmPreter.h"
#include "frmSuppr.h"
#include "modLang.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// Measures every character 2 mm wide, every line 5 mm high.
struct MesureFixe : MesureTexte
{
    double largeur(const QString &texte, const PoliceImpression &) const override { return 2.0 * texte.size(); }
    double hauteur(const PoliceImpression &) const override { return 5.0; }
};

} // namespace

class TstFilterWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
    std::unique_ptr<ScriptedQuestions> q;
    QString files;
    int fichiers = 0;

    // Five albums by three artists, the lent column last; opened by the program.
    Form1 *ouvrir(const QStringList &plus = {})
    {
        QStringList lignes{"Abbey Road|Beatles|Rock|", "Let It Be|Beatles|Rock|", "Kind of Blue|Davis|Jazz|",
                           "So What|Davis|Jazz|", "Blue Train|Coltrane|Jazz|"};
        lignes += plus;
        auto c = EntryFixtures::make({"Titre", "Artiste", "Genre", "Prêté"}, lignes);
        c->kvl.setTmpFolder(env->newFolder());
        c->kvl.setIndexColPrete(4);
        const QString file = files + QStringLiteral("disques%1.kvl").arg(++fichiers);
        c->kvl.setCheminReel(file);
        if (!SauverFormat2(&c->kvl)) qFatal("fixture not written");
        if (!OuvrirFichier(file, 2, true)) return nullptr;
        Form1 *f = frame->categoryWindows().last();
        frame->MDIArea->setActiveSubWindow(f);
        return f;
    }

    static FiltreFenetre *filtre(Form1 *f) { return f->Filtre(); }

    // The first cells of the rows the list shows, in order.
    static QStringList montrees(Form1 *f)
    {
        QStringList out;
        const KvlTableAdapter *a = f->ListView1->adapter();
        for (int r = 0; r < a->rowCount(); ++r) out << f->list()->text(a->entree(r));
        return out;
    }
    static QStringList triees(Form1 *f)
    {
        QStringList out = montrees(f);
        out.sort();
        return out;
    }
    static QStringList choisies(const KvlListModel &lv)
    {
        QStringList out;
        for (int i = 1; i <= lv.count(); ++i)
            if (lv.isSelected(i)) out << lv.text(i);
        out.sort();
        return out;
    }
    static void taper(Form1 *f, const QString &texte)
    {
        filtre(f)->txtFiltre->clear();
        // Key by key where the test library can type it, else as an input method would.
        bool ascii = true;
        for (const QChar c : texte) ascii = ascii && c.unicode() < 0x80;
        if (ascii) QTest::keyClicks(filtre(f)->txtFiltre, texte);
        else filtre(f)->txtFiltre->insert(texte);
    }
    static void toutSelectionner(Form1 *f) { QTest::keyClick(f->ListView1, Qt::Key_A, Qt::ControlModifier); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        setDossierTemp(env->newFolder(QStringLiteral("temp")));
        files = env->newFolder(QStringLiteral("files"));
        EcrireOption(QStringLiteral("commentAtStartup"), 0);
        InstallerProgramme();
        q = std::make_unique<ScriptedQuestions>();
        watchForStrayModals();
        frame = nouveauCadre();
        frame->resize(1000, 700);
        frame->show();
    }
    void cleanup()
    {
        fermerCategories(frame.get());
        setFichierLangue(QString());
        q->asked.clear();
    }
    void cleanupTestCase()
    {
        frame.reset();
        q.reset();
    }

    void typingEscAndTheCount_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("tous");
        QTest::newRow("French") << false << "2 entrées sur 5 affichées" << "5 entrée(s)";
        QTest::newRow("English") << true << "2 entries of 5 shown" << "5 entries";
    }
    void typingEscAndTheCount()
    {
        QFETCH(bool, english);
        QFETCH(QString, compte);
        QFETCH(QString, tous);
        if (english) setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
        Form1 *f = ouvrir();
        QVERIFY(f);
        QCOMPARE(f->action(QStringLiteral("mFiltrer"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        const int pas = f->Histoire()->count();
        taper(f, QStringLiteral("BEATLES"));
        QCOMPARE(triees(f), (QStringList{"Abbey Road", "Let It Be"}));
        QTRY_COMPARE(f->panelText(1), compte);
        // Accents and a column: "genre:jazz blue" keeps the two blue jazz albums.
        taper(f, QStringLiteral("génre:JAZZ blue"));
        QCOMPARE(triees(f), (QStringList{"Blue Train", "Kind of Blue"}));
        taper(f, QStringLiteral("\"of blue\""));
        QCOMPARE(montrees(f), QStringList{"Kind of Blue"});
        // A view, not a change: no step, nothing to save.
        QCOMPARE(f->Histoire()->count(), pas);
        QVERIFY(!f->mykvl->IlFautSauver());
        QTest::keyClick(filtre(f)->txtFiltre, Qt::Key_Escape);
        QVERIFY(filtre(f)->txtFiltre->text().isEmpty());
        QCOMPARE(montrees(f).size(), 5);
        QTRY_COMPARE(f->panelText(1), tous);
        QVERIFY(!f->mykvl->IlFautSauver());
    }

    // From the keyboard, as the window system delivers it: Ctrl+L takes the focus to the box,
    // Down goes on to the rows kept, and Esc in the box lets the filter go.
    void keyboard()
    {
        Form1 *f = ouvrir();
        QVERIFY(f);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        f->ListView1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), filtre(f)->txtFiltre);
        QTest::keyClicks(filtre(f)->txtFiltre, QStringLiteral("davis"));
        QTest::keyClick(filtre(f)->txtFiltre, Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), f->ListView1);
        QCOMPARE(montrees(f).size(), 2);
        filtre(f)->txtFiltre->setFocus();
        QTest::keyClick(filtre(f)->txtFiltre, Qt::Key_Escape);
        QCOMPARE(montrees(f).size(), 5);
    }

    void commandsReachTheShownEntriesOnly()
    {
        Form1 *f = ouvrir();
        QVERIFY(f);
        KvlListModel &lv = *f->list();
        // A selection made before the filter loses what the filter hides.
        lv.setSelected(EntryFixtures::texts(lv).indexOf(QStringLiteral("Abbey Road")) + 1, true);
        taper(f, QStringLiteral("jazz"));
        QCOMPARE(lv.selectedCount(), 0);
        toutSelectionner(f);
        QCOMPARE(choisies(lv), (QStringList{"Blue Train", "Kind of Blue", "So What"}));
        // Another road cannot select a hidden entry either.
        const int cachee = EntryFixtures::texts(lv).indexOf(QStringLiteral("Let It Be")) + 1;
        lv.setSelected(cachee, true);
        QVERIFY(!lv.isSelected(cachee));
        QCOMPARE(lv.selectedCount(), 3);

        // Copy carries the three.
        LancerCommande(QStringLiteral("mCopier"), {f, f, nullptr});
        const QString copie = QGuiApplication::clipboard()->text();
        QVERIFY(copie.contains(QLatin1String("So What")));
        QVERIFY(!copie.contains(QLatin1String("Abbey Road")));

        // Export and print: "Sélection" the rows shown, "Tout" every entry.
        DemandeExport demande;
        demande.liste = &lv;
        demande.selectionUniquement = true;
        QCOMPARE(demande.lignes().size(), 3);
        for (int pos : demande.lignes()) QCOMPARE(lv.cell(pos, 2), QStringLiteral("Jazz"));
        demande.selectionUniquement = false;
        QCOMPARE(demande.lignes().size(), 5);
        const auto imprimees = [&](bool selection) {
            TravailImpression t;
            t.colonnes = {{QStringLiteral("Titre"), 40}};
            t.liste = &lv;
            t.selectionSeule = selection;
            QStringList textes;
            for (const PageImprimee &p : ComposerPages(t, MesureFixe()))
                for (const Trace &tr : p)
                    if (tr.genre == Trace::Texte && !tr.texte.trimmed().isEmpty()) textes << tr.texte.trimmed();
            return textes;
        };
        QVERIFY(imprimees(true).contains(QLatin1String("So What")));
        QVERIFY(!imprimees(true).contains(QLatin1String("Let It Be")));
        QVERIFY(imprimees(false).contains(QLatin1String("Let It Be")));

        // Lend: only the jazz albums get the borrower.
        Scenario s;
        s.then("frmPreter", [](QWidget *w) {
            auto *d = qobject_cast<frmPreter *>(w);
            d->noms->setEditText(QStringLiteral("Sophie"));
            d->btMettreAJour->click();
        });
        LancerCommande(QStringLiteral("preter"), {f, f, nullptr});
        QVERIFY(s.done());
        for (int i = 1; i <= lv.count(); ++i)
            QCOMPARE(lv.cell(i, 3).startsWith(QLatin1String("Sophie")), lv.cell(i, 2) == QLatin1String("Jazz"));

        // Delete: the three go, the Beatles stay; the filter shows none, then the undo brings
        // them back into it.
        toutSelectionner(f);
        Scenario d;
        d.then("frmSuppr", [](QWidget *w) { qobject_cast<frmSuppr *>(w)->btAjouter->click(); });
        LancerCommande(QStringLiteral("mSupprimerEntree"), {f, f, nullptr});
        QVERIFY(d.done());
        QCOMPARE(EntryFixtures::texts(lv), (QStringList{"Abbey Road", "Let It Be"}));
        QCOMPARE(montrees(f), QStringList());
        f->Annuler();
        QCOMPARE(lv.count(), 5);
        QCOMPARE(triees(f), (QStringList{"Blue Train", "Kind of Blue", "So What"}));
        QCOMPARE(filtre(f)->txtFiltre->text(), QStringLiteral("jazz"));
    }

    void filterOutlivesSortUndoAndNewEntries()
    {
        Form1 *f = ouvrir();
        QVERIFY(f);
        KvlListModel &lv = *f->list();
        taper(f, QStringLiteral("artiste:davis"));
        QCOMPARE(triees(f), (QStringList{"Kind of Blue", "So What"}));
        // Sorted by title, descending: the same entries, in the new order.
        lv.setSorted(true);
        lv.setSort(0, 1);
        QCOMPARE(montrees(f), (QStringList{"So What", "Kind of Blue"}));
        // An edit and its undo: the filter stays and shows what matches now.
        {
            EtapeAnnulable etape(f->mykvl, TypeEtape::Modification);
            const int blue = EntryFixtures::texts(lv).indexOf(QStringLiteral("Blue Train")) + 1;
            lv.setSubItem(blue, 1, QStringLiteral("Davis & Coltrane"));
        }
        // The rows stay as they are until the text changes; a new run takes Blue Train in.
        QCOMPARE(montrees(f), (QStringList{"So What", "Kind of Blue"}));
        taper(f, QStringLiteral("artiste:davis"));
        QCOMPARE(montrees(f), (QStringList{"So What", "Kind of Blue", "Blue Train"}));
        f->Annuler();
        QCOMPARE(montrees(f), (QStringList{"So What", "Kind of Blue"}));
        f->Retablir();
        QCOMPARE(montrees(f).size(), 3);
        // A new entry shows at once, and stays through a sort, until the text changes again.
        // Each change is a step, as every road that changes the list makes one.
        const auto etape = [&](auto &&changer) {
            EtapeAnnulable e(f->mykvl, TypeEtape::Modification);
            return changer();
        };
        lv.setSorted(false);
        const int pos = etape([&] { return lv.addEntry(0, QString(), QStringLiteral("Zzz")); });
        QCOMPARE(montrees(f).last(), QStringLiteral("Zzz"));
        etape([&] { lv.removeEntry(pos); });
        QCOMPARE(montrees(f).size(), 3);
        etape([&] { return lv.addEntry(0, QString(), QStringLiteral("Aaa")); });
        lv.setSort(0, 0);
        lv.setSorted(true);
        QCOMPARE(montrees(f), (QStringList{"Aaa", "Blue Train", "Kind of Blue", "So What"}));
        taper(f, QStringLiteral("artiste:davis"));
        QCOMPARE(montrees(f), (QStringList{"Blue Train", "Kind of Blue", "So What"}));
        // The index follows entries added and taken out: the next run finds each where it is now.
        etape([&] { lv.setSubItem(lv.addEntry(1, QString(), QStringLiteral("Bags' Groove")), 1, QStringLiteral("Miles Davis")); });
        etape([&] { lv.removeEntry(EntryFixtures::texts(lv).indexOf(QStringLiteral("Kind of Blue")) + 1); });
        taper(f, QStringLiteral("artiste:davis"));
        QCOMPARE(montrees(f), (QStringList{"Bags' Groove", "Blue Train", "So What"}));
    }

    // Past the worker's threshold: keystrokes one after the other, none waiting for the list; the
    // rows are those of the last text, never of a run it made useless.
    void longListOnAWorker()
    {
        QStringList plus;
        for (int i = 0; i < FiltreFenetre::kSeuilTravailleur + 5000; ++i)
            plus << QStringLiteral("Piste %1|Artiste %2|Pop|").arg(i).arg(i % 97);
        Form1 *f = ouvrir(plus);
        QVERIFY(f);
        QTest::keyClicks(filtre(f)->txtFiltre, QStringLiteral("\"piste 12"));
        QTest::keyClick(filtre(f)->txtFiltre, Qt::Key_3);
        QTRY_VERIFY(!filtre(f)->enAttente());
        const QStringList rows = montrees(f);
        QVERIFY(!rows.isEmpty());
        for (const QString &r : rows) QVERIFY2(r.contains(QLatin1String("Piste 123")), qPrintable(r));
        QCOMPARE(rows.size(), 111);   // 123, 1230-1239, 12300-12399
        // Back to a shorter text: a whole run again.
        QTest::keyClick(filtre(f)->txtFiltre, Qt::Key_Backspace);
        QTRY_VERIFY(!filtre(f)->enAttente());
        QCOMPARE(montrees(f).size(), 1111);
    }

    void groupsPanel_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("French") << false
                                << QStringList{"Toutes les entrées (5)", "Beatles (2)", "Coltrane (1)", "Davis (2)"};
        QTest::newRow("English") << true << QStringList{"All entries (5)", "Beatles (2)", "Coltrane (1)", "Davis (2)"};
    }
    void groupsPanel()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, lignes);
        if (english) setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
        Form1 *f = ouvrir();
        QVERIFY(f);
        FiltreFenetre *fl = filtre(f);
        if (fl->groupesVisibles()) f->action(QStringLiteral("mGroupes"))->trigger();
        QVERIFY(!fl->groupesVisibles());
        f->action(QStringLiteral("mGroupes"))->trigger();
        QVERIFY(fl->groupesVisibles() && f->action(QStringLiteral("mGroupes"))->isChecked());
        QCOMPARE(LireOption(QStringLiteral("Groupes")), BoolVersTexte(true));
        fl->grouperPar(1);
        QCOMPARE(fl->lignesGroupes(), lignes);
        // A click on Davis, then the box on top of it.
        fl->lstGroupes->setCurrentIndex(fl->lstGroupes->model()->index(3, 0));
        QCOMPARE(triees(f), (QStringList{"Kind of Blue", "So What"}));
        taper(f, QStringLiteral("blue"));
        QCOMPARE(montrees(f), QStringList{"Kind of Blue"});
        QVERIFY(!f->mykvl->IlFautSauver());
        // An edit moves Blue Train to Davis; its undo moves it back.
        {
            EtapeAnnulable etape(f->mykvl, TypeEtape::Modification);
            f->list()->setSubItem(EntryFixtures::texts(*f->list()).indexOf(QStringLiteral("Blue Train")) + 1, 1,
                                  QStringLiteral("DAVIS"));
        }
        QTRY_COMPARE(fl->lignesGroupes().mid(1), (QStringList{"Beatles (2)", "DAVIS (3)"}));
        f->Annuler();
        QTRY_COMPARE(fl->lignesGroupes(), lignes);
        // "Every entry" lets the value go; hiding the panel does too.
        fl->choisirGroupe(0);
        QCOMPARE(triees(f), (QStringList{"Blue Train", "Kind of Blue"}));
        fl->choisirGroupe(3);
        f->action(QStringLiteral("mGroupes"))->trigger();
        QVERIFY(!fl->groupesVisibles());
        QCOMPARE(triees(f), (QStringList{"Blue Train", "Kind of Blue"}));
        QCOMPARE(LireOption(QStringLiteral("Groupes")), BoolVersTexte(false));
    }
};

QTEST_MAIN(TstFilterWindow)
#include "tst_filterwindow.moc"
