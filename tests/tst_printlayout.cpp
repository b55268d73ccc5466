// The page layout of a printed list and the print settings, without widgets: line splitting,
// placing of texts and frames on A4 pages with fixed text measures, page breaks, and print.ini.
#include "EntryFixtures.h"
#include "IniFile.h"
#include "MiseEnPage.h"
#include "Paths.h"
#include "ReglagesImpression.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QtTest>

using EntryFixtures::make;

namespace {

// Every character 1 mm wide and a line 4 mm high at 6 points, in proportion at other sizes.
struct MesureFixe : MesureTexte
{
    double largeur(const QString &t, const PoliceImpression &p) const override { return t.size() * p.points / 6.0; }
    double hauteur(const PoliceImpression &p) const override { return 4.0 * p.points / 6.0; }
};

double largeurFixe(const QString &t) { return t.size(); }

bool proche(double a, double b) { return std::abs(a - b) < 1e-6; }

QList<Trace> textes(const PageImprimee &page)
{
    QList<Trace> out;
    for (const Trace &t : page)
        if (t.genre == Trace::Texte) out << t;
    return out;
}

QList<QRectF> cadres(const PageImprimee &page)
{
    QList<QRectF> out;
    for (const Trace &t : page)
        if (t.genre == Trace::Cadre) out << t.zone;
    return out;
}

// The texts of the table (below the caption line), in order.
QStringList texteTableau(const PageImprimee &page)
{
    QStringList out;
    for (const Trace &t : textes(page))
        if (t.zone.top() > 15) out << t.texte;
    return out;
}

} // namespace

class TstPrintLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void decouperTexte_data();
    void decouperTexte();
    void premierePage();
    void celluleSurPlusieursPages();
    void lignesFinissantAuBas();
    void lignesDansLeurCadre_data();
    void lignesDansLeurCadre();
    void selectionEtListeVide();
    void legende_data();
    void legende();
    void legendeLongue_data();
    void legendeLongue();
    void reglagesParDefautEtAllerRetour();
    void largeurs_data();
    void largeurs();
    void ajusterALaPage_data();
    void ajusterALaPage();
    void ajusterParDefaut();
    void empreinte();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TstPrintLayout::decouperTexte_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("largeur");
    QTest::addColumn<QStringList>("lignes");
    QTest::newRow("empty text") << "" << 10.0 << QStringList{""};
    QTest::newRow("fits, leading blank") << "ab cd" << 10.0 << QStringList{" ab cd"};
    QTest::newRow("exact width fits") << "ab cd ef" << 6.0 << QStringList{" ab cd", "ef"};
    QTest::newRow("long word cut, empty last line") << "abcdefgh" << 3.0 << QStringList{"abc", "def", "gh", ""};
    QTest::newRow("word after a cut word") << "abcdef gh" << 3.0 << QStringList{"abc", "def", " gh"};
    QTest::newRow("line before a long word") << "xy abcdefgh" << 4.0 << QStringList{" xy", "abcd", "efgh", ""};
    QTest::newRow("narrower than a character") << "abc" << 0.5 << QStringList{"a", "b", "c", ""};
    QTest::newRow("consecutive blanks kept") << "a  b" << 10.0 << QStringList{" a  b"};
    // A word no wider than its column is never cut, even when the blank before it is too much.
    QTest::newRow("words whole at the column's width") << "Douglas Adams" << 7.0 << QStringList{"Douglas", "Adams"};
    QTest::newRow("cut only the word too wide") << "Anonymous Ann" << 5.0 << QStringList{"Anony", "mous", " Ann"};
}

void TstPrintLayout::decouperTexte()
{
    QFETCH(QString, texte);
    QFETCH(double, largeur);
    QFETCH(QStringList, lignes);
    QCOMPARE(DecouperTexte(texte, largeur, &largeurFixe), lignes);
}

void TstPrintLayout::premierePage()
{
    auto cat = make({"Titre", "Auteur", "Note"}, {"Dune|Herbert|5", "Solaris|Lem|4"});
    TravailImpression t;
    t.legende = QStringLiteral("Livres - 2");
    t.image = QImage(2, 2, QImage::Format_RGB32);
    t.colonnes = {{"Titre", 20}, {"Auteur", 0}, {"Note", 30}};
    t.liste = &cat->list;
    t.policeListe = QStringLiteral("Courier");
    const QList<PageImprimee> pages = ComposerPages(t, MesureFixe());
    QCOMPARE(pages.size(), 1);
    const PageImprimee &p = pages.first();

    // The picture, stretched to its box scaled up from the sheet.
    QCOMPARE(p.first().genre, Trace::Image);
    QVERIFY(proche(p.first().zone.left(), 10.575) && proche(p.first().zone.width(), 10.575));

    const QList<Trace> tx = textes(p);
    QCOMPARE(tx.at(0).texte, QStringLiteral("Livres - 2"));
    QVERIFY(proche(tx.at(0).zone.left(), 22.5) && proche(tx.at(0).zone.top(), 11.9));
    QCOMPARE(tx.at(0).police, (PoliceImpression{"Arial Black", 15, false}));
    QCOMPARE(tx.at(1).texte, QStringLiteral("1"));
    QVERIFY(proche(tx.at(1).zone.left(), 190.5));
    QCOMPARE(tx.at(1).police, (PoliceImpression{"Arial", 15, false}));

    // Header row in bold at the column list's top, a margin inside the frame; the zero-width
    // column is left out.
    QCOMPARE(tx.at(2).texte, QStringLiteral("Titre"));
    QVERIFY(proche(tx.at(2).zone.left(), 11.075) && proche(tx.at(2).zone.top(), 26.45));
    QCOMPARE(tx.at(2).police, (PoliceImpression{"Arial", 6, true}));
    QCOMPARE(tx.at(3).texte, QStringLiteral("Note"));
    QVERIFY(proche(tx.at(3).zone.left(), 61.075));
    // Rows follow one line (4 mm) lower each, in the list's font.
    QCOMPARE(texteTableau(p), QStringList({"Titre", "Note", "Dune", "5", "Solaris", "4"}));
    QVERIFY(proche(tx.at(4).zone.top(), 30.45) && proche(tx.at(6).zone.top(), 34.45));
    QCOMPARE(tx.at(4).police, (PoliceImpression{"Courier", 6, false}));

    const QList<QRectF> c = cadres(p);
    QCOMPARE(c.size(), 6);
    QVERIFY(proche(c.at(0).left(), 10.575) && proche(c.at(0).width(), 50) && proche(c.at(0).height(), 4));
    QVERIFY(proche(c.at(1).left(), 60.575) && proche(c.at(1).width(), 75));
    QVERIFY(proche(c.at(2).top(), 30.45));
}

void TstPrintLayout::celluleSurPlusieursPages()
{
    // 130 words, one per line in a 10 mm column, then a short row.
    QStringList mots;
    for (int i = 0; i < 130; ++i) mots << QStringLiteral("m%1").arg(i, 8, 10, QLatin1Char('0'));
    auto cat = make({"Texte", "Court"}, {mots.join(u' ') + "|x", "suite|y"});
    TravailImpression t;
    t.legende = QStringLiteral("%1 pages");
    t.colonnes = {{"Texte", 4}, {"Court", 4}};
    t.liste = &cat->list;
    t.policeListe = QStringLiteral("Arial");
    const QList<PageImprimee> pages = ComposerPages(t, MesureFixe());
    QCOMPARE(pages.size(), 3);

    // Page 1: lines 0 to 59, the last one starting just above 270 mm.
    const QStringList p1 = texteTableau(pages.at(0));
    QCOMPARE(p1.mid(0, 2), QStringList({"Texte", "Court"}));
    QCOMPARE(p1.at(2), mots.at(0));
    // The short cell follows the long one.
    QCOMPARE(p1.mid(p1.size() - 2), QStringList({mots.at(59), "x"}));
    QVERIFY(!p1.contains(mots.at(60)));

    // Page 2: no header row; the cell goes on from its first unprinted line, 2 sheet units above
    // the column list's top; the short cell prints nothing more but keeps its frame.
    const QList<Trace> t2 = textes(pages.at(1));
    QCOMPARE(t2.at(1).texte, QStringLiteral("2"));
    QCOMPARE(t2.at(2).texte, mots.at(60));
    QVERIFY(proche(t2.at(2).zone.top(), 21.45));
    QVERIFY(!t2.at(2).police.gras);
    QCOMPARE(texteTableau(pages.at(1)).size(), 63);
    const QList<QRectF> c2 = cadres(pages.at(1));
    QCOMPARE(c2.size(), 2);
    QVERIFY(proche(c2.at(1).height(), 63 * 4.0));

    // Page 3: the remaining lines, then the next row below them.
    const QStringList p3 = texteTableau(pages.at(2));
    QCOMPARE(p3.first(), mots.at(123));
    QCOMPARE(p3.mid(p3.size() - 3), QStringList({mots.at(129), "suite", "y"}));
    QCOMPARE(textes(pages.at(2)).at(0).texte, QStringLiteral("%1 pages"));   // printed as it stands
}

void TstPrintLayout::lignesFinissantAuBas()
{
    // Exactly 60 lines: the last one is the one that passes the bottom.
    QStringList mots;
    for (int i = 0; i < 60; ++i) mots << QStringLiteral("m%1").arg(i, 8, 10, QLatin1Char('0'));
    auto seul = make({"Texte"}, {mots.join(u' ')});
    TravailImpression t;
    t.colonnes = {{"Texte", 4}};
    t.liste = &seul->list;
    // Nothing remains: no page is started for it.
    QCOMPARE(ComposerPages(t, MesureFixe()).size(), 1);

    // A next row opens the new page at the continuation top.
    auto deux = make({"Texte"}, {mots.join(u' '), "après"});
    t.liste = &deux->list;
    const QList<PageImprimee> pages = ComposerPages(t, MesureFixe());
    QCOMPARE(pages.size(), 2);
    const QList<Trace> t2 = textes(pages.at(1));
    QCOMPARE(t2.at(2).texte, QStringLiteral("après"));
    QVERIFY(proche(t2.at(2).zone.top(), 21.45));
}

void TstPrintLayout::lignesDansLeurCadre_data()
{
    QTest::addColumn<QString>("cellule");
    QTest::addColumn<double>("largeur");   // sheet units
    QTest::newRow("words wrapped") << "ab cdefg hi jk lmnop" << 4.0;
    QTest::newRow("long word cut") << "abcdefghijklmnopqrstuvwxyz" << 4.0;
    QTest::newRow("word after a cut word") << "abcdefghijklmn op" << 4.0;
    QTest::newRow("blanks kept inside") << "a  b" << 20.0;
}

// Every line of a cell starts at the same place, a margin inside its frame, and is drawn only
// inside it: no text is painted over a frame line.
void TstPrintLayout::lignesDansLeurCadre()
{
    QFETCH(QString, cellule);
    QFETCH(double, largeur);
    auto cat = make({"Titre", "Note"}, {cellule + "|x"});
    TravailImpression t;
    t.colonnes = {{"Titre", largeur}, {"Note", 8}};
    t.liste = &cat->list;
    const PageImprimee page = ComposerPages(t, MesureFixe()).first();
    const QList<QRectF> c = cadres(page);
    QCOMPARE(c.size(), 4);
    const QRectF cadre = c.at(2);   // the entry's first cell
    QStringList lignes;
    for (const Trace &tx : textes(page)) {
        if (tx.zone.top() < cadre.top() || tx.zone.left() >= cadre.right()) continue;
        lignes << tx.texte;
        QVERIFY2(!tx.texte.startsWith(u' ') || tx.texte.startsWith(QStringLiteral("  ")), qPrintable(tx.texte));
        QVERIFY(proche(tx.zone.left(), cadre.left() + Feuille::MargeCellule));
        QVERIFY(tx.zone.left() + MesureFixe().largeur(tx.texte, tx.police) <= cadre.right() - Feuille::MargeCellule);
        QVERIFY(cadre.contains(tx.coupe));
        QVERIFY(tx.coupe.left() > cadre.left() && tx.coupe.right() < cadre.right());
    }
    QVERIFY(!lignes.isEmpty());
    QCOMPARE(lignes.join(QString()).remove(u' '), QString(cellule).remove(u' '));
}

void TstPrintLayout::selectionEtListeVide()
{
    auto cat = make({"Titre"}, {"Un", "Deux", "Trois"});
    cat->list.setSelected(2, true);
    TravailImpression t;
    t.colonnes = {{"Titre", 20}};
    t.liste = &cat->list;
    t.selectionSeule = true;
    QCOMPARE(texteTableau(ComposerPages(t, MesureFixe()).first()), QStringList({"Titre", "Deux"}));

    // Nothing selected: the header row alone. No printed column: caption and page number only.
    cat->list.setSelected(2, false);
    QCOMPARE(texteTableau(ComposerPages(t, MesureFixe()).first()), QStringList({"Titre"}));
    t.colonnes = {{"Titre", 0}};
    const QList<PageImprimee> vide = ComposerPages(t, MesureFixe());
    QCOMPARE(vide.size(), 1);
    QCOMPARE(vide.first().size(), 2);
    QCOMPARE(QuestionNombrePages(3), QStringLiteral("Il y a 3 page(s) à imprimer\r\nPoursuivre l'impression?"));
}

void TstPrintLayout::legende_data()
{
    QTest::addColumn<QString>("modele");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("default template") << "%titre% - %nb% %nomcat%" << "Korvalo" << "Korvalo - 12 Livres";
    QTest::newRow("name then count") << "%nomcat% - %nb%" << "T" << "Livres - 12";
    QTest::newRow("no placeholder") << "Ma liste" << "T" << "Ma liste";
    QTest::newRow("title holding %nb%") << "%titre%" << "Total %nb%" << "Total 12";
    QTest::newRow("case-sensitive") << "%NB% %Nomcat%" << "T" << "%NB% %Nomcat%";
    QTest::newRow("English placeholders") << "%title% - %count% %category%" << "Korvalo" << "Korvalo - 12 Livres";
    QTest::newRow("both languages mixed") << "%category% (%nb%) %titre%" << "T" << "Livres (12) T";
    QTest::newRow("English title holding %count%") << "%title%" << "Total %count%" << "Total 12";
}

void TstPrintLayout::legende()
{
    QFETCH(QString, modele);
    QFETCH(QString, titre);
    QFETCH(QString, attendu);
    QCOMPARE(Impression::ComposerLegende(modele, titre, "12", "Livres"), attendu);
}

// The caption shares its line with the page number: a long one (the comparison's, with a full
// path) keeps its start and its end and stops 2 mm before the number, on every page.
void TstPrintLayout::legendeLongue_data()
{
    QTest::addColumn<QString>("legende");
    QTest::addColumn<QString>("attendue");
    // 2.5 mm a character at 15 points: 166 mm hold 66 characters.
    const QString chemin = QStringLiteral("entrées non présentes dans /home/lea/Documents/Collections/") +
                           QStringLiteral("Musique/Vinyles/mes_disques.kvl");
    QTest::newRow("fits") << QString(66, u'x') << QString(66, u'x');
    QTest::newRow("longer than the room") << chemin
                                          << chemin.left(33) + QChar(0x2026) + chemin.right(32);
}

void TstPrintLayout::legendeLongue()
{
    QFETCH(QString, legende);
    QFETCH(QString, attendue);
    QStringList lignes;
    for (int i = 1; i <= 80; ++i) lignes << QStringLiteral("ligne %1").arg(i);
    auto cat = make({"Titre"}, lignes);
    TravailImpression t;
    t.legende = legende;
    t.colonnes = {{"Titre", 20}};
    t.liste = &cat->list;
    const QList<PageImprimee> pages = ComposerPages(t, MesureFixe());
    QVERIFY(pages.size() > 1);
    for (const PageImprimee &p : pages) {
        const QList<Trace> tx = textes(p);
        QCOMPARE(tx.at(0).texte, attendue);
        QVERIFY(tx.at(0).zone.left() + MesureFixe().largeur(attendue, tx.at(0).police) <= tx.at(1).zone.left() - 2);
    }
}

void TstPrintLayout::reglagesParDefautEtAllerRetour()
{
    const QString d = m_env->newFolder();
    Impression::Reglages defaut;
    QCOMPARE(Impression::LireReglages(d), defaut);
    QCOMPARE(defaut.titre, QStringLiteral("Korvalo v2.2 by Belvarin"));
    QCOMPARE(defaut.texte, QStringLiteral("%titre% - %nb% %nomcat%"));
    QCOMPARE(defaut.affImg, 1.0);

    QVERIFY(Impression::EcrireOptions(d, false, true, "%nomcat%", "Ma collection"));
    QVERIFY(Impression::EcrireSelOnly(d, 1));
    const Impression::Reglages r = Impression::LireReglages(d);
    QCOMPARE(r.affImg, 0.0);
    QCOMPARE(r.imgDefaut, 1.0);
    QCOMPARE(r.texte, QStringLiteral("%nomcat%"));
    QCOMPARE(r.titre, QStringLiteral("Ma collection"));
    QCOMPARE(r.selOnly, 1.0);
    QCOMPARE(TestFiles::readAll(d + "print.ini"),
             QByteArray("[Impression]\r\nAffImg=0\r\nImgDefaut=1\r\nTexte=%nomcat%\r\nTitre=Ma collection\r\nSelOnly=1\r\n"));
}

void TstPrintLayout::largeurs_data()
{
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<double>("lu");
    QTest::newRow("point") << "12.5" << 12.5;
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("digits then text") << "7mm" << 7.0;
    QTest::newRow("not a number") << "large" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
}

void TstPrintLayout::largeurs()
{
    QFETCH(QString, stocke);
    QFETCH(double, lu);
    const QString d = m_env->newFolder();
    QVERIFY(EcrireIni(d + "print.ini", "Impression", "ColWidth1", stocke));
    // A missing key gives the default.
    QCOMPARE(Impression::LireLargeurs(d, {3.0, 8.25}), QList<double>({lu, 8.25}));

    QVERIFY(Impression::EcrireLargeurs(d, {12.5, 0, 100.0 / 3}));
    const QByteArray ini = TestFiles::readAll(d + "print.ini");
    QVERIFY(ini.contains("ColWidth1=12.5\r\n") && ini.contains("ColWidth2=0\r\n") && ini.contains("ColWidth3=33.33\r\n"));
}

void TstPrintLayout::empreinte()
{
    const QString d = m_env->newFolder();
    const QList<double> defauts{20.0, 12.5};
    const Impression::Empreinte avant = Impression::LireEmpreinte(d, defauts);
    // Storing the widths shown, or a stored value again in another form, changes nothing.
    QVERIFY(Impression::EcrireLargeurs(d, defauts));
    QCOMPARE(Impression::LireEmpreinte(d, defauts), avant);
    QVERIFY(EcrireIni(d + "print.ini", "Impression", "ColWidth2", "12,5"));
    QCOMPARE(Impression::LireEmpreinte(d, defauts), avant);

    QVERIFY(Impression::EcrireLargeurs(d, {20.0, 13.0}));
    QVERIFY(!(Impression::LireEmpreinte(d, defauts) == avant));
    QVERIFY(Impression::EcrireLargeurs(d, defauts));
    QVERIFY(TestFiles::writeAll(d + "print.image", "image"));
    QVERIFY(!(Impression::LireEmpreinte(d, defauts) == avant));
    QVERIFY(QFile::remove(d + "print.image"));
    QVERIFY(Impression::EcrireSelOnly(d, 1));
    QVERIFY(!(Impression::LireEmpreinte(d, defauts) == avant));
}

void TstPrintLayout::ajusterALaPage_data()
{
    QTest::addColumn<QList<double>>("largeurs");
    QTest::addColumn<QList<double>>("ajustees");
    // The column list is 74.35 sheet units wide.
    QTest::newRow("in proportion") << QList<double>{10, 20} << QList<double>{74.35 / 3, 74.35 * 2 / 3};
    QTest::newRow("wider than the page") << QList<double>{100, 48.7} << QList<double>{50, 24.35};
    QTest::newRow("a column left out stays out") << QList<double>{10, 0, 10} << QList<double>{37.175, 0, 37.175};
    QTest::newRow("nothing printed") << QList<double>{0, 0} << QList<double>{0, 0};
}

// With the fit, the frames fill the column list's width on paper, each in its proportion.
void TstPrintLayout::ajusterALaPage()
{
    QFETCH(QList<double>, largeurs);
    QFETCH(QList<double>, ajustees);
    const QList<double> l = LargeursAjustees(largeurs, Feuille::LV1.width());
    QCOMPARE(l.size(), ajustees.size());
    for (qsizetype i = 0; i < l.size(); ++i) QVERIFY2(proche(l.at(i), ajustees.at(i)), qPrintable(QString::number(l.at(i))));

    auto cat = make({"A", "B", "C"}, {"x|y|z"});
    TravailImpression t;
    for (qsizetype i = 0; i < largeurs.size(); ++i) t.colonnes.append({QStringLiteral("c"), largeurs.at(i)});
    t.liste = &cat->list;
    t.ajusterPage = true;
    double total = 0;
    for (const QRectF &r : cadres(ComposerPages(t, MesureFixe()).first())) total += r.width();
    const bool imprime = std::any_of(largeurs.begin(), largeurs.end(), [](double w) { return w > 0; });
    // Two rows of frames: the header's and the entry's.
    QVERIFY2(proche(total, imprime ? 2 * Feuille::LV1.width() * Feuille::EchelleX : 0), qPrintable(QString::number(total)));
}

// The fit is on for a folder that never printed, off for one whose widths were set before it
// existed, and what the user chose once stored.
void TstPrintLayout::ajusterParDefaut()
{
    const QString neuf = m_env->newFolder();
    QVERIFY(Impression::LireReglages(neuf).ajusterPage);
    // The first print stores the widths: the fit stays on.
    QVERIFY(Impression::EcrireLargeurs(neuf, {20.0, 10.0}));
    QVERIFY(Impression::LireReglages(neuf).ajusterPage);

    const QString ancien = m_env->newFolder();
    QVERIFY(EcrireIni(ancien + "print.ini", "Impression", "ColWidth1", "20"));
    QVERIFY(!Impression::LireReglages(ancien).ajusterPage);
    QVERIFY(Impression::EcrireLargeurs(ancien, {20.0}));
    QVERIFY(!Impression::LireReglages(ancien).ajusterPage);

    QVERIFY(Impression::EcrireAjusterPage(ancien, true));
    QVERIFY(Impression::LireReglages(ancien).ajusterPage);
    QVERIFY(Impression::EcrireAjusterPage(neuf, false));
    QVERIFY(!Impression::LireReglages(neuf).ajusterPage);
}

QTEST_GUILESS_MAIN(TstPrintLayout)
#include "tst_printlayout.moc"
