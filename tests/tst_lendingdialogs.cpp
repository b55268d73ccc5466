// The lending windows as real widgets, offscreen: the lend dialog and the dependants question
// reached through the installed commands, the borrower list with its edit dialog, the statistics.
#include "EntryFixtures.h"
#include "Environment.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "Paths.h"
#include "ScriptedQuestions.h"
#include "StatPrets.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmContacts.h"
#include "frmContacts2.h"
#include "frmPreter.h"
#include "frmSuppDependant.h"
#include "mPret.h"
#include "modLang.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using EntryFixtures::make;
using EntryFixtures::rows;

namespace {

struct HorlogeFixe : Environment
{
    // The same fixed day as the widgetless tests, so stamps shown by the dialogs match those
    // literals.
    QDateTime now() const override { return QDateTime(QDate(2005, 3, 12), QTime(10, 0)); }
};

// In Windows-1252, as the program writes it (a write keeps the file's own encoding).
const QByteArray kIni = "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2.1\r\n\r\n[Preter]\r\ncount=4\r\n"
                        "Nom1=zo\xE9|z@ici.fr\r\nNom2=Paul|ancien@ici.fr\r\nNom3=anne|\r\nNom4=Paul|p@la.fr\r\n";

// Items in combo order, which shows the sorting the dialog applied.
QStringList nomsDuCombo(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Column 0 is the name and column 1 the address, joined with a bar like the file's values.
QStringList lignesDe(const QTreeWidget *t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        out << t->topLevelItem(i)->text(0) + u'|' + t->topLevelItem(i)->text(1);
    return out;
}

// The dependants option of that index on a dependants dialog.
QRadioButton *option(QWidget *w, int index)
{
    // Every option is named "Option1" and told apart by its "index" property. Returns null when no
    // option has that index.
    for (auto *r : w->findChildren<QRadioButton *>(QStringLiteral("Option1")))
        if (r->property("index").toInt() == index) return r;
    return nullptr;
}

} // namespace

class TestLendingDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setEnvironment(&horloge);
        // Registers the lending commands that Routines() exposes to the later tests.
        InstallerPrets();
    }
    void cleanupTestCase() { setEnvironment(nullptr); }
    // Runs before each test, so a test expecting the default file always starts without one.
    void init() { QFile::remove(Paths::korvaloIni()); }

    void lendDialogListsAndFills();
    void lendDialogMakesItsDefaultFile();
    void lendThroughTheCommand();
    void giveBackQuestionCancelled();
    void borrowerList();
    void borrowerListCancelWritesNothing();
    void statisticsWindow();

private:
    std::unique_ptr<TestEnv> env;
    HorlogeFixe horloge;
};

void TestLendingDialogs::lendDialogListsAndFills()
{
    QVERIFY(TestFiles::writeAll(Paths::korvaloIni(), kIni));
    ScriptedQuestions q;
    frmPreter d(Paths::korvaloIni());
    // The combo lists names sorted without regard to case and keeps the duplicate. Nothing is
    // preselected.
    QCOMPARE(nomsDuCombo(d.noms), (QStringList{"anne", "Paul", "Paul", "zoé"}));
    QVERIFY(d.noms->currentText().isEmpty());
    QVERIFY(d.Text1->text().isEmpty());

    // The later borrower of a name gives the address; another name clears it.
    d.noms->setCurrentIndex(1);
    QCOMPARE(d.Text1->text(), QStringLiteral("p@la.fr"));
    // A name differing only in case matches no row, so the address is cleared.
    d.noms->setEditText(QStringLiteral("paul"));
    QVERIFY(d.Text1->text().isEmpty());

    // The callback runs once the next modal window, here d itself, is shown.
    onNextModal([&](QWidget *) {
        d.noms->setEditText(QString());
        d.btMettreAJour->click();            // msg30, stays open
        d.noms->setEditText(QStringLiteral("Jean - Luc"));
        d.btMettreAJour->click();            // refused: the statistics would cut the name
        QVERIFY(d.isVisible());
        QVERIFY(!d.OK);
        d.noms->setEditText(QStringLiteral("Jean"));
        // Return activates the default button, which accepts the valid name and closes.
        QTest::keyClick(d.noms->lineEdit(), Qt::Key_Return);   // the default button
    });
    d.exec();
    QVERIFY(d.OK);
    // Two messages were shown: message 30 for the empty name, then one for the refused " - ".
    QCOMPARE(q.texts("message").size(), 2);
    QCOMPARE(q.texts("message").first(), Msg(30));
}

void TestLendingDialogs::lendDialogMakesItsDefaultFile()
{
    // Constructing the dialog with no file writes the short default.
    frmPreter d(Paths::korvaloIni());
    QCOMPARE(TestFiles::readAll(Paths::korvaloIni()),
             QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n\r\n[Preter]\r\ncount=0\r\n"));
    QCOMPARE(d.noms->count(), 0);
    // Closing the window counts as a cancel, so OK stays false.
    onNextModal([](QWidget *w) { w->close(); });
    d.exec();
    QVERIFY(!d.OK);
}

void TestLendingDialogs::lendThroughTheCommand()
{
    QVERIFY(TestFiles::writeAll(Paths::korvaloIni(), kIni));
    auto c = make({"Titre", "Groupe", "Prêté"}, {"a|g|", "b|g|", "c|h|"});
    c->kvl.setDependantcol(2);
    c->list.setSelected(1, true);
    ScriptedQuestions q;
    QString titre, textes;
    // The dependants dialog opens from inside the lend dialog's button click, so its driver is
    // queued before that click.
    onNextModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmPreter"));
        auto *d = static_cast<frmPreter *>(w);
        d->noms->setCurrentIndex(d->noms->findText(QStringLiteral("zoé")));
        onNextModal([&](QWidget *dep) {
            titre = dep->windowTitle();
            textes = option(dep, 0)->text() + u'/' + option(dep, 1)->text();
            // Option 1 lends the group's other entries too; btAjouter confirms.
            option(dep, 1)->click();
            dep->findChild<QPushButton *>(QStringLiteral("btAjouter"))->click();
        });
        d->btMettreAJour->click();
    });
    QVERIFY(Routines().PreterEntrees);
    // The installed command drives the real borrower and dependants dialogs.
    Routines().PreterEntrees(&c->kvl);

    QCOMPARE(titre, Msg(88));
    QCOMPARE(textes, Msg(89) + u'/' + Msg(90));
    // b, in a's group, is lent too; c, in another group, is not.
    QCOMPARE(rows(c->list), (QStringList{"a|g|zoé - 12/03/2005", "b|g|zoé - 12/03/2005", "c|h|"}));
    QVERIFY(c->kvl.IlFautSauver());
    QVERIFY(q.texts("message").isEmpty());
    // zoé with her own address was known: nothing registered.
    QCOMPARE(TestFiles::readAll(Paths::korvaloIni()), kIni);
}

void TestLendingDialogs::giveBackQuestionCancelled()
{
    const QString pret = QStringLiteral("Paul - 12/03/2005");
    auto c = make({"Titre", "Groupe", "Prêté"}, {"a|g|" + pret, "b|g|" + pret});
    c->kvl.setDependantcol(2);
    c->list.setSelected(1, true);
    onNextModal([](QWidget *dep) {
        QCOMPARE(dep->objectName(), QStringLiteral("frmSuppDependant"));
        option(dep, 1)->click();
        // Annuler cancels even after an option was picked, so nothing is returned.
        dep->findChild<QPushButton *>(QStringLiteral("Annuler"))->click();
    });
    Routines().RendreEntrees(&c->kvl);
    QCOMPARE(rows(c->list), (QStringList{"a|g|" + pret, "b|g|" + pret}));
    QVERIFY(!c->kvl.IlFautSauver());
}

void TestLendingDialogs::borrowerList()
{
    QVERIFY(TestFiles::writeAll(Paths::korvaloIni(), kIni));
    ScriptedQuestions q;
    q.messageAnswers << 7 << 6;   // delete: Non, then Oui
    // The list shows rows in file order, unlike the sorted combo of the lend dialog.
    frmContacts f(Paths::korvaloIni());
    QCOMPARE(lignesDe(f.ListView1),
             (QStringList{"zoé|z@ici.fr", "Paul|ancien@ici.fr", "anne|", "Paul|p@la.fr"}));

    // Add: a name of the list is refused with the dialog left open, a new one goes at the end.
    QString titreAjout;
    onNextModal([&](QWidget *w) {
        auto *d = static_cast<frmContacts2 *>(w);
        titreAjout = d->windowTitle();
        d->Text2->setText(QStringLiteral("anne"));
        // The lowercase name exists in the file. It is refused through a platform message and the
        // dialog stays open.
        d->btAjouter->click();
        QVERIFY(d->isVisible());
        d->Text2->setText(QStringLiteral("Anne"));
        d->Text1->setText(QStringLiteral("a@la.fr"));
        // The capitalised name differs in case, is accepted, and goes at the end.
        d->btAjouter->click();
    });
    f.btAddContact->click();
    QCOMPARE(titreAjout, QStringLiteral("Ajouter un Contact"));
    QCOMPARE(q.texts("platformMessage"),
             QStringList{QStringLiteral("Le nom existe déjà dans la liste, veuillez taper un autre nom")});

    // With rows 2 and 3 selected, edit and delete act on row 3.
    f.ListView1->topLevelItem(1)->setSelected(true);
    f.ListView1->topLevelItem(2)->setSelected(true);
    QString edite;
    onNextModal([&](QWidget *w) {
        auto *d = static_cast<frmContacts2 *>(w);
        edite = d->windowTitle() + u'/' + d->Text2->text() + u'/' + d->Text1->text();
        d->Text1->setText(QStringLiteral("anne@ici.fr"));
        d->btAjouter->click();   // keeps its own name
    });
    f.btEditContact->click();
    QCOMPARE(edite, QStringLiteral("Editer un Contact/anne/"));
    // Selecting the same two rows in the other order still targets row 3, so the order of clicking
    // does not decide.
    f.ListView1->topLevelItem(2)->setSelected(true);
    f.ListView1->topLevelItem(1)->setSelected(true);
    // Each click asks for confirmation and takes the next queued answer.
    f.btSupprContact->click();   // Non
    f.btSupprContact->click();   // Oui
    QCOMPARE(lignesDe(f.ListView1), (QStringList{"zoé|z@ici.fr", "Paul|ancien@ici.fr", "Paul|p@la.fr", "Anne|a@la.fr"}));
    QCOMPARE(TestFiles::readAll(Paths::korvaloIni()), kIni);   // nothing written before confirmation

    // OK is the only step that writes the list back.
    f.btOK->click();
    // Written back in Windows-1252, as every INI file of the program.
    QCOMPARE(TestFiles::readAll(Paths::korvaloIni()),
             QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2.1\r\n\r\n[Preter]\r\ncount=4\r\n"
                        "Nom1=zo\xE9|z@ici.fr\r\nNom2=Paul|ancien@ici.fr\r\nNom3=Paul|p@la.fr\r\nNom4=Anne|a@la.fr\r\n"));
}

void TestLendingDialogs::borrowerListCancelWritesNothing()
{
    QVERIFY(TestFiles::writeAll(Paths::korvaloIni(), kIni));
    ScriptedQuestions q;
    // A single Oui, for the one deletion below.
    q.messageAnswers << 6;
    onNextModal([](QWidget *w) {
        auto *f = static_cast<frmContacts *>(w);
        f->ListView1->topLevelItem(0)->setSelected(true);
        f->btSupprContact->click();
        // The deletion removed a row from the widget, four rows down to three.
        QCOMPARE(f->ListView1->topLevelItemCount(), 3);
        // Cancelling discards the deletion; the file must stay byte-identical.
        f->btAnnuler->click();
    });
    QVERIFY(Routines().AfficherContacts);
    // The command opens the borrower list modally, and the driver above closes it.
    Routines().AfficherContacts();
    QCOMPARE(TestFiles::readAll(Paths::korvaloIni()), kIni);
}

void TestLendingDialogs::statisticsWindow()
{
    auto c = make({"Titre", "Prêté"}, {"a|Paul - 02/01/2005", "b|"});
    // The lent column is set by index directly.
    c->kvl.setIndexColPrete(2);
    QString montre;
    onNextModal([&](QWidget *w) {
        montre = w->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
        // Command1 closes the window after its text is captured.
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    Routines().AfficherStatistiques(&c->kvl);
    // The window shows the report with LF line ends where Rapport returns CRLF.
    const QString attendu = StatPrets::Rapport(c->kvl, QDate(2005, 3, 12)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(montre, attendu);
    // Viewing the statistics leaves the document unmodified.
    QVERIFY(!c->kvl.IlFautSauver());
}

// Real widgets need a full QApplication, unlike the widgetless lending tests.
QTEST_MAIN(TestLendingDialogs)
#include "tst_lendingdialogs.moc"
