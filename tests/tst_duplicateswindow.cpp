// The duplicates window through the category window's Tools menu, in French and in English: the
// columns ticked, the groups shown, the copies ticked and deleted with the picture question, the
// deletion one step of the history; and the entry editor's warning about an equal entry, an
// option that is off until the options dialog turns it on.
#include "Cadre.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "Helpers.h"
#include "Installation.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "MDIForm1.h"
#include "ModalScenario.h"
#include "Commandes.h"
#include "Options.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "frmDoublons.h"
#include "frmEditEntree.h"
#include "frmOptions.h"
#include "modLang.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUndoStack>
#include <QTimer>
#include <QtTest>

using EntryFixtures::texts;

namespace {

QAction *menuItem(Form1 *f, const QString &name)
{
    QAction *a = f->action(name);
    for (QObject *o : a->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o)) emit m->aboutToShow();
    return a;
}

// The groups, or the ticked entries, by their titles (the category opens sorted).
QStringList titres(const KvlListModel &lv, const std::vector<int> &positions)
{
    QStringList out;
    for (int p : positions) out << lv.text(p);
    return out;
}

QList<QStringList> titres(const KvlListModel &lv, const std::vector<Doublons::Groupe> &groupes)
{
    QList<QStringList> out;
    for (const auto &g : groupes) out << titres(lv, g);
    return out;
}

void saisir(frmEditEntree *ed, int row, const QString &text)
{
    ed->LV->setCurrentItem(ed->LV->topLevelItem(row));
    ed->Combo1->setEditText(text);
}

} // namespace

class TestDuplicatesWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
    std::unique_ptr<ScriptedQuestions> q;
    int fichiers = 0;

    // Six albums, two of them twice over (case, accents and punctuation aside), one copy with
    // its picture; opened by the program.
    Form1 *ouvrir()
    {
        auto c = EntryFixtures::make({"Titre", "Artiste", "Année"},
                                     {"Discovery|Daft Punk|2001", "Moon Safari|Air|1998", "L'Été indien|Joe Dassin|1975",
                                      "discovery|DAFT PUNK|2001", "Homework|Daft Punk|1997", "Lete Indien|Joe Dassin|1975"});
        const QString folder = env->newFolder();
        c->kvl.setTmpFolder(folder);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        if (!img.save(folder + QStringLiteral("copie.jpg"), "JPG")) qFatal("no picture");
        c->list.setTag(4, QStringLiteral("copie.jpg"));
        const QString file = env->newFolder(QStringLiteral("f%1").arg(++fichiers)) + QStringLiteral("Disques.kvl");
        c->kvl.setCheminReel(file);
        if (!SauverFormat2(&c->kvl)) qFatal("fixture not written");
        if (!OuvrirFichier(file, 2, true)) return nullptr;
        Form1 *f = frame->categoryWindows().last();
        frame->MDIArea->setActiveSubWindow(f);
        return f;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        setDossierTemp(env->newFolder(QStringLiteral("temp")));
        EcrireOption(QStringLiteral("commentAtStartup"), 0);
        InstallerProgramme();
        q = std::make_unique<ScriptedQuestions>();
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

    void findAndDeleteCopies_data();
    void findAndDeleteCopies();
    void noColumnTicked();
    void editorWarnsWhenTheOptionIsOn();
};

void TestDuplicatesWindow::findAndDeleteCopies_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QStringList>("vus");
    QTest::newRow("français") << QString()
                              << QStringList{"Chercher les dou&blons", "Chercher les doublons", "Aucun doublon sur ces colonnes.",
                                             "Groupe 1 : 2 entrées — Discovery", "2 groupes de doublons, 2 entrées cochées",
                                             "Annuler la suppression de 2 entrées"};
    QTest::newRow("English") << "English"
                             << QStringList{"Find du&plicates", "Find Duplicates", "No duplicates on these columns.",
                                            "Group 1: 2 entries — Discovery", "2 groups of duplicates, 2 entries ticked",
                                            "Undo delete of 2 entries"};
}

void TestDuplicatesWindow::findAndDeleteCopies()
{
    QFETCH(QString, langue);
    QFETCH(QStringList, vus);
    if (!langue.isEmpty()) {
        QVERIFY(QFile::exists(QStringLiteral(KVL_BIN_DIR "/lang/English.ini")));
        setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    }
    Form1 *f = ouvrir();
    QVERIFY(f);
    QAction *item = menuItem(f, QStringLiteral("mChercherDoublons"));
    QCOMPARE(item->text(), vus[0]);
    QVERIFY(item->isEnabled());

    const KvlListModel &lv = *f->list();
    const QList<QStringList> kCopies{{"Discovery", "discovery"}, {"L'Été indien", "Lete Indien"}};
    QStringList lus;
    Scenario s;
    s.then("frmDoublons", [&](QWidget *w) {
         auto *d = qobject_cast<frmDoublons *>(w);
         lus << d->windowTitle();
         // The first column at first: "Discovery" twice, the summer song twice.
         QCOMPARE(titres(lv, d->groupes()), kCopies);
         lus << d->ListView1->model()->index(0, 0).data().toString();
         // The artist alone: Daft Punk's three albums.
         d->lstColonnes->item(0)->setCheckState(Qt::Unchecked);
         d->lstColonnes->item(1)->setCheckState(Qt::Checked);
         d->btChercher->click();
         QCOMPARE(titres(lv, d->groupes()),
                  (QList<QStringList>{{"Discovery", "discovery", "Homework"}, {"L'Été indien", "Lete Indien"}}));
         // Title and artist: the two copies again, nothing ticked yet.
         d->lstColonnes->item(0)->setCheckState(Qt::Checked);
         d->btChercher->click();
         QCOMPARE(titres(lv, d->groupes()), kCopies);
         QVERIFY(!d->btSupprimer->isEnabled());
         // The user ticks the first group's copy by hand, then every copy at once.
         const QModelIndex groupe = d->ListView1->model()->index(0, 0);
         QVERIFY(d->ListView1->isExpanded(groupe));
         d->ListView1->model()->setData(d->ListView1->model()->index(1, 0, groupe), Qt::Checked, Qt::CheckStateRole);
         QCOMPARE(titres(lv, d->cochees()), QStringList{"discovery"});
         d->btCopies->click();
         QCOMPARE(titres(lv, d->cochees()), (QStringList{"discovery", "Lete Indien"}));
         lus << d->Lcount->text();
         d->btSupprimer->click();
     })
        .then("frmSupprImg", [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btOui"))->click(); });
    item->trigger();
    QVERIFY(s.done());
    QCOMPARE(lus, (QStringList{vus[1], vus[3], vus[4]}));
    QCOMPARE(texts(lv), (QStringList{"Discovery", "Homework", "L'Été indien", "Moon Safari"}));
    QVERIFY(!QFile::exists(f->mykvl->TmpFolder() + QStringLiteral("copie.jpg")));
    QVERIFY(f->mykvl->IlFautSauver());

    // Searched again, the list holds no duplicate any more.
    Scenario s2;
    s2.then("frmDoublons", [&](QWidget *w) {
        auto *d = qobject_cast<frmDoublons *>(w);
        QVERIFY(d->groupes().empty());
        QCOMPARE(d->Lcount->text(), vus[2]);
        QVERIFY(!d->btCopies->isEnabled());
        d->Annuler->click();
    });
    menuItem(f, QStringLiteral("mChercherDoublons"))->trigger();
    QVERIFY(s2.done());

    // The deletion is one step, undone with its picture.
    QAction *annuler = menuItem(f, QStringLiteral("mAnnuler"));
    QCOMPARE(annuler->text(), vus[5]);
    annuler->trigger();
    QCOMPARE(f->list()->count(), 6);
    QCOMPARE(f->list()->tag(2), QStringLiteral("copie.jpg"));
    QCOMPARE(f->list()->text(2), QStringLiteral("discovery"));
    QVERIFY(QFile::exists(f->mykvl->TmpFolder() + QStringLiteral("copie.jpg")));
    QVERIFY(!menuItem(f, QStringLiteral("mAnnuler"))->isEnabled());
}

void TestDuplicatesWindow::noColumnTicked()
{
    Form1 *f = ouvrir();
    QVERIFY(f);
    Scenario s;
    s.then("frmDoublons", [&](QWidget *w) {
        auto *d = qobject_cast<frmDoublons *>(w);
        d->lstColonnes->item(0)->setCheckState(Qt::Unchecked);
        d->btChercher->click();
        d->Annuler->click();
    });
    menuItem(f, QStringLiteral("mChercherDoublons"))->trigger();
    QVERIFY(s.done());
    QCOMPARE(q->texts(QStringLiteral("message")), QStringList{"Veuillez cocher au moins une colonne à comparer"});
    QCOMPARE(f->list()->count(), 6);
    QVERIFY(!f->mykvl->IlFautSauver());
    QVERIFY(!menuItem(f, QStringLiteral("mAnnuler"))->isEnabled());
}

// Off at first, so an equal entry is added without a word; turned on in the options dialog, the
// editor asks first: No brings the editor back as the user left it, Yes adds the entry.
void TestDuplicatesWindow::editorWarnsWhenTheOptionIsOn()
{
    Form1 *f = ouvrir();
    QVERIFY(f);
    // Each showing of the editor takes the next step. The editor shown again after "No" is the
    // same window, back before the event loop ever saw it hidden, so the steps go by showings.
    const auto ajouter = [&](const QList<std::function<void(frmEditEntree *)>> &etapes) {
        qsizetype suivante = 0;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, &t, [&] {
            auto *ed = qobject_cast<frmEditEntree *>(QApplication::activeModalWidget());
            if (ed && ed->isVisible() && suivante < etapes.size()) etapes[suivante++](ed);
        });
        t.start();
        LancerCommande(QStringLiteral("addentree"), {f, f, nullptr});
        QCOMPARE(suivante, etapes.size());
    };
    const auto saisirEgale = [](frmEditEntree *ed) {
        saisir(ed, 0, QStringLiteral("MOON  SAFARI"));
        saisir(ed, 1, QStringLiteral("air"));
        saisir(ed, 2, QStringLiteral("1998"));
        ed->btAjouter->click();
    };
    ajouter({saisirEgale});
    QCOMPARE(f->list()->count(), 7);
    QVERIFY(q->texts(QStringLiteral("message")).isEmpty());

    {
        frmOptions d;
        QVERIFY(!d.ckDoublon->isChecked());
        d.ckDoublon->setChecked(true);
        d.btOK->click();
    }
    q->messageAnswers << 7 << 6;
    QStringList revus;
    ajouter({saisirEgale, [&](frmEditEntree *ed) {
                 revus << ed->LV->topLevelItem(0)->text(1);
                 ed->btAjouter->click();
             }});
    QCOMPARE(q->texts(QStringLiteral("message")),
             (QStringList{"Une entrée égale existe déjà : « Moon Safari ». L'ajouter quand même ?",
                          "Une entrée égale existe déjà : « Moon Safari ». L'ajouter quand même ?"}));
    QCOMPARE(revus, QStringList{"MOON  SAFARI"});
    QCOMPARE(f->list()->count(), 8);
}

QTEST_MAIN(TestDuplicatesWindow)
#include "tst_duplicateswindow.moc"
