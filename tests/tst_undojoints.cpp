// The joints of the undo history without a window: every way of changing a category outside a
// step trips the guard; column steps give back the entries as they were in memory, to the byte
// and to the cell; a redo puts added entries back where they were; the history's memory counts a
// block shared by several steps once.
#include "BlocOctets.h"
#include "EditerColonnes.h"
#include "EntryFixtures.h"
#include "EtapeCategorie.h"
#include "TableFile.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using EntryFixtures::make;
using EntryFixtures::rows;

namespace {

using Category = EntryFixtures::Category;

// A category recording its steps, as its window does.
struct Suivie
{
    std::unique_ptr<Category> c;
    std::vector<std::shared_ptr<EtapeCategorie>> etapes;

    Suivie(const QStringList &columns, const QStringList &lignes) : c(make(columns, lignes))
    {
        QObject::connect(&c->kvl, &KvlClass::etapeTerminee, &c->kvl,
                         [this](std::shared_ptr<EtapeCategorie> e) { etapes.push_back(std::move(e)); });
    }
    void etape(TypeEtape type, const std::function<void(Category &)> &change)
    {
        EtapeAnnulable e(&c->kvl, type);
        change(*c);
    }
    void rejouer(bool arriere) { c->kvl.Rejouer(*etapes.back(), arriere); }
};

// The list as memory holds it: each entry's cells, as many as it holds.
QStringList cellules(const KvlListModel &lv)
{
    QStringList out;
    for (int i = 1; i <= lv.count(); ++i) out << QString::number(lv.cellCount(i)) + u':' + lv.cells(i).join(u'|');
    return out;
}

QByteArray table(const Category &c)
{
    return TableFileBytes(c.list, c.kvl.dependantcol(), QStringLiteral("2"));
}

} // namespace

class TestUndoJoints : public QObject
{
    Q_OBJECT
private slots:
    void guardSeesEveryChange_data();
    void guardSeesEveryChange();
    void columnStepGivesBackTheEntries_data();
    void columnStepGivesBackTheEntries();
    void redoPutsAddedEntriesBack_data();
    void redoPutsAddedEntriesBack();
    void removedEntryBackAtTheEndOfAShorterList();
    void sharedBlockCountedOnce();
};

// Each change, made outside a step once the guard is armed, is told; made inside one, it is not,
// and the step takes it back.
void TestUndoJoints::guardSeesEveryChange_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("lent column") << 0;
    QTest::newRow("dependent column") << 1;
    QTest::newRow("cell") << 2;
    QTest::newRow("column header") << 3;
    QTest::newRow("column moved") << 4;
}

void TestUndoJoints::guardSeesEveryChange()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at a change outside a step");
#endif
    QFETCH(int, change);
    const auto changer = [change](Category &c, int n) {
        switch (change) {
        case 0: c.kvl.setIndexColPrete(n); break;
        case 1: c.kvl.setDependantcol(n); break;
        case 2: c.list.setCell(1, 1, QString::number(n)); break;
        case 3: c.list.setColumnText(2, QString::number(n)); break;
        default: c.list.moveColumn(1, 3); break;
        }
    };
    Suivie s({"A", "B", "Prêté"}, {"a|b|", "c|d|"});
    Category &c = *s.c;
    c.kvl.setIndexColPrete(3);
    c.kvl.setDependantcol(2);
    c.kvl.ArmerGarde();
    QSignalSpy hors(&c.kvl, &KvlClass::changementHorsEtape);
    const QByteArray avant = table(c);
    const QList<int> champs{c.kvl.IndexColPrete(), c.kvl.dependantcol()};

    s.etape(TypeEtape::Colonnes, [&](Category &k) { changer(k, 1); });
    QCOMPARE(hors.count(), 0);
    QCOMPARE(s.etapes.size(), size_t(1));
    s.rejouer(true);
    QCOMPARE(table(c), avant);
    QCOMPARE((QList<int>{c.kvl.IndexColPrete(), c.kvl.dependantcol()}), champs);
    QCOMPARE(hors.count(), 0);

    changer(c, 1);
    QCOMPARE(hors.count(), 1);
}

// A column step undone gives back every entry as it was, its cells counted (empty ones at its
// end included) and the saved table to the byte; done again, as the step left it.
void TestUndoJoints::columnStepGivesBackTheEntries_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("last column removed") << 0;
    QTest::newRow("middle column removed") << 1;
    QTest::newRow("column moved right") << 2;
    QTest::newRow("column moved left") << 3;
    QTest::newRow("column inserted") << 4;
}

void TestUndoJoints::columnStepGivesBackTheEntries()
{
    QFETCH(int, operation);
    // Entries full, short, with empty cells at their end, wide, holding one cell only.
    Suivie s({"A", "B", "C", "D"}, {"a|b|c|d", "e|f", "g|h||", "東|京|x|y", "i||", "j", "|||"});
    Category &c = *s.c;
    const QStringList avant = cellules(c.list);
    const QByteArray tableAvant = table(c);
    s.etape(TypeEtape::Colonnes, [operation](Category &k) {
        switch (operation) {
        case 0: EditerColonnes::Supprimer(k.kvl, 4); break;
        case 1: EditerColonnes::Supprimer(k.kvl, 2); break;
        case 2: QVERIFY(EditerColonnes::Deplacer(k.kvl, 2, true)); break;
        case 3: QVERIFY(EditerColonnes::Deplacer(k.kvl, 4, false)); break;
        default: k.list.addColumn(2, QString(), QStringLiteral("N")); break;
        }
    });
    QCOMPARE(s.etapes.size(), size_t(1));
    const QStringList apres = cellules(c.list);
    const QByteArray tableApres = table(c);
    for (int tour = 0; tour < 2; ++tour) {
        s.rejouer(true);
        QCOMPARE(cellules(c.list), avant);
        QCOMPARE(table(c), tableAvant);
        s.rejouer(false);
        QCOMPARE(cellules(c.list), apres);
        QCOMPARE(table(c), tableApres);
    }
}

// Entries added to a sorted list stand where the step put them; its redo puts them there again.
void TestUndoJoints::redoPutsAddedEntriesBack_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("sorting on") << true;
    QTest::newRow("sorting off") << false;
}

void TestUndoJoints::redoPutsAddedEntriesBack()
{
    QFETCH(bool, sorted);
    Suivie s({"A"}, {"b", "d", "f"});
    Category &c = *s.c;
    c.list.setSorted(true);
    s.etape(TypeEtape::Ajout, [sorted](Category &k) {
        k.list.setSorted(sorted);
        k.list.addEntry(0, QString(), QStringLiteral("a"));
        k.list.addEntry(2, QString(), QStringLiteral("e"));
    });
    const QStringList apres = rows(c.list);
    s.rejouer(true);
    QCOMPARE(rows(c.list), (QStringList{"b", "d", "f"}));
    s.rejouer(false);
    QCOMPARE(rows(c.list), apres);
}

// A list shorter since the step than the place a removed entry had (changed where no guard
// watched): undone, the entry comes back at its end.
void TestUndoJoints::removedEntryBackAtTheEndOfAShorterList()
{
    Suivie s({"A"}, {"a", "b", "c", "d"});
    Category &c = *s.c;
    s.etape(TypeEtape::Suppression, [](Category &k) { k.list.removeEntry(4); });
    c.list.removeEntry(1);
    c.list.removeEntry(1);
    s.rejouer(true);
    QCOMPARE(rows(c.list), (QStringList{"c", "d"}));
}

// Steps that took entries out of a table read in one block all keep that block alive: the
// history counts it once, with the newest of them.
void TestUndoJoints::sharedBlockCountedOnce()
{
    Suivie s({"A", "B"}, {});
    Category &c = *s.c;
    QByteArray octets = table(c);
    for (int i = 1; i <= 4000; ++i) c.list.appendRaw({QStringLiteral("titre %1").arg(i), QStringLiteral("un texte de quelque longueur")}, QString(), QString(), KvlIcon::None);
    octets = table(c);
    c.kvl.ClearLV();
    auto bloc = std::make_shared<BlocOctets>(size_t(octets.size()));
    memcpy(bloc->data(), octets.constData(), size_t(octets.size()));
    bloc->used = size_t(octets.size());
    ChargerCategorie(&c.kvl, bloc);
    QCOMPARE(c.list.count(), 4000);
    for (int n = 0; n < 5; ++n) s.etape(TypeEtape::Suppression, [](Category &k) { k.list.removeEntry(1); });
    s.etape(TypeEtape::Suppression, [](Category &k) { k.list.clearEntries(); });
    QCOMPARE(s.etapes.size(), size_t(6));

    std::vector<const EtapeCategorie *> etapes;
    std::vector<size_t> tailles;
    for (const auto &e : s.etapes) {
        etapes.push_back(e.get());
        tailles.push_back(e->octets());
    }
    TaillesEtapes(etapes, c.list, tailles);
    size_t total = 0;
    for (size_t t : tailles) total += t;
    QVERIFY2(total >= bloc->capacity(), qPrintable(QString::number(total)));
    QVERIFY2(total < bloc->capacity() + bloc->capacity() / 2, qPrintable(QString::number(total)));
    // With the step that frees it.
    QVERIFY(tailles.back() >= bloc->capacity());
}

QTEST_GUILESS_MAIN(TestUndoJoints)
#include "tst_undojoints.moc"
