// The folder scan without its windows: the category's settings file, the summary, the walk over
// a temporary tree (counts, extensions, hidden entries, links, cancel) and the cells of a row.
#include "FolderWalk.h"
#include "Reglages.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace FolderWalk;

namespace {

// Stops the walk as soon as the first folder has been started.
class StopAfterFirst : public Progression
{
public:
    // Every folder passed to setDossier, in order, so the test can see how far the walk went.
    QStringList folders;
    void setDossier(const QString &folder) override
    {
        folders.append(folder);
        // The base call keeps Progression's own handling of the folder before the stop flag is
        // raised.
        Progression::setDossier(folder);
        interrompre = true;
    }
};

// Collects the first cell of each row (an empty string for an empty row), sorted so that walk
// order does not matter.
QStringList firstCells(const Resultat &r)
{
    QStringList out;
    for (const QStringList &row : r.lignes) out.append(row.value(0));
    out.sort();
    return out;
}

} // namespace

class TstVizurerirWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultSettings();
    void settingsValues();
    void summary();
    void extensionWords_data();
    void extensionWords();
    void counts_data();
    void counts();
    void linksAndOddEntries();
    void cancel();
    void cells_data();
    void cells();
    void finalMessage();

private:
    void touch(const QString &path, const QByteArray &bytes = "x");
    std::unique_ptr<TestEnv> m_env;
    // Path of the shared tree, ending in "/", as the expected paths in counts show.
    QString m_tree;
};

void TstVizurerirWalk::touch(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders, so nested names like "X/d.mp3" can be written directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TstVizurerirWalk::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    // a.MP3, b.mp3, c.txt and X/d.mp3, with hidden entries that never count.
    m_tree = m_env->newFolder(QStringLiteral("tree"));
    // ".mp3" is a hidden file, ".cache" a hidden folder and "X/.f.mp3" a hidden file in a visible
    // folder; none of them shows up in rows or counts.
    for (const char *name : {"a.MP3", "b.mp3", "c.txt", "X/d.mp3", ".mp3", ".cache/e.mp3", "X/.f.mp3"})
        touch(m_tree + QLatin1String(name));
}

void TstVizurerirWalk::defaultSettings()
{
    const QString home = m_env->newFolder(QStringLiteral("home"));
    // HOME is set without its trailing "/", yet the default StartRep and d.dossier are expected as
    // home with the "/".
    qputenv("HOME", QFile::encodeName(home.chopped(1)));
    const QString folder = m_env->newFolder();
    const QString ini = Reglages::Chemin(folder);
    QCOMPARE(ini, folder + QStringLiteral("Vizurerir.ini"));
    Reglages::CreerSiAbsent(ini);
    // Lines end in CRLF; the defaults are the start folder, sub-folders on, and no columns.
    QCOMPARE(TestFiles::readAll(ini), QByteArray("[FileInfo]\r\nType=Vizurerir INI FILE\r\nVersion=2.0\r\n\r\n[Categories]\r\n"
                                       "StartRep=") + QFile::encodeName(home) + "\r\nSubDir=1\r\nCount=0\r\n");
    const Reglages::Depart d = Reglages::LireDepart(ini);
    QCOMPARE(d.dossier, home);
    QVERIFY(d.sousDossiers);

    // An existing file is never rewritten as a whole.
    QVERIFY(TestFiles::writeAll(ini, "[Categories]\r\nSubDir=1\r\n"));
    // The file already exists here, so CreerSiAbsent must leave its content as it is.
    Reglages::CreerSiAbsent(ini);
    QCOMPARE(TestFiles::readAll(ini), QByteArray("[Categories]\r\nSubDir=1\r\n"));
}

void TstVizurerirWalk::settingsValues()
{
    // A fresh folder per test keeps this settings file apart from the one in defaultSettings.
    const QString ini = Reglages::Chemin(m_env->newFolder());
    QVERIFY(TestFiles::writeAll(ini, "[FileInfo]\r\nType=Vizurerir INI FILE\r\n\r\n[Categories]\r\nStartRep=/x\r\n"
                                     "SubDir=0\r\nCount=0\r\nCol1=Titre|mp3 tag Titre\r\nCol2=Nom|Nom du Fichier\r\n"
                                     "Col4=Sans barre\r\n"));
    // Col3 is missing and Col4 holds no "|": both empty.
    QCOMPARE(Reglages::Contenus(ini, 4), QStringList({"mp3 tag Titre", "Nom du Fichier", "", ""}));

    // "Oui" is stored as SubDir=1 and "Non" as SubDir=0, each read back as chosen.
    Reglages::EcrireSousDossiers(ini, false);
    // Each write is checked both in the raw file and through LireDepart.
    QVERIFY(TestFiles::readAll(ini).contains("\r\nSubDir=0\r\n"));
    QVERIFY(!Reglages::LireDepart(ini).sousDossiers);
    Reglages::EcrireSousDossiers(ini, true);
    QVERIFY(TestFiles::readAll(ini).contains("\r\nSubDir=1\r\n"));
    QVERIFY(Reglages::LireDepart(ini).sousDossiers);

    // The second page's close: every row and the extensions, the other lines kept in place;
    // a title holding "|" does not shift its kind.
    Reglages::EcrireColonnes(ini, QStringLiteral("mp3 ogg"), {"A|B", "Nom", "Vide"},
                             {"Chemin", "Nom du Fichier", ""});
    // The kind is what follows the last "|": "A|B|Chemin" reads back as "Chemin".
    QCOMPARE(Reglages::Contenus(ini, 3), QStringList({"Chemin", "Nom du Fichier", ""}));
    QCOMPARE(Reglages::Extensions(ini), QStringLiteral("mp3 ogg"));
    // Col1 and Col2 are rewritten in place and Col4 is left untouched; the missing Col3 and the
    // [Extensions] section are added at the end, and SubDir stays at 1 from the last write.
    QCOMPARE(TestFiles::readAll(ini), QByteArray("[FileInfo]\r\nType=Vizurerir INI FILE\r\n\r\n[Categories]\r\nStartRep=/x\r\n"
                                       "SubDir=1\r\nCount=0\r\nCol1=A|B|Chemin\r\nCol2=Nom|Nom du Fichier\r\n"
                                       "Col4=Sans barre\r\nCol3=Vide|\r\n[Extensions]\r\nExtensions=mp3 ogg\r\n"));
}

void TstVizurerirWalk::summary()
{
    QCOMPARE(Reglages::Resume(QStringLiteral("/data/musique"), true, QStringLiteral("mp3 ogg")),
             QStringLiteral("Répertoire de départ\r\n    Chemin : /data/musique\r\n\r\n    Sous Repertoires : OUI\r\n\r\n"
                            "    Extentions : mp3 ogg"));
    // Empty path and extensions still produce the summary, with "NON" for sub-folders off.
    QVERIFY(Reglages::Resume(QString(), false, QString()).contains(QStringLiteral("Sous Repertoires : NON\r\n")));
}

void TstVizurerirWalk::extensionWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("one blank") << "mp3 avi" << QStringList{"mp3", "avi"};
    QTest::newRow("two blanks") << "mp3  avi" << QStringList{"mp3", "avi"};
    // Tabs count as blanks, and the words are lower-cased.
    QTest::newRow("blanks around, case") << "  MP3 Avi\t" << QStringList{"mp3", "avi"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TstVizurerirWalk::extensionWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(Reglages::ListeExtensions(text), words);
}

void TstVizurerirWalk::counts_data()
{
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("folders");
    // The file count covers every visible file, c.txt included, and not only matches; the two
    // folders are the tree and X.
    QTest::newRow("with sub-folders") << true << "mp3" << QStringList{"a", "b", "d"} << qint64(4) << qint64(2);
    // Without sub-folders only the start folder is read: a, b and c, in one folder.
    QTest::newRow("without") << false << "mp3" << QStringList{"a", "b"} << qint64(3) << qint64(1);
    // Two blanks between the words: nothing more matches (no empty extension).
    QTest::newRow("two blanks") << true << "txt  mp3" << QStringList{"a", "b", "c", "d"} << qint64(4) << qint64(2);
    // No extension matches nothing, but files and folders are still counted.
    QTest::newRow("no extension") << true << "" << QStringList{} << qint64(4) << qint64(2);
}

void TstVizurerirWalk::counts()
{
    QFETCH(bool, subFolders);
    QFETCH(QString, extensions);
    QFETCH(QStringList, names);
    QFETCH(qint64, files);
    QFETCH(qint64, folders);
    Choix c;
    c.dossierDepart = m_tree.chopped(1);   // the walk adds the "/"
    c.sousDossiers = subFolders;
    c.extensions = Reglages::ListeExtensions(extensions);
    // A name cell and a path cell; the path cell is checked below to end in "/".
    c.contenus = {QStringLiteral("Nom du Fichier"), QStringLiteral("Chemin")};
    const Resultat r = Parcourir(c);
    QCOMPARE(firstCells(r), names);
    QCOMPARE(r.fichiers, files);
    QCOMPARE(r.dossiers, folders);
    QVERIFY(!r.interrompu);
    // Only d comes from X, so every other row's path is the tree itself.
    for (const QStringList &row : r.lignes)
        QCOMPARE(row.at(1), row.at(0) == QLatin1String("d") ? m_tree + QStringLiteral("X/") : m_tree);
}

void TstVizurerirWalk::linksAndOddEntries()
{
    const QString root = m_env->newFolder(QStringLiteral("links"));
    touch(root + QStringLiteral("sub/song.mp3"));
    // A folder link back up would make the walk endless; a file link is the file it names; a
    // named pipe would block whoever opens it.
    QVERIFY(QFile::link(root, root + QStringLiteral("sub/loop")));
    QVERIFY(QFile::link(root + QStringLiteral("sub/song.mp3"), root + QStringLiteral("alias.mp3")));
    QVERIFY(QFile::link(root + QStringLiteral("missing.mp3"), root + QStringLiteral("broken.mp3")));
    QCOMPARE(mkfifo(QFile::encodeName(root + QStringLiteral("pipe.mp3")).constData(), 0600), 0);

    Choix c;
    c.dossierDepart = root;
    c.extensions = {QStringLiteral("mp3")};
    // The tag and duration kinds make the walk read file contents, which must not reach the pipe.
    c.contenus = {QStringLiteral("Nom du Fichier"), QStringLiteral("mp3 tag Titre"), QStringLiteral("mp3 durée")};
    const Resultat r = Parcourir(c);
    // The file link is listed under its own name, while the broken link and the pipe are not.
    QCOMPARE(firstCells(r), QStringList({"alias", "song"}));
    QCOMPARE(r.fichiers, qint64(2));
    // The two folders are root and sub; the loop link is not followed.
    QCOMPARE(r.dossiers, qint64(2));
}

void TstVizurerirWalk::cancel()
{
    const QString root = m_env->newFolder(QStringLiteral("cancel"));
    for (const char *name : {"1.mp3", "2.mp3", "A/3.mp3", "B/4.mp3"}) touch(root + QLatin1String(name));
    Choix c;
    c.dossierDepart = root;
    c.extensions = {QStringLiteral("mp3")};
    c.contenus = {QStringLiteral("Nom du Fichier")};

    // The folder being read is finished; no further folder is read.
    StopAfterFirst stop;
    const Resultat r = Parcourir(c, &stop);
    QVERIFY(r.interrompu);
    // Only the start folder was begun before the stop.
    QCOMPARE(stop.folders, QStringList{root});
    QCOMPARE(firstCells(r), QStringList({"1", "2"}));
    QCOMPARE(r.fichiers, qint64(2));
    QCOMPARE(r.dossiers, qint64(1));
    // The shared counter in Progression agrees with the result's count.
    QCOMPARE(stop.fichiers.load(), qint64(2));
}

void TstVizurerirWalk::cells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cell");

    // The title field holds a "|" and a line break, which must not reach the table as they are.
    const QByteArray tagged = QByteArray(300, 'x') + "TAG" + QByteArray("Un|titre\nici").leftJustified(30, '\0')
                              + QByteArray(97, '\0') + char(1);
    // Only the last dot starts the extension.
    QTest::newRow("name, several dots") << "song.live.mp3" << QByteArray("x") << "Nom du Fichier" << "song.live";
    QTest::newRow("name without a dot") << "README" << QByteArray("x") << "Nom du Fichier" << "README";
    QTest::newRow("extension in lower case") << "Clip.AVI" << QByteArray("x") << "Extension" << "avi";
    QTest::newRow("volume name") << "a.mp3" << QByteArray("x") << "Nom du Cd" << "Mon CD";
    QTest::newRow("empty kind") << "a.mp3" << QByteArray("x") << "" << "";
    // Kinds must match in case: "titre" with a lower-case t is unknown and gives an empty cell.
    QTest::newRow("unknown kind") << "a.mp3" << QByteArray("x") << "mp3 tag titre" << "";
    // The date comes from the modification time set in cells(), written day first with seconds.
    QTest::newRow("modification date") << "a.mp3" << QByteArray("x") << "Date de modif" << "15/03/2021 14:05:09";
    QTest::newRow("size") << "a.mp3" << QByteArray(1536, 'x') << "Taille de fichier" << "1,5 Ko";
    // A file without a tag gives "* " followed by its full name.
    QTest::newRow("no tag") << "a.ogg" << QByteArray(400, 'x') << "mp3 tag Artiste" << "* a.ogg";
    // What the host's table cannot hold is made safe before it gets there.
    QTest::newRow("tag with | and line break") << "t.mp3" << tagged << "mp3 tag Titre" << "Un¦titre ici";
    // "|" becomes "¦" and the line break becomes a blank, as in the tag row.
    QTest::newRow("file name with |") << "a|b\nc.mp3" << QByteArray("x") << "Nom du Fichier" << "a¦b c";
    // Only .mp3 files get a duration.
    QTest::newRow("duration of a .wav") << "a.wav" << QByteArray(400, 'x') << "mp3 durée" << "";
    // 16 000 bytes with no sync fall back to 128 kbit/s: 1 s.
    QTest::newRow("duration of an .mp3") << "a.mp3" << QByteArray(16000, 'x') << "mp3 durée" << "0:01";
    QTest::newRow("avi data of an .mp3") << "a.mp3" << QByteArray(400, 'x') << "avi Fps" << "";
    // A file that fails as an AVI gives an empty cell, not "*".
    QTest::newRow("avi data of a bad .avi") << "a.avi" << QByteArray(400, 'x') << "avi resolution" << "";
}

void TstVizurerirWalk::cells()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, cell);
    const QString folder = m_env->newFolder();
    touch(folder + name, bytes);
    QFile f(folder + name);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A fixed modification time makes the date row independent of when the test runs.
    QVERIFY(f.setFileTime(QDateTime(QDate(2021, 3, 15), QTime(14, 5, 9)), QFileDevice::FileModificationTime));
    f.close();
    Choix c;
    c.contenus = {kind, QStringLiteral("Extension")};
    c.nomDuCd = QStringLiteral("Mon CD");
    c.locale = QLocale(QLocale::French, QLocale::France);
    // One cell per kind, in the order of contenus; the second kind only checks the row length.
    const QStringList row = Cellules(c, name, eXtension(name), folder);
    QCOMPARE(row.size(), 2);
    QCOMPARE(row.at(0), cell);
}

void TstVizurerirWalk::finalMessage()
{
    Resultat r;
    r.fichiers = 12;
    r.dossiers = 3;
    r.secondes = 1.5;
    QCOMPARE(MessageFinal(r, QLocale(QLocale::French, QLocale::France)),
             QStringLiteral("Analyse de dossiers terminée: \r\n12 fichiers annalysés dans 3 dossiers\r\nen 1,500s"));
    r.secondes = 1234.56789;
    // The C locale uses a dot, and three decimals round 1234.56789 to 1234.568.
    QVERIFY(MessageFinal(r, QLocale::c()).endsWith(QStringLiteral("en 1234.568s")));
}

QTEST_GUILESS_MAIN(TstVizurerirWalk)
#include "tst_vizurerirwalk.moc"
