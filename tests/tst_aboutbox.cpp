// About box, tip of the day and splash window.
#include "About.h"
#include "frmOptions.h"
#include "frmStat.h"
#include "frmSuppr.h"
#include "frmView.h"
#include "BuildInfo.h"
#include "Environment.h"
#include "Options.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "frmPresent2.h"
#include "frmTip.h"
#include "frmInputText.h"
#include "frmLang.h"
#include "frmMsg.h"
#include "modLang.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QQueue>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {
// Tests the about box, the tip-of-the-day window, the splash window and the frame flags of the
// program's dialogs. init gives every test its own settings file and clears the tips file and the
// language file, so nothing one test stores reaches the next. FakeRandom stands in for the
// environment's random source and hands out queued numbers, so a test decides which tip is drawn.
// ScriptedQuestions records each message and each opened address, so a test can check what the
// user would have seen without a real dialog showing. The tips file and the language file are
// written per test before the window under test is built, because the windows read them as they
// are made.
class FakeRandom : public Environment
{
public:
    FakeRandom() { setEnvironment(this); }
    ~FakeRandom() override { setEnvironment(nullptr); }
    // Once the queue is empty every draw returns 0.0. In tipChoice that value is never reached,
    // because each row queues exactly one number per tip shown.
    double random() override { return values.isEmpty() ? 0.0 : values.dequeue(); }
    QQueue<double> values;
};

// The author address from the build. Both credits fall back to it when no translator address is
// given, and it is the second address opened in mailLink.
const QString AuthorEmail = QStringLiteral(KVL_AUTHOR_EMAIL);
} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tipChoice_data();
    void tipChoice();
    void tipsFileMissingOrEmpty();
    void startupOption_data();
    void startupOption();
    void tipWindowSingleInstance();

    void programCredit();
    void translatorCredit_data();
    void translatorCredit();
    void mailLink_data();
    void mailLink();

    void splashClosesOnTick21();
    void splashShape();
    void splashCentredOnTheScreen();

    void dialogFrames_data();
    void dialogFrames();

private:
    void writeTips(const QByteArray &bytes);
    void useFreshSettings();

    // A member, so it is built with the test object that QTEST_MAIN creates. Its temporary folder
    // and its private HOME therefore outlive every test function.
    TestEnv m_env;
    // Numbers the settings files, so each call to useFreshSettings gets a file that no earlier
    // test has written.
    int m_settingsCount = 0;
};

void TestAboutBox::init()
{
    // No test starts with a tips file. Those that need one write it, and the missing-file case
    // relies on this removal.
    QFile::remove(frmTip::FichierAstuces());
    // An empty path means the built-in French texts. translatorCredit and mailLink set a file of
    // their own, and cleanup clears it again.
    setFichierLangue(QString());
    useFreshSettings();
}

void TestAboutBox::cleanup()
{
    setFichierLangue(QString());
}

void TestAboutBox::useFreshSettings()
{
    // This replaces the settings path that TestEnv set, giving settings1.conf, then
    // settings2.conf, and so on. An option such as ShowTipsAtStartup written in one row is then
    // gone in the next.
    Options::setSettingsPathForTesting(m_env.root() + QStringLiteral("settings%1.conf").arg(++m_settingsCount));
}

void TestAboutBox::writeTips(const QByteArray &bytes)
{
    // A QVERIFY failure here leaves only this helper. The test is still marked failed, but the
    // caller goes on and builds its window anyway.
    QVERIFY(TestFiles::writeAll(frmTip::FichierAstuces(), bytes));
}

// The tip shown at load, then after each "next tip", for a given sequence of random numbers.
void TestAboutBox::tipChoice_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<double>>("randoms");
    QTest::addColumn<QStringList>("shown");

    const QByteArray three("Un\r\nDeux\r\nTrois\r\n");
    QTest::newRow("first") << three << QList<double>{0.0} << QStringList{"Un"};
    QTest::newRow("middle") << three << QList<double>{0.5} << QStringList{"Deux"};
    QTest::newRow("last") << three << QList<double>{0.9999} << QStringList{"Trois"};
    // 0.9 draws the last tip at load. The second number, 1.0, is outside the usual range, and the
    // row expects the first tip.
    QTest::newRow("r = 1 falls back to first") << three << QList<double>{0.9, 1.0} << QStringList{"Trois", "Un"};
    QTest::newRow("r > 1 falls back to first") << three << QList<double>{0.9, 7.5} << QStringList{"Trois", "Un"};
    QTest::newRow("r < 0 falls back to first") << three << QList<double>{0.9, -0.4} << QStringList{"Trois", "Un"};
    QTest::newRow("one line, no line end") << QByteArray("Seule astuce") << QList<double>{0.0, 0.5, 0.9999}
                                           << QStringList{"Seule astuce", "Seule astuce", "Seule astuce"};
    // The blank middle line counts as a tip. With 0.4 it is drawn and shows as empty text.
    QTest::newRow("empty line is an empty tip") << QByteArray("A\r\n\r\nC\r\n") << QList<double>{0.0, 0.4}
                                                << QStringList{"A", ""};
    QTest::newRow("markup stays text") << QByteArray("<b>Ctrl</b>+E\r\n") << QList<double>{0.0}
                                       << QStringList{"<b>Ctrl</b>+E"};
    QTest::newRow("LF only") << QByteArray("A\nB\n") << QList<double>{0.6} << QStringList{"B"};
    // The file is read as Windows-1252, so these single bytes must come out as the accented string
    // in the row.
    QTest::newRow("Windows-1252") << QByteArray("Pr\xEAt\xE9 \xE0 Zo\xE9\r\n") << QList<double>{0.3}
                                  << QStringList{QStringLiteral("Prêté à Zoé")};
}

void TestAboutBox::tipChoice()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<double>, randoms);
    QFETCH(QStringList, shown);
    writeTips(file);
    // Built before the window, so any message the window asks while loading is recorded. The last
    // check requires that none was asked.
    ScriptedQuestions sq;
    FakeRandom rnd;
    // The first number is used when the window is built, and each click uses one more.
    for (double r : randoms) rnd.values.enqueue(r);

    frmTip tip;
    QStringList got{tip.lblTipText->text()};
    // Starts at 1 because the first tip was already read from the label after construction.
    for (int i = 1; i < randoms.size(); ++i) {
        tip.cmdNextTip->click();
        got << tip.lblTipText->text();
    }
    QCOMPARE(got, shown);
    // Plain text is what keeps the "markup stays text" row showing its tags literally.
    QCOMPARE(tip.lblTipText->textFormat(), Qt::PlainText);
    QVERIFY(sq.asked.isEmpty());
}

void TestAboutBox::tipsFileMissingOrEmpty()
{
    {
        ScriptedQuestions sq;
        frmTip tip;
        // A missing file gives exactly one message: text 92 with %1 replaced by the file's name,
        // astuces.txt.
        QCOMPARE(sq.texts(QStringLiteral("message")),
                 QStringList{Msg(92).replace(QStringLiteral("%1"), QStringLiteral("astuces.txt"))});
        QVERIFY(tip.Tips().isEmpty());
        QVERIFY(tip.lblTipText->text().isEmpty());
        QVERIFY(!tip.cmdNextTip->icon().isNull() && !tip.cmdOK->icon().isNull());
        tip.cmdNextTip->click();   // nothing to show, nothing to break
        QVERIFY(tip.lblTipText->text().isEmpty());
        // LoadTips reports failure both for an empty path and for a path that names a folder.
        QVERIFY(!tip.LoadTips(QString()));
        QVERIFY(!tip.LoadTips(m_env.root()));   // a folder is no tips file
    }
    {
        // An empty file is read without any message. It simply yields no tips.
        writeTips(QByteArray());
        ScriptedQuestions sq;
        frmTip tip;
        QVERIFY(sq.asked.isEmpty());
        QVERIFY(tip.Tips().isEmpty());
        QVERIFY(tip.lblTipText->text().isEmpty());
    }
}

// ShowTipsAtStartup is stored inverted: only "1" keeps the window closed at start-up.
void TestAboutBox::startupOption_data()
{
    QTest::addColumn<QString>("stored");      // null: option missing
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("afterLoad");
    QTest::newRow("missing") << QString() << true << "0";
    QTest::newRow("0") << "0" << true << "0";
    QTest::newRow("1") << "1" << false << "1";
    QTest::newRow("2") << "2" << true << "0";
    QTest::newRow("01") << "01" << true << "0";
    QTest::newRow("-1") << "-1" << true << "0";
    QTest::newRow("empty") << "" << true << "0";
    QTest::newRow("text") << "oui" << true << "0";
}

void TestAboutBox::startupOption()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    QFETCH(QString, afterLoad);
    writeTips("Un\r\n");
    // A null row leaves the option unwritten, which tests the default.
    if (!stored.isNull()) EcrireOption(QStringLiteral("ShowTipsAtStartup"), stored);
    // Read before any window exists. The tips file written just above is needed here, as the check
    // at the end of the function shows.
    QCOMPARE(frmTip::AfficherAuDemarrage(), ticked);

    ScriptedQuestions sq;
    frmTip tip;
    QCOMPARE(tip.chkLoadTipsAtStartup->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
    // Loading writes the value back in normal form. For example, "2" ticks the box and is stored
    // as "0"; only "1" stays "1".
    QCOMPARE(LireOption(QStringLiteral("ShowTipsAtStartup"), QStringLiteral("missing")), afterLoad);

    // Each change of the box writes the option at once, inverted: unticked stores "1".
    tip.chkLoadTipsAtStartup->setChecked(false);
    QCOMPARE(LireOption(QStringLiteral("ShowTipsAtStartup")), QStringLiteral("1"));
    QVERIFY(!frmTip::AfficherAuDemarrage());
    tip.chkLoadTipsAtStartup->setChecked(true);
    QCOMPARE(LireOption(QStringLiteral("ShowTipsAtStartup")), QStringLiteral("0"));
    QVERIFY(frmTip::AfficherAuDemarrage());

    // Without the tips file nothing opens, whatever the option says.
    QFile::remove(frmTip::FichierAstuces());
    QVERIFY(!frmTip::AfficherAuDemarrage());
}

void TestAboutBox::tipWindowSingleInstance()
{
    writeTips("Un\r\nDeux\r\n");
    ScriptedQuestions sq;
    // Held by QPointer, so the test can see when the window is deleted.
    QPointer<frmTip> first = frmTip::Afficher(false);
    QVERIFY(first && first->isVisible());
    QCOMPARE(frmTip::Afficher(false), first.data());
    // Already open beside the main window: a modal request returns at once and changes nothing.
    QCOMPARE(frmTip::Afficher(true), first.data());
    QVERIFY(first->isVisible() && !first->isModal());
    first->cmdOK->click();
    // Clicking OK closes the window, and it is deleted later through the event loop. QTRY_VERIFY
    // keeps the event loop running until the pointer turns null.
    QTRY_VERIFY(first.isNull());
}

void TestAboutBox::programCredit()
{
    About box;
    const QString credit = box.Label3[0]->text();
    QVERIFY2(credit.startsWith(QStringLiteral("Korvalo v2.2")), qPrintable(credit));
    QVERIFY(credit.contains(QStringLiteral(KVL_AUTHOR)));
    QVERIFY(credit.contains(QStringLiteral("Email : ") + AuthorEmail));
    QVERIFY(credit.contains(QStringLiteral("Build 2-2-" KVL_BUILD_NUMBER)));
    // Tag(0) holds the address that a click on the program credit opens.
    QCOMPARE(box.Tag(0), AuthorEmail);
}

void TestAboutBox::translatorCredit_data()
{
    QTest::addColumn<QString>("langFile");    // null: built-in French texts, no language file
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    const QString fr = QStringLiteral("Traduction");
    QTest::newRow("no language file") << QString() << fr << "--" << AuthorEmail;
    QTest::newRow("file missing") << "#missing" << fr << "--" << AuthorEmail;
    QTest::newRow("no Traducteur section") << "[other]\r\nmsg1=Done\r\n" << fr << "--" << AuthorEmail;
    QTest::newRow("name and address") << "[TRADUCTEUR]\r\nnom=Zoé Martín\r\nEmail = zoe@example.org \r\n" << fr
                                      << QStringLiteral("Zoé Martín") << "zoe@example.org";
    QTest::newRow("name only") << "[Traducteur]\r\nNom=Ann\r\n" << fr << "Ann" << AuthorEmail;
    // The translated caption of element 1 comes first; element 0's is replaced by the credit.
    QTest::newRow("translated captions")
        << "[About]\r\nLabel3_C_1=Translation:\r\nLabel3_C=Author\r\n[Traducteur]\r\nNom=Ann\r\n"
        << "Translation:" << "Ann" << AuthorEmail;
}

void TestAboutBox::translatorCredit()
{
    QFETCH(QString, langFile);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, email);
    if (!langFile.isNull()) {
        // newFolder with a name returns the same folder each time. The old test.ini is removed, so
        // the "#missing" row really has no file.
        const QString path = m_env.newFolder(QStringLiteral("lang")) + QStringLiteral("test.ini");
        QFile::remove(path);
        if (langFile != QLatin1String("#missing")) QVERIFY(TextCodec::writeText(path, langFile));
        setFichierLangue(path);
    }
    About box;
    // The expected credit reads as follows: caption, a space, the name, CR LF, four spaces, "Email
    // : ", then the address.
    QCOMPARE(box.Label3[1]->text(), caption + u' ' + name + QStringLiteral("\r\n    Email : ") + email);
    QCOMPARE(box.Tag(1), email);
    QVERIFY(box.Label3[0]->text().startsWith(QStringLiteral("Korvalo v2.2")));
}

// A click on a credit opens a new mail through the desktop: the address is one percent-encoded
// mailto: path, never a query, a second recipient or a command line.
void TestAboutBox::mailLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "zoe@example.org" << "mailto:zoe@example.org";
    QTest::newRow("blank") << "zoe martin@example.org" << "mailto:zoe%20martin@example.org";
    QTest::newRow("query and cc") << "a@b.org?cc=evil@c.org&subject=x"
                                  << "mailto:a@b.org%3Fcc%3Devil@c.org%26subject%3Dx";
    QTest::newRow("quote breakout") << "a@b.org\" & calc.exe \"" << "mailto:a@b.org%22%20%26%20calc.exe%20%22";
    QTest::newRow("percent and hash") << "100%@b.org#x" << "mailto:100%25@b.org%23x";
}

void TestAboutBox::mailLink()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    const QString path = m_env.newFolder(QStringLiteral("lang")) + QStringLiteral("mail.ini");
    QVERIFY(TextCodec::writeText(path, QStringLiteral("[Traducteur]\r\nNom=X\r\nEmail=") + address + "\r\n"));
    setFichierLangue(path);

    ScriptedQuestions sq;
    About box;
    box.show();
    // The translator credit is clicked first, so it is at index 0 of openedUrls and the author
    // credit is at index 1.
    QTest::mouseClick(box.Label3[1], Qt::LeftButton);
    QTest::mouseClick(box.Label3[0], Qt::LeftButton);
    QCOMPARE(sq.openedUrls.size(), 2);
    const QUrl translator = sq.openedUrls.at(0);
    QCOMPARE(translator.toString(QUrl::FullyEncoded), url);
    QCOMPARE(translator.scheme(), QStringLiteral("mailto"));
    QVERIFY(!translator.hasQuery() && !translator.hasFragment());
    // Decoding the path must give back the address unchanged: the percent-encoding loses nothing.
    QCOMPARE(translator.path(QUrl::FullyDecoded), address);
    QCOMPARE(sq.openedUrls.at(1).toString(QUrl::FullyEncoded), QStringLiteral("mailto:") + AuthorEmail);
}

void TestAboutBox::splashClosesOnTick21()
{
    frmPresent2 splash;
    QVERIFY(splash.Timer1->isActive());
    QCOMPARE(splash.Timer1->interval(), 5);
    // With the timer stopped, only the test's own calls to Timer1_Timer advance the splash.
    splash.Timer1->stop();   // the test ticks it itself

    int ticks = 0;
    // A zero-delay shot runs once exec has started its event loop, so the ticks happen while the
    // dialog is modal. The cap of 50 ends the loop should the splash never close.
    QTimer::singleShot(0, &splash, [&] {
        QVERIFY(splash.isVisible() && splash.isModal());
        while (splash.isVisible() && ticks < 50) {
            splash.Timer1_Timer();
            ++ticks;
            // The counter rises by 5 a tick, so 20 ticks give 100. The 21st gives 105, which
            // closes the splash with Accepted.
            if (ticks == 20) QCOMPARE(splash.Compteur(), 100.0f);   // 100 is not yet past the limit
        }
    });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QCOMPARE(ticks, 21);
    QCOMPARE(splash.Compteur(), 105.0f);
    QVERIFY(!splash.Timer1->isActive());
}

void TestAboutBox::splashShape()
{
    frmPresent2 splash;
    splash.Timer1->stop();
    const QRegion mask = splash.mask();
    // The rectangle spans 8 to 369 on both axes, so its centre is (189, 189) and the circle's
    // radius is 181. The point (12, 12) is about 250 from that centre, so it lies outside the
    // circle.
    QCOMPARE(mask.boundingRect(), QRect(8, 8, 362, 362));
    QVERIFY(mask.contains(QPoint(189, 189)));
    QVERIFY(mask.contains(QPoint(10, 189)));
    QVERIFY(!mask.contains(QPoint(12, 12)));     // corner of the square, outside the circle
    QVERIFY(!mask.contains(QPoint(4, 189)));
    QVERIFY(!mask.contains(QPoint(372, 189)));
}

// At start-up the frame has not been placed yet: the splash goes to the middle of the screen,
// not of the frame.
void TestAboutBox::splashCentredOnTheScreen()
{
    QWidget frame;
    frame.setGeometry(0, 0, 200, 100);
    frame.show();
    frmPresent2 splash(&frame);
    splash.Timer1->stop();
    splash.show();
    // The difference between the splash's outer centre and the centre of the screen's available
    // area. Up to 2 pixels are allowed for rounding.
    const QPoint offset = splash.frameGeometry().center() - splash.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
}

// Dialogs have a title bar and a close button, nothing to minimise or maximise; those of a
// fixed layout cannot be resized either.
void TestAboutBox::dialogFrames_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("fixedSize");
    QTest::newRow("message box") << "frmMsg" << true;
    QTest::newRow("input box") << "frmInputText" << true;
    QTest::newRow("about") << "About" << true;
    QTest::newRow("tip of the day") << "frmTip" << true;
    QTest::newRow("language") << "frmLang" << false;
    QTest::newRow("options") << "frmOptions" << false;
    QTest::newRow("entry viewer") << "frmView" << false;
    QTest::newRow("deletion") << "frmSuppr" << false;
    QTest::newRow("statistics") << "frmStat" << false;
}

void TestAboutBox::dialogFrames()
{
    QFETCH(QString, dialog);
    QFETCH(bool, fixedSize);
    writeTips("Un\r\n");
    std::unique_ptr<QDialog> d;
    // Any name not matched earlier in the chain builds frmLang.
    if (dialog == QLatin1String("frmMsg")) d = std::make_unique<frmMsg>();
    else if (dialog == QLatin1String("frmInputText")) d = std::make_unique<frmInputText>();
    else if (dialog == QLatin1String("About")) d = std::make_unique<About>();
    else if (dialog == QLatin1String("frmTip")) d = std::make_unique<frmTip>();
    else if (dialog == QLatin1String("frmOptions")) d = std::make_unique<frmOptions>();
    else if (dialog == QLatin1String("frmView")) d = std::make_unique<frmView>();
    else if (dialog == QLatin1String("frmSuppr")) d = std::make_unique<frmSuppr>();
    else if (dialog == QLatin1String("frmStat")) d = std::make_unique<frmStat>();
    else d = std::make_unique<frmLang>();
    d->show();
    const Qt::WindowFlags flags = d->windowFlags();
    // Only the window-type bits are compared, with the hint bits masked off.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // testFlags requires all three hints together, not any one of them.
    QVERIFY(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A fixed layout has equal minimum and maximum sizes, and the shown size must equal them.
    if (fixedSize) {
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QCOMPARE(d->size(), d->minimumSize());
    }
}

// Builds the QApplication before the test object, then runs every private slot in order. init and
// cleanup run around each slot and each data row.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
