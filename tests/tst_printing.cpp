// The print preview and print options windows over a print folder, and printing a list into a
// PDF file through the real preview: pages and texts checked with pdfinfo and pdftotext.
#include "EntryFixtures.h"
#include "MiseEnPage.h"
#include "IniFile.h"
#include "KvlRoutines.h"
#include "ModalDriver.h"
#include "PictureKinds.h"
#include "Options.h"
#include "ReglagesImpression.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "frmPrint.h"
#include "frmPrintOptions.h"
#include "modImprimerLV.h"
#include "modLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

using EntryFixtures::make;

namespace {

QString lireIni(const QString &dossier, const QString &cle)
{
    return LireIni(dossier + "print.ini", "Impression", cle, "<absent>");
}

// Output of a poppler tool, "" when it cannot run.
QString poppler(const QString &outil, const QStringList &args)
{
    QProcess p;
    p.start(outil, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pagesPdf(const QString &fichier)
{
    const QString info = poppler("pdfinfo", {fichier});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// On the preview: choose a printer (by name) and press a button.
void surApercu(const QString &imprimante, const QString &bouton, int option = -1)
{
    onNextModal([=](QWidget *w) {
        auto *dlg = qobject_cast<frmPrint *>(w);
        QVERIFY(dlg);
        if (option >= 0) dlg->Option1[option]->click();
        if (!imprimante.isEmpty()) dlg->Combo1->setCurrentText(imprimante);
        dlg->findChild<QPushButton *>(bouton)->click();
    });
}

// The text of each page, as pdftotext reads it.
QStringList textesPages(const QString &pdf)
{
    QStringList out;
    for (int i = 1, n = pagesPdf(pdf); i <= n; ++i)
        out << poppler("pdftotext", {"-layout", "-f", QString::number(i), "-l", QString::number(i), pdf, "-"});
    return out;
}

QImage image(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i;
}

} // namespace

class TstPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void chargementApercu();
    void optionsImage();
    void optionsFermeture();
    void imageEnteteDeChaqueSorte_data() { PictureKinds::rows(); }
    void imageEnteteDeChaqueSorte();
    void imprimerPdf();
    void plusieursPages();
    void refusNeLaisseRien_data();
    void refusNeLaisseRien();
    void annulerApresSelection();
    void nomSansExtension_data();
    void nomSansExtension();
    void apercuCommeLePdf();
    void ajusterALaLargeur_data();
    void ajusterALaLargeur();
    void pdfNonInscriptible_data();
    void pdfNonInscriptible();
    void optionsEnAnglais();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedQuestions> m_q;
};

void TstPrinting::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_q = std::make_unique<ScriptedQuestions>();
    m_q->printerNames = {"Bureau", "Salon"};
    InstallerImpression();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QFAIL("poppler-utils (pdftotext, pdfinfo) are needed: scripts/install-deps");
}

void TstPrinting::init()
{
    m_q->asked.clear();
    m_q->messageAnswers.clear();
    m_q->fileAnswers.clear();
    EcrireOption("MessageImprim", 0);
}

void TstPrinting::chargementApercu()
{
    const QString d = m_env->newFolder();
    QVERIFY(EcrireIni(d + "print.ini", "Impression", "SelOnly", "1"));
    EcrireOption("MessageImprim", 1);
    frmPrint dlg(d);
    QCOMPARE(m_q->texts("message"), QStringList({Msg(29)}));
    QStringList imprimantes;
    for (int i = 0; i < dlg.Combo1->count(); ++i) imprimantes << dlg.Combo1->itemText(i);
    QCOMPARE(imprimantes, QStringList({"Bureau", "Salon", "Fichier PDF"}));
    QVERIFY(dlg.Option1[1]->isChecked());
    QVERIFY(!dlg.Modifie);

    // The preview shows "##" for the count; "%nb%" in the title gets it too.
    dlg.Texte = "%nomcat% - %nb% (%titre%)";
    dlg.Titre = "%nb%";
    dlg.NomCategorie = "Livres";
    dlg.NbEntrees = "##";
    dlg.ActualiseNomCat();
    QCOMPARE(dlg.NomCat->text(), QStringLiteral("Livres - ## (##)"));

    // Without a printer chosen, "Imprimer" only asks for one.
    dlg.Combo1->setCurrentIndex(-1);
    dlg.Command1->click();
    QCOMPARE(m_q->texts("message").last(), QStringLiteral("Veuillez selectionner une imprimante"));
    QVERIFY(dlg.Tag.isEmpty());

    dlg.Option1[0]->click();
    QCOMPARE(lireIni(d, "SelOnly"), QStringLiteral("0"));
    QVERIFY(dlg.Modifie);
}

void TstPrinting::optionsImage()
{
    const QString d = m_env->newFolder();
    frmPrintOptions o(d);
    QVERIFY(o.Check1->isChecked() && !o.Check2->isChecked());
    QCOMPARE(o.image1(), ImageEnteteIntegree());

    // A chosen picture is shown and copied as print.image.
    const QString png = m_env->root() + "photo.png";
    QVERIFY(image(30, 10).save(png));
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({png}));
    o.btParcourir1->click();
    QCOMPARE(o.image1().size(), QSize(30, 10));
    QCOMPARE(TestFiles::readAll(d + "print.image"), TestFiles::readAll(png));

    // The built-in picture disables the others; going back shows print.image again.
    o.Check2->click();
    QVERIFY(!o.Check1->isEnabled() && !o.btParcourir1->isEnabled() && !o.Image1->isEnabled());
    QCOMPARE(o.image1(), ImageEnteteIntegree());
    o.Check2->click();
    QVERIFY(o.Check1->isEnabled() && o.btParcourir1->isEnabled());
    QCOMPARE(o.image1().size(), QSize(30, 10));

    // A file that is no picture changes nothing.
    QVERIFY(TestFiles::writeAll(m_env->root() + "faux.jpg", "pas une image"));
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({m_env->root() + "faux.jpg"}));
    o.btParcourir1->click();
    QCOMPARE(TestFiles::readAll(d + "print.image"), TestFiles::readAll(png));

    // A new window reads the picture back.
    frmPrintOptions o2(d);
    QCOMPARE(o2.image1().size(), QSize(30, 10));
}

// A header picture of each kind today's desktops hold is offered by the options window's open
// dialog, kept as print.image and drawn on the printed page.
void TstPrinting::imageEnteteDeChaqueSorte()
{
    QFETCH(QString, kind);
    const QString d = m_env->newFolder();
    const QString fichier = m_env->newFolder() + "entete." + kind;
    const QString w = PictureKinds::write(fichier, kind);
    QVERIFY2(w.isEmpty(), qPrintable(w));
    {
        frmPrintOptions o(d);
        m_q->fileAnswers.enqueue(ScriptedQuestions::files({fichier}));
        o.btParcourir1->click();
        const QString filtre = m_q->fileRequests.last().filter;
        QVERIFY2(QDir::match(filtre.section(u'|', 1, 1).split(u';'), QFileInfo(fichier).fileName()), qPrintable(filtre));
        QCOMPARE(o.image1().size(), QSize(40, 30));
    }
    QCOMPARE(TestFiles::readAll(d + "print.image"), TestFiles::readAll(fichier));
    QVERIFY(Impression::EcrireOptions(d, true, false, "%nomcat%", ""));

    const QString pdf = m_env->root() + "entete-" + kind + ".pdf";
    auto cat = make({"Titre"}, {"Dune"});
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    surApercu("Fichier PDF", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Livres");
    QCOMPARE(pagesPdf(pdf), 1);
    // pdfimages lists one picture a line under its two heading lines.
    const QStringList images = poppler("pdfimages", {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 3);
}

void TstPrinting::optionsFermeture()
{
    const QString d = m_env->newFolder();
    frmPrintOptions o(d);
    o.show();
    QVERIFY(QTest::qWaitForWindowExposed(&o));
    o.Text1->setText("%nomcat%");
    o.Text2->setText("Ma liste");
    o.Check1->click();
    // The close box saves just as "Terminer" does, and only hides the window.
    o.close();
    QVERIFY(!o.isVisible());
    QCOMPARE(TestFiles::readAll(d + "print.ini"),
             QByteArray("[Impression]\r\nAffImg=0\r\nImgDefaut=0\r\nTexte=%nomcat%\r\nTitre=Ma liste\r\n"));
}

void TstPrinting::imprimerPdf()
{
    const QString d = m_env->newFolder();
    const QString pdf = m_env->root() + "liste.pdf";
    auto cat = make({"Titre", "Auteur", "Note"}, {"Dune|Herbert|5", "Solaris|Lem|4", "Ubik|Dick|3"});
    QVERIFY(EcrireIni(d + "print.ini", "Impression", "ColWidth2", "0"));
    QVERIFY(EcrireIni(d + "print.ini", "Impression", "Texte", "%nomcat% - %nb%"));
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    surApercu("Fichier PDF", "Command1");
    // Widths stored for the first time and settings left as they were: nothing changed.
    QVERIFY(!Routines().ImprimerListe(&cat->list, nullptr, d, "Livres"));

    QCOMPARE(m_q->texts("message"), QStringList({"Il y a 1 page(s) à imprimer\r\nPoursuivre l'impression?"}));
    QCOMPARE(m_q->asked.last().flags, 4);   // Yes or No: cancelling would be No
    QCOMPARE(pagesPdf(pdf), 1);
    const QString texte = poppler("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(texte.contains("Livres - 3"), qPrintable(texte));
    QVERIFY(texte.contains("Titre") && texte.contains("Note") && texte.contains("Solaris") && texte.contains("Ubik"));
    QVERIFY(!texte.contains("Auteur") && !texte.contains("Herbert"));   // the zero-width column
    QCOMPARE(lireIni(d, "ColWidth2"), QStringLiteral("0"));
    QVERIFY(lireIni(d, "ColWidth3") != QLatin1String("<absent>"));
    QCOMPARE(ImprimanteCourante(), QStringLiteral("Fichier PDF"));
}

void TstPrinting::plusieursPages()
{
    const QString d = m_env->newFolder();
    const QString pdf = m_env->root() + "long.pdf";
    QStringList lignes;
    for (int i = 1; i <= 150; ++i) lignes << QStringLiteral("Entree %1|Texte %1").arg(i);
    auto cat = make({"Nom", "Texte"}, lignes);
    cat->list.setSelected(150, true);
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    surApercu("Fichier PDF", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Grande");

    const QString question = m_q->texts("message").value(0);
    const int annoncees = QRegularExpression("Il y a (\\d+) page").match(question).captured(1).toInt();
    QVERIFY2(annoncees > 1, qPrintable(question));
    QCOMPARE(pagesPdf(pdf), annoncees);
    // Caption and page number on every page; the count is the whole list's.
    const QString derniere = poppler("pdftotext", {"-f", QString::number(annoncees), "-l", QString::number(annoncees), pdf, "-"});
    QVERIFY2(derniere.contains("Korvalo v2.2 by Belvarin - 150 Grande"), qPrintable(derniere));
    QVERIFY(derniere.contains(QString::number(annoncees)) && derniere.contains("Entree 150"));
    QVERIFY(!derniere.contains("Nom"));   // the header row is on the first page only
}

void TstPrinting::refusNeLaisseRien_data()
{
    QTest::addColumn<int>("reponse");
    QTest::newRow("Non") << 7;
    QTest::newRow("Annuler") << 2;
}

void TstPrinting::refusNeLaisseRien()
{
    QFETCH(int, reponse);
    const QString d = m_env->newFolder();
    const QString pdf = m_env->root() + QStringLiteral("refus%1.pdf").arg(reponse);
    QStringList lignes;
    for (int i = 1; i <= 150; ++i) lignes << QStringLiteral("Entree %1").arg(i);
    auto cat = make({"Nom"}, lignes);
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(reponse);
    surApercu("Fichier PDF", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Refus");
    QVERIFY(m_q->texts("message").value(0).startsWith("Il y a 2 page(s)"));
    QVERIFY(!QFileInfo::exists(pdf));
}

void TstPrinting::annulerApresSelection()
{
    const QString d = m_env->newFolder();
    auto cat = make({"Titre", "Note"}, {"Dune|5"});
    surApercu(QString(), "Command2", 1);
    QVERIFY(Routines().ImprimerListe(&cat->list, nullptr, d, "Livres"));
    QCOMPARE(lireIni(d, "SelOnly"), QStringLiteral("1"));
    QVERIFY(lireIni(d, "ColWidth1") != QLatin1String("<absent>"));
    QVERIFY(m_q->texts("message").isEmpty());   // nothing composed, nothing asked
}

// A name typed without ".pdf" names an existing file once the extension is added: the print
// asks before replacing it (Yes prints over it; No offers the dialog again; Cancel prints nothing).
void TstPrinting::nomSansExtension_data()
{
    QTest::addColumn<int>("reponse");
    QTest::addColumn<bool>("remplace");
    QTest::newRow("Oui") << 6 << true;
    QTest::newRow("Non, puis annuler le choix") << 7 << false;
    QTest::newRow("Annuler") << 2 << false;
}

void TstPrinting::nomSansExtension()
{
    QFETCH(int, reponse);
    QFETCH(bool, remplace);
    const QString d = m_env->newFolder();
    const QString base = m_env->root() + QStringLiteral("rapport%1").arg(reponse);
    TestFiles::writeAll(base + ".pdf", "ancien");
    auto cat = make({"Nom"}, {"Dune"});
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({base}));
    m_q->messageAnswers.enqueue(reponse);
    m_q->messageAnswers.enqueue(6);   // the page count, when it comes to printing
    surApercu("Fichier PDF", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Rapport");
    QCOMPARE(m_q->texts("message").value(0), Msg(59) + QStringLiteral("\r\n") + base + QStringLiteral(".pdf"));
    for (const auto &a : std::as_const(m_q->asked))
        if (a.text.startsWith(Msg(59))) QCOMPARE(a.flags, 3);   // Yes, No (choose again), Cancel
    QCOMPARE(m_q->texts("file").size(), reponse == 7 ? 2 : 1);
    if (remplace) QCOMPARE(pagesPdf(base + ".pdf"), 1);
    else QCOMPARE(TestFiles::readAll(base + ".pdf"), QByteArray("ancien"));
    QVERIFY(!QFileInfo::exists(base));
}

// The preview shows the pages that printing gives: as many, and the same text on each, with the
// options of the dialog (the selected entries only, the fit) taken in; its buttons go from page
// to page and zoom.
void TstPrinting::apercuCommeLePdf()
{
    const QString d = m_env->newFolder();
    const QString pdf = m_env->root() + "apercu.pdf";
    QStringList lignes;
    for (int i = 1; i <= 200; ++i) lignes << QStringLiteral("Entree %1|Douglas Adams %1|%2").arg(i).arg(1900 + i);
    auto cat = make({"Nom", "Auteur", "Annee"}, lignes);
    for (int i = 1; i <= 200; i += 2) cat->list.setSelected(i, true);
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    QList<PageImprimee> apercu;
    int pagesMontrees = 0;
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<frmPrint *>(w);
        QVERIFY(dlg);
        QVERIFY(dlg->Check1->isChecked());   // a folder that never printed fits the page
        dlg->Option1[1]->click();
        dlg->Combo1->setCurrentText("Fichier PDF");
        dlg->actualiserApercu();
        apercu = dlg->pagesApercu();
        pagesMontrees = dlg->Apercu->pageCount();
        QCOMPARE(dlg->lblPage->text(), QStringLiteral("Page 1 sur %1").arg(pagesMontrees));
        QVERIFY(!dlg->btPagePrec->isEnabled());
        dlg->btPageSuiv->click();
        QCOMPARE(dlg->Apercu->currentPage(), 2);
        QCOMPARE(dlg->lblPage->text(), QStringLiteral("Page 2 sur %1").arg(pagesMontrees));
        const qreal zoom = dlg->Apercu->zoomFactor();
        dlg->btZoomPlus->click();
        QVERIFY(dlg->Apercu->zoomFactor() > zoom);
        // A column resized to nothing on the sheet leaves the pages a moment later.
        const auto montreAuteur = [dlg] {
            for (const PageImprimee &page : dlg->pagesApercu())
                for (const Trace &t : page)
                    if (t.texte == QLatin1String("Auteur")) return true;
            return false;
        };
        QVERIFY(montreAuteur());
        dlg->setLargeurColonne(1, 0);
        QTRY_VERIFY(!montreAuteur());
        apercu = dlg->pagesApercu();
        pagesMontrees = dlg->Apercu->pageCount();
        dlg->Command1->click();
    });
    Routines().ImprimerListe(&cat->list, nullptr, d, "Livres");

    QVERIFY(pagesMontrees > 1);
    QCOMPARE(apercu.size(), pagesMontrees);
    QCOMPARE(pagesPdf(pdf), pagesMontrees);
    // The previewed pages painted into a PDF of their own read as the printed ones, page by page.
    const QString montre = m_env->root() + "apercu-montre.pdf";
    {
        QPrinter p(QPrinter::HighResolution);
        QVERIFY(PreparerImprimante(p, ImprimantePdf()));
        p.setOutputFileName(montre);
        QVERIFY(PeindrePages(apercu, &p));
    }
    const QStringList imprimees = textesPages(pdf);
    QCOMPARE(textesPages(montre), imprimees);
    QVERIFY(imprimees.first().contains("- 200 Livres") && imprimees.last().contains("Entree 199"));
    QVERIFY(!imprimees.first().contains("Auteur") && !imprimees.first().contains("Douglas"));
    QVERIFY(!imprimees.join(u'\n').contains("Entree 2 "));
}

// On a list window much wider than its columns, the fit spreads the columns over the page and
// names stay whole; without it the narrow columns cut them.
void TstPrinting::ajusterALaLargeur_data()
{
    QTest::addColumn<bool>("ajuster");
    QTest::newRow("fit to the page") << true;
    QTest::newRow("widths as on screen") << false;
}

void TstPrinting::ajusterALaLargeur()
{
    QFETCH(bool, ajuster);
    const QString d = m_env->newFolder();
    const QString pdf = m_env->root() + QStringLiteral("largeur%1.pdf").arg(ajuster);
    auto cat = make({"Titre", "Auteur", "Editeur", "Annee", "Pages", "Note"},
                    {"Dune|Douglas Adams|Anonymous|1965|412|5", "Ubik|Anonymous|Gallimard|1969|202|4"});
    QWidget vue;
    vue.resize(2400, 300);   // six columns of 96 pixels take a quarter of it
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    onNextModal([=](QWidget *w) {
        auto *dlg = qobject_cast<frmPrint *>(w);
        QVERIFY(dlg);
        if (dlg->Check1->isChecked() != ajuster) dlg->Check1->click();
        dlg->Combo1->setCurrentText("Fichier PDF");
        dlg->Command1->click();
    });
    Routines().ImprimerListe(&cat->list, &vue, d, "Livres");
    const QString texte = poppler("pdftotext", {"-layout", pdf, "-"});
    QCOMPARE(texte.contains("Anonymous") && texte.contains("Douglas") && texte.contains("Gallimard"), ajuster);
    QCOMPARE(lireIni(d, "AjusterPage"), QString::number(ajuster));
}

// A PDF that cannot be written is told before anything is composed or asked, with the file and
// the cause. (Tests may run as root: the path is made unwritable by its folder, not by rights.)
void TstPrinting::pdfNonInscriptible_data()
{
    QTest::addColumn<QString>("dansLeDossier");
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder that does not exist") << "absent/liste.pdf" << "le dossier est introuvable";
    QTest::newRow("a file where the folder should be") << "fichier.txt/liste.pdf" << "le dossier est introuvable";
    QTest::newRow("a folder in the file's place") << "dossier.pdf" << "c'est un dossier, pas un fichier";
}

void TstPrinting::pdfNonInscriptible()
{
    QFETCH(QString, dansLeDossier);
    QFETCH(QString, cause);
    const QString d = m_env->newFolder();
    const QString racine = m_env->newFolder();
    QVERIFY(TestFiles::writeAll(racine + "fichier.txt", "texte"));
    QVERIFY(QDir().mkpath(racine + "dossier.pdf"));
    const QString pdf = racine + dansLeDossier;
    auto cat = make({"Nom"}, {"Dune"});
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    surApercu("Fichier PDF", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Livres");
    QCOMPARE(m_q->texts("message"), QStringList{QStringLiteral("Impossible d'écrire « %1 » : %2").arg(pdf, cause)});
    QVERIFY(!QFileInfo(racine + "absent").exists());
}

// In English the options window names the placeholders in English and explains them; the
// template typed with them prints.
void TstPrinting::optionsEnAnglais()
{
    const QString d = m_env->newFolder();
    setFichierLangue(QStringLiteral(KVL_BIN_DIR "/lang/English.ini"));
    QString label2, legende, texte;
    {
        frmPrintOptions o(d);
        label2 = o.Label2->text();
        legende = o.Legende->text();
    }
    texte = Impression::LireReglages(d).texte;
    const QString pdf = m_env->root() + "anglais.pdf";
    auto cat = make({"Title"}, {"Dune", "Ubik"});
    m_q->fileAnswers.enqueue(ScriptedQuestions::files({pdf}));
    m_q->messageAnswers.enqueue(6);
    surApercu("PDF file", "Command1");
    Routines().ImprimerListe(&cat->list, nullptr, d, "Books");
    setFichierLangue(QString());
    QCOMPARE(label2, QStringLiteral("%title%"));
    QVERIFY2(legende.contains("%count%: the number of entries"), qPrintable(legende));
    QCOMPARE(texte, QStringLiteral("%title% - %count% %category%"));
    QVERIFY(poppler("pdftotext", {pdf, "-"}).contains("Korvalo v2.2 by Belvarin - 2 Books"));
}

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
