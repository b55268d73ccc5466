// The dialogs that change a category's shape, run as real widgets offscreen: the new-category
// dialog, the comments window, the column editor, the pre-recorded texts editor with its copy and
// paste, and the column chooser with its selection menu.
#include "EntryFixtures.h"
#include "Form1.h"
#include "KvlRoutines.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "ModalDriver.h"
#include "frmDragAndDrop.h"
#include "Options.h"
#include "ScriptedQuestions.h"
#include "ShapeCommands.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmAddCategorie2.h"
#include "frmCommentaires.h"
#include "frmEditerColonnes.h"
#include "frmExport.h"
#include "PopupMenus.h"
#include "frmPreEnregistre.h"
#include "modLang.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using EntryFixtures::headers;
using EntryFixtures::make;
using EntryFixtures::rows;

namespace {

// Picks an item of the next popup menu by name (an empty name dismisses the menu).
void choisirDansMenu(const QString &itemName)
{
    // The popup runs its own event loop once shown, so the choice is scheduled beforehand and runs
    // from inside that loop. If no popup is open when the timer fires, the run stops at once
    // rather than hanging.
    QTimer::singleShot(50, [itemName] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) qFatal("no popup menu");
        if (itemName.isEmpty()) {
            menu->close();
            return;
        }
        // Actions are found by objectName. Making one active and pressing Return triggers it as a
        // keyboard user would.
        menu->setActiveAction(menu->findChild<QAction *>(itemName));
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// Types text as the user would, one character at a time (accents included).
void taper(QWidget *w, const QString &text)
{
    // Each character goes as text with no key code. Accented letters such as "ê" therefore reach
    // the widget as typed characters.
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Gathers each column's Tag from column 1 to columnCount() inclusive: the pre-recorded texts,
// joined by "|", that preRecordedEditing sets and reads.
QStringList tags(const KvlListModel &lv)
{
    QStringList out;
    for (int c = 1; c <= lv.columnCount(); ++c) out << lv.column(c).Tag;
    return out;
}

} // namespace

class TestShapeDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void newCategory();
    void newCategoryLentNameAndCancel();
    void newCategoryDeleteSelection_data();
    void newCategoryDeleteSelection();
    void commentsWindow();
    void commentsMenu();
    void columnEditor();
    void columnEditorDefaultButton_data();
    void columnEditorDefaultButton();
    void preRecordedEditing();
    void preRecordedCopy();
    void preRecordedPaste();
    void preRecordedPasteThroughMappingDialog();
    void columnChooser();
    void selectionMenu_data();
    void selectionMenu();

private:
    // One environment and one main frame serve every test. Category windows created by the tests
    // stay in the frame until cleanupTestCase.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<MDIForm1> frame;
};

void TestShapeDialogs::initTestCase()
{
    env = std::make_unique<TestEnv>();
    // The temporary folder option is written before the frame is built, so new categories get
    // their temporary folders under the test environment.
    EcrireOption("TempFolder", env->newFolder("temp"));
    frame = nouveauCadre();
    // The real column chooser is used by every chooser-based test here. cleanupTestCase removes
    // it.
    InstallerChoixColonnes();
}

void TestShapeDialogs::cleanupTestCase()
{
    // Each window's category is marked unmodified before it is closed, so the windows close as
    // having nothing to save.
    for (Form1 *f : frame->categoryWindows()) {
        f->mykvl->setIlFautSauver(false);
        f->close();
    }
    frame.reset();
    Routines().ChoisirColonnes = nullptr;
}

// ---------------------------------------------------------------- new category

void TestShapeDialogs::newCategory()
{
    ScriptedQuestions sq;
    frmAddCategorie2 d(frame.get());
    d.show();
    // A new dialog starts with one empty name in the list.
    QCOMPARE(d.noms(), QStringList{""});
    QVERIFY(!d.dependantcol->isEnabled());
    // Creer with one empty name gives msg53. The answer 6 below then confirms deleting that name.
    d.btAjouter->click();                 // one empty name
    sq.messageAnswers << 6;
    d.btSupprCol->click();                // confirmed
    QCOMPARE(d.List1->count(), 0);
    // Creer with no name at all gives msg57. Each Add makes a new empty name that the typing below
    // fills.
    d.btAjouter->click();                 // no name
    d.btAddCol->click();
    QTest::keyClicks(d.Text1, "A");
    d.btAddCol->click();
    QTest::keyClicks(d.Text1, "B");
    QCOMPARE(d.noms(), (QStringList{"A", "B"}));
    // A name chosen with the arrow keys is the one the name box shows and typing renames.
    d.List1->setFocus();
    // Up moves from B to A. The box follows the list, and the next keystroke renames A, not B.
    QTest::keyClick(d.List1, Qt::Key_Up);
    QCOMPARE(d.Text1->text(), QStringLiteral("A"));
    QTest::keyClicks(d.Text1, "a");
    QCOMPARE(d.noms(), (QStringList{"Aa", "B"}));
    // Backspace takes the name back to "A".
    QTest::keyClick(d.Text1, Qt::Key_Backspace);
    d.cbDependant->click();
    QVERIFY(d.dependantcol->isEnabled());
    // The dependent-column box is ticked but nothing is chosen in it yet, which gives msg54.
    d.btAjouter->click();                 // dependent column without a name
    // Index 1 of the dependent-column box is B.
    d.dependantcol->setCurrentIndex(1);
    // Moving A below B and back keeps B as the dependent column.
    d.List1->setCurrentRow(0);
    d.btDown->click();
    QCOMPARE(d.noms(), (QStringList{"B", "A"}));
    // The dependent choice follows B's name, not its old row. The moved name stays current at its
    // new row.
    QCOMPARE(d.dependantcol->currentText(), QStringLiteral("B"));
    QCOMPARE(d.List1->currentRow(), 1);
    d.btUp->click();
    QCOMPARE(d.dependantcol->currentIndex(), 1);
    QVERIFY(d.isVisible());

    d.btAjouter->click();
    // Each of the four Creer clicks left one message. The last one, msg55, comes with the
    // successful creation.
    QCOMPARE(sq.texts("message"), (QStringList{Msg(53), Msg(57), Msg(54), Msg(55)}));
    QVERIFY(!d.isVisible());
    Form1 *f = d.fenetreCreee();
    QVERIFY(f);
    KvlClass *kvl = f->mykvl;
    // A "Prêté" column is appended after the typed names.
    QCOMPARE(headers(*kvl->MyLV()), (QStringList{"A", "B", "Prêté"}));
    QCOMPARE(kvl->MyLV()->column(2).Width, 1200.0f);
    // Columns are 1-based here: B's column is 2, and the appended "Prêté" column is 3.
    QCOMPARE(kvl->dependantcol(), 2);
    QCOMPARE(kvl->IndexColPrete(), 3);
    // The new category is modified and has no real path until it is first saved.
    QVERIFY(kvl->IlFautSauver());
    QVERIFY(kvl->CheminReel().isEmpty());
    QVERIFY(kvl->MyLV()->GridLines);
    QVERIFY(QDir(kvl->TmpFolder()).exists());
    QCOMPARE(f->Legende(), Msg(79));
    // The new window's tag is recorded among the keys the frame has in use.
    QVERIFY(frame->keysInUse().contains(f->Tag()));
    QVERIFY(!f->fOuvrir->isVisible());
}

void TestShapeDialogs::newCategoryLentNameAndCancel()
{
    // A name reading "Prêté" is refused at Creer and stays an ordinary name until then: it can
    // be typed on, renamed and deleted. Cancel makes nothing.
    ScriptedQuestions sq;
    // Window count before, to show that neither the refused Creer nor the cancel adds a window.
    const int windows = frame->categoryWindows().size();
    frmAddCategorie2 d(frame.get());
    d.show();
    // taper is used because of the accented letters.
    taper(d.Text1, QStringLiteral("Prêté"));
    d.btAjouter->click();
    // A name reading "Prêté" is refused with msg562, and no window is made.
    QCOMPARE(sq.texts("message"), QStringList{Msg(562)});
    QCOMPARE(frame->categoryWindows().size(), windows);
    taper(d.Text1, QStringLiteral("s"));
    QCOMPARE(d.noms(), QStringList{"Prêtés"});
    // The dependent-column box follows the rename.
    QCOMPARE(d.dependantcol->itemText(0), QStringLiteral("Prêtés"));
    // The answer 6 (Oui) confirms the deletion.
    sq.messageAnswers << 6;   // Oui to deleting it
    d.btSupprCol->click();
    QCOMPARE(d.List1->count(), 0);
    d.Annuler->click();
    QCOMPARE(frame->categoryWindows().size(), windows);
    QVERIFY(!d.fenetreCreee());
}

void TestShapeDialogs::newCategoryDeleteSelection_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("afterTyping");
    // The name before the removed one is chosen; removing the first chooses nothing, so typing
    // renames no other name: the typed text becomes a new name, chosen, and stays in the box.
    QTest::newRow("first") << 0 << -1 << QStringList{"B", "C", "x"};
    QTest::newRow("middle") << 1 << 0 << QStringList{"Ax", "C"};
    QTest::newRow("last") << 2 << 1 << QStringList{"A", "Bx"};
}

void TestShapeDialogs::newCategoryDeleteSelection()
{
    QFETCH(int, removed);
    QFETCH(int, selected);
    QFETCH(QStringList, afterTyping);
    ScriptedQuestions sq;
    frmAddCategorie2 d(frame.get());
    d.show();
    // The first name is typed into the dialog's initial empty name, so A, B and C sit at rows 0, 1
    // and 2.
    QTest::keyClicks(d.Text1, "A");
    for (const char *name : {"B", "C"}) {
        d.btAddCol->click();
        QTest::keyClicks(d.Text1, name);
    }
    d.List1->setCurrentRow(removed);
    sq.messageAnswers << 6;
    d.btSupprCol->click();
    // After deleting the middle row the current row is 0 (A), after the last it is 1 (B), and
    // after the first it is -1.
    QCOMPARE(d.List1->currentRow(), selected);
    QCOMPARE(d.List1->selectedItems().size(), selected < 0 ? 0 : 1);
    // The box shows the chosen name, or is empty when nothing is chosen.
    QCOMPARE(d.Text1->text(), selected < 0 ? QString() : d.noms().at(selected));
    QTest::keyClicks(d.Text1, "x");
    QCOMPARE(d.noms(), afterTyping);
    QStringList dependantes;
    for (int i = 0; i < d.dependantcol->count(); ++i) dependantes << d.dependantcol->itemText(i);
    // The dependent-column box lists the same names as the name list, including the new "x".
    QCOMPARE(dependantes, afterTyping);
    QVERIFY(d.Text1->isVisible());
    // In every row the box ends up holding the current item's text, including the newly made "x".
    QCOMPARE(d.Text1->text(), d.List1->currentItem()->text());
}

// ---------------------------------------------------------------- comments

void TestShapeDialogs::commentsWindow()
{
    ScriptedQuestions sq;
    // Never stored: the box is ticked and "1" is stored at once.
    QCOMPARE(LireOption("commentAtStartup", "absent"), QStringLiteral("absent"));
    {
        frmCommentaires w;
        // The comments' face is one the system really has (Comic Neue standing in for a missing
        // Comic Sans MS), never a face the font configuration substitutes.
        const QString wanted = QFontDatabase::hasFamily("Comic Sans MS") ? "Comic Sans MS" : "Comic Neue";
        QCOMPARE(w.Text1->font().family(), wanted);
        QCOMPARE(QFontInfo(w.Text1->font()).family(), wanted);
        QVERIFY(w.Check1->isChecked());
        // Building the window alone writes "1" when nothing was stored.
        QCOMPARE(LireOption("commentAtStartup"), QStringLiteral("1"));
        // The click writes the new state at once, without waiting for the window to close.
        w.Check1->click();                // stored at once
        QCOMPARE(LireOption("commentAtStartup"), QStringLiteral("0"));
    }
    EcrireOption("commentAtStartup", "oui");
    // A stored "oui" also ticks the box.
    QVERIFY(frmCommentaires().Check1->isChecked());

    const QString path = env->newFolder() + "Korvalo.txt";
    frmCommentaires w;
    // Loading a file that does not exist gives an empty text and no message.
    w.LoadTexte(path);                    // missing file: empty text
    w.show();
    QCOMPARE(w.Text1->toPlainText(), QString());
    // SaveTexte returns false when the text is unchanged, and it creates no file.
    QVERIFY(!w.SaveTexte(path, true));    // unchanged: nothing written, no file made
    QVERIFY(!QFile::exists(path));

    w.Text1->setPlainText(QStringLiteral("Œuvres\nà 5 €"));
    QVERIFY(w.SaveTexte(path, true));
    // Saving writes the text in a single-byte encoding, turning "\n" into "\r\n". The load below
    // reads it back to the same text and counts as unchanged.
    QCOMPARE(TestFiles::readAll(path), QByteArray("\x8Cuvres\r\n\xE0 5 \x80"));
    w.LoadTexte(path);
    QCOMPARE(w.Text1->toPlainText(), QStringLiteral("Œuvres\nà 5 €"));
    QVERIFY(!w.modifie());
    w.Text1->clear();
    QVERIFY(w.SaveTexte(path, true));
    // An empty text still writes one line end.
    QCOMPARE(TestFiles::readAll(path), QByteArray("\r\n"));
    w.Text1->setPlainText(QStringLiteral("x"));
    // With false as the second argument an existing file is kept, msg3 is shown and the call
    // returns false.
    QVERIFY(!w.SaveTexte(path, false));   // an existing file is not replaced
    QCOMPARE(sq.texts("message"), QStringList{Msg(3)});
    QCOMPARE(TestFiles::readAll(path), QByteArray("\r\n"));
}

void TestShapeDialogs::commentsMenu()
{
    auto c = make({"A"}, {});
    c->kvl.setTmpFolder(env->newFolder());
    // The comments file lives in the category's temporary folder. It is seeded with a line end to
    // show how it reads back.
    const QString path = c->kvl.TmpFolder() + "Korvalo.txt";
    QVERIFY(TestFiles::writeAll(path, "\r\n"));
    QString caption, shown;
    onNextModal([&](QWidget *w) {
        auto *win = qobject_cast<frmCommentaires *>(w);
        caption = win->windowTitle();
        shown = win->Text1->toPlainText();
        win->Text1->setPlainText(QStringLiteral("Notes"));
        win->btFermer->click();
    });
    ModifierCommentaires(&c->kvl);
    // The caption puts the category's file name in parentheses; here it is empty.
    QCOMPARE(caption, QStringLiteral("Commentaires ()"));
    // The stored "\r\n" is shown as "\n".
    QCOMPARE(shown, QStringLiteral("\n"));
    // A changed text is written when the window closes, and the category becomes modified.
    QCOMPARE(TestFiles::readAll(path), QByteArray("Notes"));
    QVERIFY(c->kvl.IlFautSauver());

    c->kvl.setIlFautSauver(false);
    // Closing without a change writes nothing and leaves the category unmodified.
    clickOnNextModal("btFermer");
    ModifierCommentaires(&c->kvl);
    QVERIFY(!c->kvl.IlFautSauver());
    QCOMPARE(TestFiles::readAll(path), QByteArray("Notes"));
}

// ---------------------------------------------------------------- column editor

void TestShapeDialogs::columnEditor()
{
    ScriptedQuestions sq;
    auto c = make({"Titre", "Genre", "Prêté"}, {"t1|g1|p1", "t2|g2"});
    // The dependent column is 2 (Genre). The test tracks it through every deletion and move below.
    c->kvl.setDependantcol(2);
    frmEditerColonnes d(&c->kvl);
    d.show();
    QCOMPARE(itemTexts(d.lstColonne3), (QStringList{"Titre", "Genre", "Prêté"}));
    QCOMPARE(d.lstColonne4->currentText(), QStringLiteral("Genre"));
    // The lent column is found by its "Prêté" name, here at column 3.
    QCOMPARE(c->kvl.IndexColPrete(), 3);

    // "GENRE" clashes with Genre whatever the case, so nothing is added and msg5 is shown.
    d.newColonne->setText(QStringLiteral("GENRE"));
    d.btAjouter->click();                                  // msg5
    d.newColonne->setText(QStringLiteral("Note"));
    d.btAjouter->click();
    QCOMPARE(headers(c->list), (QStringList{"Titre", "Genre", "Prêté", "Note"}));
    QVERIFY(d.newColonne->text().isEmpty());
    // The delete list already offers the added column.
    QCOMPARE(d.lstColonne1->count(), 4);

    d.lstColonne1->setEditText(QStringLiteral("Inconnue"));
    d.btSupprimer->click();                                // msg6
    d.lstColonne1->setEditText(QStringLiteral("Prêté"));
    d.btSupprimer->click();                                // msg7
    // The typed "titre" names the Titre column despite the case. msg8 asks first, and the answer 6
    // confirms.
    d.lstColonne1->setEditText(QStringLiteral("titre"));   // typed: the column of that name
    sq.messageAnswers << 6;
    d.btSupprimer->click();                                // msg8, Yes
    QCOMPARE(headers(c->list), (QStringList{"Genre", "Prêté", "Note"}));
    // Every row loses its first field. The second row had no lent field, so both of its remaining
    // fields are empty.
    QCOMPARE(rows(c->list), (QStringList{"g1|p1|", "g2||"}));
    // Deleting column 1 shifts the dependent column from 2 to 1 and the lent column from 3 to 2.
    QCOMPARE(c->kvl.dependantcol(), 1);
    QCOMPARE(c->kvl.IndexColPrete(), 2);
    QVERIFY(!d.PB->isVisible());

    // Index 1 of the rename list is "Prêté", which cannot be renamed: msg9 is shown.
    d.lstColonne2->setCurrentIndex(1);
    d.newName->setText(QStringLiteral("X"));
    d.ChangerNom->click();                                 // msg9
    d.lstColonne2->setCurrentIndex(0);
    d.newName->setText(QStringLiteral("Style"));
    d.ChangerNom->click();
    QCOMPARE(headers(c->list), (QStringList{"Style", "Prêté", "Note"}));
    QVERIFY(d.newName->text().isEmpty());

    d.lstColonne3->setCurrentRow(0);
    // Up on the first column does nothing. Down then moves Style after Prêté, and the current row
    // follows it to 1.
    d.btMonter->click();                                   // first column left: nothing
    d.btDescendre->click();
    QCOMPARE(headers(c->list), (QStringList{"Prêté", "Style", "Note"}));
    QCOMPARE(d.lstColonne3->currentRow(), 1);
    // The dependent column follows Style to column 2, and the lent column is now 1.
    QCOMPARE(c->kvl.dependantcol(), 2);
    QCOMPARE(c->kvl.IndexColPrete(), 1);
    QCOMPARE(d.lstColonne4->currentText(), QStringLiteral("Style"));

    d.lstColonne4->setEditText(QStringLiteral("Personne"));
    // A typed name matching no column gives msg10 and leaves the dependent column unchanged.
    d.Command1->click();                                   // typed name of no column: msg10
    QCOMPARE(c->kvl.dependantcol(), 2);
    // Choosing the box's first item clears the dependent column to 0, with msg12.
    d.lstColonne4->setCurrentIndex(0);
    d.Command1->click();                                   // msg12
    QCOMPARE(c->kvl.dependantcol(), 0);

    QCOMPARE(sq.texts("message"), (QStringList{Msg(5), Msg(6), Msg(7), Msg(8), Msg(9), Msg(10), Msg(12)}));
    // The fourth question, msg8 about deleting a column, is the one with flags 4 (Yes or No).
    QCOMPARE(sq.asked[3].flags, 4);
    // Command4 closes the editor.
    d.Command4->click();
    QVERIFY(!d.isVisible());
}

void TestShapeDialogs::columnEditorDefaultButton_data()
{
    // Each row names a control and the button that must become default when that control takes the
    // focus. Both are found by objectName.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << "newColonne" << "btAjouter";
    QTest::newRow("delete") << "lstColonne1" << "btSupprimer";
    QTest::newRow("rename list") << "lstColonne2" << "ChangerNom";
    QTest::newRow("new name") << "newName" << "ChangerNom";
    QTest::newRow("move") << "lstColonne3" << "Command4";
    QTest::newRow("dependent") << "lstColonne4" << "Command1";
}

void TestShapeDialogs::columnEditorDefaultButton()
{
    QFETCH(QString, control);
    QFETCH(QString, button);
    auto c = make({"A"}, {});
    frmEditerColonnes d(&c->kvl);
    QFocusEvent focus(QEvent::FocusIn);
    // The dialog is never shown; a FocusIn event alone moves the default.
    QApplication::sendEvent(d.findChild<QWidget *>(control), &focus);
    QVERIFY(d.findChild<QPushButton *>(button)->isDefault());
}

// ---------------------------------------------------------------- pre-recorded texts

void TestShapeDialogs::preRecordedEditing()
{
    // The same script runs twice, closing with OK and then with Cancel. Only OK may keep the
    // changes or mark the category modified.
    for (bool ok : {true, false}) {
        ScriptedQuestions sq;
        auto c = make({"Genre", "Note"}, {});
        // Column 1's texts are stored joined by "|" and shown one per row.
        c->list.setColumnTag(1, QStringLiteral("Rock|Jazz|Pop"));
        QStringList firstRows, emptyRows;
        bool emptyEnabled = true;
        onNextModal([&](QWidget *w) {
            auto *d = qobject_cast<frmPreEnregistre *>(w);
            firstRows = itemTexts(d->List1);
            // Tab 1 (Note) has no texts: the list shows a placeholder row and is disabled.
            d->TabStrip1->setCurrentIndex(1);
            emptyRows = itemTexts(d->List1);
            emptyEnabled = d->List1->isEnabled();
            // Two input answers: the empty first one adds nothing, and the second adds "Bien" to
            // the Note tab.
            sq.inputAnswers << "" << "Bien";
            d->btAdd->trigger();                 // empty answer: nothing
            d->btAdd->trigger();
            d->TabStrip1->setCurrentIndex(0);
            // Back on the Genre tab, Remove with nothing chosen gives msg70.
            d->btRemove->trigger();              // nothing chosen: msg70
            d->List1->item(0)->setSelected(true);
            d->List1->item(2)->setSelected(true);
            // 7 answers No to the first removal, which keeps Rock and Pop. 6 answers Yes to the
            // second, which removes them.
            sq.messageAnswers << 7 << 6;
            d->btRemove->trigger();              // No
            d->btRemove->trigger();              // Yes
            (ok ? d->btOK : d->btAnnuler)->click();
        });
        EditerPreenregistres(&c->kvl);
        QCOMPARE(firstRows, (QStringList{"Rock", "Jazz", "Pop"}));
        QCOMPARE(emptyRows, QStringList{"...Aucune Info..."});
        QVERIFY(!emptyEnabled);
        QCOMPARE(sq.texts("input"), (QStringList(2, "Texte à ajouter à la preselection")));
        // The question is msg69 followed by each chosen text in quotes with ", " after it, the
        // last one included.
        const QString question = Msg(69) + "\r\n\"Rock\", \"Pop\", ";
        QCOMPARE(sq.texts("message"), (QStringList{Msg(70), question, question}));
        QCOMPARE(sq.asked.last().flags, 4);   // Yes or No
        // OK keeps Jazz alone and Note's "Bien". Cancel leaves the original tags, with Note still
        // empty.
        const QStringList expected = ok ? QStringList{"Jazz", "Bien"} : QStringList{"Rock|Jazz|Pop", ""};
        QCOMPARE(tags(c->list), expected);
        QCOMPARE(c->kvl.IlFautSauver(), ok);
    }
    // OK marks the category modified even when nothing changed.
    auto c = make({"A"}, {});
    // OK is pressed without any edit.
    clickOnNextModal("btOK");
    EditerPreenregistres(&c->kvl);
    QVERIFY(c->kvl.IlFautSauver());
}

void TestShapeDialogs::preRecordedCopy()
{
    ScriptedQuestions sq;
    QClipboard *clipboard = QGuiApplication::clipboard();
    frmPreEnregistre d;
    // Three tabs: one with texts, one empty, and one whose name holds "&".
    d.ajouterOnglet("Genre", "Rock|Jazz");
    d.ajouterOnglet("Note", "");
    d.ajouterOnglet("A&B", "x");
    d.show();
    QStringList chooserRows;
    QList<bool> chooserSelection;
    QString chooserTexts;
    onNextModal([&](QWidget *w) {
        auto *chooser = qobject_cast<frmExport *>(w);
        chooserRows = itemTexts(chooser->List1);
        // The chooser offers every tab, each one chosen at first.
        chooserSelection = chooser->lignesChoisies();
        chooserTexts = chooser->windowTitle() + '/' + chooser->Label1->text() + '/' + chooser->btExporter->text();
        QVERIFY(chooser->Check1->isHidden() && chooser->Check2->isHidden() && chooser->Check3->isHidden());
        // Unchoosing A&B leaves Genre and Note to copy.
        chooser->List1->item(2)->setSelected(false);
        chooser->btExporter->click();
    });
    d.btCopy->click();
    QCOMPARE(chooserRows, (QStringList{"Genre", "Note", "A&B"}));
    QCOMPARE(chooserSelection, (QList<bool>{true, true, true}));
    QCOMPARE(chooserTexts, Msg(102) + '/' + Msg(103) + '/' + Msg(86));
    // A header line, then one line per chosen tab of name, tab and texts, each ending in "\r\n".
    // The empty Note tab is still copied.
    QCOMPARE(clipboard->text(), QStringLiteral("[Korvalo-TxtPRE]\r\nGenre\tRock|Jazz\r\nNote\t\r\n"));

    // A cancelled choice leaves the clipboard as it was.
    clipboard->setText(QStringLiteral("garde"));
    // Cancelling the chooser leaves the clipboard untouched.
    clickOnNextModal("Annuler");
    d.btCopy->click();
    QCOMPARE(clipboard->text(), QStringLiteral("garde"));

    frmPreEnregistre empty;
    empty.ajouterOnglet("A", "");
    // With no tab holding any text, msg97 is shown and the clipboard is left alone.
    empty.btCopy->click();
    QCOMPARE(sq.texts("message"), QStringList{Msg(97)});
    QCOMPARE(clipboard->text(), QStringLiteral("garde"));
}

void TestShapeDialogs::preRecordedPaste()
{
    {
        // With no mapping routine installed, paste is disabled from the start.
        Routines().DialogueCorrespondance = nullptr;
        frmPreEnregistre none;
        QVERIFY(!none.btPaste->isEnabled());
    }
    QStringList offeredDeparts, offeredArrivees, offeredCaption;
    std::optional<QStringList> answer;
    // Records the offered source and target rows and each caption. It returns the scripted answer,
    // and nullopt acts as a cancel.
    Routines().DialogueCorrespondance = [&](const QList<LigneMappage> &rows, const QString &caption) {
        offeredDeparts.clear();
        offeredArrivees.clear();
        for (const LigneMappage &r : rows) {
            offeredDeparts << r.depart;
            offeredArrivees << r.arrivee;
        }
        offeredCaption << caption;
        return answer;
    };
    frmPreEnregistre d;
    d.ajouterOnglet("Style", "Blues");
    d.ajouterOnglet("Note", "");
    d.ajouterOnglet("Année", "");
    d.show();
    QVERIFY(d.btPaste->isEnabled());
    // Copied entries are not pre-recorded texts: no mapping is offered.
    QGuiApplication::clipboard()->setText(QStringLiteral("[Korvalo]\r\nA\t/tmp/\r\n"));
    d.btPaste->click();
    QVERIFY(offeredCaption.isEmpty());

    // The last line lacks its line end and still counts; the user sends Genre to the third tab.
    QGuiApplication::clipboard()->setText(QStringLiteral("[Korvalo-TxtPRE]\r\nGenre\tRock|Jazz\r\nVide\t"));
    // A cancelled mapping changes no tab.
    answer = std::nullopt;
    d.btPaste->click();                   // cancelled
    QCOMPARE(d.tags(), (QStringList{"Blues", "", ""}));
    // One answer per target tab, in tab order: Style takes Vide's empty texts, Note takes nothing,
    // and Année takes Genre's texts.
    answer = QStringList{"(2)Vide", "<vide>", "(1)Genre"};
    d.btPaste->click();
    QCOMPARE(offeredDeparts, (QStringList{"(1)Genre", "(2)Vide", "<vide>"}));
    QCOMPARE(offeredArrivees, (QStringList{"(1)Style", "(2)Note", "(3)Année"}));
    QCOMPARE(offeredCaption, (QStringList{Msg(78), Msg(78)}));
    // Pasted texts are joined to a tab's existing texts with "|". Style had "Blues" and received
    // an empty text, giving "Blues|". Année was empty and takes "Rock|Jazz" with no "|" in front.
    QCOMPARE(d.tags(), (QStringList{"Blues|", "", "Rock|Jazz"}));
    // The list shows the current tab, Style, one row per text, including the empty one.
    QCOMPARE(itemTexts(d.List1), (QStringList{"Blues", ""}));
    Routines().DialogueCorrespondance = nullptr;
}

void TestShapeDialogs::preRecordedPasteThroughMappingDialog()
{
    // The real mapping dialog replaces DialogueCorrespondance until it is cleared at the end.
    InstallerFormeCategorie();   // the real column-mapping dialog
    frmPreEnregistre d;
    d.ajouterOnglet("Style", "");
    d.ajouterOnglet("Note", "");
    d.show();
    QVERIFY(d.btPaste->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("[Korvalo-TxtPRE]\r\nGenre\tRock|Jazz\r\nAvis\tBon\r\n"));
    QString caption;
    QStringList rows;
    onNextModal([&](QWidget *w) {
        auto *map = qobject_cast<frmDragAndDrop *>(w);
        QVERIFY(map);
        caption = map->windowTitle();
        rows = map->Departs();
        // The user sends the first copied column to the second tab.
        map->ListView1->setCurrentItem(map->ListView1->topLevelItem(0));
        // "down" moves the current source row, Genre, below Avis, so Avis maps to the first tab
        // and Genre to the second.
        map->Toolbar1_ButtonClick(QStringLiteral("down"));
        map->btOK->click();
    });
    d.btPaste->click();
    QCOMPARE(caption, Msg(78));
    QCOMPARE(rows, (QStringList{"(1)Genre", "(2)Avis"}));
    // Both tabs were empty, so each receives exactly the copied texts.
    QCOMPARE(d.tags(), (QStringList{"Bon", "Rock|Jazz"}));
    Routines().DialogueCorrespondance = nullptr;
}

// ---------------------------------------------------------------- column chooser

void TestShapeDialogs::columnChooser()
{
    ScriptedQuestions sq;
    frmExport d;
    // OK is false until the export button accepts the choice.
    QVERIFY(!d.OK);
    QVERIFY(d.Check2->isChecked() && d.Check3->isChecked() && !d.Check1->isChecked());
    d.ajouterLigne("A", false);
    d.ajouterLigne("B", false);
    d.show();
    // With no row chosen, export shows msg34 and the dialog stays open.
    d.btExporter->click();
    QCOMPARE(sq.texts("message"), QStringList{Msg(34)});
    QVERIFY(d.isVisible() && !d.OK);
    // A click toggles one row without touching the others.
    QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, d.List1->visualItemRect(d.List1->item(1)).center());
    QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, d.List1->visualItemRect(d.List1->item(0)).center());
    QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, d.List1->visualItemRect(d.List1->item(0)).center());
    QCOMPARE(d.lignesChoisies(), (QList<bool>{false, true}));
    d.btExporter->click();
    // With a row chosen, export sets OK and hides the dialog.
    QVERIFY(d.OK && !d.isVisible());

    frmExport cancelled;
    cancelled.ajouterLigne("A", true);
    cancelled.show();
    cancelled.Annuler->click();
    QVERIFY(!cancelled.OK && !cancelled.isVisible());
    // Cancel sets no OK and leaves the rows as they were.
    QCOMPARE(cancelled.lignesChoisies(), QList<bool>{true});
}

void TestShapeDialogs::selectionMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<bool>>("expected");   // from rows selected {true, false, true}
    // Item names are the menu actions' objectNames, used as they stand. The empty name dismisses
    // the menu without choosing.
    QTest::newRow("all") << "mSeclectAll" << QList<bool>{true, true, true};
    QTest::newRow("none") << "mSelectRien" << QList<bool>{false, false, false};
    QTest::newRow("invert") << "mSelectInvert" << QList<bool>{false, true, false};
    QTest::newRow("dismissed") << "" << QList<bool>{true, false, true};
}

void TestShapeDialogs::selectionMenu()
{
    QFETCH(QString, item);
    QFETCH(QList<bool>, expected);
    // The menu's ChoixSelection value must be 0 before any choice, on every row.
    QCOMPARE(PopupMenus().ChoixSelection, qint16(0));
    frmExport d;
    d.ajouterLigne("A", true);
    d.ajouterLigne("B", false);
    d.ajouterLigne("C", true);
    d.show();
    // The dialog must be on screen for the right click to reach the list and open the menu.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The pick is armed before the click because the menu's own loop blocks until it closes.
    choisirDansMenu(item);
    // The right button never toggles the row under the pointer.
    QTest::mouseClick(d.List1->viewport(), Qt::RightButton, {}, d.List1->visualItemRect(d.List1->item(1)).center());
    QCOMPARE(d.lignesChoisies(), expected);
}

QTEST_MAIN(TestShapeDialogs)
#include "tst_shapedialogs.moc"
