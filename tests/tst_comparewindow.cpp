// The comparison windows as real widgets, offscreen, over categories opened by the program's
// opener: the choice of the two categories, the column question, the messages, the result lists
// and caption, and what stays as it was (the categories, the earlier results).
#include "CategoryListView.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "KvlRoutines.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "ModalDriver.h"
#include "Options.h"
#include "Ouvrir.h"
#include "Paths.h"
#include "ScriptedQuestions.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "frmCompare1.h"
#include "frmCompare2.h"
#include "modLang.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

// What a category list looks like, to show that a comparison left it alone.
struct Etat
{
    // Each row of the category as EntryFixtures::rows renders it, in the order the category shows
    // them.
    QStringList lignes;
    bool trie;
    int cle, ordre;
    bool modifiee;
    // The defaulted equality compares every field in turn, so any change in rows, sort or save
    // flag makes two snapshots differ.
    bool operator==(const Etat &) const = default;
};

// Takes a snapshot of a category before a comparison so the test can check afterwards that the
// comparison only read it. The last field is the category's must-save flag.
Etat etat(const KvlClass *k)
{
    const KvlListModel &l = *k->MyLV();
    return {EntryFixtures::rows(l), l.Sorted, l.SortKey, l.SortOrder, k->IlFautSauver()};
}

// Entry texts of a result list. For the fixtures these are the "Nom" values (n1, n2, …), so a test
// can name which entries came out.
QStringList textes(const KvlListModel *l)
{
    return EntryFixtures::texts(*l);
}

// Every item of the combo in index order, not just the current text, to show which categories the
// window listed.
QStringList choix(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

} // namespace

// Drives the real comparison windows against categories opened through OuvrirFichier. Each test
// opens its own fixtures, and cleanup closes everything between tests.
class TestCompareWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void loadsTheOpenCategoriesOnce();
    void refusals_data();
    void refusals();
    void comparisons_data();
    void comparisons();
    void cancelledColumnsKeepEarlierResults();
    void columnQuestionNeedsTwoColumns();
    void browsedFileIsOpenedAndStays();
    void closedCategoryEndsSilently();
    void closedDuringColumnQuestion();
    void resultListKeysAndHeaders();
    void opensCentredOnTheFrameWhollyOnScreen_data();
    void opensCentredOnTheFrameWhollyOnScreen();
    void resultsTitleFollowsTheLanguage();

private:
    // A category file: columns "Nom" and "Valeur", one entry per value ("Nom" = n + position),
    // sorted on "Nom" descending. Of two equal values, the one the category shows first pairs up.
    QString categorie(const QString &name, const QStringList &valeurs);
    KvlClass *ouverte(const QString &file) const;
    frmCompare1 *fenetre(const QString &chemin1, const QString &chemin2);
    // Runs the comparison; the column question, when it comes, gets Valeur on both sides.
    void comparerSurValeur(frmCompare1 *w);

    // Owns the temporary folders and the option storage for the whole run.
    std::unique_ptr<TestEnv> env;
    // The main frame, shown for the whole run. The comparison window is centred on it and reads
    // its category windows.
    std::unique_ptr<MDIForm1> frame;
    // Folder for the fixture files. Names are appended to it directly, and a later test with the
    // same name overwrites the earlier file.
    QString files;
};

// The temp folder option is written from env, so env must exist before EcrireOption.
void TestCompareWindow::initTestCase()
{
    env = std::make_unique<TestEnv>();
    EcrireOption("TempFolder", env->newFolder("temp"));
    files = env->newFolder("files");
    InstallerComparaison();
    frame = nouveauCadre();
    // The frame is shown once here. opensCentredOnTheFrameWhollyOnScreen moves and resizes it
    // later.
    frame->show();
}

// Runs after each test so the next one starts with no comparison window and no open category.
void TestCompareWindow::cleanup()
{
    if (frmCompare1 *w = frmCompare1::instance()) w->close();
    for (Form1 *f : frame->categoryWindows()) {
        // Clears the must-save flag before closing, so each category window closes like a saved
        // category.
        if (f->mykvl) f->mykvl->setIlFautSauver(false);
        f->close();
    }
    // Closing only schedules deletion. Flushing deferred deletes is what lets instance() report
    // null, so the next Comparer2Categories builds a fresh window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmCompare1::instance());
}

// Example: valeurs {"b", "a"} gives the rows "n1|b" and "n2|a". SortKey 0 with SortOrder 1 makes
// the category show n2 before n1.
QString TestCompareWindow::categorie(const QString &name, const QStringList &valeurs)
{
    QStringList lignes;
    for (int i = 0; i < valeurs.size(); ++i) lignes << QStringLiteral("n%1|").arg(i + 1) + valeurs[i];
    auto c = EntryFixtures::make({"Nom", "Valeur"}, lignes);
    c->list.SortKey = 0;
    c->list.SortOrder = 1;
    // Each fixture gets its own temp folder, so two fixtures never share one.
    c->kvl.setTmpFolder(env->newFolder());
    const QString file = files + name;
    c->kvl.setCheminReel(file);
    // A failed write only warns. The OuvrirFichier QVERIFY that follows in each test then fails.
    if (!SauverFormat2(&c->kvl)) qWarning("fixture not written: %s", qPrintable(file));
    return file;
}

// Finds the category open in a frame window by its real path. It returns null once that window is
// closed, which is how tests see that a category was opened or closed.
KvlClass *TestCompareWindow::ouverte(const QString &file) const
{
    for (Form1 *f : frame->categoryWindows())
        if (f->mykvl && f->mykvl->CheminReel() == file) return f->mykvl;
    return nullptr;
}

// Opens the window, or brings the existing one forward, and types the paths into the editable
// combos instead of picking items. An empty path leaves that side blank.
frmCompare1 *TestCompareWindow::fenetre(const QString &chemin1, const QString &chemin2)
{
    Routines().Comparer2Categories();
    frmCompare1 *w = frmCompare1::instance();
    w->CategoriesList[0]->setEditText(chemin1);
    w->CategoriesList[1]->setEditText(chemin2);
    return w;
}

void TestCompareWindow::comparerSurValeur(frmCompare1 *w)
{
    // The handler is registered before the click because the column question is modal: the click
    // below blocks until the handler has answered.
    onNextModal([w](QWidget *d) {
        auto *dialog = qobject_cast<frmCompare2 *>(d);
        QVERIFY(dialog);
        // No second comparison while this one waits.
        QVERIFY(!w->btComparer->isEnabled());
        // The question starts on the first column ("Nom"). Index 1 is "Valeur" on both fixture
        // layouts.
        QCOMPARE(dialog->Colonne[0]->currentIndex(), 0);
        dialog->Colonne[0]->setCurrentIndex(1);
        dialog->Colonne[1]->setCurrentIndex(1);
        dialog->btComparer->click();
    });
    w->btComparer->click();
    // Once the modal returns, the Comparer button must be usable again.
    QVERIFY(w->btComparer->isEnabled());
}

void TestCompareWindow::loadsTheOpenCategoriesOnce()
{
    const QString a = categorie("a.kvl", {"x"}), b = categorie("b.kvl", {"y"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    Routines().Comparer2Categories();
    frmCompare1 *w = frmCompare1::instance();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Comparaisons de deux listes"));
    for (QComboBox *c : w->CategoriesList) {
        // Both sides list the categories open at that moment, in the order they were opened, and
        // neither side is preselected.
        QCOMPARE(choix(c), (QStringList{a, b}));
        QVERIFY(c->currentText().isEmpty());
    }
    QVERIFY(!w->imprimer->isEnabled());
    QCOMPARE(w->btComparer->text(), QStringLiteral("Comparer"));
    for (QPushButton *b : {w->btComparer, w->imprimer, w->Annuler}) QVERIFY(!b->icon().isNull());
    QVERIFY(frmCompare1::DossierImpression().startsWith(Paths::userDataFolder()));
    // DossierImpression must be an existing folder under the user data folder.
    QVERIFY(QFileInfo(frmCompare1::DossierImpression()).isDir());   // never a filesystem root

    // A category opened later is not listed; the command only brings the same window forward.
    const QString c = categorie("c.kvl", {"z"});
    QVERIFY(OuvrirFichier(c, 2, true));
    // Typed text that must survive the second command, showing that the window is reused and not
    // rebuilt.
    w->CategoriesList[0]->setEditText(QStringLiteral("tapé"));
    Routines().Comparer2Categories();
    QCOMPARE(frmCompare1::instance(), w);
    // Still two items: c.kvl, opened after the window, was not added.
    QCOMPARE(w->CategoriesList[0]->count(), 2);
    QCOMPARE(w->CategoriesList[0]->currentText(), QStringLiteral("tapé"));

    // The swap exchanges the two edit texts, an empty one included.
    w->btInverser->click();
    QVERIFY(w->CategoriesList[0]->currentText().isEmpty());
    QCOMPARE(w->CategoriesList[1]->currentText(), QStringLiteral("tapé"));

    // Asking for 10×10 is clamped to a positive minimum width.
    w->resize(10, 10);
    QVERIFY(w->width() >= w->minimumWidth() && w->minimumWidth() > 0);

    // Annuler closes the window and deletes it. After the deferred deletes run, instance() is null
    // again.
    w->Annuler->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmCompare1::instance());
}

void TestCompareWindow::refusals_data()
{
    QTest::addColumn<int>("cote1");   // 0 none, 1 a category with entries, 2 another, 3 an empty one
    QTest::addColumn<int>("cote2");
    QTest::addColumn<QString>("message");
    QTest::newRow("first missing") << 0 << 1 << "Il faut selectionner deux categories";
    QTest::newRow("second missing") << 1 << 0 << "Il faut selectionner deux categories";
    // The same path typed on both sides.
    QTest::newRow("twice the same") << 1 << 1 << "Il faut selectionner deux categories differentes";
    // Side 1 is the empty fixture and side 2 is "autre", so only the emptiness check can refuse.
    QTest::newRow("first empty") << 3 << 2
                                 << "La première catégorie ne contient pas d'entrée.\r\nIl n'y a pas de comparaison à faire";
    QTest::newRow("second empty") << 1 << 3
                                  << "La deuxième catégorie ne contient pas d'entrée.\r\nIl n'y a pas de comparaison à faire";
}

void TestCompareWindow::refusals()
{
    QFETCH(int, cote1);
    QFETCH(int, cote2);
    QFETCH(QString, message);
    // Index 0 is a null path, so cote 0 types nothing. The other indices match the numbers in
    // refusals_data.
    const QString chemins[] = {QString(), categorie("pleine.kvl", {"x"}), categorie("autre.kvl", {"y"}),
                               categorie("vide.kvl", {})};
    // All three fixtures are opened in every row, even when a row uses only one of them.
    for (int k = 1; k <= 3; ++k) QVERIFY(OuvrirFichier(chemins[k], 2, true));
    // Records message boxes and file requests instead of showing them.
    ScriptedQuestions q;
    frmCompare1 *w = fenetre(chemins[cote1], chemins[cote2]);
    w->btComparer->click();
    // Exactly one message, with the expected text, for each refusal.
    QCOMPARE(q.texts("platformMessage"), QStringList{message});
    QCOMPARE(q.asked.first().title, QString());   // the box then bears the program's name
    QCOMPARE(w->windowTitle(), QStringLiteral("Comparaisons de deux listes"));
    // A refusal fills neither result list, keeps the window's own title and leaves the button
    // enabled.
    QCOMPARE(w->liste1()->count() + w->liste2()->count(), 0);
    QVERIFY(w->btComparer->isEnabled());
}

void TestCompareWindow::comparisons_data()
{
    QTest::addColumn<QStringList>("valeurs1");
    QTest::addColumn<QStringList>("valeurs2");
    QTest::addColumn<QStringList>("haut");    // list-2 entries list 1 lacks (their Nom)
    QTest::addColumn<QStringList>("bas");     // list-1 entries list 2 lacks
    QTest::addColumn<QString>("message");     // %1 path 1, %2 path 2
    QTest::addColumn<QString>("legende");

    // The case differs ("A" against "a"), yet nothing is reported, so case is ignored.
    QTest::newRow("identical in any order") << QStringList{"b", "A", "c"} << QStringList{"a", "C", "b"} << QStringList{}
                                            << QStringList{} << "Aucune difference ! les fichiers sont identiques"
                                            << "Resultats: 2>1: 0 - 1>2: 0";
    // Traced: list 2's d is n3 and list 1 lacks it (haut). List 1's c is n3 and list 2 lacks it
    // (bas). The caption counts 1 and 1.
    QTest::newRow("one difference each side") << QStringList{"b", "a", "c"} << QStringList{"a", "b", "d"}
                                              << QStringList{"n3"} << QStringList{"n3"} << QString()
                                              << "Resultats: 2>1: 1 - 1>2: 1";
    // List 1 shows n4 to n1 (Nom descending), so n4's "a" pairs with list 2's "a". The surplus is
    // n2 ("a") and n1 ("b"), in value order a then b.
    QTest::newRow("list 2 inside list 1")
        << QStringList{"b", "a", "c", "a"} << QStringList{"a", "c"} << QStringList{} << QStringList{"n2", "n1"}
        << "Toutes les entrees du fichier \"%2\"  sont presentes dans le fichier \"%1\"" << "Resultats: 2>1: 0 - 1>2: 2";
    // List 2's z (n1) and a (n3) have no counterpart, and they come in value order: a then z.
    QTest::newRow("list 1 inside list 2")
        << QStringList{"b"} << QStringList{"z", "b", "a"} << QStringList{"n3", "n1"} << QStringList{}
        << "Toutes les entrees du fichier \"%1\"  sont presentes dans le fichier \"%2\"" << "Resultats: 2>1: 2 - 1>2: 0";
}

void TestCompareWindow::comparisons()
{
    QFETCH(QStringList, valeurs1);
    QFETCH(QStringList, valeurs2);
    QFETCH(QStringList, haut);
    QFETCH(QStringList, bas);
    QFETCH(QString, message);
    QFETCH(QString, legende);
    const QString a = categorie("un.kvl", valeurs1), b = categorie("deux.kvl", valeurs2);
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    // Snapshots taken after opening and before the window exists.
    const Etat avant1 = etat(ouverte(a)), avant2 = etat(ouverte(b));

    ScriptedQuestions q;
    frmCompare1 *w = fenetre(a, b);
    comparerSurValeur(w);

    // %1 and %2 are filled with the two paths in that order. An empty expectation means no message
    // at all.
    QCOMPARE(q.texts("platformMessage"), message.isEmpty() ? QStringList() : QStringList{message.arg(a, b)});
    QCOMPARE(w->windowTitle(), legende);
    QCOMPARE(textes(w->liste2()), haut);
    QCOMPARE(textes(w->liste1()), bas);
    // The result lists carry category b's column headers.
    QCOMPARE(EntryFixtures::headers(*w->liste2()), EntryFixtures::headers(*ouverte(b)->MyLV()));
    // ListView2 displays the same model that liste2() returns.
    QCOMPARE(w->ListView2->list(), w->liste2());
    // The progress bar is back at zero once the comparison is done.
    QCOMPARE(w->progress->value(), 0);
    // The categories were only read: same entries in the same order, same sort, unchanged.
    QVERIFY(etat(ouverte(a)) == avant1);
    QVERIFY(etat(ouverte(b)) == avant2);
    // Confirms the snapshot means something: the fixture was unmodified and still had the
    // descending sort that categorie set.
    QVERIFY(!avant1.modifiee && avant1.ordre == 1);
}

void TestCompareWindow::cancelledColumnsKeepEarlierResults()
{
    const QString a = categorie("un.kvl", {"a", "b"}), b = categorie("deux.kvl", {"c"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    frmCompare1 *w = fenetre(a, b);
    comparerSurValeur(w);
    const QString legende = w->windowTitle();
    // a, b against c: one entry of list 2 is missing from list 1, and two of list 1 are missing
    // from list 2.
    QCOMPARE(legende, QStringLiteral("Resultats: 2>1: 1 - 1>2: 2"));

    // This time the column question is answered with its Annuler button.
    clickOnNextModal(QStringLiteral("Annuler"));
    w->btComparer->click();
    // A cancelled question keeps the earlier caption and results and shows no message.
    QCOMPARE(w->windowTitle(), legende);
    QCOMPARE(textes(w->liste1()), (QStringList{"n1", "n2"}));
    QCOMPARE(w->liste2()->count(), 1);
    QVERIFY(q.texts("platformMessage").isEmpty());
}

void TestCompareWindow::columnQuestionNeedsTwoColumns()
{
    // The first side's first column has an empty title. The second side has only "Nom".
    auto sansTitre = EntryFixtures::make({"", "Titre"}, {});
    auto autre = EntryFixtures::make({"Nom"}, {});
    ScriptedQuestions q;
    // The dialog is driven directly, without the comparison window.
    frmCompare2 d;
    d.setColonnes(sansTitre->list, autre->list);
    onNextModal([&](QWidget *) {
        // The first showing chose the first column on each side: here a column without title.
        QCOMPARE(d.Colonne[1]->currentText(), QStringLiteral("Nom"));
        // The first Comparer is refused, with a message, and the dialog stays open. The second,
        // with "Titre" chosen, closes it with OK set.
        d.btComparer->click();
        QVERIFY(d.isVisible());
        d.Colonne[0]->setCurrentIndex(1);
        d.btComparer->click();
    });
    d.exec();
    QVERIFY(d.OK);
    QCOMPARE(q.texts("platformMessage"), QStringList{"Il faut selectionner deux Colonnes"});
    QCOMPARE(d.Colonne[0]->currentIndex(), 1);
}

void TestCompareWindow::browsedFileIsOpenedAndStays()
{
    const QString a = categorie("un.kvl", {"a", "b"}), b = categorie("deux.kvl", {"b"});
    QVERIFY(OuvrirFichier(a, 2, true));
    ScriptedQuestions q;
    // Only side 1 is typed. Side 2 starts empty and b.kvl is not open yet.
    frmCompare1 *w = fenetre(a, QString());
    // One queued file answer. The second browse below finds none, which counts as a cancel.
    q.fileAnswers << ScriptedQuestions::files({b});
    w->parcourir[1]->click();
    QCOMPARE(q.fileRequests.size(), 1);
    // The second side's browse button asks with the title "Parcourir : fichier 1".
    QCOMPARE(q.fileRequests[0].title, QStringLiteral("Parcourir : fichier 1"));
    QCOMPARE(q.fileRequests[0].filter, QStringLiteral("Fichier KVL|*.kvl"));
    QCOMPARE(w->CategoriesList[1]->currentText(), b);
    // A cancelled browse leaves the path.
    w->parcourir[1]->click();
    QCOMPARE(w->CategoriesList[1]->currentText(), b);

    comparerSurValeur(w);
    // The browsed file was opened by the comparison and its category stays open afterwards.
    QVERIFY(ouverte(b));
    // a, b against b: only list 1's "a" (n1) is unmatched, and the single message is the one about
    // list 2 lying inside list 1.
    QCOMPARE(textes(w->liste1()), QStringList{"n1"});
    QCOMPARE(q.texts("platformMessage").size(), 1);
}

void TestCompareWindow::closedCategoryEndsSilently()
{
    const QString a = categorie("un.kvl", {"a"}), b = categorie("deux.kvl", {"b"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    Routines().Comparer2Categories();
    frmCompare1 *w = frmCompare1::instance();
    // Items picked by index: 0 is a and 1 is b, in opening order.
    w->CategoriesList[0]->setCurrentIndex(0);
    w->CategoriesList[1]->setCurrentIndex(1);
    // Closes b's window after the window has listed b.
    for (Form1 *f : frame->categoryWindows())
        if (f->mykvl && f->mykvl->CheminReel() == b) f->close();
    QVERIFY(!ouverte(b));

    // Listed, so not opened again: the comparison ends without a word.
    w->btComparer->click();
    QVERIFY(!ouverte(b));
    QVERIFY(q.asked.isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Comparaisons de deux listes"));
    QVERIFY(w->btComparer->isEnabled());
}

void TestCompareWindow::closedDuringColumnQuestion()
{
    const QString a = categorie("un.kvl", {"a"}), b = categorie("deux.kvl", {"b"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    frmCompare1 *w = fenetre(a, b);
    // Closes category a while the column question is open. The deferred deletes are flushed so a
    // is really gone before Comparer is clicked with the default columns.
    onNextModal([&](QWidget *d) {
        for (Form1 *f : frame->categoryWindows())
            if (f->mykvl && f->mykvl->CheminReel() == a) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static_cast<frmCompare2 *>(d)->btComparer->click();
    });
    w->btComparer->click();
    // The comparison neither reopens a, nor asks anything, nor fills the results.
    QVERIFY(!ouverte(a));
    QVERIFY(q.asked.isEmpty());
    QCOMPARE(w->liste1()->count() + w->liste2()->count(), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Comparaisons de deux listes"));
}

void TestCompareWindow::resultListKeysAndHeaders()
{
    // List 2 holds n1 = c, n2 = a and n3 = b, and none of them is in list 1.
    const QString a = categorie("un.kvl", {"x"}), b = categorie("deux.kvl", {"c", "a", "b"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    frmCompare1 *w = fenetre(a, b);
    comparerSurValeur(w);
    KvlListModel *haut = w->liste2();
    QCOMPARE(textes(haut), (QStringList{"n2", "n3", "n1"}));   // values a, b, c

    // A header click sorts on that column: the first column is already the sort column, so its
    // order flips; another column sorts ascending.
    w->ListView2->header()->sectionClicked(0);
    QCOMPARE(textes(haut), (QStringList{"n3", "n2", "n1"}));
    w->ListView2->header()->sectionClicked(1);
    QCOMPARE(textes(haut), (QStringList{"n2", "n3", "n1"}));

    // Delete alone removes the selected rows; with a modifier it does nothing.
    haut->setSelected(1, true);
    haut->setSelected(3, true);
    // The test acts on key release. With Shift held, the two selected rows stay.
    QTest::keyRelease(w->ListView2, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(haut->count(), 3);
    QTest::keyRelease(w->ListView2, Qt::Key_Delete);
    QCOMPARE(textes(haut), QStringList{"n3"});
    // Deleting from a result list leaves category b with its 3 rows.
    QCOMPARE(etat(ouverte(b)).lignes.size(), 3);
}

// The window opens wholly on the screen, title bar and borders included, centred on the frame
// wherever there is room for that.
void TestCompareWindow::opensCentredOnTheFrameWhollyOnScreen_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("frame in the middle") << "middle";
    QTest::newRow("frame at the bottom left") << "bottom";
    QTest::newRow("frame at the top right") << "top";
}

void TestCompareWindow::opensCentredOnTheFrameWhollyOnScreen()
{
    QFETCH(QString, where);
    const QRect zone = frame->screen()->availableGeometry();
    // The frame size is capped to what the available area can hold, with margins.
    const QSize taille(qMin(700, zone.width() - 40), qMin(360, zone.height() - 60));
    frame->showNormal();
    frame->resize(taille);
    QPoint coin = zone.center() - QPoint(taille.width() / 2, taille.height() / 2);
    // Near the bottom-left corner and near the top-right corner, the window cannot be centred on
    // the frame and must be pushed inside the screen.
    if (where == QLatin1String("bottom")) coin = QPoint(zone.left(), zone.bottom() - taille.height() - 30);
    if (where == QLatin1String("top")) coin = QPoint(zone.right() - taille.width() - 10, zone.top());
    frame->move(coin);
    (void)QTest::qWaitFor([&] { return frame->frameGeometry().topLeft() == coin; }, 2000);
    Routines().Comparer2Categories();
    frmCompare1 *w = frmCompare1::instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(100);   // the window manager's frame arrives
    const QRect cadre = w->frameGeometry();
    // The whole frame geometry, title bar and borders included, must lie inside the available
    // area.
    QVERIFY2(zone.contains(cadre), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5,%6 %7x%8")
                                                  .arg(cadre.x()).arg(cadre.y()).arg(cadre.width()).arg(cadre.height())
                                                  .arg(zone.x()).arg(zone.y()).arg(zone.width()).arg(zone.height())));
    // Centring is checked only for the middle case, with a tolerance of 4 pixels in Manhattan
    // distance.
    if (where == QLatin1String("middle")) {
        const QPoint ecart = cadre.center() - frame->frameGeometry().center();
        QVERIFY2(ecart.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(ecart.x()).arg(ecart.y())));
    }
}

// The results' title is in the language chosen since, with the same counts.
void TestCompareWindow::resultsTitleFollowsTheLanguage()
{
    const QString a = categorie("un.kvl", {"a", "b"}), b = categorie("deux.kvl", {"c"});
    QVERIFY(OuvrirFichier(a, 2, true));
    QVERIFY(OuvrirFichier(b, 2, true));
    ScriptedQuestions q;
    frmCompare1 *w = fenetre(a, b);
    comparerSurValeur(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Resultats: 2>1: 1 - 1>2: 2"));
    // After the language file changes, langChange retranslates the open windows. The caption is
    // rebuilt with the same counts.
    setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    frame->langChange();
    QCOMPARE(w->windowTitle(), QStringLiteral("Results: 2>1: 1 - 1>2: 2"));
    // With the language file reset, the caption returns to the French text.
    setFichierLangue(QString());
    frame->langChange();
    QCOMPARE(w->windowTitle(), QStringLiteral("Resultats: 2>1: 1 - 1>2: 2"));
}

// A full application object, since these tests create real widgets.
QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
