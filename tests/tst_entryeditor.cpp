// The entry editor driven as the user drives it: loading and writing back an entry, moving
// through the category, the caller-filled form, refusals, pre-recorded texts, placeholders, keys
// and the picture box.
#include "Environment.h"
#include "KvlListModel.h"
#include "ModalDriver.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "Twips.h"
#include "frmChangeImage.h"
#include "frmEditEntree.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

class FixedClock : public Environment
{
public:
    QDateTime at;
    QDateTime now() const override { return at; }
};

QStringList items(const QComboBox *c)
{
    QStringList texts;
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    return texts;
}

} // namespace

class TstEntryEditor : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString folder;
    std::unique_ptr<KvlListModel> list;
    std::unique_ptr<frmEditEntree> ed;
    std::unique_ptr<ScriptedQuestions> q;

    // Titre / Genre (texts Rock|Jazz) / Note; e1..e3, e1 with a picture; editor on entry `index`.
    void open(int index, bool navigation = true)
    {
        list = std::make_unique<KvlListModel>();
        list->addColumn(0, QString(), QStringLiteral("Titre"));
        list->addColumn(0, QString(), QStringLiteral("Genre"));
        list->addColumn(0, QString(), QStringLiteral("Note"));
        list->setColumnTag(2, QStringLiteral("Rock|Jazz"));
        for (int i = 1; i <= 3; ++i) {
            list->addEntry(0, QStringLiteral("k%1").arg(i), QStringLiteral("e%1").arg(i), KvlIcon::NoIco);
            list->setSubItem(i, 1, QStringLiteral("g%1").arg(i));
        }
        list->setTag(1, QStringLiteral("p.jpg"));
        list->setSelected(index, true);
        ed = std::make_unique<frmEditEntree>();
        if (!navigation) {
            ed->btPrecedent->hide();
            ed->btSuivant->hide();
        }
        ed->Entree.SansNavigation = false;
        ed->Entree.Dossier = folder;
        ed->Entree.Liste = list.get();
        ed->Entree.Index = index;
        ed->Entree.Modifie = false;
        ed->Charge();
        ed->show();
        QVERIFY(QTest::qWaitForWindowActive(ed.get()));
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(ed->Combo1, Qt::Key(k), mods);
    }

    // Clicks a row of the row list as the user does (the field then takes the focus).
    void clickRow(int row)
    {
        QTreeWidgetItem *item = ed->LV->topLevelItem(row);
        const QPoint at = ed->LV->visualItemRect(item).center();
        QTest::mouseClick(ed->LV->viewport(), Qt::LeftButton, {}, at);
    }

    QString field() const { return ed->Combo1->currentText(); }
    QString shownValue(int row) const { return ed->LV->topLevelItem(row)->text(1); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        folder = env->newFolder(QStringLiteral("cat1"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(folder + QStringLiteral("p.jpg")));
        QVERIFY(img.save(folder + QStringLiteral("q.jpg")));
    }
    void init() { q = std::make_unique<ScriptedQuestions>(); }
    void cleanup()
    {
        ed.reset();
        list.reset();
        q.reset();
    }

    void loadAndWriteBack();
    void navigation();
    void hiddenButtonsDoNotMove();
    void cancelKeepsWrittenEntries();
    void callerFilledForm();
    void refusals_data();
    void refusals();
    void allEmpty();
    void placeholders();
    void prerecordedTexts();
    void ctrlDigits();
    void enterKeys();
    void deleteKeyAndRowClick();
    void pictureBox();
    void modalUse();
};

void TstEntryEditor::loadAndWriteBack()
{
    open(1);
    QCOMPARE(ed->LV->topLevelItemCount(), 3);
    QCOMPARE(ed->LV->topLevelItem(1)->text(0), QStringLiteral("Genre"));
    QCOMPARE(shownValue(1), QStringLiteral("g1"));
    QCOMPARE(field(), QStringLiteral("e1"));
    QCOMPARE(ed->Combo1->lineEdit()->cursorPosition(), 2);
    QCOMPARE(ed->Entree.NomImage, QStringLiteral("p.jpg"));
    QVERIFY(ed->Img->hasScaledContents());
    QCOMPARE(ed->Img->size(), QSize(Twips::toPixelsX(1440, ed.get()), Twips::toPixelsY(1980, ed.get())));

    QTest::keyClicks(ed->Combo1, QStringLiteral("x"));
    QCOMPARE(shownValue(0), QStringLiteral("e1x"));
    clickRow(2);
    QTest::keyClicks(ed->Combo1, QStringLiteral("5"));
    ed->btAjouter->click();
    QVERIFY(ed->Entree.OK);
    QVERIFY(ed->DejaFerme);
    QVERIFY(!ed->isVisible());
    QVERIFY(ed->Entree.Modifie);
    QCOMPARE(list->cells(1), QStringList({"e1x", "g1", "5"}));
    QCOMPARE(list->smallIconKey(1), QStringLiteral("ico"));
    QVERIFY(q->asked.isEmpty());
}

void TstEntryEditor::navigation()
{
    open(1);
    // Previous on the first entry writes it back and stays on it.
    ed->btPrecedent->click();
    QCOMPARE(ed->Entree.Index, 1);
    QVERIFY(ed->Entree.Modifie);
    // Ctrl+N from an entry with a picture to one without.
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(ed->Entree.Index, 2);
    QCOMPARE(field(), QStringLiteral("e2"));
    QCOMPARE(ed->Entree.NomImage, QString());
    QVERIFY(list->isSelected(2));
    QVERIFY(!list->isSelected(1));
    QTest::keyClicks(ed->Combo1, QStringLiteral("!"));
    key(Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(ed->Entree.Index, 1);
    QCOMPARE(list->text(2), QStringLiteral("e2!"));
    QCOMPARE(list->tag(2), QString());
    QCOMPARE(list->smallIconKey(2), QStringLiteral("noico"));
    QCOMPARE(ed->Entree.NomImage, QStringLiteral("p.jpg"));
}

void TstEntryEditor::hiddenButtonsDoNotMove()
{
    open(2, false);
    key(Qt::Key_N, Qt::ControlModifier);
    ed->btSuivant_Click();
    QCOMPARE(ed->Entree.Index, 2);
    QVERIFY(!ed->Entree.Modifie);
}

void TstEntryEditor::cancelKeepsWrittenEntries()
{
    open(1);
    QTest::keyClicks(ed->Combo1, QStringLiteral("a"));
    key(Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(ed->Combo1, QStringLiteral("b"));
    key(Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(ed->Combo1, QStringLiteral("c"));
    QTest::keyClick(ed.get(), Qt::Key_Escape);
    QVERIFY(!ed->isVisible());
    QVERIFY(!ed->Entree.OK);
    QCOMPARE(ed->Entree.Index, 3);
    QCOMPARE(list->text(1), QStringLiteral("e1a"));
    QCOMPARE(list->text(2), QStringLiteral("e2b"));
    QCOMPARE(list->text(3), QStringLiteral("e3"));
}

// A new entry or several entries: the caller adds the rows and reads them back; the editor writes
// nothing into the list and Ctrl+N / Ctrl+B only reload the field.
void TstEntryEditor::callerFilledForm()
{
    KvlListModel l;
    l.addColumn(0, QString(), QStringLiteral("Titre"));
    l.addEntry(0, QStringLiteral("k1"), QStringLiteral("keep"));
    frmEditEntree form;
    form.btPrecedent->hide();
    form.btSuivant->hide();
    form.Entree.SansNavigation = true;
    form.Entree.Dossier = folder;
    form.Entree.Liste = &l;
    form.Entree.Index = 1;
    form.AjouterLigne(QStringLiteral("Titre"), QString(), QString());
    form.AjouterLigne(QStringLiteral("Genre"), QString(), QStringLiteral("Rock|Jazz"));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.LV->topLevelItemCount(), 2);
    QTest::keyClicks(form.Combo1, QStringLiteral("new"));
    QTest::keyClick(form.Combo1, Qt::Key_Return);
    QTest::keyClick(form.Combo1, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(form.Combo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form.Combo1->currentText(), QStringLiteral("Jazz"));
    QCOMPARE(form.Entree.Index, 1);
    form.btAjouter->click();
    QVERIFY(form.Entree.OK);
    QCOMPARE(form.Entree.Lignes[0].valeur, QStringLiteral("new"));
    QCOMPARE(form.Entree.Lignes[1].valeur, QStringLiteral("Jazz"));
    QCOMPARE(form.Entree.Lignes[1].tag, QStringLiteral("Rock|Jazz"));
    QCOMPARE(l.text(1), QStringLiteral("keep"));
    QVERIFY(!form.Entree.Modifie);
}

void TstEntryEditor::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("lineBreak");
    QTest::newRow("confirm, bar") << "confirm" << false;
    QTest::newRow("confirm, line break") << "confirm" << true;
    QTest::newRow("next, bar") << "next" << false;
}

// A value the table file cannot hold is refused with the message that names what is refused
// (msg68 a bar, msg120 a line break), its row current, nothing written.
void TstEntryEditor::refusals()
{
    QFETCH(QString, action);
    QFETCH(bool, lineBreak);
    open(1);
    clickRow(1);
    if (lineBreak) {
        ed->Entree.Lignes[1].valeur = QStringLiteral("a\nb");
        clickRow(0);
    } else {
        QTest::keyClicks(ed->Combo1, QStringLiteral("|x"));
        clickRow(0);
    }
    if (action == QLatin1String("confirm")) ed->btAjouter->click();
    else ed->btSuivant->click();
    QCOMPARE(q->texts(QStringLiteral("message")),
             QStringList{lineBreak ? "Le retour à la ligne est interdit, veuillez l'enlever"
                                   : "Le caractere  | est interdit, veuillez l'enlever"});
    QCOMPARE(ed->Entree.LigneCourante, 1);
    QCOMPARE(ed->LV->currentItem(), ed->LV->topLevelItem(1));
    QVERIFY(ed->isVisible());
    QVERIFY(!ed->Entree.OK);
    QCOMPARE(ed->Entree.Index, 1);
    QCOMPARE(list->cells(1), QStringList({"e1", "g1"}));
}

// Every value empty at confirm: msg65, the entry keeps its values, the editor still closes.
void TstEntryEditor::allEmpty()
{
    open(2);
    for (int row = 0; row < 3; ++row) {
        clickRow(row);
        ed->Combo1->setEditText(QString());
    }
    ed->btAjouter->click();
    QCOMPARE(q->texts(QStringLiteral("message")),
             QStringList{"Tous les champs sont vides. Veuillez rentrer au moins une information"});
    QVERIFY(ed->Entree.OK);
    QVERIFY(!ed->isVisible());
    QCOMPARE(list->cells(2), QStringList({"e2", "g2"}));
    QVERIFY(!ed->Entree.Modifie);
}

void TstEntryEditor::placeholders()
{
    FixedClock clock;
    clock.at = QDateTime(QDate(2004, 3, 5), QTime(9, 5));
    setEnvironment(&clock);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    open(1);
    clickRow(2);
    QTest::keyClicks(ed->Combo1, QStringLiteral("%d"));
    QCOMPARE(field(), QStringLiteral("05/03/2004"));
    QCOMPARE(ed->Combo1->lineEdit()->cursorPosition(), 10);
    QTest::keyClicks(ed->Combo1, QStringLiteral(" %D %h"));
    QCOMPARE(field(), QStringLiteral("05/03/2004 05 mars 2004 9:5"));
    QCOMPARE(shownValue(2), field());
    ed->btAjouter->click();
    QCOMPARE(list->subItem(1, 2), QStringLiteral("05/03/2004 05 mars 2004 9:5"));

    // Stored values that hold placeholders are data: browsing through them (Ctrl+N, Ctrl+B, the
    // rows) writes them back as they were, and typing expands only what is typed.
    open(1);
    list->setText(2, QStringLiteral("Album %a"));
    list->setSubItem(2, 1, QStringLiteral("50%de remise"));
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(field(), QStringLiteral("Album %a"));
    clickRow(1);
    QCOMPARE(field(), QStringLiteral("50%de remise"));
    key(Qt::Key_B, Qt::ControlModifier);
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(list->cells(2).mid(0, 2), QStringList({"Album %a", "50%de remise"}));
    clickRow(0);
    ed->Combo1->lineEdit()->end(false);
    QTest::keyClicks(ed->Combo1, QStringLiteral(" %a"));
    QCOMPARE(field(), QStringLiteral("Album %a 2004"));
    QCOMPARE(shownValue(0), field());

    // A pre-recorded text is put in as if typed, by Ctrl+digit or picked from the drop-down:
    // its placeholders give today's date, the caret after it; the column keeps the text itself.
    open(1);
    ed->Entree.Lignes[2].tag = QStringLiteral("Acheté le %d|Vu %j/%m, %j");
    clickRow(2);
    key(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(field(), QStringLiteral("Vu 5/3, 5"));
    QCOMPARE(ed->Combo1->lineEdit()->cursorPosition(), int(field().size()));
    key(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(field(), QStringLiteral("Acheté le 05/03/2004"));
    QCOMPARE(ed->Combo1->lineEdit()->cursorPosition(), int(field().size()));
    // Chosen in the drop-down with the arrow keys.
    key(Qt::Key_Down);
    QCOMPARE(field(), QStringLiteral("Vu 5/3, 5"));
    key(Qt::Key_Up);
    QCOMPARE(field(), QStringLiteral("Acheté le 05/03/2004"));
    QCOMPARE(ed->Combo1->lineEdit()->cursorPosition(), int(field().size()));
    QCOMPARE(shownValue(2), field());
    ed->btAjouter->click();
    QCOMPARE(list->subItem(1, 2), QStringLiteral("Acheté le 05/03/2004"));
    QCOMPARE(list->column(3).Tag, QStringLiteral("Acheté le %d|Vu %j/%m, %j"));
    setEnvironment(nullptr);
    QLocale::setDefault(QLocale::c());
}

void TstEntryEditor::prerecordedTexts()
{
    open(1);
    const int wide = Twips::toPixelsX(3870, ed.get());
    const int narrow = Twips::toPixelsX(3590, ed.get());
    QCOMPARE(ed->Combo1->width(), wide);
    clickRow(1);
    QCOMPARE(items(ed->Combo1), QStringList({"Jazz", "Rock"}));
    QCOMPARE(ed->Combo1->width(), narrow);

    // "+": an existing text changes nothing, a new one (case counts) is offered at once.
    ed->Combo1->setEditText(QStringLiteral("Rock"));
    ed->btplus->click();
    QCOMPARE(ed->Entree.Lignes[1].tag, QStringLiteral("Rock|Jazz"));
    ed->Combo1->setEditText(QStringLiteral("rock"));
    ed->btplus->click();
    QCOMPARE(ed->Entree.Lignes[1].tag, QStringLiteral("Rock|Jazz|rock"));
    QCOMPARE(items(ed->Combo1), QStringList({"Jazz", "Rock", "rock"}));

    // "-" on the chosen text; what remains is kept in the drop-down's order.
    ed->Combo1->setCurrentIndex(1);
    emit ed->Combo1->activated(1);
    ed->btmoins->click();
    QCOMPARE(ed->Entree.Lignes[1].tag, QStringLiteral("Jazz|rock"));
    // Without a chosen text, the one equal to the field goes; the last one widens the field.
    ed->Combo1->setEditText(QStringLiteral("rock"));
    ed->btmoins->click();
    ed->Combo1->setEditText(QStringLiteral("Jazz"));
    ed->btmoins->click();
    QCOMPARE(ed->Entree.Lignes[1].tag, QString());
    QCOMPARE(ed->Combo1->width(), wide);
    // A row without texts: "+" with an empty field adds nothing.
    clickRow(2);
    ed->Combo1->setEditText(QString());
    ed->btplus->click();
    QCOMPARE(ed->Entree.Lignes[2].tag, QString());

    // The texts reach the column headers with the write-back.
    clickRow(1);
    ed->Combo1->setEditText(QStringLiteral("Blues"));
    ed->btplus->click();
    QCOMPARE(list->column(2).Tag, QStringLiteral("Rock|Jazz"));
    ed->btAjouter->click();
    QCOMPARE(list->column(2).Tag, QStringLiteral("Blues"));
}

void TstEntryEditor::ctrlDigits()
{
    open(1);
    clickRow(1);
    key(Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(field(), QStringLiteral("g1"));
    key(Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier);   // the keypad's digits are not shortcuts
    QVERIFY(!field().contains(QStringLiteral("Jazz")));
    key(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(field(), QStringLiteral("Jazz"));
    QCOMPARE(shownValue(1), QStringLiteral("Jazz"));
    key(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(ed->Entree.Lignes[1].valeur, QStringLiteral("Rock"));
}

void TstEntryEditor::enterKeys()
{
    open(1);
    key(Qt::Key_Return, Qt::ShiftModifier);   // first row: nothing
    QCOMPARE(ed->Entree.LigneCourante, 0);
    key(Qt::Key_Return);
    QCOMPARE(ed->Entree.LigneCourante, 1);
    QCOMPARE(field(), QStringLiteral("g1"));
    QCOMPARE(ed->LV->currentItem(), ed->LV->topLevelItem(1));
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(ed->Entree.LigneCourante, 2);
    key(Qt::Key_Return);   // last row: the focus goes to the confirm button
    QCOMPARE(ed->Entree.LigneCourante, 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->btAjouter));
    ed->Combo1->setFocus();
    key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(ed->Entree.LigneCourante, 1);
    key(Qt::Key_Return, Qt::AltModifier);      // any other combination: nothing
    QCOMPARE(ed->Entree.LigneCourante, 1);
    QVERIFY(ed->isVisible());
    QTest::keyClicks(ed->Combo1, QStringLiteral("z"));
    key(Qt::Key_Return, Qt::ControlModifier);  // confirm
    QVERIFY(ed->Entree.OK);
    QCOMPARE(list->subItem(1, 1), QStringLiteral("g1z"));
}

void TstEntryEditor::deleteKeyAndRowClick()
{
    open(2);
    clickRow(1);
    QCOMPARE(ed->Entree.LigneCourante, 1);
    QCOMPARE(field(), QStringLiteral("g2"));
    QVERIFY(ed->Combo1->hasFocus());
    ed->LV->setFocus();
    QTest::keyClick(ed->LV, Qt::Key_Delete);
    QCOMPARE(ed->Entree.Lignes[1].valeur, QString());
    QCOMPARE(field(), QString());
    QCOMPARE(shownValue(1), QString());
}

// The picture box opens the chooser: "#" leaves no picture, a name shows that file, cancel
// changes nothing; the name reaches the entry with the write-back.
void TstEntryEditor::pictureBox()
{
    open(1);
    const auto pick = [&](const QString &button, const QString &name) {
        onNextModal([=](QWidget *w) {
            auto *c = qobject_cast<frmChangeImage *>(w);
            if (!c) qFatal("no chooser");
            if (!name.isEmpty()) c->List1->setCurrentItem(c->List1->findItems(name, Qt::MatchExactly).value(0));
            c->findChild<QPushButton *>(button)->click();
        });
        QTest::mouseClick(ed->Img, Qt::LeftButton);
    };
    pick(QStringLiteral("btAnnuler"), QString());
    QCOMPARE(ed->Entree.NomImage, QStringLiteral("p.jpg"));
    pick(QStringLiteral("Command2"), QString());
    QCOMPARE(ed->Entree.NomImage, QString());
    QVERIFY(ed->Img->pixmap().isNull());
    pick(QStringLiteral("btOk"), QStringLiteral("q.jpg"));
    QCOMPARE(ed->Entree.NomImage, QStringLiteral("q.jpg"));
    QVERIFY(!ed->Img->pixmap().isNull());
    ed->btAjouter->click();
    QCOMPARE(list->tag(1), QStringLiteral("q.jpg"));
    QCOMPARE(list->smallIconKey(1), QStringLiteral("ico"));
}

// As a caller uses it: shown modally, closed by Escape, read, shown again after DejaFerme is
// cleared, confirmed.
void TstEntryEditor::modalUse()
{
    open(3);
    ed->hide();
    onNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    ed->exec();
    QVERIFY(!ed->Entree.OK);
    QVERIFY(ed->DejaFerme);
    ed->DejaFerme = false;
    onNextModal([](QWidget *w) {
        QTest::keyClicks(w->findChild<QComboBox *>(QStringLiteral("Combo1")), QStringLiteral("!"));
        w->findChild<QPushButton *>(QStringLiteral("btAjouter"))->click();
    });
    ed->exec();
    QVERIFY(ed->Entree.OK);
    QCOMPARE(list->text(3), QStringLiteral("e3!"));
}

QTEST_MAIN(TstEntryEditor)
#include "tst_entryeditor.moc"
