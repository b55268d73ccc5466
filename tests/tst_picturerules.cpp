// Picture files of a working folder (listing, safe names, deletion with the shared answer,
// bringing a picture in) and the entry editor's data (load, write-back, moves, pre-recorded
// texts, date placeholders), without any widget.
#include "EntreeEditee.h"
#include "FichiersImages.h"
#include "LectureImage.h"
#include "KvlListModel.h"
#include "Options.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void touch(const QString &path, const QByteArray &bytes = "img")
{
    // On failure, QVERIFY returns only from this helper; the calling test goes on, but the failure
    // is already recorded.
    QVERIFY2(TestFiles::writeAll(path, bytes), qPrintable(path));
}

// Three columns, the second holding pre-recorded texts; entries e1..e3, e2 with a picture.
void fillCategory(KvlListModel &l, const QString &folder)
{
    // Three plain columns; the values set below go into the second one, and Note stays empty.
    l.addColumn(0, QString(), QStringLiteral("Titre"), 1500);
    l.addColumn(0, QString(), QStringLiteral("Genre"), 1500);
    l.addColumn(0, QString(), QStringLiteral("Note"), 1500);
    // Column tags are counted from 1 here: tag 2 belongs to Genre, which the loaded lines show as
    // Lignes[1].tag.
    l.setColumnTag(2, QStringLiteral("Rock|Jazz"));
    for (int i = 1; i <= 3; ++i) {
        // Entries are numbered from 1 to 3 and subitem 1 is the Genre cell, so e2 gets g2.
        l.addEntry(0, QStringLiteral("k%1").arg(i), QStringLiteral("e%1").arg(i), KvlIcon::NoIco);
        l.setSubItem(i, 1, QStringLiteral("g%1").arg(i));
    }
    // Only e2 carries a picture name, and its file is created so that the write-back finds it and
    // gives it the "ico" icon.
    l.setTag(2, QStringLiteral("p.jpg"));
    touch(folder + QStringLiteral("p.jpg"));
}

// The editor's data on entry index of such a category, in a folder of its own.
void openEntry(KvlListModel &l, EntreeEditee &e, const QString &folder, int index)
{
    fillCategory(l, folder);
    e.Dossier = folder;
    e.Liste = &l;
    e.Index = index;
    // As in touch, a failed Charge returns only from this helper, so the caller's checks still run
    // and report further.
    QVERIFY(e.Charge());
}

} // namespace

class TstPictureRules : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void listing();
    void unsafeNames_data();
    void unsafeNames();
    void supprimeImage_data();
    void supprimeImage();
    void supprimeImageReadOnly();
    void supprimeImageFailureIsReported();
    void ajouteImage_data();
    void ajouteImage();
    void ajouteImageReplaceSelf();
    void initialFolder();

    void chargeAndWriteBack();
    void writeBackEmptyAndPictureIcons_data();
    void writeBackEmptyAndPictureIcons();
    void moves();
    void farEntries();
    void forbiddenValues();
    void prerecordedTexts();
    void placeholders_data();
    void placeholders();
    void typedPlaceholders_data();
    void typedPlaceholders();
};

// ---------------------------------------------------------------- picture files

void TstPictureRules::listing()
{
    // Each test takes a folder from newFolder(), so earlier tests leave no pictures behind.
    const QString f = env->newFolder();
    for (const char *name : {"b.jpeg", "a.JPG", "gif", "c.png", "d.gif.txt", "e.txt", "Z.bmp", "f.Webp", "g.tif", "h.svg",
                             "i.jpe", "j.kvl"})
        touch(f + name);
    // A folder named like a picture must not be listed.
    QDir(f).mkdir(QStringLiteral("sub.jpg"));
    // Kept are names whose last suffix is a picture kind, in any case, plus a file named just
    // "gif". Dropped are d.gif.txt, e.txt, j.kvl and the folder. Sorting ignores case: a.JPG comes
    // first and Z.bmp last.
    QCOMPARE(ListeImages(f), QStringList({"a.JPG", "b.jpeg", "c.png", "f.Webp", "g.tif", "gif", "h.svg", "i.jpe", "Z.bmp"}));
    // A folder that does not exist gives an empty list.
    QCOMPARE(ListeImages(f + QStringLiteral("missing/")), QStringList());
    // The open dialogs offer the same kinds, the ones pictures always came in first.
    const QString filter = FiltreImages();
    QVERIFY2(filter.startsWith(QStringLiteral("Images|*.bmp;*.jpg;*.gif;*.jpeg;*.jpe;*.")), qPrintable(filter));
    // Split on ';', the first piece is "Images|*.bmp", so none of these kinds can be matched in
    // that first piece.
    for (const char *kind : {"png", "webp", "tif", "tiff", "svg"})
        QVERIFY2(filter.split(u';').contains(QStringLiteral("*.") + QLatin1String(kind)), kind);
}

void TstPictureRules::unsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../outside.jpg";
    QTest::newRow("sub-folder") << "sub/in.jpg";
    QTest::newRow("backslash") << "..\\outside.jpg";
    QTest::newRow("absolute") << "/tmp/outside.jpg";
    QTest::newRow("dot-dot") << "..";
}

// A picture name that is not a bare file name never becomes a path: never asked about, never
// deleted, never written.
void TstPictureRules::unsafeNames()
{
    QFETCH(QString, name);
    const QString outer = env->newFolder();
    const QString f = outer + QStringLiteral("cat/");
    QDir().mkpath(f + QStringLiteral("sub"));
    // A real file waits at each place these names point to, so a name turned into a path would
    // find something to delete.
    touch(outer + QStringLiteral("outside.jpg"));
    touch(f + QStringLiteral("sub/in.jpg"));
    // Each of these names gives an empty path.
    QCOMPARE(CheminImage(f, name), QString());

    int asked = 0;
    qint16 answer = ReponseImage::OuiPourTous;
    // Two shared answers are tried: one that deletes without asking and one that asks. The counter
    // stays at 0, so the refusal comes before the shared answer is used.
    QVERIFY(!SupprimeImage(f, name, answer, [&](const QString &) { ++asked; return qint16(1); }));
    answer = ReponseImage::Aucune;
    QVERIFY(!SupprimeImage(f, name, answer, [&](const QString &) { ++asked; return qint16(1); }));
    QCOMPARE(asked, 0);
    QVERIFY(QFile::exists(outer + QStringLiteral("outside.jpg")));
    QVERIFY(QFile::exists(f + QStringLiteral("sub/in.jpg")));
    // A full path climbing out of its folder is refused as well.
    QVERIFY(!SupprimeImage(f + QStringLiteral("../outside.jpg"), answer, [](const QString &) { return qint16(1); }));
    QVERIFY(QFile::exists(outer + QStringLiteral("outside.jpg")));
}

void TstPictureRules::supprimeImage_data()
{
    // 0 means no shared answer yet, 1 Oui, 2 Oui pour tous, 3 Non, 4 Non pour tous, as the row
    // names show.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("reply");        // what the question answers, 0 = must not be asked
    QTest::addColumn<int>("answerAfter");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("fileAfter");

    // After a question, the shared answer becomes the reply, whatever it was before.
    QTest::newRow("0 Oui") << 0 << true << 1 << 1 << true << false;
    QTest::newRow("0 Oui pour tous") << 0 << true << 2 << 2 << true << false;
    QTest::newRow("0 Non") << 0 << true << 3 << 3 << false << true;
    QTest::newRow("0 Non pour tous") << 0 << true << 4 << 4 << false << true;
    // 1 and 3 do not carry over: the question is asked again.
    QTest::newRow("1 asks again, Non") << 1 << true << 3 << 3 << false << true;
    QTest::newRow("3 asks again, Oui") << 3 << true << 1 << 1 << true << false;
    // 2 and 4 decide without a question and stay as they were.
    QTest::newRow("2 deletes unasked") << 2 << true << 0 << 2 << true << false;
    QTest::newRow("4 keeps unasked") << 4 << true << 0 << 4 << false << true;
    // A missing file is never asked about and gives false, and the shared answer is left as it
    // was.
    QTest::newRow("missing, 0") << 0 << false << 0 << 0 << false << false;
    QTest::newRow("missing, 2") << 2 << false << 0 << 2 << false << false;
    QTest::newRow("missing, 3") << 3 << false << 0 << 3 << false << false;
}

void TstPictureRules::supprimeImage()
{
    QFETCH(int, answer);
    QFETCH(bool, present);
    QFETCH(int, reply);
    QFETCH(int, answerAfter);
    QFETCH(bool, result);
    QFETCH(bool, fileAfter);

    const QString f = env->newFolder();
    if (present) touch(f + QStringLiteral("p.jpg"));
    QStringList asked;
    qint16 shared = qint16(answer);
    const bool deleted = SupprimeImage(f, QStringLiteral("p.jpg"), shared, [&](const QString &path) {
        asked << path;
        return qint16(reply);
    });
    QCOMPARE(deleted, result);
    QCOMPARE(int(shared), answerAfter);
    QCOMPARE(QFile::exists(f + QStringLiteral("p.jpg")), fileAfter);
    // The question is asked once, with the full path of the folder and the name.
    QCOMPARE(asked, reply ? QStringList{f + QStringLiteral("p.jpg")} : QStringList());
}

void TstPictureRules::supprimeImageReadOnly()
{
    const QString f = env->newFolder();
    const QString p = f + QStringLiteral("ro.jpg");
    touch(p);
    // Only the owner may read the file, and it may not be written; the single-path form with the
    // answer Oui still deletes it.
    QVERIFY(QFile::setPermissions(p, QFileDevice::ReadOwner));
    qint16 answer = 0;
    QVERIFY(SupprimeImage(p, answer, [](const QString &) { return qint16(1); }));
    QVERIFY(!QFile::exists(p));
}

// A deletion the system refuses is reported as such: false, and the file is still there. The
// refusal is real: the picture lies in a folder the deleting user may not write.
void TstPictureRules::supprimeImageFailureIsReported()
{
    QTemporaryDir top;   // under the temp root, where the unprivileged child may be let in
    QVERIFY(top.isValid());
    const QString f = top.path() + QStringLiteral("/locked/");
    QVERIFY(QDir().mkpath(f));
    const QString p = f + QStringLiteral("p.jpg");
    touch(p);
    // The folder can be read and entered but not written, so another user can reach p.jpg yet
    // cannot remove it from the folder.
    QVERIFY(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    // The lambda's return value becomes deleted: 1 if SupprimeImage reported a deletion. No
    // question is needed, since OuiPourTous decides without asking.
    const int deleted = Unprivileged::run({p}, [&] {
        qint16 answer = ReponseImage::OuiPourTous;
        return SupprimeImage(p, answer, nullptr) ? 1 : 0;
    });
    // Write access is given back before the checks, so the temporary folder can still be removed
    // if a check returns early.
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(deleted, 0);
    QVERIFY(QFile::exists(p));
}

void TstPictureRules::ajouteImage_data()
{
    QTest::addColumn<QString>("source");       // file name of the incoming file
    QTest::addColumn<QStringList>("present");  // names already in the folder
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("issue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asked");           // whether the replace question came

    const QStringList none;
    QTest::newRow("free name") << "photo.jpg" << none << false << false << int(AjoutImage::Copiee) << "photo.jpg" << false;
    QTest::newRow("replaced") << "photo.jpg" << QStringList{"photo.jpg"} << true << false << int(AjoutImage::Remplacee)
                              << "photo.jpg" << true;
    // Renaming puts a number in front, counting up from 0: when photo.jpg and 0photo.jpg are both
    // present, the free name is 1photo.jpg.
    QTest::newRow("renamed 0") << "photo.jpg" << QStringList{"photo.jpg"} << false << true
                               << int(AjoutImage::Renommee) << "0photo.jpg" << true;
    QTest::newRow("renamed 1") << "photo.jpg" << QStringList{"photo.jpg", "0photo.jpg"} << false << true
                               << int(AjoutImage::Renommee) << "1photo.jpg" << true;
    QTest::newRow("refused") << "photo.jpg" << QStringList{"photo.jpg"} << false << false << int(AjoutImage::Refusee)
                             << "" << true;
    // A bar and a line break in the incoming name each become '_'.
    QTest::newRow("bar and line break") << "a|b\nc.jpg" << none << false << false << int(AjoutImage::Copiee)
                                        << "a_b_c.jpg" << false;
    QTest::newRow(".jpe accepted") << "x.jpe" << none << false << false << int(AjoutImage::Copiee) << "x.jpe" << false;
}

void TstPictureRules::ajouteImage()
{
    QFETCH(QString, source);
    QFETCH(QStringList, present);
    QFETCH(bool, replace);
    QFETCH(bool, rename);
    QFETCH(int, issue);
    QFETCH(QString, name);
    QFETCH(bool, asked);

    const QString from = env->newFolder();
    const QString to = env->newFolder();
    touch(from + source, "new");
    for (const QString &p : present) touch(to + p, "old");
    bool replaceAsked = false;
    const AjoutImage r = AjouteImage(
        to, from + source,
        [&](const QString &existing, const QString &incoming) {
            replaceAsked = true;
            // The question answers yes only when it names the existing file under its imported
            // name and the incoming file; a call with any other paths counts as a refusal.
            return existing == to + NomImageImportee(source) && incoming == from + source && replace;
        },
        [&] { return rename; });
    QCOMPARE(int(r.issue), issue);
    QCOMPARE(r.nom, name);
    QCOMPARE(replaceAsked, asked);
    // The outcome's file holds the new bytes; each other file present keeps its old ones.
    if (!name.isEmpty()) QCOMPARE(TestFiles::readAll(to + name), QByteArray("new"));
    for (const QString &p : present)
        QCOMPARE(TestFiles::readAll(to + p), QByteArray(p == name ? "new" : "old"));
    // Nothing else lands in the folder: no half-copied or temporary file.
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden).size(), present.size() + (r.issue == AjoutImage::Copiee || r.issue == AjoutImage::Renommee ? 1 : 0));

    // A copy that cannot be made (the source vanished) is a failure, nothing done.
    const AjoutImage gone = AjouteImage(to, from + QStringLiteral("none.jpg"), nullptr, nullptr);
    QCOMPARE(int(gone.issue), int(AjoutImage::Echec));
}

// Choosing, in the open dialog, the working folder's own file and answering "replace" keeps
// the file as it is.
void TstPictureRules::ajouteImageReplaceSelf()
{
    const QString f = env->newFolder();
    touch(f + QStringLiteral("p.jpg"), "picture");
    const AjoutImage r = AjouteImage(f, f + QStringLiteral("p.jpg"), [](const QString &, const QString &) { return true; },
                                     nullptr);
    QCOMPARE(int(r.issue), int(AjoutImage::Remplacee));
    QCOMPARE(r.nom, QStringLiteral("p.jpg"));
    // Although the question answers yes, the bytes stay "picture" and no other file appears:
    // copying a file onto itself neither truncates it nor leaves a temporary.
    QCOMPARE(TestFiles::readAll(f + QStringLiteral("p.jpg")), QByteArray("picture"));
    QCOMPARE(QDir(f).entryList(QDir::Files | QDir::Hidden), QStringList{"p.jpg"});
}

void TstPictureRules::initialFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // With nothing remembered, the start folder is the system pictures location with a trailing
    // '/'.
    QCOMPARE(DossierInitialImages(), pictures + u'/');
    RetientDossierImages(QStringLiteral("/some/where/photo.jpg"));
    // The folder of the chosen file is kept, with its trailing '/'.
    QCOMPARE(DossierInitialImages(), QStringLiteral("/some/where/"));
}

// ---------------------------------------------------------------- entry editor data

void TstPictureRules::chargeAndWriteBack()
{
    KvlListModel l;
    EntreeEditee e;
    openEntry(l, e, env->newFolder(), 2);
    // One line per column, in column order, each holding the column title, the entry's cell and
    // the column tag.
    QCOMPARE(e.Lignes.size(), 3);
    QCOMPARE(e.Lignes[0].colonne, QStringLiteral("Titre"));
    QCOMPARE(e.Lignes[0].valeur, QStringLiteral("e2"));
    QCOMPARE(e.Lignes[1].valeur, QStringLiteral("g2"));
    QCOMPARE(e.Lignes[1].tag, QStringLiteral("Rock|Jazz"));
    QCOMPARE(e.Lignes[2].valeur, QString());   // a missing cell reads empty
    QCOMPARE(e.LigneCourante, 0);
    // NomImage is read from the entry's tag set by fillCategory.
    QCOMPARE(e.NomImage, QStringLiteral("p.jpg"));

    e.Lignes[0].valeur = QStringLiteral("new");
    e.Lignes[2].valeur = QStringLiteral("5");
    e.Lignes[1].tag = QStringLiteral("Blues");
    // The values go into the cells, the tags go back to their columns, and the small icon is "ico"
    // because p.jpg exists in the folder.
    QCOMPARE(e.EnregistrerEntree(), EntreeEditee::Ecriture::Faite);
    QCOMPARE(l.cells(2), QStringList({"new", "g2", "5"}));
    QCOMPARE(l.column(2).Tag, QStringLiteral("Blues"));
    QCOMPARE(l.smallIconKey(2), QStringLiteral("ico"));
    // The key k2 is not touched by the write.
    QCOMPARE(l.key(2), QStringLiteral("k2"));
    QVERIFY(e.Modifie);

    e.Index = 4;   // past the end: nothing loaded, nothing written
    QVERIFY(!e.Charge());
    QCOMPARE(e.EnregistrerEntree(), EntreeEditee::Ecriture::Aucune);
    // The failed load leaves the earlier lines in place.
    QCOMPARE(e.Lignes[0].valeur, QStringLiteral("new"));
}

void TstPictureRules::writeBackEmptyAndPictureIcons_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("icon");
    // "noico" when there is no picture, "ico" when the file is in the folder, and "icoerror" for a
    // missing file or a name that is not bare.
    QTest::newRow("none") << "" << "noico";
    QTest::newRow("present") << "p.jpg" << "ico";
    QTest::newRow("missing") << "gone.jpg" << "icoerror";
    QTest::newRow("unsafe") << "../p.jpg" << "icoerror";
}

void TstPictureRules::writeBackEmptyAndPictureIcons()
{
    QFETCH(QString, picture);
    QFETCH(QString, icon);
    KvlListModel l;
    EntreeEditee e;
    openEntry(l, e, env->newFolder(), 1);
    e.NomImage = picture;
    QCOMPARE(e.EnregistrerEntree(), EntreeEditee::Ecriture::Faite);
    // The tag is written as given, even "../p.jpg"; only the icon shows that it is not usable.
    QCOMPARE(l.tag(1), picture);
    QCOMPARE(l.smallIconKey(1), icon);

    // Every value empty: nothing written, the entry keeps its values.
    for (LigneEntree &row : e.Lignes) row.valeur.clear();
    // Modifie is cleared first, so the check after an empty write shows that Vide does not set it.
    e.Modifie = false;
    QCOMPARE(e.EnregistrerEntree(), EntreeEditee::Ecriture::Vide);
    QCOMPARE(l.text(1), QStringLiteral("e1"));
    QVERIFY(!e.Modifie);
}

void TstPictureRules::moves()
{
    KvlListModel l;
    EntreeEditee e;
    openEntry(l, e, env->newFolder(), 1);
    l.setSelected(1, true);
    QList<int> shown;
    // Records each position the list is asked to show, to check that only a real move asks for
    // one.
    QObject::connect(&l, &KvlListModel::ensureVisibleRequested, [&](int pos) { shown << pos; });

    // Previous on the first entry writes it back and stays.
    e.Lignes[0].valeur = QStringLiteral("first");
    QCOMPARE(e.Deplacer(-1), EntreeEditee::Ecriture::Faite);
    QCOMPARE(e.Index, 1);
    QCOMPARE(l.text(1), QStringLiteral("first"));
    QVERIFY(l.isSelected(1));

    // Next: written back, moved, selection follows, the new entry loaded with its picture.
    QCOMPARE(e.Deplacer(+1), EntreeEditee::Ecriture::Faite);
    QCOMPARE(e.Index, 2);
    QVERIFY(!l.isSelected(1));
    QVERIFY(l.isSelected(2));
    // Only the real move asked to show a row; staying on entry 1 asked for nothing.
    QCOMPARE(shown, QList<int>{2});
    // The loaded values come from e2: the line values are replaced, not kept from e1.
    QCOMPARE(e.Lignes[0].valeur, QStringLiteral("e2"));
    QCOMPARE(e.NomImage, QStringLiteral("p.jpg"));

    // From a picture to none: the name is cleared, the write-back keeps the tag empty.
    QCOMPARE(e.Deplacer(+1), EntreeEditee::Ecriture::Faite);
    // e3 has no tag in fillCategory.
    QCOMPARE(e.NomImage, QString());
    QCOMPARE(e.Deplacer(+1), EntreeEditee::Ecriture::Faite);   // last entry: stays
    QCOMPARE(e.Index, 3);
    QCOMPARE(l.tag(3), QString());
    // Writing entry 3 back stores its empty name and "noico", while e2 keeps p.jpg.
    QCOMPARE(l.smallIconKey(3), QStringLiteral("noico"));
    QCOMPARE(l.tag(2), QStringLiteral("p.jpg"));
}

// Positions are plain integers: an entry past 32767 loads and writes back like any other.
void TstPictureRules::farEntries()
{
    KvlListModel l;
    l.addColumn(0, QString(), QStringLiteral("Titre"));
    // Rows are numbered from 1, so index 39999 is the next to last and the move ends on the last,
    // 40000.
    l.beginBulk(40000);
    for (int i = 1; i <= 40000; ++i) l.appendRaw({QStringLiteral("e%1").arg(i)}, QString(), QString(), KvlIcon::NoIco);
    l.endBulk();
    EntreeEditee e;
    e.Liste = &l;
    e.Dossier = env->newFolder();
    e.Index = 39999;
    QVERIFY(e.Charge());
    QCOMPARE(e.Lignes[0].valeur, QStringLiteral("e39999"));
    e.Deplacer(+1);
    QCOMPARE(e.Index, 40000);
    e.Lignes[0].valeur = QStringLiteral("last");
    QCOMPARE(e.EnregistrerEntree(), EntreeEditee::Ecriture::Faite);
    QCOMPARE(l.text(40000), QStringLiteral("last"));
}

void TstPictureRules::forbiddenValues()
{
    EntreeEditee e;
    e.AjouterLigne("a", "fine", "");
    e.AjouterLigne("b", "also fine", "x|y");   // a bar in the texts is their separator, not a value
    // The bars in a tag separate its texts, so they are no fault; LigneInterdite gives -1 when no
    // value holds a forbidden character.
    QCOMPARE(e.LigneInterdite(), -1);
    e.AjouterLigne("c", "two\nlines", "");
    e.AjouterLigne("d", "a|b", "");
    QCOMPARE(e.LigneInterdite(), 2);
    e.Lignes[2].valeur = "cr\r";
    // A carriage return alone is forbidden too.
    QCOMPARE(e.LigneInterdite(), 2);
    e.Lignes[2].valeur.clear();
    QCOMPARE(e.LigneInterdite(), 3);
    // The check does not move the current line.
    QCOMPARE(e.LigneCourante, 0);
}

void TstPictureRules::prerecordedTexts()
{
    QCOMPARE(EntreeEditee::TextesTries(QString()), QStringList());
    // Texts are split on '|' and the empty text is kept, sorting first. "rock" and "Rock" both
    // stay, the lower case first.
    QCOMPARE(EntreeEditee::TextesTries(QStringLiteral("Jazz|rock|Blues||Rock")),
             QStringList({"", "Blues", "Jazz", "rock", "Rock"}));
    // Accented capitals sort as the list sorts them, not by character code.
    QCOMPARE(EntreeEditee::TextesTries(QStringLiteral("Rock|Électronique|zouk|écossais|Eté")),
             QStringList({"écossais", "Électronique", "Eté", "Rock", "zouk"}));

    // "+": an exact text already there changes nothing; case counts; an empty text is added
    // only to a row that has texts.
    QCOMPARE(EntreeEditee::AjouteTexte("Jazz|Rock", "Rock"), QStringLiteral("Jazz|Rock"));
    // The match is exact: "rock" is added beside "Rock".
    QCOMPARE(EntreeEditee::AjouteTexte("Jazz|Rock", "rock"), QStringLiteral("Jazz|Rock|rock"));
    QCOMPARE(EntreeEditee::AjouteTexte("", "Pop"), QStringLiteral("Pop"));
    QCOMPARE(EntreeEditee::AjouteTexte("", ""), QString());
    QCOMPARE(EntreeEditee::AjouteTexte("Jazz", ""), QStringLiteral("Jazz|"));

    // "-": what remains is stored in the drop-down's alphabetical order.
    const QStringList shown = EntreeEditee::TextesTries("Jazz|Rock|Blues");
    // RetireTexte takes the sorted list shown and an index: removing "Rock", index 2 of Blues,
    // Jazz, Rock, leaves "Blues|Jazz".
    QCOMPARE(EntreeEditee::RetireTexte(shown, int(shown.indexOf("Rock"))), QStringLiteral("Blues|Jazz"));
    QCOMPARE(EntreeEditee::RetireTexte({"Jazz"}, 0), QString());
    // Gives the index of the last exact match, with case counted, or -1 when none.
    QCOMPARE(EntreeEditee::DernierEgal({"a", "b", "a"}, "a"), 2);
    QCOMPARE(EntreeEditee::DernierEgal({"a", "b"}, "A"), -1);
}

void TstPictureRules::placeholders_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");

    // At 2004-03-05 09:05:07, %d is the locale's short date, %t the ISO date, %D the long date, %j
    // the day, %m the month, %a the year, and %h hours:minutes without zeros.
    QTest::newRow("%d") << "fr_FR" << "%d" << 2 << "05/03/2004" << 10;
    QTest::newRow("%d German") << "de_DE" << "%d" << 2 << "05.03.2004" << 10;
    QTest::newRow("%t") << "fr_FR" << "le %t" << 5 << "le 2004-03-05" << 13;
    QTest::newRow("%D") << "fr_FR" << "%D" << 2 << "05 mars 2004" << 12;
    // The caret moves by the change in length of each marker that starts before it: caret 3 after
    // the first %j becomes 3 + 1 − 2 = 2. The second %j lies after the caret, so it does not
    // count.
    QTest::newRow("%j twice") << "fr_FR" << "a%jb%j" << 3 << "a5b5" << 2;
    // Caret 5 becomes 5 + (1 − 2) + (4 − 2) = 6.
    QTest::newRow("%m and %a") << "fr_FR" << "%m/%a" << 5 << "3/2004" << 6;
    QTest::newRow("%h") << "fr_FR" << "%h" << 2 << "9:5" << 3;
    // Capitals other than %D stay as typed.
    QTest::newRow("case matters") << "fr_FR" << "%H %J" << 5 << "%H %J" << 5;
    QTest::newRow("plain") << "fr_FR" << "abc" << 1 << "abc" << 1;
}

void TstPictureRules::typedPlaceholders_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("stored text shown") << "Album %a" << "Album %a" << 8 << "Album %a" << 8;
    // Only markers formed by the edit from before to after are replaced; a marker already in
    // before stays as text. Here only %j counts: 11 + 1 − 2 = 10.
    QTest::newRow("typed after a stored one") << "Album %a" << "Album %a %j" << 11 << "Album %a 5" << 10;
    // The letter typed after a stored % forms %d, so the caret becomes 4 + 10 − 2 = 12.
    QTest::newRow("letter typed on a stored %") << "50%" << "50%d" << 4 << "5005/03/2004" << 12;
    QTest::newRow("letter typed before a stored one") << "50%de" << "x50%de" << 1 << "x50%de" << 1;
    // The marker starts before the caret, so 3 + 10 − 2 = 11, although the caret sat inside it.
    QTest::newRow("% typed before a letter") << "a d" << "a %d" << 3 << "a 05/03/2004" << 11;
    // Only the pasted %m is replaced: 5 + 1 − 2 = 4.
    QTest::newRow("pasted in the middle") << "%a|%a" << "%a|%m%a" << 5 << "%a|3%a" << 4;
    QTest::newRow("deletion") << "%a %j" << "%a j" << 3 << "%a j" << 3;
    QTest::newRow("typed into an empty field") << "" << "%h" << 2 << "9:5" << 3;
}

void TstPictureRules::typedPlaceholders()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    // A fixed moment, so the results do not depend on the clock.
    const QDateTime at(QDate(2004, 3, 5), QTime(9, 5, 7));
    // The locale is always French here; the rows differ only in what was typed.
    QCOMPARE(RemplaceMarqueursSaisis(before, after, caret, at, QLocale(QStringLiteral("fr_FR"))), expected);
    QCOMPARE(caret, caretAfter);
}

void TstPictureRules::placeholders()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    const QDateTime at(QDate(2004, 3, 5), QTime(9, 5, 7));
    // Each row gives its own locale; German uses dots in the short date.
    QCOMPARE(RemplaceMarqueurs(text, caret, at, QLocale(locale)), expected);
    QCOMPARE(caret, caretAfter);
}

// No widget is built in these tests, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstPictureRules)
#include "tst_picturerules.moc"
