// The command line, run as the user runs it: the built Korvalo2 started as a process, never a
// window. --help and --version in French and English, chosen or from the desktop; --convert from
// every kind of file the program reads to every kind it writes, each result read back; each exit
// status with its one line on standard error; a wrong option handing nothing to a running
// instance, and "--" handing the file after it.
#include "EntryFixtures.h"
#include "TableFile.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "Unprivileged.h"
#include "XlsFixture.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QProcess>
#include <QtTest>
#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The header and three rows every source fixture is built from and every read-back is compared
// with. The empty author of "Fondation" checks that an empty field keeps its place, and the
// accented letters check each encoding.
const QStringList kTable = {"Titre\tAuteur\tAnnée", "Dune\tHerbert\t1965", "Fondation\t\t1951", "Hypérion\tSimmons\t1989"};

// A category always has its lent column, last and empty here: a table that went through one
// comes back with it.
QStringList sansPrete(QStringList lignes)
{
    // Strips only when the header's last field is exactly "Prêté": every line then loses its last
    // tab-separated field, so "Titre\tAuteur\tAnnée\tPrêté" becomes "Titre\tAuteur\tAnnée" and
    // "Dune\tHerbert\t1965\t" becomes "Dune\tHerbert\t1965". An empty list, or a header without
    // that column, comes back unchanged.
    if (lignes.isEmpty() || !lignes.first().endsWith(QStringLiteral("\tPrêté"))) return lignes;
    for (QString &l : lignes) l = l.section(u'\t', 0, -2);
    return lignes;
}

// One run of the program. statut stays -1 when the run timed out or did not end normally, so such
// a run never passes as a success or as a known failure code.
struct Resultat
{
    int statut = -1;
    QString sortie;
    QString erreurs;
};

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Filled once in initTestCase and only read afterwards; everyPair converts from each of these
    // files, so all of them must hold the kTable content.
    QString sources;   // one file of each kind, the same table in each
    // Handed to the program as XDG_CONFIG_HOME; langue() writes the Korvalo2 settings file below
    // it.
    QString config;
    // Handed as XDG_RUNTIME_DIR and kept owner-only, like a real runtime folder; dossierInstance()
    // puts the instance's folder inside it.
    QString runtime;

    // `bureau`: the desktop's language variables for this run (name=value), the others unset.
    Resultat lancer(const QStringList &arguments, const QString &dossier = QString(), const QStringList &bureau = {})
    {
        // Environment, working folder and language are set per run, so each test row starts a
        // fresh process and no state passes between runs except files.
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        // With a desktop language given, all four locale variables are dropped first, so only the
        // ones listed for the row decide, whatever the machine running the tests has set.
        if (!bureau.isEmpty())
            for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) pe.remove(QLatin1String(v));
        // Split at the first '=' only: "LANG=en_US.UTF-8" gives the name LANG and the value
        // en_US.UTF-8.
        for (const QString &v : bureau) pe.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        // Settings, data and runtime folders all point into the test's tree, so a run reads only
        // the language file langue() wrote and finds only the instance socket the test created.
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        pe.insert(QStringLiteral("XDG_DATA_HOME"), env->root() + QStringLiteral("data"));
        pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // With DISPLAY gone and the xcb platform forced, the xcb platform has no display to
        // connect to, so any path that started a GUI would fail rather than go unnoticed.
        pe.remove(QStringLiteral("DISPLAY"));   // nothing may need a window
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(pe);
        if (!dossier.isEmpty()) p.setWorkingDirectory(dossier);
        p.start(QStringLiteral(KVL_BIN_DIR "/Korvalo2"), arguments);
        // After 60 seconds the run counts as failed with the default Resultat; the process is not
        // waited for any further.
        if (!p.waitForFinished(60000)) return {};
        // A crash gives -1 rather than its exit code. Both outputs are decoded as UTF-8, which the
        // French messages compared below rely on.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The private folder a running instance's socket lies in, for the runs of lancer().
    QString dossierInstance()
    {
        // The folder name under the runtime folder where a listening instance is set up;
        // wrongOptionHandsNothing listens on "instance" inside it.
        const QString d = runtime + QStringLiteral("korvalo2/");
        QDir().mkpath(d);
        // Mode 0700, the same as runtime itself.
        QFile(d).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return d;
    }

    // An empty name writes an empty settings file, which clears any choice; otherwise KVLLangue
    // under [Options] names a language file, such as "English", or "default" as the French row of
    // desktopLanguage uses.
    void langue(const QString &nom)
    {
        QDir().mkpath(config + QStringLiteral("Korvalo2"));
        QVERIFY(TestFiles::writeAll(config + QStringLiteral("Korvalo2/Korvalo2.conf"),
                                    nom.isEmpty() ? QByteArray() : "[Options]\nKVLLangue=" + nom.toUtf8() + "\n"));
    }

    // A file's table as tab text, through the program itself.
    QStringList relire(const QString &file)
    {
        // Reading back goes through the program's own --convert to tab text, so a file counts as
        // right only when the program reads it again, not merely when it was written.
        const QString txt = env->newFolder() + QStringLiteral("relu.txt");
        const Resultat r = lancer({QStringLiteral("--convert"), file, txt});
        // On failure a single line starting "not read back: " comes back, so a comparison with
        // kTable fails and prints the program's error instead of an empty list.
        if (r.statut != 0) return {QStringLiteral("not read back: ") + r.erreurs};
        return TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(txt)));
    }

private slots:
    void initTestCase();
    // Runs after every test function and resets the language, so an English choice made by one row
    // does not leak into the next.
    void cleanup() { langue(QString()); }

    void helpAndVersion_data();
    void helpAndVersion();
    void desktopLanguage_data();
    void desktopLanguage();
    void wrongOptionHandsNothing();
    void unwritableFolder_data();
    void unwritableFolder();
    void everyPair_data();
    void everyPair();
    void exitStatuses_data();
    void exitStatuses();
    void sheetChoice_data();
    void sheetChoice();
    void readingOptions_data();
    void readingOptions();
    void collection();
    void whatIsLeftIsTold_data();
    void whatIsLeftIsTold();
};

void TestCommandLine::initTestCase()
{
    // The built program must exist before any test runs; every later case starts it as a process.
    env = std::make_unique<TestEnv>();
    QVERIFY(QFile::exists(QStringLiteral(KVL_BIN_DIR "/Korvalo2")));
    config = env->newFolder(QStringLiteral("config"));
    runtime = env->newFolder(QStringLiteral("run"));
    // The runtime folder is made owner-only at once, as it is before every run.
    QFile(runtime).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    langue(QString());
    sources = env->newFolder(QStringLiteral("sources"));

    // The category in both formats, the archive with a picture.
    QStringList lignes;
    // The header goes to the fixture split on tabs, and the rows with '|' between their fields.
    for (const QString &l : kTable.mid(1)) lignes << QString(l).replace(u'\t', u'|');
    auto c = EntryFixtures::make(kTable.first().split(u'\t'), lignes);
    c->kvl.setTmpFolder(env->newFolder());
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The picture is saved into the category's temporary folder and its name set as the tag of row
    // 1, so that saving as an archive takes it in; everyPair then looks for dune.jpg inside the
    // converted archive.
    QVERIFY(img.save(c->kvl.TmpFolder() + QStringLiteral("dune.jpg"), "JPG"));
    c->list.setTag(1, QStringLiteral("dune.jpg"));
    // The same category is saved twice: SauverFormat2 writes archive.kvl, which carries the
    // picture, and SauverFormat14 writes table14.kvl; both count as sources in everyPair.
    c->kvl.setCheminReel(sources + QStringLiteral("archive.kvl"));
    QVERIFY(SauverFormat2(&c->kvl));
    c->kvl.setCheminReel(sources + QStringLiteral("table14.kvl"));
    QVERIFY(SauverFormat14(&c->kvl));
    // Tab text as the tab-text plug-in reads it, a workbook of each kind.
    QVERIFY(TestFiles::writeAll(sources + QStringLiteral("table.txt"), TextCodec::encodeWindows1252(kTable.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
    using namespace XlsFixture;
    // In the XLS workbook the year column of the data rows is stored as numbers and every other
    // field as text. Empty fields, such as Fondation's author, get no cell at all, so the reader
    // must fill the gap.
    QByteArray cellules;
    for (int r = 0; r < kTable.size(); ++r) {
        const QStringList champs = kTable[r].split(u'\t');
        for (int k = 0; k < champs.size(); ++k)
            if (!champs[k].isEmpty()) cellules += (r > 0 && k == 2) ? nombre(quint16(r), quint16(k), champs[k].toDouble()) : label(quint16(r), quint16(k), champs[k]);
    }
    QVERIFY(TestFiles::writeAll(sources + QStringLiteral("table.xls"), fichier(cellules)));
    // The .xlsx and .ods sources come from the program itself, so a broken converter stops the
    // whole test case here, before any other case runs.
    QCOMPARE(lancer({QStringLiteral("--convert"), sources + QStringLiteral("archive.kvl"), sources + QStringLiteral("table.xlsx")}).statut, 0);
    QCOMPARE(lancer({QStringLiteral("--convert"), sources + QStringLiteral("archive.kvl"), sources + QStringLiteral("table.ods")}).statut, 0);
    // Delimited text: commas with a quoted field, and tabs.
    QString csv;
    // Only "Simmons" is quoted, so the CSV mixes quoted and bare fields; it is UTF-8 with CRLF
    // line ends.
    for (const QString &l : kTable) csv += l.split(u'\t').replaceInStrings(QStringLiteral("Simmons"), QStringLiteral("\"Simmons\"")).join(u',') + QStringLiteral("\r\n");
    QVERIFY(TestFiles::writeAll(sources + QStringLiteral("table.csv"), csv.toUtf8()));
    // The .tsv uses bare LF line ends and UTF-8, unlike table.txt.
    QVERIFY(TestFiles::writeAll(sources + QStringLiteral("table.tsv"), (kTable.join(u'\n') + u'\n').toUtf8()));
}

void TestCommandLine::helpAndVersion_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("lu");
    // Every option name must be shown by the help, whatever the language; the rows below add the
    // lines of each language.
    const QStringList options = {"--help", "--convert", "--delimiter", "--encoding", "--no-header", "--sheet", "--version"};
    QTest::newRow("aide") << QString() << "--help"
                          << options + QStringList{"Utilisation : Korvalo2 [options] [fichier | --convert SOURCE CIBLE]",
                                                   "Korvalo, gestionnaire de catalogues", "Affiche cette aide.",
                                                   "Convertit le fichier SOURCE", "--delimiter <séparateur>",
                                                   "--encoding <codage>", "--sheet <feuille>", "Options :", "Arguments :",
                                                   "Formats lus : .kvl, .xls, .xlsx, .txt, .csv, .tsv, .ods, .tc.",
                                                   "Formats écrits : .kvl, .csv, .txt, .tsv, .xlsx, .html, .htm, .ods."};
    // Only the option names are checked for -h, which is enough to show it is the same help as
    // --help.
    QTest::newRow("-h") << QString() << "-h" << options;
    QTest::newRow("help") << "English" << "--help"
                          << options + QStringList{"Usage: Korvalo2 [options] [file | --convert SOURCE TARGET]",
                                                   "Korvalo, a catalogue manager", "Displays this help.", "Converts the file SOURCE",
                                                   "--delimiter <delimiter>", "--encoding <encoding>", "--sheet <sheet>",
                                                   "Options:", "Arguments:", "Formats read: .kvl, .xls, .xlsx, .txt, .csv, .tsv, .ods, .tc.",
                                                   "Formats written: .kvl, .csv, .txt, .tsv, .xlsx, .html, .htm, .ods."};
    // The version is compared as one whole line, newline included, and an English choice must not
    // change it.
    QTest::newRow("version") << QString() << "--version" << QStringList{"Korvalo2 2.2\n"};
    QTest::newRow("-v") << "English" << "-v" << QStringList{"Korvalo2 2.2\n"};
}

void TestCommandLine::helpAndVersion()
{
    QFETCH(QString, langue);
    QFETCH(QString, option);
    QFETCH(QStringList, lu);
    if (!langue.isEmpty()) {
        // The language file beside the program, as installed.
        QVERIFY(QFile::exists(QStringLiteral(KVL_BIN_DIR "/lang/English.ini")));
        this->langue(langue);
    }
    const Resultat r = lancer({option});
    QCOMPARE(r.statut, 0);
    QCOMPARE(r.erreurs, QString());
    // The help cuts its lines to fit: a text is looked for with its blanks as one.
    for (const QString &texte : lu)
        QVERIFY2(r.sortie.contains(texte) || r.sortie.simplified().contains(texte), qPrintable(texte + " not in:\n" + r.sortie));
    // With a language chosen, a French word of the help must be gone, so mixed output fails.
    if (!langue.isEmpty()) QVERIFY(!r.sortie.contains(QStringLiteral("Affiche")));
    // Every line of the help fits a terminal.
    for (const QString &ligne : r.sortie.split(u'\n')) QVERIFY2(ligne.size() <= 79, qPrintable(ligne));
}

// Never chosen, the language is the desktop's where the program has a file for it; a choice
// holds over the desktop. English to the last word: its help, a usage error, a failure.
void TestCommandLine::desktopLanguage_data()
{
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QStringList>("bureau");
    QTest::addColumn<bool>("anglais");
    // LANG alone gives English.
    QTest::newRow("LANG English") << QString() << QStringList{"LANG=en_US.UTF-8"} << true;
    // LC_MESSAGES wins over LANG.
    QTest::newRow("LC_MESSAGES English") << QString() << QStringList{"LANG=fr_FR.UTF-8", "LC_MESSAGES=en_GB.UTF-8"} << true;
    // LC_ALL wins over both others.
    QTest::newRow("LC_ALL French") << QString() << QStringList{"LC_ALL=fr_FR.UTF-8", "LANG=en_US.UTF-8"} << false;
    // A desktop language with no file falls back to French.
    QTest::newRow("a language without a file") << QString() << QStringList{"LANG=ja_JP.UTF-8"} << false;
    // "default" chosen in the settings keeps French although the desktop asks for English.
    QTest::newRow("French chosen") << "default" << QStringList{"LANG=en_US.UTF-8"} << false;
}

void TestCommandLine::desktopLanguage()
{
    QFETCH(QString, choix);
    QFETCH(QStringList, bureau);
    QFETCH(bool, anglais);
    langue(choix);
    // Three runs with the same desktop variables: help must end with 0, an unknown option with 64
    // and a missing source with 1, so all three kinds of output are checked in one language.
    const Resultat aide = lancer({QStringLiteral("--help")}, QString(), bureau);
    QCOMPARE(aide.statut, 0);
    const Resultat usage = lancer({QStringLiteral("--bogus")}, QString(), bureau);
    QCOMPARE(usage.statut, 64);
    const Resultat echec = lancer({QStringLiteral("--convert"), QStringLiteral("absent.kvl"), QStringLiteral("x.csv")}, QString(), bureau);
    QCOMPARE(echec.statut, 1);
    // For English, none of the French words listed below may appear in any of the three texts put
    // together.
    const QString tout = aide.sortie + usage.erreurs + echec.erreurs;
    if (anglais) {
        QVERIFY2(usage.erreurs.startsWith(QStringLiteral("Korvalo2: unknown option: bogus\nUsage: Korvalo2 [options] [file | --convert "
                                                         "SOURCE TARGET]\n\"Korvalo2 --help\" describes the options.\n")),
                 qPrintable(usage.erreurs));
        QCOMPARE(echec.erreurs, QStringLiteral("Korvalo2: cannot read \"absent.kvl\": the file does not exist\n"));
        for (const char *mot : {"fichier", "codage", "feuille", "séparateur", "CIBLE", "Affiche", "Convertit", "Formats lus",
                                "Utilisation", "option inconnue", "impossible"})
            QVERIFY2(!tout.contains(QString::fromUtf8(mot)), mot);
    } else {
        // For French only the first words are checked; the exact French messages are checked in
        // exitStatuses.
        QVERIFY2(aide.sortie.startsWith(QStringLiteral("Utilisation : ")), qPrintable(aide.sortie));
        QVERIFY2(usage.erreurs.startsWith(QStringLiteral("Korvalo2: option inconnue : bogus\n")), qPrintable(usage.erreurs));
    }
}

// A wrong option is a usage error before any window: nothing reaches a running instance.
void TestCommandLine::wrongOptionHandsNothing()
{
    // A real local server listens on the instance socket's path; removeServer first clears any
    // socket file a previous run left there.
    const QString dossier = dossierInstance();
    QLocalServer instance;
    QLocalServer::removeServer(dossier + QStringLiteral("instance"));
    QVERIFY(instance.listen(dossier + QStringLiteral("instance")));
    const QString fichiers = env->newFolder();
    // A file named "-x.kvl" exists in the working folder, so "-x.kvl" could be taken either as a
    // file or as an option.
    QVERIFY(TestFiles::writeAll(fichiers + QStringLiteral("-x.kvl"), "x"));
    // No display: a window would not even start.
    for (const QStringList &arguments : {QStringList{"--bogus"}, QStringList{"-bogus", "-x.kvl"}, QStringList{"--bogus=1", "--", "-x.kvl"}}) {
        const Resultat r = lancer(arguments, fichiers);
        QCOMPARE(r.statut, 64);
        QCOMPARE(r.sortie, QString());
        // Each refusal must leave the server without a connection for 200 ms, so no file was
        // handed over.
        QVERIFY(!instance.waitForNewConnection(200));
    }
}

// A folder that exists but cannot be written says why, as the system told it.
void TestCommandLine::unwritableFolder_data()
{
    // true for a read-only mount, false for a folder the unprivileged user may not write to.
    QTest::addColumn<bool>("lectureSeule");   // a read-only file system, else no right to write
    QTest::addColumn<QString>("cause");
    QTest::newRow("no right") << false << "vous n'avez pas le droit d'écrire à cet endroit";
    QTest::newRow("read-only file system") << true << "le disque est protégé en écriture";
}

void TestCommandLine::unwritableFolder()
{
    QFETCH(bool, lectureSeule);
    QFETCH(QString, cause);
    // A fresh home with its own config, data and run folders, because the unprivileged run below
    // gets only the environment set out in environnement.
    const QString u = env->newFolder();
    for (const char *d : {"config", "data", "run"}) QDir().mkpath(u + QLatin1String(d));
    QFile::setPermissions(u + QStringLiteral("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The source is copied inside u, the folder handed to Unprivileged::run, instead of being read
    // from sources.
    QVERIFY(QFile::copy(sources + QStringLiteral("table.csv"), u + QStringLiteral("table.csv")));
    const QString ferme = u + QStringLiteral("ferme");
    QDir().mkpath(ferme);
    // The destructor detaches the mount however the function is left, a failed QCOMPARE included.
    // MNT_DETACH unmounts lazily, so the mount goes even while it is still in use.
    struct Demontage
    {
        QByteArray chemin;
        ~Demontage()
        {
            if (!chemin.isEmpty()) ::umount2(chemin.constData(), MNT_DETACH);
        }
    } demontage;
    if (lectureSeule) {
        // Read-only for the superuser too: the program runs as the test does.
        const QByteArray c = QFile::encodeName(ferme);
        // A read-only tmpfs of 64k on the target folder; when mount fails, the case is skipped.
        if (::mount("tmpfs", c.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0) QSKIP("mounting needs the superuser");
        demontage.chemin = c;
        const Resultat r = lancer({QStringLiteral("--convert"), u + QStringLiteral("table.csv"), ferme + QStringLiteral("/x.csv")});
        QCOMPARE(r.statut, 2);
        // Exit status 2 names a write failure, and the message gives the full target path and the
        // system's cause.
        QCOMPARE(r.erreurs, QStringLiteral("Korvalo2: impossible d'écrire « %1/x.csv » : %2\n").arg(ferme, cause));
        return;
    }
    // All strings are prepared as bytes before the closure, so after the fork the code only hands
    // pointers to chmod, open, dup2 and execve.
    const QByteArray programme = KVL_BIN_DIR "/Korvalo2";
    const QByteArray source = QFile::encodeName(u + QStringLiteral("table.csv"));
    const QByteArray cible = QFile::encodeName(ferme + QStringLiteral("/x.csv"));
    const QByteArray erreurs = QFile::encodeName(u + QStringLiteral("erreurs.txt"));
    // The program gets only these variables: LC_MESSAGES=C, so the cause comes in the language the
    // expected text uses, and the offscreen platform, which needs no display.
    QList<QByteArray> environnement{"HOME=" + QFile::encodeName(u), "XDG_CONFIG_HOME=" + QFile::encodeName(u + QStringLiteral("config")),
                                    "XDG_DATA_HOME=" + QFile::encodeName(u + QStringLiteral("data")),
                                    "XDG_RUNTIME_DIR=" + QFile::encodeName(u + QStringLiteral("run")), "QT_QPA_PLATFORM=offscreen",
                                    "LC_MESSAGES=C", "PATH=/usr/bin:/bin"};
    // The closure runs as an unprivileged user; its return value, or the program's exit status
    // once execve has replaced the process, comes back as statut.
    const int statut = Unprivileged::run({u}, [&]() -> int {
        // The folder closed to its owner, whom the work runs as.
        if (::chmod(QFile::encodeName(ferme).constData(), 0555) != 0) return 120;
        const int fd = ::open(erreurs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error goes to a file because execve replaces the process; the test reads that
        // file back once the run has ended.
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return 121;
        const char *argv[] = {programme.constData(), "--convert", source.constData(), cible.constData(), nullptr};
        std::vector<const char *> envp;
        for (const QByteArray &e : environnement) envp.push_back(e.constData());
        envp.push_back(nullptr);
        ::execve(programme.constData(), const_cast<char **>(argv), const_cast<char **>(envp.data()));
        // Reached only when execve itself failed.
        return 122;
    });
    QCOMPARE(statut, 2);
    QCOMPARE(TextCodec::decode(TestFiles::readAll(u + QStringLiteral("erreurs.txt"))),
             QStringLiteral("Korvalo2: impossible d'écrire « %1 » : %2\n").arg(QFile::decodeName(cible), cause));
}

void TestCommandLine::everyPair_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("extension");
    // Eight sources times six targets give 48 rows, every reader paired with every writer.
    for (const char *source : {"archive.kvl", "table14.kvl", "table.txt", "table.xls", "table.xlsx", "table.ods", "table.csv", "table.tsv"})
        for (const char *extension : {"kvl", "csv", "txt", "xlsx", "ods", "html"})
            QTest::addRow("%s to .%s", source, extension) << QString::fromLatin1(source) << QString::fromLatin1(extension);
}

// Every value arrives: what the program reads again is read back and compared; CSV and HTML
// are looked into.
void TestCommandLine::everyPair()
{
    QFETCH(QString, source);
    QFETCH(QString, extension);
    // The target name has an accented letter, so a non-ASCII path is part of every conversion.
    const QString cible = env->newFolder() + QStringLiteral("résultat.") + extension;
    const Resultat r = lancer({QStringLiteral("--convert"), sources + source, cible});
    // The error output is compared before the status, so a failing row prints the program's
    // message.
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, 0);
    QCOMPARE(r.sortie, QString());
    QVERIFY(QFileInfo(cible).size() > 0);
    // CSV and HTML are not read back through the program; their text must hold the values listed,
    // and a CSV must have exactly the four lines of kTable, header included.
    if (extension == QLatin1String("csv") || extension == QLatin1String("html")) {
        const QString texte = TextCodec::decode(TestFiles::readAll(cible));
        for (const char *v : {"Titre", "Auteur", "Herbert", "Fondation", "1951", "Simmons"}) QVERIFY2(texte.contains(QLatin1String(v)), v);
        if (extension == QLatin1String("csv")) QCOMPARE(TextCodec::splitLines(texte).size(), kTable.size());
        return;
    }
    // Every other target is read back as tab text and, once the lent column is stripped, must
    // equal kTable exactly.
    QCOMPARE(sansPrete(relire(cible)), kTable);
    // A category keeps its picture when it was one already.
    if (extension == QLatin1String("kvl") && source == QLatin1String("archive.kvl")) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), cible});
        QVERIFY(unzip.waitForFinished());
        QVERIFY(unzip.readAllStandardOutput().contains("dune.jpg"));
    }
}

void TestCommandLine::exitStatuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("message");
    // "%1" becomes the sources folder in exitStatuses, while the other names stay relative to the
    // row's fresh working folder.
    const QString src = QStringLiteral("%1archive.kvl");
    QTest::newRow("missing source") << QStringList{"--convert", "absent.kvl", "x.csv"} << 1
                                    << "Korvalo2: impossible de lire « absent.kvl » : le fichier n'existe pas\n";
    // "." is the working folder itself, which exists but is not a file.
    QTest::newRow("a folder as source") << QStringList{"--convert", ".", "x.csv"} << 1
                                        << "Korvalo2: impossible de lire « . » : ce n'est pas un fichier\n";
    QTest::newRow("not a category") << QStringList{"--convert", "faux.kvl", "x.csv"} << 1
                                    << "Korvalo2: impossible de lire « faux.kvl » : Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl correcte\n";
    QTest::newRow("not a workbook") << QStringList{"--convert", "faux.xlsx", "x.csv"} << 1
                                    << "Korvalo2: impossible de lire « faux.xlsx » : le fichier n'est pas un classeur Excel (.xls ou .xlsx)\n";
    QTest::newRow("a kind not read") << QStringList{"--convert", "faux.pdf", "x.csv"} << 1
                                     << "Korvalo2: impossible de lire « faux.pdf » : Korvalo ne sait pas lire les fichiers « .pdf »\n";
    QTest::newRow("a kind not written") << QStringList{"--convert", src, "x.pdf"} << 2
                                        << "Korvalo2: impossible d'écrire « x.pdf » : Korvalo ne sait pas écrire les fichiers « .pdf »\n";
    QTest::newRow("no such folder") << QStringList{"--convert", src, "absent/x.kvl"} << 2
                                    << "Korvalo2: impossible d'écrire « absent/x.kvl » : le dossier est introuvable\n";
    QTest::newRow("no such folder for an export") << QStringList{"--convert", src, "absent/x.csv"} << 2
                                                  << "Korvalo2: impossible d'écrire « absent/x.csv » : le dossier est introuvable\n";
    // The writer's own words name the file and the failure again: said once.
    for (const char *e : {"csv", "kvl", "xlsx", "ods", "html"})
        QTest::addRow("a folder as target, .%s", e) << QStringList{"--convert", src, QStringLiteral("dossier.") + QLatin1String(e)} << 2
                                                    << QStringLiteral("Korvalo2: impossible d'écrire « dossier.%1 » : ").arg(QLatin1String(e));
    // Usage errors add these two lines after the message; the read failures do not.
    const QString usage = QStringLiteral("Utilisation : Korvalo2 [options] [fichier | --convert SOURCE CIBLE]\n« Korvalo2 --help » décrit "
                                         "les options.\n");
    QTest::newRow("one file only") << QStringList{"--convert", src} << 64
                                   << "Korvalo2: --convert demande deux fichiers : SOURCE et CIBLE\n" + usage;
    QTest::newRow("unknown option") << QStringList{"--convert", "--bavard", src, "x.csv"} << 64
                                    << "Korvalo2: option inconnue : bavard\n" + usage;
    QTest::newRow("unknown option alone") << QStringList{"--bogus"} << 64 << "Korvalo2: option inconnue : bogus\n" + usage;
    QTest::newRow("a value missing") << QStringList{"--convert", src, "x.csv", "--sheet"} << 64
                                     << "Korvalo2: l'option --sheet demande une valeur\n" + usage;
    QTest::newRow("a value not taken") << QStringList{"--convert", "--no-header=1", src, "x.csv"} << 64
                                       << "Korvalo2: l'option --no-header ne prend pas de valeur\n" + usage;
    QTest::newRow("unknown word of one dash") << QStringList{"-bogus", src} << 64 << "Korvalo2: option inconnue : bogus\n" + usage;
    // A reading option without --convert is a usage error, and this message has no usage lines
    // after it.
    QTest::newRow("reading option alone") << QStringList{"--sheet", "2", src} << 64
                                          << "Korvalo2: les options --delimiter, --encoding, --no-header et --sheet ne vont qu'avec --convert\n";
    QTest::newRow("delimiter not understood") << QStringList{"--convert", "--delimiter", "x", src, "y.csv"} << 64
                                              << "Korvalo2: la valeur de --delimiter n'est pas comprise : « x »\n";
    // Sheets are counted from 1, so 0 is refused as a value that is not understood.
    QTest::newRow("sheet zero") << QStringList{"--convert", "--sheet=0", src, "y.csv"} << 64
                                << "Korvalo2: la valeur de --sheet n'est pas comprise : « 0 »\n";
}

// Each failure says on one line (the usage's hint aside) which file failed and why, writes
// nothing on standard output, and leaves no file behind.
void TestCommandLine::exitStatuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, statut);
    QFETCH(QString, message);
    const QString dossier = env->newFolder();
    // Three regular files for the read failures, and five folders shaped like targets for the
    // write failures.
    QVERIFY(TestFiles::writeAll(dossier + QStringLiteral("faux.kvl"), "pas une catégorie"));
    QVERIFY(TestFiles::writeAll(dossier + QStringLiteral("faux.xlsx"), "pas un classeur"));
    QVERIFY(TestFiles::writeAll(dossier + QStringLiteral("faux.pdf"), "%PDF"));
    for (const char *e : {"csv", "kvl", "xlsx", "ods", "html"}) QDir().mkpath(dossier + QStringLiteral("dossier.") + QLatin1String(e));
    // Only the placeholder changes; the relative names resolve against dossier, the working folder
    // of the run.
    for (QString &a : arguments) a.replace(QLatin1String("%1"), sources);
    const Resultat r = lancer(arguments, dossier);
    QCOMPARE(r.statut, statut);
    QCOMPARE(r.sortie, QString());
    QVERIFY2(r.erreurs.startsWith(message), qPrintable(r.erreurs));
    // Together "lire « " and "crire « " may appear at most once, so a writer's own message never
    // names the file a second time.
    QVERIFY2(r.erreurs.count(QStringLiteral("crire « ")) + r.erreurs.count(QStringLiteral("lire « ")) <= 1, qPrintable(r.erreurs));
    // Read and write failures are one line; usage errors carry the usage lines as well.
    if (statut != 64) QCOMPARE(r.erreurs.count(u'\n'), 1);
    // The three files written above must be the only files left, hidden ones included: no target,
    // and nothing else left behind by the failed run.
    QCOMPARE(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Workbooks of three sheets, the first empty: without --sheet the first that holds cells, else
// the one named (case aside) or numbered, or a message naming the missing one.
void TestCommandLine::sheetChoice_data()
{
    QTest::addColumn<QString>("classeur");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("premiere");
    // Each workbook kind gets the same six cases.
    for (const char *c : {"feuilles.xls", "feuilles.xlsx", "feuilles.ods"}) {
        const QString n = QString::fromLatin1(c);
        QTest::addRow("%s, no sheet named", c) << n << QStringList{} << "Livre";
        QTest::addRow("%s, by number", c) << n << QStringList{"--sheet", "3"} << "Disque";
        // "DISQUES" in capitals against the sheet "Disques" checks that names match regardless of
        // case.
        QTest::addRow("%s, by name", c) << n << QStringList{"--sheet=DISQUES"} << "Disque";
        // An empty premiere means the empty sheet was asked for and must fail.
        QTest::addRow("%s, the empty one", c) << n << QStringList{"--sheet", "1"} << QString();
        // Any other premiere is the name or number the missing-sheet message must quote.
        QTest::addRow("%s, no such name", c) << n << QStringList{"--sheet", "Autre"} << "Autre";
        QTest::addRow("%s, no such number", c) << n << QStringList{"--sheet", "4"} << "4";
    }
}

void TestCommandLine::sheetChoice()
{
    QFETCH(QString, classeur);
    QFETCH(QStringList, options);
    QFETCH(QString, premiere);
    const QString dossier = env->newFolder();
    const QString source = dossier + classeur;
    if (classeur.endsWith(QLatin1String(".xls"))) {
        using namespace XlsFixture;
        // The fixture names its sheets Feuil1, Feuil2, Feuil3.
        QVERIFY(TestFiles::writeAll(source, document(XlsFixture::classeur({Feuille{}, Feuille{label(0, 0, QStringLiteral("Livre")) + label(1, 0, QStringLiteral("Dune"))},
                                                                Feuille{label(0, 0, QStringLiteral("Disque")) + label(1, 0, QStringLiteral("Homework"))}}))));
        // The XLS fixture cannot name its sheets, so the name asked for becomes FEUIL3, still in
        // capitals against Feuil3.
        for (QString &o : options) o.replace(QLatin1String("DISQUES"), QLatin1String("FEUIL3"));
    } else if (classeur.endsWith(QLatin1String(".ods"))) {
        // The first sheet as LibreOffice writes an empty one: a row of empty cells, repeated.
        const auto table = [](const char *nom, const QByteArray &lignes) {
            return "<table:table table:name=\"" + QByteArray(nom) + "\">" + lignes + "</table:table>";
        };
        const auto ligne = [](const char *a, const char *b) {
            return QByteArray("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>") + a
                   + "</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell "
                     "office:value-type=\"string\"><text:p>" + b + "</text:p></table:table-cell></table:table-row>";
        };
        // The sheet must still count as empty although its repeats describe 1048576 × 16384 =
        // 17,179,869,184 cells, so a reader that expanded the repeats cell by cell would not get
        // through it.
        const QByteArray vide = "<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
                                "table:number-columns-repeated=\"16384\"/></table:table-row>";
        QVERIFY(ZipFixture::ecrire(
            source, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                     {QStringLiteral("content.xml"),
                      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                          + table("Vide", vide) + table("Livres", ligne("Livre", "Dune")) + table("Disques", ligne("Disque", "Homework"))
                          + "</office:spreadsheet></office:body></office:document-content>"}}));
    } else {
        // libxlsxwriter writes the file only at workbook_close, which also frees the workbook; its
        // result is checked so that a failed write is not mistaken for the reader failing.
        lxw_workbook *wb = workbook_new(source.toUtf8().constData());
        workbook_add_worksheet(wb, "Vide");
        lxw_worksheet *livres = workbook_add_worksheet(wb, "Livres");
        worksheet_write_string(livres, 0, 0, "Livre", nullptr);
        worksheet_write_string(livres, 1, 0, "Dune", nullptr);
        lxw_worksheet *disques = workbook_add_worksheet(wb, "Disques");
        worksheet_write_string(disques, 0, 0, "Disque", nullptr);
        worksheet_write_string(disques, 1, 0, "Homework", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    }
    const QString cible = dossier + QStringLiteral("lu.txt");
    // Options go between --convert and the two files, the way a user would place them.
    const Resultat r = lancer(QStringList{QStringLiteral("--convert")} + options + QStringList{source, cible});
    if (premiere == QLatin1String("Livre") || premiere == QLatin1String("Disque")) {
        QCOMPARE(r.erreurs, QString());
        QCOMPARE(r.statut, 0);
        // Only the first line is checked; it is the first cell of the sheet that was read.
        QCOMPARE(TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(cible))).first(), premiere);
    } else if (premiere.isEmpty()) {
        // The sheet asked for is empty: the workbook's own message about A1.
        QCOMPARE(r.statut, 1);
        // The empty sheet is refused with status 1, and its message mentions cell A1.
        QVERIFY2(r.erreurs.contains(QStringLiteral("cellule A1")), qPrintable(r.erreurs));
    } else {
        QCOMPARE(r.statut, 1);
        QVERIFY2(r.erreurs.endsWith(QStringLiteral("le classeur n'a pas de feuille « %1 »\n").arg(premiere)), qPrintable(r.erreurs));
        // A missing sheet leaves no target file behind.
        QVERIFY(!QFile::exists(cible));
    }
}

void TestCommandLine::readingOptions_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    // Only the fields these lines hold are compared, so any extra columns the program adds are
    // ignored.
    QTest::addColumn<QStringList>("debut");   // the first lines read back
    const QStringList livres{"Titre\tAuteur\tAnnée\tPrix\tNote", "Dune\tFrank Herbert\t1965\t9.5\tLu \"deux fois\""};
    // Without options the separator and the encoding must be found from the file alone.
    QTest::newRow("semicolons and Windows-1252, found") << "csv/python-pointvirgule-cp1252.csv" << QStringList{} << livres;
    QTest::newRow("semicolons and Windows-1252, given") << "csv/python-pointvirgule-cp1252.csv"
                                                        << QStringList{"--delimiter", ";", "--encoding", "cp1252"} << livres;
    QTest::newRow("tabs in a .tsv") << "csv/python-excel-tab.tsv" << QStringList{} << livres;
    // With --no-header the columns get the names "Colonne N" and the file's header comes back as
    // the first data line.
    QTest::newRow("no names row") << "csv/python-excel-tab.tsv" << QStringList{"--no-header"}
                                  << QStringList{"Colonne 1\tColonne 2\tColonne 3\tColonne 4\tColonne 5", livres.first()};
    QTest::newRow("an OpenDocument spreadsheet") << "ods/table.ods" << QStringList{}
                                                 << QStringList{"Titre\tAuteur\tAnnée", "Dune\tHerbert\t1965", "Fondation\t\t1951"};
}

// The options reach the delimited-text reader; LibreOffice's and Python's files read as they
// were written.
void TestCommandLine::readingOptions()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, options);
    QFETCH(QStringList, debut);
    const QString cible = env->newFolder() + QStringLiteral("lu.txt");
    const Resultat r = lancer(QStringList{QStringLiteral("--convert")} + options + QStringList{QStringLiteral(KVL_FIXTURES "/") + fixture, cible});
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, 0);
    const QStringList lu = sansPrete(TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(cible))));
    QVERIFY(lu.size() >= debut.size());
    // Each line is cut to as many fields as the expected line has: "Titre\tAuteur\tAnnée" has two
    // tabs, so fields 0 to 2 are compared.
    for (qsizetype i = 0; i < debut.size(); ++i) QCOMPARE(lu.at(i).section(u'\t', 0, int(debut.at(i).count(u'\t'))), debut.at(i));
}

// A Tellico collection becomes a category whose entries keep their pictures.
void TestCommandLine::collection()
{
    const QString dossier = env->newFolder();
    const QString cible = dossier + QStringLiteral("livres.kvl");
    // A Tellico collection converted to an archive category.
    const Resultat r = lancer({QStringLiteral("--convert"), QStringLiteral(KVL_FIXTURES "/tellico/livres.tc"), cible});
    QCOMPARE(r.erreurs, QString());
    QCOMPARE(r.statut, 0);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), cible});
    QVERIFY(unzip.waitForFinished());
    // The listing must show exactly two PNG entries, the pictures carried over from the
    // collection.
    QCOMPARE(unzip.readAllStandardOutput().count(".png"), 2);
    // The titles are looked for in the read-back text joined into one string, so their rows and
    // columns do not matter.
    const QString texte = relire(cible).join(u'\n');
    for (const char *v : {"Dune", "Fondation", "Hypérion"}) QVERIFY2(texte.contains(QString::fromUtf8(v)), v);
}

void TestCommandLine::whatIsLeftIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("erreurs");
    QTest::addColumn<QStringList>("lignes");   // read back, the lent column's name as the file keeps it
    // A UTF-16 little-endian byte order mark followed by each character written low byte first,
    // then high byte, with CRLF line ends.
    QByteArray unicode("\xFF\xFE");
    for (const QChar c : QStringLiteral("Artiste\tTitre\r\nBrel\tLa valse à mille temps\r\n")) {
        const char16_t u = c.unicode();
        unicode += char(u & 0xFF);
        unicode += char(u >> 8);
    }
    // The lent column named "Lent" in the source comes back as "Prêté", and the error line names
    // the file and how many rows were left out.
    QTest::newRow("blank CSV rows skipped and told, the lent column by its English name")
        << "vides.csv" << QByteArray("Titre,Lent\r\nDune,\r\n,\r\n,\r\nUbik,Paul - 01/02/2024\r\n,\r\n")
        << "Korvalo2: vides.csv: 2 ligne(s) entièrement vide(s) n'ont pas été importées.\n"
        << QStringList{"Titre\tPrêté", "Dune\t", "Ubik\tPaul - 01/02/2024"};
    // Nothing is left out here, so the error output must be empty.
    QTest::newRow("\"Unicode text\": UTF-16 tab text") << "unicode.txt" << unicode << ""
                                                       << QStringList{"Artiste\tTitre", "Brel\tLa valse à mille temps"};
}

// What a reading leaves out is said on the error output, and the conversion goes on; the lent
// column comes in once, whatever name the source gives it.
void TestCommandLine::whatIsLeftIsTold()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString dossier = env->newFolder();
    QVERIFY(TestFiles::writeAll(dossier + name, bytes));
    const QString cible = dossier + QStringLiteral("lu.txt");
    const Resultat r = lancer({QStringLiteral("--convert"), dossier + name, cible});
    // QTEST compares with the data column of that name, so each row gives its own expected error
    // text.
    QTEST(r.erreurs, "erreurs");
    QCOMPARE(r.statut, 0);
    // The whole read-back must equal the expected lines, so the lent column must not appear twice.
    QTEST(TextCodec::splitLines(TextCodec::decode(TestFiles::readAll(cible))), "lignes");
}

// The test runs without a GUI application object; only the started program could ever open a
// window, and its environment keeps that from working.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
