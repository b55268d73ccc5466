#include "FolderChoice.h"
#include "MessageBoxes.h"
#include "ModalDriver.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Twips.h"
#include "WindowTranslator.h"
#include "frmInputText.h"
#include "frmMsg.h"
#include "modLang.h"
#include "QtQuestions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QtTest>

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root reads any file whatever its mode: for as long as it lives, this thread loses the
// capabilities that bypass file permissions, so a file of mode 000 really cannot be read.
class PermissionsApply
{
public:
    PermissionsApply()
    {
        if (geteuid() != 0) return;
        if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsApply()
    {
        if (m_active) syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void twips();
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        installRealQuestions();
    }

    void messageKinds_data();
    void messageButtonsSayWhatTheyDo_data();
    void messageButtonsSayWhatTheyDo();
    void messageKinds();
    void messageLayout();
    void messageGrowsToItsText_data();
    void messageGrowsToItsText();
    void inputBox_data();
    void inputBox();
    void inputBoxLayout();
    void throughQuestionInterface();
    void folderDialog_data();
    void folderDialog();
    void unreadableLanguageFile();
    void fileDialogFilterPosition_data();
    void fileDialogFilterPosition();

private:
    std::unique_ptr<TestEnv> env;
};

// Runs "a,b,c" steps on the dialog: a button's objectName, "close" (the window's close control),
// "escape", "enter", "clear", "type:<text>", "open?" (the dialog is still shown).
static void runSteps(QWidget *w, const QStringList &steps)
{
    for (const QString &s : steps) {
        if (s == "open?") QVERIFY(w->isVisible());
        else if (s == "close") w->close();
        else if (s == "escape") QTest::keyClick(w, Qt::Key_Escape);
        else if (s == "enter") QTest::keyClick(w->findChild<QLineEdit *>("Text1"), Qt::Key_Return);
        else if (s == "clear") w->findChild<QLineEdit *>("Text1")->clear();
        else if (s.startsWith("type:")) w->findChild<QLineEdit *>("Text1")->setText(s.mid(5));
        else w->findChild<QPushButton *>(s)->click();
    }
}

void TestMessageBoxes::messageKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("buttons");   // visible buttons with their left in twips
    const QString three = "btYes:360 btNo:1800 btCancel:3240";
    QTest::newRow("0 Oui") << 0 << QStringList{"btYes"} << 1 << "btYes:1800";
    QTest::newRow("0 closed") << 0 << QStringList{"close"} << 2 << "btYes:1800";
    QTest::newRow("0 escape does nothing") << 0 << QStringList{"escape", "open?", "btYes"} << 1 << "btYes:1800";
    QTest::newRow("1 Oui") << 1 << QStringList{"btYes"} << 1 << "btYes:1080 btCancel:2520";
    QTest::newRow("1 Annuler") << 1 << QStringList{"btCancel"} << 2 << "btYes:1080 btCancel:2520";
    QTest::newRow("1 escape") << 1 << QStringList{"escape"} << 2 << "btYes:1080 btCancel:2520";
    QTest::newRow("4 Oui") << 4 << QStringList{"btYes"} << 6 << "btYes:1080 btNo:2520";
    QTest::newRow("4 Non") << 4 << QStringList{"btNo"} << 7 << "btYes:1080 btNo:2520";
    QTest::newRow("4 escape does nothing") << 4 << QStringList{"escape", "open?", "btNo"} << 7 << "btYes:1080 btNo:2520";
    QTest::newRow("4 closed") << 4 << QStringList{"close"} << 2 << "btYes:1080 btNo:2520";
    QTest::newRow("3 Oui") << 3 << QStringList{"btYes"} << 6 << three;
    QTest::newRow("3 Non") << 3 << QStringList{"btNo"} << 7 << three;
    QTest::newRow("3 Annuler") << 3 << QStringList{"btCancel"} << 2 << three;
    QTest::newRow("3 closed") << 3 << QStringList{"close"} << 2 << three;
    QTest::newRow("2 Non") << 2 << QStringList{"btNo"} << 7 << three;
    QTest::newRow("36 Annuler") << 36 << QStringList{"btCancel"} << 2 << three;
}

void TestMessageBoxes::messageKinds()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(int, result);
    QFETCH(QString, buttons);
    QStringList seen;
    QString label, title;
    onNextModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmMsg"));
        label = w->findChild<QLabel *>("Label1")->text();
        title = w->windowTitle();
        for (const char *name : {"btYes", "btNo", "btCancel"}) {
            auto *b = w->findChild<QPushButton *>(name);
            if (b->isVisible()) seen << QStringLiteral("%1:%2").arg(name).arg(qRound(Twips::fromPixelsX(b->x(), b) / 60) * 60);
        }
        runSteps(w, steps);
    });
    const int got = AfficheMessage("Voulez-vous enregistrer ?", kind, "Korvalo");
    QCOMPARE(got, result);
    QCOMPARE(seen.join(' '), buttons);
    QCOMPARE(label, QStringLiteral("Voulez-vous enregistrer ?"));
    QCOMPARE(title, QStringLiteral("Korvalo"));
    QVERIFY(!QApplication::activeModalWidget());
}

// A message is acknowledged with "OK" alone, a question answered with its own words, in the
// program's language; a box without a title of its own bears the program's name.
void TestMessageBoxes::messageButtonsSayWhatTheyDo_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("fr message") << false << 0 << "OK";
    QTest::newRow("fr ok/cancel") << false << 1 << "OK Annuler";
    QTest::newRow("fr yes/no") << false << 4 << "Oui Non";
    QTest::newRow("fr yes/no/cancel") << false << 3 << "Oui Non Annuler";
    QTest::newRow("en message") << true << 0 << "OK";
    QTest::newRow("en ok/cancel") << true << 1 << "OK Cancel";
    QTest::newRow("en yes/no") << true << 4 << "Yes No";
    QTest::newRow("en yes/no/cancel") << true << 3 << "Yes No Cancel";
}

void TestMessageBoxes::messageButtonsSayWhatTheyDo()
{
    QFETCH(bool, english);
    QFETCH(int, kind);
    QFETCH(QString, buttons);
    setFichierLangue(english ? QStringLiteral(KVL_BIN_DIR "/lang/English.ini") : QString());
    QStringList seen;
    QString title;
    onNextModal([&](QWidget *w) {
        title = w->windowTitle();
        for (const char *name : {"btYes", "btNo", "btCancel"})
            if (auto *b = w->findChild<QPushButton *>(name); b->isVisible()) seen << b->text();
        w->findChild<QPushButton *>("btYes")->click();
    });
    AfficheMessage(QStringLiteral("Texte"), kind, QString());
    setFichierLangue(QString());
    QCOMPARE(seen.join(u' '), buttons);
    QCOMPARE(title, QStringLiteral("Korvalo"));
}

void TestMessageBoxes::messageLayout()
{
    frmMsg f;
    QCOMPARE(f.Reponse, 2);
    QCOMPARE(f.size(), QSize(Twips::toPixelsX(5010, &f), Twips::toPixelsY(1650, &f)));
    QCOMPARE(f.Label1->geometry(), Twips::toPixels(240, 240, 4455, 855, &f));
    QCOMPARE(f.btCancel->geometry(), Twips::toPixels(3240, 1200, 1335, 375, &f));
    QCOMPARE(f.btYes->text(), QStringLiteral("Oui"));
    QCOMPARE(f.btNo->text(), QStringLiteral("Non"));
    QCOMPARE(f.btCancel->text(), QStringLiteral("Annuler"));
    QCOMPARE(f.focusWidget(), f.btYes);
    QCOMPARE(f.btYes->nextInFocusChain(), f.btNo);
    QCOMPARE(f.btNo->nextInFocusChain(), f.btCancel);
    // The first close hides the box and keeps its fields; the second one is accepted.
    f.show();
    QVERIFY(!f.close());
    QVERIFY(f.isHidden() && f.isClosing());
    QCOMPARE(f.Reponse, 2);
    QVERIFY(f.close());
}

void TestMessageBoxes::messageGrowsToItsText_data()
{
    QTest::addColumn<QString>("text");
    const QString path = "/home/utilisateur/Documents/Collections/Musique/Vinyles_et_disques_compacts/"
                         "Korvalo/sauvegardes/2024/mes_disques_de_collection.kvl";
    QTest::newRow("short: design layout") << "Voulez-vous enregistrer ?";
    QTest::newRow("long path") << "Le fichier '" + path + "' n'a pas pu être ouvert.\r\n"
                                  "Vérifiez qu'il existe et que vous avez le droit de le lire.";
    QTest::newRow("many lines") << QString("Ligne\r\n").repeated(12);
    QTest::newRow("ordinary words") << QStringLiteral(
        "Tous les champs sont vides. Veuillez rentrer au moins une information avant l'enregistrement "
        "des modifications, sans quoi l'entrée ne sera pas ajoutée à la catégorie ouverte. ").repeated(3);
    QTest::newRow("taller than the screen") << QString(path + "\r\n").repeated(200);
}

// The box shows its whole text, within the screen; buttons keep their places relative to the
// box's bottom and centre. A short text keeps the design layout.
void TestMessageBoxes::messageGrowsToItsText()
{
    QFETCH(QString, text);
    QRect label, yes, cancel, available;
    QSize box;
    QFont font;
    QStringList lines;
    onNextModal([&](QWidget *w) {
        lines = qobject_cast<frmMsg *>(w)->LignesAffichees();
        box = w->size();
        available = w->screen()->availableGeometry();
        label = w->findChild<QLabel *>("Label1")->geometry();
        font = w->findChild<QLabel *>("Label1")->font();
        yes = w->findChild<QPushButton *>("btYes")->geometry();
        cancel = w->findChild<QPushButton *>("btCancel")->geometry();
        w->findChild<QPushButton *>("btYes")->click();
    });
    QCOMPARE(AfficheMessage(text, 3, "Korvalo"), 6);

    const frmMsg design;
    if (text.size() < 30) {
        QCOMPARE(box, design.size());
        QCOMPARE(label, design.Label1->geometry());
        QCOMPARE(yes, design.btYes->geometry());
        return;
    }
    QVERIFY(box.width() >= design.width() && box.height() >= design.height() && box != design.size());
    QVERIFY(box.width() <= available.width() && box.height() <= available.height());
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setPlainText(QString(text).replace("\r\n", "\n"));
    doc.setTextWidth(label.width());
    if (QTest::currentDataTag() != QByteArray("taller than the screen"))
        QVERIFY2(doc.size().height() <= label.height() + 2,
                 qPrintable(QStringLiteral("%1 > %2").arg(doc.size().height()).arg(label.height())));
    // Lines break between words; only a word wider than the label (the path) is cut.
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    const QFontMetrics fm(font);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(u' ') || lines[i + 1].isEmpty() || lines[i + 1].startsWith(u' ')) continue;
        const QString cut = lines[i].section(u' ', -1) + lines[i + 1].section(u' ', 0, 0);
        QVERIFY2(!words.contains(cut) || fm.horizontalAdvance(cut) > label.width(), qPrintable(cut));
    }
    QVERIFY(yes.top() > label.bottom());
    QCOMPARE(box.height() - yes.top(), design.height() - design.btYes->y());
    QVERIFY(qAbs((box.width() / 2 - cancel.left()) - (design.width() / 2 - design.btCancel->x())) <= 1);
}

void TestMessageBoxes::inputBox_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK unchanged") << QStringList{"btOk"} << "Mes disques";
    QTest::newRow("OK typed") << QStringList{"type:Vinyles", "btOk"} << "Vinyles";
    QTest::newRow("OK cleared") << QStringList{"clear", "btOk"} << "";
    QTest::newRow("enter") << QStringList{"type:Cassettes", "enter"} << "Cassettes";
    QTest::newRow("Annuler") << QStringList{"type:Vinyles", "btAnnuler"} << "Mes disques";
    QTest::newRow("escape") << QStringList{"clear", "escape"} << "Mes disques";
    QTest::newRow("closed") << QStringList{"type:Vinyles", "close"} << "Mes disques";
}

void TestMessageBoxes::inputBox()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, result);
    QString prompt, shownDefault;
    onNextModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmInputText"));
        prompt = w->findChild<QLabel *>("Label1")->text();
        shownDefault = w->findChild<QLineEdit *>("Text1")->text();
        runSteps(w, steps);
    });
    QCOMPARE(SaisirTexte("Nom de la catégorie :", "Mes disques"), result);
    QCOMPARE(prompt, QStringLiteral("Nom de la catégorie :"));
    QCOMPARE(shownDefault, QStringLiteral("Mes disques"));
}

void TestMessageBoxes::inputBoxLayout()
{
    frmInputText f;
    QVERIFY(!f.OK);
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvalo"));   // titled like every box of the program
    QCOMPARE(f.size(), QSize(Twips::toPixelsX(3015, &f), Twips::toPixelsY(1140, &f)));
    QCOMPARE(f.Text1->geometry(), Twips::toPixels(120, 480, 2655, 285, &f));
    QCOMPARE(f.btOk->geometry(), Twips::toPixels(1200, 840, 735, 255, &f));
    QVERIFY(f.btOk->isDefault());
    QCOMPARE(f.focusWidget(), f.Text1);
}

void TestMessageBoxes::throughQuestionInterface()
{
    ScriptedQuestions q;
    q.messageAnswers << 7;
    q.inputAnswers << "réponse";
    q.folderAnswers << "/home/léa/Musique";
    QCOMPARE(AfficheMessage("Supprimer ?", 4, "Titre"), 7);
    QCOMPARE(SaisirTexte("Nom :", "défaut"), QStringLiteral("réponse"));
    QCOMPARE(SaisirTexte("Nom :", "défaut"), QStringLiteral("défaut"));
    QCOMPARE(ParcourirRepertoire(nullptr, "Choisir", "/home/léa/"), QStringLiteral("/home/léa/Musique"));
    QCOMPARE(ParcourirRepertoire(nullptr, "Choisir", "/home/léa/"), QString());
    QCOMPARE(q.asked.size(), 5);
    QCOMPARE(q.asked[0].flags, 4);
    QCOMPARE(q.asked[3].title, QStringLiteral("/home/léa/"));
}

void TestMessageBoxes::folderDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

// The real folder dialog opens with the initial folder selected; cancelling gives "".
void TestMessageBoxes::folderDialog()
{
    QFETCH(bool, accept);
    const QString initial = env->newFolder("choix/Musique classique");
    env->newFolder("choix/Autre");
    QStringList selected;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Choisir un dossier"));
        selected = d->selectedFiles();
        if (accept) QMetaObject::invokeMethod(d, "accept");
        else d->reject();
    });
    const QString got = ParcourirRepertoire(nullptr, "Choisir un dossier", initial);
    QCOMPARE(selected, QStringList{initial.chopped(1)});
    QCOMPARE(got, accept ? initial.chopped(1) : QString());
}

// A language file that cannot be read is reported once by the real message box, which must not
// translate itself through that same file again; the program goes on with its French texts.
void TestMessageBoxes::unreadableLanguageFile()
{
    const QString folder = env->programFolder() + "lang/";
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "Bloque.ini";
    QVERIFY(TestFiles::writeAll(file, "[frmMsg]\r\nbtYes_C=Yes\r\n[fixture]\r\nlbl_C=Title\r\n"));
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    PermissionsApply permissions;
    QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
    QVERIFY(ChangeLangue("Bloque"));

    QWidget window;
    window.setObjectName("fixture");
    for (const char *name : {"lbl", "lbl2", "lbl3"}) (new QLabel("Titre", &window))->setObjectName(name);

    // Answers every box that shows up, keeping what each one said.
    QStringList shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<frmMsg *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        shown << box->Label1->text() + " / " + box->btYes->text();
        box->btYes->click();
    });
    answer.start(10);
    AppliqueLangue(&window);
    const QString message = Msg(71);
    answer.stop();

    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("ERREUR INIProfileRead ") && shown[0].endsWith(" / OK"), qPrintable(shown[0]));
    QCOMPARE(FichierLangue(), QString());
    QCOMPARE(window.findChild<QLabel *>("lbl")->text(), QStringLiteral("Titre"));
    QCOMPARE(message, QStringLiteral("Ouvrir une Categorie"));
}

void TestMessageBoxes::fileDialogFilterPosition_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("first of two equal filters") << 3;
    QTest::newRow("second of two equal filters") << 4;
    QTest::newRow("after them") << 5;
}

// The real file dialog reports the filter chosen by its place, also when two plug-ins give the
// same filter text, and shows every pattern once.
void TestMessageBoxes::fileDialogFilterPosition()
{
    QFETCH(int, chosen);
    const QString folder = env->newFolder("filtres");
    QVERIFY(TestFiles::writeAll(folder + "liste.txt", "x"));
    FileDialogRequest r;
    r.filter = "(*.*)|*.*|Korvalo 2/1.5|*.kvl|Texte (*.txt)|*.txt|Texte|*.txt|Tableur|*.txt;*.xls|"
               "Excel Files (*.xls;*.xlsx)|*.xls;*.xlsx";
    r.filterIndex = 2;
    r.initialDir = folder;
    QStringList shown;
    onNextModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        QVERIFY(d);
        shown = d->nameFilters();
        d->selectNameFilter(shown.value(chosen - 1));
        d->selectFile(folder + "liste.txt");
        QMetaObject::invokeMethod(d, "accept");
    });
    const FileDialogResult res = questions().fileDialog(r);
    // Each label shows its pattern once, whether it held it already or not (";" or " " between
    // its patterns).
    QCOMPARE(shown, (QStringList{"(*.*)", "Korvalo 2/1.5 (*.kvl)", "Texte (*.txt)", "Texte [2] (*.txt)",
                                 "Tableur (*.txt *.xls)", "Excel Files (*.xls *.xlsx)"}));
    QVERIFY(res.accepted);
    QCOMPARE(res.filterIndex, chosen);
    QCOMPARE(res.files, QStringList{folder + "liste.txt"});
}

void TestMessageBoxes::twips()
{
    const double dpi = Twips::dpiX();
    QVERIFY(dpi > 0);
    QCOMPARE(Twips::toPixelsX(1440), qRound(dpi));
    QCOMPARE(Twips::toPixelsY(720), qRound(Twips::dpiY() / 2));
    QCOMPARE(qRound(Twips::fromPixelsX(Twips::toPixelsX(2880))), 2880);
    if (qFuzzyCompare(dpi, 96.0)) QCOMPARE(Twips::toPixels(240, 240, 4455, 855), QRect(16, 16, 297, 57));
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
