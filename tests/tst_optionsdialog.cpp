// The options dialog: what it shows from the store, what OK writes and in which order, what acts
// at once (font, association, folder), Cancel, and Ctrl+Tab between the pages.
#include "Helpers.h"
#include "ModalDriver.h"
#include "Options.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "ValeursOptions.h"
#include "frmOptions.h"
#include "modLang.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <memory>

class TstOptionsDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    // Points the option store at a settings file in a folder from newFolder(), so each test reads
    // a store with nothing written in it; defaultsWithNoStoredOption relies on this.
    void clearStore() { Options::setSettingsPathForTesting(env->newFolder() + QStringLiteral("settings.conf")); }
    // The default is a text no real option holds, so a key written with an empty value still
    // counts as stored; only a key never written gives the default back.
    bool stored(const QString &key) { return LireOption(key, QStringLiteral("<absent>")) != QLatin1String("<absent>"); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Set once for the run: the dialog shows DossierTemp() in its field, and OK writes it back
        // unchanged.
        setDossierTemp(env->newFolder(QStringLiteral("temp")));
    }
    void init() { clearStore(); }
    void cleanup()
    {
        // Without this reset, a later dialog would still call the writer set in
        // okWritesTheTwelveKeysInOrder, whose lambda refers to a list that no longer exists.
        frmOptions::setEcrivainPourTests(nullptr);
        // Undo the language and locale that languageFileNeverReplacesStoredValues and
        // cancelKeepsTheFontButNoOtherChange change, so later tests see the defaults.
        setFichierLangue(QString());
        QLocale::setDefault(QLocale::c());
    }

    void defaultsWithNoStoredOption()
    {
        frmOptions d;
        QVERIFY(d.CKverrifie->isChecked());
        QVERIFY(d.chkLoadTipsAtStartup->isChecked());
        QVERIFY(!d.ckOpenLastFile->isChecked());
        QVERIFY(!d.ckInfobulle->isChecked());
        QVERIFY(d.ckCommentaires->isChecked());   // the opener shows comments unless told not to
        QVERIFY(d.ckImprim->isChecked());
        QVERIFY(d.ckSelection->isChecked());
        QVERIFY(!d.ckSauvegarde->isChecked());
        // Backups are off by default, so both frequency choices start disabled, yet the second
        // choice is the one ticked.
        QVERIFY(!d.optDetail[0]->isEnabled() && !d.optDetail[1]->isEnabled());
        QVERIFY(d.optDetail[1]->isChecked());
        QVERIFY(d.txtVotreEmail->text().isEmpty() && d.txtVotreSmtp->text().isEmpty());
        QCOMPARE(d.txtTempFolder->text(), DossierTemp());
        QCOMPARE(d.FontExemple->text(), QStringLiteral("Korvalo v2.2"));
        QCOMPARE(d.FontExemple->font().family(), QFont(QStringLiteral("MS Sans Serif")).family());
        // The preset sample font is 8.25 points, neither bold nor italic; Reset in the cancel test
        // brings these same values back.
        QCOMPARE(d.FontExemple->font().pointSizeF(), 8.25);
        QVERIFY(!d.FontExemple->font().bold() && !d.FontExemple->font().italic());
        QCOMPARE(d.pageVisible(), 0);
    }

    void storedValuesShown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("ticked");
        // ShowTipsAtStartup is read the other way round: a stored 1 leaves the tips box unticked,
        // while the other two keys store 1 for ticked.
        QTest::newRow("tips off") << "ShowTipsAtStartup" << "1" << "chkLoadTipsAtStartup" << false;
        QTest::newRow("association off") << "VerrifAssociation" << "0" << "CKverrifie" << false;
        QTest::newRow("comments off") << "commentAtStartup" << "0" << "ckCommentaires" << false;
        // A value that is neither a number nor a Boolean reads as unticked rather than failing.
        QTest::newRow("not a number") << "OpenLastFile" << "oui" << "ckOpenLastFile" << false;
        QTest::newRow("each save") << "SauvegardeLBK_1" << "True" << "optDetail" << true;
        QTest::newRow("not a Boolean") << "SauvegardeLBK_1" << "peut-être" << "optDetail" << false;
    }
    void storedValuesShown()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, control);
        QFETCH(bool, ticked);
        EcrireOption(key, value);
        frmOptions d;
        // With SauvegardeLBK_1=True element 0 is ticked; with "peut-être" it is not.
        auto *b = d.findChild<QAbstractButton *>(control);   // optDetail: element 0 comes first
        QCOMPARE(b->isChecked(), ticked);
    }

    void backupsBoxEnablesTheChoiceWithoutChangingIt()
    {
        EcrireOption(QStringLiteral("SauvegardeLBK_1"), QStringLiteral("True"));
        frmOptions d;
        d.tbsOptions->setCurrentIndex(3);   // controls of the other pages are off
        // The backups box is still unticked, so even on their own page the choices stay disabled.
        QVERIFY(!d.optDetail[0]->isEnabled());
        d.ckSauvegarde->click();
        QVERIFY(d.optDetail[0]->isEnabled() && d.optDetail[1]->isEnabled());
        d.ckSauvegarde->click();
        QVERIFY(!d.optDetail[0]->isEnabled() && !d.optDetail[1]->isEnabled());
        // Ticking and unticking the box only switches the choices on and off; the choice read from
        // SauvegardeLBK_1 stays ticked.
        QVERIFY(d.optDetail[0]->isChecked());
    }

    void okWritesTheTwelveKeysInOrder()
    {
        QStringList writes;
        // The writer records each key=value in call order and still passes the pair to
        // EcrireOption, so both the order and the stored result can be checked.
        frmOptions::setEcrivainPourTests([&](const QString &k, const QVariant &v) {
            writes << k + u'=' + Options::toText(v);
            EcrireOption(k, v);
        });
        frmOptions d;
        d.chkLoadTipsAtStartup->setChecked(false);
        d.txtVotreEmail->setText(QStringLiteral("moi@exemple.org"));
        // ckSauvegarde only enables its choices once page 3 is shown; after ticking it, choosing
        // element 0 yields SauvegardeLBK=1 and SauvegardeLBK_1=True.
        d.tbsOptions->setCurrentIndex(3);
        d.ckSauvegarde->click();
        d.optDetail[0]->setChecked(true);
        d.btOK->click();
        // ShowTipsAtStartup=1 comes from unticking the tips box. The unchanged temp folder and the
        // empty smtp are written as well, so OK writes every key, not just the changed ones.
        const QStringList expected{
            QStringLiteral("VerrifAssociation=1"), QStringLiteral("ShowTipsAtStartup=1"),
            QStringLiteral("TempFolder=") + DossierTemp(), QStringLiteral("OpenLastFile=0"),
            QStringLiteral("commentAtStartup=1"), QStringLiteral("VotreEmail=moi@exemple.org"),
            QStringLiteral("VotreSmtp="), QStringLiteral("MessageImprim=1"), QStringLiteral("MessageEditMulti=1"),
            QStringLiteral("SauvegardeLBK=1"), QStringLiteral("SauvegardeLBK_1=True"), QStringLiteral("showInfobulles=0"),
            QStringLiteral("AvertirDoublon=0")};
        QCOMPARE(writes, expected);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The next showing reads what was stored.
        frmOptions again;
        QVERIFY(!again.chkLoadTipsAtStartup->isChecked());
        again.tbsOptions->setCurrentIndex(3);
        QVERIFY(again.optDetail[0]->isChecked() && again.optDetail[0]->isEnabled());
    }

    void cancelKeepsTheFontButNoOtherChange()
    {
        QLocale::setDefault(QLocale::French);   // the stored size still uses "."
        // ScriptedQuestions answers the font and colour questions from its queues in order;
        // btSetFont asks for the font and then the colour, and stores the font keys at once.
        ScriptedQuestions q;
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(10.5);
        chosen.setBold(true);
        q.fontAnswers.enqueue(chosen);
        q.colorAnswers.enqueue(QColor(0x10, 0x20, 0x30));
        frmOptions d;
        d.ckOpenLastFile->setChecked(true);
        d.tbsOptions->setCurrentIndex(1);
        d.btSetFont->click();
        QCOMPARE(d.FontExemple->font().pointSizeF(), 10.5);
        QVERIFY(d.FontExemple->font().bold());
        d.btCancel->click();
        QCOMPARE(LireOption(QStringLiteral("FontSize")), QStringLiteral("10.5"));
        QCOMPARE(LireOption(QStringLiteral("FontBold")), QStringLiteral("1"));
        QCOMPARE(LireOption(QStringLiteral("FontName")), QStringLiteral("DejaVu Serif"));
        // Red sits in the low byte: red 0x10, green 0x20 and blue 0x30 are stored as 0x302010.
        QCOMPARE(LireOption(QStringLiteral("FontColor")), QString::number(0x302010));
        // OpenLastFile was ticked before Cancel, but Cancel writes nothing for it.
        QVERIFY(!stored(QStringLiteral("OpenLastFile")));

        // A cancelled font dialog writes the preset again; reset writes the defaults.
        frmOptions d2;
        d2.tbsOptions->setCurrentIndex(1);
        // The font queue is now empty, so this font question counts as cancelled.
        d2.btSetFont->click();
        QCOMPARE(LireOption(QStringLiteral("FontName")), QStringLiteral("DejaVu Serif"));
        QCOMPARE(q.texts(QStringLiteral("color")).size(), 1);   // no colour asked after a cancel
        // Reset stores the preset font (8.25 points, not bold, colour 0) and shows it on the
        // sample.
        d2.btReInit->click();
        QCOMPARE(LireOption(QStringLiteral("FontSize")), QStringLiteral("8.25"));
        QCOMPARE(LireOption(QStringLiteral("FontBold")), QStringLiteral("0"));
        QCOMPARE(LireOption(QStringLiteral("FontColor")), QStringLiteral("0"));
        QCOMPARE(d2.FontExemple->font().pointSizeF(), 8.25);
    }

    void folderChoiceAndAssociation()
    {
        ScriptedQuestions q;
        frmOptions d;
        d.tbsOptions->setCurrentIndex(2);
        // An empty folder queue stands for a cancelled folder choice.
        d.btParcourir1->click();   // cancelled: nothing changes, nothing said
        QCOMPARE(d.txtTempFolder->text(), DossierTemp());
        QVERIFY(q.texts(QStringLiteral("message")).isEmpty());
        q.folderAnswers.enqueue(QStringLiteral("/ailleurs"));
        d.btParcourir1->click();
        QCOMPARE(d.txtTempFolder->text(), QStringLiteral("/ailleurs"));
        QCOMPARE(q.asked.last().text, Msg(2));
        QCOMPARE(q.asked.last().title, QString());   // the box bears the program's name
        QVERIFY(!stored(QStringLiteral("TempFolder")));   // only OK stores it
        d.tbsOptions->setCurrentIndex(0);
        // The association acts as soon as the button is clicked, not on OK, and reports it in a
        // message.
        d.btAssocier->click();
        QCOMPARE(q.asked.last().text, QStringLiteral("C'est fait !"));
    }

    void ctrlTabWrapsAround()
    {
        frmOptions d;
        d.show();
        QCOMPARE(d.pageVisible(), 0);
        // Starting on page 0, each Ctrl+Tab goes to the next page and the fourth press returns to
        // 0; the page shown is also the one whose controls are enabled.
        for (int expected : {1, 2, 3, 0}) {
            QTest::keyClick(d.findChild<QLineEdit *>(QStringLiteral("txtVotreEmail")), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(d.tbsOptions->currentIndex(), expected);
            QCOMPARE(d.pageVisible(), expected);
            QVERIFY(d.picOptions[expected]->isEnabled());
        }
        // Tab alone still moves the focus, not the page.
        QTest::keyClick(&d, Qt::Key_Tab);
        // The page stays at 0, where the loop ended.
        QCOMPARE(d.tbsOptions->currentIndex(), 0);
    }

    void languageFileNeverReplacesStoredValues()
    {
        QDir().mkpath(env->programFolder() + QStringLiteral("lang"));
        // The two _T keys would set the texts of the e-mail and temp-folder fields, while Caption
        // and btOK_C set the title and the OK button text.
        QVERIFY(TestFiles::writeAll(env->programFolder() + QStringLiteral("lang/xx.ini"),
                                    "[frmOptions]\r\nCaption=Settings\r\nbtOK_C=Fine\r\ntxtVotreEmail_T=traduit\r\n"
                                    "txtTempFolder_T=traduit\r\n"));
        QVERIFY(ChangeLangue(QStringLiteral("xx")));
        EcrireOption(QStringLiteral("VotreEmail"), QStringLiteral("moi@exemple.org"));
        frmOptions d;
        // Captions come from the language file, but the field texts keep the stored e-mail and
        // DossierTemp().
        QCOMPARE(d.windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(d.btOK->text(), QStringLiteral("Fine"));
        QCOMPARE(d.txtVotreEmail->text(), QStringLiteral("moi@exemple.org"));
        QCOMPARE(d.txtTempFolder->text(), DossierTemp());
    }

    void realDialogThroughItsShowing()
    {
        // The callback ticks the tooltips box and clicks OK on the dialog Afficher opens;
        // showInfobulles=1 in the store afterwards shows that Afficher goes through the same OK
        // path.
        onNextModal([](QWidget *w) {
            auto *d = qobject_cast<frmOptions *>(w);
            QVERIFY(d);
            d->ckInfobulle->setChecked(true);
            d->btOK->click();
        });
        frmOptions::Afficher(nullptr);
        QCOMPARE(LireOption(QStringLiteral("showInfobulles")), QStringLiteral("1"));
    }
};

// Unlike the GUI-less main of the picture tests, this main gives the dialogs the application
// object that widgets need.
QTEST_MAIN(TstOptionsDialog)
#include "tst_optionsdialog.moc"
