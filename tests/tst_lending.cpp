// Lending without widgets: lending and returning the selected entries with their dependants, the
// borrowers kept in Korvalo.ini, the borrower list's own copy, and the statistics report.
#include "Emprunteurs.h"
#include "EntryFixtures.h"
#include "Environment.h"
#include "IniFile.h"
#include "Prets.h"
#include "ScriptedQuestions.h"
#include "StatPrets.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TrouverColonnePrete.h"
#include "Unprivileged.h"
#include "modLang.h"

#include <QFile>
#include <QtTest>

using EntryFixtures::make;
using EntryFixtures::rows;

namespace {

// The clock of every test: 12 March 2005.
struct HorlogeFixe : Environment
{
    // A constant clock lets every loan stamp and report date in the data rows be written as a
    // literal.
    QDateTime now() const override { return QDateTime(QDate(2005, 3, 12), QTime(10, 0)); }
};

// Positions are 1-based, matching selection() below. Earlier selections are never cleared, so
// callers start from a fresh fixture.
void selectionner(KvlListModel &lv, const QList<int> &positions)
{
    for (int p : positions) lv.setSelected(p, true);
}

// Scans positions 1 through count() inclusive, so the result is in ascending order and can be
// compared directly with the expected "selectedAfter" lists.
QList<int> selection(const KvlListModel &lv)
{
    QList<int> out;
    for (int i = 1; i <= lv.count(); ++i)
        if (lv.isSelected(i)) out << i;
    return out;
}

// The messages a flow shows, by number.
QStringList messages(const QList<int> &numbers)
{
    // Texts go through Msg, so expectations follow the loaded language table. They are compared in
    // order with the texts ScriptedQuestions recorded.
    QStringList out;
    for (int n : numbers) out << Msg(n);
    return out;
}

// A dependants dialog that records whether it was asked.
struct Dependants
{
    // Defaults to Annule, so a row that never sets a choice sees a cancelled dialog rather than a
    // loan.
    int choix = Prets::Annule;
    // Counts calls, checked against "dependantsAsked" to prove whether the flow reached the
    // dependants question at all.
    int demandes = 0;
    // The comma operator bumps the counter, then yields the answer. Callers pass this through
    // std::ref, so the count lands on the test's own object.
    int operator()() { return ++demandes, choix; }
};

// A complete file with CRLF line ends and two borrowers, the second with nothing after the bar.
// Several tests start from it and compare against it unchanged.
const QByteArray kIniDeuxEmprunteurs = "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n\r\n[Preter]\r\ncount=2\r\n"
                                       "Nom1=Paul|paul@ici.fr\r\nNom2=Anne|\r\n";

} // namespace

class TestLending : public QObject
{
    Q_OBJECT
private slots:
    // The clock is installed globally so that Prets and StatPrets read the fixed date.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        setEnvironment(&horloge);
    }
    // Clears the global pointer to the member clock before the test object is destroyed.
    void cleanupTestCase() { setEnvironment(nullptr); }

    // Each slot with a matching _data slot runs once per data row, reading its columns through
    // QFETCH and QTEST.
    void lentColumnIsTheLastPrete();
    void lend_data();
    void lend();
    void cancelledLoanRegistersNoBorrower();
    void giveBack_data();
    void giveBack();
    void registration_data();
    void registration();
    void registrationMakesReadOnlyFileWritable();
    void shortDefaultBytes();
    void readingBorrowers_data();
    void readingBorrowers();
    void borrowerRows_data();
    void borrowerRows();
    void writingBorrowers_data();
    void writingBorrowers();
    void cmpDate_data();
    void cmpDate();
    void statistics_data();
    void statistics();

private:
    // Each call gets a new folder from TestEnv, so no test sees another's borrowers. A null
    // contenu writes no file, while an empty non-null array would write an empty one.
    QString iniNeuf(const QByteArray &contenu = QByteArray())
    {
        const QString path = env->newFolder() + QStringLiteral("Korvalo.ini");
        if (!contenu.isNull()) TestFiles::writeAll(path, contenu);
        return path;
    }

    // Created in initTestCase rather than the constructor, so it exists only while the test run is
    // active.
    std::unique_ptr<TestEnv> env;
    HorlogeFixe horloge;
};

// The headers include "Prêté" twice plus a lowercase variant. Index 3 shows the last exact,
// case-sensitive match wins and the lowercase column 4 is skipped.
void TestLending::lentColumnIsTheLastPrete()
{
    auto c = make({"Prêté", "Titre", "Prêté", "prêté"}, {});
    QVERIFY(TrouverColonnePrete(&c->kvl));
    QCOMPARE(c->kvl.IndexColPrete(), 3);
    auto sans = make({"Titre", "Pret"}, {});
    sans->kvl.setIndexColPrete(2);
    // With no match the lookup returns false and also resets the index set just before from 2 to
    // -1.
    QVERIFY(!TrouverColonnePrete(&sans->kvl));
    QCOMPARE(sans->kvl.IndexColPrete(), -1);
}

void TestLending::lend_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dependantcol");
    QTest::addColumn<QString>("borrower");   // null: the lend dialog is cancelled
    QTest::addColumn<int>("choix");          // the dependants dialog's answer
    QTest::addColumn<QList<int>>("answers"); // answers to msg32
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<QList<int>>("asked");   // messages shown, by number
    QTest::addColumn<int>("dependantsAsked");
    QTest::addColumn<bool>("modified");

    // Column 3 is the lent column. Rows using dependant column 2 group entries by the "Groupe"
    // value.
    const QStringList cols{"Titre", "Groupe", "Prêté"};
    // pret is the stamp the scripted borrower gets from the fixed clock. ancien stands for an
    // earlier loan already in place.
    const QString pret = QStringLiteral("Paul - 12/03/2005");
    const QString ancien = QStringLiteral("Anne - 02/01/2005");
    // An empty selection shows only message 220 and touches nothing, not even the dependants
    // dialog.
    QTest::newRow("nothing selected") << cols << QStringList{"a|g|"} << QList<int>{} << 0 << "Paul" << 0
                                      << QList<int>{} << QStringList{"a|g|"} << QList<int>{} << QList<int>{220} << 0
                                      << false;
    // Without a lent column, message 31 is shown and the selection survives untouched.
    QTest::newRow("no lent column") << QStringList{"Titre", "Pret"} << QStringList{"a|"} << QList<int>{1} << 0
                                    << "Paul" << 0 << QList<int>{} << QStringList{"a|"} << QList<int>{1}
                                    << QList<int>{31} << 0 << false;
    // The borrower dialog is cancelled, so the dependants dialog is never asked despite choix 1.
    // The borrower is asked first.
    QTest::newRow("lend dialog cancelled") << cols << QStringList{"a|g|"} << QList<int>{1} << 2 << QString() << 1
                                           << QList<int>{} << QStringList{"a|g|"} << QList<int>{1} << QList<int>{}
                                           << 0 << false;
    // Entries not yet lent get the stamp with no question asked; the unselected row 2 stays empty.
    QTest::newRow("fresh loans") << cols << QStringList{"a|g|", "b|g|", "c|h|"} << QList<int>{1, 3} << 0 << "Paul" << 0
                                 << QList<int>{} << QStringList{"a|g|" + pret, "b|g|", "c|h|" + pret}
                                 << QList<int>{1, 3} << QList<int>{} << 0 << true;
    // Only the already lent row 2 raises message 32, answered 1, so it is replaced. Row 1 was
    // empty and is lent silently.
    QTest::newRow("lent column first") << QStringList{"Prêté", "Titre"} << QStringList{"|a", ancien + "|b"}
                                       << QList<int>{1, 2} << 0 << "Paul" << 0 << QList<int>{1}
                                       << QStringList{pret + "|a", pret + "|b"} << QList<int>{1, 2}
                                       << QList<int>{32} << 0 << true;
    // Three lent rows, answers 2 then 1. Row 1 is kept, row 2 is replaced, and row 3 is replaced
    // without a third question, so a 1 answer holds for the rest.
    QTest::newRow("replace: Annuler, then Oui holds") << cols
                                                      << QStringList{"a|g|" + ancien, "b|g|" + ancien, "c|g|" + ancien}
                                                      << QList<int>{1, 2, 3} << 0 << "Paul" << 0 << QList<int>{2, 1}
                                                      << QStringList{"a|g|" + ancien, "b|g|" + pret, "c|g|" + pret}
                                                      << QList<int>{1, 2, 3} << QList<int>{32, 32} << 0 << true;
    // Two lent rows both answered 2: nothing is replaced and the document stays unmodified.
    QTest::newRow("every replace refused") << cols << QStringList{"a|g|" + ancien, "b|g|" + ancien}
                                           << QList<int>{1, 2} << 0 << "Paul" << 0 << QList<int>{2, 2}
                                           << QStringList{"a|g|" + ancien, "b|g|" + ancien} << QList<int>{1, 2}
                                           << QList<int>{32, 32} << 0 << false;
    // Group values x, x, X, empty, empty exercise exact-case matching and the empty value as a
    // group of its own.
    const QStringList groupes{"A|x|", "B|x|", "C|X|", "D||", "E||"};
    // Selecting A with choice 1 pulls in B (x) but not C (X), and the selection grows to {1, 2}.
    QTest::newRow("dependants chosen: exact case") << cols << groupes << QList<int>{1} << 2 << "Paul" << 1
                                                   << QList<int>{}
                                                   << QStringList{"A|x|" + pret, "B|x|" + pret, "C|X|", "D||", "E||"}
                                                   << QList<int>{1, 2} << QList<int>{} << 1 << true;
    // Choice 0 still asks the dependants question once, but lends only the selected row.
    QTest::newRow("dependants not chosen") << cols << groupes << QList<int>{1} << 2 << "Paul" << 0 << QList<int>{}
                                           << QStringList{"A|x|" + pret, "B|x|", "C|X|", "D||", "E||"}
                                           << QList<int>{1} << QList<int>{} << 1 << true;
    // D has an empty group, and E, also empty, joins it. An empty value matches like any other.
    QTest::newRow("empty dependent value") << cols << groupes << QList<int>{4} << 2 << "Paul" << 1 << QList<int>{}
                                           << QStringList{"A|x|", "B|x|", "C|X|", "D||" + pret, "E||" + pret}
                                           << QList<int>{4, 5} << QList<int>{} << 1 << true;
    // Dependant column 1 groups by title: selecting row 2 ("a") pulls in row 1 but not "b".
    QTest::newRow("dependent column 1") << cols << QStringList{"a|1|", "a|2|", "b|3|"} << QList<int>{2} << 1 << "Paul"
                                        << 1 << QList<int>{} << QStringList{"a|1|" + pret, "a|2|" + pret, "b|3|"}
                                        << QList<int>{1, 2} << QList<int>{} << 1 << true;
    // Choice 2 cancels the whole loan after the question was asked once; rows and the modified
    // flag are unchanged.
    QTest::newRow("dependants dialog cancelled") << cols << groupes << QList<int>{1} << 2 << "Paul" << 2
                                                 << QList<int>{} << groupes << QList<int>{1} << QList<int>{} << 1
                                                 << false;
    // A dependant column of 9 lies past the three columns. The question is skipped and only the
    // selection is lent, even though choix is 1.
    QTest::newRow("dependent column past the last") << cols << QStringList{"a|g|", "b|g|"} << QList<int>{1} << 9
                                                    << "Paul" << 1 << QList<int>{} << QStringList{"a|g|" + pret, "b|g|"}
                                                    << QList<int>{1} << QList<int>{} << 0 << true;
    // The stamp goes in column 3, the last "Prêté", not the first.
    QTest::newRow("two lent columns: the last") << QStringList{"Prêté", "Titre", "Prêté"} << QStringList{"|a|"}
                                                << QList<int>{1} << 0 << "Paul" << 0 << QList<int>{}
                                                << QStringList{"|a|" + pret} << QList<int>{1} << QList<int>{} << 0
                                                << true;
}

void TestLending::lend()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, before);
    QFETCH(QList<int>, selected);
    QFETCH(int, dependantcol);
    QFETCH(QString, borrower);
    QFETCH(int, choix);
    QFETCH(QList<int>, answers);

    // Builds the document and its list model from "columns" and the bar-separated rows.
    auto c = make(columns, before);
    c->kvl.setDependantcol(dependantcol);
    selectionner(c->list, selected);
    // ScriptedQuestions records each message text and answers from messageAnswers in queue order.
    ScriptedQuestions q;
    for (int a : answers) q.messageAnswers.enqueue(a);
    Dependants dep;
    dep.choix = choix;
    // Returning false stands for the borrower dialog being cancelled. The address is left empty.
    const auto emprunteur = [&](QString *nom, QString *email) {
        if (borrower.isNull()) return false;
        *nom = borrower;
        *email = QString();
        return true;
    };
    // The first callback supplies the borrower, the second answers the dependants question. A
    // fresh ini file per row keeps borrower registration from leaking between rows.
    Prets::PreterEntrees(c->kvl, {emprunteur, std::ref(dep)}, iniNeuf());

    QTEST(rows(c->list), "after");
    QTEST(selection(c->list), "selectedAfter");
    QFETCH(QList<int>, asked);
    QCOMPARE(q.texts("message"), messages(asked));
    QTEST(dep.demandes, "dependantsAsked");
    // IlFautSauver reports whether the lend changed the document.
    QTEST(c->kvl.IlFautSauver(), "modified");
}

void TestLending::cancelledLoanRegistersNoBorrower()
{
    // Cancelled at the dependants' question, or every replacement refused: nothing changes.
    auto c = make({"Titre", "Groupe", "Prêté"}, {"a|g|", "b|g|", "c|h|Paul - 01/01/2005"});
    // With dependant column 2, selecting row 1 reaches the dependants question; Annule is returned
    // there.
    c->kvl.setDependantcol(2);
    c->list.setSelected(1, true);
    const QString ini = iniNeuf(kIniDeuxEmprunteurs);
    const QByteArray before = TestFiles::readAll(ini);
    ScriptedQuestions q;
    const auto emprunteur = [](QString *nom, QString *email) {
        *nom = QStringLiteral("Zoé");
        *email = QStringLiteral("zoe@ici.fr");
        return true;
    };
    Prets::PreterEntrees(c->kvl, {emprunteur, [] { return int(Prets::Annule); }}, ini);
    c->list.setSelected(1, false);
    c->list.setSelected(3, true);
    // Row 3 is already lent and no replace answer is queued. The assertions below show this second
    // attempt changes nothing either.
    Prets::PreterEntrees(c->kvl, {emprunteur, [] { return int(Prets::SelectionSeule); }}, ini);
    QCOMPARE(rows(c->list), (QStringList{"a|g|", "b|g|", "c|h|Paul - 01/01/2005"}));
    QVERIFY(!c->kvl.IlFautSauver());
    // The borrower is not in the file, yet the file is byte-identical: registration happens only
    // when something is actually lent.
    QCOMPARE(TestFiles::readAll(ini), before);
}

void TestLending::giveBack_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dependantcol");
    QTest::addColumn<int>("choix");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<bool>("modified");

    // p1 and p2 are the same borrower on two days; a1 is another borrower on p1's day.
    const QString p1 = QStringLiteral("Paul - 12/03/2005"), p2 = QStringLiteral("Paul - 13/03/2005");
    const QString a1 = QStringLiteral("Anne - 12/03/2005");
    // Groups g1 (A, C) and g2 (B, D); A and B lent together, C to Anne, D to Paul another day.
    const QStringList cat{"A|g1|" + p1, "B|g2|" + p1, "C|g1|" + a1, "D|g2|" + p2, "E|g3|"};
    // An empty selection shows message 220 and returns nothing.
    QTest::newRow("nothing selected") << cat << QList<int>{} << 2 << 0 << QList<int>{} << cat << QList<int>{}
                                      << QList<int>{220} << false;
    // With no dependant column, message 33 asks for confirmation. Answer 7 keeps every loan.
    QTest::newRow("no dependent column: Non") << cat << QList<int>{1} << 0 << 0 << QList<int>{7} << cat
                                              << QList<int>{1} << QList<int>{33} << false;
    // Answer 2, the box closed, is treated like a refusal.
    QTest::newRow("no dependent column: box closed") << cat << QList<int>{1} << 0 << 0 << QList<int>{2} << cat
                                                     << QList<int>{1} << QList<int>{33} << false;
    // Answer 6 returns the selected entry alone. B shares A's stamp but stays lent because there
    // is no dependant column.
    QTest::newRow("no dependent column: Oui, the selection alone")
        << cat << QList<int>{1} << 0 << 0 << QList<int>{6}
        << QStringList{"A|g1|", "B|g2|" + p1, "C|g1|" + a1, "D|g2|" + p2, "E|g3|"} << QList<int>{1} << QList<int>{33}
        << true;
    // Choice 0 with a dependant column still returns B, which carries exactly A's stamp. C, in A's
    // group under another stamp, stays lent.
    QTest::newRow("selected only: the same loan comes back too")
        << cat << QList<int>{1} << 2 << 0 << QList<int>{}
        << QStringList{"A|g1|", "B|g2|", "C|g1|" + a1, "D|g2|" + p2, "E|g3|"} << QList<int>{1, 2} << QList<int>{}
        << true;
    // Choice 1 adds C from A's group, then B as part of A's loan. D, in B's group but on another
    // day, stays lent.
    QTest::newRow("with dependants, then their loans")
        << cat << QList<int>{1} << 2 << 1 << QList<int>{}
        << QStringList{"A|g1|", "B|g2|", "C|g1|", "D|g2|" + p2, "E|g3|"} << QList<int>{1, 2, 3} << QList<int>{} << true;
    // Choice 2 cancels after the question; the catalogue and the modified flag are unchanged.
    QTest::newRow("dependants dialog cancelled") << cat << QList<int>{1} << 2 << 2 << QList<int>{} << cat
                                                 << QList<int>{1} << QList<int>{} << false;
    // An empty stamp matches the other empty stamps, so B joins the selection. No row changes, yet
    // the document is still marked modified.
    QTest::newRow("an entry not lent takes every entry not lent")
        << QStringList{"A|g1|", "B|g2|", "C|g3|" + p1} << QList<int>{1} << 2 << 0 << QList<int>{}
        << QStringList{"A|g1|", "B|g2|", "C|g3|" + p1} << QList<int>{1, 2} << QList<int>{} << true;
}

void TestLending::giveBack()
{
    QFETCH(QStringList, before);
    QFETCH(QList<int>, selected);
    QFETCH(int, dependantcol);
    QFETCH(int, choix);
    QFETCH(QList<int>, answers);

    auto c = make({"Titre", "Groupe", "Prêté"}, before);
    c->kvl.setDependantcol(dependantcol);
    selectionner(c->list, selected);
    ScriptedQuestions q;
    for (int a : answers) q.messageAnswers.enqueue(a);
    Dependants dep;
    dep.choix = choix;
    // Returning takes only the dependants callback; there is no borrower to choose.
    Prets::RendreEntrees(c->kvl, std::ref(dep));

    QTEST(rows(c->list), "after");
    QTEST(selection(c->list), "selectedAfter");
    QFETCH(QList<int>, asked);
    QCOMPARE(q.texts("message"), messages(asked));
    // The dependants dialog is expected exactly once when there is both a dependant column and a
    // selection, and never otherwise.
    QCOMPARE(dep.demandes, dependantcol != 0 && !selected.isEmpty() ? 1 : 0);
    QTEST(c->kvl.IlFautSauver(), "modified");
}

void TestLending::registration_data()
{
    QTest::addColumn<QByteArray>("before");   // null: no file
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QByteArray>("after");

    // The header the program writes. Rows append their own [Preter] body to it.
    const QByteArray tete = "[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n\r\n[Preter]\r\n";
    // A new name is written at key count+1 with count raised; an empty address leaves nothing
    // after the bar.
    QTest::newRow("new borrower, no address") << tete + "count=0\r\n" << "Paul" << "" << true
                                              << tete + "count=1\r\nNom1=Paul|\r\n";
    // The same name with the same address returns false and leaves the file byte-identical.
    QTest::newRow("same borrower again") << tete + "count=1\r\nNom1=Paul|\r\n" << "Paul" << "" << false
                                         << tete + "count=1\r\nNom1=Paul|\r\n";
    // The name and address together identify a borrower, so a known name with a new address
    // becomes row 3.
    QTest::newRow("known name, other address") << kIniDeuxEmprunteurs << "Paul" << "p@la.fr" << true
                                               << QByteArray(kIniDeuxEmprunteurs).replace("count=2", "count=3")
                                                      + "Nom3=Paul|p@la.fr\r\n";
    // The name comparison is case-sensitive, so "paul" is added next to "Paul".
    QTest::newRow("known name, other case") << tete + "count=1\r\nNom1=Paul|\r\n" << "paul" << "" << true
                                            << tete + "count=2\r\nNom1=Paul|\r\nNom2=paul|\r\n";
    // The count says 4, so the stale Nom5 is overwritten by the new borrower rather than read as a
    // fifth entry.
    QTest::newRow("left-over key past the count is replaced")
        << tete + "count=4\r\nNom1=a|\r\nNom2=b|\r\nNom3=c|\r\nNom4=d|\r\nNom5=vieux|\r\n" << "Paul" << "" << true
        << tete + "count=5\r\nNom1=a|\r\nNom2=b|\r\nNom3=c|\r\nNom4=d|\r\nNom5=Paul|\r\n";
    // Blanks around the key and value are ignored when comparing. Since nothing is added, the
    // blanks stay in the file.
    QTest::newRow("stored value with blanks around it")
        << tete + "count=1\r\nNom1 =  Paul|p@la.fr  \r\n" << "Paul" << "p@la.fr" << false
        << tete + "count=1\r\nNom1 =  Paul|p@la.fr  \r\n";
    // A count that is not a number is read as 0, so the new name takes key 1 over the old one.
    QTest::newRow("count without a number") << tete + "count=beaucoup\r\nNom1=Paul|\r\n" << "Paul" << "" << true
                                            << tete + "count=1\r\nNom1=Paul|\r\n";
    // A negative count is also read as 0.
    QTest::newRow("negative count") << tete + "count=-3\r\n" << "Paul" << "" << true
                                    << tete + "count=1\r\nNom1=Paul|\r\n";
    // With no file, only the section is created, and the key is written as "Count" with a capital.
    QTest::newRow("no file") << QByteArray() << "Paul" << "p@la.fr" << true
                             << QByteArray("[Preter]\r\nCount=1\r\nNom1=Paul|p@la.fr\r\n");
}

void TestLending::registration()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, nom);
    QFETCH(QString, email);
    const QString ini = iniNeuf(before);
    // Enregistrer reports whether a row was added.
    QTEST(Emprunteurs::Enregistrer(ini, {nom, email}), "added");
    QTEST(TestFiles::readAll(ini), "after");
}

void TestLending::registrationMakesReadOnlyFileWritable()
{
    const QString ini = iniNeuf(kIniDeuxEmprunteurs);
    // Only read bits are left, so the write must first make the file writable.
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup));
    // The callback runs through Unprivileged with the ini folder passed to it. Its 1 or 0 carries
    // the registration result back.
    const int added = Unprivileged::run({QFileInfo(ini).path()},
                                        [&] { return Emprunteurs::Enregistrer(ini, {"Zoé", ""}) ? 1 : 0; });
    QCOMPARE(added, 1);
    QVERIFY(QFile::permissions(ini) & QFile::WriteOwner);
    // Write access is added while the group read bit is kept, so permissions are extended rather
    // than replaced.
    QVERIFY(QFile::permissions(ini) & QFile::ReadGroup);
    QCOMPARE(Emprunteurs::LireListe(ini).size(), 3);
}

void TestLending::shortDefaultBytes()
{
    const QString ini = iniNeuf();
    // When no file exists, exactly the short default with count=0 is written.
    QVERIFY(Emprunteurs::CreerDefautCourt(ini));
    QCOMPARE(TestFiles::readAll(ini), QByteArray("[FileInfo]\r\nType=KVL INI FILE\r\nVersion=2\r\n\r\n[Preter]\r\ncount=0\r\n"));
    // An existing file is kept as it is.
    QVERIFY(TestFiles::writeAll(ini, kIniDeuxEmprunteurs));
    // Still returns true when the file exists, and leaves it untouched.
    QVERIFY(Emprunteurs::CreerDefautCourt(ini));
    QCOMPARE(TestFiles::readAll(ini), kIniDeuxEmprunteurs);
}

void TestLending::readingBorrowers_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("attendus");   // "name|address"

    QTest::newRow("names and addresses") << kIniDeuxEmprunteurs << QStringList{"Paul|paul@ici.fr", "Anne|"};
    // COUNT and nom1 show key lookup ignores case. Nom2 being empty and Nom3 missing give two "|"
    // entries, since the count sets the length. "a|b|c" keeps only its first two parts.
    QTest::newRow("value without bar, missing and empty ones")
        << QByteArray("[Preter]\r\nCOUNT=4\r\nnom1=Paul\r\nNom2=\r\nNom4=a|b|c\r\n")
        << QStringList{"Paul|", "|", "|", "a|b"};
    // A count that is not a number yields an empty list, even though Nom1 is present.
    QTest::newRow("count not a number") << QByteArray("[Preter]\r\ncount=x\r\nNom1=Paul|\r\n") << QStringList{};
    // The leading number is taken and rounded: 1.6 reads as 2 entries.
    QTest::newRow("count rounded") << QByteArray("[Preter]\r\ncount=1.6 borrowers\r\nNom1=a|\r\nNom2=b|\r\n")
                                   << QStringList{"a|", "b|"};
    // Nom2 exists but lies past count=1 and is not read.
    QTest::newRow("keys past the count are not read") << QByteArray("[Preter]\r\ncount=1\r\nNom1=a|\r\nNom2=b|\r\n")
                                                      << QStringList{"a|"};
    // A huge count does not produce that many entries; here the list stops at three, one read plus
    // two empty.
    QTest::newRow("a damaged count makes no flood of rows")
        << QByteArray("[Preter]\r\ncount=2000000000\r\nNom1=a|\r\n") << QStringList{"a|", "|", "|"};
}

void TestLending::readingBorrowers()
{
    QFETCH(QByteArray, contenu);
    QStringList lus;
    // Valeur renders an entry as name|address, the same form the file stores.
    for (const auto &e : Emprunteurs::LireListe(iniNeuf(contenu))) lus << Emprunteurs::Valeur(e);
    QTEST(lus, "attendus");
}

void TestLending::borrowerRows_data()
{
    QTest::addColumn<int>("ligne");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("resultat");
    QTest::addColumn<QStringList>("apres");

    // A lend registered Anne a second time with a new address.
    const QStringList avant{"Paul|paul@ici.fr", "Anne|", "Anne|anne@la.fr"};
    // An added row goes at the end.
    QTest::newRow("add") << 0 << "Zoé" << "" << int(Emprunteurs::Carnet::Accepte) << avant + QStringList{"Zoé|"};
    // A name already in the list is refused for a new row whatever the address.
    QTest::newRow("add: name of another row") << 0 << "Anne" << "x" << int(Emprunteurs::Carnet::NomExistant) << avant;
    // Matching is case-sensitive, so a lowercase variant is accepted.
    QTest::newRow("add: other case") << 0 << "anne" << "" << int(Emprunteurs::Carnet::Accepte)
                                     << avant + QStringList{"anne|"};
    // An empty name is refused before the duplicate check.
    QTest::newRow("add: empty name") << 0 << "" << "x" << int(Emprunteurs::Carnet::NomVide) << avant;
    // Editing row 1 and keeping its own name is accepted, with the address replaced in place.
    QTest::newRow("edit keeping its name") << 1 << "Paul" << "neuf@la.fr" << int(Emprunteurs::Carnet::Accepte)
                                           << QStringList{"Paul|neuf@la.fr", "Anne|", "Anne|anne@la.fr"};
    // Row 2 keeps its name although row 3 also has it. Keeping a row's own name is never counted
    // as a clash.
    QTest::newRow("edit a name listed twice, keeping it")
        << 2 << "Anne" << "anne@ici.fr" << int(Emprunteurs::Carnet::Accepte)
        << QStringList{"Paul|paul@ici.fr", "Anne|anne@ici.fr", "Anne|anne@la.fr"};
    QTest::newRow("edit the last of a name listed twice")
        << 3 << "Anne" << "" << int(Emprunteurs::Carnet::Accepte) << QStringList{"Paul|paul@ici.fr", "Anne|", "Anne|"};
    // Changing row 1's name to one held by another row is refused.
    QTest::newRow("edit to another row's name") << 1 << "Anne" << "" << int(Emprunteurs::Carnet::NomExistant) << avant;
    QTest::newRow("bar in the name") << 0 << "Jean|Luc" << "" << int(Emprunteurs::Carnet::Interdit) << avant;
    // A bar in either field is refused, since the bar separates name from address in the file.
    QTest::newRow("bar in the address") << 2 << "Anne" << "a|b" << int(Emprunteurs::Carnet::Interdit) << avant;
    // " - " is refused because it separates the name from the date in a loan stamp.
    QTest::newRow("dash in the name") << 0 << "Jean - Luc" << "" << int(Emprunteurs::Carnet::Interdit) << avant;
    // A hyphen without the surrounding spaces is accepted.
    QTest::newRow("hyphenated name") << 0 << "Jean-Luc" << "" << int(Emprunteurs::Carnet::Accepte)
                                     << avant + QStringList{"Jean-Luc|"};
}

void TestLending::borrowerRows()
{
    QFETCH(int, ligne);
    QFETCH(QString, nom);
    QFETCH(QString, email);
    Emprunteurs::Carnet carnet;
    // Adds a third row that repeats a name with another address, matching "avant" in the data.
    carnet.charger(iniNeuf(QByteArray(kIniDeuxEmprunteurs).replace("count=2", "count=3") + "Nom3=Anne|anne@la.fr\r\n"));
    // accepter returns the Carnet verdict and changes the rows only on Accepte.
    QTEST(int(carnet.accepter(ligne, nom, email)), "resultat");
    QStringList apres;
    for (const auto &e : carnet.lignes()) apres << Emprunteurs::Valeur(e);
    QTEST(apres, "apres");
}

void TestLending::writingBorrowers_data()
{
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QList<int>>("supprimees");   // rows deleted, one after the other
    QTest::addColumn<QByteArray>("apres");

    const QByteArray cinq = "[Preter]\r\ncount=5\r\nNom1=a|\r\nNom2=b|\r\nNom3=c|\r\nNom4=d|\r\nNom5=e|\r\n";
    // Deleting the last of five lowers the count to 4, but the Nom5 key stays in the file. Writing
    // never removes keys past the count.
    QTest::newRow("last of five deleted: key 5 stays")
        << cinq << QList<int>{5} << QByteArray("[Preter]\r\ncount=4\r\nNom1=a|\r\nNom2=b|\r\nNom3=c|\r\nNom4=d|\r\nNom5=e|\r\n");
    // After deleting row 2, later rows shift down one key, and Nom3 keeps its old value beyond the
    // count.
    QTest::newRow("second of three deleted") << QByteArray("[Preter]\r\ncount=3\r\nNom1=a|\r\nNom2=b|\r\nNom3=c|x\r\n")
                                             << QList<int>{2}
                                             << QByteArray("[Preter]\r\ncount=2\r\nNom1=a|\r\nNom2=c|x\r\nNom3=c|x\r\n");
    // Deleting row 1 twice empties the list. The count becomes 0 and both keys stay.
    QTest::newRow("empty list keeps the keys") << kIniDeuxEmprunteurs << QList<int>{1, 1}
                                               << QByteArray(kIniDeuxEmprunteurs).replace("count=2", "count=0");
    // With no file, only the section and a lowercase "count" are written.
    QTest::newRow("no file: the section alone") << QByteArray() << QList<int>{} << QByteArray("[Preter]\r\ncount=0\r\n");
}

void TestLending::writingBorrowers()
{
    QFETCH(QByteArray, avant);
    QFETCH(QList<int>, supprimees);
    const QString ini = iniNeuf(avant);
    Emprunteurs::Carnet carnet;
    carnet.charger(ini);
    // Deletions apply one after another, so each index refers to the list left by the previous
    // one; {1, 1} removes both rows.
    for (int l : supprimees) carnet.supprimer(l);
    QVERIFY(carnet.ecrire(ini));
    QTEST(TestFiles::readAll(ini), "apres");
}

void TestLending::cmpDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("cle");
    // The key is year, month, day with no separators, so keys sort in date order.
    QTest::newRow("dd/MM/yyyy") << "12/03/2005" << "20050312";
    // Unpadded day and month are padded to two digits.
    QTest::newRow("unpadded") << "1/3/2005" << "20050301";
    // Anything other than three slash-separated parts gives an empty key.
    QTest::newRow("two parts") << "12/03" << "";
    QTest::newRow("other form") << "2005-03-12" << "";
    QTest::newRow("empty") << "" << "";
}

void TestLending::cmpDate()
{
    QFETCH(QString, date);
    QTEST(StatPrets::CmpDate(date), "cle");
}

void TestLending::statistics_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("dependantcol");
    QTest::addColumn<int>("lentcol");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("golden");

    // The example: 12 entries, Paul has 3 of them lent.
    QStringList douze;
    // Twelve titles with the lent column empty; three of them are then stamped.
    for (int i = 1; i <= 12; ++i) douze << QStringLiteral("Titre %1|").arg(i);
    // List indices 1, 4 and 7 are entries 2, 5 and 8.
    douze[1] += "Paul - 02/01/2005";
    douze[4] += "Paul - 12/03/2005";
    douze[7] += "Paul - 15/02/2005";
    // Dependant column 0 and lent column 2. The document path and the golden report file name
    // follow.
    QTest::newRow("example") << QStringList{"Titre", "Prêté"} << douze << 0 << 2 << "/data/Mes CD.kvl"
                             << "stat_exemple.txt";

    // Every lent entry counts, titles alike or not. Dates out of order, unpadded,
    // missing or not day/month/year; names in other case and a name cut at " - ".
    QTest::newRow("edge cases") << QStringList{"Titre", "Prêté"}
                                << QStringList{"a|Paul - 12/03/2005", "a|Paul - 01/01/2000", "b|Paul - 1/3/2005",
                                               "c|Paul - 30/12/2004", "d|paul - 02/01/2005", "e|Anne",
                                               "f|Anne - 2005-03-12", "g|Jean - Luc - 12/03/2005", "h|",
                                               "a|Anne - 3/1/2005"}
                                << 0 << 2 << "" << "stat_limites.txt";
    // Dependent column 2: each entry of a lent group counts.
    QTest::newRow("dependent column") << QStringList{"Titre", "Album", "Prêté"}
                                      << QStringList{"p1|A|Paul - 12/03/2005", "p2|A|Paul - 12/03/2005",
                                                     "p3|A|Paul - 12/03/2005", "p4|B|Paul - 14/03/2005"}
                                      << 2 << 3 << "/data/Musique.kvl" << "stat_dependance.txt";
    // Lent column -1 with a dependant column past the end still produces a report, compared with
    // its own golden file.
    QTest::newRow("no lent column") << QStringList{"Titre", "Prêté"} << QStringList{"a|Paul - 12/03/2005"} << 9 << -1
                                    << "/data/Vide.kvl" << "stat_sans_colonne.txt";
}

void TestLending::statistics()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, entries);
    QFETCH(QString, path);
    QFETCH(QString, golden);
    auto c = make(columns, entries);
    QFETCH(int, dependantcol);
    QFETCH(int, lentcol);
    // The columns are set directly rather than found with TrouverColonnePrete, so -1 can be
    // tested.
    c->kvl.setDependantcol(dependantcol);
    c->kvl.setIndexColPrete(lentcol);
    c->kvl.setCheminReel(path);
    // The report date comes from the same fixed clock the stamps use.
    const QString rapport = StatPrets::Rapport(c->kvl, horloge.now().date());
    const QByteArray attendu = TestFiles::readAll(QStringLiteral(KVL_FIXTURES "/lending/") + golden);
    // Keeps an empty or unreadable golden file from passing against an empty report.
    QVERIFY(!attendu.isEmpty());
    QCOMPARE(rapport, QString::fromUtf8(attendu));
}

// These flows run through callbacks only, so no widget application is needed.
QTEST_GUILESS_MAIN(TestLending)
#include "tst_lending.moc"
