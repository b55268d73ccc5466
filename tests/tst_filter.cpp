// The filter's rules and its groups, without a window: the fold, the requests typed text makes,
// which entries they keep, when a longer text may start from the last result, and the counts of
// a column's values in the list's order.
#include "FiltreEntrees.h"
#include "KvlListModel.h"
#include "Repli.h"

#include <QTest>

namespace {

// Title, Artiste, Année, Prêté.
void remplir(KvlListModel &l)
{
    const QStringList colonnes{QStringLiteral("Titre"), QStringLiteral("Artiste"), QStringLiteral("Année"), QStringLiteral("Prêté")};
    for (const QString &c : colonnes) l.addColumn(0, QString(), c);
    const QList<QStringList> lignes{
        {QStringLiteral("Discovery"), QStringLiteral("Daft Punk"), QStringLiteral("2001"), QString()},
        {QStringLiteral("Homework"), QStringLiteral("Daft Punk"), QStringLiteral("1997"), QStringLiteral("Zoé - 12/03/2024")},
        {QStringLiteral("Élégie du cœur"), QStringLiteral("Fauré"), QStringLiteral("1880"), QString()},
        {QStringLiteral("Punk rock"), QStringLiteral("The Clash"), QStringLiteral("1977"), QString()},
        {QStringLiteral("Straße"), QStringLiteral("daft punk"), QStringLiteral("2013"), QStringLiteral("Paul - 01/01/2025")},
        // Outside Latin-1: the entry is kept as UTF-16.
        {QStringLiteral("Ελλάδα"), QStringLiteral("Вангелис"), QStringLiteral("12:30"), QString()},
    };
    for (const QStringList &cells : lignes) l.setCells(l.addEntry(), cells);
}

QStringList colonnes(const KvlListModel &l)
{
    QStringList out;
    for (int c = 1; c <= l.columnCount(); ++c) out << l.column(c).Text;
    return out;
}

std::vector<int> filtrer(const KvlListModel &l, const QString &texte, const QString &nomPretee = QStringLiteral("Lent"))
{
    const auto index = IndexReplie::construire(l);
    return *Filtrer(*index, AnalyserFiltre(texte, colonnes(l), 3, nomPretee));
}

} // namespace

class tst_filter : public QObject
{
    Q_OBJECT

private slots:
    void fold_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("replie");
        QTest::newRow("case and accents") << QStringLiteral("ÉLÉGIE à Noël") << QStringLiteral("elegie a noel");
        QTest::newRow("ligatures open") << QStringLiteral("Cœur ŒUVRE Æther Straße") << QStringLiteral("coeur oeuvre aether strasse");
        QTest::newRow("combining marks") << QStringLiteral("e\u0301te\u0301") << QStringLiteral("ete");
        QTest::newRow("compatibility forms") << QStringLiteral("ﬁn²") << QStringLiteral("fin2");
        QTest::newRow("Greek and Cyrillic") << QStringLiteral("ΕΛΛΆΔΑ Ёлка") << QStringLiteral("ελλαδα елка");
        QTest::newRow("punctuation stays") << QStringLiteral("A-ha! (1985)") << QStringLiteral("a-ha! (1985)");
        QTest::newRow("controls become spaces") << QStringLiteral("a\tb\x1f" "c") << QStringLiteral("a b c");
    }
    // The general fold, the Latin-1 table and the UTF-16 road agree.
    void fold()
    {
        QFETCH(QString, texte);
        QFETCH(QString, replie);
        QCOMPARE(ReplierTexte(texte), replie);
        std::string large;
        AjouterReplie(QStringView(texte), large);
        QCOMPARE(QString::fromStdString(large), replie);
        const QByteArray latin1 = texte.toLatin1();
        if (QString::fromLatin1(latin1) == texte) {
            std::string etroit;
            AjouterReplie(QLatin1StringView(latin1), etroit);
            QCOMPARE(QString::fromStdString(etroit), replie);
        }
    }

    void matches_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<int>>("entrees");
        QTest::newRow("nothing typed keeps all") << QStringLiteral("  ") << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("one word, any column") << QStringLiteral("punk") << QList<int>{1, 2, 4, 5};
        QTest::newRow("every word, in different cells") << QStringLiteral("punk 199") << QList<int>{2};
        QTest::newRow("case and accents aside") << QStringLiteral("ELEGIE COEUR faure") << QList<int>{3};
        QTest::newRow("accent typed on a plain letter") << QStringLiteral("fauré élégie") << QList<int>{3};
        QTest::newRow("ligature typed open") << QStringLiteral("strasse") << QList<int>{5};
        QTest::newRow("outside Latin-1") << QStringLiteral("ελλαδα ВАНГЕЛИС") << QList<int>{6};
        QTest::newRow("column:word") << QStringLiteral("titre:punk") << QList<int>{4};
        QTest::newRow("column named without case or accents") << QStringLiteral("ANNEE:19") << QList<int>{2, 4};
        QTest::newRow("column word and free word") << QStringLiteral("artiste:daft 2001") << QList<int>{1};
        QTest::newRow("quoted phrase as a whole") << QStringLiteral("\"daft punk\"") << QList<int>{1, 2, 5};
        QTest::newRow("phrase never spans two cells") << QStringLiteral("\"punk 1977\"") << QList<int>{};
        QTest::newRow("words apart span cells") << QStringLiteral("punk 1977") << QList<int>{4};
        QTest::newRow("column with a phrase") << QStringLiteral("artiste:\"the clash\"") << QList<int>{4};
        QTest::newRow("unclosed quote runs to the end") << QStringLiteral("\"du cœur") << QList<int>{3};
        QTest::newRow("lent column by its name") << QStringLiteral("prete:zoe") << QList<int>{2};
        QTest::newRow("lent column by the language's name") << QStringLiteral("lent:paul") << QList<int>{5};
        QTest::newRow("unknown column: the word with its colon") << QStringLiteral("12:30") << QList<int>{6};
        QTest::newRow("column not matching") << QStringLiteral("titre:clash") << QList<int>{};
        QTest::newRow("column name alone, no word yet") << QStringLiteral("titre:") << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("quoted column name") << QStringLiteral("\"Artiste\":fauré") << QList<int>{3};
        QTest::newRow("no entry holds it") << QStringLiteral("zorglub") << QList<int>{};
    }
    void matches()
    {
        QFETCH(QString, texte);
        QFETCH(QList<int>, entrees);
        KvlListModel l;
        remplir(l);
        const std::vector<int> found = filtrer(l, texte);
        QCOMPARE(QList<int>(found.begin(), found.end()), entrees);
    }

    void narrowing_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<bool>("affine");
        QTest::newRow("a letter more") << "pun" << "punk" << true;
        QTest::newRow("a word more") << "punk" << "punk 19" << true;
        QTest::newRow("a word restricted to a column") << "punk" << "titre:punk" << true;
        QTest::newRow("a letter less") << "punk" << "pun" << false;
        QTest::newRow("a column dropped") << "titre:punk" << "punk" << false;
        QTest::newRow("another column") << "titre:punk" << "artiste:punk" << false;
        QTest::newRow("a word changed") << "daft" << "dafx" << false;
        QTest::newRow("a phrase from its words") << "daft punk" << "\"daft punk\"" << true;
        QTest::newRow("words from a phrase") << "\"daft punk\"" << "daft punk" << false;
    }
    void narrowing()
    {
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        QFETCH(bool, affine);
        KvlListModel l;
        remplir(l);
        const QStringList noms = colonnes(l);
        const RequeteFiltre large = AnalyserFiltre(avant, noms), etroite = AnalyserFiltre(apres, noms);
        QCOMPARE(etroite.affine(large), affine);
        // Whenever it says so, starting from the last result finds what a whole run finds.
        const auto index = IndexReplie::construire(l);
        const std::vector<int> base = *Filtrer(*index, large);
        if (affine) QCOMPARE(*Filtrer(*index, etroite, &base), *Filtrer(*index, etroite));
    }

    // A run whose generation has passed stops and gives nothing; one still current finishes.
    void staleRunStops()
    {
        KvlListModel l;
        l.addColumn(0, QString(), QStringLiteral("A"));
        l.beginBulk(50000);
        for (int i = 0; i < 50000; ++i) l.appendRaw({QStringLiteral("x%1").arg(i)}, QString(), QString(), KvlIcon::None);
        l.endBulk();
        const auto index = IndexReplie::construire(l);
        const RequeteFiltre r = AnalyserFiltre(QStringLiteral("x1"), {QStringLiteral("A")});
        std::atomic<quint64> generation{7};
        QVERIFY(!Filtrer(*index, r, nullptr, &generation, 6).has_value());
        const auto found = Filtrer(*index, r, nullptr, &generation, 7);
        QVERIFY(found.has_value());
        QCOMPARE(found->size(), size_t(11111));
        // Long enough to be shared out: the parts come back in the list's order.
        QVERIFY(std::is_sorted(found->begin(), found->end()));
    }

    // An edited entry folded again in place reads as a new index reads it, edit after edit.
    void editedEntryFoldedAgain()
    {
        KvlListModel l;
        remplir(l);
        const auto index = IndexReplie::construire(l);
        const RequeteFiltre r = AnalyserFiltre(QStringLiteral("punk"), colonnes(l));
        for (const QString &artiste : {QStringLiteral("Punk Œuvre"), QStringLiteral("Ελλάδα"), QString()}) {
            l.setSubItem(3, 1, artiste);
            QVERIFY(index->retoucher(l, 3));
            QCOMPARE(*Filtrer(*index, r), *Filtrer(*IndexReplie::construire(l), r));
            QCOMPARE(std::string(index->entree(3)), std::string(IndexReplie::construire(l)->entree(3)));
        }
        // Once the list has more or fewer entries than the index knows, only a new index will do.
        l.addEntry();
        QVERIFY(!index->retoucher(l, 3));
    }

    // Entries added and taken out are followed in place: the index then reads as a new one,
    // change after change, and refuses a change that does not match the list.
    void addedAndRemovedEntriesFollowed()
    {
        KvlListModel l;
        remplir(l);
        auto index = IndexReplie::construire(l);
        const RequeteFiltre r = AnalyserFiltre(QStringLiteral("punk"), colonnes(l));
        const auto pareil = [&] {
            const auto neuf = IndexReplie::construire(l);
            QCOMPARE(index->count(), neuf->count());
            for (int pos = 1; pos <= l.count(); ++pos) QCOMPARE(std::string(index->entree(pos)), std::string(neuf->entree(pos)));
            QCOMPARE(*Filtrer(*index, r), *Filtrer(*neuf, r));
        };
        l.setCells(l.addEntry(1), {QStringLiteral("Punk en tête"), QStringLiteral("Ελλάδα")});
        QVERIFY(index->inserer(l, 1, 1));
        pareil();
        for (int k = 0; k < 3; ++k) l.setCells(l.addEntry(), {QStringLiteral("fin %1 punk").arg(k)});
        QVERIFY(index->inserer(l, l.count() - 2, l.count()));
        pareil();
        l.removeEntry(2);
        QVERIFY(index->retirer(l, 2, 2));
        pareil();
        l.setSubItem(1, 1, QStringLiteral("Œuvre"));
        QVERIFY(index->retoucher(l, 1));
        pareil();
        // Counts that do not add up: nothing is changed in the index.
        QVERIFY(!index->inserer(l, 1, 1));
        QVERIFY(!index->retirer(l, 1, 1));
        pareil();
        // Once more text is dead than alive, a new index is the cheaper one.
        bool refuse = false;
        for (int k = 0; k < 20 && !refuse; ++k) {
            l.removeEntry(1);
            refuse = !index->retirer(l, 1, 1);
        }
        QVERIFY(refuse);
    }

    // A category without entries (a new one) filters and groups to nothing.
    void emptyList()
    {
        KvlListModel l;
        l.addColumn(0, QString(), QStringLiteral("A"));
        const auto index = IndexReplie::construire(l);
        QVERIFY(Filtrer(*index, AnalyserFiltre(QStringLiteral("a:x y"), {QStringLiteral("A")}))->empty());
        QVERIFY(GrouperColonne(l, 0, index.get()).empty());
        QVERIFY(GrouperColonne(l, 0).empty());
    }

    // Values counted case and accents aside, shown as their first entry has them, in the list's
    // order (digit runs by their value), the empty cell a value of its own.
    void groups()
    {
        KvlListModel l;
        l.addColumn(0, QString(), QStringLiteral("Artiste"));
        for (const char *v : {"Daft Punk", "Abba", "daft punk", "Volume 10", "", "Volume 9", "Éric", "eric", "DAFT PUNK"})
            l.setText(l.addEntry(), QString::fromUtf8(v));
        const auto index = IndexReplie::construire(l);
        const std::vector<GroupeValeurs> g = GrouperColonne(l, 0, index.get());
        // Counted from the cells alone, the same groups.
        const std::vector<GroupeValeurs> seules = GrouperColonne(l, 0);
        QCOMPARE(seules.size(), g.size());
        for (size_t i = 0; i < g.size(); ++i)
            QVERIFY(seules[i].valeur == g[i].valeur && seules[i].nombre == g[i].nombre && seules[i].repli == g[i].repli);
        QStringList shown;
        for (const GroupeValeurs &v : g) shown << QStringLiteral("%1 (%2)").arg(v.valeur).arg(v.nombre);
        QCOMPARE(shown, (QStringList{QStringLiteral(" (1)"), QStringLiteral("Abba (1)"), QStringLiteral("Daft Punk (3)"),
                                     QStringLiteral("Éric (2)"), QStringLiteral("Volume 9 (1)"), QStringLiteral("Volume 10 (1)")}));
        // A group's term keeps exactly the entries counted in it.
        RequeteFiltre r;
        r.termes.push_back({TermeFiltre::Egal, 0, g[2].repli});
        QCOMPARE(*Filtrer(*index, r), (std::vector<int>{1, 3, 9}));
        // A longer value holding it is another group.
        QVERIFY(!r.correspond("daft punk live"));
    }
};

QTEST_GUILESS_MAIN(tst_filter)
#include "tst_filter.moc"
