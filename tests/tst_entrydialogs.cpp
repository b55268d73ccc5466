// The entry and column dialogs run as real widgets, offscreen: merge, split and duplicate,
// delete, viewer, batch-copy count, column fitting.
#include "CategoryListView.h"
#include "EntryCommands.h"
#include "EntryFixtures.h"
#include "EntryTransfer.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "Options.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Twips.h"
#include "frmCopieParLot.h"
#include "frmFusionner.h"
#include "frmSeparerEn2.h"
#include "frmSuppr.h"
#include "frmView.h"
#include "modLang.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QRandomGenerator>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using EntryFixtures::headers;
using EntryFixtures::make;
using EntryFixtures::rows;
using EntryFixtures::texts;

// Each private slot is run by QtTest in declaration order, and a slot with a matching _data slot
// is run once per row that slot adds; the dialogs run for real, and the modal ones are driven from
// inside their own event loop through onNextModal.
class TestEntryDialogs : public QObject
{
    Q_OBJECT
private slots:
    // One TestEnv serves every test, so each test asks it for a folder of its own name ("suppr",
    // "viewer") and leaves no file behind in another test's folder.
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    // Runs after every test function and every data row: it drops the language file mergeDialog
    // sets and clears the SupprimerImage hook deleteDialog installs, whose lambda captures that
    // test's local list by reference and would dangle in any later delete.
    void cleanup()
    {
        setFichierLangue(QString());
        Routines().SupprimerImage = nullptr;
    }

    void mergeDialog();
    void mergeCancelled();
    void splitAndDuplicateDialogs();
    void deleteDialog();
    void deleteCancelled_data();
    void deleteCancelled();
    void viewer();
    void batchCount_data();
    void batchCount();
    void batchCountNeedsCopiedEntries_data();
    void batchCountNeedsCopiedEntries();
    void fitColumns();
    void fitColumnsMeasuresEveryRow();
    void fitColumnsAsAPlainViewMeasures_data();
    void fitColumnsAsAPlainViewMeasures();

private:
    std::unique_ptr<TestEnv> env;
};

// The merge's refusals come as messages, in the dialog's own words; the stored separator wins
// over a language file's text for the box.
void TestEntryDialogs::mergeDialog()
{
    // The language file's section holds a text for the separator field and one for Label4; only
    // Label4 should take it, since the separator field shows the stored FusionnerCol option
    // instead.
    const QString lang = env->root() + QStringLiteral("fr2.ini");
    QVERIFY(TestFiles::writeAll(lang, "[frmFusionner]\r\nSeparateur_T=LANG\r\nLabel4_C=Sep.\r\n"));
    setFichierLangue(lang);
    EcrireOption(QStringLiteral("FusionnerCol"), QStringLiteral("##"));
    ScriptedQuestions sq;
    auto c = make({"A", "B", "C"}, {"a|b|c"});
    frmFusionner dialog(&c->kvl);
    dialog.show();
    QCOMPARE(dialog.Label4->text(), QStringLiteral("Sep."));
    QCOMPARE(dialog.Separateur->text(), QStringLiteral("##"));
    QVERIFY(dialog.btfusionner->isDefault());

    // Each click below hits one refusal in turn: no columns chosen, the same column twice (index 0
    // and 0), a separator containing "|", and finally an empty separator, which is a question
    // rather than a refusal.
    dialog.btfusionner->click();   // nothing chosen
    dialog.C1->setCurrentIndex(0);
    dialog.C2->setCurrentIndex(0);
    dialog.btfusionner->click();
    dialog.C2->setCurrentIndex(2);
    dialog.Separateur->setText(QStringLiteral(" | "));
    dialog.btfusionner->click();
    dialog.Separateur->clear();
    // The two queued answers serve the two empty-separator questions in order: 7 is taken as No
    // for the click on the next line, 6 as Yes for the Enter that follows.
    sq.messageAnswers << 7 << 6;
    dialog.btfusionner->click();   // No: nothing changes, the dialog stays
    QCOMPARE(headers(c->list), (QStringList{"A", "B", "C"}));
    QVERIFY(dialog.isVisible());
    QVERIFY(!c->kvl.IlFautSauver());
    // Return in the separator field reaches the default button btfusionner; with Yes, columns A
    // and C are merged with nothing between them, giving "ac" in A and dropping C, so the row
    // "a|b|c" becomes "ac|b".
    QTest::keyClick(dialog.Separateur, Qt::Key_Return);   // Enter merges: Yes
    QCOMPARE(sq.texts(QStringLiteral("message")),
             (QStringList{"veuillez selectionner deux colonnes existantes",
                          "Veuillez selectionner deux colonnes differentes",
                          "Le séparateur ne peut pas contenir le caractere  | ",
                          "Le séparateur est vide. Continuer quand meme?\r\nLe contenu des deux colonnes sera collé",
                          "Le séparateur est vide. Continuer quand meme?\r\nLe contenu des deux colonnes sera collé"}));
    QCOMPARE(sq.asked[0].flags, 0);   // a one-button box
    QCOMPARE(sq.asked[3].flags, 4);   // Yes / No
    QCOMPARE(rows(c->list), QStringList{"ac|b"});
    QVERIFY(c->kvl.IlFautSauver());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.PB->isVisible());
    // The "?" default proves the option now exists and holds the empty separator that was used,
    // rather than being absent.
    QCOMPARE(LireOption(QStringLiteral("FusionnerCol"), QStringLiteral("?")), QString());
}

// Cancelling after typing a new separator must leave the stored FusionnerCol untouched: the option
// is written only when a merge happens.
void TestEntryDialogs::mergeCancelled()
{
    EcrireOption(QStringLiteral("FusionnerCol"), QStringLiteral("++"));
    auto c = make({"A", "B"}, {"a|b"});
    frmFusionner dialog(&c->kvl);
    dialog.show();
    dialog.C1->setCurrentIndex(0);
    dialog.C2->setCurrentIndex(1);
    dialog.Separateur->setText(QStringLiteral("--"));
    dialog.btAnnuler->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rows(c->list), QStringList{"a|b"});
    QVERIFY(!c->kvl.IlFautSauver());
    QCOMPARE(LireOption(QStringLiteral("FusionnerCol")), QStringLiteral("++"));
}

void TestEntryDialogs::splitAndDuplicateDialogs()
{
    ScriptedQuestions sq;
    EcrireOption(QStringLiteral("SeparerEn2"), QStringLiteral("/"));
    auto c = make({"A", "B"}, {"x/y|b"});
    {
        // The duplicating dialog lives in its own block so it is destroyed before the splitting
        // dialog is built on the same category.
        frmSeparerEn2 dup(&c->kvl);
        dup.ModeDuplication();
        dup.show();
        QCOMPARE(dup.windowTitle(), QStringLiteral("Dupliquer une colonne"));
        QCOMPARE(dup.Frame1->title(), QStringLiteral("Dupliquer une colonne"));
        QVERIFY(dup.Label5->isVisible() && !dup.Label1->isVisible());
        QVERIFY(!dup.Separateur->isVisible() && !dup.Label4->isVisible() && !dup.btseparer->isVisible());
        QVERIFY(dup.btDupliquer->isVisible() && dup.btDupliquer->isDefault());
        // Index 1 picks column B; its value "b" is what the new column receives.
        dup.C1->setCurrentIndex(1);
        dup.btDupliquer->click();   // no name
        dup.nom->setText(QStringLiteral("B|2"));
        dup.btDupliquer->click();   // a name the table file could not keep
        dup.nom->setText(QStringLiteral("B2"));
        dup.btDupliquer->click();
        QCOMPARE(sq.texts(QStringLiteral("message")),
                 (QStringList{"Veuillez taper un nom pour la nouvelle colonne",
                              "Le caractere  | est interdit, veuillez l'enlever"}));
        QCOMPARE(dup.result(), int(QDialog::Accepted));
    }
    QCOMPARE(rows(c->list), QStringList{"x/y|b|b"});
    // Duplicating does not write the SeparerEn2 option, although the same dialog class reads it.
    QCOMPARE(LireOption(QStringLiteral("SeparerEn2")), QStringLiteral("/"));

    frmSeparerEn2 split(&c->kvl);
    split.show();
    QCOMPARE(split.Separateur->text(), QStringLiteral("/"));
    QVERIFY(split.btseparer->isDefault() && !split.btDupliquer->isVisible());
    // Column A is split on "/": "x/y" gives "x" in A and "y" in the new column N, which is
    // inserted right after A, so the headers become A, N, B, B2.
    split.C1->setCurrentIndex(0);
    split.nom->setText(QStringLiteral("N"));
    split.Separateur->setText(QStringLiteral("/"));
    QTest::keyClick(split.nom, Qt::Key_Return);   // Enter splits
    QCOMPARE(headers(c->list), (QStringList{"A", "N", "B", "B2"}));
    QCOMPARE(rows(c->list), QStringList{"x|y|b|b"});
    QCOMPARE(LireOption(QStringLiteral("SeparerEn2")), QStringLiteral("/"));
    QVERIFY(c->kvl.IlFautSauver());
}

// Dependent entries added on request, the tick tools and the counter, the dialog's own sort
// deciding the order of the picture questions, Enter deleting.
void TestEntryDialogs::deleteDialog()
{
    const QString dir = env->newFolder(QStringLiteral("suppr"));
    for (const char *f : {"a.jpg", "b.jpg", "c.jpg"}) QVERIFY(TestFiles::writeAll(dir + QLatin1String(f), "x"));
    auto c = make({"Name", "Group"}, {"a|g1", "b|g2", "c|g1", "d|g3"});
    c->kvl.setTmpFolder(dir);
    // Column 2 (Group) is the dependent column, which makes ckDependant visible: ticking it adds
    // every entry sharing a group value with a selected one.
    c->kvl.setDependantcol(2);
    // Category columns are numbered from 1 and widths are in twips; the dialog's view numbers from
    // 0, hence columnWidth(1) below compared with the converted 3000.
    c->list.setColumnWidth(2, 3000);
    // Entries 1 to 3 get the pictures a.jpg, b.jpg and c.jpg (i = 1 gives 'a'); entry d has none,
    // so no question is asked for it.
    for (int i = 1; i <= 3; ++i) c->list.setTag(i, QStringLiteral("%1.jpg").arg(QChar(u'a' + i - 1)));
    c->list.setSelected(1, true);
    c->list.setSelected(2, true);
    EcrireOption(QStringLiteral("SupprDependant"), QStringLiteral("0"));
    QStringList asked;
    // Stands in for the picture question: records which file was asked about, answers 1 and
    // deletes the file, so the order of the list below is the order of the questions.
    Routines().SupprimerImage = [&](const QString &path, qint16 &answer) {
        asked << QFileInfo(path).fileName();
        answer = 1;
        return QFile::remove(path);
    };
    // Expected sequence: a and b ticked (2 / 2), c added by the dependent box (3 / 3), all
    // unticked (0 / 3), the selected row ticked (1 / 3), inverted (2 / 3), all ticked then row 1
    // unticked (2 / 3).
    QStringList counters;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSuppr *>(w);
        QVERIFY(d);
        QVERIFY(d->ckDependant->isVisible());
        counters << d->Lcount->text();
        d->ckDependant->click();   // adds "c", which shares "g1" with "a"
        counters << d->Lcount->text();
        d->btRien->click();
        counters << d->Lcount->text();
        // The rows were rebuilt twice: the columns keep the category's widths.
        QCOMPARE(d->ListView1->columnWidth(1), Twips::toPixelsX(3000, d->ListView1));
        d->ListView1->selectionModel()->select(d->ListView1->model()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d->btCSel->click();
        counters << d->Lcount->text();
        d->btInverser->click();
        counters << d->Lcount->text();
        d->btTout->click();
        // Row 1 is b before the sort, so b is the entry spared; a and c are deleted.
        d->ListView1->model()->setData(d->ListView1->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        counters << d->Lcount->text();
        // Emitting the header's signal sorts like a click on column 0 without needing a mouse
        // position; the sorted order c, b, a is why c.jpg is asked about before a.jpg.
        emit d->ListView1->header()->sectionClicked(0);   // descending: c, b, a
        QTest::keyClick(d->ListView1, Qt::Key_Return);
    });
    SupprimerEntrees(&c->kvl);
    QCOMPARE(counters, (QStringList{"2 / 2", "3 / 3", "0 / 3", "1 / 3", "2 / 3", "2 / 3"}));
    // Ticking the dependent box is stored, turning the option from "0" to "1".
    QCOMPARE(LireOption(QStringLiteral("SupprDependant")), QStringLiteral("1"));
    QCOMPARE(asked, (QStringList{"c.jpg", "a.jpg"}));
    QCOMPARE(texts(c->list), (QStringList{"b", "d"}));
    QCOMPARE(c->list.current(), 1);   // "b", which followed "a", the first one deleted
    QCOMPARE(c->list.key(2), QStringLiteral("k2"));   // renumbered by the command
    QVERIFY(c->kvl.IlFautSauver());
    QVERIFY(QFile::exists(dir + QStringLiteral("b.jpg")));
}

// Three ways out of the delete dialog, each of which must return false and leave the list and the
// unsaved flag as they were.
void TestEntryDialogs::deleteCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modifiedBefore");
    QTest::newRow("Annuler, unsaved change kept") << "Annuler" << true;
    QTest::newRow("Escape, no change") << "Escape" << false;
    QTest::newRow("close box") << "close" << false;
}

void TestEntryDialogs::deleteCancelled()
{
    QFETCH(QString, how);
    QFETCH(bool, modifiedBefore);
    // The option says to include dependents, yet the box stays hidden because the category has no
    // dependent column, and the option is read back unchanged.
    EcrireOption(QStringLiteral("SupprDependant"), QStringLiteral("1"));
    auto c = make({"Name"}, {"a", "b"});
    c->list.setSelected(1, true);
    c->kvl.setIlFautSauver(modifiedBefore);
    bool hidden = false;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSuppr *>(w);
        hidden = d->ckDependant->isHidden();   // no dependent column
        if (how == u"Annuler") d->Annuler->click();
        else if (how == u"Escape") QTest::keyClick(d->ListView1, Qt::Key_Escape);
        else d->close();
    });
    // Calls the dialog's own Supprimer rather than SupprimerEntrees, so its return value can be
    // checked directly.
    frmSuppr dialog;
    QVERIFY(!dialog.Supprimer(&c->kvl));
    QVERIFY(hidden);
    QCOMPARE(c->list.count(), 2);
    QCOMPARE(c->kvl.IlFautSauver(), modifiedBefore);
    QCOMPARE(LireOption(QStringLiteral("SupprDependant")), QStringLiteral("1"));
}

void TestEntryDialogs::viewer()
{
    const QString dir = env->newFolder(QStringLiteral("viewer"));
    auto c = make({"Titre", "Auteur"}, {"t1|a1", "t2|", "t3|a3"});
    QStringList seen;
    // Records the title with position and count, the first column's text, and whether First,
    // Previous, Next and Last are enabled, as four 0/1 digits.
    const auto note = [&](frmView *v) {
        seen << v->windowTitle() + u' ' + v->Label1->text() + u' '
                    + QString::number(v->btFirst->isEnabled()) + QString::number(v->btPrec->isEnabled())
                    + QString::number(v->btNext->isEnabled()) + QString::number(v->btLast->isEnabled());
    };
    onNextModal([&](QWidget *w) {
        auto *v = qobject_cast<frmView *>(w);
        note(v);
        // Entry 2 has an empty Auteur; the text shown for it is checked exactly.
        QCOMPARE(v->Text1->toPlainText(), QStringLiteral("<Auteur>\n\n\n"));
        v->btLast->click();
        note(v);
        // Ctrl+N is Next and Ctrl+B is Previous; at 3 / 3 Next is disabled, so the shortcut
        // changes nothing.
        QTest::keyClick(v->btAnnuler, Qt::Key_N, Qt::ControlModifier);   // past the end: nothing
        note(v);
        QTest::keyClick(v->btAnnuler, Qt::Key_B, Qt::ControlModifier);
        note(v);
        v->btFirst->click();
        note(v);
        // At 1 / 3 Previous is disabled, and click() on a disabled button does nothing, so the
        // last record repeats the one before.
        v->btPrec->click();
        note(v);
        v->btAnnuler->click();
    });
    AfficherEntree(&c->list, 2, dir);
    QCOMPARE(seen, (QStringList{"(2 / 3) t2 1111", "(3 / 3) t3 1100", "(3 / 3) t3 1100", "(2 / 3) t2 1111",
                                "(1 / 3) t1 0011", "(1 / 3) t1 0011"}));

    // Position 4 is past the three entries: no viewer may open; if one did, the zero-delay timer
    // would find and close it so the test cannot hang.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    AfficherEntree(&c->list, 4, dir);
    // Gives the timer its chance to run after AfficherEntree has returned.
    QTest::qWait(20);
    QVERIFY(!shown);
}

void TestEntryDialogs::batchCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("count");
    // " 3 " shows the count is read with its spaces trimmed; 40000 is above the 32767 limit and is
    // refused like letters or zero.
    QTest::newRow("Enter") << " 3 " << "Enter" << 3;
    QTest::newRow("Copier, letters") << "abc" << "Copier" << 0;
    QTest::newRow("Copier, zero") << "0" << "Copier" << 0;
    QTest::newRow("Enter, too many") << "40000" << "Enter" << 0;
    QTest::newRow("Escape") << "5" << "Escape" << 0;
    QTest::newRow("Annuler") << "5" << "Annuler" << 0;
    QTest::newRow("close box") << "5" << "close" << 0;
}

void TestEntryDialogs::batchCount()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, count);
    ScriptedQuestions sq;
    auto c = make({"A"}, {"a"});
    c->list.setSelected(1, true);
    // DemanderNbCopies asks for a count only when the clipboard holds copied entries, so the
    // selected entry is put there in the transfer format first.
    QGuiApplication::clipboard()->setText(TexteTransfertEntrees(c->list, QString()));
    // A text that is no count from 1 to 32767 is refused with the range, the dialog staying open
    // for another try (here: cancelled).
    const bool refused = count == 0 && (how == u"Enter" || how == u"Copier");
    bool stillOpen = false;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<frmCopieParLot *>(w);
        QCOMPARE(d->windowTitle(), QStringLiteral("Copies par lot"));
        d->txtNbCopie->setText(typed);
        if (how == u"Enter") QTest::keyClick(d->txtNbCopie, Qt::Key_Return);
        else if (how == u"Copier") d->btCopier->click();
        else if (how == u"Escape") QTest::keyClick(d->txtNbCopie, Qt::Key_Escape);
        else if (how == u"Annuler") d->Annuler->click();
        else d->close();
        // Checked right after the action: only a refused count keeps the dialog open, and it is
        // then cancelled so DemanderNbCopies still returns 0.
        stillOpen = d->isVisible();
        if (stillOpen) d->Annuler->click();
    });
    QCOMPARE(DemanderNbCopies(), count);
    QCOMPARE(stillOpen, refused);
    QCOMPARE(sq.texts("message"),
             refused ? QStringList{"Le nombre de copies doit être un nombre entier de 1 à 32767"} : QStringList{});
}

void TestEntryDialogs::batchCountNeedsCopiedEntries_data()
{
    QTest::addColumn<QString>("clipboard");
    // Neither an empty clipboard nor ordinary tab-separated text counts as copied entries.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain text") << QStringLiteral("Dune\tHerbert");
}

// With no entries on the clipboard the count is not asked for: the user is told to copy first.
void TestEntryDialogs::batchCountNeedsCopiedEntries()
{
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText(clipboard);
    ScriptedQuestions sq;
    // A count dialog would be closed at once; the watcher lives only as long as this test.
    bool asked = false;
    // Polls every 20 ms while DemanderNbCopies runs; a single shot could fire before a dialog
    // opened.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            d->reject();
        }
    });
    watcher.start(20);
    QCOMPARE(DemanderNbCopies(), 0);
    QVERIFY(!asked);
    // The only message is text 150 in a one-button box, shown instead of the count dialog.
    QCOMPARE(sq.texts("message"), QStringList{Msg(150)});
    QCOMPARE(sq.asked.at(0).flags, 0);
}

// A column whose cells are all shorter than its title ends at the title's width + 550 twips; a
// column with a long cell is as wide as that cell.
void TestEntryDialogs::fitColumns()
{
    // Column A's title is longer than its cell, and column B's cell is longer than its title: one
    // case of each rule.
    auto c = make({"A rather long column title", "B"}, {"x|a much longer cell than its short title B"});
    CategoryListView view;
    view.setList(&c->list);
    view.resize(800, 300);
    view.show();
    AjustColListView(&view, &view);
    const int title = view.fontMetrics().horizontalAdvance(QStringLiteral("A rather long column title"));
    // The title's width goes to twips, gains 550 and comes back to pixels; the same round trip is
    // made here so rounding matches.
    const int expected = Twips::toPixelsX(Twips::fromPixelsX(title, &view) + 550, &view);
    QCOMPARE(view.columnWidth(0), expected);
    QVERIFY(view.columnWidth(1) > view.fontMetrics().horizontalAdvance(QStringLiteral("a much longer cell than")));
    QCOMPARE(c->list.column(1).Width, float(Twips::fromPixelsX(expected, &view)));   // the category keeps it
}

// Every row is measured, however far from the rows in sight: the widest text, near the end of
// a long list, shows whole; in a column of equal texts the column takes their width.
void TestEntryDialogs::fitColumnsMeasuresEveryRow()
{
    // 5000 entries in a 300-pixel view leave entry 4701 (index 4700), the widest, far out of
    // sight, so only a fit that measures every row makes column A wide enough.
    QStringList rows;
    for (int i = 1; i <= 5000; ++i) rows << QStringLiteral("%1|même").arg(i);
    rows[4700] = QStringLiteral("une entrée bien plus large que toutes les autres de la liste|même");
    auto c = make({"A", "B"}, rows);
    CategoryListView view;
    view.setList(&c->list);
    view.resize(800, 300);
    view.show();
    AjustColListView(&view, &view);
    QVERIFY(view.columnWidth(0) > view.fontMetrics().horizontalAdvance(rows[4700].section(u'|', 0, 0)));
    QCOMPARE(view.columnWidth(0), view.sizeHintForColumn(0));
    // The title-based width of column B by the same twips formula; column B takes the larger of it
    // and the measured content.
    const int title = Twips::toPixelsX(Twips::fromPixelsX(view.fontMetrics().horizontalAdvance(QStringLiteral("B")), &view) + 550, &view);
    QVERIFY(view.columnWidth(1) >= view.fontMetrics().horizontalAdvance(QStringLiteral("même")));
    QCOMPARE(view.columnWidth(1), qMax(title, view.sizeHintForColumn(1)));
}

// The fit weighs every text by adding up its characters; the widths it gives are those a plain
// tree view gives when it lays out every row itself, whatever the texts hold.
void TestEntryDialogs::fitColumnsAsAPlainViewMeasures_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("icons");
    QTest::newRow("kerning pairs") << QStringList{"AVA", "To", "Wa", "LT", "Yo", "fi", "ffl", "r.", "P,", "VA"} << false;
    QTest::newRow("accents and Windows-1252 signs")
        << QStringList{"été", "Œuvre", "œil", "10 €", "l’été", "«", "»", "Ÿ", "…", "ß"} << false;
    QTest::newRow("characters measured whole") << QStringList{"日本", "語", "e\u0301", "Ωμέγα", "x\u00ADy", "\t", "😀", "a"} << false;
    QTest::newRow("spaces at the ends") << QStringList{" ", "  a", "b  ", "c", "   "} << false;
    QTest::newRow("icons beside the first column") << QStringList{"AVA", "To", "été", "mot"} << true;
}

void TestEntryDialogs::fitColumnsAsAPlainViewMeasures()
{
    QFETCH(QStringList, words);
    QFETCH(bool, icons);
    // Rows of a few words each, drawn at random but the same every run.
    QRandomGenerator random(42);
    QStringList rows;
    for (int i = 0; i < 3000; ++i) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) {
            QString cell;
            for (int k = int(random.bounded(1, 6)); k > 0; --k) cell += words[int(random.bounded(words.size()))];
            cells << cell;
        }
        rows << cells.join(u'|');
    }
    auto c = make({"A", "B", "C"}, rows);
    for (int pos = 1; pos <= c->list.count(); ++pos)
        c->list.setSmallIcon(pos, !icons ? KvlIcon::None : pos % 3 == 0 ? KvlIcon::Ico : KvlIcon::None);
    CategoryListView view;
    view.setList(&c->list);
    // Exposes QTreeView's protected sizeHintForColumn to compare with.
    struct PlainView : QTreeView
    {
        using QTreeView::sizeHintForColumn;
    } plain;
    plain.setModel(view.model());
    // Sharing the model, a flat layout and the icon size leaves the row texts as the only
    // difference between the two measurements.
    plain.setRootIsDecorated(false);
    plain.setIconSize(view.iconSize());
    // A precision of -1 makes the plain view measure all rows, not a sample, so it gives the
    // reference widths.
    plain.header()->setResizeContentsPrecision(-1);   // every row
    for (int col = 0; col < 3; ++col) QCOMPARE(view.sizeHintForColumn(col), plain.sizeHintForColumn(col));
}

// Creates the application the widgets need and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEntryDialogs)
#include "tst_entrydialogs.moc"
