// The undo history through the program's own roads: every kind of change made by its command,
// key or drop with its dialogs answered, then undone and done again, each time compared with
// what a save writes (the table and every picture, read back from the archive). Then the keys
// and the Edit menu's captions, the save question, the bound of the history, and a plug-in that
// writes files of the category.
#include "Cadre.h"
#include "CategoryListView.h"
#include "Commandes.h"
#include "Commentaires.h"
#include "EntryFixtures.h"
#include "EtapeCategorie.h"
#include "Form1.h"
#include "Helpers.h"
#include "Installation.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "LangFixture.h"
#include "MDIForm1.h"
#include "ModalDriver.h"
#include "ModalScenario.h"
#include "MenuTable.h"
#include "Options.h"
#include "PopupMenus.h"
#include "Ouvrir.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestFiles.h"
#include "ccZip.h"
#include "frmChangeImage.h"
#include "frmCommentaires.h"
#include "frmCopieParLot.h"
#include "frmDoublons.h"
#include "frmDudazidoz.h"
#include "frmDragAndDrop.h"
#include "frmEditEntree.h"
#include "frmEditerColonnes.h"
#include "frmFusionner.h"
#include "frmPlugins.h"
#include "frmPreEnregistre.h"
#include "frmPreter.h"
#include "frmSeparerEn2.h"
#include "frmSuppr.h"
#include "frmSupprImg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QCryptographicHash>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUndoGroup>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using EntryFixtures::rows;

namespace {

// What a save wrote, entry by entry: the table line by line, every other file by its digest, so
// that a difference names the line or the picture.
using Sauvegarde = QStringList;

Sauvegarde lireArchive(const QString &file, const QString &folder)
{
    ccZip zip;
    zip.Init(file);
    int result = -1;
    zip.Decompress(folder, QString(), &result);
    Sauvegarde out;
    if (result != 0) return {QStringLiteral("unreadable archive %1: %2").arg(file).arg(result)};
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QByteArray bytes = TestFiles::readAll(folder + name);
        if (name == QLatin1String("Korvalo.kvl")) {
            for (const QByteArray &line : bytes.split('\n')) out << name + u':' + QString::fromUtf8(line);
        } else {
            out << name + u':' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        }
    }
    return out;
}

void image(const QString &path, Qt::GlobalColor colour)
{
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path, "JPG"));
}

void selectionner(KvlListModel &lv, const QList<int> &positions)
{
    lv.selectAll(false);
    for (int p : positions) lv.setSelected(p, true);
    if (!positions.isEmpty()) lv.setCurrent(positions.first());
}

// The entries the list shows selected, by their first cell.
QStringList choisies(const KvlListModel &lv)
{
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.isSelected(i)) out << lv.text(i);
    out.sort();
    return out;
}

// The list's columns as its window shows them: the view's headers and their widths, then the
// list's own names.
QStringList colonnesVues(Form1 *f)
{
    QStringList out;
    const QAbstractItemModel *m = f->ListView1->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString() + u'/'
                   + QString::number(f->ListView1->header()->sectionSize(c) > 0);
    out << EntryFixtures::headers(*f->list());
    return out;
}

QPushButton *bouton(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    if (!b) qFatal("no button %s on %s", name, qPrintable(w->objectName()));
    return b;
}

// From the entry editor's picture, the chooser: picture `nom` deleted from the category (asked
// and confirmed), then the chooser's button `fin` pressed.
Scenario &supprimerImage(Scenario &s, const QString &nom, const char *fin)
{
    return s.then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->Img_Click(); })
        .then("frmChangeImage", [nom, fin](QWidget *w) {
            auto *c = qobject_cast<frmChangeImage *>(w);
            const auto found = c->List1->findItems(nom, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            c->List1->setCurrentItem(found.first());
            c->Command1->click();
            bouton(w, fin)->click();
        })
        .then("frmSupprImg", [](QWidget *w) { bouton(w, "btOui")->click(); });
}

// The entry editor: its row `row` takes `text` (the list of cells, then the combo box).
void saisir(frmEditEntree *ed, int row, const QString &text)
{
    ed->LV->setCurrentItem(ed->LV->topLevelItem(row));
    ed->Combo1->setEditText(text);
}

// The first entry's first cell changed through the editor, as the user does it.
bool editerPremiere(Form1 *f, const QString &titre)
{
    selectionner(*f->list(), {1});
    Scenario s;
    s.then("frmEditEntree", [titre](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        saisir(ed, 0, titre);
        ed->btAjouter->click();
    });
    LancerCommande(QStringLiteral("mModifierEnree"), {f, f, nullptr});
    return s.done();
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
    std::unique_ptr<ScriptedQuestions> q;
    QString files;     // the user's own files
    int lectures = 0;  // folders the saves are read back into

    // A category of five albums by three artists (the artist's column dependent, one album
    // lent), three with pictures, pre-recorded genres, a comment; opened by the program.
    // `autres` more albums by various artists after them, to fill the window.
    Form1 *ouvrir(const QString &name, int autres = 0)
    {
        QStringList lignes{"Abbey Road|Beatles|Rock|", "Let It Be|Beatles|Rock|",
                           "Kind of Blue|Davis|Jazz|Marc - 01/12/2026", "So What|Davis|Jazz|", "Blue Train|Coltrane|Jazz|"};
        for (int n = 1; n <= autres; ++n) lignes << QStringLiteral("Compilation %1|Divers|Jazz|").arg(n, 3, 10, QLatin1Char('0'));
        auto c = EntryFixtures::make({"Titre", "Artiste", "Genre", "Prêté"}, lignes);
        const QString folder = env->newFolder();
        c->kvl.setTmpFolder(folder);
        c->kvl.setIndexColPrete(4);
        c->kvl.setDependantcol(2);
        c->list.setColumnTag(3, QStringLiteral("Rock|Jazz"));
        c->list.SortKey = 0;
        c->list.setSorted(true);
        const char *pictures[] = {"abbey.jpg", "letitbe.jpg", "kind.jpg"};
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            image(folder + QLatin1String(pictures[i]), colours[i]);
            c->list.setTag(c->list.positionOfKey(QStringLiteral("k%1").arg(i + 1)), QLatin1String(pictures[i]));
        }
        if (!Commentaires::Ecrire(Commentaires::Fichier(folder), QStringLiteral("Mes disques"), true))
            qFatal("no comment written");
        const QString file = files + name;
        c->kvl.setCheminReel(file);
        if (!SauverFormat2(&c->kvl)) qFatal("fixture not written: %s", qPrintable(file));
        const int before = int(frame->categoryWindows().size());
        if (!OuvrirFichier(file, 2, true) || frame->categoryWindows().size() != before + 1) return nullptr;
        Form1 *f = frame->categoryWindows().last();
        frame->MDIArea->setActiveSubWindow(f);
        return f;
    }

    // Saved by the program's save road, without its question; what the archive holds.
    Sauvegarde sauver(Form1 *f)
    {
        if (!Routines().SauverCategorie(f->mykvl, false, true)) return {QStringLiteral("not saved")};
        return lireArchive(f->mykvl->CheminReel(), env->newFolder(QStringLiteral("lu%1").arg(++lectures)));
    }

    // The Edit menu's undo or redo item, as the menu shows it.
    static QAction *item(Form1 *f, bool retablir)
    {
        QAction *a = f->action(retablir ? QStringLiteral("mRetablir") : QStringLiteral("mAnnuler"));
        for (QObject *o : a->associatedObjects())
            if (auto *m = qobject_cast<QMenu *>(o)) emit m->aboutToShow();
        return a;
    }

    // Runs one kind of change through its road, with its windows answered.
    void changer(Form1 *f, const QString &kind);

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        setDossierTemp(env->newFolder(QStringLiteral("temp")));
        files = env->newFolder(QStringLiteral("files"));
        EcrireOption(QStringLiteral("commentAtStartup"), 0);   // no comments window as a category opens
        InstallerProgramme();
        q = std::make_unique<ScriptedQuestions>();
        watchForStrayModals();
        frame = nouveauCadre();
        frame->resize(1000, 700);
        frame->show();
    }
    void init()
    {
        q->asked.clear();
        q->messageAnswers.clear();
        q->platformAnswers.clear();
        q->inputAnswers.clear();
        q->fileAnswers.clear();
    }
    void cleanup()
    {
        for (Form1 *f : frame->categoryWindows()) {
            if (f->mykvl) f->mykvl->setIlFautSauver(false);
            f->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFichierLangue(QString());
    }
    void cleanupTestCase()
    {
        frame.reset();
        q.reset();
    }

    void everyKindOfChange_data();
    void everyKindOfChange();
    void aSeriesTakenBackAndDoneAgain();
    void keysAndCaptions_data();
    void keysAndCaptions();
    void touchedEntriesInSight();
    void sortColumnFollowsAColumnStep();
    void picturePaneFollows();
    void saveQuestionFollowsTheHistory();
    void undoAndRedoAfterEverySave();
    void sharedPictureDeletedFromEveryEntry();
    void hundredStepsAtMost();
    void commentChangedAtOpening();
    void pluginWritingFilesClearsTheHistory_data();
    void pluginWritingFilesClearsTheHistory();
    void everyCommandIsOneStep();
    void changeOutsideAStepClearsTheHistory();
    void keptFilesGoWithTheirSteps();
    void failedReplayIsTold();
};

void TestUndo::changer(Form1 *f, const QString &kind)
{
    KvlListModel &lv = *f->list();
    const auto position = [&](const char *title) {
        for (int i = 1; i <= lv.count(); ++i)
            if (lv.text(i) == QLatin1String(title)) return i;
        qFatal("no entry %s", title);
    };
    Scenario s;
    QString commande;
    if (kind == QLatin1String("add")) {
        image(files + QStringLiteral("giant.jpg"), Qt::yellow);
        q->fileAnswers << ScriptedQuestions::files({files + QStringLiteral("giant.jpg")});
        s.then("frmEditEntree", [](QWidget *w) {
             auto *ed = qobject_cast<frmEditEntree *>(w);
             saisir(ed, 0, QStringLiteral("Giant Steps"));
             saisir(ed, 1, QStringLiteral("Coltrane"));
             ed->Img_Click();
         })
            .then("frmChangeImage", [](QWidget *w) { bouton(w, "btAjouter")->click(); });
        commande = QStringLiteral("addentree");
        // The editor is left by its own button once the chooser has closed.
        s.then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->btAjouter->click(); });
    } else if (kind == QLatin1String("keypad plus")) {
        s.then("frmEditEntree", [](QWidget *w) {
            auto *ed = qobject_cast<frmEditEntree *>(w);
            saisir(ed, 0, QStringLiteral("Giant Steps"));
            ed->btAjouter->click();
        });
        QTest::keyClick(f->ListView1, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(s.done());
        return;
    } else if (kind == QLatin1String("edit") || kind == QLatin1String("enter") || kind == QLatin1String("picture double-click")) {
        selectionner(lv, {position("So What")});
        s.then("frmEditEntree", [](QWidget *w) {
            auto *ed = qobject_cast<frmEditEntree *>(w);
            saisir(ed, 0, QStringLiteral("So What (live)"));
            saisir(ed, 2, QStringLiteral("Rock"));
            ed->btAjouter->click();
        });
        if (kind == QLatin1String("enter")) QTest::keyClick(f->ListView1, Qt::Key_Return);
        else if (kind != QLatin1String("edit")) f->Img_DblClick();
        if (kind != QLatin1String("edit")) {
            QVERIFY(s.done());
            return;
        }
        commande = QStringLiteral("mModifierEnree");
    } else if (kind == QLatin1String("search")) {
        // Davis' albums found, the first edited from the results.
        s.then("frmDudazidoz", [](QWidget *w) {
             auto *search = qobject_cast<frmDudazidoz *>(w);
             search->Text1->setText(QStringLiteral("davis"));
             search->btDudazidoz->click();
             QCOMPARE(search->resultats().liste().count(), 2);
             search->resultats().liste().selectAll(false);
             search->resultats().liste().setSelected(1, true);
             QTest::keyClick(search->ListView1, Qt::Key_F2);
         })
            .then("frmEditEntree", [](QWidget *w) {
                auto *ed = qobject_cast<frmEditEntree *>(w);
                saisir(ed, 2, QStringLiteral("Cool jazz"));
                ed->btAjouter->click();
            })
            .then("frmDudazidoz", [](QWidget *w) { qobject_cast<frmDudazidoz *>(w)->btAnnuler->click(); });
        commande = QStringLiteral("rechercher");
    } else if (kind == QLatin1String("picture replaced")) {
        // A picture of the same name as one of the category's: the user replaces it.
        image(files + QStringLiteral("abbey.jpg"), Qt::black);
        q->fileAnswers << ScriptedQuestions::files({files + QStringLiteral("abbey.jpg")});
        selectionner(lv, {position("Let It Be")});
        s.then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->Img_Click(); })
            .then("frmChangeImage", [](QWidget *w) { bouton(w, "btAjouter")->click(); })
            .then("frmRemplacerImg", [](QWidget *w) { bouton(w, "btOui")->click(); })
            .then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->btAjouter->click(); });
        commande = QStringLiteral("editentree");
    } else if (kind == QLatin1String("picture only")) {
        // A picture added to the category from the chooser, the editor then cancelled.
        image(files + QStringLiteral("giant.jpg"), Qt::yellow);
        q->fileAnswers << ScriptedQuestions::files({files + QStringLiteral("giant.jpg")});
        selectionner(lv, {position("Let It Be")});
        s.then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->Img_Click(); })
            .then("frmChangeImage", [](QWidget *w) { bouton(w, "btAjouter")->click(); })
            .then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->Annuler->click(); });
        commande = QStringLiteral("editentree");
    } else if (kind == QLatin1String("picture removed")) {
        // The picture's file deleted from the chooser, then "no picture" for the entry.
        selectionner(lv, {position("Let It Be")});
        supprimerImage(s, QStringLiteral("letitbe.jpg"), "Command2")
            .then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->btAjouter->click(); });
        commande = QStringLiteral("editentree");
    } else if (kind == QLatin1String("delete") || kind == QLatin1String("delete key") || kind == QLatin1String("delete button")) {
        // Abbey Road with the other Beatles album, and their pictures.
        selectionner(lv, {position("Abbey Road")});
        s.then("frmSuppr", [](QWidget *w) {
             auto *d = qobject_cast<frmSuppr *>(w);
             if (!d->ckDependant->isChecked()) d->ckDependant->click();
             d->btAjouter->click();
         })
            .then("frmSupprImg", [](QWidget *w) { bouton(w, "btOuiAll")->click(); });
        commande = QStringLiteral("mSupprimerEntree");
        if (kind == QLatin1String("delete button")) commande = QStringLiteral("delentree");
        if (kind == QLatin1String("delete key")) {
            QTest::keyClick(f->ListView1, Qt::Key_Delete);
            QVERIFY(s.done());
            return;
        }
    } else if (kind == QLatin1String("duplicates")) {
        // The albums of one artist are duplicates on that column: the copies go, Let It Be
        // with its picture.
        s.then("frmDoublons", [](QWidget *w) {
             auto *d = qobject_cast<frmDoublons *>(w);
             d->lstColonnes->item(0)->setCheckState(Qt::Unchecked);
             d->lstColonnes->item(1)->setCheckState(Qt::Checked);
             d->btChercher->click();
             d->btCopies->click();
             d->btSupprimer->click();
         })
            .then("frmSupprImg", [](QWidget *w) { bouton(w, "btOuiAll")->click(); });
        commande = QStringLiteral("mChercherDoublons");
    } else if (kind == QLatin1String("paste") || kind == QLatin1String("batch copy")) {
        selectionner(lv, {position("Abbey Road"), position("Blue Train")});
        LancerCommande(QStringLiteral("mCopier"), {f, f, nullptr});
        if (kind == QLatin1String("batch copy")) {
            s.then("frmCopieParLot", [](QWidget *w) {
                auto *d = qobject_cast<frmCopieParLot *>(w);
                d->txtNbCopie->setText(QStringLiteral("3"));
                d->btCopier->click();
            });
        }
        s.then("frmDragAndDrop", [](QWidget *w) { qobject_cast<frmDragAndDrop *>(w)->btOK->click(); });
        commande = kind == QLatin1String("paste") ? QStringLiteral("mColler") : QStringLiteral("mCopieParLot");
    } else if (kind == QLatin1String("comment")) {
        s.then("frmCommentaires", [](QWidget *w) {
            auto *d = qobject_cast<frmCommentaires *>(w);
            d->Text1->setPlainText(QStringLiteral("Mes disques, et ceux de Marc"));
            d->btFermer->click();
        });
        commande = QStringLiteral("commentaire");
    } else if (kind == QLatin1String("pre-recorded")) {
        q->inputAnswers << QStringLiteral("Blues");
        s.then("frmPreEnregistre", [](QWidget *w) {
            auto *d = qobject_cast<frmPreEnregistre *>(w);
            d->TabStrip1->setCurrentIndex(2);
            d->btAdd->trigger();
            d->btOK->click();
        });
        commande = QStringLiteral("mTxtPreEnregistre");
    } else if (kind == QLatin1String("columns")) {
        // One column added, one renamed, one moved, in one visit of the column editor.
        s.then("frmEditerColonnes", [](QWidget *w) {
            auto *d = qobject_cast<frmEditerColonnes *>(w);
            d->newColonne->setText(QStringLiteral("Note"));
            d->btAjouter->click();
            d->lstColonne2->setCurrentIndex(d->lstColonne2->findText(QStringLiteral("Genre")));
            d->newName->setText(QStringLiteral("Style"));
            d->ChangerNom->click();
            d->lstColonne3->setCurrentRow(1);
            d->btMonter->click();
            d->Command4->click();
        });
        commande = QStringLiteral("editcat");
    } else if (kind == QLatin1String("merge")) {
        s.then("frmFusionner", [](QWidget *w) {
            auto *d = qobject_cast<frmFusionner *>(w);
            d->C1->setCurrentIndex(d->C1->findText(QStringLiteral("Artiste")));
            d->C2->setCurrentIndex(d->C2->findText(QStringLiteral("Genre")));
            d->Separateur->setText(QStringLiteral(" / "));
            d->btfusionner->click();
        });
        commande = QStringLiteral("mFusionner2Colonnes");
    } else if (kind == QLatin1String("split") || kind == QLatin1String("duplicate")) {
        const bool split = kind == QLatin1String("split");
        s.then("frmSeparerEn2", [split](QWidget *w) {
            auto *d = qobject_cast<frmSeparerEn2 *>(w);
            d->C1->setCurrentIndex(d->C1->findText(split ? QStringLiteral("Titre") : QStringLiteral("Genre")));
            d->nom->setText(split ? QStringLiteral("Suite") : QStringLiteral("Genre 2"));
            if (split) d->Separateur->setText(QStringLiteral(" "));
            (split ? d->btseparer : d->btDupliquer)->click();
        });
        commande = split ? QStringLiteral("mSeparer1ColonneEn2") : QStringLiteral("mDupliquerUneColonne");
    } else if (kind == QLatin1String("lend")) {
        // Abbey Road, and with it the other Beatles album.
        selectionner(lv, {position("Abbey Road")});
        s.then("frmPreter", [](QWidget *w) {
             auto *d = qobject_cast<frmPreter *>(w);
             d->noms->setEditText(QStringLiteral("Sophie"));
             d->btMettreAJour->click();
         })
            .then("frmSuppDependant", [](QWidget *w) {
                w->findChildren<QRadioButton *>(QStringLiteral("Option1")).at(1)->click();
                bouton(w, "btAjouter")->click();
            });
        commande = QStringLiteral("preter");
    } else if (kind == QLatin1String("return")) {
        selectionner(lv, {position("Kind of Blue")});
        s.then("frmSuppDependant", [](QWidget *w) {
            w->findChildren<QRadioButton *>(QStringLiteral("Option1")).at(0)->click();
            bouton(w, "btAjouter")->click();
        });
        commande = QStringLiteral("rendu");
    } else if (kind == QLatin1String("drop")) {
        // Entries dragged from another category onto this one.
        Form1 *autre = ouvrir(QStringLiteral("Autre.kvl"));
        QVERIFY(autre);
        selectionner(*autre->list(), {1, 2});
        std::unique_ptr<QMimeData> dragged(autre->ListView1_OLEStartDrag());
        QVERIFY(dragged);
        frame->MDIArea->setActiveSubWindow(f);
        s.then("frmDragAndDrop", [](QWidget *w) { qobject_cast<frmDragAndDrop *>(w)->btOK->click(); });
        // A dropped picture meets another of its name, as a pasted one would: it replaces it,
        // and undo brings the old one back.
        s.then("frmRemplacerImg", [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btOui"))->click(); });
        f->ListView1_OLEDragDrop(dragged.get());
        autre->ListView1_OLECompleteDrag();
        QTRY_VERIFY(s.done());
        return;
    } else {
        QFAIL(qPrintable("unknown kind " + kind));
    }
    LancerCommande(commande, {f, f, nullptr});
    QVERIFY2(s.done(), qPrintable(kind));
}

// Each kind of change: done, undone, done again, compared byte for byte with the saves made
// before and after it; the Edit menu names the step.
void TestUndo::everyKindOfChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    QTest::newRow("entry added with a picture") << "add" << "l'ajout d'une entrée";
    QTest::newRow("entry added by the keypad's +") << "keypad plus" << "l'ajout d'une entrée";
    QTest::newRow("entry edited") << "edit" << "la modification d'une entrée";
    QTest::newRow("entry edited by Enter") << "enter" << "la modification d'une entrée";
    QTest::newRow("entry edited from its picture") << "picture double-click" << "la modification d'une entrée";
    QTest::newRow("entry edited from search results") << "search" << "la modification d'une entrée";
    QTest::newRow("picture replaced") << "picture replaced" << "la modification d'une entrée";
    QTest::newRow("picture removed") << "picture removed" << "la modification d'une entrée";
    QTest::newRow("picture added, editor cancelled") << "picture only" << "le changement d'image";
    QTest::newRow("deleted with dependants and pictures") << "delete" << "la suppression de 2 entrées";
    QTest::newRow("duplicates deleted with a picture") << "duplicates" << "la suppression de 2 entrées";
    QTest::newRow("deleted from the toolbar") << "delete button" << "la suppression de 2 entrées";
    QTest::newRow("pasted") << "paste" << "le collage de 2 entrées";
    QTest::newRow("batch-copied") << "batch copy" << "la copie par lot de 6 entrées";
    QTest::newRow("dropped") << "drop" << "le dépôt de 2 entrées";
    QTest::newRow("comment") << "comment" << "la modification des commentaires";
    QTest::newRow("pre-recorded texts") << "pre-recorded" << "la modification des textes pré-enregistrés";
    QTest::newRow("columns added, renamed, moved") << "columns" << "la modification des colonnes";
    QTest::newRow("columns merged") << "merge" << "la fusion des colonnes Artiste et Genre";
    QTest::newRow("column split") << "split" << "la séparation de la colonne Titre";
    QTest::newRow("column duplicated") << "duplicate" << "la duplication de la colonne Genre";
    QTest::newRow("lent with dependants") << "lend" << "le prêt de 2 entrées";
    QTest::newRow("returned") << "return" << "le retour d'une entrée";
}

void TestUndo::everyKindOfChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, step);
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    QVERIFY(!item(f, false)->isEnabled());
    const Sauvegarde avant = sauver(f);
    changer(f, kind);
    QCOMPARE(item(f, false)->text(), "Annuler " + step);
    QVERIFY(item(f, false)->isEnabled());
    QVERIFY(f->mykvl->IlFautSauver());
    const Sauvegarde apres = sauver(f);
    QVERIFY2(apres != avant, "the change changed nothing");

    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QVERIFY(f->mykvl->IlFautSauver());
    QCOMPARE(sauver(f), avant);
    QCOMPARE(item(f, true)->text(), "Rétablir " + step);
    QVERIFY(!item(f, false)->isEnabled());

    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(sauver(f), apres);
    QCOMPARE(item(f, false)->text(), "Annuler " + step);
    QVERIFY(!item(f, true)->isEnabled());
}

// Steps of every sort one after the other, then all taken back one by one and all done again:
// each undo and each redo finds the save made at that point.
void TestUndo::aSeriesTakenBackAndDoneAgain()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    const QStringList kinds{"picture only", "picture replaced", "comment", "lend", "paste",
                            "batch copy", "delete", "merge", "split", "columns"};
    QList<Sauvegarde> saves{sauver(f)};
    for (const QString &kind : kinds) {
        changer(f, kind);
        if (QTest::currentTestFailed()) return;
        saves << sauver(f);
        QVERIFY2(saves.last() != saves.at(saves.size() - 2), qPrintable(kind));
    }
    QCOMPARE(f->Histoire()->count(), int(kinds.size()));
    for (int n = int(kinds.size()) - 1; n >= 0; --n) {
        LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
        QVERIFY2(sauver(f) == saves.at(n), qPrintable("undo of " + kinds.at(n)));
    }
    for (int n = 1; n <= int(kinds.size()); ++n) {
        LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
        QVERIFY2(sauver(f) == saves.at(n), qPrintable("redo of " + kinds.at(n - 1)));
    }
}

// The window's keys take the step back and do it again, whatever has the focus in the window;
// the items name the step in the language chosen, and the entries it touched are selected.
void TestUndo::keysAndCaptions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("selectedUndone");
    QTest::addColumn<QStringList>("selectedRedone");
    const QStringList beatles{"Abbey Road", "Let It Be"};
    const QStringList all{"Abbey Road", "Blue Train", "Kind of Blue", "Let It Be", "So What"};
    QTest::newRow("Delete key") << "delete key" << false << "la suppression de 2 entrées" << beatles << QStringList();
    QTest::newRow("Delete key, English") << "delete key" << true << "delete of 2 entries" << beatles << QStringList();
    QTest::newRow("paste") << "paste" << false << "le collage de 2 entrées" << QStringList()
                           << QStringList{"Abbey Road", "Blue Train"};
    QTest::newRow("paste, English") << "paste" << true << "paste of 2 entries" << QStringList()
                                    << QStringList{"Abbey Road", "Blue Train"};
    QTest::newRow("lend") << "lend" << false << "le prêt de 2 entrées" << beatles << beatles;
    QTest::newRow("lend, English") << "lend" << true << "loan of 2 entries" << beatles << beatles;
    QTest::newRow("merge") << "merge" << false << "la fusion des colonnes Artiste et Genre" << all << all;
    QTest::newRow("merge, English") << "merge" << true << "merge of columns Artiste and Genre" << all << all;
}

void TestUndo::keysAndCaptions()
{
    QFETCH(QString, kind);
    QFETCH(bool, english);
    QFETCH(QString, step);
    QFETCH(QStringList, selectedUndone);
    QFETCH(QStringList, selectedRedone);
    const QString undo = english ? QStringLiteral("Undo") : QStringLiteral("Annuler");
    const QString redo = english ? QStringLiteral("Redo") : QStringLiteral("Rétablir");
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    // The keys go to the list, in the active window, as the user has it after a dialog.
    const auto auClavier = [&] {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        f->ListView1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->ListView1);
    };
    auClavier();
    KvlListModel &lv = *f->list();
    QCOMPARE(item(f, false)->text(), QStringLiteral("Annuler"));
    QCOMPARE(item(f, true)->text(), QStringLiteral("Rétablir"));
    QVERIFY(!item(f, false)->isEnabled() && !item(f, true)->isEnabled());
    // Nothing to take back: the key does nothing.
    QTest::keyClick(f->ListView1, Qt::Key_Z, Qt::ControlModifier);
    const QStringList avant = rows(lv);

    QStringList colonnesAvant = colonnesVues(f);
    changer(f, kind);
    QStringList colonnesApres = colonnesVues(f);
    // English chosen once the step is made: the items speak it all the same, and the list heads
    // the lent column under its English name.
    if (english) {
        setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
        for (QStringList *l : {&colonnesAvant, &colonnesApres}) l->replaceInStrings(QStringLiteral("Prêté/"), QStringLiteral("Lent/"));
    }
    auClavier();
    const QStringList apres = rows(lv);
    QVERIFY(apres != avant);
    QCOMPARE(item(f, false)->text(), undo + u' ' + step);
    // The list's context menus offer the same, as they pop up.
    {
        PopupMenus holder(frame.get());
        for (const auto &[menu, name] : {std::pair{"MenuClickDroit", "mAnnuler1"}, std::pair{"MenuClickDroit3", "mAnnuler3"}}) {
            QVERIFY(holder.menu(QLatin1String(menu)));
            QAction *a = MenuTable::Item(&holder, QLatin1String(name));
            QVERIFY(a);
            QCOMPARE(a->text(), undo + u' ' + step);
            QVERIFY(a->isEnabled());
        }
    }

    QTest::keyClick(f->ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(lv), avant);
    QCOMPARE(colonnesVues(f), colonnesAvant);
    QCOMPARE(choisies(lv), selectedUndone);
    QCOMPARE(item(f, true)->text(), redo + u' ' + step);
    QCOMPARE(item(f, false)->text(), undo);
    QVERIFY(!item(f, false)->isEnabled());

    QTest::keyClick(f->ListView1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rows(lv), apres);
    QCOMPARE(colonnesVues(f), colonnesApres);
    QCOMPARE(choisies(lv), selectedRedone);
    QTest::keyClick(f->ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(lv), avant);
    QTest::keyClick(f->ListView1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rows(lv), apres);
    QCOMPARE(item(f, true)->text(), redo);
    QVERIFY(!item(f, true)->isEnabled());
    // The current entry is one of those selected, in sight.
    if (!selectedRedone.isEmpty()) QVERIFY(lv.isSelected(lv.current()));
}

// What a step gives back or does again is selected, the first of it current and in sight,
// wherever the list was scrolled meanwhile.
void TestUndo::touchedEntriesInSight()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"), 300);
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    CategoryListView *vue = f->ListView1;
    const auto enVue = [&](const QString &titre) {
        for (int i = 1; i <= lv.count(); ++i)
            if (lv.text(i) == titre)
                return vue->viewport()->rect().contains(vue->visualRect(vue->model()->index(i - 1, 0)))
                       && vue->selectionModel()->isRowSelected(i - 1, QModelIndex()) && lv.current() == i;
        return false;
    };
    selectionner(lv, {lv.count()});
    const QString derniere = lv.text(lv.count());
    Scenario s;
    s.then("frmSuppr", [](QWidget *w) {
        auto *d = qobject_cast<frmSuppr *>(w);
        if (d->ckDependant->isChecked()) d->ckDependant->click();   // the entry alone
        d->btAjouter->click();
    });
    LancerCommande(QStringLiteral("mSupprimerEntree"), {f, f, nullptr});
    QVERIFY(s.done());
    QCOMPARE(lv.count(), 304);
    vue->scrollToTop();
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(choisies(lv), QStringList{derniere});
    QVERIFY(enVue(derniere));

    // An entry added at the top, undone and done again from the bottom of the list.
    Scenario ajout;
    ajout.then("frmEditEntree", [](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        saisir(ed, 0, QStringLiteral("A Love Supreme"));
        ed->btAjouter->click();
    });
    LancerCommande(QStringLiteral("addentree"), {f, f, nullptr});
    QVERIFY(ajout.done());
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    vue->scrollToBottom();
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(choisies(lv), QStringList{"A Love Supreme"});
    QVERIFY(enVue(QStringLiteral("A Love Supreme")));
}

// A column step carries the sort column with its column, and undo carries it back; a sort the
// user chose after the step stays.
void TestUndo::sortColumnFollowsAColumnStep()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    const QStringList titres = EntryFixtures::texts(lv);
    changer(f, QStringLiteral("columns"));   // Artiste moved before Titre, the sort column
    QCOMPARE(lv.column(lv.SortKey + 1).Text, QStringLiteral("Titre"));
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(lv.SortKey, 0);
    QVERIFY(lv.Sorted);
    QCOMPARE(EntryFixtures::texts(lv), titres);
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(lv.column(lv.SortKey + 1).Text, QStringLiteral("Titre"));

    // Sorted on "Style" (Genre renamed) since: undone, the list stays sorted on that column.
    QHeaderView *header = f->ListView1->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(lv.column(lv.SortKey + 1).Text, QStringLiteral("Style"));
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(lv.column(lv.SortKey + 1).Text, QStringLiteral("Genre"));
}

// The picture pane shows the picture of the entry undo or redo leaves current, as it is then.
void TestUndo::picturePaneFollows()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    if (!f->mAfficherImages->isChecked()) f->mAfficherImages_Click();
    const auto couleur = [f] {
        const QPixmap pm = f->Img->pixmap();
        return pm.isNull() ? QColor() : QColor(pm.toImage().pixel(pm.width() / 2, pm.height() / 2));
    };
    const auto proche = [](const QColor &a, Qt::GlobalColor b) {
        const QColor c(b);
        return a.isValid() && qAbs(a.red() - c.red()) < 40 && qAbs(a.green() - c.green()) < 40 && qAbs(a.blue() - c.blue()) < 40;
    };
    KvlListModel &lv = *f->list();
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.text(i) == QLatin1String("Let It Be")) selectionner(lv, {i});   // shown in the pane
    f->RedrawAll(true);
    QVERIFY(proche(couleur(), Qt::green));
    changer(f, QStringLiteral("picture replaced"));   // Let It Be shows abbey.jpg, now black
    QVERIFY2(proche(couleur(), Qt::black), qPrintable(couleur().name()));
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QVERIFY2(proche(couleur(), Qt::green), qPrintable(couleur().name()));
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QVERIFY2(proche(couleur(), Qt::black), qPrintable(couleur().name()));
}

// Closing asks to save unless the history is back where the category was last saved or
// opened; a save moves that point, a sort after it keeps the question whatever the history does.
void TestUndo::saveQuestionFollowsTheHistory()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    // The frame's group follows the active window's history.
    QCOMPARE(frame->Histoires->activeStack(), f->Histoire());
    KvlClass *k = f->mykvl;
    const auto editer = [&](const QString &titre) { QVERIFY(editerPremiere(f, titre)); };
    const auto annuler = [&] { LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr}); };
    const auto retablir = [&] { LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr}); };
    QVERIFY(!k->IlFautSauver());
    editer(QStringLiteral("Un"));
    QVERIFY(k->IlFautSauver());
    annuler();
    QVERIFY(!k->IlFautSauver());
    retablir();
    QVERIFY(k->IlFautSauver());

    // Saved after the first change: that is the state with nothing to save.
    QVERIFY(!sauver(f).isEmpty());
    QVERIFY(!k->IlFautSauver());
    editer(QStringLiteral("Deux"));
    annuler();
    QVERIFY(!k->IlFautSauver());
    annuler();
    QVERIFY(k->IlFautSauver());
    retablir();
    QVERIFY(!k->IlFautSauver());

    // A sort is no step, but it is saved with the category.
    QHeaderView *header = f->ListView1->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    QVERIFY(k->IlFautSauver());
    retablir();
    annuler();
    QVERIFY(k->IlFautSauver());
    QVERIFY(!sauver(f).isEmpty());
    QVERIFY(!k->IlFautSauver());

    // Back at the saved state, closing asks nothing; one step away, it asks (and Cancel keeps
    // the window).
    editer(QStringLiteral("Trois"));
    QPointer<Form1> fenetre = f;
    f->close();
    QCOMPARE(q->texts(QStringLiteral("platformMessage")).size(), 1);
    QVERIFY(fenetre);
    annuler();
    QVERIFY(!k->IlFautSauver());
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(q->texts(QStringLiteral("platformMessage")).size(), 1);
    QVERIFY(!fenetre);
}

// Ctrl+S, then Ctrl+Z, the toolbar's Undo and Ctrl+Y, each followed by Ctrl+S: every one acts,
// the Edit items and the toolbar's buttons show the history's state without a menu being opened
// (nothing here opens one), and each save holds the state it was made in.
void TestUndo::undoAndRedoAfterEverySave()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    const Sauvegarde etat0 = sauver(f);
    const auto auClavier = [&] {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        f->ListView1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->ListView1);
    };
    const auto editer = [&](const QString &titre) { QVERIFY(editerPremiere(f, titre)); };
    // Ctrl+S as the user presses it; what the file holds then.
    const auto ctrlS = [&]() -> Sauvegarde {
        auClavier();
        QTest::keyClick(f->ListView1, Qt::Key_S, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return !f->mykvl->IlFautSauver(); })) return {QStringLiteral("not saved by Ctrl+S")};
        return lireArchive(f->mykvl->CheminReel(), env->newFolder(QStringLiteral("lu%1").arg(++lectures)));
    };
    QAction *annuler = f->action(QStringLiteral("mAnnuler"));
    QAction *retablir = f->action(QStringLiteral("mRetablir"));
    QAction *boutonAnnuler = frame->toolbarButton(frame->Toolbar1, QStringLiteral("mAnnuler"));
    QAction *boutonRetablir = frame->toolbarButton(frame->Toolbar1, QStringLiteral("mRetablir"));
    QVERIFY(annuler && retablir && boutonAnnuler && boutonRetablir);
    const auto etat = [&](bool peutAnnuler, bool peutRetablir) {
        QCOMPARE(annuler->isEnabled(), peutAnnuler);
        QCOMPARE(boutonAnnuler->isEnabled(), peutAnnuler);
        QCOMPARE(retablir->isEnabled(), peutRetablir);
        QCOMPARE(boutonRetablir->isEnabled(), peutRetablir);
    };

    editer(QStringLiteral("Un"));
    const Sauvegarde etat1 = ctrlS();
    QVERIFY(etat1 != etat0);
    etat(true, false);
    editer(QStringLiteral("Deux"));
    const Sauvegarde etat2 = ctrlS();
    QVERIFY(etat2 != etat1);
    etat(true, false);
    QCOMPARE(boutonAnnuler->toolTip(), QStringLiteral("Annuler la modification d'une entrée"));

    auClavier();
    QTest::keyClick(f->ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ctrlS(), etat1);
    etat(true, true);

    QWidget *bouton = frame->Toolbar1->widgetForAction(boutonAnnuler);
    QVERIFY(bouton);
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(ctrlS(), etat0);
    etat(false, true);

    auClavier();
    QTest::keyClick(f->ListView1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ctrlS(), etat1);
    etat(true, true);
}

// A picture two other entries use, deleted from the chooser of a third: its file and both
// references go in the one step of the editor, and come back together.
void TestUndo::sharedPictureDeletedFromEveryEntry()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    const auto position = [&](const char *titre) {
        for (int i = 1; i <= lv.count(); ++i)
            if (lv.text(i) == QLatin1String(titre)) return i;
        return 0;
    };
    {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Image);
        lv.setTag(position("So What"), QStringLiteral("kind.jpg"));
    }
    const Sauvegarde avant = sauver(f);
    QVERIFY(avant.join(u'\n').count(QStringLiteral("kind.jpg")) >= 3);   // two rows and the file
    const int pas = f->Histoire()->count();

    selectionner(lv, {position("Blue Train")});
    Scenario s;
    supprimerImage(s, QStringLiteral("kind.jpg"), "btAnnuler")
        .then("frmEditEntree", [](QWidget *w) { qobject_cast<frmEditEntree *>(w)->Annuler->click(); });
    LancerCommande(QStringLiteral("editentree"), {f, f, nullptr});
    QVERIFY(s.done());
    QCOMPARE(f->Histoire()->count(), pas + 1);
    QCOMPARE(lv.tag(position("Kind of Blue")), QString());
    QCOMPARE(lv.tag(position("So What")), QString());
    const Sauvegarde apres = sauver(f);
    QVERIFY2(!apres.join(u'\n').contains(QStringLiteral("kind.jpg")), qPrintable(apres.join(u'\n')));

    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(sauver(f), avant);
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(sauver(f), apres);
}

// A comment changed in the window shown as the category opens is the window's first step:
// undone, the comment and the state as opened come back, and closing asks nothing.
void TestUndo::commentChangedAtOpening()
{
    EcrireOption(QStringLiteral("commentAtStartup"), 1);
    Scenario s;
    s.then("frmCommentaires", [](QWidget *w) {
        w->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->setPlainText(QStringLiteral("Mes disques, revus"));
        w->findChild<QPushButton *>(QStringLiteral("btFermer"))->click();
    });
    Form1 *f = ouvrir(QStringLiteral("Commentaire.kvl"));
    EcrireOption(QStringLiteral("commentAtStartup"), 0);
    QVERIFY(f);
    QVERIFY(s.done());
    const QString fichier = Commentaires::Fichier(f->mykvl->TmpFolder());
    QCOMPARE(Commentaires::Lire(fichier), QStringLiteral("Mes disques, revus"));
    QVERIFY(f->mykvl->IlFautSauver());
    QCOMPARE(item(f, false)->text(), QStringLiteral("Annuler la modification des commentaires"));
    f->Annuler();
    QCOMPARE(Commentaires::Lire(fichier), QStringLiteral("Mes disques"));
    QVERIFY(!f->mykvl->IlFautSauver());
    f->Retablir();
    QCOMPARE(Commentaires::Lire(fichier), QStringLiteral("Mes disques, revus"));
    QVERIFY(f->mykvl->IlFautSauver());
}

// A window keeps its last 100 steps: of 101, the first can no longer be taken back, and the
// state it left from is out of reach, so closing asks.
void TestUndo::hundredStepsAtMost()
{
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    const int pos = lv.positionOfKey(lv.key(1));
    for (int n = 1; n <= 101; ++n) {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Modification);
        lv.setCell(pos, 3, QString::number(n));
    }
    int annulees = 0;
    while (item(f, false)->isEnabled()) {
        LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
        if (++annulees > 200) break;
    }
    QCOMPARE(annulees, 100);
    QCOMPARE(lv.cell(1, 3), QStringLiteral("1"));
    QVERIFY(f->mykvl->IlFautSauver());
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(lv.cell(1, 3), QStringLiteral("2"));
}

// A plug-in's run is one step named after it, from its menu item or from the plug-ins window;
// the files it creates are part of it; a run that wrote over a file the category held cannot be
// taken back: the history goes, with a message, and the category stays to be saved.
void TestUndo::pluginWritingFilesClearsTheHistory_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::newRow("plug-in menu") << false;
    QTest::newRow("plug-ins window") << true;
}

void TestUndo::pluginWritingFilesClearsTheHistory()
{
    QFETCH(bool, fromWindow);
    setDossierPluginsForTesting(QStringLiteral(KVL_TEST_PLUGIN_DIR));
    const auto finir = qScopeGuard([this] { setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins"))); });
    Form1 *f = ouvrir(QStringLiteral("Disques.kvl"));
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    QAction *entreeMenu = nullptr;
    for (int i = 0; i < 8; ++i)
        if (f->pluginName(i) == QLatin1String("t_other")) entreeMenu = f->mPlugins[i];
    QVERIFY(entreeMenu);
    const auto lancer = [&] {
        if (!fromWindow) {
            entreeMenu->trigger();
            return;
        }
        Scenario s;
        s.then("frmPlugins", [](QWidget *w) {
            auto *d = qobject_cast<frmPlugins *>(w);
            const auto found = d->List1->findItems(QStringLiteral("t_other"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            d->List1->setCurrentItem(found.first());
            d->btLancePlugin->click();
        });
        LancerCommande(QStringLiteral("mPlusPlugins"), {f, f, nullptr});
        QVERIFY(s.done());
    };
    const Sauvegarde avant = sauver(f);
    const QStringList lignes = rows(lv);

    lancer();
    QCOMPARE(lv.count(), 8);
    QCOMPARE(item(f, false)->text(), QStringLiteral("Annuler le plug-in t_other"));
    const Sauvegarde apres = sauver(f);
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(rows(lv), lignes);
    QCOMPARE(sauver(f), avant);
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(sauver(f), apres);

    // A file the run created belongs to its step: undone, it goes; done again, it comes back.
    for (const char *nouveau : {"scan.jpg", "Vizurerir.ini"}) {
        const Sauvegarde avantFichier = sauver(f);
        qputenv("KVL_TP_WRITE", nouveau);
        lancer();
        qunsetenv("KVL_TP_WRITE");
        const QString chemin = f->mykvl->TmpFolder() + QLatin1String(nouveau);
        QVERIFY(QFileInfo::exists(chemin));
        const Sauvegarde apresFichier = sauver(f);
        LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
        QVERIFY2(!QFileInfo::exists(chemin), nouveau);
        QCOMPARE(sauver(f), avantFichier);
        LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
        QCOMPARE(sauver(f), apresFichier);
        LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    }
    QVERIFY(q->texts(QStringLiteral("message")).isEmpty());

    // A settings file the category holds already (a first run's), rewritten by a second run, is
    // kept with the step too: undone, it is the first run's again.
    const QString reglages = f->mykvl->TmpFolder() + QStringLiteral("Vizurerir.ini");
    const QByteArray premier("[Vizurerir]\nDossier=/premier\n");
    {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Plugin);
        AvantChangementFichier(reglages);
        QVERIFY(TestFiles::writeAll(reglages, premier));
    }
    const Sauvegarde avantReglages = sauver(f);
    qputenv("KVL_TP_WRITE", "Vizurerir.ini");
    lancer();
    qunsetenv("KVL_TP_WRITE");
    QCOMPARE(TestFiles::readAll(reglages), QByteArray("written by the plug-in"));
    const Sauvegarde apresReglages = sauver(f);
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(TestFiles::readAll(reglages), premier);
    QCOMPARE(sauver(f), avantReglages);
    LancerCommande(QStringLiteral("mRetablir"), {f, f, nullptr});
    QCOMPARE(sauver(f), apresReglages);
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QVERIFY(q->texts(QStringLiteral("message")).isEmpty());

    // A picture the category held, written over by the run, cannot be given back.
    qputenv("KVL_TP_WRITE", "abbey.jpg");
    lancer();
    qunsetenv("KVL_TP_WRITE");
    QCOMPARE(lv.count(), 11);
    QCOMPARE(TestFiles::readAll(f->mykvl->TmpFolder() + QStringLiteral("abbey.jpg")), QByteArray("written by the plug-in"));
    QCOMPARE(q->texts(QStringLiteral("message")),
             QStringList{"Le plug-in \"t_other\" a changé des fichiers de la catégorie : ce changement ne peut pas "
                         "être annulé, et l'historique des annulations de cette catégorie a été vidé."});
    QVERIFY(!item(f, false)->isEnabled());
    QVERIFY(!item(f, true)->isEnabled());
    QCOMPARE(f->Histoire()->count(), 0);
    QVERIFY(f->mykvl->IlFautSauver());
}

// Every command of the table, and every command the menus and the toolbar name, run on a category
// window: a change it makes is exactly one step, no change makes none, and nothing changes the
// category outside a step. The commands this test knows how to make change something are driven
// through their dialogs; every other one runs with whatever window it opens closed at once.
void TestUndo::everyCommandIsOneStep()
{
    QStringList commandes = NomsCommandes();
    for (auto arbre : {MenuTable::ArbreForm1(), MenuTable::ArbreMDIForm1(), MenuTable::ArbrePopup()})
        for (const MenuTable::Element &e : arbre)
            if (e.commande) {
                QVERIFY2(CommandeConnue(QLatin1String(e.commande)), e.commande);
                if (!commandes.contains(QLatin1String(e.commande))) commandes << QLatin1String(e.commande);
            }
    for (const MenuTable::Bouton &b : MenuTable::Boutons())
        if (b.cle) QVERIFY2(CommandeConnue(QLatin1String(b.cle)), b.cle);
    const QMap<QString, QString> changements = {
        {"addentree", "add"}, {"editentree", "picture replaced"}, {"mModifierEnree", "edit"}, {"editcat", "columns"},
        {"delentree", "delete button"}, {"mSupprimerEntree", "delete"}, {"commentaire", "comment"}, {"preter", "lend"},
        {"rendu", "return"}, {"mColler", "paste"}, {"mCopieParLot", "batch copy"}, {"mTxtPreEnregistre", "pre-recorded"},
        {"mFusionner2Colonnes", "merge"}, {"mSeparer1ColonneEn2", "split"}, {"mDupliquerUneColonne", "duplicate"},
        {"rechercher", "search"}};
    // Whatever modal window a command opens without a script is closed as soon as it shows.
    QTimer fermeur;
    fermeur.setInterval(20);
    connect(&fermeur, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
            else m->close();
        }
    });
    setDossierPluginsForTesting(QStringLiteral(KVL_TEST_PLUGIN_DIR));
    const auto finir = qScopeGuard([this] { setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins"))); });
    int hors = 0;
    for (const QString &nom : std::as_const(commandes)) {
        // Quitting ends the program; its closing of the windows is "close all"'s.
        if (nom == QLatin1String("mQuitter")) continue;
        Form1 *f = ouvrir(QStringLiteral("Commandes.kvl"));
        QVERIFY(f);
        QPointer<Form1> fenetre(f);
        connect(f->mykvl, &KvlClass::changementHorsEtape, this, [&hors] { ++hors; });
        if (!CommandeDisponible(nom, f)) {
            f->close();
            continue;
        }
        const Sauvegarde avant = sauver(f);
        const int pas = f->Histoire()->count();
        const QString kind = changements.value(nom);
        if (!kind.isEmpty()) {
            changer(f, kind);
        } else if (nom == QLatin1String("mPlugins")) {
            LancerCommande(nom, {f, f, f->mPlugins[0]});
        } else {
            fermeur.start();
            LancerCommande(nom, {f, f, nullptr});
            fermeur.stop();
        }
        QCoreApplication::processEvents();
        if (QTest::currentTestFailed()) QFAIL(qPrintable(nom));
        QVERIFY2(hors == 0, qPrintable(nom + " changed the category outside a step"));
        if (!fenetre || !fenetre->mykvl) continue;   // the command closed the window
        const bool change = sauver(f) != avant;
        QVERIFY2(!kind.isEmpty() || nom == QLatin1String("mPlugins") ? change : true, qPrintable(nom + " changed nothing"));
        // A view (the grid, the widths) may change what is saved, and is no step.
        // A command whose own window makes its steps (the search) makes one for its change.
        const int attendus = change && (CommandeEstEtape(nom) || f->Histoire()->count() > pas) ? 1 : 0;
        QVERIFY2(f->Histoire()->count() == pas + attendus,
                 qPrintable(QStringLiteral("%1: %2 steps for %3").arg(nom).arg(f->Histoire()->count() - pas).arg(change ? "a change" : "no change")));
        cleanup();
    }
}

// An entry added outside any step after a column was inserted in the middle: undoing the insertion
// over a list it did not record would shift the new entry's cells. The history goes instead,
// with a message, and the entry stays as it was added.
void TestUndo::changeOutsideAStepClearsTheHistory()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at such a change");
#endif
    Form1 *f = ouvrir(QStringLiteral("Hors.kvl"));
    QVERIFY(f);
    KvlListModel &lv = *f->list();
    {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Colonnes);
        lv.addColumn(1, QString(), QStringLiteral("Année"));
    }
    QCOMPARE(f->Histoire()->count(), 1);
    lv.appendRaw({QStringLiteral("1970"), QStringLiteral("Bridge over Troubled Water"), QStringLiteral("Simon")},
                 QStringLiteral("k99"), QString(), KvlIcon::None);
    const QStringList lignes = rows(lv);
    QCOMPARE(f->Histoire()->count(), 0);
    QVERIFY(!item(f, false)->isEnabled());
    QVERIFY(f->mykvl->IlFautSauver());
    QCOMPARE(q->texts(QStringLiteral("message")).size(), 1);
    QVERIFY(q->texts(QStringLiteral("message")).first().contains(QStringLiteral("hors de l'historique")));
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QCOMPARE(rows(lv), lignes);
    // Told once: a second change outside a step clears what came since, silently.
    {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Modification);
        lv.setCell(1, 0, QStringLiteral("Abbey Road (remaster)"));
    }
    lv.setCell(2, 0, QStringLiteral("Let It Be (naked)"));
    QCOMPARE(f->Histoire()->count(), 0);
    QCOMPARE(q->texts(QStringLiteral("message")).size(), 1);
}

// A step's kept versions of files go when the step leaves the history: 300 comment edits leave
// at most the hundred steps' versions.
void TestUndo::keptFilesGoWithTheirSteps()
{
    Form1 *f = ouvrir(QStringLiteral("Gardes.kvl"));
    QVERIFY(f);
    const QString dossier = f->mykvl->TmpFolder();
    const QString prive = EtapeCategorie::dossierPrive(dossier);
    const auto gardes = [&] { return QDir(prive).entryList(QDir::Files | QDir::Hidden).size(); };
    for (int n = 1; n <= 300; ++n) {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Commentaire);
        QVERIFY(Commentaires::Ecrire(Commentaires::Fichier(dossier), QStringLiteral("Version %1").arg(n), true));
    }
    QCOMPARE(f->Histoire()->count(), 100);
    QVERIFY2(gardes() <= 100, qPrintable(QString::number(gardes())));
    // Steps undone then replaced by another change go too.
    for (int n = 0; n < 10; ++n) f->Annuler();
    {
        EtapeAnnulable etape(f->mykvl, TypeEtape::Commentaire);
        QVERIFY(Commentaires::Ecrire(Commentaires::Fichier(dossier), QStringLiteral("Autre"), true));
    }
    QVERIFY2(gardes() <= 91, qPrintable(QString::number(gardes())));
    f->mykvl->setIlFautSauver(false);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A replay that cannot put a file back (its kept version gone from the private folder) tells the
// user which file, leaves the category as it was, and the history goes.
void TestUndo::failedReplayIsTold()
{
    Form1 *f = ouvrir(QStringLiteral("Echec.kvl"));
    QVERIFY(f);
    changer(f, QStringLiteral("picture replaced"));
    const Sauvegarde apres = sauver(f);
    const QString prive = EtapeCategorie::dossierPrive(f->mykvl->TmpFolder());
    for (const QString &nom : QDir(prive).entryList(QDir::Files | QDir::Hidden)) QVERIFY(QFile::remove(prive + nom));
    LancerCommande(QStringLiteral("mAnnuler"), {f, f, nullptr});
    QTRY_COMPARE(q->texts(QStringLiteral("message")).size(), 1);
    QVERIFY2(q->texts(QStringLiteral("message")).first().contains(QStringLiteral("\"abbey.jpg\"")),
             qPrintable(q->texts(QStringLiteral("message")).first()));
    QCOMPARE(sauver(f), apres);
    QCOMPARE(f->Histoire()->count(), 0);
    QVERIFY(!item(f, false)->isEnabled() && !item(f, true)->isEnabled());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
