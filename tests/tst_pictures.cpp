// The picture dialogs as the user meets them: the delete and replace questions, and the picture
// chooser (listing, preview, choices, deleting a file, bringing a picture in from disk).
#include "DemandeExport.h"
#include "EcrireExport.h"
#include "EntryCommands.h"
#include "EntryFixtures.h"
#include "FichiersImages.h"
#include "KvlRoutines.h"
#include "LectureImage.h"
#include "ModalDriver.h"
#include "Options.h"
#include "PictureKinds.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "modLang.h"
#include "TestFiles.h"
#include "frmChangeImage.h"
#include "frmSuppr.h"
#include "mImages.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Saves an 8×8 picture of one colour, in the format QImage picks from the path's extension. A
// failed save is recorded against the running test, but QVERIFY2 only returns from this helper, so
// the caller goes on.
void writePicture(const QString &path, QColor colour)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY2(img.save(path), qPrintable(path));
}

// A label that was never given a picture, or was cleared, holds a null pixmap; anything else
// counts as showing a picture.
bool showsPicture(const QLabel *box)
{
    return !box->pixmap().isNull();
}

// Runs ChoisitImage with an action on the chooser once it shows.
QString choose(const QString &folder, const QString &name, std::function<void(frmChangeImage *)> act)
{
    // The handler is registered before ChoisitImage runs, so it is waiting when the chooser opens
    // modally, and it acts from inside that call.
    onNextModal([act](QWidget *w) {
        auto *chooser = qobject_cast<frmChangeImage *>(w);
        // qFatal ends the whole run, where a failing QVERIFY would only leave this lambda and let
        // the call go on without the expected dialog.
        if (!chooser) qFatal("the chooser did not show");
        act(chooser);
    });
    // The tests expect an empty string when the user cancels or closes, "#" for "no picture", and
    // otherwise the bare file name.
    return ChoisitImage(folder, name);
}

void select(frmChangeImage *c, const QString &name)
{
    // Exactly one row must carry the name; none or several stops the run, since picking a row at
    // random would make the checks meaningless.
    const QList<QListWidgetItem *> found = c->List1->findItems(name, Qt::MatchExactly);
    if (found.size() != 1) qFatal("no row %s", qPrintable(name));
    // The tests expect both the preview and the returned choice to follow the current item set
    // here.
    c->List1->setCurrentItem(found.first());
}

// Answers a dialog as the user would: a button by name, or "Escape", "Enter" (on the control
// holding the focus) or "close" (the close box).
void answer(QWidget *w, const QString &how)
{
    // Escape and Return are sent as real key events, so the dialog's own key handling decides the
    // outcome. Return goes to the focused control, so a focused list or button receives it.
    // "close" calls close(), as the title bar's close box does.
    if (how == QLatin1String("Escape")) QTest::keyClick(w, Qt::Key_Escape);
    else if (how == QLatin1String("Enter")) QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
    else if (how == QLatin1String("close")) w->close();
    else w->findChild<QPushButton *>(how)->click();
}

// Whether the open dialog's filter "desc|*.a;*.b" offers a file of that name.
bool offers(const QString &filter, const QString &name)
{
    // For example, with "Images|*.jpg;*.png", section gives "*.jpg;*.png" and split gives the two
    // wildcards; QDir::match then tests the name against each one, ignoring case.
    return QDir::match(filter.section(u'|', 1, 1).split(u';'), name);
}

// Rows are collected in the order the list shows them, so comparing with a literal list also
// checks their order.
QStringList rows(const frmChangeImage *c)
{
    QStringList names;
    for (int i = 0; i < c->List1->count(); ++i) names << c->List1->item(i)->text();
    return names;
}

} // namespace

// Each test works in folders of its own from env. Each dialog is answered by a handler set with
// onNextModal or clickOnNextModal before the call that opens it.
class TstPictures : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // The environment is built once and kept for every test; the tests append bare file names to
    // the folders it hands out.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void deleteQuestion_data();
    void deleteQuestion();
    void deleteQuestionSharedAnswer();
    void deleteDialogAsksThroughTheQuestion();
    void replaceQuestion_data();
    void replaceQuestion();
    void chooserListsAndPreviews();
    void chooserChoices_data();
    void chooserChoices();
    void chooserDeletes();
    void chooserDeleteSaysWhoElseUsesThePicture();
    void chooserAddsNewName();
    void chooserAddsOverExisting_data();
    void chooserAddsOverExisting();
    void chooserAddCancelledStaysOpen();
    void chooserRefusesWhatIsNoPicture_data();
    void chooserRefusesWhatIsNoPicture();
    void pictureTooLargeToReadWholeIsShown();
    // The rows come from PictureKinds, which must supply the "kind" column that
    // picturesOfEveryKind fetches.
    void picturesOfEveryKind_data() { PictureKinds::rows(); }
    void picturesOfEveryKind();
};

// The answers map to the codes 1 to 4. Escape, Enter and the close box all give 3, the same as
// Non, so dismissing the question never means deleting.
void TstPictures::deleteQuestion_data()
{
    QTest::addColumn<QString>("how");   // as answer() takes it
    QTest::addColumn<int>("reponse");
    QTest::newRow("Oui") << "btOui" << 1;
    QTest::newRow("Oui pour tous") << "btOuiAll" << 2;
    QTest::newRow("Non") << "btNon" << 3;
    QTest::newRow("Non pour tous") << "btNonAll" << 4;
    QTest::newRow("Escape") << "Escape" << 3;
    QTest::newRow("Enter") << "Enter" << 3;
    QTest::newRow("close box") << "close" << 3;
}

void TstPictures::deleteQuestion()
{
    QFETCH(QString, how);
    QFETCH(int, reponse);
    const QString f = env->newFolder();
    // A real picture is written so that the question's preview has something to decode.
    writePicture(f + QStringLiteral("p.jpg"), Qt::red);
    bool pictured = false;
    onNextModal([&](QWidget *w) {
        // The check is made inside the handler because the dialog exists only while
        // DemandeSuppressionImage waits on it.
        QCOMPARE(w->objectName(), QStringLiteral("frmSupprImg"));
        pictured = showsPicture(w->findChild<QLabel *>(QStringLiteral("Img")));
        answer(w, how);
    });
    // int() lets the result be compared with the int column whatever type the function returns.
    QCOMPARE(int(DemandeSuppressionImage(f + QStringLiteral("p.jpg"))), reponse);
    // pictured is read after the call returns, since the handler only runs during that call.
    QVERIFY(pictured);
}

// Through the real question: "Non pour tous" keeps the file and the next call asks nothing; a
// file that is not a picture is still asked about, without a picture.
void TstPictures::deleteQuestionSharedAnswer()
{
    const QString f = env->newFolder();
    QVERIFY(TestFiles::writeAll(f + QStringLiteral("broken.jpg"), "not a picture"));
    bool pictured = true;
    onNextModal([&](QWidget *w) {
        pictured = showsPicture(w->findChild<QLabel *>(QStringLiteral("Img")));
        w->findChild<QPushButton *>(QStringLiteral("btNonAll"))->click();
    });
    // shared carries the answer from one call to the next. Starting at 0 means the first call
    // asks.
    qint16 shared = 0;
    QVERIFY(!SupprimeImage(f, QStringLiteral("broken.jpg"), shared));
    // 4 is the "Non pour tous" code, as in deleteQuestion_data.
    QCOMPARE(shared, qint16(4));
    QVERIFY(!pictured);
    // With shared at 4, this call must decide without a dialog. No handler is waiting, so a dialog
    // would wait for an answer that never comes.
    QVERIFY(!SupprimeImage(f + QStringLiteral("broken.jpg"), shared));   // no dialog: it would block
    QVERIFY(QFile::exists(f + QStringLiteral("broken.jpg")));
}

// Once the entry commands are installed, the delete dialog of entries asks about each picture
// through the real question.
void TstPictures::deleteDialogAsksThroughTheQuestion()
{
    // Once this has run, frmSuppr must come with a supprimeImage hook, which the next lines use.
    InstallerOperationsEntrees();
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("p.jpg"), Qt::red);
    frmSuppr dialog;
    QVERIFY(dialog.supprimeImage);
    clickOnNextModal(QStringLiteral("btOui"));
    qint16 shared = 0;
    QVERIFY(dialog.supprimeImage(f + QStringLiteral("p.jpg"), shared));
    // 1 is the "Oui" code, kept in shared for the following calls.
    QCOMPARE(shared, qint16(1));
    QVERIFY(!QFile::exists(f + QStringLiteral("p.jpg")));
    // The hook installed above is removed here so that later tests do not run with it.
    Routines().SupprimerImage = nullptr;
}

// Only Oui replaces; every other way of leaving the question counts as no.
void TstPictures::replaceQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("remplacer");
    QTest::newRow("Oui") << "btOui" << true;
    QTest::newRow("Non") << "btNon" << false;
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("Enter") << "Enter" << false;
    QTest::newRow("close box") << "close" << false;
}

void TstPictures::replaceQuestion()
{
    QFETCH(QString, how);
    QFETCH(bool, remplacer);
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("old.bmp"), Qt::red);
    writePicture(f + QStringLiteral("new.jpg"), Qt::blue);
    int pictures = 0;
    onNextModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmRemplacerImg"));
        // The replace question holds two labels named Img, one for each picture. Both must show
        // their picture, which makes the count 2.
        for (QLabel *l : w->findChildren<QLabel *>(QStringLiteral("Img"))) pictures += showsPicture(l);
        answer(w, how);
    });
    QCOMPARE(DemandeRemplacementImage(f + QStringLiteral("old.bmp"), f + QStringLiteral("new.jpg")), remplacer);
    QCOMPARE(pictures, 2);
}

void TstPictures::chooserListsAndPreviews()
{
    const QString f = env->newFolder();
    // Each file gets the bytes "x", so none of them decodes until a.JPG is rewritten below.
    for (const char *name : {"b.jpeg", "a.JPG", "gif", "c.png", "d.gif.txt"})
        QVERIFY(TestFiles::writeAll(f + name, "x"));
    // Only a.JPG is rewritten as a real picture, so it alone can preview.
    writePicture(f + QStringLiteral("a.JPG"), Qt::green);
    QStringList listed;
    bool previewAtStart = false, previewAfterClick = true, previewBroken = true;
    const QString r = choose(f, QStringLiteral("a.JPG"), [&](frmChangeImage *c) {
        listed = rows(c);
        previewAtStart = showsPicture(c->Img);
        // The label is cleared first, so a picture seen after select must have been loaded by the
        // selection.
        c->Img->clear();
        select(c, QStringLiteral("a.JPG"));
        previewAfterClick = showsPicture(c->Img);
        select(c, QStringLiteral("b.jpeg"));   // not a decodable picture: an empty preview
        previewBroken = showsPicture(c->Img);
        c->btAnnuler->click();
    });
    // The files are listed in this order: the upper-case extension and the bare "gif" are kept,
    // and d.gif.txt is left out.
    QCOMPARE(listed, QStringList({"a.JPG", "b.jpeg", "c.png", "gif"}));
    QVERIFY(previewAtStart);
    QVERIFY(previewAfterClick);
    QVERIFY(!previewBroken);
    // Leaving by Annuler returns an empty name, whatever was selected.
    QCOMPARE(r, QString());

    // A current picture whose file is missing, or whose name is not bare: no preview, works as usual.
    for (const QString &name : {QStringLiteral("gone.jpg"), QStringLiteral("../a.JPG")}) {
        bool preview = true;
        const QString r2 = choose(f, name, [&](frmChangeImage *c) {
            preview = showsPicture(c->Img);
            select(c, QStringLiteral("gif"));
            c->btOk->click();
        });
        QVERIFY(!preview);
        QCOMPARE(r2, QStringLiteral("gif"));
    }
}

// Unlike the delete question, Escape here keeps the selection. Command2 returns "#", while Annuler
// and the close box return nothing.
void TstPictures::chooserChoices_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("result");
    QTest::newRow("Valider") << "b.jpg" << "btOk" << "b.jpg";
    QTest::newRow("Valider, nothing selected") << "" << "btOk" << "";
    QTest::newRow("Escape takes the selection") << "b.jpg" << "Escape" << "b.jpg";
    QTest::newRow("Enter") << "b.jpg" << "Enter" << "b.jpg";
    QTest::newRow("double click") << "b.jpg" << "double" << "b.jpg";
    QTest::newRow("no picture") << "b.jpg" << "Command2" << "#";
    QTest::newRow("cancel") << "b.jpg" << "btAnnuler" << "";
    QTest::newRow("close box") << "b.jpg" << "close" << "";
}

void TstPictures::chooserChoices()
{
    QFETCH(QString, selected);
    QFETCH(QString, how);
    QFETCH(QString, result);
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("a.jpg"), Qt::red);
    writePicture(f + QStringLiteral("b.jpg"), Qt::blue);
    const QString r = choose(f, QString(), [&](frmChangeImage *c) {
        if (!selected.isEmpty()) select(c, selected);
        // The list is given focus so that Enter reaches it, as it would after the user clicked a
        // row.
        c->List1->setFocus();
        // The double click is raised by emitting the list's signal for the current item, with no
        // mouse involved.
        if (how == QLatin1String("double")) emit c->List1->itemDoubleClicked(c->List1->currentItem());
        else answer(c, how);
    });
    QCOMPARE(r, result);
}

void TstPictures::chooserDeletes()
{
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("a.jpg"), Qt::red);
    writePicture(f + QStringLiteral("b.jpg"), Qt::blue);
    QStringList afterNo, afterYes;
    const QString r = choose(f, QStringLiteral("a.jpg"), [&](frmChangeImage *c) {
        select(c, QStringLiteral("a.jpg"));
        // Every press asks afresh: "Non pour tous" acts as a plain no here.
        clickOnNextModal(QStringLiteral("btNonAll"));
        // Command1 deletes the selected file after asking. The first press is answered "Non pour
        // tous", so a.jpg must remain.
        c->Command1->click();
        afterNo = rows(c);
        clickOnNextModal(QStringLiteral("btOui"));
        c->Command1->click();
        afterYes = rows(c);
        c->btAnnuler->click();
    });
    QCOMPARE(afterNo, QStringList({"a.jpg", "b.jpg"}));
    // After Oui the row and the file are both gone, and the chooser stays open until Annuler.
    QCOMPARE(afterYes, QStringList({"b.jpg"}));
    QVERIFY(!QFile::exists(f + QStringLiteral("a.jpg")));
    QCOMPARE(r, QString());
}

// Deleting a picture other entries use says how many before it asks; one nobody else uses is
// asked about plainly.
void TstPictures::chooserDeleteSaysWhoElseUsesThePicture()
{
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("melody.jpg"), Qt::red);
    writePicture(f + QStringLiteral("seule.jpg"), Qt::blue);
    // Four entries are made with a single "Titre" column. Tags 1 to 3 then point at melody.jpg.
    auto c = EntryFixtures::make({"Titre"}, {"a", "b", "c", "d"});
    c->list.setTag(1, QStringLiteral("melody.jpg"));
    c->list.setTag(2, QStringLiteral("melody.jpg"));
    c->list.setTag(3, QStringLiteral("melody.jpg"));
    // Entry 1 is the one being edited: the others count.
    QCOMPARE(UtilisationsImage(c->list, QStringLiteral("melody.jpg"), 1), 2);
    QCOMPARE(UtilisationsImage(c->list, QStringLiteral("melody.jpg")), 3);
    QCOMPARE(UtilisationsImage(c->list, QStringLiteral("seule.jpg"), 1), 0);
    // An empty name is used by nobody.
    QCOMPARE(UtilisationsImage(c->list, QString()), 0);

    QStringList asked;
    // The text of the question is recorded and Non is pressed, so neither file is deleted.
    const auto lireEtRefuser = [&asked](QWidget *d) {
        asked << d->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        d->findChild<QPushButton *>(QStringLiteral("btNon"))->click();
    };
    onNextModal([&](QWidget *w) {
        auto *chooser = qobject_cast<frmChangeImage *>(w);
        select(chooser, QStringLiteral("melody.jpg"));
        // Each handler is set just before the press that opens the question, while the chooser's
        // own handler is still running.
        onNextModal(lireEtRefuser);
        chooser->Command1->click();
        select(chooser, QStringLiteral("seule.jpg"));
        onNextModal(lireEtRefuser);
        chooser->Command1->click();
        chooser->btAnnuler->click();
    });
    // The counter handed to the chooser leaves out entry 1, so melody.jpg is reported as used by 2
    // others.
    ChoisitImage(f, QStringLiteral("melody.jpg"),
                 [&c](const QString &nom) { return UtilisationsImage(c->list, nom, 1); });
    const QString question = QStringLiteral("Voulez-vous supprimer cette image de la catégorie?");
    // The first question is Msg 640 filled with the name and the count, then a line break and the
    // question. The second is the question alone.
    QCOMPARE(asked, (QStringList{Msg(640, {QStringLiteral("melody.jpg"), QStringLiteral("2")}) + u'\n' + question, question}));
    QVERIFY(asked.first().startsWith(QStringLiteral("Cette image (melody.jpg) est utilisée par 2 autres entrées")));
    QVERIFY(QFile::exists(f + QStringLiteral("melody.jpg")));
}

void TstPictures::chooserAddsNewName()
{
    ScriptedQuestions q;
    const QString from = env->newFolder();
    const QString f = env->newFolder();
    writePicture(from + QStringLiteral("new.jpg"), Qt::red);
    q.fileAnswers.enqueue(ScriptedQuestions::files({from + QStringLiteral("new.jpg")}));
    QStringList listed;
    const QString r = choose(f, QString(), [&](frmChangeImage *c) {
        // Bringing a picture in closes the chooser and returns its name, even though nothing else
        // is pressed here.
        c->btAjouter->click();
        listed = rows(c);
    });
    QCOMPARE(r, QStringLiteral("new.jpg"));
    QCOMPARE(listed, QStringList{"new.jpg"});
    QVERIFY(QFile::exists(f + QStringLiteral("new.jpg")));
    // The open dialog is asked for exactly once, with the picture filter.
    QCOMPARE(q.fileRequests.size(), 1);
    QCOMPARE(q.fileRequests[0].filter, FiltreImages());
    // The first add starts in the system's pictures folder, written with a trailing slash.
    QCOMPARE(q.fileRequests[0].initialDir,
             QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QLatin1Char('/'));
    // The next add starts where this one found its file.
    QCOMPARE(LireOption(QStringLiteral("ImgInitDir")), from);
    // A successful add shows no message.
    QVERIFY(q.texts(QStringLiteral("message")).isEmpty());
}

void TstPictures::chooserAddsOverExisting_data()
{
    QTest::addColumn<QString>("replace");   // button of the replace question
    QTest::addColumn<int>("rename");        // answer to msg27, 0 = not asked
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("listed");
    // Oui overwrites photo.jpg and returns it. After Non, answer 6 brings the picture in under a
    // new name and answer 7 brings in nothing.
    QTest::newRow("replaced") << "btOui" << 0 << "photo.jpg" << QStringList{"0photo.jpg", "photo.jpg"};
    // 0photo.jpg is already taken, so the renamed copy becomes 1photo.jpg.
    QTest::newRow("renamed") << "btNon" << 6 << "1photo.jpg" << QStringList{"0photo.jpg", "1photo.jpg", "photo.jpg"};
    QTest::newRow("neither") << "btNon" << 7 << "" << QStringList{"0photo.jpg", "photo.jpg"};
}

void TstPictures::chooserAddsOverExisting()
{
    QFETCH(QString, replace);
    QFETCH(int, rename);
    QFETCH(QString, result);
    QFETCH(QStringList, listed);
    ScriptedQuestions q;
    // A row with 0 queues no answer, since the rename question must not be asked there.
    if (rename) q.messageAnswers.enqueue(rename);
    const QString from = env->newFolder();
    const QString f = env->newFolder();
    writePicture(from + QStringLiteral("photo.jpg"), Qt::blue);
    // Both files in place hold the bytes "old", so the checks below can tell whether either was
    // overwritten.
    QVERIFY(TestFiles::writeAll(f + QStringLiteral("photo.jpg"), "old"));
    QVERIFY(TestFiles::writeAll(f + QStringLiteral("0photo.jpg"), "old"));
    q.fileAnswers.enqueue(ScriptedQuestions::files({from + QStringLiteral("photo.jpg")}));
    QStringList shown;
    const QString r = choose(f, QString(), [&](frmChangeImage *c) {
        // The replace question is answered with the row's button when the add runs into photo.jpg.
        clickOnNextModal(replace);
        c->btAjouter->click();
        shown = rows(c);
    });
    QCOMPARE(r, result);
    QCOMPARE(shown, listed);
    QCOMPARE(q.texts(QStringLiteral("message")),
             rename ? QStringList{"Voulez vous que l'image a ajouter soit renomée?"} : QStringList());
    const QByteArray incoming = TestFiles::readAll(from + QStringLiteral("photo.jpg"));
    QCOMPARE(TestFiles::readAll(f + QStringLiteral("photo.jpg")), replace == "btOui" ? incoming : QByteArray("old"));
    QCOMPARE(TestFiles::readAll(f + QStringLiteral("0photo.jpg")), QByteArray("old"));
    // Only the rename path creates 1photo.jpg.
    QCOMPARE(QFile::exists(f + QStringLiteral("1photo.jpg")), rename == 6);
}

void TstPictures::chooserAddCancelledStaysOpen()
{
    ScriptedQuestions q;   // the open dialog is cancelled
    const QString f = env->newFolder();
    writePicture(f + QStringLiteral("a.jpg"), Qt::red);
    bool open = false;
    const QString r = choose(f, QString(), [&](frmChangeImage *c) {
        select(c, QStringLiteral("a.jpg"));
        c->btAjouter->click();
        // After a cancelled open dialog the chooser must still be on screen.
        open = c->isVisible();
        c->btOk->click();
    });
    QVERIFY(open);
    // The selection made before the cancelled add is still what Ok returns.
    QCOMPARE(r, QStringLiteral("a.jpg"));
    QCOMPARE(q.fileRequests.size(), 1);
}

// A chosen file that is no picture is refused with a message that names it, and nothing is
// copied: text bytes under a picture name, and a named pipe (which must not block the add: it
// is never opened).
void TstPictures::chooserRefusesWhatIsNoPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Each message ends with "\r\n", and the refused file's full path follows it.
    QTest::newRow("text named .jpg") << "text" << "Ce fichier n'est pas une image lisible :\r\n";
    QTest::newRow("named pipe") << "pipe"
                                << "Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) et ne peut "
                                   "pas servir d'image :\r\n";
}

void TstPictures::chooserRefusesWhatIsNoPicture()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    ScriptedQuestions q;
    const QString from = env->newFolder();
    const QString f = env->newFolder();
    const QString source = from + QStringLiteral("faux.jpg");
    if (kind == QLatin1String("text")) QVERIFY(TestFiles::writeAll(source, "ceci n'est pas une image\n"));
    else QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    q.fileAnswers.enqueue(ScriptedQuestions::files({source}));
    bool open = false;
    QStringList listed;
    const QString r = choose(f, QString(), [&](frmChangeImage *c) {
        c->btAjouter->click();
        open = c->isVisible();
        listed = rows(c);
        c->btAnnuler->click();
    });
    // A refused file leaves the chooser open, lists nothing and returns nothing.
    QVERIFY(open);
    QCOMPARE(r, QString());
    QVERIFY(listed.isEmpty());
    QCOMPARE(q.texts(QStringLiteral("message")), QStringList{message + source});
    // QDir::System is included so that a copied pipe would be seen too; the folder must hold
    // nothing.
    QVERIFY(QDir(f).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

// A picture whose whole decoded size passes the reader's allocation limit (a 15000 × 15000 JPEG
// against the default limit; here a small one against a lowered limit) is read at the box's
// size and shown.
void TstPictures::pictureTooLargeToReadWholeIsShown()
{
    const QString path = env->newFolder() + QStringLiteral("grande.jpg");
    QImage big(1200, 1200, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QVERIFY(big.save(path));
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(2);   // MiB: the whole picture needs about 5.5
    // This confirms that a whole read now fails, so the success below has to come from reading at
    // a smaller size.
    QVERIFY(QImageReader(path).read().isNull());
    QLabel box;
    // The box is 96×132, so the picture must come in scaled to about this size.
    box.resize(96, 132);
    const bool shown = ChargeImage(&box, path);
    // The limit is restored before the checks, so a failing check does not leave it lowered for
    // later tests.
    QImageReader::setAllocationLimit(limit);
    QVERIFY(shown);
    QVERIFY(showsPicture(&box));
    // The pixmap is in device pixels, so the bound is 96 times the device pixel ratio.
    QVERIFY(box.pixmap().width() <= 96 * box.devicePixelRatio());
    // Qt::darkGreen has a green value of 128. Requiring more than 80 shows it is the saved picture
    // and not a blank one, with room for JPEG rounding.
    QCOMPARE(box.pixmap().toImage().pixelColor(10, 10).green() > 80, true);
}

// A picture of each kind today's desktops hold is offered by the chooser's open dialog, brought
// in, listed the next time, shown at its box's size, and exported to HTML as it is, referenced
// by the page.
void TstPictures::picturesOfEveryKind()
{
    QFETCH(QString, kind);
    const QString from = env->newFolder();
    const QString name = QStringLiteral("couverture.") + kind;
    // write returns an error text, empty when the picture was made.
    const QString w = PictureKinds::write(from + name, kind);
    QVERIFY2(w.isEmpty(), qPrintable(w));

    ScriptedQuestions q;
    q.fileAnswers.enqueue(ScriptedQuestions::files({from + name}));
    auto c = EntryFixtures::make({"Titre"}, {"Dune"});
    const QString f = env->newFolder();
    // c->kvl is pointed at f, the folder the chooser fills, so the export made from c->kvl below
    // can take the picture from there.
    c->kvl.setTmpFolder(f);
    // The handler only adds, because the add itself closes the chooser with the new name.
    const QString r = choose(f, QString(), [](frmChangeImage *ch) { ch->btAjouter->click(); });
    QCOMPARE(r, name);
    QCOMPARE(q.fileRequests.size(), 1);
    // The filter given to the open dialog must offer a file of this kind; on failure the filter is
    // printed.
    QVERIFY2(offers(q.fileRequests[0].filter, name), qPrintable(q.fileRequests[0].filter));
    QVERIFY(q.texts(QStringLiteral("message")).isEmpty());
    // The picture is copied byte for byte, not converted.
    QCOMPARE(TestFiles::readAll(f + name), TestFiles::readAll(from + name));

    QStringList listed;
    bool preview = false;
    choose(f, name, [&](frmChangeImage *ch) {
        listed = rows(ch);
        preview = showsPicture(ch->Img);
        ch->btAnnuler->click();
    });
    // The second opening lists the picture brought in and previews it as the current one.
    QCOMPARE(listed, QStringList{name});
    QVERIFY(preview);
    // Read for a 20×20 box, the picture must fit within it.
    const QImage shown = LireImage(f + name, QSize(20, 20));
    QVERIFY(!shown.isNull());
    QVERIFY(shown.width() <= 20 && shown.height() <= 20);

    // Entry 1 now carries the picture, so the export has one to include.
    c->list.setTag(1, name);
    const QString page = env->newFolder() + QStringLiteral("page.htm");
    DemandeExport d = DemandeExport::pourCategorie(c->kvl);
    d.setChemin(page);
    QVERIFY(EcrireExport(FormatExport::HtmlAvecImages, d));
    // The HTML export with pictures puts a byte-for-byte copy in an "images" folder beside the
    // page.
    QCOMPARE(TestFiles::readAll(QFileInfo(page).path() + QStringLiteral("/images/") + name), TestFiles::readAll(from + name));
    // The page refers to the picture by that relative path.
    QVERIFY(TestFiles::readAll(page).contains("<img src=\"images/" + name.toLatin1() + '"'));
}

// QTEST_MAIN builds the application object the dialogs need and runs every private slot in order.
QTEST_MAIN(TstPictures)
#include "tst_pictures.moc"
