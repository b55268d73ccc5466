// The entry commands that run the real entry editor, offscreen: editing the selected entry,
// editing several at once, adding an entry; and the commands as the program installs them
// (deleting asks the real picture question).
#include "EntryCommands.h"
#include "EntryFixtures.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "Options.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmEditEntree.h"
#include "frmSuppr.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using EntryFixtures::make;
using EntryFixtures::rows;
using EntryFixtures::texts;

namespace {

// Types a value into a row of the editor as the user does: picks the row, replaces the field.
void typeInRow(frmEditEntree *ed, int row, const QString &text)
{
    ed->LV->setCurrentItem(ed->LV->topLevelItem(row));
    ed->Combo1->lineEdit()->selectAll();
    if (text.isEmpty()) QTest::keyClick(ed->Combo1, Qt::Key_Backspace);
    else QTest::keyClicks(ed->Combo1, text);
}

QList<int> selection(const KvlListModel &lv)
{
    QList<int> out;
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.isSelected(i)) out << i;
    return out;
}

QStringList editorRows(const frmEditEntree *ed)
{
    QStringList out;
    for (int r = 0; r < ed->LV->topLevelItemCount(); ++r)
        out << ed->LV->topLevelItem(r)->text(0) + u'=' + ed->LV->topLevelItem(r)->text(1);
    return out;
}

} // namespace

class TestEntryCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }
    void cleanup() { Routines().SupprimerImage = nullptr; }

    void editOne_data();
    void editOne();
    void editOneWithoutNavigation();
    void editSeveral_data();
    void editSeveral();
    void editSeveralCancelled();
    void addEntry_data();
    void addEntry();
    void installedCommands();

private:
    std::unique_ptr<TestEnv> env;
};

// Entry 2 is selected while entry 3 has the focus: the selected entry is the one edited.
void TestEntryCommands::editOne_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selectedAfter");
    const QStringList untouched{"a|1", "b|2", "c|3"};
    QTest::newRow("confirmed") << "confirm" << false << true << true << QStringList{"a|1", "B|2", "c|3"} << 2;
    QTest::newRow("cancelled keeps an earlier change") << "cancel" << true << false << true << untouched << 2;
    QTest::newRow("cancelled, nothing to save") << "cancel" << false << false << false << untouched << 2;
    QTest::newRow("next, then cancelled") << "next" << false << true << true << untouched << 3;
}

void TestEntryCommands::editOne()
{
    QFETCH(QString, how);
    QFETCH(bool, modifiedBefore);
    QFETCH(bool, result);
    QFETCH(bool, modifiedAfter);
    QFETCH(QStringList, entries);
    QFETCH(int, selectedAfter);
    ScriptedQuestions sq;
    auto c = make({"Name", "N"}, {"a|1", "b|2", "c|3"});
    c->list.setSelected(2, true);
    c->list.setCurrent(3);
    c->kvl.setIlFautSauver(modifiedBefore);
    QStringList seen;
    onNextModal([&](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        seen << ed->windowTitle() << ed->btAjouter->text() << editorRows(ed);
        QVERIFY(ed->btSuivant->isVisible());
        if (how == u"confirm") {
            typeInRow(ed, 0, QStringLiteral("B"));
            ed->btAjouter->click();
        } else if (how == u"next") {
            ed->btSuivant->click();
            ed->Annuler->click();
        } else {
            typeInRow(ed, 0, QStringLiteral("lost"));
            ed->Annuler->click();
        }
    });
    QCOMPARE(EditerEntrees(&c->kvl, true, true), result);
    QCOMPARE(seen, (QStringList{"Editer une entrée", "Mettre à jour", "Name=b", "N=2"}));
    QCOMPARE(rows(c->list), entries);
    QCOMPARE(c->kvl.IlFautSauver(), modifiedAfter);
    QCOMPARE(selection(c->list), QList<int>{selectedAfter});
    QCOMPARE(c->list.current(), selectedAfter);
    QVERIFY(sq.asked.isEmpty());
}

// Several selected without `several`: one entry, the focused selected one; no previous/next; and
// nothing selected opens nothing.
void TestEntryCommands::editOneWithoutNavigation()
{
    ScriptedQuestions sq;
    auto c = make({"Name"}, {"a", "b", "c"});
    QVERIFY(!EditerEntrees(&c->kvl, true, true));   // no editor: a modal would fail the driver below
    c->list.setSelected(1, true);
    c->list.setSelected(3, true);
    c->list.setCurrent(3);
    bool navigation = true;
    onNextModal([&](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        navigation = !ed->btPrecedent->isHidden() || !ed->btSuivant->isHidden();
        typeInRow(ed, 0, QStringLiteral("C"));
        ed->btAjouter->click();
    });
    QVERIFY(EditerEntrees(&c->kvl, false, false));
    QVERIFY(!navigation);
    QCOMPARE(texts(c->list), (QStringList{"a", "b", "C"}));
    QCOMPARE(selection(c->list), QList<int>{3});
    QVERIFY(sq.asked.isEmpty());
}

// Entries 1, 2 and 4 selected; a value typed in the second column only, a pre-recorded text
// added to it.
void TestEntryCommands::editSeveral_data()
{
    QTest::addColumn<QString>("warn");           // MessageEditMulti
    QTest::addColumn<QList<int>>("answers");     // to msg99
    QTest::addColumn<bool>("editorShown");
    QTest::addColumn<QStringList>("entries");
    const QStringList before{"a|1|x", "b|2|y", "c|3|z", "d|4|w"};
    const QStringList after{"a|new|x", "b|new|y", "c|3|z", "d|new|w"};
    QTest::newRow("warned, Yes") << "1" << QList<int>{6} << true << after;
    QTest::newRow("warned, No") << "1" << QList<int>{7} << false << before;
    QTest::newRow("warned, Cancel") << "1" << QList<int>{2} << false << before;
    QTest::newRow("not warned") << "0" << QList<int>{} << true << after;
}

void TestEntryCommands::editSeveral()
{
    QFETCH(QString, warn);
    QFETCH(QList<int>, answers);
    QFETCH(bool, editorShown);
    QFETCH(QStringList, entries);
    ScriptedQuestions sq;
    sq.messageAnswers.append(answers);
    EcrireOption(QStringLiteral("MessageEditMulti"), warn);
    const QString dir = env->newFolder(QStringLiteral("multi-%1").arg(warn + QString::number(answers.value(0))));
    QVERIFY(TestFiles::writeAll(dir + QStringLiteral("p.jpg"), "x"));
    auto c = make({"Name", "N", "Other"}, {"a|1|x", "b|2|y", "c|3|z", "d|4|w"});
    c->kvl.setTmpFolder(dir);
    c->list.setTag(2, QStringLiteral("old.jpg"));
    for (int p : {1, 2, 4}) c->list.setSelected(p, true);
    QStringList seen;
    if (editorShown) {
        onNextModal([&](QWidget *w) {
            auto *ed = qobject_cast<frmEditEntree *>(w);
            seen << ed->windowTitle() << ed->btAjouter->text() << editorRows(ed);
            QVERIFY(ed->btPrecedent->isHidden() && ed->btSuivant->isHidden());
            typeInRow(ed, 1, QStringLiteral("new"));
            ed->btplus->click();
            ed->Entree.NomImage = QStringLiteral("p.jpg");   // what the picture chooser would hand back
            ed->btAjouter->click();
        });
    }
    QCOMPARE(EditerEntrees(&c->kvl, true, true), editorShown);
    QCOMPARE(sq.texts(QStringLiteral("message")),
             warn == u"1" ? QStringList{"Attention, les modifications affecteront toutes les entrées sélectionnées !"}
                          : QStringList{});
    if (warn == u"1") QCOMPARE(sq.asked[0].flags, 4);   // Yes or No: cancelling would be No
    QCOMPARE(rows(c->list), entries);
    QCOMPARE(c->kvl.IlFautSauver(), editorShown);
    QCOMPARE(selection(c->list), (QList<int>{1, 2, 4}));
    if (!editorShown) return;
    QCOMPARE(seen, (QStringList{"Editer de MULTIPLES entrées", "Mettre à jour", "Name=", "N=", "Other="}));
    QCOMPARE(c->list.column(2).Tag, QStringLiteral("new"));
    for (int p : {1, 2, 4}) QCOMPARE(c->list.smallIconKey(p), QStringLiteral("ico"));
    QCOMPARE(c->list.tag(3), QString());
}

// A cancelled edit of several entries changes nothing, leaves only the focused entry selected
// and keeps an earlier unsaved change.
void TestEntryCommands::editSeveralCancelled()
{
    ScriptedQuestions sq;
    EcrireOption(QStringLiteral("MessageEditMulti"), QStringLiteral("0"));
    auto c = make({"Name"}, {"a", "b", "c"});
    c->list.setSelected(1, true);
    c->list.setSelected(2, true);
    c->list.setCurrent(2);
    c->kvl.setIlFautSauver(true);
    onNextModal([&](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        typeInRow(ed, 0, QStringLiteral("lost"));
        QTest::keyClick(ed, Qt::Key_Escape);
    });
    QVERIFY(!EditerEntrees(&c->kvl, true, true));
    QCOMPARE(texts(c->list), (QStringList{"a", "b", "c"}));
    QCOMPARE(selection(c->list), QList<int>{2});
    QVERIFY(c->kvl.IlFautSauver());
}

// A sorted list whose keys are out of order; the first confirmation comes with every value empty
// (msg65, the editor again as it was left), then a value is typed or the editor is cancelled.
void TestEntryCommands::addEntry_data()
{
    QTest::addColumn<bool>("fill");
    QTest::newRow("filled after msg65") << true;
    QTest::newRow("cancelled after msg65") << false;
}

void TestEntryCommands::addEntry()
{
    QFETCH(bool, fill);
    ScriptedQuestions sq;
    const QString dir = env->newFolder(QStringLiteral("add-%1").arg(fill));
    auto c = make({"Name", "N"}, {"b|1", "c|2", "a|3"});
    c->kvl.setTmpFolder(dir);
    c->list.setColumnTag(2, QStringLiteral("x|y"));
    c->list.setSorted(true);   // a, b, c: keys k3, k1, k2
    c->list.setSelected(2, true);
    QStringList seen;
    onNextModal([&](QWidget *w) {
        auto *ed = qobject_cast<frmEditEntree *>(w);
        seen << ed->windowTitle() << ed->btAjouter->text() << editorRows(ed);
        QVERIFY(ed->btPrecedent->isHidden() && ed->btSuivant->isHidden());
        typeInRow(ed, 1, QStringLiteral("9"));
        ed->btmoins->click();   // nothing chosen, "9" is not a text: nothing removed
        typeInRow(ed, 1, QString());
        onNextModal([&, ed](QWidget *again) {
            auto *e2 = qobject_cast<frmEditEntree *>(again);
            QCOMPARE(e2, ed);
            seen << editorRows(e2);
            if (!fill) {
                e2->Annuler->click();
                return;
            }
            typeInRow(e2, 1, QStringLiteral("9"));
            e2->btAjouter->click();
        });
        ed->btAjouter->click();
    });
    QCOMPARE(AjouterEntree(&c->kvl), fill);
    QCOMPARE(sq.texts(QStringLiteral("message")),
             QStringList{"Tous les champs sont vides. Veuillez rentrer au moins une information"});
    QCOMPARE(seen, (QStringList{"Ajouter une entrée", "Ajouter", "Name=", "N=", "Name=", "N="}));
    if (!fill) {
        QCOMPARE(rows(c->list), (QStringList{"a|3", "b|1", "c|2"}));
        QVERIFY(c->list.Sorted);
        QVERIFY(!c->kvl.IlFautSauver());
        return;
    }
    QCOMPARE(rows(c->list), (QStringList{"a|3", "b|1", "c|2", "|9"}));
    QStringList keys;
    for (int i = 1; i <= c->list.count(); ++i) keys << c->list.key(i);
    QCOMPARE(keys, (QStringList{"k1", "k2", "k3", "k4"}));
    QVERIFY(!c->list.Sorted);
    QCOMPARE(selection(c->list), QList<int>{4});
    QCOMPARE(c->list.current(), 4);
    QCOMPARE(c->list.smallIconKey(4), QStringLiteral("noico"));
    QCOMPARE(c->list.column(2).Tag, QStringLiteral("x|y"));
    QVERIFY(c->kvl.IlFautSauver());
}

// The program's install step puts the entry commands in the registry, and the delete dialog then
// asks about each picture through the real question window.
void TestEntryCommands::installedCommands()
{
    InstallerOperationsEntrees();
    const KvlRoutines &r = Routines();
    QVERIFY(r.EditerEntrees && r.AjouterEntree && r.SupprimerEntrees && r.AfficherEntree);

    const QString dir = env->newFolder(QStringLiteral("installed"));
    for (const char *f : {"a.jpg", "b.jpg"}) QVERIFY(TestFiles::writeAll(dir + QLatin1String(f), "x"));
    auto c = make({"Name"}, {"a", "b", "c"});
    c->kvl.setTmpFolder(dir);
    c->list.setTag(1, QStringLiteral("a.jpg"));
    c->list.setTag(2, QStringLiteral("b.jpg"));
    c->list.setSelected(1, true);
    c->list.setSelected(2, true);
    // "Non" for the first picture, "Oui" for the second, in the dialog's order.
    QStringList questions;
    const auto answer = [&questions](QWidget *q, const char *button) {
        questions << q->objectName();
        q->findChild<QPushButton *>(QLatin1String(button))->click();
    };
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSuppr *>(w);
        QVERIFY(d);
        onNextModal([&](QWidget *first) {
            onNextModal([&](QWidget *second) { answer(second, "btOui"); });
            answer(first, "btNon");
        });
        d->btAjouter->click();
    });
    r.SupprimerEntrees(&c->kvl);
    QCOMPARE(questions, (QStringList{"frmSupprImg", "frmSupprImg"}));
    QCOMPARE(texts(c->list), QStringList{"c"});
    QVERIFY(QFile::exists(dir + QStringLiteral("a.jpg")));
    QVERIFY(!QFile::exists(dir + QStringLiteral("b.jpg")));
    QVERIFY(c->kvl.IlFautSauver());
}

QTEST_MAIN(TestEntryCommands)
#include "tst_entrycommands.moc"
