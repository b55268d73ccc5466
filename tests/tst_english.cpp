// The English language file shipped beside the program: it holds a text for every key the
// program looks up (each window's captions, texts and tool tips, and every message), nothing
// else, and keeps the language files' own encoding rules.
#include "About.h"
#include "EntryFixtures.h"
#include "Form1.h"
#include "IniFile.h"
#include "Cadre.h"
#include "MDIForm1.h"
#include "MessageTable.h"
#include "Options.h"
#include "Paths.h"
#include "PluginHost.h"
#include "ScriptedQuestions.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "PopupMenus.h"
#include "WindowTranslator.h"
#include "frmAddCategorie2.h"
#include "frmChangeImage.h"
#include "frmContacts.h"
#include "frmContacts2.h"
#include "frmDragAndDrop.h"
#include "frmDudazidoz.h"
#include "frmEditEntree.h"
#include "frmEditerColonnes.h"
#include "frmExport.h"
#include "frmFusionner.h"
#include "frmLang.h"
#include "frmMsg.h"
#include "frmOptions.h"
#include "frmPreEnregistre.h"
#include "frmPreter.h"
#include "frmPrint.h"
#include "frmPrintOptions.h"
#include "frmSeparerEn2.h"
#include "frmStat.h"
#include "frmSuppDependant.h"
#include "frmSupprImg.h"
#include "frmTip.h"
#include "frmView.h"
#include "modLang.h"

#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QRegularExpression>
#include <QMenu>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QString englishFile() { return QStringLiteral(KVL_BIN_DIR "/lang/English.ini"); }

// Texts that are data, not the program's words: a language file must not replace them, also when
// the language changes while the window is open; and a few texts never shown. "window/key", a
// final "*" standing for any index suffix.
const QStringList kData = {
    // the user's own: a separator, a folder, an address
    QStringLiteral("frmFusionner/Separateur_T"), QStringLiteral("frmSeparerEn2/Separateur_T"),
    QStringLiteral("frmOptions/txtTempFolder_T"), QStringLiteral("frmOptions/txtVotreEmail_T"),
    QStringLiteral("frmOptions/txtVotreSmtp_T"),
    // a category window's caption is its file name, its first two panels count its entries
    QStringLiteral("Form1/Caption"), QStringLiteral("Form1/Panel1_C"), QStringLiteral("Form1/Panel2_C"),
    // plug-in names
    QStringLiteral("Form1/mPlugins_C*"), QStringLiteral("MDIForm1/mPlugins_C*"),
    // the caller's title, the tip read from the tips file, the program's credit line
    QStringLiteral("frmMsg/Caption"), QStringLiteral("frmTip/lblTipText_C"), QStringLiteral("About/Label3_C"),
    // recent file names
    QStringLiteral("Form1/mRecent_C*"), QStringLiteral("MDIForm1/mRecent_C*"),
    // the searched file's path after its message; the dependent column's name; the entry shown
    QStringLiteral("frmDudazidoz/Frame1_C"), QStringLiteral("frmEditerColonnes/lstColonne4_T"),
    QStringLiteral("frmView/Caption"),
    // never shown: the menu holder's caption and its context menus' own titles
    QStringLiteral("frmPopup/Caption"), QStringLiteral("frmPopup/MenuExporte_C"), QStringLiteral("frmPopup/MenuClickDroit_C"),
    QStringLiteral("frmPopup/MenuClickDroit3_C"), QStringLiteral("frmPopup/mMenuMdiTab_C"),
};

bool isData(const QString &section, const QString &key)
{
    const QString k = section + u'/' + key;
    for (const QString &d : kData)
        if (d.endsWith(u'*') ? k.startsWith(d.chopped(1)) : k == d) return true;
    return false;
}

// Sections that are no window.
const QStringList kOtherSections = {QStringLiteral("other"), QStringLiteral("Traducteur")};

QString keyList(const QSet<QString> &keys)
{
    QStringList l(keys.begin(), keys.end());
    l.sort();
    return l.join(u' ');
}

} // namespace


class TstEnglish : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedQuestions> questions;
    std::unique_ptr<MDIForm1> frame;
    std::unique_ptr<EntryFixtures::Category> category;
    Emprunteurs::Carnet carnet;
    QString folder;
    IniFile english{englishFile()};

    // Every window that translates itself, made as it is when it does (on a small category where
    // it works on one). A new window adds itself here, and its texts to the English file;
    // sourcesCovered() fails until it does.
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    QList<QPair<QString, Factory>> windows()
    {
        KvlClass *kvl = &category->kvl;
        const auto made = [](QWidget *w) { return std::unique_ptr<QWidget>(w); };
        return {
            {QStringLiteral("MDIForm1"), [] { return nouveauCadre(); }},
            {QStringLiteral("Form1"), [this, made] { return made(frame->nouvelleFenetreCategorie()); }},
            {QStringLiteral("frmLang"), [] { return std::make_unique<frmLang>(); }},
            {QStringLiteral("frmMsg"), [] { return std::make_unique<frmMsg>(); }},
            {QStringLiteral("About"), [] { return std::make_unique<About>(); }},
            {QStringLiteral("frmTip"), [] { return std::make_unique<frmTip>(); }},
            {QStringLiteral("frmPopup"), [] { return std::make_unique<PopupMenus>(); }},
            {QStringLiteral("frmOptions"), [] { return std::make_unique<frmOptions>(); }},
            {QStringLiteral("frmDragAndDrop"), [] { return std::make_unique<frmDragAndDrop>(); }},
            {QStringLiteral("frmAddCategorie2"), [] { return std::make_unique<frmAddCategorie2>(); }},
            {QStringLiteral("frmEditEntree"), [] { return std::make_unique<frmEditEntree>(); }},
            {QStringLiteral("frmView"), [] { return std::make_unique<frmView>(); }},
            {QStringLiteral("frmChangeImage"), [] { return std::make_unique<frmChangeImage>(); }},
            {QStringLiteral("frmSupprImg"), [] { return std::make_unique<frmSupprImg>(); }},
            {QStringLiteral("frmPreEnregistre"), [] { return std::make_unique<frmPreEnregistre>(); }},
            {QStringLiteral("frmEditerColonnes"), [kvl] { return std::make_unique<frmEditerColonnes>(kvl); }},
            {QStringLiteral("frmFusionner"), [kvl] { return std::make_unique<frmFusionner>(kvl); }},
            {QStringLiteral("frmSeparerEn2"), [kvl] { return std::make_unique<frmSeparerEn2>(kvl); }},
            {QStringLiteral("frmDudazidoz"),
             [kvl] {
                 auto w = std::make_unique<frmDudazidoz>();
                 w->setCategorie(kvl);
                 return w;
             }},
            {QStringLiteral("frmStat"),
             [kvl] {
                 // Translated as it is shown, before the report fills it.
                 auto w = std::make_unique<frmStat>();
                 w->Categorie = kvl;
                 return w;
             }},
            {QStringLiteral("frmPreter"), [] { return std::make_unique<frmPreter>(Paths::korvaloIni()); }},
            {QStringLiteral("frmSuppDependant"), [] { return std::make_unique<frmSuppDependant>(); }},
            {QStringLiteral("frmContacts"), [] { return std::make_unique<frmContacts>(Paths::korvaloIni()); }},
            {QStringLiteral("frmContacts2"), [this] { return std::make_unique<frmContacts2>(carnet); }},
            {QStringLiteral("frmExport"), [] { return std::make_unique<frmExport>(); }},
            {QStringLiteral("frmPrint"), [this] { return std::make_unique<frmPrint>(folder); }},
            {QStringLiteral("frmPrintOptions"), [this] { return std::make_unique<frmPrintOptions>(folder); }},
        };
    }
    QStringList sections()
    {
        QStringList l;
        for (const auto &w : windows())
            if (!l.contains(w.first)) l.append(w.first);
        return l;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        questions = std::make_unique<ScriptedQuestions>();
        setDossierPluginsForTesting(env->newFolder(QStringLiteral("noplugins")));
        folder = env->newFolder(QStringLiteral("print"));
        // The tip of the day reads its tips as it loads.
        QVERIFY(QFile::copy(QStringLiteral(KVL_BIN_DIR "/astuces.txt"), env->programFolder() + QStringLiteral("astuces.txt")));
        QVERIFY2(QFileInfo(englishFile()).isFile(), "the build copies lang/English.ini beside the program");
        QVERIFY(english.load());
        setFichierLangue(QString());   // the windows are made with their built-in texts
        frame = nouveauCadre();
        category = EntryFixtures::make({QStringLiteral("Titre"), QStringLiteral("Prêté")},
                                       {QStringLiteral("Dune|Paul - 12/03/2005"), QStringLiteral("Alien|")});
    }
    void cleanupTestCase()
    {
        frame.reset();
        questions.reset();
    }

    void windowKeys_data();
    void windowKeys();
    void sourcesCovered();
    void everyMessage();
    void noOtherSection();
    void fileEncoding();
    void appliedAtLoad();
};

void TstEnglish::windowKeys_data()
{
    QTest::addColumn<QString>("section");
    for (const QString &s : sections()) QTest::newRow(qPrintable(s)) << s;
}

// The file's keys for a window are exactly the keys the window looks up, each with a text,
// less the texts that are data.
void TstEnglish::windowKeys()
{
    QFETCH(QString, section);
    QSet<QString> wanted;
    for (const auto &entry : windows()) {
        if (entry.first != section) continue;
        std::unique_ptr<QWidget> w = entry.second();
        QCOMPARE(w->objectName(), section);
        for (const QString &k : ClesLangue(w.get()))
            if (!isData(section, k)) wanted.insert(k);
    }
    QSet<QString> present;
    for (const QString &k : english.keys(section)) present.insert(k);

    const QSet<QString> missing = wanted - present, extra = present - wanted;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing in [%1]: %2").arg(section, keyList(missing))));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not looked up in [%1]: %2").arg(section, keyList(extra))));
    for (const QString &k : present) QVERIFY2(!english.value(section, k).isEmpty(), qPrintable(section + u'/' + k));
}

// No window is forgotten: every source file that translates a window is one of the windows above
// (by its file name, or as listed here when the file is named otherwise).
void TstEnglish::sourcesCovered()
{
    const QHash<QString, QStringList> otherNames = {
        {QStringLiteral("PopupMenus"), {QStringLiteral("frmPopup")}},
        {QStringLiteral("EditingDialogs"), {QStringLiteral("frmFusionner"), QStringLiteral("frmSeparerEn2")}},
        {QStringLiteral("WindowTranslator"), {}},   // the translator itself
    };
    const QStringList known = sections();
    const QRegularExpression call(QStringLiteral("\\bAppliqueLangue\\("));
    const QDir root(QDir::cleanPath(QStringLiteral(KVL_FIXTURES "/../..")));
    int files = 0;
    for (const char *dir : {"app", "core", "windows", "editing", "lending-search", "output"}) {
        QDirIterator it(root.filePath(dir), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QString::fromUtf8(TestFiles::readAll(path)).contains(call)) continue;
            ++files;
            const QString stem = QFileInfo(path).completeBaseName();
            const QStringList names = otherNames.value(stem, {stem});
            for (const QString &n : names) QVERIFY2(known.contains(n), qPrintable(path + QStringLiteral(" translates ") + n));
        }
    }
    QVERIFY2(files > 20, "the sources were found");
}

void TstEnglish::everyMessage()
{
    QSet<QString> wanted;
    for (int n : MessageTable::numbers()) wanted.insert(QStringLiteral("msg%1").arg(n));
    QSet<QString> present;
    for (const QString &k : english.keys(QStringLiteral("other"))) present.insert(k);
    QCOMPARE(keyList(present), keyList(wanted));
    for (const QString &k : present) QVERIFY2(!english.value(QStringLiteral("other"), k).isEmpty(), qPrintable(k));
    // A message with a line break keeps it, escaped.
    QCOMPARE(DecodeTexteIni(english.value(QStringLiteral("other"), QStringLiteral("msg29"))).count(QStringLiteral("\r\n")), 1);
}

void TstEnglish::noOtherSection()
{
    const QStringList known = kOtherSections + sections();
    for (const QString &s : english.sections()) QVERIFY2(known.contains(s), qPrintable(s));
    QVERIFY(!english.value(QStringLiteral("Traducteur"), QStringLiteral("Nom")).isEmpty());
}

// Windows-1252 with CR LF line ends, and every value in the escaped form CodeTexteIni writes.
void TstEnglish::fileEncoding()
{
    const QByteArray bytes = TestFiles::readAll(englishFile());
    QVERIFY(!TextCodec::isUtf8(bytes));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(TextCodec::encode(TextCodec::joinLines(english.lines())), bytes);
    for (const QString &s : english.sections())
        for (const QString &k : english.keys(s)) {
            const QString v = english.value(s, k);
            QVERIFY2(CodeTexteIni(DecodeTexteIni(v)) == v, qPrintable(s + u'/' + k + u'=' + v));
        }
}

// Chosen as the program's language, the file turns the windows and the messages into English.
void TstEnglish::appliedAtLoad()
{
    QDir().mkpath(env->programFolder() + QStringLiteral("lang"));
    QFile::remove(env->programFolder() + QStringLiteral("lang/English.ini"));
    QVERIFY(QFile::copy(englishFile(), env->programFolder() + QStringLiteral("lang/English.ini")));
    EcrireOption(QStringLiteral("KVLLangue"), QStringLiteral("English"));
    MDIForm1 w;
    QCOMPARE(QFileInfo(FichierLangue()).fileName(), QStringLiteral("English.ini"));
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("mFichier"))->title(), QStringLiteral("&File"));
    QCOMPARE(Msg(71), QStringLiteral("Open a Category"));
    frmMsg box;
    QCOMPARE(box.btYes->text(), QStringLiteral("Yes"));
    // A caption made of a message and data keeps its data.
    frmDudazidoz search;
    search.setCategorie(&category->kvl);
    QCOMPARE(search.windowTitle(), QStringLiteral("Search"));
    QCOMPARE(search.Frame1->title(), QStringLiteral("Search in ") + category->kvl.CheminReel());
    setFichierLangue(QString());
}

QTEST_MAIN(TstEnglish)
#include "tst_english.moc"
